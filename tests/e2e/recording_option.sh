# orvane --recording FILE: the sound server hears FILE, not the orvane.wav beside the program.
# ctest: on PulseAudio and PipeWire
source "$(dirname "$0")/lib.sh"
require sox parec

start_xvfb
start_pulse
copy_program "$WORK/program"
# Two tones told apart by pitch: 440 Hz beside the program, 660 Hz in a folder of its own.
write_tone "$WORK/program/orvane.wav" 440
mkdir -p "$WORK/my recordings"
write_tone "$WORK/my recordings/take 2.wav" 660

start_hearing
# Given relative to the working directory, with a space in its name.
start_program env -C "$WORK/my recordings" "$WORK/program/orvane" --recording "take 2.wav"
wait_for_window >/dev/null
sleep 4
stop_hearing
stop_program

measure_heard
note "heard RMS $HEARD_RMS at about $HEARD_FREQUENCY Hz"
awk -v r="$HEARD_RMS" 'BEGIN{exit !(r > 0.05)}' || fail "the recording was not heard (RMS $HEARD_RMS)"
awk -v f="$HEARD_FREQUENCY" 'BEGIN{exit !(f > 630 && f < 690)}' ||
    fail "heard $HEARD_FREQUENCY Hz, not the 660 Hz of the file given (440 Hz is orvane.wav)"
note "ok"
