#!/usr/bin/env bash
# The recording against the picture, from the sound server's own timing, at the start and
# after each of four Resets: its first sample is heard soon after the tick that asks for
# it, nothing of its beginning is lost, and the heard position keeps near the picture's
# tick; with --offset, heard that much later. The bounds are loose enough for a loaded
# machine; bench/sound.sh and bench/page_sound.sh give the figures.
# ctest: on PulseAudio and PipeWire
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
sync_tool=$ORVANE_BUILD/bench/orvane_sound_sync
[ -x "$sync_tool" ] || fail "no $sync_tool: configure with -DORVANE_BENCHMARKS=ON"

start_xvfb
start_pulse
"$sync_tool" --ticks 200 --reset-every 40 >"$WORK/sync.txt" 2>"$WORK/sync.log" ||
    fail "orvane_sound_sync failed: $(cat "$WORK/sync.log")"
cat "$WORK/sync.txt"
# start, first heard after (ms), from (s), least, mean and most offset (ms), ticks measured
read -r -d '' starts < <(awk 'NR > 1 {print $1, $2, $4, $7, $9, $11, substr($15, 2)}' "$WORK/sync.txt") || true
[ "$(wc -l <<<"$starts")" = 5 ] || fail "expected 5 starts of the recording: $(cat "$WORK/sync.txt")"
failures=()
while read -r start latency from least mean most measured; do
    # As the server's timing tells, from the tick that asked for it.
    awk -v l="$latency" 'BEGIN{exit !(l >= -100 && l <= 150)}' || failures+=("start $start heard $latency ms after its tick")
    [ "$from" = 0.000 ] || failures+=("start $start heard from $from s into the recording, not its first sample")
    awk -v a="$least" -v b="$most" 'BEGIN{exit !(a >= -100 && b <= 100)}' ||
        failures+=("start $start: the heard position strays $least to $most ms from the tick")
    [ "$measured" -ge 30 ] || failures+=("start $start heard at only $measured of its ticks")
    : "$mean"
done <<<"$starts"

# Fifty pauses of 300 ms, each a little into its tick: every resume gives the clock the rest
# of that tick to the microsecond, so that the picture does not fall behind the recording
# pause by pause (it did by 0.3 to 2 ms a pause, timed in whole milliseconds). Held to it on
# PulseAudio: PipeWire's PulseAudio server tells where a sound placed anew is heard only to
# within a graph's quantum, as the starts above differ by some 35 ms among themselves there.
if [ "$SOUND_SERVER" != pipewire ]; then
    "$sync_tool" --ticks 400 --pause-every 8 --trace "$WORK/pauses.trace" >"$WORK/pauses.txt" 2>"$WORK/pauses.log" ||
        fail "orvane_sound_sync with pauses failed: $(cat "$WORK/pauses.log")"
    cat "$WORK/pauses.txt"
    read -r least most < <(awk '$2 >= 16 {o = $5 * 1000; if (n++ == 0 || o < a) a = o; if (n == 1 || o > b) b = o}
        END {print a, b}' "$WORK/pauses.trace")
    awk -v a="$least" -v b="$most" 'BEGIN{exit !(b - a <= 15)}' ||
        failures+=("over fifty pauses the recording moves from $least to $most ms off the picture")
fi
# The recording heard as much later (or earlier) than the picture as --offset says, within
# 40 ms, what the sink renders placed by cross-correlation in a noise recording at each tick.
write_noise "$WORK/noise.wav" 20
for offset in 0 250 -250; do
    hear_window "$WORK/noise.raw" --recording "$WORK/noise.wav" --ticks 50 --offset "$offset"
    read -r placed median most least greatest < <(heard_figures "$WORK/window_heard.txt") || true
    note "--offset $offset: heard - picture median $median ms over $placed ticks ($least to $greatest)"
    awk -v m="${median:-none}" -v o="$offset" -v n="${placed:-0}" 'BEGIN{exit !(n >= 40 && m >= o - 40 && m <= o + 40)}' ||
        failures+=("--offset $offset: heard ${median:-nothing} ms later than the picture over ${placed:-no} ticks")
done
conclude
