#!/usr/bin/env bash
# clang-tidy over the core, the stand-ins and the launcher, with the checks in .clang-tidy; every
# finding is an error there, so any finding, or a file that does not compile, fails the run.
# tools/tidy-core.sh [BUILD]; TIDY_JOBS sets how many files are checked at once (4).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "configure $build first: make" >&2; exit 1; }
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
[ -n "$tidy" ] && [ -n "$runner" ] || { echo "tidy-core: clang-tidy is not installed" >&2; exit 1; }
root=$(printf '%s' "$PWD" | sed 's/[][\.*^$+?(){}|]/\\&/g')
files="^$root/(display|figures|screens|operation|reading|platform|apps)/.*\.cc$"
# A pattern that matched nothing would pass without a look at any file.
count=$(grep -o -E "\"file\": \"$root/(display|figures|screens|operation|reading|platform|apps)/[^\"]*\.cc\"" \
  "$build/compile_commands.json" | sort -u | wc -l)
[ "$count" -gt 0 ] || { echo "tidy-core: no file of ours in $build/compile_commands.json" >&2; exit 1; }
esc=$'\e'  # the runner asks for colours
# The runner names each command and clang counts the warnings it kept to itself; the findings
# and the errors are all that is shown.
if ! "$runner" -clang-tidy-binary "$tidy" -j "${TIDY_JOBS:-4}" -quiet -p "$build" "$files" 2>&1 |
  { grep -v -E "^($esc\[[0-9;]*m)*(\S*clang-tidy\S* |[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$)" || true; }; then
  echo "tidy-core: clang-tidy failed" >&2
  exit 1
fi
echo "$count files of the core, the stand-ins and the launcher are clang-tidy clean"
