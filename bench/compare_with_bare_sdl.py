#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game beside a bare SDL program drawing the same frames.

Runs a scripted tour of the game headless (home, the exit dialog, the map) while recording its
SDL calls, replays the recording with bench/bare_sdl_replay and with
bare_sdl_replay_with_libraries (the same program with the game's libraries loaded and started),
and prints for all three: peak memory, the time to the first frame shown, the time from the
last frame to the end of the process, and the game's ratios to each: medians of several tours
(for the peak also the lowest), and for start and exit of several runs of one frame each.

  bench/compare_with_bare_sdl.py [--build build/release] [--runs 7]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOUR = os.path.join(HERE, "..", "tests", "e2e", "scripts", "repeatable_tour.txt")


def run(command, cwd, marker=None):
    """Runs `command`; returns (its output, peak resident MB, ms from the launch to the line
    containing `marker`, ms from that line to the end of the process)."""
    start = time.monotonic()
    child = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    lines, seen = [], None
    for raw in child.stdout:
        line = raw.decode(errors="replace")
        if marker and seen is None and marker in line:
            seen = time.monotonic()
        lines.append(line)
    _, status, usage = os.wait4(child.pid, 0)
    end = time.monotonic()
    output = "".join(lines)
    if status != 0:
        sys.exit(f"{command[0]} failed ({status}):\n{output}")
    to_line = (seen - start) * 1000 if seen else 0
    after_line = (end - seen) * 1000 if seen else 0
    return output, usage.ru_maxrss / 1024.0, to_line, after_line


def number(pattern, text):
    match = re.search(pattern, text)
    if not match:
        sys.exit(f"no '{pattern}' in:\n{text}")
    return float(match.group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "release"))
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    build = os.path.abspath(args.build)  # the runs work in a folder of their own
    encore = os.path.join(build, "host", "encore")
    # The measure, and the same program with the game's libraries loaded and started.
    bares = [os.path.join(build, "bench", "bare_sdl_replay"),
             os.path.join(build, "bench", "bare_sdl_replay_with_libraries")]
    figures = {name: [[] for _ in range(3)] for name in
               ("peak", "start", "main", "exit", "teardown")}

    def add(name, which, value):
        figures[name][which].append(value)

    with tempfile.TemporaryDirectory() as work:
        # The peaks vary by a few MB from run to run (the rasteriser's threads): medians of
        # several tours, each from a fresh data folder and replayed at once.
        for i in range(args.runs):
            tour = os.path.join(work, "tour.frames")
            _, peak, _, _ = run(
                [encore, "--headless", "--fixed-step", "--data-dir",
                 os.path.join(work, f"tour-data-{i}"), "--script", TOUR, "--record-frames", tour],
                work)
            add("peak", 0, peak)
            for which, bare in enumerate(bares, 1):
                out, peak, _, _ = run([bare, tour], work)
                frames = int(number(r"bare: (\d+) frames", out))
                add("peak", which, peak)

        # One frame and out, timed from outside: the launch (loading the program and its
        # libraries included) to the first frame's line, and that line to the process's end.
        # The same from inside: main() to the first frame, and the teardown main() does; the
        # rest is the system loading and unloading the program and the libraries it links.
        one = os.path.join(work, "one.frames")
        for i in range(args.runs):
            out, _, start, end = run(
                [encore, "--headless", "--fixed-step", "--data-dir", os.path.join(work, "data"),
                 "--quit-after", "0", "--record-frames", one], work, "first frame shown")
            add("start", 0, start)
            add("exit", 0, end)
            add("main", 0, number(r"first frame shown ([0-9.]+) ms", out))
            add("teardown", 0, number(r"teardown took ([0-9.]+) ms", out))
            for which, bare in enumerate(bares, 1):
                out, _, start, end = run([bare, one], work, "first frame shown")
                add("start", which, start)
                add("exit", which, end)
                add("main", which, number(r"first frame shown ([0-9.]+) ms after", out))
                add("teardown", which, number(r"teardown ([0-9.]+) ms", out))

    def row(what, name, unit, statistic=statistics.median):
        game, bare, with_libraries = (statistic(v) for v in figures[name])
        print(f"{what:<42} {game:8.1f} {bare:8.1f} {unit:<3} {game / bare:5.2f}x "
              f"{with_libraries:8.1f} {unit:<3} {game / with_libraries:5.2f}x")

    print(f"{'':<42} {'game':>8} {'bare SDL':>8}{'+ libraries':>19}")
    row(f"peak memory, tour of {frames} frames (median)", "peak", "MB")
    # The rasteriser's threads make each program's peak jump by ~4 MB between runs, each on its
    # own: the lowest of the tours compares the two programs in their quieter runs.
    row("  lowest of the tours", "peak", "MB", min)
    row("launch to the first frame (median)", "start", "ms")
    row("  of it, main() to the first frame", "main", "ms")
    row("first frame to process end (median)", "exit", "ms")
    row("  of it, teardown in main()", "teardown", "ms")


if __name__ == "__main__":
    main()
