#!/usr/bin/env bash
# Whole-process figures of the terminal frontend on the real clock, in a tmux pane of 300 × 80:
# bytes written to the terminal for the first full frame and per firing step, and the CPU
# used idle on the set-up screen, idle on the status screen and while firing.
# Usage: tools/measure-terminal.sh [BUILD_DIR] [PROGRAM]   (defaults: build, panel480)
set -euo pipefail
build=${1:-build}
program=${2:-panel480}
binary=$(realpath "$build/bin/$program")
window=${WINDOW_SECONDS:-10}

work=$(mktemp -d)
socket="$work/tmux.socket"
tmux_() { tmux -u -S "$socket" "$@"; }
cleanup() { tmux_ kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

LC_ALL=C.UTF-8 tmux -u -S "$socket" -f /dev/null new-session -d -x 300 -y 80 \
  sh -c "unset LANG LC_ALL; echo \$\$ > '$work/pid'; exec '$binary' --frontend terminal"
for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.05; done
pid=$(cat "$work/pid")

written() { awk '/^wchar:/ { print $2 }' "/proc/$pid/io"; }
cpu_ns() { awk '{ print $1 }' "/proc/$pid/schedstat"; }

# CPU over the window, as a percentage of one core; also the bytes written meanwhile.
measure() {
  local bytes0 cpu0 t0 bytes1 cpu1 t1
  bytes0=$(written); cpu0=$(cpu_ns); t0=$(date +%s%N)
  sleep "$window"
  bytes1=$(written); cpu1=$(cpu_ns); t1=$(date +%s%N)
  seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  percent=$(awk -v c=$((cpu1 - cpu0)) -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", 100 * c / (b - a) }')
  bytes=$((bytes1 - bytes0))
}

sleep 2
first_frame=$(written)
echo "$program in a 300 x 80 pane, windows of ${window} s"
echo "first full frame (set-up screen, with entering the terminal): $first_frame bytes"

measure
echo "idle on the set-up screen: CPU $percent % of one core, $bytes bytes written"

tmux_ send-keys -t 0 a
for _ in $(seq 16); do tmux_ send-keys -t 0 Enter; done
sleep 2
measure
echo "idle on the status screen: CPU $percent % of one core, $bytes bytes written"

tmux_ send-keys -t 0 Space
sleep 0.5
measure
steps=$(awk -v s="$seconds" 'BEGIN { printf "%.0f", s * 1193182 / 65536 }')
echo "firing: CPU $percent % of one core, $bytes bytes in $seconds s, about $steps steps:" \
  "$((bytes / steps)) bytes a step on average"

tmux_ send-keys -t 0 C-c
