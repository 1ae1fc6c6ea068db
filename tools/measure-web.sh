#!/usr/bin/env bash
# The page's figures: sizes plain and gzipped file by file, flat and crt, load to first
# picture, CPU idle and firing as measured and less an empty page's measured the same way, the
# harness's own, and the pacing of 500 rounds under 4 x CPU throttling
# (tests/web/measure_page.mjs). After make web and tools/install-deps.sh test (emscripten,
# Chromium and the page's browser driver).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
exec node tests/web/measure_page.mjs "$build/web" "${2:-10}"
