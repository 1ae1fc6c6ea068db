#!/usr/bin/env bash
# Runs the drawing benchmarks of both variants back to back and prints the cost of a plotted
# pixel in each, with the ratio of the interleaved map to the linear one.
set -euo pipefail
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for v in 400 480; do
  "$build/bench/draw_bench_$v" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$out/$v.json" --benchmark_out_format=json >/dev/null
done
python3 - "$out" <<'PY'
import json, sys
def load(v):
    rows = json.load(open(f"{sys.argv[1]}/{v}.json"))["benchmarks"]
    return {r["run_name"]: r for r in rows if r.get("aggregate_name") == "median"}
a, b = load(400), load(480)
print(f"{'benchmark':34} {'Interleaved400':>15} {'Linear480':>12} {'ratio':>7}")
for name in a:
    if name.startswith("BM_DrawLine"):
        na = 1e9 / a[name]["items_per_second"]; nb = 1e9 / b[name]["items_per_second"]
        print(f"{name:34} {na:12.2f} ns {nb:9.2f} ns {na / nb:7.2f}")
    else:
        ta, tb = a[name]["cpu_time"], b[name]["cpu_time"]
        print(f"{name:34} {ta / 1000:12.2f} us {tb / 1000:9.2f} us {ta / tb:7.2f}")
PY
