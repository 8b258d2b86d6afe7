# orvane --recording FILE: the sound server hears FILE, not the orvane.wav beside the program.
source "$(dirname "$0")/lib.sh"
require sox parec

start_xvfb
start_pulse
copy_program "$WORK/program"
# Two tones told apart by pitch: 440 Hz beside the program, 660 Hz in a folder of its own.
sox -n -r 44100 -c 1 -b 16 "$WORK/program/orvane.wav" synth 6 sine 440 vol 0.5
mkdir -p "$WORK/my recordings"
sox -n -r 44100 -c 1 -b 16 "$WORK/my recordings/take 2.wav" synth 6 sine 660 vol 0.5

parec --device=orvane_null.monitor --raw --format=s16le --rate=44100 --channels=1 >"$WORK/heard.raw" &
recorder=$!
track "$recorder"
# Given relative to the working directory, with a space in its name.
start_program env -C "$WORK/my recordings" "$WORK/program/orvane" --recording "take 2.wav"
wait_for_window >/dev/null
sleep 4
kill "$recorder"
wait "$recorder" 2>/dev/null || true
kill "$PROGRAM_PID"

stats=$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$WORK/heard.raw" -n stat 2>&1)
rms=$(awk '/RMS +amplitude/{print $3}' <<<"$stats")
frequency=$(awk '/Rough +frequency/{print $3}' <<<"$stats")
note "heard RMS $rms at about $frequency Hz"
awk -v r="$rms" 'BEGIN{exit !(r > 0.05)}' || fail "the recording was not heard (RMS $rms)"
awk -v f="$frequency" 'BEGIN{exit !(f > 630 && f < 690)}' ||
    fail "heard $frequency Hz, not the 660 Hz of the file given (440 Hz is orvane.wav)"
note "ok"
