#!/usr/bin/env bash
# Whole-process figures of the terminal frontend on the real clock: bytes written to the
# terminal for the first full frame and per firing step, and the CPU used idle on the set-up
# screen, idle on the status screen and while firing. CPU is the whole process's, every thread
# counted, those that have ended included (libchafa's workers come and go at every frame):
# /proc/PID/stat over each window, and /usr/bin/time over the whole run.
# Usage: tools/measure-terminal.sh [BUILD_DIR] [PROGRAM] [GRAPHICS]
#   (defaults: build, panel480, braille). braille, symbols, text and lines run in a tmux pane;
#   sixel in xterm as a VT340 and kitty in kitty, both on an X server of the script's own
#   (Xvfb). SIZE is the terminal's columns x rows (default 300x80 for braille, 120x40 for
#   sixel and kitty, 80x24 for the rest). EVENTS=1 adds --events to a file, to measure what
#   following the screen costs.
set -euo pipefail
build=${1:-build}
program=${2:-panel480}
graphics=${3:-braille}
binary=$(realpath "$build/bin/$program")
window=${WINDOW_SECONDS:-10}
case "$graphics" in
  braille) size=${SIZE:-300x80} ;;
  sixel | kitty) size=${SIZE:-120x40} ;;
  *) size=${SIZE:-80x24} ;;
esac
columns=${size%x*}
rows=${size#*x}

work=$(mktemp -d)
socket="$work/tmux.socket"
tmux_() { tmux -u -S "$socket" "$@"; }
xserver=""
terminal=""
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  [ -n "$terminal" ] && kill "$terminal" 2>/dev/null || true
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

events=""
[ -n "${EVENTS:-}" ] && events="--events '$work/events'"
run="unset LANG LC_ALL; echo \$\$ > '$work/pid'; exec /usr/bin/time -f '%U %S %e' -o '$work/time' '$binary' --frontend terminal --graphics $graphics $events"
case "$graphics" in
  braille | symbols | text | lines)
    place="a tmux pane of $columns x $rows"
    LC_ALL=C.UTF-8 tmux -u -S "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" \
      sh -c "$run"
    keys() { tmux_ send-keys -t 0 "$@"; }
    ;;
  sixel | kitty)
    exec 3> "$work/display"
    # Room for 300 x 80 cells of kitty's usual font.
    Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp > /dev/null 2>&1 &
    xserver=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(cat "$work/display")"
    if [ "$graphics" = sixel ]; then
      place="xterm -ti vt340, $columns x $rows cells"
      xterm -ti vt340 -geometry "${columns}x$rows" -b 0 -title panel-measure -e sh -c "$run" 2> /dev/null &
    else
      place="kitty, $columns x $rows cells"
      LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o shell_integration=disabled \
        -o remember_window_size=no -o initial_window_width="${columns}c" \
        -o initial_window_height="${rows}c" \
        --title panel-measure sh -c "$run" 2> /dev/null &
    fi
    terminal=$!
    keys() {
      local names=()
      for k in "$@"; do
        case "$k" in Enter) names+=(Return) ;; Space) names+=(space) ;; C-c) names+=(ctrl+c) ;; *) names+=("$k") ;; esac
      done
      xdotool search --sync --name panel-measure windowfocus --sync key "${names[@]}"
    }
    ;;
  *) echo "unknown graphics: $graphics" >&2; exit 2 ;;
esac
for _ in $(seq 200); do [ -s "$work/pid" ] && break; sleep 0.05; done
timer=$(cat "$work/pid")
# The program is /usr/bin/time's one child.
pid=""
for _ in $(seq 200); do
  pid=$(cat "/proc/$timer/task/$timer/children" 2> /dev/null | awk '{ print $1 }')
  [ -n "$pid" ] && break
  sleep 0.05
done
[ -n "$pid" ] || { echo "the program did not start" >&2; exit 1; }
ticks=$(getconf CLK_TCK)

written() { awk '/^wchar:/ { print $2 }' "/proc/$pid/io"; }
# User and system time of the whole thread group, in nanoseconds.
cpu_ns() { awk -v t="$ticks" '{ printf "%.0f", ($14 + $15) * 1e9 / t }' "/proc/$pid/stat"; }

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
echo "$program, $graphics, in $place, windows of ${window} s"
echo "first full frame (set-up screen, with entering the terminal): $first_frame bytes"

measure
echo "idle on the set-up screen: CPU $percent % of one core, $bytes bytes written"

keys a
for _ in $(seq 16); do keys Enter; done
sleep 2
measure
echo "idle on the status screen: CPU $percent % of one core, $bytes bytes written"

keys Space
sleep 0.5
measure
steps=$(awk -v s="$seconds" 'BEGIN { printf "%.0f", s * 1193182 / 65536 }')
echo "firing: CPU $percent % of one core, $bytes bytes in $seconds s, about $steps steps:" \
  "$((bytes / steps)) bytes a step on average"

# The program ends at the key and the terminal with it, often before xdotool has let the key
# go again, which then finds no window (BadWindow): the end is told by /usr/bin/time instead.
keys C-c 2> /dev/null || true
for _ in $(seq 200); do [ -s "$work/time" ] && break; sleep 0.05; done
[ -s "$work/time" ] || { echo "the program did not end at Ctrl+C" >&2; exit 1; }
read -r user system elapsed < <(tail -n 1 "$work/time")
echo "the whole run by /usr/bin/time: $user s user and $system s system in $elapsed s"
if [ -n "$events" ]; then echo "--events wrote $(wc -l < "$work/events") lines"; fi
