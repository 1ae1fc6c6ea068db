#!/usr/bin/env bash
# Counts the runs whose outputs survive a hang-up: the terminal program is run with
# --dump-memory, and its terminal goes away, idle on the set-up screen or while firing, by a
# killed tmux server or by its raw pty master closed (as an ssh connection drops). Each case
# RUNS times (50 by default); a run counts as kept when the dump is whole.
# Usage: tools/measure-hangups.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-50}
binary=$(realpath "$build/bin/panel480")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$binary" "$runs" "$work" <<'PY'
import os, pty, select, signal, subprocess, sys, time

binary, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
DUMP_BYTES = 80 * 480
CASES = [("idle", [], 15000), ("firing", ["--keys", "a ENTER*16 SPACE"], 40000)]

def args(keys, dump):
    return [binary, "--frontend", "terminal", "--graphics", "braille", "--dump-memory", dump] + keys

def written(pid):
    try:
        with open(f"/proc/{pid}/io") as f:
            for line in f:
                if line.startswith("wchar:"):
                    return int(line.split()[1])
    except OSError:
        return -1
    return 0

def gone(pid, patience=20.0):
    until = time.monotonic() + patience
    while time.monotonic() < until:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return True
        time.sleep(0.01)
    return False

def kept(dump):
    return os.path.exists(dump) and os.path.getsize(dump) == DUMP_BYTES

def by_pty(keys, before, dump):
    pid, master = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        import fcntl, struct, termios
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 80, 300, 0, 0))
        os.execv(binary, args(keys, dump))
    seen, until = 0, time.monotonic() + 20
    while seen <= before and time.monotonic() < until:
        if select.select([master], [], [], 0.05)[0]:
            try:
                seen += len(os.read(master, 65536))
            except OSError:
                break
    os.close(master)
    _, status = os.waitpid(pid, 0)
    return kept(dump), os.waitstatus_to_exitcode(status)

def by_tmux(keys, before, dump):
    socket = dump + ".tmux"
    tmux = ["tmux", "-S", socket, "-f", "/dev/null"]
    subprocess.run(tmux + ["new-session", "-d", "-x", "300", "-y", "80"] + args(keys, dump),
                   check=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    pid = int(subprocess.run(tmux + ["display", "-p", "#{pane_pid}"], capture_output=True,
                             text=True, check=True).stdout)
    until = time.monotonic() + 20
    while written(pid) <= before and time.monotonic() < until:
        time.sleep(0.01)
    subprocess.run(tmux + ["kill-server"], capture_output=True)
    gone(pid)
    return kept(dump), None

for how, hang_up in (("a killed tmux server", by_tmux), ("a closed pty master", by_pty)):
    for name, keys, before in CASES:
        count, statuses = 0, {}
        for n in range(runs):
            dump = os.path.join(work, f"{name}-{n}.bin")
            ok, status = hang_up(keys, before, dump)
            count += ok
            if status is not None:
                statuses[status] = statuses.get(status, 0) + 1
            if os.path.exists(dump):
                os.remove(dump)
        said = f"{how}, {name}: the dump written by {count} of {runs} runs"
        if statuses:
            said += "; statuses " + ", ".join(f"{s} x{c}" for s, c in sorted(statuses.items()))
        print(said, flush=True)
PY
