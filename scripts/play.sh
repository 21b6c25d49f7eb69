#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the release game and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
headless=0
for arg in "$@"; do [ "$arg" = --headless ] && headless=1; done
if [ "$headless" = 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: there is no display here (DISPLAY and WAYLAND_DISPLAY are not set), so no window can open." >&2
  echo "play: run headless, for example:" >&2
  echo "  scripts/play.sh --headless --fixed-step --screenshot-at 3 shot.png --quit-after 3.1" >&2
  echo "play: or under a virtual display: xvfb-run -a scripts/play.sh" >&2
  exit 1
fi
if [ -x build/release/host/encore ]; then
  exec build/release/host/encore "$@"
fi
echo "play: the desktop host is not built yet; built the engine and its tests"
