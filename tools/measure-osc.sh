#!/usr/bin/env bash
# Show control's figures, the window on an X server of its own: a key cue and a cue 10,000 ticks
# into a run, from the datagram sent to the event the panel sends back once its display memory
# shows the change (the median of REPEATS, 20 by default); CPU over the whole process (every
# thread, as wait4 gives it), idle on the set-up screen for 10 s, with OSC listening and
# without; and how far the ticks of a burst stray from a steady tick while an allowed sender
# floods the panel with up to 100,000 messages a second, beside no flood.
# Takes about two minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory >/dev/null
command -v Xvfb >/dev/null || { echo "measure-osc: no Xvfb (tools/install-deps.sh test)" >&2; exit 2; }
display=:$((RANDOM % 500 + 3500))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display REPEATS=${REPEATS:-20} python3 - <<'PY'
import os, socket, statistics, struct, subprocess, time

program = os.path.abspath("build/bin/panel480")
repeats = int(os.environ["REPEATS"])

def pad(b):
    b += b"\0"
    return b + b"\0" * (-len(b) % 4)

def message(address, *strings):
    out = pad(address.encode()) + pad(("," + "s" * len(strings)).encode())
    for s in strings:
        out += pad(s.encode())
    return out

def address_of(datagram):
    return datagram[:datagram.index(b"\0")].decode()

def int_argument(datagram):
    return struct.unpack(">i", datagram[-4:])[0]

def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]

class Panel:
    def __init__(self, osc=True, extra=()):
        self.port = free_port()
        self.desk = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.desk.bind(("127.0.0.1", 0))
        args = [program, "--frontend", "window", "--no-settings", "--clock-start", "0"]
        if osc:
            args += ["--osc-listen", str(self.port),
                     "--osc-send", "127.0.0.1:%d" % self.desk.getsockname()[1]]
        self.process = subprocess.Popen(args + list(extra), stderr=subprocess.DEVNULL)
        if osc:
            self.wait_for("/mp701e/screen", 20)

    def settle(self):
        """Back to one, and what the desk was told meanwhile dropped."""
        self.send(message("/mp701e/restart"))
        time.sleep(0.5)
        self.desk.settimeout(0)
        try:
            while True:
                self.desk.recv(65536)
        except BlockingIOError:
            pass

    def send(self, datagram):
        self.desk.sendto(datagram, ("127.0.0.1", self.port))

    def wait_for(self, address, within, value=None):
        self.desk.settimeout(within)
        while True:
            d = self.desk.recv(65536)
            if address_of(d) == address and (value is None or int_argument(d) == value):
                return time.monotonic()

    def cpu(self):
        """The whole process's CPU, every thread, as its parent is told at its end."""
        self.process.terminate()
        _, _, usage = os.wait4(self.process.pid, 0)
        return usage.ru_utime + usage.ru_stime

def median_ms(values):
    return "%.1f ms median, %.1f ms most" % (statistics.median(values) * 1e3, max(values) * 1e3)

# A key cue: the unit named on the set-up screen, told back as /mp701e/unit.
panel = Panel()
keys = []
for i in range(repeats):
    panel.settle()
    sent = time.monotonic()
    panel.send(message("/mp701e/key", "abcd"[i % 4]))
    keys.append(panel.wait_for("/mp701e/unit", 10) - sent)
print("key cue to the changed picture's event:", median_ms(keys))

# A cue 10,000 ticks in: the walk, a burst to 50 rounds left, and the cool-down.
cues = []
for i in range(repeats):
    panel.settle()
    sent = time.monotonic()
    panel.send(message("/mp701e/cue", "a ENTER*16 SPACE +450 SPACE +9533"))
    cues.append(panel.wait_for("/mp701e/rounds", 10, 50) - sent)
print("cue 10,000 ticks in to its event:", median_ms(cues))
panel.cpu()

# Idle on the set-up screen for ten seconds.
for osc in (False, True):
    idle = Panel(osc=osc)
    time.sleep(10 if osc else 11)  # the start without a desk is not waited for
    print("idle CPU over 10 s, %s: %.2f s" % ("OSC listening" if osc else "no OSC", idle.cpu()))

# A burst of 450 rounds, one a tick: each /mp701e/rounds against a steady tick from the first.
def burst_lateness(flood):
    panel = Panel()
    panel.send(message("/mp701e/cue", "a ENTER*16"))
    panel.wait_for("/mp701e/screen", 10)
    time.sleep(0.5)
    panel.send(message("/mp701e/key", "SPACE"))
    flooding = None
    if flood:
        flooding = subprocess.Popen(["python3", "-c", """
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
d = b"/mp701e/flood\\0\\0\\0,i\\0\\0\\0\\0\\0\\1"
begun = time.monotonic()
end = begun + 17  # the 300 ticks measured, and a little more
sent = 0
while time.monotonic() < end:
    start = time.monotonic()
    for _ in range(1000):
        s.sendto(d, ("127.0.0.1", %d))
    sent += 1000
    time.sleep(max(0, 0.01 - (time.monotonic() - start)))
print(int(sent / (time.monotonic() - begun)))
""" % panel.port], stdout=subprocess.PIPE, text=True)
    seen = []
    panel.desk.settimeout(10)
    while len(seen) < 300:
        d = panel.desk.recv(65536)
        if address_of(d) == "/mp701e/rounds":
            seen.append((int_argument(d), time.monotonic()))
    rate = int(flooding.communicate()[0]) if flooding else 0
    panel.cpu()
    first_rounds, first_at = seen[0]
    tick = 65536 / 1193182
    late = [at - (first_at + (first_rounds - rounds) * tick) for rounds, at in seen]
    return max(late) - min(late), rate

print("spread of the burst's ticks as the desk hears them, no flood: %.1f ms"
      % (burst_lateness(False)[0] * 1e3))
spread, rate = burst_lateness(True)
print("the same, flooded with %d messages a second: %.1f ms" % (rate, spread * 1e3))
PY
