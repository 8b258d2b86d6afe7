#!/usr/bin/env bash
# Whole-process figures of the real program: time from start until its window shows tick 0,
# peak memory and CPU use over one minute of running under Xvfb, and the frame tool's cost
# for a still of the last tick. Usage: bench/measure.sh [build folder]
set -euo pipefail
ORVANE_BUILD=$(cd "${1:-build}" && pwd)
export ORVANE_BUILD
source "$(dirname "$0")/../tests/e2e/lib.sh"
require /usr/bin/time xwininfo

start_xvfb
start_pulse

# Start to first tick: the window is mapped only after the load step has drawn tick 0.
start=$(date +%s%N)
"$ORVANE_BUILD/orvane" >/dev/null 2>&1 &
pid=$!
track "$pid"
until xdotool search --onlyvisible --name '^orvane$' >/dev/null 2>&1; do sleep 0.01; done
mapped=$(date +%s%N)
echo "start to window shown with tick 0 drawn: $(( (mapped - start) / 1000000 )) ms (polled every 10 ms)"
kill "$pid"

/usr/bin/time -v timeout -s TERM 60 "$ORVANE_BUILD/orvane" >/dev/null 2>"$WORK/time.log" || true
awk -F': ' '/Maximum resident/{printf "one minute running: peak RSS %.1f MiB\n", $2 / 1024}
            /User time/{u = $2} /System time/{s = $2}
            END{printf "one minute running: CPU %.2f s user + %.2f s system = %.1f%% of one core\n", u, s, (u + s) / 60 * 100}' \
    "$WORK/time.log"

/usr/bin/time -v "$ORVANE_BUILD/orvane-frame" --tick 652 --out "$WORK/f.png" 2>"$WORK/frame.log"
awk -F': ' '/Maximum resident/{printf "orvane-frame --tick 652: peak RSS %.1f MiB\n", $2 / 1024}
            /Elapsed \(wall/{print "orvane-frame --tick 652: wall " $2}' "$WORK/frame.log"
