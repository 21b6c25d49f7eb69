#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the screenshots of the AppStream metainfo with the game itself: plays the whole-game
# script headless on a phone-sized window (720 x 1280) from a fresh data folder and keeps three
# of its pictures in data/screenshots/. Run it after a change that shows on those screens, and
# commit the pictures. Usage: scripts/take-screenshots.sh [BUILD_DIR]  (default build/debug)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/debug}
[ -x "$build/host/encore" ] || { echo "take-screenshots: build $build/host/encore first" >&2; exit 1; }
encore=$(realpath "$build/host/encore")
script=$(realpath tests/e2e/scripts/whole_game.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/whole_game"
(cd "$work" && SDL_AUDIODRIVER=dummy XDG_PICTURES_DIR="$work/pictures" \
  "$encore" --headless --fixed-step --size 720x1280 --draw-pictures-only --data-dir "$work/data" \
  --script "$script" >"$work/log" 2>&1) ||
  { tail -20 "$work/log" >&2; echo "take-screenshots: the run failed" >&2; exit 1; }
mkdir -p data/screenshots
cp "$work/whole_game/03_home.png" data/screenshots/home.png
cp "$work/whole_game/07_makeup_makeup_painted.png" data/screenshots/makeup.png
cp "$work/whole_game/13_show.png" data/screenshots/show.png
ls -l data/screenshots
