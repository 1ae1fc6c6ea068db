#!/usr/bin/env bash
# Runs the drawing benchmarks of both variants interleaved, one repetition of each in turn, so
# that the machine's drift falls on both alike; prints the cost of a plotted pixel in each and
# the ratio of the interleaved map to the linear one, as the median of the rounds' ratios with
# their spread.
set -euo pipefail
build=${1:-build}
rounds=${ROUNDS:-7}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in $(seq "$rounds"); do
  for v in 400 480; do
    "$build/bench/draw_bench_$v" --benchmark_min_time=0.1 --benchmark_format=json \
      --benchmark_out="$out/$v-$round.json" --benchmark_out_format=json >/dev/null
  done
done
python3 - "$out" "$rounds" <<'PY'
import json, statistics, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
def load(v, r):
    return {b["name"]: b for b in json.load(open(f"{folder}/{v}-{r}.json"))["benchmarks"]}
def cost(b):  # ns a pixel for lines, us a pass for the font
    if b["name"].startswith("BM_DrawLine"):
        return 1e9 / b["items_per_second"]
    return b["cpu_time"] / 1000
runs = [(load(400, r), load(480, r)) for r in range(1, rounds + 1)]
print(f"{rounds} rounds, each variant in turn")
print(f"{'benchmark':34} {'Interleaved400':>15} {'Linear480':>12} {'ratio':>7} {'spread':>13}")
for name in runs[0][0]:
    a = statistics.median(cost(x[name]) for x, _ in runs)
    b = statistics.median(cost(y[name]) for _, y in runs)
    ratios = [cost(x[name]) / cost(y[name]) for x, y in runs]
    unit = "ns" if name.startswith("BM_DrawLine") else "us"
    print(f"{name:34} {a:12.2f} {unit} {b:9.2f} {unit} {statistics.median(ratios):7.2f}"
          f" {min(ratios):6.2f}-{max(ratios):.2f}")
PY
