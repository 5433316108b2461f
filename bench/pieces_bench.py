#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""quorv PIECE, quorv ARCHIVE and modem speed against their goals.

    python3 bench/pieces_bench.py [--build DIR] [--quick]

- First frame of `quorv PIECE` on a 1 MB ANSI piece: the wall time from exec to the end of a
  headless run that shows it and leaves at once (Esc queued at time 0), so an upper bound.
- A zip of 500 pieces: wall time from exec to the end of a headless run that passes the
  title and leaves from the menu, and the run's peak memory as GNU time reports it (a
  child forked from Python starts out with Python's own pages, so its ru_maxrss here would
  be Python's; time forks the reader from a small process of its own).
- Modem speed: an ANSImation played at 14,400 baud headless; the time its last screen is
  shown against its byte count's time (bytes x 8 / 14,400), goal within 1 %.
- Terminal wire: the same play in a pseudo-terminal of 80x25 (a real-time run): bytes the
  reader writes to the terminal against the piece's own size, in 24-bit colour (a colour
  change costs 16 bytes, the piece's own 5), in 256 colours, and as a Linux console, whose
  palette the reader sets so that colours are the 16 SGR ones.
The inputs are made here, the same bytes every run.
"""

import argparse
import io
import os
import pty
import select
import subprocess
import sys
import tempfile
import time
import zipfile


def log(msg):
    print(msg, flush=True)


def big_piece(size):
    """An ANSI piece of about `size` bytes: rows of colour changes and blocks."""
    out = bytearray()
    row = 0
    while len(out) < size:
        for x in range(80):
            out += b"\x1b[%d;%dm%c" % (30 + (x + row) % 8, 40 + row % 8, 0xB0 + (x + row) % 3)
        out += b"\x1b[0m\r\n"
        row += 1
    return bytes(out)


def animation(screens):
    out = bytearray()
    for i in range(screens):
        out += b"\x1b[2J\x1b[1;1H"
        for r in range(24):
            out += b"\x1b[%dm" % (31 + (i + r) % 7) + (b"%02d " % i) * 26 + b"\r\n"
    return bytes(out)


def pack_zip(pieces):
    b = io.BytesIO()
    with zipfile.ZipFile(b, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("FILE_ID.DIZ", b"BENCH PACK\r\n")
        for i in range(pieces):
            z.writestr("g%02d-piece%03d.ans" % (i % 20, i), big_piece(2000))
    return b.getvalue()


def headless(quorv, args, keys, workdir):
    """Wall time of a headless run and its peak resident memory in KB."""
    keyfile = os.path.join(workdir, "keys")
    with open(keyfile, "w") as f:
        f.write(keys)
    peak_file = os.path.join(workdir, "peak")
    t0 = time.perf_counter()
    p = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file, quorv, "--display", "headless", "--keys",
                        keyfile] + args, cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    took = time.perf_counter() - t0
    if p.returncode != 0:
        sys.exit("quorv %s: status %d: %s" % (args, p.returncode, p.stderr.decode(errors="replace")))
    with open(peak_file) as f:
        return took, int(f.read().split()[-1])


def last_frame_seconds(record):
    """Time of the last screen before the final Esc clears it, and of the first frame."""
    with open(os.path.join(record, "frames.tsv")) as f:
        rows = [line.rstrip("\n").split("\t") for line in f][1:]
    return int(rows[-2][1]) / 1e6, int(rows[0][1]) / 1e6


WIRE_TERMINALS = [("24-bit colour", {"TERM": "xterm-256color", "COLORTERM": "truecolor"}),
                  ("256 colours", {"TERM": "xterm-256color"}),
                  ("Linux console", {"TERM": "linux"})]


def wire_bytes(quorv, piece, baud, seconds, workdir, terminal):
    """Bytes the reader writes to an 80x25 pseudo-terminal while it plays the piece."""
    keyfile = os.path.join(workdir, "wire-keys")
    with open(keyfile, "w") as f:
        f.write("wait:%d Esc\n" % int(seconds * 1000 + 500))
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.pop("COLORTERM", None)
        os.environ.update({"LINES": "25", "COLUMNS": "80"})
        os.environ.update(terminal)
        os.execv(quorv, [quorv, "--display", "terminal", "--keys", keyfile, "--baud", str(baud), piece])
    import fcntl
    import struct
    import termios
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    total = 0
    while True:
        ready, _, _ = select.select([fd], [], [], 30)
        if not ready:
            break
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        total += len(data)
    os.waitpid(pid, 0)
    return total


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-bench")
    ap.add_argument("--quick", action="store_true")
    a = ap.parse_args()
    quorv = os.path.abspath(os.path.join(a.build, "quorv"))
    pieces = 50 if a.quick else 500
    with tempfile.TemporaryDirectory() as d:
        big = os.path.join(d, "big.ans")
        with open(big, "wb") as f:
            f.write(big_piece(1 << 20))
        runs = [headless(quorv, [big], "Esc\n", d)[0] for _ in range(1 if a.quick else 5)]
        log("quorv PIECE, 1 MB ANSI: exec to first frame and exit %.1f ms (best of %d; goal 50 ms)"
            % (min(runs) * 1000, len(runs)))

        z = os.path.join(d, "pack.zip")
        with open(z, "wb") as f:
            f.write(pack_zip(pieces))
        took, peak = headless(quorv, [z], "wait:100 Enter wait:100 Esc wait:3000\n", d)
        log("quorv ARCHIVE, zip of %d pieces (%d KB): exec to menu and farewell %.1f ms; peak memory %.1f MB"
            " (goal 300 ms, 16 MB; GNU time's maximum resident set)" % (pieces, os.path.getsize(z) // 1024, took * 1000,
                                                                    peak / 1024))

        anim = os.path.join(d, "anim.ans")
        data = animation(4 if a.quick else 20)
        with open(anim, "wb") as f:
            f.write(data)
        baud = 14400
        want = len(data) * 8 / baud
        record = os.path.join(d, "rec")
        headless(quorv, ["--record", record, "--baud", str(baud), anim],
                 "wait:%d Esc\n" % int(want * 1000 + 1000), d)
        last, first = last_frame_seconds(record)
        got = last - first
        log("modem, %d bytes at %d baud: last screen after %.3f s, byte count's time %.3f s: %+.2f %% (goal 1 %%)"
            % (len(data), baud, got, want, (got - want) / want * 100))

        for name, terminal in WIRE_TERMINALS:
            wire = wire_bytes(quorv, anim, baud, want, d, terminal)
            log("terminal wire at %d baud, 80x25, %s: %d bytes written for a %d-byte piece (%.2fx, with"
                " the terminal's set-up and restore)" % (baud, name, wire, len(data), wire / len(data)))


if __name__ == "__main__":
    main()
