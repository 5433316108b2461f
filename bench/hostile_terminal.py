#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""What the reader does in a terminal that misbehaves, measured by the wall clock:

    python3 bench/hostile_terminal.py BINARY DIR stalled [RUNS] [SIGNAL]
        the time from a signal to the end while the terminal has stopped reading (the title
        is shown, Enter starts the fade-out, the pty is then left unread for 1.2 s)
    python3 bench/hostile_terminal.py BINARY DIR typeahead random|f1
        keys typed ahead in the menu (4 KB of letters, or F1 held for 3 s at 30 repeats a
        second): how long the screen keeps changing after the last key, then Esc's time
    python3 bench/hostile_terminal.py BINARY DIR huge SIZE
        a terminal that says it is SIZE x SIZE cells: Esc's time from the menu to the end

BINARY is the reader, DIR the directory it runs in (with quorv.dat).  The reader runs in a
pty that answers its start-up query; nothing here is checked, the figures are printed.
"""

import fcntl
import os
import pty
import random
import select
import signal
import statistics
import struct
import sys
import termios
import time


class Reader:
    def __init__(self, binary, workdir, rows=25, cols=80):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(workdir)
            env = {k: v for k, v in os.environ.items() if not k.startswith("QUORV_")}
            env.update(TERM="xterm-256color", COLORTERM="truecolor")
            os.execve(binary, [binary], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.last_output = 0.0
        self.status = None

    def pump(self, seconds):
        """Reads what the reader writes for a while, answering its device-attributes query."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if select.select([self.fd], [], [], 0.02)[0]:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    return
                self.last_output = time.monotonic()
                if b"\x1b[c" in data:
                    os.write(self.fd, b"\x1b[?62c")

    def settle(self, quiet):
        while time.monotonic() - self.last_output < quiet:
            self.pump(0.05)

    def ended(self, read=True):
        if read:
            self.pump(0.02)
        done, status = os.waitpid(self.pid, os.WNOHANG)
        if done:
            self.status = os.waitstatus_to_exitcode(status)
        return bool(done)

    def wait_end(self, read=True, limit=120):
        start = time.monotonic()
        while not self.ended(read):
            if time.monotonic() - start > limit:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
                return None
            if not read:
                time.sleep(0.001)
        return time.monotonic() - start


def stalled(binary, workdir, runs=10, name="SIGTERM"):
    sig = getattr(signal, name)
    times, codes = [], []
    for _ in range(runs):
        r = Reader(binary, workdir)
        r.pump(0.1)
        r.settle(0.5)
        os.write(r.fd, b"\r")
        time.sleep(1.2)
        start = time.monotonic()
        os.kill(r.pid, sig)
        took = r.wait_end(read=False, limit=10)
        times.append(10_000 if took is None else (time.monotonic() - start) * 1000)
        codes.append(r.status)
        os.close(r.fd)
    print(f"{runs} runs, {name}: exit codes {sorted(set(codes), key=str)}; ms from the signal to the end: "
          f"min {min(times):.0f}, median {statistics.median(times):.0f}, max {max(times):.0f}")


def typeahead(binary, workdir, flood):
    r = Reader(binary, workdir)
    r.pump(1.5)
    os.write(r.fd, b"\r")
    r.pump(2.0)
    if flood == "random":
        rnd = random.Random(1)
        os.write(r.fd, bytes(rnd.choice(b"abcdefghijklmnopqrstuvwxyz0123456789 ") for _ in range(4096)))
    else:
        for _ in range(90):
            os.write(r.fd, b"\x1bOP")
            r.pump(1 / 30)
    typed = time.monotonic()
    r.settle(1.5)
    busy = max(0.0, r.last_output - typed)
    os.write(r.fd, b"\x1b")
    took = r.wait_end()
    print(f"typeahead {flood}: the screen kept changing {busy:.1f} s after the last key; Esc to the end: "
          f"{'over 120 s' if took is None else f'{took:.1f} s'}, exit {r.status}")


def huge(binary, workdir, size):
    r = Reader(binary, workdir, size, size)
    r.pump(1.5)
    os.write(r.fd, b"\r")
    r.pump(2.0)
    os.write(r.fd, b"\x1b")
    took = r.wait_end()
    print(f"{size}x{size}: Esc to the end: {'over 120 s' if took is None else f'{took:.1f} s'}, exit {r.status}")


def main():
    binary, workdir, what = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    rest = sys.argv[4:]
    if what == "stalled":
        stalled(binary, workdir, int(rest[0]) if rest else 10, rest[1] if len(rest) > 1 else "SIGTERM")
    elif what == "typeahead":
        typeahead(binary, workdir, rest[0] if rest else "f1")
    elif what == "huge":
        huge(binary, workdir, int(rest[0]) if rest else 2000)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
