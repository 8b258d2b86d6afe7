#!/usr/bin/env bash
# Where the program's output says a sound begun anew is first heard, against when the sink
# really plays it: on PulseAudio's null sink, then on PipeWire's PulseAudio server, BUILD's
# orvane_heard_onset begins a loud sound anew COUNT times (HEARD_ONSETS, 8), and the sink's
# monitor is recorded meanwhile with when each sample arrived (orvane_heard_clock, which
# takes the least held up arrival back to the recording's start). One line a sound: after
# it was asked for, when it was heard and when the output says it was, and the output's
# error, below 0 where it says the sound is heard before it is.
#
#   bench/heard_onset.sh [BUILD]
set -euo pipefail
ORVANE_BUILD=$(cd "${1:-build}" && pwd)
export ORVANE_BUILD
if [ -z "${ORVANE_SOUND_SERVER:-}" ]; then
    printf '%-11s %18s %21s %16s\n' server "heard after (ms)" "said heard after (ms)" "said - heard (ms)"
    for server in pulseaudio pipewire; do
        ORVANE_SOUND_SERVER=$server "$0" "$ORVANE_BUILD"
    done
    exit 0
fi
source "$(dirname "$0")/../tests/e2e/lib.sh"
require parec od
onset_tool=$ORVANE_BUILD/bench/orvane_heard_onset heard_clock=$ORVANE_BUILD/bench/orvane_heard_clock
[ -x "$onset_tool" ] || fail "no $onset_tool: configure with -DORVANE_BENCHMARKS=ON"

start_pulse
mkfifo "$WORK/monitor"
"$heard_clock" 44100 "$WORK/heard.raw" <"$WORK/monitor" >"$WORK/anchor.txt" &
recorder=$!
track "$recorder"
# A monitor of 100 ms leaves PipeWire's graph its cycle of 42.7 ms, which a shorter one
# would shorten for every stream; PulseAudio's is kept short, as its sink renders far ahead.
latency=5
[ "$SOUND_SERVER" = pipewire ] && latency=100
parec --device=orvane_null.monitor --raw --format=s16le --rate=44100 --channels=1 --latency-msec=$latency \
    >"$WORK/monitor" &
monitor=$!
track "$monitor"
sleep 1
"$onset_tool" "${HEARD_ONSETS:-8}" >"$WORK/said.txt" || fail "orvane_heard_onset heard nothing of a sound"
sleep 0.5
kill "$monitor"
wait "$recorder" || fail "the monitor's recording failed"

# The recording's onsets, as CLOCK_REALTIME nanoseconds, one a line.
od -An -v -td2 -w2 "$WORK/heard.raw" |
    awk -v anchor="$(cat "$WORK/anchor.txt")" '{loud = $1 > 4000 || $1 < -4000}
        loud && !was {printf "%.0f\n", anchor + (NR - 1) / 44100 * 1e9} {was = loud}' >"$WORK/onsets.txt"
awk -v server="$SOUND_SERVER" 'NR == FNR {onset[n++] = $1; next}
    {heard = ""; for (i = 0; i < n; i++) if (onset[i] > $1 - 1e7) {heard = onset[i]; break}
     if (heard == "") {printf "%-11s %18s\n", server, "not heard"; next}
     printf "%-11s %18.1f %21.1f %16.1f\n", server, (heard - $1) / 1e6, ($2 - $1) / 1e6, ($2 - heard) / 1e6}' \
    "$WORK/onsets.txt" "$WORK/said.txt"
