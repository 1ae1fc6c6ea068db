#!/usr/bin/env bash
# Builds the fuzz targets with clang 14 and libFuzzer in build-fuzz/ and runs each for
# SECONDS (12 by default) over a copy of its seed corpus and its kept regressions
# (fuzz/regressions/TARGET-what-it-caught). Any finding fails: libFuzzer stops, names the
# input it kept, and the input stays in build-fuzz/findings/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-12}
targets=(key_script key_decoder answer_reader options osc_message whole_run)

CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DPANEL_FUZZ=ON -DPANEL_WERROR=ON \
  -DPANEL_BENCHMARKS=OFF
cmake --build build-fuzz --parallel 4 --target fuzzers

for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  findings=build-fuzz/findings/$target
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings"
  cp fuzz/corpus/"$target"/* "$corpus"/
  # The kept regressions, named after the target and what each caught, go in with the seeds.
  [ -d fuzz/regressions ] || { echo "fuzz: no fuzz/regressions folder" >&2; exit 1; }
  find fuzz/regressions -maxdepth 1 -type f -name "$target-*" -exec cp {} "$corpus"/ \;
  echo "== fuzz $target for ${seconds}s"
  if ! build-fuzz/fuzz/"$target"_fuzzer -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus"; then
    echo "fuzz: $target found a fault; the input is in $findings/:" >&2
    ls -1 "$findings" >&2
    exit 1
  fi
done
echo "fuzz: no findings"
