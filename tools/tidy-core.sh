#!/usr/bin/env bash
# clang-tidy over the core, with the checks in .clang-tidy; fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "configure $build first: make" >&2; exit 1; }
out=$(clang-tidy-14 -p "$build" --quiet display/*.cc figures/*.cc screens/*.cc operation/*.cc \
  platform/pc_services.cc 2>/dev/null | grep -E 'warning:|error:' || true)
if [ -n "$out" ]; then
  echo "$out"
  exit 1
fi
echo "core is clang-tidy clean"
