#!/usr/bin/env bash
# Key to photon in the window on an X server of its own: from a key sent through XTest to the
# first look at the window's pixels that shows its effect, on the set-up screen, for both
# present paths at 640 x 480 and 1280 x 960, beside a plain SDL window that fills a rectangle
# for each key; the median and the 95th percentile against one refresh + 2 ms. Then the same
# over show control: SPACE as an OSC key cue, and a cue 10,000 ticks into a run against 50 ms.
# KEYS (200 by default) keys each, a tenth as many cues; takes about three minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory >/dev/null
cmake --build build --target key_to_photon key_baseline >/dev/null
build/bench/key_to_photon build/bin/panel480 build/bench/key_baseline "${KEYS:-200}"
