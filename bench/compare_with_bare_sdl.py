#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game beside a bare SDL program drawing the same frames.

Runs a scripted tour of the game headless (home, the exit dialog, the map) while recording its
SDL calls, replays the recording with bench/bare_sdl_replay and with
bare_sdl_replay_with_libraries (the same program with the game's libraries loaded and started),
and prints for all three: peak memory, the time to the first frame shown, the time from the
last frame to the end of the process, and the game's ratios to each: medians of several tours
(for the peak also the lowest), and for start and exit of several runs of one frame each.

Then plays the whole game (720 x 1280, every frame drawn) in --rounds rounds, each recorded and
replayed by the bare program at once, and sets each frame's wall and main-thread CPU time beside
the replay's for the same frame: per visit of a screen, the heaviest frame of the switch into it
(under the loading view's cover, from the tap that starts it), the switch-in frame (the one that
builds the screen and draws it first) and the busiest frame while the screen is on (the most CPU
in the game, no switch under way), lowest and median of the rounds. A frame counts the touches
and keys handled before its step. The load average is printed too:
wall times on a busy machine say little, CPU times more.

  bench/compare_with_bare_sdl.py [--build build/release] [--runs 7] [--rounds 3]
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
WHOLE_GAME = os.path.join(HERE, "..", "tests", "e2e", "scripts", "whole_game.txt")
SCREENS = {0: "consent", 1: "logo", 2: "home", 3: "map", 4: "face care", 5: "makeup",
           6: "guitar", 7: "microphone", 8: "dress-up", 9: "trophies", 10: "show"}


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


def read_columns(path):
    with open(path) as lines:
        return [[float(value) for value in line.split()] for line in lines if line.strip()]


def visits(game, bare):
    """Splits one round's frames into the visits of the screens: [(name, switch-in frame index or
    None, [frame indices shown with no switch under way], [frame indices of the switch into the
    screen, under its cover])]. The launch's first frame and the frames a screenshot reads back
    (the script's pictures, which the replay does not take) are left out of the on-screen
    frames."""
    out = []
    cover = []
    for index, (_, _, _, scene, built, changing, captured) in enumerate(game):
        if built or not out:
            out.append((SCREENS.get(int(scene), str(int(scene))), index if built else None, [],
                        cover))
            cover = []
        elif changing:
            cover.append(index)
        elif not captured and index > 0:
            out[-1][2].append(index)
    return out


def whole_game_frames(encore, bare, work, rounds):
    """Per visit, lists over the rounds of (game wall, game CPU, bare wall, bare CPU) for the
    switch-in frame and for the busiest frame on screen."""
    per_round = []
    loads = []
    for i in range(rounds):
        recording = os.path.join(work, "whole.frames")
        game_times = os.path.join(work, "whole.game")
        bare_times = os.path.join(work, "whole.bare")
        os.makedirs(os.path.join(work, "whole_game"), exist_ok=True)  # the script's pictures
        loads.append(os.getloadavg()[0])
        run([encore, "--headless", "--fixed-step", "--size", "720x1280", "--data-dir",
             os.path.join(work, f"whole-data-{i}"), "--script", WHOLE_GAME, "--record-frames",
             recording, "--frame-times", game_times], work)
        run([bare, recording, "720x1280", "--times", bare_times], work)
        os.remove(recording)
        game, replay = read_columns(game_times), read_columns(bare_times)
        if len(game) != len(replay):
            sys.exit(f"the game drew {len(game)} frames, the replay {len(replay)}")
        shown = []
        for name, switch, on_screen, cover in visits(game, replay):
            def figures(index):
                return (game[index][1], game[index][2], replay[index][0], replay[index][1])

            def heaviest(frames):
                return figures(max(frames, key=lambda index: game[index][2])) if frames else None
            shown.append((name, figures(switch) if switch is not None else None,
                          heaviest(on_screen), heaviest(cover)))
        per_round.append(shown)
    names = [[shown_visit[0] for shown_visit in shown] for shown in per_round]
    if any(n != names[0] for n in names):
        sys.exit("the rounds visited different screens")
    return names[0], per_round, loads


def print_frames(names, per_round, loads):
    print(f"\nthe whole game at 720 x 1280, {len(per_round)} rounds, load average "
          f"{min(loads):.0f}-{max(loads):.0f} on {os.cpu_count()} cores; ms, game / bare replay "
          "of the same frame, lowest and median of the rounds")
    header = (f"{'screen':<12} {'frame':<9} {'wall game':>15} {'wall bare':>15} {'ratio':>11} "
              f"{'CPU game':>15} {'CPU bare':>15} {'ratio':>11}")
    print(header)

    def cell(values):
        return f"{min(values):7.1f}/{statistics.median(values):<7.1f}"

    worst = worst_cpu = 0
    for visit, name in enumerate(names):
        for which, label in ((3, "cover"), (1, "switch-in"), (2, "busiest")):
            rows = [shown[visit][which] for shown in per_round if shown[visit][which]]
            if not rows:
                continue
            game_wall, game_cpu, bare_wall, bare_cpu = ([r[k] for r in rows] for k in range(4))
            wall_ratio = (min(game_wall) / max(min(bare_wall), 1e-3),
                          statistics.median(game_wall) / max(statistics.median(bare_wall), 1e-3))
            cpu_ratio = (min(game_cpu) / max(min(bare_cpu), 1e-3),
                         statistics.median(game_cpu) / max(statistics.median(bare_cpu), 1e-3))
            if which == 1:
                worst = max(worst, wall_ratio[1])
                worst_cpu = max(worst_cpu, cpu_ratio[1])
            print(f"{name:<12} {label:<9} {cell(game_wall)} {cell(bare_wall)} "
                  f"{wall_ratio[0]:5.2f}/{wall_ratio[1]:<5.2f} {cell(game_cpu)} {cell(bare_cpu)} "
                  f"{cpu_ratio[0]:5.2f}/{cpu_ratio[1]:<5.2f}")
    print(f"the heaviest switch-in frame: {worst:.2f}x the replay's wall time, {worst_cpu:.2f}x "
          "its main-thread CPU (medians)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "release"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--rounds", type=int, default=3, help="whole-game rounds; 0 = none")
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
        if args.rounds > 0:
            frames_table = whole_game_frames(encore, bares[0], work, args.rounds)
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
    if args.rounds > 0:
        print_frames(*frames_table)


if __name__ == "__main__":
    main()
