#!/usr/bin/env bash
# Times one full headless run of each program: a unit key, the shortest walk, all 500 rounds
# without a stop, the cool-down and the two closing keys.
set -euo pipefail
build=${1:-build}
keys='a ENTER*16 SPACE +501 x y'
runs=${RUNS:-50}
for program in panel400 panel480; do
  bin="$build/bin/$program"
  if command -v hyperfine >/dev/null 2>&1; then
    echo "$program"
    hyperfine -N --warmup 5 --runs "$runs" --style basic \
      "$bin --frontend headless --keys '$keys'" | grep -E 'Time|Range'
  else
    start=$(date +%s%N)
    for _ in $(seq "$runs"); do "$bin" --frontend headless --keys "$keys"; done
    end=$(date +%s%N)
    echo "$program: $(( (end - start) / runs / 1000 )) us a run (mean of $runs)"
  fi
done
