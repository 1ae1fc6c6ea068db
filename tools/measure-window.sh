#!/usr/bin/env bash
# Whole-process figures of the window frontend on an X server of its own: CPU use idle and
# firing beside presenting 18.2 whole frames a second, the time 500 rounds take, memory.
# Takes about two and a half minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory >/dev/null
cmake --build build --target benchmarks >/dev/null
build/bench/window_figures build/bin/panel400 build/bin/panel480 build/bench/present_baseline
