# The desktop's media controls: the window as a media player on a session bus of this
# check's own (every method and property, through gdbus and playerctl), the screen saver
# held off while it plays (a stand-in screen saver on that bus), and a second launch that
# hands over to the first rather than playing a second copy of the sound.
source "$(dirname "$0")/lib.sh"
require gdbus dbus-send playerctl pactl

SERVICE=org.mpris.MediaPlayer2.orvane
TICK_US=189000
SAVER=$WORK/screen-saver.log

# Qt's own warning about a missing runtime folder is no word of the program's.
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_xvfb
start_wm
start_pulse
start_session_bus
"$ORVANE_BUILD/tests/orvane_screen_saver_stand_in" >"$SAVER" 2>&1 &
track $!
wait_until 20 bus_name_owned org.freedesktop.ScreenSaver || fail "the stand-in screen saver did not start"
copy_program "$WORK/program"

failures=()
expect() { # what it is | actual | expected
    if [ "$2" = "$3" ]; then note "$1: $2"; else failures+=("$1: '$2', not '$3'"); fi
}

mpris() { # interface member [arguments...]
    local interface=$1 member=$2
    shift 2
    gdbus call --session --dest "$SERVICE" --object-path /org/mpris/MediaPlayer2 \
        --method "org.mpris.MediaPlayer2${interface:+.$interface}.$member" "$@"
}
property() { # interface property
    gdbus call --session --dest "$SERVICE" --object-path /org/mpris/MediaPlayer2 \
        --method org.freedesktop.DBus.Properties.Get "org.mpris.MediaPlayer2${1:+.$1}" "$2" |
        sed -E "s/^\(<(int64 )?//; s/>,\)$//; s/^'(.*)'$/\1/"
}
status() { property Player PlaybackStatus; }
tick() { echo $(($(property Player Position) / TICK_US)); }
status_is() { [ "$(status)" = "$1" ]; }
saver_lines() { grep -c "^$1" "$SAVER" || true; }

# Every signal the player sends on the bus, from here on.
gdbus monitor --session --dest "$SERVICE" >"$WORK/signals.log" 2>&1 &
track $!

# The sound 3 s later than the picture (16 ticks): the positions are still the picture's.
start_program "$WORK/program/orvane" --tick 300 --offset 3000
window=$(wait_for_window)
wait_until 20 bus_name_owned "$SERVICE" || fail "the window offers no media player on the bus"
wait_until 5 status_is Playing || fail "the player is not Playing after start: $(status)"

# The program itself.
expect "Identity" "$(property "" Identity)" orvane
expect "DesktopEntry" "$(property "" DesktopEntry)" org.example.orvane
expect "CanQuit" "$(property "" CanQuit)" true
expect "CanRaise" "$(property "" CanRaise)" true
expect "CanSeek" "$(property Player CanSeek)" true
metadata=$(property Player Metadata)
for want in "'xesam:title': <'Velunara: 2nd movement'>" "'xesam:composer': <['Dalvoro Quintrel']>" \
    "'mpris:length': <int64 $((653 * TICK_US))>" "'mpris:artUrl': <'file://$WORK/program/portada.jpg'>" \
    "'mpris:trackid': <objectpath '/org/example/orvane/cycle'>"; do
    [[ $metadata == *"$want"* ]] || failures+=("Metadata lacks $want: $metadata")
done
expect "playerctl sees the title" "$(playerctl -p orvane metadata xesam:title)" "Velunara: 2nd movement"
started=$(tick)
[ "$started" -ge 300 ] && [ "$started" -lt 340 ] || failures+=("--tick 300 started at tick $started")
wait_until 5 test "$(saver_lines Inhibit)" -ge 1 || failures+=("playing asked the screen saver nothing")

# Pause holds the position and lets the screen saver go.
playerctl -p orvane pause
wait_until 5 status_is Paused || failures+=("playerctl pause: $(status)")
held=$(tick)
sleep 1
expect "the position paused a second later" "$(tick)" "$held"
wait_until 5 test "$(saver_lines UnInhibit)" -ge 1 || failures+=("pausing kept the screen saver off")

# Moves, paused: SetPosition, Next, Previous, Seek, each signalled as Seeked.
mpris Player SetPosition /org/example/orvane/cycle $((100 * TICK_US)) >/dev/null
expect "SetPosition to tick 100" "$(tick)" 100
expect "still paused after SetPosition" "$(status)" Paused
mpris Player SetPosition /org/example/other $((200 * TICK_US)) >/dev/null
expect "SetPosition of another track is ignored" "$(tick)" 100
mpris Player Next >/dev/null
expect "Next from 100" "$(tick)" 112
mpris Player Next >/dev/null
expect "Next from 112" "$(tick)" 152
mpris Player Previous >/dev/null
expect "Previous from the start 152" "$(tick)" 112
mpris Player Seek $((10 * TICK_US)) >/dev/null
expect "Seek 10 ticks on" "$(tick)" 122
mpris Player Previous >/dev/null
expect "Previous from 122" "$(tick)" 112
mpris Player Seek -- -$((1000 * TICK_US)) >/dev/null
expect "Seek before the start" "$(tick)" 0
mpris Player Seek $((1000 * TICK_US)) >/dev/null
expect "Seek past the end" "$(tick)" 652
wait_until 5 grep -q "Seeked (int64 $((652 * TICK_US)),)" "$WORK/signals.log" ||
    failures+=("no Seeked signal for the last move: $(tail -n 3 "$WORK/signals.log")")
# Offsets no position can reach stop at the track's ends; a position inside the last tick
# (123.228 to 123.417 s) is on the track.
mpris Player Seek -- -9223372036854775808 >/dev/null
expect "Seek by the least offset" "$(tick)" 0
mpris Player Seek 9223372036854775807 >/dev/null
expect "Seek by the greatest offset" "$(tick)" 652
mpris Player SetPosition /org/example/orvane/cycle 0 >/dev/null
mpris Player SetPosition /org/example/orvane/cycle 123300000 >/dev/null
expect "SetPosition inside the last tick" "$(tick)" 652

# A flood of moves, sent without waiting, collapses to the last: the window stays answering
# and ends where the last one asked, drawn, and no later than a few of its moves would take.
start_ns=$(date +%s%N)
for n in $(seq 1 99); do
    dbus-send --session --type=method_call --dest="$SERVICE" /org/mpris/MediaPlayer2 \
        org.mpris.MediaPlayer2.Player.SetPosition objpath:/org/example/orvane/cycle int64:$(((n * 6) * TICK_US))
done
mpris Player SetPosition /org/example/orvane/cycle $((640 * TICK_US)) >/dev/null
expect "the last of 100 SetPosition calls" "$(tick)" 640
answered_ms=$((($(date +%s%N) - start_ns) / 1000000))
note "100 SetPosition calls sent and answered in $answered_ms ms"
[ "$answered_ms" -lt 10000 ] || failures+=("100 SetPosition calls took $answered_ms ms")
wait_until 5 grep -q "Seeked (int64 $((640 * TICK_US)),)" "$WORK/signals.log" ||
    failures+=("no Seeked signal for the last of the flood: $(tail -n 3 "$WORK/signals.log")")

# Play, PlayPause, Stop, and Play again from the Stopped state: tick 0, as Reset.
inhibits=$(saver_lines Inhibit)
mpris Player Play >/dev/null
wait_until 5 status_is Playing || failures+=("Play: $(status)")
wait_until 5 test "$(saver_lines Inhibit)" -gt "$inhibits" || failures+=("playing again asked the screen saver nothing")
mpris Player PlayPause >/dev/null
wait_until 5 status_is Paused || failures+=("PlayPause while playing: $(status)")
mpris Player PlayPause >/dev/null
wait_until 5 status_is Playing || failures+=("PlayPause while paused: $(status)")
mpris Player Stop >/dev/null
wait_until 5 status_is Stopped || failures+=("Stop: $(status)")
wait_until 5 test "$(saver_lines UnInhibit)" -eq "$(saver_lines Inhibit)" ||
    failures+=("stopped, the screen saver is still held off: $(tr '\n' ' ' <"$SAVER")")
stopped=$(tick)
mpris Player Next >/dev/null
expect "Next while stopped does nothing" "$(tick)" "$stopped"
mpris Player Play >/dev/null
wait_until 5 status_is Playing || failures+=("Play after Stop: $(status)")
[ "$(tick)" -lt 20 ] || failures+=("Play after Stop started at tick $(tick), not from tick 0")
grep -q "PropertiesChanged ('org.mpris.MediaPlayer2.Player', {'PlaybackStatus': <'Stopped'>}" "$WORK/signals.log" ||
    failures+=("no PropertiesChanged for Stopped: $(grep -c PropertiesChanged "$WORK/signals.log") seen")

# A second launch hands over: the same window, now paused at tick 40, one sound stream.
actual=0
timeout 20 "$WORK/program/orvane" --tick 40 --paused >"$WORK/second.out" 2>&1 || actual=$?
expect "a second launch's status" "$actual" 0
expect "its output" "$(cat "$WORK/second.out")" ""
wait_until 5 status_is Paused || failures+=("the second launch did not pause the first: $(status)")
expect "the tick handed over" "$(tick)" 40
expect "sound streams on the server" "$(pactl list short sink-inputs | wc -l)" 1
expect "windows" "$(xdotool search --onlyvisible --name '^orvane$' | wc -l)" 1
# Stopped as a document stops it, a second launch with a tick starts it again there.
mpris Player Stop >/dev/null
wait_until 5 status_is Stopped || failures+=("Stop before the second launch: $(status)")
actual=0
timeout 20 "$WORK/program/orvane" --tick 200 --paused >"$WORK/second.out" 2>&1 || actual=$?
expect "a second launch to a stopped window: status" "$actual" 0
wait_until 5 status_is Paused || failures+=("the second launch left the stopped window $(status)")
expect "the tick handed to the stopped window" "$(tick)" 200
for option in --recording=$WORK/program/orvane.wav --offset=250 --fit --fullscreen; do
    actual=0
    timeout 20 "$WORK/program/orvane" "$option" >"$WORK/second.out" 2>"$WORK/second.err" || actual=$?
    expect "a second launch with $option: status" "$actual" 2
    expect "its lines on stderr" "$(wc -l <"$WORK/second.err")" 1
    grep -q "orvane is running.*--new-window opens another" "$WORK/second.err" ||
        failures+=("a second launch with $option says: $(cat "$WORK/second.err")")
done

# --new-window opens another anyway, under the name MPRIS gives further instances.
"$WORK/program/orvane" --new-window >"$WORK/new-window.log" 2>&1 &
other=$!
track "$other"
wait_until 20 bus_name_owned "$SERVICE.instance$other" ||
    failures+=("--new-window offers no $SERVICE.instance$other: $(cat "$WORK/new-window.log")")
gdbus call --session --dest "$SERVICE.instance$other" --object-path /org/mpris/MediaPlayer2 \
    --method org.mpris.MediaPlayer2.Quit >/dev/null || failures+=("the other window took no Quit")
wait_exit "$other" 10

# Raise answers; Quit is Exit: status 0, and the screen saver let go.
mpris Player Play >/dev/null
wait_until 5 test "$(saver_lines Inhibit)" -gt "$(saver_lines UnInhibit)" || failures+=("playing again held nothing off")
mpris "" Raise >/dev/null || failures+=("Raise failed")
mpris "" Quit >/dev/null || true
wait_exit "$PROGRAM_PID" 5
expect "Quit's exit status" "$EXIT_STATUS" 0
wait_until 5 test "$(saver_lines UnInhibit)" -eq "$(saver_lines Inhibit)" ||
    failures+=("after Quit the screen saver is still held off: $(tr '\n' ' ' <"$SAVER")")

# Without a session bus the program runs as before and says nothing about it.
unset DBUS_SESSION_BUS_ADDRESS
start_program env DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus "$WORK/program/orvane"
wait_for_window >/dev/null
sleep 1
kill -0 "$PROGRAM_PID" || failures+=("without a session bus the program ended: $(cat "$WORK/program.log")")
expect "what it says without a bus" "$(cat "$WORK/program.log")" ""
stop_program
conclude
