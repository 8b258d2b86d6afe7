# The recording beside the program plays on the sound server the program is pointed at,
# and without any sound server the presentation runs exactly the same.
source "$(dirname "$0")/lib.sh"
require sox parec

start_xvfb
start_pulse
copy_program "$WORK/program"
# A test tone in the recording's place.
sox -n -r 44100 -c 1 -b 16 "$WORK/program/orvane.wav" synth 6 sine 440 vol 0.5

parec --device=orvane_null.monitor --raw --format=s16le --rate=44100 --channels=1 >"$WORK/heard.raw" &
recorder=$!
track "$recorder"
start_program "$WORK/program/orvane"
wait_for_window >/dev/null
sleep 4
kill "$recorder"
wait "$recorder" 2>/dev/null || true

stats=$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$WORK/heard.raw" -n stat 2>&1)
rms=$(awk '/RMS +amplitude/{print $3}' <<<"$stats")
frequency=$(awk '/Rough +frequency/{print $3}' <<<"$stats")
note "heard RMS $rms at about $frequency Hz"
awk -v r="$rms" 'BEGIN{exit !(r > 0.05)}' || fail "the recording was not heard (RMS $rms)"
awk -v f="$frequency" 'BEGIN{exit !(f > 420 && f < 460)}' || fail "heard $frequency Hz, not the 440 Hz tone"
kill "$PROGRAM_PID"

# No sound server at all: the clock still runs and the background still turns red.
export PULSE_SERVER="unix:$WORK/no-such-server"
start_program "$WORK/program/orvane"
window=$(wait_for_window)
sleep 4
screenshot "$WORK/silent.png"
read -r x y < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
red=$((16#$(pixel "$WORK/silent.png" $((x + 40)) $((y + 400)) | cut -c1-2)))
note "without a sound server the background's red is $red after 4 s"
[ "$red" -ge 4 ] || fail "the clock does not run without a sound server"
kill -0 "$PROGRAM_PID" || fail "the program ended without a sound server"
note "ok"
