#!/usr/bin/env bash
# The whole desktop's cost of the real program, of BUILD and, given --against, of COMMIT
# side by side in one run: on PulseAudio's null sink, then on PipeWire's PulseAudio server,
# every build at once, each with an X server (Xvfb), a sound server and a session bus of its
# own (a private dbus-daemon, as a desktop has one: without it Qt and the program look for
# one at every start and give up, which no desktop makes them do):
#  - exec to tick 0 drawn (its window mapped, which the load step does once tick 0 is
#    drawn, as an X client watching the display sees it), and exec to the recording's
#    first sample arriving from the sink's monitor (an upper bound: the monitor is read
#    behind the sink), the median of several starts;
#  - over one whole cycle, the CPU of the program, its X server, its sound server (for
#    PipeWire: pipewire, wireplumber and pipewire-pulse) and its session bus, as a share of
#    one core, and how often the program's GUI thread, its sound thread and the sound
#    server's threads wake;
#  - the program's RSS 30 s into that cycle;
#  - beside them over the same cycle, each on servers of its own, what the same work costs
#    done more cheaply: the least window (orvane_least_window: the same window drawn by one
#    widget the cheapest way Qt's painting allows, with a session bus), the least of a window
#    painted through Qt's widgets; the XCB floor (orvane_xcb_floor: what the window shows each
#    tick, drawn by the X server alone), the floor of the picture; paplay of the recording,
#    the floor of the sound; and the two floors together, the floor of the whole desktop;
#  - how long after its tick the recording's first sample arrives from the sink's monitor at
#    the wrap and after Reset (a noise recording, matched by cross-correlation);
#  - for BUILD, the recording against the picture by the server's timing at the start and
#    after four Resets (orvane_sound_sync);
# the frame tool's cost for a still of the last tick; and last bench/export.sh's figures of
# the exports, beside the same builds. A build that lacks an option a figure needs (--tick,
# --recording; its --help tells) is measured without it, and the table says what it skipped.
#
#   bench/measure.sh [--against COMMIT] [BUILD]
#
# MEASURE_STARTS (7), MEASURE_SECONDS (123.4, a cycle) and MEASURE_SERVERS ("pulseaudio
# pipewire") change how much is measured; MEASURE_EXPORTS=0 leaves the exports out.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
require /usr/bin/time xdotool parec paplay od sox
starts=${MEASURE_STARTS:-7}
cycle_seconds=${MEASURE_SECONDS:-123.4}
read -r -a servers <<<"${MEASURE_SERVERS:-pulseaudio pipewire}"
# RSS halfway into a short cycle, else 30 s in.
rss_at=$(awk -v c="$cycle_seconds" 'BEGIN{print (c < 60 ? c / 2 : 30)}')
watch_shown=$ORVANE_BUILD/bench/orvane_window_shown first_sample=$ORVANE_BUILD/bench/orvane_first_sample
least_window=$ORVANE_BUILD/bench/orvane_least_window xcb_floor=$ORVANE_BUILD/bench/orvane_xcb_floor
heard_clock=$ORVANE_BUILD/bench/orvane_heard_clock offset_tool=$ORVANE_BUILD/tests/orvane_offset_in_recording
[ -x "$xcb_floor" ] || fail "$xcb_floor is not built (it needs libxcb1-dev)"
[ -x "$watch_shown" ] || fail "$watch_shown is not built (it needs libxcb1-dev)"
[ -x "$offset_tool" ] || fail "$offset_tool is not built (configure $ORVANE_BUILD with -DORVANE_TESTS=ON)"
# Noise for the restarts, as long as the recording.
noise=$WORK/noise.wav noise_raw=$WORK/noise.raw
write_noise "$noise" 124
# The recording twice over, so that paplay plays on past the cycle measured.
recording_twice=$WORK/recording-twice.wav
sox "$ORVANE_BUILD/orvane.wav" "$ORVANE_BUILD/orvane.wav" "$recording_twice"

# Whether a window named $2 shows on display $1, or process $3 has ended.
shown_or_ended() {
    DISPLAY=$1 quiet xdotool search --onlyvisible --name "^$2\$" || ended "$3"
}

# Starts build $1's program (build $2 of the run) with the arguments after them on its
# display and sound server, the sink's monitor recorded from before the exec into the
# command in RECORDER (the raw samples on its standard input, its output in
# $WORK/heard$2.txt), the monitor asking for a latency of MONITOR_MS; sets SHOWN_PID,
# SHOWN_AT (the window's map, as `date +%s%N`), BEGAN (the exec, likewise), MONITOR_PID and
# RECORDER_PID. Nothing is polled meanwhile: a watcher of its own notes the window's map, as
# processes started every few milliseconds beside the program slow its start by a third.
launch() {
    local build=$1 i=$2 shown=$WORK/shown$2.txt samples=$WORK/samples$2 window
    shift 2
    rm -f "$samples"
    mkfifo "$samples"
    PULSE_SERVER=${pulse[$i]} parec --device=orvane_null.monitor --raw --format=s16le --rate=44100 --channels=1 \
        --latency-msec="$MONITOR_MS" >"$samples" 2>/dev/null &
    MONITOR_PID=$!
    track "$MONITOR_PID"
    "${RECORDER[@]}" <"$samples" >"$WORK/heard$i.txt" &
    RECORDER_PID=$!
    track "$RECORDER_PID"
    WAIT_INTERVAL=0.05 wait_until 10 sink_caught_up "${pulse[$i]}" || fail "the null sink kept its lead"
    DISPLAY=${displays[$i]} "$watch_shown" orvane 30 >"$shown" &
    window=$!
    track "$window"
    WAIT_INTERVAL=0.005 wait_until 10 grep -q ready "$shown" || fail "the watch for the window did not start"
    BEGAN=$(date +%s%N)
    DISPLAY=${displays[$i]} PULSE_SERVER=${pulse[$i]} DBUS_SESSION_BUS_ADDRESS=${buses[$i]} \
        "$build/orvane" "$@" >"$WORK/program$i.log" 2>&1 &
    SHOWN_PID=$!
    track "$SHOWN_PID"
    wait "$window" || fail "$build/orvane showed no window within 30 s: $(cat "$WORK/program$i.log")"
    SHOWN_AT=$(sed -n 2p "$shown")
}

# Starts build $1's program (build $2 of the run) as launch does; sets SHOWN_PID, SHOWN_MS
# and HEARD_MS, the exec to the window's map and to the first sample from the monitor (its
# time of arrival, so a monitor that delivered silence ahead at its start counts for nothing).
start_shown() {
    RECORDER=("$first_sample" 30) MONITOR_MS=5
    launch "$1" "$2"
    # The recorder ends at the first sample, and the monitor with it on its next write.
    wait "$RECORDER_PID" || true
    [ -s "$WORK/heard$2.txt" ] || fail "$1/orvane played nothing within 30 s: $(cat "$WORK/program$2.log")"
    SHOWN_MS=$(((SHOWN_AT - BEGAN) / 1000000))
    HEARD_MS=$((($(cat "$WORK/heard$2.txt") - BEGAN) / 1000000))
}

# The recording's restarts as the sink's monitor hears them, for build $1 (build $2 of the
# run): started at tick 640 with a noise recording, its clock wraps to tick 0 thirteen
# ticks after its window shows; then Reset is pressed three times, 3 s apart. Sets
# RESTART_MS: for the wrap and each Reset, how long after its tick the recording's first
# sample arrived from the monitor (where the recording is heard half a second on, found by
# cross-correlation, taken back to its start), or what was skipped: a build without --tick
# starts at tick 0 and has no wrap measured, one without --recording nothing.
heard_restarts() {
    local i=$2 heard=$WORK/restarts$2.raw window anchor event at found offset correlation events=()
    RESTART_MS=()
    if ! takes "$1" orvane --recording; then
        RESTART_MS=("skipped, no --recording" "skipped")
        return
    fi
    RECORDER=("$heard_clock" 44100 "$heard") MONITOR_MS=5
    # PipeWire runs its graph in cycles as short as its shortest stream asks for, and starts a
    # sound begun anew on the next one: a 5 ms monitor would shorten the cycles the program's
    # stream gets (42.7 ms alone) and hide what they cost. 100 ms leaves them; its monitor
    # hands over what was played, never what was rewound, sample by sample all the same.
    [ "$SOUND_SERVER" = pipewire ] && MONITOR_MS=100
    if takes "$1" orvane --tick; then
        launch "$1" "$i" --tick 640 --recording "$noise"
        events=($((SHOWN_AT + 13 * 189000000)))
    else
        launch "$1" "$i" --recording "$noise"
        RESTART_MS=("skipped, no --tick")
    fi
    sleep 4
    window=$(DISPLAY=${displays[$i]} window_id) || fail "$1/orvane has no window"
    # Over the Reset button. The button acts on the release, xdotool's last word a few
    # milliseconds before it ends (given no delay, as it otherwise waits 100 ms after).
    DISPLAY=${displays[$i]} xdotool mousemove --window "$window" 44 72
    for _ in 1 2 3; do
        DISPLAY=${displays[$i]} xdotool click --delay 0 1
        events+=("$(date +%s%N)")
        sleep 3
    done
    kill "$SHOWN_PID" "$MONITOR_PID"
    wait "$SHOWN_PID" 2>/dev/null || true
    wait "$RECORDER_PID" || fail "the monitor's recording of $1/orvane failed"
    anchor=$(cat "$WORK/heard$i.txt")
    for event in "${events[@]}"; do
        at=$(awk -v e="$event" -v a="$anchor" 'BEGIN{printf "%.4f", (e - a) / 1e9 + 0.5}')
        found=$("$offset_tool" "$noise_raw" "$heard" "$at" 0.2 0 1) || fail "nothing of the recording heard at $at s"
        read -r offset correlation <<<"$found"
        if awk -v c="$correlation" 'BEGIN{exit !(c > 0.9)}'; then
            RESTART_MS+=("$(awk -v o="$offset" 'BEGIN{printf "%.0f", (0.5 - o) * 1000}')")
        else
            RESTART_MS+=("?")
        fi
    done
}

# The parts of column $1 of the cycle's table: its process, its X server, its sound server
# (a PipeWire server is three processes) and its session bus, each maybe none.
parts=(pid x sound bus)
declare -A part_names=([pid]=program [x]="X server" [sound]="sound server" [bus]="session bus")

# Notes the threads' CPU times of column $1's parts in $WORK/cpu.$1.PART.$2 and prints how
# often so far its main thread, its sound thread and its sound server's threads were
# switched to.
snapshot() {
    local part list
    for part in "${parts[@]}"; do
        list=col_$part[$1]
        # shellcheck disable=SC2086 # one word a process
        thread_times ${!list} >"$WORK/cpu.$1.$part.$2"
    done
    # shellcheck disable=SC2086
    echo "$(thread_switches "${col_pid[$1]}") $(thread_switches "${col_pid[$1]}" orvane-sound) $(switches ${col_sound[$1]})"
}

# CPU time $2 over $3 nanoseconds as share does, of a column's part whose processes $1
# lists; - where the column has no such part.
part_share() { if [ -n "$1" ]; then share "$2" "$3"; else echo -; fi; }

# Why PipeWire's starts differ: no drift, but where in its graph's cycle each start falls.
pipewire_note() {
    echo "(on PipeWire a sound begun anew is heard from its first sample once the graph's next cycle"
    echo " begins, a cycle the program's stream alone leaves at 2048 frames at 48 kHz, 42.7 ms: each"
    echo " start is late by where in a cycle its Reset falls. 40 ticks are 7560 ms, 177.19 cycles, so"
    echo " each Reset falls 8.0 ms further into one and its start reads 8 ms on, a cycle back every"
    echo " fifth: not a drift. The server's timing puts each start about a cycle ahead of where the"
    echo " monitor hears it: the restarts above are as heard)"
}

for server in "${servers[@]}"; do
    SOUND_SERVER=$server
    displays=() xservers=() pulse=() sound_pids=() buses=() bus_pids=()
    for i in "${!BUILDS[@]}"; do
        start_xvfb
        displays+=("$DISPLAY")
        xservers+=("${E2E_PIDS[-1]}")
        unset PIPEWIRE_PID WIREPLUMBER_PID
        mkdir -p "$WORK/sound$i"
        WORK=$WORK/sound$i start_pulse
        pulse+=("$PULSE_SERVER")
        if [ "$server" = pipewire ]; then
            sound_pids+=("$PIPEWIRE_PID $WIREPLUMBER_PID $PULSE_PID")
        else
            sound_pids+=("$PULSE_PID")
        fi
        # A session bus, as a desktop has: without one Qt and the program look for it at
        # every start and give up, which a desktop never makes them do.
        WORK=$WORK/sound$i start_session_bus
        buses+=("$DBUS_SESSION_BUS_ADDRESS")
        bus_pids+=("${E2E_PIDS[-1]}")
        unset DBUS_SESSION_BUS_ADDRESS
    done

    # Exec to tick 0 drawn and to the first sample heard, the builds taking turns.
    declare -A shown=() heard=()
    for _ in $(seq "$starts"); do
        for i in "${!BUILDS[@]}"; do
            start_shown "${BUILDS[$i]}" "$i"
            shown[$i]+="$SHOWN_MS "
            heard[$i]+="$HEARD_MS "
            kill "$SHOWN_PID"
            wait "$SHOWN_PID" 2>/dev/null || true
        done
    done

    # A whole cycle of every build at once, from its first tick on, and beside them the
    # floors, each on servers of its own: the least window (with a session bus, as Qt looks
    # for one) and the XCB client on an X server each, paplay of the recording on a sound
    # server. Each column: its process, its X server, its sound server, its session bus.
    col_pid=() col_x=() col_sound=() col_bus=()
    for i in "${!BUILDS[@]}"; do
        DISPLAY=${displays[$i]} PULSE_SERVER=${pulse[$i]} DBUS_SESSION_BUS_ADDRESS=${buses[$i]} \
            "${BUILDS[$i]}/orvane" >"$WORK/program$i.log" 2>&1 &
        track "$!"
        col_pid+=("$!") col_x+=("${xservers[$i]}") col_sound+=("${sound_pids[$i]}") col_bus+=("${bus_pids[$i]}")
        WAIT_INTERVAL=0.005 wait_until 30 shown_or_ended "${displays[$i]}" orvane "$!" || fail "no window"
    done
    start_xvfb
    col_x+=("${E2E_PIDS[-1]}")
    WORK=$WORK/least start_session_bus
    col_bus+=("${E2E_PIDS[-1]}")
    "$least_window" >"$WORK/least.log" 2>&1 &
    track "$!"
    col_pid+=("$!") col_sound+=("")
    unset DBUS_SESSION_BUS_ADDRESS
    wait_until 30 shown_or_ended "$DISPLAY" orvane_least_window "${col_pid[-1]}" ||
        fail "the least window did not show: $(cat "$WORK/least.log")"
    start_xvfb
    col_x+=("${E2E_PIDS[-1]}")
    "$xcb_floor" >"$WORK/xcb.log" 2>&1 &
    track "$!"
    col_pid+=("$!") col_sound+=("") col_bus+=("")
    wait_until 30 shown_or_ended "$DISPLAY" orvane_xcb_floor "${col_pid[-1]}" ||
        fail "the XCB floor did not show: $(cat "$WORK/xcb.log")"
    unset PIPEWIRE_PID WIREPLUMBER_PID
    WORK=$WORK/paplay start_pulse
    if [ "$server" = pipewire ]; then
        col_sound+=("$PIPEWIRE_PID $WIREPLUMBER_PID $PULSE_PID")
    else
        col_sound+=("$PULSE_PID")
    fi
    paplay "$recording_twice" >"$WORK/paplay.log" 2>&1 &
    track "$!"
    col_pid+=("$!") col_x+=("") col_bus+=("")
    columns=("${LABELS[@]}" "least window" "XCB floor" "paplay")
    floors=$((${#columns[@]} - 3))
    declare -A before=()
    for c in "${!columns[@]}"; do before[$c]=$(snapshot "$c" before); done
    began=$(date +%s%N)
    sleep "$rss_at"
    rss=()
    for pid in "${col_pid[@]}"; do rss+=("$(awk '/VmRSS/{printf "%.1f MiB", $2 / 1024}' "/proc/$pid/status")"); done
    sleep "$(awk -v c="$cycle_seconds" -v r="$rss_at" 'BEGIN{print c - r}')"
    elapsed=$(($(date +%s%N) - began))
    program=() xserver=() sound=() bus=() total=() gui=() sound_thread=() server_wakes=() cpu=() lost=()
    for c in "${!columns[@]}"; do
        for pid in ${col_pid[$c]} ${col_x[$c]} ${col_sound[$c]}; do
            ! ended "$pid" || fail "${columns[$c]}: process $pid ended during the cycle"
        done
        read -r g t w <<<"${before[$c]}"
        read -r g2 t2 w2 <<<"$(snapshot "$c" after)"
        declare -A took=()
        for part in "${parts[@]}"; do
            read -r "took[$part]" ended_threads <<<"$(cpu_since "$WORK/cpu.$c.$part.before" "$WORK/cpu.$c.$part.after")"
            [ "$ended_threads" -eq 0 ] || lost+=("${columns[$c]}'s ${part_names[$part]} $ended_threads")
        done
        program+=("$(share "${took[pid]}" "$elapsed")")
        xserver+=("$(part_share "${col_x[$c]}" "${took[x]}" "$elapsed")")
        sound+=("$(part_share "${col_sound[$c]}" "${took[sound]}" "$elapsed")")
        bus+=("$(part_share "${col_bus[$c]}" "${took[bus]}" "$elapsed")")
        cpu+=($((took[pid] + took[x] + took[sound] + took[bus])))
        total+=("$(share "${cpu[-1]}" "$elapsed")")
        gui+=("$(rate $((g2 - g)) "$elapsed")")
        if [ "$c" -ge "$floors" ]; then
            sound_thread+=(-)
        else
            sound_thread+=("$([ "$t2" -gt 0 ] && rate $((t2 - t)) "$elapsed" || echo "(not named)")")
        fi
        server_wakes+=("$([ -n "${col_sound[$c]}" ] && rate $((w2 - w)) "$elapsed" || echo -)")
    done
    for pid in "${col_pid[@]}"; do kill "$pid"; done

    # The wrap and the Resets as the monitor hears them, the builds taking turns.
    wrap=() resets=()
    for i in "${!BUILDS[@]}"; do
        heard_restarts "${BUILDS[$i]}" "$i"
        wrap+=("${RESTART_MS[0]}$([[ ${RESTART_MS[0]} == skipped* ]] || echo " ms")")
        resets+=("$(IFS=/ && echo "${RESTART_MS[*]:1}")$([[ ${RESTART_MS[1]} == skipped* ]] || echo " ms")")
    done

    echo
    echo "== on $server, over $(awk -v ns="$elapsed" 'BEGIN{printf "%.1f", ns / 1e9}') s, all at once"
    row "" "${columns[@]}"
    values=()
    # shellcheck disable=SC2086 # the starts' figures, one a word
    for i in "${!BUILDS[@]}"; do values+=("$(median ${shown[$i]}) ms"); done
    row "exec to tick 0 drawn (median of $starts)" "${values[@]}"
    values=()
    # shellcheck disable=SC2086
    for i in "${!BUILDS[@]}"; do values+=("$(median ${heard[$i]}) ms"); done
    row "exec to first sample from the monitor (*)" "${values[@]}"
    row "its CPU + its servers' + its bus', of one core" "${total[@]}"
    row "  its own CPU" "${program[@]}"
    row "  Xvfb CPU" "${xserver[@]}"
    row "  sound server CPU" "${sound[@]}"
    row "  session bus CPU" "${bus[@]}"
    row "GUI (main) thread wakeups" "${gui[@]}"
    row "sound thread wakeups" "${sound_thread[@]}"
    row "sound server wakeups (all its threads)" "${server_wakes[@]}"
    row "RSS at ${rss_at} s" "${rss[@]}"
    row "the wrap's first sample from the monitor (*)" "${wrap[@]}"
    row "  after each of three Resets (*)" "${resets[@]}"
    echo "the floor of the whole desktop, the XCB floor and paplay with their servers:" \
        "$(share $((cpu[floors + 1] + cpu[floors + 2])) "$elapsed")"
    # Qt's pool ends the threads it started with once they have idled 30 s.
    [ ${#lost[@]} -eq 0 ] || echo "(threads that ended during the cycle, what they took in it not counted: $(
        IFS=,
        echo "${lost[*]}" | sed 's/,/, /g'
    ))"

    sync=$ORVANE_BUILD/bench/orvane_sound_sync
    if [ -x "$sync" ]; then
        echo "${LABELS[0]}: the recording against the picture by the server's timing (audio - tick x 189 ms):"
        DISPLAY=${displays[0]} PULSE_SERVER=${pulse[0]} DBUS_SESSION_BUS_ADDRESS=${buses[0]} \
            "$sync" --ticks 200 --reset-every 40 2>/dev/null
        [ "$server" = pipewire ] && pipewire_note
    fi
    e2e_stop_servers
done

echo
values=()
for i in "${!BUILDS[@]}"; do
    if ! takes "${BUILDS[$i]}" orvane-frame --tick; then
        values+=("skipped, no --tick")
        continue
    fi
    /usr/bin/time -v "${BUILDS[$i]}/orvane-frame" --tick 652 --out "$WORK/f$i.png" 2>"$WORK/frame$i.log" >/dev/null
    values+=("$(awk -F': ' '/Elapsed \(wall/{print $2}' "$WORK/frame$i.log")")
done
row "orvane-frame --tick 652, wall" "${values[@]}"
echo "(*) when the sink's monitor first delivers a sample: a null sink hands its monitor what it"
echo "    renders, up to its latency ahead of playing it, and never what it rewinds"

if [ "${MEASURE_EXPORTS:-1}" != 0 ]; then
    echo
    "$bench_here/export.sh" ${against:+--against "$against"} "$ORVANE_BUILD"
fi
