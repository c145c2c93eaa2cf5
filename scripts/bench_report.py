#!/usr/bin/env python3
"""Turns one run of the bench/ benchmarks (Google Benchmark JSON files, one per benchmark
program, as scripts/bench.sh writes them) into docs/benchmarks.md: one table of each aim beside
its measured figure, and the machine the figures come from.

Exits 1 when a benchmark failed to run (no JSON, a non-zero exit, or an error it reported);
never because of a time."""

import argparse
import datetime
import json
import os
import platform
import re
import statistics
import subprocess
import sys

US = 1e-6
MS = 1e-3

# Each aim: the figure, the aim as written, the benchmark that measures it, and how to judge it.
#   abs:   the benchmark's time (or a counter) against a limit; ratio = measured / limit.
#   ratio: the benchmark's time (or counter) over its yardstick's, against a limit.
#   own:   a counter that is itself the ratio the aim states.
#   none:  no benchmark in bench/ measures it.
# `why` is the known cause, shown when the figure misses its aim.
# Why painting every key at once is slower than the full paint it is measured against.
EVERY_KEY_FILLED = ("every other frame it measures fills all 132 keys, where the yardstick's frame fills a "
                    "third of them; a frame with every key filled alone costs about twice the yardstick")

STARTUP_WHY = ("what the minimal program lacks, from perf under Xvfb: decoding the skin pictures before the "
               "window maps (zlib and libpng hold about half of the program's own samples: the window-sized "
               "main picture and its mask, the keyboard picture and some sixty small pictures, the hidden "
               "gesture page's among them, now decoded on the other core), laying out the skinned controls, "
               "and loading the program's libraries")

AIMS = [
    dict(figure="Data initialisation of the shipped files (options, layout, LED, Fn, gestures, texts)",
         aim="well under 5 ms", kind="abs", bench="bench_datainit:BM_DataInitialisation", limit=5 * MS),
    dict(figure="Loading 2000 macro files into the macro list",
         aim="under 40 ms", kind="abs", bench="bench_store:BM_LoadMacroFolder", limit=40 * MS,
         why="six system calls a file (the listing's stat and the link check, the write-permission "
             "check, open, read, close), about 20 µs a file here, most of it in the kernel's system-call "
             "entry and path lookup on this virtual machine"),
    dict(figure="Saving the profile store, 3 profiles",
         aim="under 5 ms", kind="abs", bench="bench_store:BM_SaveProfileStore/3", limit=5 * MS,
         why="wall time of the write to disk; its CPU time is far less"),
    dict(figure="Saving the profile store, 40 profiles, without its sync (what the save costs besides making it durable)",
         aim="under 5 ms (the save's own aim; the difference to the next row is the sync)", kind="abs",
         bench="bench_store:BM_SaveProfileStoreUnsynced", limit=5 * MS),
    dict(figure="Saving the profile store, 40 profiles",
         aim="under 5 ms", kind="abs", bench="bench_store:BM_SaveProfileStore/40", limit=5 * MS,
         why="wall time of the write to disk, its sync (file and folder) included: a loaded disk makes "
             "the sync wait; its CPU time is far less"),
    dict(figure="Loading the profile store, 3 profiles",
         aim="under 5 ms", kind="abs", bench="bench_store:BM_LoadProfileStore/3", limit=5 * MS),
    dict(figure="Loading the profile store, 40 profiles",
         aim="under 5 ms", kind="abs", bench="bench_store:BM_LoadProfileStore/40", limit=5 * MS),
    dict(figure="Encoding a full profile (FillMatrix + LED table: 132 keys with Fn slots, "
                "32 macros of 127 events, 7 gestures, mode 17)",
         aim="under 100 µs", kind="abs", bench="bench_apply:BM_EncodeFullProfile", limit=100 * US),
    dict(figure="`varkelctl apply --flags 0x0007` on the simulated keyboard, wall time over the "
                "protocol's fixed waits",
         aim="at most 1.10×", kind="own", bench="bench_apply:BM_VarkelctlApply",
         counter="wall_per_waits", limit=1.10, shown="wall_ms", yard="fixed_waits_ms",
         why="1.10× leaves about 20 ms beyond the waits, and starting varkelctl alone (process, Qt, "
             "the program files and the data folder) takes about that here: `varkelctl profiles` on "
             "the same kind of data takes 21 ms"),
    dict(figure="Program start under X, exec to the window mapped, empty data folder (median of rounds)",
         aim="≤ 2.0× the minimal Qt 6 program", kind="own", bench="bench_window_start:BM_StartRatio/empty",
         counter="start_ratio", limit=2.0, shown="program_ms", yard="minimal_ms",
         against="for the minimal program", spread=True, why=STARTUP_WHY),
    dict(figure="Program start under X, exec to the window mapped, 2000 macros in 40 folders (median of rounds)",
         aim="≤ 2.0× the minimal Qt 6 program", kind="own", bench="bench_window_start:BM_StartRatio/macros2000",
         counter="start_ratio", limit=2.0, shown="program_ms", yard="minimal_ms",
         against="for the minimal program", spread=True,
         why=STARTUP_WHY + "; the macro folder is read beside it at background priority, and the two cores "
             "are shared with it and with the X server"),
    dict(figure="Program peak RSS at its window's map, empty data folder",
         aim="≤ 1.6× the minimal Qt 6 program", kind="own", bench="bench_window_start:BM_StartRatio/empty",
         counter="rss_ratio", limit=1.6, shown="program_MiB", yard="minimal_MiB",
         against="for the minimal program", spread=True,
         why="the decoded pictures the window keeps (the main picture, its mask in the picture cache, the "
             "keyboard picture: about 5.5 MiB at 1x) and the program's own libraries"),
    dict(figure="Program peak RSS at its window's map, 2000 macros in 40 folders",
         aim="≤ 1.6× the minimal Qt 6 program", kind="own", bench="bench_window_start:BM_StartRatio/macros2000",
         counter="rss_ratio", limit=1.6, shown="program_MiB", yard="minimal_MiB",
         against="for the minimal program", spread=True,
         why="as without macros, and the 2000 macro records (1714 bytes each, about 3.3 MiB) when their "
             "read is done before the map, as it mostly is"),
    dict(figure="Main window start-up to first paint without the keyboard, empty data folder (median)",
         aim="≤ 1.05× the start-up with the keyboard (its ratio to the minimal program at most 1.05× as high)",
         kind="ratio", bench="bench_startup:BM_FirstPaint_NoKeyboard",
         yardstick="bench_startup:BM_FirstPaint_MainWindow/0", yardname="with the keyboard", limit=1.05),
    dict(figure="Hover: mouse event over a new key to the painted frame",
         aim="under 2 ms", kind="abs", bench="bench_hover:BM_HoverMoveToRepaintedFrame", limit=2 * MS),
    dict(figure="Keyboard picture, function view with a short label on every key, whole repaint",
         aim="≤ 2× the same view without labels", kind="ratio",
         bench="bench_hover:BM_FunctionViewRepaint/labels:1", yardstick="bench_hover:BM_FunctionViewRepaint/labels:0",
         yardname="no labels", limit=2.0),
    dict(figure="Automatic-switch tick, ~300 extra processes, three named profiles, no apply",
         aim="under 1 ms", kind="abs", bench="bench_autoswitch:BM_Tick/three_named_profiles", limit=1 * MS,
         why="every process's exe link is read each tick to notice an exec (one readlink each, a "
             "system call of a few µs here; the kernel holds over 85% of the tick's samples); no "
             "cheaper per-process check exists without root"),
    dict(figure="Automatic-switch scan while ~300 processes are young (argv[0] read again), per process",
         aim="≤ 1.25× the exe-link-only scan of the same processes", kind="ratio", counter="per_process",
         bench="bench_autoswitch:BM_YoungScanPerProcess", yardstick="bench_autoswitch:BM_ExeLinkOnlyAfterFirstScanPerProcess",
         yardname="exe link only, after a first scan", limit=1.25),
    dict(figure="Automatic-switch scan of ~300 settled processes (argv[0]s read again in turn), per process",
         aim="≤ 1.25× the exe-link-only scan of the same processes", kind="ratio", counter="per_process",
         bench="bench_autoswitch:BM_RepeatedScanPerProcess", yardstick="bench_autoswitch:BM_ExeLinkOnlyScanPerProcess",
         yardname="exe link only", limit=1.25),
    dict(figure="Longest user-interface thread gap during a background switch (there and back)",
         aim="≤ 3× the idle loop's longest gap in the same run", kind="own",
         bench="bench_switchgap:BM_SwitchGapOverIdleGap", counter="gap_ratio", limit=3.0,
         shown="switch_gap_ms", yard="idle_gap_ms", against="idle"),
    dict(figure="Key function picker, 2000 macros in 20 folders, construction to page 2 painted",
         aim="≤ 1.5× a bare WalkMacroFolder of that folder", kind="ratio",
         bench="bench_picker:BM_PickerToPagePainted/2", yardstick="bench_picker:BM_WalkMacroFolder",
         yardname="walk", limit=1.5),
    dict(figure="Key function picker, construction to page 2 painted",
         aim="under 60 ms", kind="abs", bench="bench_picker:BM_PickerToPagePainted/2", limit=60 * MS),
    dict(figure="Key function picker of a key's Fn layer, construction to its keyboard page painted",
         aim="under 60 ms (the picker's aim)", kind="abs", bench="bench_picker:BM_PickerToPagePainted/4",
         limit=60 * MS),
    dict(figure="Key function picker, full tree repaint",
         aim="under 2 ms", kind="abs", bench="bench_picker:BM_FullTreeRepaint", limit=2 * MS),
    dict(figure="Lighting panel, paint click in mode 17 (toggle, write back, repaint)",
         aim="≤ 1.3× one full picture paint", kind="ratio",
         bench="bench_lighting:BM_PaintClickToRepaintedFrame", yardstick="bench_lighting:BM_WholePictureRepaint",
         yardname="full paint", limit=1.3),
    dict(figure="Lighting panel, paint click in mode 17",
         aim="under 1 ms", kind="abs", bench="bench_lighting:BM_PaintClickToRepaintedFrame", limit=1 * MS),
    dict(figure="Keyboard picture, one move of a paint drag in mode 17 to the repainted frame",
         aim="≤ 1.5× a hover move", kind="ratio",
         bench="bench_lighting:BM_DragMoveToRepaintedFrame", yardstick="bench_hover:BM_HoverMoveToRepaintedFrame",
         yardname="hover move", limit=1.5),
    dict(figure="Keyboard picture, a band over every key (press, pull, release, one write back, repaint)",
         aim="≤ 1.5× one full picture paint", kind="ratio",
         bench="bench_lighting:BM_BandOverAllKeys", yardstick="bench_lighting:BM_WholePictureRepaint",
         yardname="full paint", limit=1.5,
         why=EVERY_KEY_FILLED),
    dict(figure="Picture menu, fill (or clear) all keys",
         aim="≤ 1.5× one full picture paint", kind="ratio",
         bench="bench_lighting:BM_FillAllKeys", yardstick="bench_lighting:BM_WholePictureRepaint",
         yardname="full paint", limit=1.5,
         why=EVERY_KEY_FILLED),
    dict(figure="Lighting preview, one frame of the Wave (colours computed, picture repainted)",
         aim="≤ 1.5× one full picture paint", kind="ratio",
         bench="bench_lighting:BM_PreviewFrame", yardstick="bench_lighting:BM_WholePictureRepaint",
         yardname="full paint", limit=1.5,
         why="every frame blends all 132 keys, where the yardstick's frame blends a third of them; "
             "computing the colours takes about 3 µs of it"),
    dict(figure="Picture menu, copy the game group to another group",
         aim="≤ 1.5× one full picture paint", kind="ratio",
         bench="bench_lighting:BM_GroupCopy", yardstick="bench_lighting:BM_WholePictureRepaint",
         yardname="full paint", limit=1.5),
    dict(figure="Lighting panel, game-group switch",
         aim="under 3 ms", kind="abs", bench="bench_lighting:BM_GameGroupSwitch", limit=3 * MS),
    dict(figure="Lighting panel, slider label update while dragging (0x801)",
         aim="under 0.3 ms", kind="abs", bench="bench_lighting:BM_SliderDragLabel", limit=0.3 * MS),
    dict(figure="Colour chooser, construction (twelve recent colours read) to first paint",
         aim="under 16 ms (one frame)", kind="abs", bench="bench_colorchooser:BM_ChooserToFirstPaint",
         limit=16 * MS),
    dict(figure="Macro editor, 2000 macros in 40 folders loaded into the tree plus first paint",
         aim="under 250 ms", kind="abs", bench="bench_macroeditor:BM_EditorOpenToFirstPaint", limit=250 * MS),
    dict(figure="Macro editor, loaded into the tree plus first paint",
         aim="≤ 1.5× BM_LoadMacroFolder on the same files", kind="ratio",
         bench="bench_macroeditor:BM_EditorOpenToFirstPaint", yardstick="bench_macroeditor:BM_LoadMacroFolder",
         yardname="folder load", limit=1.5),
    dict(figure="Macro editor, tree of 2000 macros painted with every folder open",
         aim="under 5 ms", kind="abs", bench="bench_macroeditor:BM_ExpandedTreeRepaint/2000", limit=5 * MS),
    dict(figure="Macro editor, expanded tree of 2000 macros painted",
         aim="≤ 2× a 20-item tree", kind="ratio",
         bench="bench_macroeditor:BM_ExpandedTreeRepaint/2000", yardstick="bench_macroeditor:BM_ExpandedTreeRepaint/20",
         yardname="20 items", limit=2.0),
    dict(figure="NormaliseEvents + EncodeEvents of a 127-event macro (254 items)",
         aim="under 20 µs", kind="abs", bench="bench_eventlist:BM_SaveEventList", limit=20 * US),
    dict(figure="NormaliseEvents + EncodeEvents of a 127-event macro with delay runs",
         aim="under 20 µs", kind="abs", bench="bench_eventlist:BM_SaveEventListWithDelayRuns", limit=20 * US),
    dict(figure="Filling and painting the event list for a full macro",
         aim="under 16 ms (one frame)", kind="abs", bench="bench_macroeditor:BM_OpenFullMacroIntoEventList",
         limit=16 * MS),
    dict(figure="Profile file of ten 127-event macros: building the image",
         aim="under 50 µs", kind="abs", bench="bench_profile_file:BM_BuildProfileFileImage", limit=50 * US),
    dict(figure="Profile file of ten 127-event macros: check and plan of an import",
         aim="under 50 µs", kind="abs", bench="bench_profile_file:BM_CheckAndPlanProfileFile", limit=50 * US),
    dict(figure="Profile file import of ten new macros (the commit)",
         aim="under 50 ms", kind="abs", bench="bench_profile_file:BM_CommitTenNewMacros", limit=50 * MS),
    dict(figure="`varkelctl import` wall less its id waits, over `varkelctl profiles` wall on the same data",
         aim="≤ 2×", kind="own", bench="bench_apply:BM_VarkelctlImportOverProfiles",
         counter="import_per_profiles", limit=2.0, shown="import_less_waits_ms", yard="profiles_wall_ms",
         against="for `varkelctl profiles`"),
    dict(figure="`varkelctl macros import-folder` of 2000 macro files, over `cp -r` of the same files and one `sync`",
         aim="≤ 2×", kind="own", bench="bench_apply:BM_VarkelctlImportFolderOverCopy",
         counter="import_per_copy", limit=2.0, shown="import_ms", yard="copy_and_sync_ms",
         against="for `cp -r` and `sync`",
         why="each macro is written once, through a temporary file, into a staging folder synced "
             "once; the rest is varkelctl's own start and the macro folder read before and after"),
]

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
DECORATION = re.compile(r"/(iterations:\d+|repeats:\d+|manual_time|real_time|min_time:[^/]+)")


def bench_key(program, entry):
    name = entry.get("run_name") or entry["name"]
    return program + ":" + DECORATION.sub("", name)


def load_results(results_dir, programs):
    """{key: [entries]} and a list of failures (program, message)."""
    runs, failures = {}, []
    for program in programs:
        exit_file = os.path.join(results_dir, program + ".exit")
        json_file = os.path.join(results_dir, program + ".json")
        status = open(exit_file).read().strip() if os.path.exists(exit_file) else "not run"
        try:
            with open(json_file) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            failures.append((program, f"exit status {status}, no JSON results ({e.__class__.__name__})"))
            continue
        if status != "0":
            written = " (after writing its results, which the table shows)" if data.get("benchmarks") else ""
            failures.append((program, f"exit status {status}{written}"))
        runs.setdefault("__context__", []).append((program, data.get("context", {})))
        for entry in data.get("benchmarks", []):
            if entry.get("error_occurred"):
                # A repeated benchmark reports its error once for each repetition: named once.
                failure = (program, f"{bench_key(program, entry).split(':', 1)[1]}: "
                                    f"{entry.get('error_message', 'error')}")
                if failure not in failures:
                    failures.append(failure)
                continue
            runs.setdefault(bench_key(program, entry), []).append(entry)
    return runs, failures


def value(runs, key, counter=None):
    """The median (seconds, or the counter's value) of a benchmark, with its CPU time, or None."""
    entries = runs.get(key)
    if not entries:
        return None
    medians = [e for e in entries if e.get("run_type") == "aggregate" and e.get("aggregate_name") == "median"]
    chosen = medians or [e for e in entries if e.get("run_type", "iteration") == "iteration"]
    if not chosen:
        return None
    if counter:
        return statistics.median(float(e[counter]) for e in chosen if counter in e)
    scale = UNIT_SECONDS[chosen[0].get("time_unit", "ns")]
    return statistics.median(float(e["real_time"]) * scale for e in chosen)


def cpu_value(runs, key):
    entries = [e for e in runs.get(key, []) if e.get("run_type", "iteration") == "iteration"
               or e.get("aggregate_name") == "median"]
    if not entries:
        return None
    return statistics.median(float(e["cpu_time"]) * UNIT_SECONDS[e.get("time_unit", "ns")] for e in entries)


def spread_text(runs, key, counter):
    """" (rounds 1.9–2.6×, middle half 2.0–2.2×)" from the single runs of a repeated benchmark."""
    values = sorted(float(e[counter]) for e in runs.get(key, [])
                    if e.get("run_type", "iteration") == "iteration" and counter in e)
    if len(values) < 4:
        return ""
    q1, _, q3 = statistics.quantiles(values, n=4)
    return f" (rounds {values[0]:.2f}–{values[-1]:.2f}×, middle half {q1:.2f}–{q3:.2f}×)"


def fmt_time(seconds):
    if seconds >= 1:
        return f"{seconds:.2f} s"
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.3g} ms" if seconds < 0.1 else f"{seconds * 1e3:.0f} ms"
    if seconds >= 1e-6:
        return f"{seconds * 1e6:.3g} µs"
    return f"{seconds * 1e9:.3g} ns"


def fmt_value(v, counter):
    if counter is None:
        return fmt_time(v)
    if counter.endswith("MiB"):
        return f"{v:.1f} MiB"
    if counter.endswith("_ms"):
        return f"{v:.0f} ms" if v >= 100 else f"{v:.1f} ms"
    if counter == "per_process":
        return fmt_time(v)
    return f"{v:.3g}"


def short_bench(key):
    program, name = key.split(":", 1)
    return f"{program} `{name}`"


def judge(aim, runs):
    """(measured text, ratio text, missed or None when not measured)"""
    kind = aim["kind"]
    counter = aim.get("counter")
    if kind == "abs":
        v = value(runs, aim["bench"], counter)
        if v is None:
            return "no result", "—", None
        r = v / aim["limit"]
        return fmt_value(v, counter), f"{r:.2f}", r >= 1.0
    if kind == "own":
        r = value(runs, aim["bench"], counter)
        if r is None:
            return "no result", "—", None
        shown = value(runs, aim["bench"], aim["shown"])
        yard = value(runs, aim["bench"], aim["yard"])
        against = aim.get("against", "of waits")
        ratio_text = f"{r:.2f}×"
        if aim.get("spread"):
            ratio_text += spread_text(runs, aim["bench"], counter)
        return (f"{fmt_value(shown, aim['shown'])} against {fmt_value(yard, aim['yard'])} {against}",
                ratio_text, r > aim["limit"])
    v = value(runs, aim["bench"], counter)
    y = value(runs, aim["yardstick"], counter)
    if v is None or y is None or y == 0:
        return "no result", "—", None
    r = v / y
    return (f"{fmt_value(v, counter)} ({aim['yardname']} {fmt_value(y, counter)})", f"{r:.2f}×",
            r > aim["limit"])


def run(cmd, cwd=None):
    try:
        return subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return ""


def cmake_cache(build_dir):
    cache = {}
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt")) as f:
            for line in f:
                m = re.match(r"^([A-Za-z0-9_]+):[A-Z]+=(.*)$", line.rstrip("\n"))
                if m:
                    cache[m.group(1)] = m.group(2)
    except OSError:
        pass
    return cache


def package_version(config_dir, stem):
    """PACKAGE_VERSION from a CMake package's version file."""
    if not config_dir:
        return ""
    for name in (f"{stem}ConfigVersion.cmake", f"{stem}-config-version.cmake"):
        try:
            text = open(os.path.join(config_dir, name)).read()
        except OSError:
            continue
        m = re.search(r'set\(PACKAGE_VERSION "([^"]+)"\)', text)
        if m:
            return m.group(1)
    return ""


def compiler_identity(build_dir):
    """"GNU 12.2.0" as CMake found the C++ compiler of the build folder."""
    files = os.path.join(build_dir, "CMakeFiles")
    try:
        versions = sorted(d for d in os.listdir(files) if re.match(r"^\d+\.\d+", d))
    except OSError:
        return ""
    for d in reversed(versions):
        try:
            text = open(os.path.join(files, d, "CMakeCXXCompiler.cmake")).read()
        except OSError:
            continue
        cid = re.search(r'set\(CMAKE_CXX_COMPILER_ID "([^"]*)"\)', text)
        ver = re.search(r'set\(CMAKE_CXX_COMPILER_VERSION "([^"]*)"\)', text)
        if cid and ver:
            return f"{cid.group(1)} {ver.group(1)}"
    return ""


def machine_facts(build_dir, results_dir, runs, brief):
    cpu = ""
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    cache = cmake_cache(build_dir)
    compiler = cache.get("CMAKE_CXX_COMPILER", "c++")
    compiler_version = run([compiler, "--version"]).splitlines()
    compiler_text = compiler_version[0] if compiler_version else compiler
    identity = compiler_identity(build_dir)
    if identity:
        compiler_text = f"{identity} ({compiler_text})"
    qt = package_version(cache.get("Qt6Core_DIR") or cache.get("Qt6_DIR"), "Qt6Core") or \
        package_version(cache.get("Qt6_DIR"), "Qt6") or run(["qtpaths6", "--qt-query", "QT_VERSION"])
    gbench = package_version(cache.get("benchmark_DIR"), "benchmark")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    try:
        # The commit as the run began (bench.sh writes it), else as it is now.
        commit_text = open(os.path.join(results_dir, "commit.txt")).read().strip()
    except OSError:
        commit = run(["git", "rev-parse", "--short=12", "HEAD"], cwd=root) or "unknown"
        dirty = run(["git", "status", "--porcelain", "--untracked-files=no", "--", ".",
                     ":!docs/benchmarks.md"], cwd=root)
        commit_text = commit + (" with uncommitted changes" if dirty else "")
    library = sorted({c.get("library_build_type", "") for _, c in runs.get("__context__", [])} - {""})
    loads = [c.get("load_avg", [None])[0] for _, c in runs.get("__context__", []) if c.get("load_avg")]
    facts = [
        ("CPU", cpu or platform.processor() or "unknown"),
        ("Cores", f"{os.cpu_count()} (shared with other engineers' builds and tests: the machine is "
                  "noisy, and figures move from run to run)"),
        ("Kernel", f"{platform.system()} {platform.release()}"),
        ("Compiler", compiler_text),
        ("Qt", qt or "unknown"),
        ("Google Benchmark", (gbench or "unknown") +
         (f" (the library itself built as {', '.join(library)}, as Debian ships it)" if library else "")),
        ("Build type", cache.get("CMAKE_BUILD_TYPE", "unknown") or "none"),
        ("Commit", commit_text),
        ("Date", datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")),
        ("Platform", "Qt offscreen (QT_QPA_PLATFORM=offscreen); the program start under X "
                     "(bench_window_start: the display given, else Xvfb)"),
    ]
    if loads:
        facts.append(("Load average (1 min) as each benchmark program started",
                      f"{min(loads):.2f} to {max(loads):.2f}"))
    if brief:
        facts.append(("Run", "brief (each benchmark once, briefly): the figures mean nothing"))
    return facts


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--results", required=True, help="folder of <program>.json and <program>.exit")
    parser.add_argument("--out", required=True)
    parser.add_argument("--brief", action="store_true")
    args = parser.parse_args()

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    programs = sorted(f[:-4] for f in os.listdir(os.path.join(root, "bench"))
                      if f.startswith("bench_") and f.endswith(".cpp"))
    runs, failures = load_results(args.results, programs)

    lines = ["# Benchmarks", ""]
    lines.append("Written by `scripts/bench.sh` from one run of every benchmark in bench/ (Release "
                 "build, offscreen platform). Do not edit by hand: run the script again.")
    lines.append("")
    lines.append("Ratio is measured ÷ aim for an aim given as a time, and the figure over its "
                 "yardstick for an aim given as a ratio; a figure that misses its aim is marked "
                 "**missed**. Figures are medians where a benchmark repeats (start-up: 20 "
                 "process starts), else Google Benchmark's mean per iteration; times are wall "
                 "time. Benchmarks report, they never fail on a time.")
    lines.append("")
    lines.append("| figure | aim | measured | ratio | benchmark |")
    lines.append("| --- | --- | --- | --- | --- |")
    missed = []
    for aim in AIMS:
        measured, ratio, miss = judge(aim, runs)
        if miss is None:
            program, name = aim["bench"].split(":", 1)
            reasons = [m for p, m in failures if p == program and m.startswith(name + ": ")]
            if reasons:
                measured = "not measured: " + reasons[0].split(": ", 1)[-1]
        if miss:
            ratio = f"**{ratio} missed**"
            missed.append(aim)
        source = short_bench(aim["bench"]) if "bench" in aim else "—"
        if aim["kind"] == "ratio":
            source += " ÷ " + short_bench(aim["yardstick"])
        elif aim["kind"] == "own":
            source += f" (`{aim['counter']}`)"
        elif aim.get("counter"):
            source += f" (`{aim['counter']}`)"
        cells = [aim["figure"], aim["aim"], measured, ratio, source]
        lines.append("| " + " | ".join(c.replace("|", "\\|") for c in cells) + " |")
    lines.append("")

    lines.append("## Missed aims")
    lines.append("")
    if not missed:
        lines.append("None in this run.")
    for aim in missed:
        text = f"- {aim['figure']} ({aim['aim']})"
        if aim["kind"] == "abs" and not aim.get("counter"):
            cpu = cpu_value(runs, aim["bench"])
            if cpu is not None:
                text += f"; CPU time {fmt_time(cpu)}"
        text += ": " + aim.get("why", "no known cause; rerun on a quiet machine before looking further") + "."
        lines.append(text)
    lines.append("")

    if failures:
        lines.append("## Benchmarks that failed to run")
        lines.append("")
        for program, message in failures:
            lines.append(f"- {program}: {message}")
        lines.append("")

    lines.append("## Machine")
    lines.append("")
    lines.append("| fact | value |")
    lines.append("| --- | --- |")
    for fact, val in machine_facts(args.build_dir, args.results, runs, args.brief):
        lines.append(f"| {fact} | {val} |")
    lines.append("")

    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w") as f:
        f.write("\n".join(lines).rstrip("\n") + "\n")
    for program, message in failures:
        print(f"bench_report: {program}: {message}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
