#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Runs every benchmark of the reader several times and prints one table of medians, with the
command behind each figure and the goals each is held against.

    python3 bench/run_bench.py [--build DIR] [--runs N] [--quick] [--report FILE]

The measuring is done by the C++ programs in DIR/bench/; this script only starts them, takes
medians and lays out the table.  --quick runs everything once and briefly (for CI): its
figures prove that the measurements work and are not the reference figures.
"""

import argparse
import datetime
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEYS = "bench/reference.keys"

MODES = [("24bit", "24-bit"), ("256", "256"), ("16", "16"), ("palette", "palette (24-bit mixes)")]

# Links the reference run is played over (bits a second), in the palette mode, and what the
# reader does when the terminal cannot keep up: frames dropped (the terminal answers the
# reader's status queries, so it can tell) or every frame written, virtual time held back
# (it cannot).
LINKS = [
    # key            bits/s     palette answers label
    ("1M",           1_000_000, True,   True,   "1 Mbit/s"),
    ("256k",         256_000,   True,   True,   "256 kbit/s"),
    ("256k_held",    256_000,   True,   False,  "256 kbit/s, every frame written (no status answers)"),
    ("256k_24",      256_000,   False,  True,   "256 kbit/s in 24-bit colour (no palette)"),
    ("256k_24_held", 256_000,   False,  False,  "256 kbit/s in 24-bit colour, every frame written"),
]
LINKS_QUICK = ["256k"]

# Readers at once, and the colour modes their bytes are taken in.
MANY = [1, 50, 200]
MANY_QUICK = [2]
MANY_MODES_AT = 50
MANY_MODES_AT_QUICK = 2

# Effects timed in the real-time run: figure name, label.
EFFECTS = [
    ("title_fade_in", "title fade-in"),
    ("prose_fade_in", "article fade-in under the header"),
    ("roll_in_61", "roll-in of article 15 (61 rows)"),
    ("roll_in_200", "roll-in of article 14 (200 rows)"),
    ("roll_in_tall", "roll-in of the tall piece (198 rows, 80x50)"),
    ("push", "push transition (F1)"),
    ("fade_out", "farewell fade-out"),
    ("shake", "farewell shake"),
]
# The ones whose CPU share is shown under "while moving".
MOVING = ["roll_in_200", "roll_in_tall", "roll_in_61", "title_fade_in", "prose_fade_in", "push", "fade_out", "shake"]


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def run(cmd, check=True):
    """Runs a command from the repository's root; returns its standard output."""
    log("  $ " + " ".join(cmd))
    p = subprocess.run(cmd, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and p.returncode != 0:
        log(p.stdout)
        log(p.stderr)
        raise SystemExit(f"bench: {cmd[0]} failed with code {p.returncode}")
    return p.returncode, p.stdout, p.stderr


def parse_figures(text):
    figures, notes = {}, []
    for line in text.splitlines():
        if "\t" not in line:
            continue
        key, value = line.split("\t", 1)
        if key == "note":
            notes.append(value)
        else:
            figures[key] = value
    return figures, notes


def num(v):
    try:
        return float(v)
    except (TypeError, ValueError):
        return None


def med(runs, key):
    vals = [num(r.get(key)) for r in runs]
    vals = [v for v in vals if v is not None]
    return statistics.median(vals) if vals else None


def spread(runs, key):
    vals = [num(r.get(key)) for r in runs]
    vals = [v for v in vals if v is not None]
    return (min(vals), max(vals)) if vals else (None, None)


def fmt(v, digits=1, unit=""):
    if v is None:
        return "n/a"
    if digits == 0:
        return f"{v:,.0f}{unit}"
    return f"{v:,.{digits}f}{unit}"


def table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "|".join(" --- " for _ in header) + "|"]
    out += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build-bench", help="the build directory (configured with QUORV_BENCH=ON)")
    ap.add_argument("--runs", type=int, default=None, help="runs of each measurement (default 3; 1 with --quick)")
    ap.add_argument("--quick", action="store_true", help="everything once and briefly, to prove that it works")
    ap.add_argument("--report", default=None, help="where to write the table (default BUILD/bench-report.md)")
    ap.add_argument("--web", default=None, help="the browser build's site (make web), measured in Chromium")
    args = ap.parse_args()
    runs = args.runs or (1 if args.quick else 3)
    build = os.path.relpath(os.path.abspath(args.build), ROOT)
    tool = lambda name: os.path.join(build, "bench", name)
    report_path = args.report or os.path.join(build, "bench-report.md")
    started = time.monotonic()
    for need in [tool("quorv-bench-selftest"), tool("quorv-bench-wire"), tool("quorv-bench-render"), tool("quorv-bench-pty"),
                 tool("quorv-bench-many"),
                 os.path.join(build, "quorv"), os.path.join(build, "quorv.dat")]:
        if not os.path.exists(os.path.join(ROOT, need)):
            raise SystemExit(f"bench: {need} is missing; build with -DQUORV_BENCH=ON first (make bench does)")

    notes = []
    commands = {}

    # The measuring code checks itself before any figure is taken.
    log("checking the measuring code")
    selftest = tool("quorv-bench-selftest")
    log("  $ " + selftest)
    p = subprocess.run([selftest, "--gtest_brief=1"], cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       text=True, env=dict(os.environ, QUORV_SOURCE_DIR=ROOT))
    if p.returncode != 0:
        log(p.stdout)
        raise SystemExit("bench: the measuring code failed its own checks")

    # 1. Wire: deterministic byte counts; the renderer's time over the whole run, median of runs.
    log("wire: the reference run replayed through the terminal renderer")
    wire_runs = 1 if args.quick else 5
    cmd = [tool("quorv-bench-wire"), "--keys", KEYS, "--data-dir", build, "--runs", str(wire_runs)]
    commands["wire"] = " ".join(cmd)
    wire, n = parse_figures(run(cmd)[1])
    notes += n

    # 2. Renderer cost: Google Benchmark, median of repetitions.
    log("renderer cost: Google Benchmark")
    reps = 1 if args.quick else 5
    min_time = "0.01" if args.quick else "0.2"
    cmd = [tool("quorv-bench-render"), "--keys", KEYS, "--data-dir", build, f"--benchmark_min_time={min_time}",
           f"--benchmark_repetitions={reps}", "--benchmark_format=json"]
    if reps > 1:
        cmd.append("--benchmark_report_aggregates_only=true")
    commands["render"] = " ".join(cmd)
    gb = json.loads(run(cmd)[1])
    render = {}
    for b in gb["benchmarks"]:
        if reps > 1 and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b.get("time_unit", "us")]
        render[name] = (b["real_time"] * scale, b.get("bytes"), b.get("cells"))

    # 2b. Rasteriser cost: Google Benchmark, median of repetitions; built only with the fonts.
    raster = {}
    raster_tool = tool("quorv-bench-raster")
    cmd = [raster_tool, "--keys", KEYS, "--data-dir", build, f"--benchmark_min_time={min_time}",
           f"--benchmark_repetitions={reps}", "--benchmark_format=json"]
    if reps > 1:
        cmd.append("--benchmark_report_aggregates_only=true")
    commands["raster"] = " ".join(cmd)
    if os.path.exists(os.path.join(ROOT, raster_tool)):
        log("rasteriser cost: Google Benchmark")
        gb = json.loads(run(cmd)[1])
        for b in gb["benchmarks"]:
            if reps > 1 and b.get("aggregate_name") != "median":
                continue
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b.get("time_unit", "us")]
            raster[b.get("run_name", b["name"])] = b["real_time"] * scale
    else:
        notes.append("the rasteriser was not built (FreeType, fonts-pc or vgabios missing): its cost is skipped")

    # 2c. quorv-shot on a long recording: peak memory and time, once (the figure is the
    # kernel's own count of the child's peak).
    shot = {}
    shot_tool = tool("quorv-bench-shot")
    shot_frames = 5000 if args.quick else 100_000
    cmd = [shot_tool, "--shot", os.path.join(build, "tools", "quorv_shot", "quorv-shot"), "--frames", str(shot_frames)]
    commands["shot"] = " ".join(cmd)
    if os.path.exists(os.path.join(ROOT, shot_tool)):
        log(f"quorv-shot on a recording of {shot_frames} frames")
        shot, n = parse_figures(run(cmd)[1])
        notes += n
    else:
        notes.append("quorv-shot was not built (the picture's packages or libgif-dev missing): its memory is skipped")

    # 3-6. The real binary in a pseudo-terminal, in real time.
    pty_runs = []
    cmd = [tool("quorv-bench-pty"), "quorv", "--binary", os.path.join(build, "quorv"), "--dir", build, "--keys", KEYS]
    if args.quick:
        cmd.append("--quick")
    commands["pty"] = " ".join(cmd)
    for i in range(runs):
        log(f"real-time run in a pseudo-terminal ({i + 1} of {runs})")
        code, out, err = run(cmd, check=False)
        figures, n = parse_figures(out)
        notes += [f"real-time run {i + 1}: {x}" for x in n]
        if code != 0:
            log(out + err)
            raise SystemExit(f"bench: the real-time run failed with code {code}")
        pty_runs.append(figures)

    # The reference run over slow links.
    link_runs = {}
    for key, rate, palette, answers, label in LINKS:
        if args.quick and key not in LINKS_QUICK:
            continue
        cmd = [tool("quorv-bench-pty"), "quorv", "--binary", os.path.join(build, "quorv"), "--dir", build, "--keys", KEYS,
               "--rate", str(rate)] + (["--palette"] if palette else []) + ([] if answers else ["--no-status-answers"])
        if args.quick:
            cmd.append("--quick")
        commands[f"link_{key}"] = " ".join(cmd)
        log(f"the reference run over a link of {label}")
        code, out, err = run(cmd, check=False)
        figures, n = parse_figures(out)
        notes += [f"link {label}: {x}" for x in n]
        if code != 0:
            log(out + err)
            raise SystemExit(f"bench: the run over {label} failed with code {code}")
        link_runs[key] = figures

    # Many readers at once: N in the palette mode, and each colour mode at one N.
    many_runs = {}
    modes_at = MANY_MODES_AT_QUICK if args.quick else MANY_MODES_AT
    plan = [(n, "palette") for n in (MANY_QUICK if args.quick else MANY)]
    plan += [(modes_at, m) for m, _ in MODES if m != "palette"]
    if (modes_at, "palette") not in plan:
        plan.append((modes_at, "palette"))
    for n, m in plan:
        cmd = [tool("quorv-bench-many"), "--binary", os.path.join(build, "quorv"), "--dir", build, "--readers", str(n),
               "--mode", m] + (["--quick"] if args.quick else [])
        commands[f"many_{n}_{m}"] = " ".join(cmd)
        log(f"{n} readers at once, {m}")
        code, out, err = run(cmd, check=False)
        figures, nn = parse_figures(out)
        notes += [f"{n} readers, {m}: {x}" for x in nn]
        if code != 0:
            log(out + err)
            raise SystemExit(f"bench: {n} readers in {m} failed with code {code}")
        many_runs[(n, m)] = figures

    # The window on Xvfb: its own surface (the default) for every figure, and once each the
    # SDL renderers it does without, for their memory.
    win_runs, renderer_runs = [], {}
    win_tool = tool("quorv-bench-window")
    xvfb = shutil.which("xvfb-run")
    win_cmd = [tool("quorv-bench-window"), "--binary", os.path.join(build, "quorv"), "--dir", build, "--keys", KEYS]
    if args.quick:
        win_cmd.append("--quick")
    xvfb_cmd = ["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24"]
    commands["window"] = " ".join(xvfb_cmd[:3] + ['"' + xvfb_cmd[3] + '"'] + win_cmd)
    if not os.path.exists(os.path.join(ROOT, win_tool)) or not xvfb:
        notes.append("the window or Xvfb is missing (libsdl2-dev, xvfb, libxdamage-dev, libxtst-dev): "
                     "the window's figures are skipped")
    else:
        for i in range(runs):
            log(f"real-time run in a window on Xvfb ({i + 1} of {runs})")
            code, out, err = run(xvfb_cmd + win_cmd, check=False)
            figures, n = parse_figures(out)
            notes += [f"window run {i + 1}: {x}" for x in n]
            if code == 0:
                win_runs.append(figures)
            else:
                log(out + err)
        for renderer in ["software", "opengl"]:
            log(f"the window drawn by SDL's {renderer} renderer, once, for its memory")
            cmd = xvfb_cmd + win_cmd + (["--quick"] if not args.quick else []) + ["--renderer", renderer]
            commands[f"window_{renderer}"] = " ".join(cmd[:3] + ['"' + cmd[3] + '"'] + cmd[4:])
            code, out, err = run(cmd, check=False)
            figures, n = parse_figures(out)
            notes += [f"window run with the {renderer} renderer: {x}" for x in n]
            if "peak_rss_kb" in figures:  # its memory, even when its updates could not be timed
                renderer_runs[renderer] = figures
        if not win_runs:
            notes.append("the window did not run: its figures are skipped")

    # DOSBox at its prompt, if Debian's dosbox is there.
    dos_runs = []
    dosbox = shutil.which("dosbox")
    dos_seconds = "1" if args.quick else "10"
    cmd = [tool("quorv-bench-pty"), "dosbox", "--seconds", dos_seconds]
    commands["dosbox"] = " ".join(cmd)
    if not dosbox:
        notes.append("DOSBox is not installed (Debian package dosbox; `make bench` installs it where it can): "
                     "its comparison is skipped")
    else:
        for i in range(runs):
            log(f"DOSBox waiting at `pause` ({i + 1} of {runs})")
            code, out, err = run(cmd, check=False)
            figures, n = parse_figures(out)
            notes += [f"DOSBox run {i + 1}: {x}" for x in n]
            if code == 0:
                dos_runs.append(figures)
        if not dos_runs:
            notes.append("DOSBox did not run: its comparison is skipped")

    # 7. The page in Debian's Chromium, headless.
    web = {}
    if args.web:
        cmd = ["node", "bench/web_bench.mjs", "--site", os.path.relpath(os.path.abspath(args.web), ROOT)]
        if args.quick:
            cmd.append("--quick")
        commands["web"] = " ".join(cmd)
        log("the page in a browser")
        for line in run(cmd)[1].splitlines():
            name, _, value = line.partition("\t")
            web[name] = value
    else:
        notes.append("the page was not measured (no --web SITE; make bench builds it)")

    # ---- The table -------------------------------------------------------------------------
    L = []
    now = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    cpu = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    dat = os.path.join(ROOT, build, "quorv.dat")
    L.append(f"quorv benchmarks, {now}{' (quick: every figure from one brief run)' if args.quick else ''}")
    L.append("")
    L.append(f"Machine: {cpu}, {os.cpu_count()} cores, Linux {platform.release()}. Data file: {build}/quorv.dat "
             f"({os.path.getsize(dat):,} bytes). Terminal: {wire.get('terminal', '?')}, 24-bit colour unless a "
             f"column says otherwise. Real-time figures: median of {runs} run(s) of the reference script.")
    L.append("")

    frames = num(wire.get("frames"))
    L.append(f"### 1. Bytes on the wire (reference run replayed headless: {fmt(frames, 0)} frames, "
             f"{fmt(num(wire.get('virtual_s')), 1)} s of virtual time, {fmt(num(wire.get('changed_cells')), 0)} changed cells)")
    L.append("")
    rows = []
    for key, label in MODES:
        g = lambda k: num(wire.get(f"{key}.{k}"))
        rows.append([label, fmt(frames, 0), fmt(g("frames_written"), 0), fmt(g("bytes"), 0),
                     fmt(g("title_fade_in_bytes"), 0),
                     fmt(g("bytes_per_frame_median"), 0), fmt(g("bytes_per_frame_max"), 0),
                     fmt(g("bytes_per_changed_cell"), 2), fmt(g("naive_bytes"), 0), fmt(g("naive_ratio"), 1) + "x",
                     fmt(g("render_us_per_frame"), 1)])
    L += table(["colours", "frames presented", "frames written", "bytes", "title fade-in bytes", "bytes/frame median",
                "bytes/frame max", "bytes/changed cell", "naive bytes", "naive / ours", "render us/frame (whole run)"], rows)
    L.append("")
    L.append(f"`{commands['wire']}`")
    L.append("")

    L.append("### 2. Renderer cost: diff and encode one frame (Google Benchmark, median of "
             f"{reps} repetition(s), microseconds)")
    L.append("")
    rows = []
    for case, label in [("menu_full", "menu, painted whole"), ("menu_step", "menu, highlight moved"),
                        ("fade_step", "fade step (title fade-in)"), ("scroll_step", "scroll-in step (article 14)")]:
        cells = [fmt(render.get(f"render/{case}/{m}", (None,))[0], 1) for m, _ in MODES]
        r24 = render.get(f"render/{case}/24bit", (None, None, None))
        rows.append([label] + cells + [fmt(r24[2], 0), fmt(r24[1], 0)])
    L += table(["frame", "24-bit", "256", "16", "palette", "changed cells", "bytes (24-bit)"], rows)
    L.append("")
    L.append(f"`{commands['render']}`")
    L.append("")

    L.append("### 2b. Rasteriser cost: one frame as the VGA's 720x400 picture (Google Benchmark, median of "
             f"{reps} repetition(s), microseconds)")
    L.append("")
    rows = []
    for case, label in [("menu", "menu (80x25, 8x16 font)"), ("fade_step", "fade step (title fade-in)"),
                        ("art", "art page (article 14)"), ("tall", "tall piece (80x50, 8x8 font)")]:
        rows.append([label, fmt(raster.get(f"raster/rgba/{case}"), 1), fmt(raster.get(f"raster/indices/{case}"), 1)])
    L += table(["frame", "RGBA pixels", "colour numbers (GIF)"], rows)
    L.append("")
    L.append(f"Sharp scaling of the RGBA picture to 4:3 at 1440x1080: "
             f"{fmt(raster.get('raster/scale_4_3_1440x1080/menu'), 0)} us.")
    L.append("")
    L.append(f"`{commands['raster']}`")
    L.append("")

    L.append("### 2c. quorv-shot on a long recording (a GIF of every frame; made by the benchmark with the "
             "reader's Recorder, one frame at each vertical sync)")
    L.append("")
    g = lambda k: num(shot.get(f"shot.{k}"))
    L += table(["frames", "recording on disk", "GIF", "peak resident memory", "wall time"],
               [[fmt(g("frames"), 0), fmt((g("recording_bytes") or 0) / 1e6, 1) + " MB",
                 fmt((g("gif_bytes") or 0) / 1e6, 1) + " MB", fmt(g("peak_rss_kb"), 0) + " KB",
                 fmt(g("wall_s"), 1) + " s"]] if shot else [["skipped", "", "", "", ""]])
    L.append("")
    L.append(f"`{commands['shot']}`")
    L.append("")

    L.append("### 3. CPU while waiting at the menu (real binary in a pseudo-terminal)")
    L.append("")
    rows = []
    idle_s = med(pty_runs, "idle.seconds")
    tick_hz = pty_runs[0].get("idle.tick_hz", "100")
    rows.append(["quorv, menu", fmt(idle_s, 1), fmt(med(pty_runs, "idle.cpu_ms"), 3) + " ms",
                 fmt(med(pty_runs, "idle.ticks"), 0) + f" (1/{tick_hz} s)", fmt(med(pty_runs, "idle.cpu_pct"), 4) + " %",
                 fmt(med(pty_runs, "idle.wakeups"), 0), fmt(med(pty_runs, "idle.bytes"), 0),
                 fmt(med(pty_runs, "peak_rss_kb"), 0) + " KB"])
    if dos_runs:
        rows.append(["DOSBox 0.74, `pause` at its prompt", fmt(med(dos_runs, "dosbox.seconds"), 1),
                     fmt(med(dos_runs, "dosbox.cpu_ms"), 1) + " ms", fmt(med(dos_runs, "dosbox.ticks"), 0),
                     fmt(med(dos_runs, "dosbox.cpu_pct"), 2) + " %", fmt(med(dos_runs, "dosbox.wakeups"), 0), "-",
                     fmt(med(dos_runs, "dosbox.peak_rss_kb"), 0) + " KB"])
    else:
        rows.append(["DOSBox", "skipped", "", "", "", "", "", ""])
    L += table(["program", "window (s)", "CPU time (schedstat)", "user + sys (ticks)", "share of one core",
                "context switches", "bytes written", "peak memory (VmHWM)"], rows)
    L.append("")
    L.append(f"`{commands['pty']}` (the window opens 0.2 s after the @idle burst ends)")
    if dos_runs:
        L.append(f"`{commands['dosbox']}` (SDL_VIDEODRIVER=dummy, SDL_AUDIODRIVER=dummy)")
    L.append("")

    L.append("### 4. CPU while moving (same runs)")
    L.append("")
    labels = dict(EFFECTS)
    rows = [[labels[k], fmt(med(pty_runs, f"effect.{k}.wall_ms"), 0), fmt(med(pty_runs, f"effect.{k}.cpu_pct"), 2) + " %"]
            for k in MOVING]
    rows.append(["the whole run", fmt(med(pty_runs, "run_wall_s") * 1000 if med(pty_runs, "run_wall_s") else None, 0),
                 fmt(100 * med(pty_runs, "cpu_total_s") / med(pty_runs, "run_wall_s")
                     if med(pty_runs, "run_wall_s") else None, 2) + " %"])
    L += table(["effect", "wall ms", "share of one core"], rows)
    L.append("")

    L.append("### 5. Timing fidelity (same runs): wall clock against virtual time, first to last frame")
    L.append("")
    rows = []
    for k, label in EFFECTS:
        lo, hi = spread(pty_runs, f"effect.{k}.deviation_pct")
        rows.append([label, fmt(med(pty_runs, f"effect.{k}.frames"), 0), fmt(med(pty_runs, f"effect.{k}.virtual_ms"), 1),
                     fmt(med(pty_runs, f"effect.{k}.wall_ms"), 1), fmt(med(pty_runs, f"effect.{k}.deviation_pct"), 2) + " %",
                     f"{fmt(lo, 2)} .. {fmt(hi, 2)} %"])
    L += table(["effect", "frames", "virtual ms", "wall ms", "deviation", "range over runs"], rows)
    L.append("")
    lo, hi = spread(pty_runs, "max_frames_in_1s_wall")
    L.append(f"Most frames written in any one second: {fmt(med(pty_runs, 'max_frames_in_1s_wall'), 0)} by the wall clock "
             f"({fmt(lo, 0)} .. {fmt(hi, 0)} over runs; "
             f"{fmt(med(pty_runs, 'max_frames_in_1s_wall_at_vsyncs'), 0)} without the final state, which is presented at "
             f"the program's end rather than at a vertical sync), {fmt(med(pty_runs, 'max_frames_in_1s_virtual'), 0)} by "
             "virtual time; at 70.087 Hz a second holds at most 71 vertical syncs. The final state arrived "
             f"{fmt(med(pty_runs, 'final_frame_early_ms'), 1)} ms sooner after the frame before it than virtual time says.")
    L.append("")

    L.append("### 6. Start-up and memory (same runs)")
    L.append("")
    lo, hi = spread(pty_runs, "first_frame_ms")
    L += table(["exec to first byte", "exec to first frame", "first frame, range over runs", "peak resident memory",
                "CPU over the whole run"],
               [[fmt(med(pty_runs, "first_output_ms"), 2) + " ms", fmt(med(pty_runs, "first_frame_ms"), 2) + " ms",
                 f"{fmt(lo, 2)} .. {fmt(hi, 2)} ms", fmt(med(pty_runs, "peak_rss_kb"), 0) + " KB",
                 fmt(med(pty_runs, "cpu_total_s"), 3) + " s in " + fmt(med(pty_runs, "run_wall_s"), 1) + " s"]])
    L.append("")

    L.append("### 7. Over a slow link (the real binary in a pseudo-terminal read at the link's rate)")
    L.append("")
    rows = []
    for key, rate, palette, answers, label in LINKS:
        f = link_runs.get(key)
        if not f:
            continue
        eff = lambda name, what: num(f.get(f"link.effect.{name}.{what}"))
        rows.append([label, fmt(num(f.get("bytes_written")), 0), fmt(num(f.get("link.virtual_s")), 1) + " s",
                     fmt(num(f.get("link.wall_s")), 1) + " s",
                     f"{fmt(num(f.get('link.frames_written')), 0)} of {fmt(num(f.get('link.frames_presented')), 0)}",
                     fmt(eff("title", "shown_ms"), 0) + " / " + fmt(eff("title", "virtual_ms"), 0),
                     fmt(eff("menu_in", "lag_ms"), 0), fmt(eff("roll_200", "lag_ms"), 0), fmt(eff("push", "lag_ms"), 0),
                     fmt(eff("farewell", "lag_ms"), 0), fmt(num(f.get("link.worst_lag_ms")), 0)])
    L += table(["link", "bytes", "virtual time", "wall time", "frames written", "title fade-in ms shown / own",
                "lag: menu fade-in", "lag: roll-in 200", "lag: push", "lag: farewell", "worst lag (ms)"], rows)
    L.append("")
    for key, _, _, _, _ in LINKS:
        if f"link_{key}" in commands:
            L.append(f"`{commands[f'link_{key}']}`")
    L.append("")
    L.append("A lag is how much later than its own length an effect ends on the reader's screen: from the key to "
             "the last byte the terminal took in, against the same effect's length in virtual time.")
    L.append("")

    L.append("### 8. Many readers at once (each in its own pseudo-terminal, 80x25; title, menu, a 61-row roll-in, "
             "back to the menu, then still)")
    L.append("")
    rows = []
    for (n, m), f in sorted(many_runs.items(), key=lambda kv: (kv[0][1] != "palette", kv[0][0], kv[0][1])):
        rows.append([str(n), dict(MODES)[m], fmt(100 * (num(f.get("cpu_moving_cores_per_reader")) or 0), 2) + " %",
                     fmt(100 * (num(f.get("cpu_idle_cores_per_reader")) or 0), 4) + " %",
                     fmt(num(f.get("pss_kb_per_reader")), 0) + " KB", fmt(num(f.get("rss_kb_per_reader")), 0) + " KB",
                     fmt(num(f.get("bytes_per_reader")), 0), f.get("ended_cleanly", "?") + f" of {n}"])
    L += table(["readers", "colours", "CPU per reader, moving (of a core)", "CPU per reader, idle",
                "PSS per reader", "RSS per reader", "bytes per reader", "ended cleanly"], rows)
    L.append("")
    for key in commands:
        if key.startswith("many_"):
            L.append(f"`{commands[key]}`")
    L.append("")
    if web:
        w = lambda k: num(web.get(k))
        L.append("### 9. The page in a browser (Debian's Chromium, headless, served from 127.0.0.1)")
        L.append("")
        rows = [[name, fmt(w(f"size.{name}"), 0), fmt(w(f"gzip.{name}"), 0)]
                for name in ["index.html", "quorv.js", "quorv.wasm", "quorv.dat"]]
        rows.append(["all", fmt(w("size.total"), 0), fmt(w("gzip.total"), 0)])
        L += table(["file", "bytes", "gzip (level 6)"], rows)
        L.append("")
        L.append(f"First picture {fmt(w('first_picture_ms'), 0)} ms after the page starts loading (median; "
                 f"{fmt(w('first_picture_min_ms'), 0)} .. {fmt(w('first_picture_max_ms'), 0)} ms over runs, each in a "
                 "fresh browser context with nothing cached).")
        L.append("")
        if web.get("site_br.total"):
            L.append(f"The site's own compressed copies of these four files: {fmt(w('site_gz.total'), 0)} bytes as .gz, "
                     f"{fmt(w('site_br.total'), 0)} bytes as .br.")
            L.append("")
        if web.get("slow.plain.first_picture_ms"):
            L += table(["on 1.6 Mbit/s, 150 ms round trips", "first picture (median)", "range", "data file all there"],
                       [[label, fmt(w(f"slow.{k}.first_picture_ms"), 0) + " ms",
                         f"{fmt(w(f'slow.{k}.first_picture_min_ms'), 0)} .. {fmt(w(f'slow.{k}.first_picture_max_ms'), 0)} ms",
                         fmt(w(f"slow.{k}.data_ms"), 0) + " ms"]
                        for k, label in [("plain", "plain static server"), ("compressed", "compressing server (.br/.gz)")]])
            L.append("")
        L += table(["state", "window (s)", "all of Chromium's processes", "renderers", "renderers' context switches"],
                   [[label, fmt(w(f"{k}.seconds"), 1), fmt(w(f"{k}.cpu_pct"), 3) + " %", fmt(w(f"{k}.renderer_pct"), 3) + " %",
                     fmt(w(f"{k}.renderer_switches"), 0)]
                    for k, label in [("blank", "a page of a few words (Chromium's own)"), ("menu", "the reader waiting at the menu"),
                                     ("roll_in", "article 14 rolling in (200 rows)")]])
        L.append("")
        L.append(f"Shares of one core, from the scheduler's run time of every thread of the processes that DevTools' "
                 f"SystemInfo.getProcessInfo names; the terminal's figures are in sections 3 and 4. "
                 f"The roll-in: {fmt(w('roll_in.frames'), 0)} frames, {fmt(w('roll_in.virtual_ms'), 1)} ms of virtual "
                 f"time shown in {fmt(w('roll_in.wall_ms'), 1)} ms, {fmt(w('roll_in.deviation_pct'), 3)} %.")
        L.append("")
        L.append(f"`{commands['web']}`")
        L.append("")

    L.append("### 10. The window on Xvfb (1440x1080, twice the 4:3 picture), beside the terminal and DOSBox")
    L.append("")
    if win_runs:
        rows = []
        def idle_row(label, rs):
            return [label, fmt(med(rs, "idle.seconds"), 1), fmt(med(rs, "idle.cpu_ms"), 3) + " ms",
                    fmt(med(rs, "idle.cpu_pct"), 4) + " %", fmt(med(rs, "idle.wakeups"), 0),
                    fmt(med(rs, "peak_rss_kb"), 0) + " KB"]
        rows.append(idle_row("window, its own surface (the default)", win_runs))
        for renderer, label in [("software", "window, SDL's software renderer"),
                                ("opengl", "window, SDL's OpenGL renderer (Mesa llvmpipe)")]:
            if renderer in renderer_runs:
                rows.append(idle_row(label + ", one quick run", [renderer_runs[renderer]]))
        rows.append(idle_row("terminal (section 3)", pty_runs))
        if dos_runs:
            rows.append(["DOSBox 0.74 (section 3)", fmt(med(dos_runs, "dosbox.seconds"), 1),
                         fmt(med(dos_runs, "dosbox.cpu_ms"), 1) + " ms", fmt(med(dos_runs, "dosbox.cpu_pct"), 2) + " %",
                         fmt(med(dos_runs, "dosbox.wakeups"), 0), fmt(med(dos_runs, "dosbox.peak_rss_kb"), 0) + " KB"])
        L += table(["program", "idle window (s)", "CPU time while waiting", "share of one core", "context switches",
                    "peak memory (VmHWM)"], rows)
        L.append("")
        rows = []
        for k, label in EFFECTS:
            lo, hi = spread(win_runs, f"effect.{k}.deviation_pct")
            rows.append([label, fmt(med(win_runs, f"effect.{k}.frames"), 0), fmt(med(win_runs, f"effect.{k}.virtual_ms"), 1),
                         fmt(med(win_runs, f"effect.{k}.wall_ms"), 1), fmt(med(win_runs, f"effect.{k}.deviation_pct"), 2) + " %",
                         f"{fmt(lo, 2)} .. {fmt(hi, 2)} %", fmt(med(win_runs, f"effect.{k}.cpu_pct"), 2) + " %",
                         fmt(med(pty_runs, f"effect.{k}.cpu_pct"), 2) + " %"])
        L += table(["effect", "frames drawn", "virtual ms", "wall ms", "deviation", "range over runs",
                    "CPU, window", "CPU, terminal"], rows)
        L.append("")
        L.append(f"Frames drawn: {fmt(med(win_runs, 'frames_drawn'), 0)} of {fmt(med(win_runs, 'frames'), 0)} presented "
                 "(a frame that looks as the one before is not drawn again); most in any one second: "
                 f"{fmt(med(win_runs, 'max_frames_in_1s_wall'), 0)}; first frame "
                 f"{fmt(med(win_runs, 'first_frame_ms'), 1)} ms after exec; CPU over the whole run "
                 f"{fmt(med(win_runs, 'cpu_total_s'), 2)} s in {fmt(med(win_runs, 'run_wall_s'), 1)} s.")
        L.append("")
        L.append(f"`{commands['window']}`")
        for renderer in ["software", "opengl"]:
            if f"window_{renderer}" in commands:
                L.append(f"`{commands['window_' + renderer]}`")
    else:
        L.append("skipped")
    L.append("")

    # Goals.
    L.append("### Goals")
    L.append("")
    goals = []

    def goal(text, figure, ok):
        goals.append([text, figure, "n/a" if ok is None else ("met" if ok else "MISSED")])

    v = med(pty_runs, "idle.cpu_pct")
    goal("no CPU while waiting: under 0.1 % of a core over 10 s", fmt(v, 4) + f" % over {fmt(idle_s, 1)} s",
         None if v is None else v < 0.1 and (args.quick or (idle_s or 0) >= 9.5))
    v = med(pty_runs, "peak_rss_kb")
    goal("peak memory under 4 MB", fmt(v, 0) + " KB", None if v is None else v < 4096)
    v = num(wire.get("24bit.naive_ratio"))
    goal("at least 4x fewer bytes than the naive renderer (24-bit)", fmt(v, 1) + "x", None if v is None else v >= 4)
    v = num(wire.get("24bit.bytes_per_changed_cell"))
    goal("under 12 bytes per changed cell (24-bit)", fmt(v, 2), None if v is None else v < 12)
    worst = None
    for k, _ in EFFECTS:
        d = med(pty_runs, f"effect.{k}.deviation_pct")
        if d is not None and (worst is None or abs(d) > abs(worst[1])):
            worst = (k, d)
    goal("every timing within 2 % of virtual time", f"worst: {labels[worst[0]]}, {worst[1]:+.2f} %" if worst else "n/a",
         None if worst is None else abs(worst[1]) <= 2)
    v = num(wire.get("palette.title_fade_in_bytes"))
    goal("title fade-in under 30 KB (palette)", fmt(v, 0) + " bytes", None if v is None else v < 30 * 1024)
    v = num(wire.get("palette.bytes"))
    goal("reference run under 400 KB (palette)", fmt(v, 0) + " bytes", None if v is None else v < 400 * 1024)
    v = med(pty_runs, "max_frames_in_1s_wall")
    goal("no more frames than the VGA's 70.087 Hz (at most 71 in any second)", fmt(v, 0) + " in one second",
         None if v is None else v <= 71)
    v = med(pty_runs, "first_frame_ms")
    goal("first frame within 20 ms of exec", fmt(v, 2) + " ms", None if v is None else v <= 20)
    if win_runs:
        v = med(win_runs, "idle.cpu_pct")
        goal("window: no CPU while waiting (under 0.1 % of a core)", fmt(v, 4) + " %", None if v is None else v < 0.1)
        v = med(win_runs, "peak_rss_kb")
        goal("window: peak memory under 25 MB", fmt(v, 0) + " KB", None if v is None else v < 25 * 1024)
        worst = None
        for k, _ in EFFECTS:
            d = med(win_runs, f"effect.{k}.deviation_pct")
            if d is not None and (worst is None or abs(d) > abs(worst[1])):
                worst = (k, d)
        goal("window: every effect within 1 % of virtual time",
             f"worst: {labels[worst[0]]}, {worst[1]:+.2f} %" if worst else "n/a",
             None if worst is None else abs(worst[1]) <= 1)
    worst_raster = max((raster[k] for k in raster if k.startswith("raster/rgba/") or k.startswith("raster/indices/")),
                       default=None)
    goal("a whole frame rasterised in well under 1 ms (worst case)", fmt(worst_raster, 1) + " us",
         None if worst_raster is None else worst_raster < 500)
    v = num(shot.get("shot.peak_rss_kb"))
    goal(f"quorv-shot on {shot_frames:,} frames under 128 MB at its peak", fmt(v, 0) + " KB",
         None if v is None or args.quick else v < 128 * 1024)
    if web:
        w = lambda k: num(web.get(k))
        v = w("size.total")
        goal("the page, program and data under 1 MB as files", fmt(v, 0) + " bytes", None if v is None else v < 1_000_000)
        v = w("gzip.total")
        goal("... and under 250 KB as gzip sends them", fmt(v, 0) + " bytes", None if v is None else v < 250_000)
        v = w("first_picture_ms")
        goal("the page's first picture within 1 s of the start of loading", fmt(v, 0) + " ms",
             None if v is None else v < 1000)
        v = w("slow.plain.first_picture_ms")
        goal("the page's first picture on 1.6 Mbit/s, 150 ms, plain server, under 2.5 s", fmt(v, 0) + " ms",
             None if v is None else v < 2500)
        v = w("slow.compressed.first_picture_ms")
        goal("... and from a compressing server under 1 s", fmt(v, 0) + " ms", None if v is None else v < 1000)
        v = w("menu.renderer_pct")
        # A one-second window (--quick) holds too few of Chromium's own wake-ups to judge by.
        goal("no work in the page while the reader waits: its renderer under 0.1 % of a core over 10 s",
             fmt(v, 3) + f" % over {fmt(w('menu.seconds'), 1)} s", None if v is None or args.quick else v < 0.1)
        v = w("roll_in.deviation_pct")
        goal("the page's roll-in within 1 % of its virtual length", fmt(v, 3) + " %", None if v is None else abs(v) <= 1)
    L += table(["goal", "figure (median)", ""], goals)
    L.append("")
    if notes:
        L.append("Notes:")
        L += [f"- {x}" for x in dict.fromkeys(notes)]
        L.append("")
    L.append(f"All of it: `make bench` ({'quick: ' if args.quick else ''}{time.monotonic() - started:.0f} s of measuring).")

    text = "\n".join(L) + "\n"
    print(text)
    with open(os.path.join(ROOT, report_path), "w") as f:
        f.write(text)
    log(f"bench: the table is also in {report_path}")


if __name__ == "__main__":
    main()
