#!/usr/bin/env bash
# What the programs cost a single-board computer, where times under emulation mean nothing:
# callgrind's instruction counts (of this machine's build) for a whole headless run of each
# program and for firing in a full-screen window at 800 x 480 on the surface path, and the
# peak memory of the emulated arm64 and armhf runs (qemu's own included). The window's firing
# is paced by the real clock, which callgrind slows: two runs that fire 40 and 182 ticks (ten
# seconds) apart give the cost of one firing tick, whatever the slowdown. About a minute.
# tools/measure-board.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for tool in valgrind Xvfb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "measure-board: $tool is not installed" >&2; exit 1; }
done
cmake --build "$build" --target panel400 panel480 panel_window_module >/dev/null
tmp=$(mktemp -d)
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# The instructions callgrind counted in the program's own process.
instructions() {
  sed -n 's/^summary: //p' "$1"
}

echo "== whole headless runs (instructions, $(uname -m))"
for program in panel400 panel480; do
  for script in '' 'a ENTER*16 SPACE +600 x y'; do
    if [ -z "$script" ]; then run=(--demo); else run=(--keys "$script"); fi
    valgrind -q --tool=callgrind --callgrind-out-file="$tmp/headless.out" \
      "$build/bin/$program" --frontend headless "${run[@]}" --dump-memory "$tmp/dump"
    printf '%s %-34s %15s\n' "$program" "${run[*]}" "$(instructions "$tmp/headless.out")"
  done
done

echo "== firing in the window, 800 x 480, surface path (instructions, panel480)"
# Xvfb writes the number of the display it chose once it listens.
Xvfb -displayfd 3 -screen 0 800x480x24 -nolisten tcp -noreset 3>"$tmp/display" \
  >"$tmp/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
display=$(head -1 "$tmp/display")
[ -n "$display" ] || { echo "measure-board: Xvfb did not start: $(cat "$tmp/xvfb.log")" >&2; exit 1; }
declare -A counted
for ticks in 40 182; do
  DISPLAY=:$display valgrind -q --tool=callgrind --callgrind-out-file="$tmp/window.$ticks" \
    "$build/bin/panel480" --no-settings --fullscreen --present surface \
    --keys "a ENTER*16 SPACE +$ticks SPACE" &
  run=$!
  # Long enough for the start under callgrind, the script and a few seconds idle after it.
  sleep 20
  kill -TERM "$run"
  wait "$run" || true
  counted[$ticks]=$(instructions "$tmp/window.$ticks")
  echo "whole run, firing $ticks ticks: ${counted[$ticks]}"
done
per_tick=$(((counted[182] - counted[40]) / (182 - 40)))
echo "one firing tick: $per_tick; ten seconds of firing (182 ticks): $((per_tick * 182))"

echo "== peak memory of the emulated headless --demo (KB, qemu and the program)"
for arch in arm64 armhf; do
  [ -x "build-$arch/bin/panel480" ] || { echo "$arch: not built (tools/check-cross.sh)"; continue; }
  case $arch in arm64) qemu=qemu-aarch64-static ;; armhf) qemu=qemu-arm-static ;; esac
  for program in panel400 panel480; do
    /usr/bin/time -f %M -o "$tmp/kb" "$qemu" -L / "build-$arch/bin/$program" --frontend headless \
      --demo --dump-memory "$tmp/dump" --screenshot "$tmp/shot.png"
    echo "$arch $program: $(tail -1 "$tmp/kb")"
  done
done
