#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test: the debug build, then the
# address + undefined-behaviour sanitizer build, then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
passed=0
failed=0
for preset in debug asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  status=0
  ctest --preset "$preset" -j "$jobs" | tee "build/$preset/ctest.log" || status=$?
  summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "build/$preset/ctest.log" | tail -1)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
  [ "$status" -eq 0 ] || { echo "tests: $passed passed, $failed failed"; exit "$status"; }
done
# The builds a packager makes: plain CMake build types, warnings shown but not errors.
if [ "${ENCORE_SKIP_PACKAGER_BUILDS:-0}" != 1 ]; then
  for type in Release MinSizeRel; do
    echo "== $type (packager build)"
    cmake -S . -B "build/packager-$type" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
    cmake --build "build/packager-$type" -j "$jobs" >"build/packager-$type.log" 2>&1 ||
      { tail -40 "build/packager-$type.log"; echo "tests: $passed passed, $failed failed"; exit 1; }
  done
fi
if [ "${ENCORE_SKIP_FUZZ:-0}" != 1 ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  echo "== fuzz (short runs)"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs" --target encore_fuzzers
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
echo "tests: $passed passed, $failed failed"
