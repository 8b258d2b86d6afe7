#!/usr/bin/env bash
# The recording at half speed with its pitch kept, heard from the null sink's monitor: a tone
# rising 50 Hz a second, played from tick 100 (18.9 s into it) at 0.5, is heard at the pitch
# the recording has there, not half of it, and climbs 25 Hz a second of the wall clock.
# ctest: on PulseAudio and PipeWire
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require sox parec xdotool

# Qt's own warning about a missing runtime folder is no word of the program's.
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_xvfb
start_wm
start_pulse
FOLDER="$WORK/program"
copy_program "$FOLDER"
failures=()

# 300 Hz at its start, 1800 Hz 30 s in.
sox -n -r 44100 -c 1 -b 16 "$WORK/tone.flac" synth 30 sine 300:1800 vol 0.5
start_program "$FOLDER/orvane" --recording "$WORK/tone.flac" --tick 100 --speed 0.5
window=$(wait_for_window)
# The sink's lead spent, four seconds of what it plays.
sleep 1
hear_for 4
press "$window" exit
wait_exit "$PROGRAM_PID" 5
[ "$EXIT_STATUS" -eq 0 ] || failures+=("the program ended with status $EXIT_STATUS")
[ ! -s "$WORK/program.log" ] || failures+=("the program said: $(cat "$WORK/program.log")")

# The pitch of each half second heard, by sox's rough estimate.
pitches=()
for at in 0 0.5 1 1.5 2 2.5 3 3.5; do
    pitches+=("$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$WORK/heard.raw" -n trim "$at" 0.5 stat 2>&1 |
        awk '/Rough +frequency/{print $3}')")
done
note "heard, every half second: ${pitches[*]} Hz"
# A second after the window shows, the recording is about 19.4 s in: near 1270 Hz, or half
# that with the pitch lost.
awk -v f="${pitches[0]}" 'BEGIN{exit !(f > 1240 && f < 1400)}' ||
    failures+=("the first half second is at ${pitches[0]} Hz, not the recording's own pitch near 1290 Hz")
# The slope over three seconds, from a line through all eight.
slope=$(printf '%s\n' "${pitches[@]}" | awk '{x = (NR - 1) * 0.5; n++; sx += x; sy += $1; sxx += x * x; sxy += x * $1}
    END{printf "%.1f", (n * sxy - sx * sy) / (n * sxx - sx * sx)}')
note "the pitch climbs $slope Hz a second"
awk -v s="$slope" 'BEGIN{exit !(s > 20 && s < 30)}' || failures+=("the pitch climbs $slope Hz a second, not 25")
conclude
