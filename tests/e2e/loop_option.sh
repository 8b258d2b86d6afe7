# orvane --loop A-B goes round ticks A to B and never leaves them, started outside them at A
# and at twice the speed (--speed 2): the position the media controls give, read for 4 s,
# beside their Rate and LoopStatus.
source "$(dirname "$0")/lib.sh"
require gdbus

SERVICE=org.mpris.MediaPlayer2.orvane
TICK_US=189000

export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME=$WORK/config
start_xvfb
start_wm
start_pulse
start_session_bus
copy_program "$WORK/program"
failures=()

property() { # property
    gdbus call --session --dest "$SERVICE" --object-path /org/mpris/MediaPlayer2 \
        --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$1" |
        sed -E "s/^\(<(int64 )?//; s/>,\)$//; s/^'(.*)'$/\1/"
}
position() { property Position; }

start_program "$WORK/program/orvane" --tick 100 --loop 256-280 --speed 2
wait_for_window >/dev/null
wait_until 20 bus_name_owned "$SERVICE" || fail "the window offers no media player on the bus"
[ "$(property Rate)" = 2.0 ] || failures+=("--speed 2 gives Rate $(property Rate)")
[ "$(property LoopStatus)" = Track ] || failures+=("--loop gives LoopStatus $(property LoopStatus)")
seen=() went_round=0 last=-1
for _ in $(seq 1 40); do
    tick=$(($(position) / TICK_US))
    seen+=("$tick")
    [ "$tick" -lt "$last" ] && went_round=1
    last=$tick
    sleep 0.1
done
note "ticks seen: ${seen[*]}"
for tick in "${seen[@]}"; do
    [ "$tick" -ge 256 ] && [ "$tick" -le 280 ] || failures+=("the loop of 256 to 280 reached tick $tick")
done
# 25 ticks of 94.5 ms: a round in 2.4 s.
[ "$went_round" = 1 ] || failures+=("the loop never went round: ${seen[*]}")
stop_program
[ ! -s "$WORK/program.log" ] || failures+=("the program said: $(cat "$WORK/program.log")")
conclude
