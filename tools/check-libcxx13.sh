#!/usr/bin/env bash
# The core must also build against libc++ 13, for the browser build to come: compile every
# core source, for both variants, with clang against those headers.
set -euo pipefail
cd "$(dirname "$0")/.."
headers=/usr/lib/llvm-13/include/c++/v1
[ -d "$headers" ] || { echo "libc++ 13 headers not found at $headers" >&2; exit 1; }
status=0
for variant in 400 480; do
  for src in display/*.cc figures/*.cc screens/*.cc operation/*.cc platform/pc_services.cc; do
    clang++-14 -std=c++20 -nostdinc++ -isystem "$headers" -Wall -Wextra -Wpedantic -Werror \
      -DPANEL_VARIANT_$variant -I. -c "$src" -o /dev/null || { echo "failed: $src ($variant)"; status=1; }
  done
done
[ $status -eq 0 ] && echo "core builds against libc++ 13"
exit $status
