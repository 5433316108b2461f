#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""The formats library and quorv-shot's art pictures against their goals, with Debian's
ansilove beside them as a second opinion.

    python3 bench/art_bench.py [--build DIR] [--corpus DIR] [--quick] [--report FILE]

- Speed: quorv-shot draws a folder of real pieces to PNG in one run; ansilove draws the same
  files, one run each, at the same scale (8-pixel cells, as ansilove draws by default); the
  time of each and the PNG bytes of each, side by side.
- --info on a 1 MB ANSImation (made here, the same bytes every run).
- Cells: each golden picture of the corpus (icy_engine's, see its README) against our cells
  drawn by ansilove from a .bin; and the ansilove project's test piece in six formats, each
  format's cells drawn to the same picture.
The corpus is ../shared/art-corpus when it is there (--corpus), else the fixtures committed
in tests/formats/fixtures.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART_EXT = (".ans", ".avt", ".bin", ".xb", ".adf", ".idf", ".tnd", ".pcb")
# Pieces whose golden shows features past ANSI.SYS (the corpus README): the sound result is
# the ANSI.SYS reading with the foreign sequences skipped, not the golden.
NOT_ANSI_SYS = {"sixel", "sixel2", "ExtendedColors", "palette", "font_art1", "font_art2", "scroll-window-test"}


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def run(cmd):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def timed(cmd):
    t = time.perf_counter()
    p = run(cmd)
    if p.returncode != 0:
        log(f"bench: {' '.join(cmd)} failed: {p.stderr.strip()}")
    return time.perf_counter() - t


def cpu(cmd):
    """The CPU time (user and system) the command took, which a busy machine does not inflate."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    run(cmd)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime


def pieces(corpus):
    files = []
    for d, _, names in os.walk(corpus):
        files += [os.path.join(d, n) for n in sorted(names) if n.lower().endswith(ART_EXT)]
    return sorted(files)


def animation_1mb(path):
    """1 MB of an ANSImation: screens drawn, cleared and drawn again, in colour."""
    out = bytearray()
    frame = 0
    while len(out) < 1_000_000:
        out += b"\x1b[2J\x1b[1;1H"
        for row in range(1, 25):
            out += b"\x1b[%d;%dH\x1b[%d;%dm" % (row, 1 + frame % 8, 30 + (row + frame) % 8, 40 + frame % 8)
            out += bytes(0xB0 + (row + frame + c) % 4 for c in range(70))
        frame += 1
    open(path, "wb").write(out[:1_000_000])


def same_picture(a, b, size=None):
    """Pixels that differ between two PNGs (ImageMagick), the first padded to `size`."""
    if size:
        padded = a + ".pad.png"
        run(["convert", a, "-background", "black", "-extent", size, padded])
        a = padded
    p = run(["compare", "-metric", "AE", a, b, "null:"])
    try:
        return int(float(p.stderr.split()[0]))
    except (ValueError, IndexError):
        return None


def cells_png(pack, source, work, name):
    """Our cells of a source drawn by ansilove: --to-bin's cells (the record cut off) at 80."""
    out = os.path.join(work, name)
    if run([pack, "--to-bin", out + ".bin", source]).returncode != 0:
        return None
    info = run([pack, "--info", source]).stdout
    fields = dict(line.split(": ", 1) for line in info.splitlines() if ": " in line)
    cells = int(fields["columns"]) * int(fields["rows"]) * 2
    data = open(out + ".bin", "rb").read()[:cells]
    # ansilove's .bin drawing shows bit 7 on dark grey; a still picture shows blinking text in
    # its shown phase, which is bit 7 clear.
    data = bytes(b & 0x7F if i % 2 else b for i, b in enumerate(data))
    open(out + ".raw.bin", "wb").write(data)
    run(["ansilove", "-c", fields["columns"], out + ".raw.bin", "-o", out + ".png"])
    return out + ".png"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-bench")
    ap.add_argument("--corpus", default=None)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--report", default=None)
    args = ap.parse_args()
    shot = os.path.join(args.build, "tools", "quorv_shot", "quorv-shot")
    pack = os.path.join(args.build, "tools", "quorv_pack", "quorv-pack")
    # The shared corpus sits beside the main copy, or beside the folder of worktrees.
    candidates = [args.corpus] if args.corpus else [os.path.join(ROOT, up, "shared", "art-corpus") for up in ("..", "../..")]
    corpus = next((c for c in candidates if os.path.isdir(c)), os.path.join(ROOT, "tests", "formats", "fixtures"))
    have_ansilove = shutil.which("ansilove") and shutil.which("compare")
    runs = 1 if args.quick else 5
    L = ["## Art files: formats and quorv-shot", ""]
    work = tempfile.mkdtemp(prefix="quorv-art-bench-")
    try:
        files = [f for f in pieces(corpus) if not f.endswith(".bin")]  # a bare .bin's width is a guess
        L.append(f"{len(files)} pieces from `{os.path.relpath(corpus, ROOT)}`, {runs} run(s) each, medians.")
        L.append("")
        ours_dir, theirs_dir = os.path.join(work, "ours"), os.path.join(work, "theirs")
        os.makedirs(ours_dir)
        os.makedirs(theirs_dir)
        # Distinct names: the same piece comes in several formats.
        links = []
        for f in files:
            link = os.path.join(work, os.path.basename(f).replace(".", "_") + os.path.splitext(f)[1])
            os.symlink(f, link)
            links.append(link)
        ours_cmd = [shot, "--letter-spacing", "8", *links, os.path.join(ours_dir, "%n.png")]
        ours_t = statistics.median(timed(ours_cmd) for _ in range(runs))
        ours_bytes = sum(os.path.getsize(os.path.join(ours_dir, n)) for n in os.listdir(ours_dir))
        rows = [["quorv-shot (one run, 8-pixel cells)", f"{ours_t * 1000:,.1f} ms", f"{ours_bytes:,}"]]
        goals = []
        if have_ansilove:
            def theirs():
                t = 0.0
                for f in links:
                    t += timed(["ansilove", f, "-o", os.path.join(theirs_dir, os.path.basename(f) + ".png")])
                return t
            theirs_t = statistics.median(theirs() for _ in range(runs))
            theirs_bytes = sum(os.path.getsize(os.path.join(theirs_dir, n)) for n in os.listdir(theirs_dir))
            rows.append(["ansilove (one run a file)", f"{theirs_t * 1000:,.1f} ms", f"{theirs_bytes:,}"])
            goals.append(["quorv-shot under a third of ansilove's time", f"{ours_t / theirs_t:.2f} of it",
                          "met" if ours_t < theirs_t / 3 else "MISSED"])
            goals.append(["PNGs no larger than ansilove's", f"{ours_bytes:,} vs {theirs_bytes:,} bytes",
                          "met" if ours_bytes <= theirs_bytes else "MISSED"])
        L.append("| renderer | time | PNG bytes |")
        L.append("| --- | --- | --- |")
        L += [f"| {' | '.join(r)} |" for r in rows]
        L.append("")
        L.append(f"`{' '.join(os.path.basename(c) if i == 0 else c for i, c in enumerate(ours_cmd[:3]))} PIECES... %n.png`")
        L.append("")

        anim = os.path.join(work, "animation.ans")
        animation_1mb(anim)
        info_t = statistics.median(timed([pack, "--info", anim]) for _ in range(max(runs, 3)))
        info_cpu = statistics.median(cpu([pack, "--info", anim]) for _ in range(max(runs, 3)))
        goals.append(["--info on a 1 MB ANSImation under 20 ms", f"{info_t * 1000:.1f} ms ({info_cpu * 1000:.1f} ms of CPU)",
                      "met" if info_t < 0.020 else "MISSED"])

        if have_ansilove:
            goldens = [f for f in pieces(corpus) if os.path.exists(os.path.splitext(f)[0] + ".png")]
            equal, differ, foreign = 0, [], []
            for f in goldens:
                name = os.path.splitext(os.path.basename(f))[0]
                png = cells_png(pack, f, work, name)
                ae = same_picture(png, os.path.splitext(f)[0] + ".png", "640x400") if png else None
                if ae == 0:
                    equal += 1
                elif name in NOT_ANSI_SYS:
                    foreign.append(name)
                else:
                    differ.append(f"{name} ({ae if ae is not None else 'failed'} px)")
            checked = len(goldens) - len(foreign)
            goals.append([f"cells equal the goldens ({len(foreign)} past ANSI.SYS set aside)",
                          f"{equal} of {checked}" + (f"; differ: {', '.join(differ)}" if differ else ""),
                          "met" if equal == checked else "MISSED"])
            six = [f for f in pieces(corpus) if os.path.basename(f).startswith("bs-alove.")]
            ref = next((f for f in six if f.endswith(".ans")), None)
            if ref:
                ref_png = cells_png(pack, ref, work, "six-ref")
                same = [f for f in six if f != ref and f.endswith((".xb", ".adf", ".pcb", ".tnd"))
                        and same_picture(cells_png(pack, f, work, "six-" + os.path.basename(f)), ref_png) == 0]
                others = [f for f in six if f != ref and f.endswith((".xb", ".adf", ".pcb", ".tnd"))]
                goals.append(["the ansilove test piece: the same picture from every format",
                              f"{len(same) + 1} of {len(others) + 1} (.ans, .xb, .adf, .pcb, .tnd; the .bin "
                              "has no SAUCE and is read at 80 in the tests)", "met" if len(same) == len(others) else "MISSED"])
        L.append("| goal | figure | |")
        L.append("| --- | --- | --- |")
        L += [f"| {' | '.join(g)} |" for g in goals]
        L.append("")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    text = "\n".join(L) + "\n"
    print(text)
    if args.report:
        with open(args.report, "a") as f:
            f.write(text)


if __name__ == "__main__":
    main()
