#!/usr/bin/env bash
# Every C++ file of the project as the checked-in .clang-format lays it out; names those that
# drift and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "check-format: clang-format is not installed" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cc' '*.h')
drift=()
for f in "${files[@]}"; do
  if ! "$format" --style=file "$f" | cmp -s - "$f"; then drift+=("$f"); fi
done
if [ ${#drift[@]} -gt 0 ]; then
  printf 'not formatted: %s\n' "${drift[@]}" >&2
  echo "run: $format -i ${drift[*]}" >&2
  exit 1
fi
echo "${#files[@]} files formatted"
