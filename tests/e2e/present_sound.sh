# The recording follows the presenter's keys, heard from the null sink's monitor and matched
# against the recording by cross-correlation: a pause silences the sink and the resume goes
# on from the sample it held, a move while paused resumes at its tick (tick x 189 ms), and M
# silences the sound without losing its place; paused while the server is killed and started
# again, it comes back from where it was held. The bounds allow for a loaded machine;
# bench/present_sync.cpp gives the offsets from the server's timing.
# ctest: on PulseAudio and PipeWire
source "$(dirname "$0")/lib.sh"
require xdotool sox parec
gaps_tool=$ORVANE_BUILD/tests/orvane_heard_gaps
offset_tool=$ORVANE_BUILD/tests/orvane_offset_in_recording

start_xvfb
start_wm
start_pulse
copy_program "$WORK/program"
write_noise "$WORK/noise.wav" 100
key() {
    xdotool key --clearmodifiers "$@"
}

# The monitor is fed as the sink renders, which it may do far ahead of what it plays: asked for
# a short latency, the sink renders little ahead, so what a rewind takes back at a pause is
# not in the monitor's recording either.
hear_closely() {
    parec --device=orvane_null.monitor --raw --format=s16le --rate=44100 --channels=1 --latency-msec=20 \
        >"$WORK/heard.raw" &
    HEARING_PID=$!
    track "$HEARING_PID"
}
hear_closely
start_program "$WORK/program/orvane" --recording "$WORK/noise.wav"
window=$(wait_for_window)
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 3
key space # a pause, then the same sound on
sleep 1.5
key space
sleep 2.5
key space # paused, moved to the second section's start, and on from there
key Home Next Next
sleep 1.5
key space
sleep 2.5
key m # muted, then heard where it has got to
sleep 1.5
key m
sleep 2.5
stop_hearing
mv "$WORK/heard.raw" "$WORK/keys.raw"
key space # paused at tick 256 (48.384 s) with the server killed and started again
key Home Next Next Next Next Next
sleep 0.5
kill -KILL "$PULSE_PID"
wait "$PULSE_PID" 2>/dev/null || true
start_pulse
sleep 2
hear_closely
sleep 1
key space
sleep 1.5
stop_program
stop_hearing

mapfile -t gaps < <("$gaps_tool" "$WORK/keys.raw" 0.5)
sounded=${gaps[0]}
gaps=("${gaps[@]:1}")
note "first sounded at $sounded s; silent stretches heard: ${gaps[*]}"
[ "${#gaps[@]}" = 3 ] || fail "expected 3 silent stretches (pause, a move while paused, mute), heard ${#gaps[@]}"
# Where in the recording the 0.2 s heard from $1 s comes from, searched between $2 and $3 s,
# in what the monitor recorded around the keys (or in ${4:-keys}.raw).
found_at() {
    local result offset correlation
    result=$("$offset_tool" "$WORK/noise.raw" "$WORK/${4:-keys}.raw" "$1" 0.2 "$2" "$3") ||
        fail "the correlation found nothing between $2 and $3 s"
    read -r offset correlation <<<"$result"
    awk -v c="$correlation" 'BEGIN{exit !(c > 0.9)}' ||
        fail "what was heard at $1 s is not the recording between $2 and $3 s (correlation $correlation)"
    echo "$offset"
}
# The sample heard last before the silent stretch from $1 s, searched between $2 and $3 s, and
# the first after the stretch ending at $1 s, searched within 0.4 s of $2. Each is matched a
# little way from the silence, clear of any fade the server makes there.
last_before() { awk -v o="$(found_at "$(awk -v t="$1" 'BEGIN{print t - 0.3}')" "$2" "$3")" 'BEGIN{print o + 0.3}'; }
first_after() {
    awk -v o="$(found_at "$(awk -v t="$1" 'BEGIN{print t + 0.1}')" \
        "$(awk -v e="$2" 'BEGIN{print e + 0.1 - 0.4}')" "$(awk -v e="$2" 'BEGIN{print e + 0.1 + 0.4}')")" \
        'BEGIN{print o - 0.1}'
}
failures=()
within() { # $1 what, $2 heard, $3 expected, in seconds into the recording
    local off
    off=$(awk -v a="$2" -v b="$3" 'BEGIN{printf "%.1f", (a - b) * 1000}')
    if awk -v d="$off" 'BEGIN{exit !(d >= -50 && d <= 50)}'; then
        note "$1: $off ms"
    else
        failures+=("$1: $off ms from where it belongs")
    fi
}
read -r pause_from pause_to <<<"${gaps[0]}"
read -r move_from move_to <<<"${gaps[1]}"
read -r mute_from mute_to <<<"${gaps[2]}"
: "$move_from"
# Where the recording had got to: no further than the time heard so far, give or take the
# moment the monitor took to start.
paused=$(last_before "$pause_from" 0 "$(awk -v t="$pause_from" 'BEGIN{print t + 2}')")
within "the resume, against the sample paused at" "$(first_after "$pause_to" "$paused")" "$paused"
within "the resume after a move to tick 112 while paused" "$(first_after "$move_to" 21.168)" 21.168
heard=$(awk -v f="$mute_from" -v t="$move_to" 'BEGIN{print 21.168 + f - t}')
muted=$(last_before "$mute_from" "$(awk -v h="$heard" 'BEGIN{print h - 0.7}')" "$(awk -v h="$heard" 'BEGIN{print h + 0.1}')")
expected=$(awk -v m="$muted" -v f="$mute_from" -v t="$mute_to" 'BEGIN{print m + t - f}')
within "the sound unmuted, against where it had got to" "$(first_after "$mute_to" "$expected")" "$expected"
sounded=$("$gaps_tool" "$WORK/heard.raw" 0.5 | head -n1)
resumed=$(awk -v o="$(found_at "$(awk -v t="$sounded" 'BEGIN{print t + 0.1}')" 47.9 48.9 heard)" 'BEGIN{print o - 0.1}')
within "resumed after the server came back, against where it was held" "$resumed" 48.384
conclude
