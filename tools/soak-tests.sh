#!/usr/bin/env bash
# Runs the window and terminal run tests N times and counts the failures of each test:
#
#   tools/soak-tests.sh N [CPUS]     e.g. tools/soak-tests.sh 20 0,1
#
# One fresh build folder is configured and built, then ctest runs N times over those tests,
# in parallel as `make test` runs them (one job per usable core). Before each run ctest's
# record of test durations is removed, so that every run starts the tests in the order of a
# first run in a fresh folder, all X and tmux tests at once. With CPUS, the build and the
# runs are pinned to those cores (taskset). The logs of failed runs stay in the folder named
# at the end. BUILD_JOBS limits the build's parallel jobs on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:?usage: tools/soak-tests.sh N [CPUS]}
cpus=${2:-}
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

soak=$(mktemp -d "${TMPDIR:-/tmp}/panel-soak-XXXXXX")
build="$soak/build"
echo "building in $build"
"${pin[@]}" cmake -S . -B "$build" -G Ninja -DPANEL_WERROR=ON -DPANEL_BENCHMARKS=OFF >"$soak/configure.log"
jobs=$("${pin[@]}" nproc)
"${pin[@]}" cmake --build "$build" --parallel "${BUILD_JOBS:-$jobs}" >"$soak/build.log"

declare -A failures=()
failed_runs=0
for run in $(seq 1 "$runs"); do
  rm -f "$build/Testing/Temporary/CTestCostData.txt"
  log="$soak/run-$run.log"
  if "${pin[@]}" ctest --test-dir "$build" -R '^(window|terminal)\.' --parallel "$jobs" \
      --output-on-failure >"$log" 2>&1; then
    echo "run $run: passed"
    rm -f "$log"
    continue
  fi
  failed_runs=$((failed_runs + 1))
  names=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*.*/\1/p' "$log")
  echo "run $run: failed: $(echo $names)  (log: $log)"
  for name in $names; do failures[$name]=$((${failures[$name]:-0} + 1)); done
done

echo
echo "$failed_runs of $runs runs failed${cpus:+ on cores $cpus}, $jobs tests at a time"
for name in "${!failures[@]}"; do echo "  ${failures[$name]}  $name"; done | sort -rn
if [ "$failed_runs" -eq 0 ]; then rm -rf "$soak"; else echo "logs in $soak"; exit 1; fi
