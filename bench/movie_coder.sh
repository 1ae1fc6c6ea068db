#!/usr/bin/env bash
# Makes real movies with both programs (the README's ten rounds, 300 rounds of firing, the
# whole run to its end, the warning's long still, the docs' movie) at the scales 1, 2, 3 and 8,
# and weighs their image data against giflib's encoder coding the same frames in its ways
# (bench/movie_coder); then times the whole process of the long movies' runs.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# name, keys, colour
runs=(
  "ten|a ENTER*16 SPACE +10|green"
  "fire300|a ENTER*16 SPACE +300|white"
  "whole|a ENTER*16 SPACE +501 x y|white"
)
for program in panel480 panel400; do
  for scale in 1 2 3 8; do
    for run in "${runs[@]}"; do
      IFS='|' read -r name keys color <<<"$run"
      "$build/bin/$program" --frontend headless --keys "$keys" --color "$color" \
        --movie-scale "$scale" --movie "$out/$program-$name-x$scale.gif"
    done
  done
  "$build/bin/$program" --frontend headless --keys "a ENTER*16 SPACE +455 SPACE +6000" \
    --movie "$out/$program-still6000-x1.gif"
  "$build/bin/$program" --frontend headless --keys "b ENTER*16 SPACE +462 SPACE +60" \
    --color green --movie "$out/$program-docs-x1.gif"
done
(cd "$out" && "$build/bench/movie_coder" *.gif)
# The CPU of the whole process (every thread), user + system, for ten runs in a row, with the
# movie and without it.
echo
times=10
for program in panel480 panel400; do
  for keys in "a ENTER*16 SPACE +300" "a ENTER*16 SPACE +501 x y" "a ENTER*16 SPACE +455 SPACE +6000"; do
    for scale in none 1 8; do
      movie=""
      [ "$scale" = none ] || movie="--movie-scale $scale --movie $out/t.gif"
      cpu=$(/usr/bin/time -f '%U %S' bash -c "for _ in \$(seq $times); do
        '$build/bin/$program' --frontend headless --keys '$keys' $movie >/dev/null; done" 2>&1 |
        tail -1 | awk -v n="$times" '{ printf "%.3f", ($1 + $2) / n }')
      echo "$program '$keys', movie scale $scale: $cpu s CPU a run"
    done
  done
done
