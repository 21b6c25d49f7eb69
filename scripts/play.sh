#!/usr/bin/env bash
# Installs what is missing, builds the release game and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/host/encore ]; then
  exec build/release/host/encore "$@"
fi
echo "play: the desktop host is not built yet; built the engine and its tests"
