#!/usr/bin/env python3
"""Idle frame cost of ours beside Godot 3's on the same scenes.

Generates a Godot 3 project whose scene holds 100, then 10,000 plain Spatial
nodes (a name and a transform each), runs it with the headless server
(godot3-server --fixed-fps 60) and times a fixed number of frames after a
warm-up from a script on the root node. Then runs our bench_scene's idle
frames of the generated plain scenes of the same sizes, and prints both with
the ratios against the goals: ours at 10,000 within 1.5x ours at 100, and
within 2x Godot's at 10,000.

Each figure is the best of --runs runs: the build machine is shared, and the
best run is the one least disturbed by others.

Usage: bench/godot_idle.py [--bench build/bench/bench_scene] [--frames N] [--runs R]
Without godot3-server it says so and exits 0.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

COUNTS = (100, 10000)
WARM_UP_FRAMES = 120
GODOT = "godot3-server"

PROJECT = """config_version=4

[application]
run/main_scene="res://main.tscn"
"""

# Times `frames` frames after the warm-up; prints the mean in microseconds.
SCRIPT = """extends Node
var frames = 0
var start = 0
func _process(_delta):
\tframes += 1
\tif frames == {warm_up}:
\t\tstart = OS.get_ticks_usec()
\telif frames == {warm_up} + {frames}:
\t\tprint("IDLE_US %f" % ((OS.get_ticks_usec() - start) / float({frames})))
\t\tget_tree().quit()
"""


def write_project(folder, count, frames):
    with open(os.path.join(folder, "project.godot"), "w") as f:
        f.write(PROJECT)
    with open(os.path.join(folder, "main.gd"), "w") as f:
        f.write(SCRIPT.format(warm_up=WARM_UP_FRAMES, frames=frames))
    lines = [
        "[gd_scene load_steps=2 format=2]",
        "",
        '[ext_resource path="res://main.gd" type="Script" id=1]',
        "",
        '[node name="Root" type="Node"]',
        "script = ExtResource( 1 )",
        "",
    ]
    # The same placement as our generated plain scenes.
    for i in range(count):
        lines += [
            f'[node name="Object{i}" type="Spatial" parent="."]',
            f"transform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, {i % 10}, {i // 10 % 10}, {i // 100} )",
            "",
        ]
    with open(os.path.join(folder, "main.tscn"), "w") as f:
        f.write("\n".join(lines))


def godot_idle(count, frames, runs):
    """Best microseconds per idle frame over `runs` runs."""
    with tempfile.TemporaryDirectory(prefix="godot-idle-") as folder:
        project = os.path.join(folder, "project")
        os.mkdir(project)
        write_project(project, count, frames)
        # Godot keeps its user data under the XDG folders: keep them here.
        env = dict(os.environ, LC_ALL="C.UTF-8", XDG_DATA_HOME=folder, XDG_CONFIG_HOME=folder, XDG_CACHE_HOME=folder)
        best = None
        for _ in range(runs):
            out = subprocess.run(
                [GODOT, "--path", project, "--fixed-fps", "60"],
                env=env,
                capture_output=True,
                text=True,
                timeout=600,
            )
            m = re.search(r"IDLE_US ([0-9.]+)", out.stdout)
            if not m:
                raise RuntimeError(f"{GODOT} printed no figure (exit {out.returncode}):\n{out.stdout}\n{out.stderr}")
            value = float(m.group(1))
            best = value if best is None else min(best, value)
        return best


def ours_idle(bench, runs):
    """Best microseconds per idle frame of our plain scenes, by object count."""
    names = "|".join(str(c) for c in COUNTS)
    out = subprocess.run(
        [
            bench,
            f"--benchmark_filter=^BM_IdleFrame/plain/({names})$",
            "--benchmark_format=json",
            f"--benchmark_repetitions={runs}",
        ],
        capture_output=True,
        text=True,
        check=True,
    )
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    best = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        count = int(b["name"].split("/")[2])
        value = b["real_time"] * scale[b["time_unit"]]
        best[count] = min(best.get(count, value), value)
    return best


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default=os.path.join(root, "build", "bench", "bench_scene"))
    parser.add_argument("--frames", type=int, default=100000, help="timed Godot frames per run")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if args.frames < 1 or args.runs < 1:
        parser.error("--frames and --runs must be at least 1")

    if not shutil.which(GODOT):
        print(f"{GODOT} is not installed (Debian package godot3-server): no Godot figures to compare with.")
        return 0

    godot = {count: godot_idle(count, args.frames, args.runs) for count in COUNTS}
    ours = ours_idle(args.bench, args.runs) if os.access(args.bench, os.X_OK) else {}
    if not ours:
        print(f"{args.bench} is not built: Godot's figures only.")

    print(f"Idle headless frame, best of {args.runs} runs each (Godot: {args.frames} frames at --fixed-fps 60)")
    print(f"{'scene':<22} {'ours':>10} {'Godot 3':>10} {'ours/Godot':>11} {'ours vs 100':>12}")
    for count in COUNTS:
        mine = ours.get(count)
        row = f"{count:>6,} plain objects  "
        row += f"{mine:>8.2f}us" if mine is not None else f"{'-':>10}"
        row += f" {godot[count]:>8.2f}us"
        row += f" {mine / godot[count]:>10.2f}x" if mine is not None else f" {'-':>11}"
        row += f" {mine / ours[COUNTS[0]]:>11.2f}x" if mine is not None else f" {'-':>12}"
        print(row)
    if ours:
        big, small = ours[COUNTS[-1]], ours[COUNTS[0]]
        vs_small, vs_godot = big / small, big / godot[COUNTS[-1]]
        print(f"goal: 10,000 within 1.5x of 100: {vs_small:.2f}x, {'met' if vs_small <= 1.5 else 'missed'}")
        print(f"goal: 10,000 within 2x of Godot: {vs_godot:.2f}x, {'met' if vs_godot <= 2 else 'missed'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
