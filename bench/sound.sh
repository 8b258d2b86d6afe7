#!/usr/bin/env bash
# The sound's figures, with the real program under Xvfb and a PulseAudio null sink, for
# BUILD and, given --against, for COMMIT in the same run:
#  - when each start of the recording (the load and the wrap) is heard after the tick that
#    asks for it, and the heard position against the picture's tick at every tick of two
#    whole cycles (orvane_sound_sync, from the server's own timing), every build at once;
#  - the program's peak RSS with a 1 GiB recording beside it (/usr/bin/time -v);
#  - the heard position against the picture's tick before a pause, after the resume and
#    after a move (orvane_present_sync, from the server's timing), a build at a time.
# bench/measure.sh gives the CPU and the wakeups.
#
#   bench/sound.sh [--against COMMIT] [BUILD]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
require /usr/bin/time xdotool

start_pulse

# 1. Two whole cycles of the recording against the picture, each build on a display of its own.
sync_pids=()
for i in "${!BUILDS[@]}"; do
    tool=${BUILDS[$i]}/bench/orvane_sound_sync
    [ -x "$tool" ] || fail "no $tool: build the benchmarks"
    start_xvfb
    cycles=()
    grep -q -- --reset-every "$tool" || cycles=(2) # before it took options, it took the cycles
    "$tool" "${cycles[@]}" >"$WORK/sync$i.txt" 2>"$WORK/sync$i.log" &
    sync_pids+=("$!")
    track "$!"
done

# 2. Peak RSS with a 1 GiB recording: a valid header, then silence to the end (a sparse file),
# on a display where no other window is called orvane.
start_xvfb
peak=()
for i in "${!BUILDS[@]}"; do
    folder="$WORK/gib$i"
    ORVANE_BUILD=${BUILDS[$i]} copy_program "$folder"
    data=$(((1 << 30) - 44))
    {
        printf 'RIFF'
        le 4 $((data + 36))
        printf 'WAVEfmt '
        le 4 16
        le 2 1
        le 2 2
        le 4 44100
        le 4 $((44100 * 4))
        le 2 4
        le 2 16
        printf 'data'
        le 4 "$data"
    } >"$folder/orvane.wav"
    truncate -s 1G "$folder/orvane.wav"
    start_program /usr/bin/time -v "$folder/orvane"
    window=$(wait_for_window)
    for _ in 1 2 3; do
        sleep 3
        press "$window" reset
    done
    sleep 3
    press "$window" exit
    wait_exit "$PROGRAM_PID" 5
    peak+=("$(awk -F': ' '/Maximum resident set size/{printf "%.1f MiB", $2 / 1024}' "$WORK/program.log")")
done
row "" "${LABELS[@]}"
row "peak RSS, 1 GiB recording, 12 s, 3 Resets" "${peak[@]}"

for i in "${!BUILDS[@]}"; do
    wait "${sync_pids[$i]}" || fail "orvane_sound_sync failed: $(cat "$WORK/sync$i.log")"
    echo "${LABELS[$i]}: two cycles of the recording against the picture (audio position - tick x 189 ms):"
    cat "$WORK/sync$i.txt"
done

# 3. Around a pause and a move, a build at a time, each on a display of its own.
for i in "${!BUILDS[@]}"; do
    tool=${BUILDS[$i]}/bench/orvane_present_sync
    echo "${LABELS[$i]}: the recording against the picture around a pause and a move:"
    if [ -x "$tool" ]; then
        start_xvfb
        "$tool" 2>"$WORK/present$i.log" || fail "orvane_present_sync failed: $(cat "$WORK/present$i.log")"
    else
        echo "  (this build has no orvane_present_sync)"
    fi
done
