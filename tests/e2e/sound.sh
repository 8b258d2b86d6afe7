# The recording beside the program plays on the sound server the program is pointed at, in
# a stream of the recording's own format that names the program to the server, and without
# any sound server the presentation runs exactly the same, its sound thread asleep.
# ctest: on PulseAudio and PipeWire
source "$(dirname "$0")/lib.sh"
require sox parec pactl readelf

# The live program decodes with libsndfile: FFmpeg, the frame tool's, is not loaded at its start.
needed=$(readelf -d "$ORVANE_BUILD/orvane" | grep NEEDED)
! grep -E 'libav(codec|format)' <<<"$needed" || fail "orvane links FFmpeg: $needed"

start_xvfb
start_pulse
copy_program "$WORK/program"
# A test tone in the recording's place.
write_tone "$WORK/program/orvane.wav" 440

start_hearing
start_program "$WORK/program/orvane"
wait_for_window >/dev/null
sleep 4
stop_hearing
# What the sound settings show the stream as, and its format: the recording's own.
inputs=$(pactl list sink-inputs)
for property in 'application.name = "orvane"' 'application.icon_name = "org.example.orvane"' \
    'media.role = "music"' ': s16le 1ch 44100Hz'; do
    grep -qF "$property" <<<"$inputs" || fail "the stream lacks $property: $inputs"
done

measure_heard
note "heard RMS $HEARD_RMS at about $HEARD_FREQUENCY Hz"
awk -v r="$HEARD_RMS" 'BEGIN{exit !(r > 0.05)}' || fail "the recording was not heard (RMS $HEARD_RMS)"
awk -v f="$HEARD_FREQUENCY" 'BEGIN{exit !(f > 420 && f < 460)}' || fail "heard $HEARD_FREQUENCY Hz, not the 440 Hz tone"
stop_program

# No sound server at all: the clock still runs and the background still turns red.
export PULSE_SERVER="unix:$WORK/no-such-server"
start_program "$WORK/program/orvane"
window=$(wait_for_window)
sleep 4
red=$(background_red "$window")
note "without a sound server the background's red is $red after 4 s"
[ "$red" -ge 4 ] || fail "the clock does not run without a sound server"
kill -0 "$PROGRAM_PID" || fail "the program ended without a sound server"
# With nothing to play on and nothing asked, the sound thread does not wake at all (once it
# has seen the screenshot's file appear beside the socket it watches for).
sleep 1
before=$(sound_thread_wakeups "$PROGRAM_PID")
sleep 3
after=$(sound_thread_wakeups "$PROGRAM_PID")
note "without a sound server the sound thread woke $((after - before)) times in 3 s"
[ "$after" -eq "$before" ] || fail "the sound thread woke $((after - before)) times in 3 s with no server"
note "ok"
