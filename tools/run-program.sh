#!/usr/bin/env bash
# make run's way of running the program: a run the user ends (the program's own exit, Ctrl+C,
# SIGTERM or a hang-up: status 0, 130, 143 or 129) is a run done, not a failed build, so that
# make's "Error 130" is not the last word; a program that could not run (2), lost its display
# (3) or failed an output (1) still fails make.
#   tools/run-program.sh PROGRAM [ARG...]
#
# The program runs in the terminal's foreground process group with the terminal as its input,
# as it would with no script between: Ctrl+C and a hang-up reach it from the terminal, and the
# SIGTERM make sends its child alone is passed on. A job of a shell without job control starts
# with SIGINT and SIGQUIT ignored; the subshell gives the program back the signals this script
# was started with.
set -u
[ $# -gt 0 ] || { echo "usage: tools/run-program.sh PROGRAM [ARG...]" >&2; exit 2; }
# The traps first, so that no signal comes between the program's start and them.
program=
trap '[ -z "$program" ] || kill -TERM "$program" 2>/dev/null' TERM
trap '' INT QUIT HUP
(
  trap - INT QUIT HUP
  exec "$@"
) <&0 &
program=$!
while :; do
  wait "$program"
  status=$?
  # A trap's signal ends a wait early; the program is still there.
  kill -0 "$program" 2>/dev/null || break
done
case $status in
  0 | 129 | 130 | 143) exit 0 ;;
  *) exit "$status" ;;
esac
