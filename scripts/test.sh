#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test: the debug build, then the
# address + undefined-behaviour sanitizer build, then the builds a packager makes, then a short
# run of each fuzz target. The fuzz and packager builds start once the debug build is done, at
# the lowest priority: they take only the time the test runs leave idle, and what is left of
# them runs at the end. Each stage says how long it took; the last line counts the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# nproc counts the cores this process may run on, so a run pinned with taskset uses those.
jobs=$(nproc)
passed=0
skipped=0
failed=0
started=$SECONDS

took() { echo "== $1: $(((SECONDS - $2) / 60)) min $(((SECONDS - $2) % 60)) s"; }
finish() {
  took "test.sh" "$started"
  # The closing line CI reads: passed and failed, then skipped.
  echo "tests: $passed passed, $failed failed, $skipped skipped"
}

# Adds a ctest log to the counts. ctest counts a skipped test among the passed ones ("N tests
# failed out of TOTAL") and lists it under "did not run" as (Skipped); a disabled test is listed
# there as (Disabled) and is not in the total.
count_ctest() {
  local summary total bad skip disabled
  summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$1" | tail -1 || true)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
  skip=$(grep -cE '^\s+[0-9]+ - .* \(Skipped\)$' "$1" || true)
  disabled=$(grep -cE '^\s+[0-9]+ - .* \(Disabled\)$' "$1" || true)
  passed=$((passed + ${total:-0} - ${bad:-0} - skip))
  skipped=$((skipped + skip + disabled))
  failed=$((failed + ${bad:-0}))
}

# One fuzz target's short run: 20,000 inputs, from the committed corpus and the build's own.
fuzz_one() {
  local name corpus
  name=$(basename "$1")
  corpus="fuzz/corpus/$name"
  mkdir -p "build/fuzz/corpus/$name"
  local args=(-runs=20000 -max_len=65536)
  [ -d "$corpus" ] && args+=("build/fuzz/corpus/$name" "$corpus")
  "$1" "${args[@]}" >"build/fuzz/$name.log" 2>&1 || { tail -40 "build/fuzz/$name.log"; return 1; }
  echo "fuzz: $name ok"
}

# The fuzz build and the short runs of its targets (as many at once as there are cores: each
# runs on one), then the builds a packager makes (plain CMake build types, warnings shown but
# not errors). Exits non-zero at the first failure.
background_builds() {
  if [ "${ENCORE_SKIP_FUZZ:-0}" != 1 ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
    local since=$SECONDS running=0 status=0
    echo "== fuzz (short runs)"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs" --target encore_fuzzers >build/fuzz-build.log 2>&1 ||
      { tail -40 build/fuzz-build.log; return 1; }
    for target in build/fuzz/fuzz/*_fuzz; do
      fuzz_one "$target" &
      running=$((running + 1))
      if [ "$running" -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
      fi
    done
    while [ "$running" -gt 0 ]; do
      wait -n || status=1
      running=$((running - 1))
    done
    [ "$status" -eq 0 ] || return 1
    took "fuzz (short runs)" "$since"
  fi
  if [ "${ENCORE_SKIP_PACKAGER_BUILDS:-0}" != 1 ]; then
    # Release builds everything, the tests and benchmarks too; MinSizeRel compiles the same
    # sources under the same NDEBUG, only for size, so it builds what a package of it ships.
    for type in Release MinSizeRel; do
      local since=$SECONDS options=()
      [ "$type" = MinSizeRel ] && options=(-DENCORE_BUILD_TESTS=OFF -DENCORE_BUILD_BENCH=OFF)
      echo "== $type (packager build)"
      cmake -S . -B "build/packager-$type" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}" >/dev/null
      cmake --build "build/packager-$type" -j "$jobs" >"build/packager-$type.log" 2>&1 ||
        { tail -40 "build/packager-$type.log"; return 1; }
      took "$type (packager build)" "$since"
    done
  fi
}

background=""
for preset in debug asan; do
  since=$SECONDS
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  took "$preset build" "$since"
  if [ "$preset" = debug ]; then
    mkdir -p build
    # A session of its own, so that a failure ends the whole of it. Where the kernel groups a
    # session's processes for scheduling, nice alone does not lower the group: its autogroup
    # is lowered too.
    setsid -w nice -n 19 bash -c "set -euo pipefail; echo 19 >/proc/self/autogroup 2>/dev/null || true
      $(declare -f took fuzz_one background_builds); jobs=$jobs; background_builds" \
      >build/background.log 2>&1 &
    background=$!
    trap 'kill -- "-$background" 2>/dev/null || true' EXIT
  fi
  since=$SECONDS
  status=0
  ctest --preset "$preset" -j "$jobs" | tee "build/$preset/ctest.log" || status=$?
  count_ctest "build/$preset/ctest.log"
  took "$preset tests" "$since"
  if [ "$status" -ne 0 ]; then
    finish
    exit "$status"
  fi
done
since=$SECONDS
status=0
wait "$background" || status=$?
trap - EXIT
cat build/background.log
took "waiting for the packager and fuzz builds" "$since"
if [ "$status" -ne 0 ]; then
  finish
  exit 1
fi
finish
