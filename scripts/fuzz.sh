#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target for a time budget: scripts/fuzz.sh [MINUTES] (default 10).
# The targets run side by side, sharing the machine's cores (in rounds when there are more
# targets than cores). Each starts from its corpus in fuzz/corpus/<target>/ and works in
# build/fuzz/corpus/<target>/; at the end the inputs that add coverage are merged back into
# fuzz/corpus/. Prints one line a target (runs, coverage, findings) and exits non-zero on any
# finding; the inputs found are kept in build/fuzz/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
[[ "$minutes" =~ ^[0-9]+$ ]] && [ "$minutes" -gt 0 ] || { echo "usage: $0 [MINUTES]" >&2; exit 2; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target encore_fuzzers >/dev/null

targets=(build/fuzz/fuzz/*_fuzz)
cores=$(nproc)
count=${#targets[@]}
rounds=$(((count + cores - 1) / cores))
seconds=$((minutes * 60 / rounds))
# With more cores than targets, each target forks that many fuzzing processes.
per_target=$((cores > count ? cores / count : 1))
out=build/fuzz/runs
rm -rf "$out" && mkdir -p "$out"

run_target() {
  local name
  name=$(basename "$1")
  mkdir -p "fuzz/corpus/$name" "build/fuzz/corpus/$name" "$out/$name"
  local args=(-max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$out/$name/")
  if [ "$per_target" -gt 1 ]; then args+=(-fork="$per_target"); fi
  # The run's own status tells nothing the artifacts do not; a finding is counted below.
  "$1" "${args[@]}" "build/fuzz/corpus/$name" "fuzz/corpus/$name" >"$out/$name.log" 2>&1 || true
}

for ((i = 0; i < count; i += cores)); do
  for target in "${targets[@]:i:cores}"; do run_target "$target" & done
  wait
done

findings=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  log="$out/$name.log"
  # Status lines start "#RUNS"; fork mode also prints them, summed over its processes.
  runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
  done_runs=$(grep -oE 'Done [0-9]+ runs' "$log" | tail -1 | grep -oE '[0-9]+' || true)
  coverage=$( (grep -oE 'cov: [0-9]+' "$log" || true) | awk '{if ($2 > m) m = $2} END {print m + 0}')
  found=$(find "$out/$name" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  # A run that died before its first status line found something too.
  [ -n "${runs:-}${done_runs}" ] || found=$((found + 1))
  findings=$((findings + found))
  echo "fuzz: $name runs ${done_runs:-${runs:-0}} coverage $coverage findings $found"
  if [ "$found" -gt 0 ]; then
    find "$out/$name" -maxdepth 1 -type f -printf '  %p\n'
    grep -m3 -E 'ERROR|SUMMARY|deadly' "$log" | sed 's/^/  /' || true
  fi
done
# Keep what the runs learned: only inputs that add coverage join the committed corpus.
for target in "${targets[@]}"; do
  name=$(basename "$target")
  "$target" -merge=1 -max_len=65536 "fuzz/corpus/$name" "build/fuzz/corpus/$name" \
    >"$out/$name.merge.log" 2>&1 || echo "fuzz: $name: merging the corpus failed (see $out/$name.merge.log)"
done
[ "$findings" -eq 0 ]
