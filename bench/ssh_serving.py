#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""The reader served over SSH as docs/sshd-quorv.conf serves it, measured on a real sshd of
this machine's own on loopback (not run by make bench: it needs root, Debian's
openssh-server, and an account of its own).

    python3 bench/ssh_serving.py BUILD silent [--interval S --count N]...
    python3 bench/ssh_serving.py BUILD cost [--readers N] [--library]

It makes a throwaway account (quorv-bench-ssh, removed again at the end) with the home the
README asks for (root's, the client's key in .ssh/authorized_keys), copies BUILD/quorv and
BUILD/quorv.dat where the account can run them, and starts sshd -D on 127.0.0.1 with a
minimal main config that includes docs/sshd-quorv.conf, its account and paths changed to
these.  Each client is ssh -tt in a pseudo-terminal of this script's, read as a terminal
reads (not tmux, which would wake a stopped client at once with SIGCONT).

silent: a reader at the title, then its ssh client stopped with SIGSTOP (a machine gone
quiet); the time until sshd lets the session go (the reader ends).  --interval and --count
set ClientAliveInterval and ClientAliveCountMax; several pairs are measured at once, each
on an sshd of its own (default: the file's own values).
cost: N readers at the title at once; each session's PSS (/proc/PID/smaps_rollup) in its
three processes: sshd's privileged monitor, sshd's session process and the reader.  With
--library the readers are served the file's library mode instead (a folder of three zip
packs of 50 pieces each, made here) and each opens a pack's first piece before it is
measured; the figures are named cost.library.* then.  Measured 2026-12-13 with 5 readers:
the reader 1,267 KB reading the magazine, 2,007 KB with a pack's piece open (+740 KB).

Figures are printed one a line (a name, a tab, the value)."""
import argparse
import os
import pty
import pwd
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ACCOUNT = "quorv-bench-ssh"
LIMIT_S = 900  # no session is watched longer


def pids(pattern):
    r = subprocess.run(["pgrep", "-f", pattern], stdout=subprocess.PIPE, text=True)
    return [int(x) for x in r.stdout.split()]


def pss_kb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


def parent(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[1])


class Setup:
    """The account, the reader where it can run it, keys, and sshd's configs."""

    def __init__(self, build):
        self.dir = tempfile.mkdtemp(prefix="quorv-bench-ssh-")
        os.chmod(self.dir, 0o755)
        self.made_account = False
        self.made_run_sshd = False
        try:
            pwd.getpwnam(ACCOUNT)
        except KeyError:
            subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", f"/var/lib/{ACCOUNT}",
                            "--shell", "/bin/sh", ACCOUNT], check=True)
            self.made_account = True
        home = f"/var/lib/{ACCOUNT}"
        subprocess.run(["install", "-d", "-o", "root", "-g", "root", "-m", "755", home, home + "/.ssh"], check=True)
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", self.dir + "/host"], check=True)
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", self.dir + "/client"], check=True)
        subprocess.run(["install", "-o", "root", "-g", "root", "-m", "644", self.dir + "/client.pub",
                        home + "/.ssh/authorized_keys"], check=True)
        shutil.copy(os.path.join(build, "quorv"), self.dir + "/quorv")
        shutil.copy(os.path.join(build, "quorv.dat"), self.dir + "/quorv.dat")
        os.chmod(self.dir + "/quorv", 0o755)
        os.chmod(self.dir + "/quorv.dat", 0o644)
        if not os.path.isdir("/run/sshd"):  # sshd's privilege separation directory
            os.mkdir("/run/sshd", 0o755)
            self.made_run_sshd = True
        self.daemons = []
        self.clients = []  # (pid, master fd)

    def library(self):
        """A folder of packs the account can read: three zips of 50 pieces each."""
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        from pieces_bench import pack_zip
        folder = self.dir + "/library"
        os.mkdir(folder, 0o755)
        for k in range(3):
            with open(f"{folder}/pack{k}.zip", "wb") as f:
                f.write(pack_zip(50))
            os.chmod(f"{folder}/pack{k}.zip", 0o644)
        return folder

    def sshd(self, name, port, interval=None, count=None, library=None):
        """An sshd on 127.0.0.1:port serving the file, the reader its binary `name`; with
        `library`, the file's library mode on that folder."""
        reader = f"{self.dir}/{name}"
        shutil.copy(self.dir + "/quorv", reader)
        with open(os.path.join(ROOT, "docs/sshd-quorv.conf")) as f:
            snippet = f.read()
        snippet = snippet.replace("Match User quorv", f"Match User {ACCOUNT}")
        shown = f"--library {library}" if library else f"--data {self.dir}/quorv.dat"
        snippet = snippet.replace("/usr/local/bin/quorv --data /usr/local/share/quorv/quorv.dat",
                                  f"{reader} {shown}")
        if interval is not None:
            snippet = re.sub(r"(?m)^(\s*ClientAliveInterval) \d+$", rf"\1 {interval}", snippet)
        if count is not None:
            snippet = re.sub(r"(?m)^(\s*ClientAliveCountMax) \d+$", rf"\1 {count}", snippet)
        with open(f"{self.dir}/{name}-snippet.conf", "w") as f:
            f.write(snippet)
        with open(f"{self.dir}/{name}.conf", "w") as f:
            f.write(f"Port {port}\nListenAddress 127.0.0.1\nHostKey {self.dir}/host\nPidFile {self.dir}/{name}.pid\n"
                    f"UsePAM yes\nKbdInteractiveAuthentication no\nPasswordAuthentication no\n"
                    f"AllowUsers {ACCOUNT}\nInclude {self.dir}/{name}-snippet.conf\n")
        subprocess.run(["/usr/sbin/sshd", "-t", "-f", f"{self.dir}/{name}.conf"], check=True)
        self.daemons.append(subprocess.Popen(["/usr/sbin/sshd", "-D", "-f", f"{self.dir}/{name}.conf",
                                              "-E", f"{self.dir}/{name}.log"]))
        time.sleep(0.5)
        return reader

    def client(self, port):
        """ssh -tt to the reader in a pseudo-terminal of 80x25; its pid."""
        pid, fd = pty.fork()
        if pid == 0:
            os.environ["TERM"] = "xterm-256color"
            os.execvp("ssh", ["ssh", "-tt", "-p", str(port), "-i", self.dir + "/client", "-o",
                              "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o", "LogLevel=ERROR",
                              f"{ACCOUNT}@127.0.0.1"])
        self.clients.append((pid, fd))
        return pid

    def type(self, keys):
        """The same keys typed at every client's terminal."""
        for _, fd in self.clients:
            os.write(fd, keys)

    def drain(self, seconds):
        """Reads what the clients' terminals are sent for a while, as a terminal would."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            fds = [fd for _, fd in self.clients]
            ready = select.select(fds, [], [], min(left, 0.25))[0] if fds else time.sleep(left)
            for fd in ready or []:
                try:
                    os.read(fd, 65536)
                except OSError:
                    self.clients = [(p, f) for p, f in self.clients if f != fd]
                    os.close(fd)

    def close(self):
        for pid, fd in self.clients:
            for sig in (signal.SIGCONT, signal.SIGTERM):
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                os.waitpid(pid, 0)
            except ChildProcessError:
                pass
            os.close(fd)
        for d in self.daemons:
            d.terminate()
            d.wait()
        time.sleep(0.5)
        if self.made_account:
            subprocess.run(["userdel", ACCOUNT], check=False)
            shutil.rmtree(f"/var/lib/{ACCOUNT}", ignore_errors=True)
        if self.made_run_sshd:
            shutil.rmtree("/run/sshd", ignore_errors=True)
        shutil.rmtree(self.dir, ignore_errors=True)


def silent(setup, pairs):
    watched = {}
    for k, (interval, count) in enumerate(pairs):
        name, port = f"quorv-silent-{k}", 42201 + k
        reader = setup.sshd(name, port, interval, count)
        watched[name] = (reader, setup.client(port), interval, count)
    setup.drain(6)  # the title has faded in and waits for a key
    start = {}
    for name, (reader, client, _, _) in watched.items():
        if not pids("^" + reader + " "):
            sys.exit(f"ssh_serving: the reader of {name} did not start (see {setup.dir}/{name}.log)")
        os.kill(client, signal.SIGSTOP)
        start[name] = time.monotonic()
    ended = {}
    while len(ended) < len(watched) and time.monotonic() - min(start.values()) < LIMIT_S:
        for name, (reader, _, _, _) in watched.items():
            if name not in ended and not pids("^" + reader + " "):
                ended[name] = time.monotonic() - start[name]
        setup.drain(0.25)
    for name, (_, _, interval, count) in watched.items():
        key = f"silent.interval_{interval}_count_{count}.let_go_s"
        print(f"{key}\t{ended[name]:.1f}" if name in ended else f"{key}\tnot within {LIMIT_S}", flush=True)


def cost(setup, readers, library):
    name, port = "quorv-cost", 42200
    reader = setup.sshd(name, port, library=setup.library() if library else None)
    for k in range(readers):
        setup.client(port)
        setup.drain(0.3)
    setup.drain(8)
    if library:  # past the title to the library's menu, the first pack's menu, its first piece
        for keys in (b"\r", b"\x1b[C", b"\r"):
            setup.type(keys)
            setup.drain(4)
    rows = []
    for r in pids("^" + reader + " "):
        session = parent(r)
        monitor = parent(session)
        rows.append((pss_kb(r), pss_kb(session), pss_kb(monitor)))
    if not rows:
        sys.exit(f"ssh_serving: no reader started (see {setup.dir}/{name}.log)")
    n = len(rows)
    mean = [sum(x[i] for x in rows) / n for i in range(3)]
    what = "cost.library" if library else "cost"
    print(f"{what}.sessions\t{n}")
    print(f"{what}.reader_pss_kb\t{mean[0]:.0f}")
    print(f"{what}.sshd_session_pss_kb\t{mean[1]:.0f}")
    print(f"{what}.sshd_monitor_pss_kb\t{mean[2]:.0f}")
    print(f"{what}.per_reader_pss_kb\t{sum(mean):.0f}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("what", choices=["silent", "cost"])
    ap.add_argument("--interval", type=int, action="append")
    ap.add_argument("--count", type=int, action="append")
    ap.add_argument("--readers", type=int, default=20)
    ap.add_argument("--library", action="store_true")
    args = ap.parse_args()
    if os.geteuid() != 0:
        sys.exit("ssh_serving: run it as root (it makes an account and starts sshd)")
    if not os.path.exists("/usr/sbin/sshd"):
        sys.exit("ssh_serving: sshd is missing (apt-get install openssh-server)")
    setup = Setup(os.path.abspath(args.build))
    try:
        if args.what == "silent":
            with open(os.path.join(ROOT, "docs/sshd-quorv.conf")) as f:
                own = f.read()
            own_interval = int(re.search(r"(?m)^\s*ClientAliveInterval (\d+)$", own).group(1))
            own_count = int(re.search(r"(?m)^\s*ClientAliveCountMax (\d+)$", own).group(1))
            intervals = args.interval or [own_interval]
            counts = args.count or [own_count] * len(intervals)
            silent(setup, list(zip(intervals, counts)))
        else:
            cost(setup, args.readers, args.library)
    finally:
        setup.close()


if __name__ == "__main__":
    main()
