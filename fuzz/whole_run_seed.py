#!/usr/bin/env python3
"""Writes a whole_run input from a key script, for the seed corpus and for regressions:

    fuzz/whole_run_seed.py 'a ENTER*16 SPACE +501 x y' [--clock-start N] > FILE

Tokens as in the programs' --keys: ENTER SPACE ESC TAB, one printable character, #N, KEY*K,
+N (at most 2000, one pause before each key; the last one is the trailing pause)."""
import argparse
import sys

NAMED = {"ENTER": 13, "SPACE": 32, "ESC": 27, "TAB": 9}
TAKEN = [13, 32, 13, 32, ord("a"), ord("b"), ord("c"), ord("d")]


def pause(ticks):
    # An odd byte, then the pause in two bytes, high first.
    return [1, ticks >> 8, ticks & 0xFF] if ticks else [0]


def key(code):
    return [TAKEN.index(code)] if code in TAKEN else [0xF0, code]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("script")
    parser.add_argument("--clock-start", type=int, default=0)
    args = parser.parse_args()
    steps, waiting = [], 0
    for token in args.script.split():
        if token.startswith("+"):
            waiting += int(token[1:])
            continue
        name, _, times = token.rpartition("*") if "*" in token[1:] else (token, "", "1")
        code = NAMED.get(name) or (int(name[1:]) if name.startswith("#") else ord(name))
        for i in range(int(times)):
            steps.append((waiting if i == 0 else 0, code))
        waiting = 0
    assert all(p <= 2000 for p, _ in steps) and waiting <= 2000, "pauses go up to 2000"
    taken = [args.clock_start >> 8, args.clock_start & 0xFF] + pause(waiting)
    for before, code in steps:
        taken += pause(before) + key(code)
    # FuzzedDataProvider takes its numbers from the end of the input.
    sys.stdout.buffer.write(bytes(reversed(taken)))


main()
