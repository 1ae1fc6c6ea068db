#!/usr/bin/env bash
# Times one full headless run of each program (a unit key, the shortest walk, all 500 rounds
# without a stop, the cool-down and the two closing keys) beside a program that only starts
# and links what they link without SDL: the C++ library and libpng; and a run without keys,
# which is the program's start and end alone.
set -euo pipefail
build=${1:-build}
keys='a ENTER*16 SPACE +501 x y'
runs=${RUNS:-50}
if command -v hyperfine >/dev/null 2>&1; then
  hyperfine -N --warmup 5 --runs "$runs" --style basic \
    -n lean_start "$build/bench/lean_start" \
    -n "panel480, no keys" "$build/bin/panel480 --frontend headless --keys ''" \
    -n panel400 "$build/bin/panel400 --frontend headless --keys '$keys'" \
    -n panel480 "$build/bin/panel480 --frontend headless --keys '$keys'" |
    grep -E 'Benchmark|Time|Range|±|times faster'
else
  for command in "$build/bench/lean_start" "$build/bin/panel400" "$build/bin/panel480"; do
    start=$(date +%s%N)
    for _ in $(seq "$runs"); do "$command" --frontend headless --keys "$keys" 2>/dev/null || true; done
    end=$(date +%s%N)
    echo "$(basename "$command"): $(( (end - start) / runs / 1000 )) us a run (mean of $runs)"
  done
fi
