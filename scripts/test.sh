#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the debug build, then the
# address + undefined-behaviour sanitizer build, then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in debug asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
if [ "${ENCORE_SKIP_FUZZ:-0}" != 1 ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  echo "== fuzz (short runs)"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  for target in build/fuzz/fuzz/*_fuzz; do
    corpus="fuzz/corpus/$(basename "$target")"
    mkdir -p "build/fuzz/corpus/$(basename "$target")"
    args=(-runs=20000 -max_len=65536)
    [ -d "$corpus" ] && args+=("build/fuzz/corpus/$(basename "$target")" "$corpus")
    "$target" "${args[@]}" >"build/fuzz/$(basename "$target").log" 2>&1 ||
      { tail -40 "build/fuzz/$(basename "$target").log"; exit 1; }
    echo "fuzz: $(basename "$target") ok"
  done
fi
