#!/usr/bin/env bash
# The whole desktop's cost of the real program, of BUILD and, given --against, of COMMIT
# side by side in one run: on PulseAudio's null sink, then on PipeWire's PulseAudio server,
# every build at once, each with an X server (Xvfb) and a sound server of its own:
#  - exec to tick 0 drawn (its window mapped, which the load step does once tick 0 is
#    drawn, as an X client watching the display sees it), and exec to the recording's
#    first sample arriving from the sink's monitor (an upper bound: the monitor is read
#    behind the sink), the median of several starts;
#  - over one whole cycle, the CPU of the program, its X server and its sound server (for
#    PipeWire: pipewire, wireplumber and pipewire-pulse), as a share of one core, and how
#    often the program's GUI thread, its sound thread and the sound server's threads wake;
#  - the program's RSS 30 s into that cycle;
#  - beside them over the same cycle, the floor of a window whose widgets paint it all: the same
#    window drawn by one widget the cheapest way Qt's painting allows (orvane_least_window, on an X server of
#    its own, with no sound), its CPU and its X server's;
#  - how long after its tick the recording's first sample arrives from the sink's monitor at
#    the wrap and after Reset (a noise recording, matched by cross-correlation);
#  - for BUILD, the recording against the picture by the server's timing at the start and
#    after four Resets (orvane_sound_sync);
# the frame tool's cost for a still of the last tick; and last bench/export.sh's figures of
# the exports, beside the same builds.
#
#   bench/measure.sh [--against COMMIT] [BUILD]
#
# MEASURE_STARTS (7), MEASURE_SECONDS (123.4, a cycle) and MEASURE_SERVERS ("pulseaudio
# pipewire") change how much is measured; MEASURE_EXPORTS=0 leaves the exports out.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
require /usr/bin/time xdotool parec od sox
starts=${MEASURE_STARTS:-7}
cycle_seconds=${MEASURE_SECONDS:-123.4}
read -r -a servers <<<"${MEASURE_SERVERS:-pulseaudio pipewire}"
rss_at=30
watch_shown=$ORVANE_BUILD/bench/orvane_window_shown first_sample=$ORVANE_BUILD/bench/orvane_first_sample
least_window=$ORVANE_BUILD/bench/orvane_least_window
heard_clock=$ORVANE_BUILD/bench/orvane_heard_clock offset_tool=$ORVANE_BUILD/tests/orvane_offset_in_recording
[ -x "$watch_shown" ] || fail "$watch_shown is not built (it needs libxcb1-dev)"
[ -x "$offset_tool" ] || fail "$offset_tool is not built (configure $ORVANE_BUILD with -DORVANE_TESTS=ON)"
# Noise for the restarts, as long as the recording.
noise=$WORK/noise.wav noise_raw=$WORK/noise.raw
write_noise "$noise" 124

# Whether the window of the program on display $1 is shown, or program $2 has ended.
shown_or_ended() {
    DISPLAY=$1 quiet window_id || ended "$2"
}

# Whether the least window shows on the display last started, or has ended.
least_shown_or_ended() {
    quiet xdotool search --onlyvisible --name '^orvane_least_window$' || ended "$least_pid"
}

# Starts build $1's program (build $2 of the run) with the arguments after them on its
# display and sound server, the sink's monitor recorded from before the exec into the
# command in RECORDER (the raw samples on its standard input, its output in
# $WORK/heard$2.txt); sets SHOWN_PID, SHOWN_AT (the window's map, as `date +%s%N`),
# BEGAN (the exec, likewise), MONITOR_PID and RECORDER_PID. Nothing is polled meanwhile: a
# watcher of its own notes the window's map, as processes started every few milliseconds
# beside the program slow its start by a third.
launch() {
    local build=$1 i=$2 shown=$WORK/shown$2.txt samples=$WORK/samples$2 window
    shift 2
    rm -f "$samples"
    mkfifo "$samples"
    PULSE_SERVER=${pulse[$i]} parec --device=orvane_null.monitor --raw --format=s16le --rate=44100 --channels=1 \
        --latency-msec=5 >"$samples" 2>/dev/null &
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
    DISPLAY=${displays[$i]} PULSE_SERVER=${pulse[$i]} "$build/orvane" "$@" >"$WORK/program$i.log" 2>&1 &
    SHOWN_PID=$!
    track "$SHOWN_PID"
    wait "$window" || fail "$build/orvane showed no window within 30 s: $(cat "$WORK/program$i.log")"
    SHOWN_AT=$(sed -n 2p "$shown")
}

# Starts build $1's program (build $2 of the run) as launch does; sets SHOWN_PID, SHOWN_MS
# and HEARD_MS, the exec to the window's map and to the first sample from the monitor (its
# time of arrival, so a monitor that delivered silence ahead at its start counts for nothing).
start_shown() {
    RECORDER=("$first_sample" 30)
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
# cross-correlation, taken back to its start).
heard_restarts() {
    local i=$2 heard=$WORK/restarts$2.raw window anchor event at found offset correlation
    RECORDER=("$heard_clock" 44100 "$heard")
    launch "$1" "$i" --tick 640 --recording "$noise"
    local events=($((SHOWN_AT + 13 * 189000000)))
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
    RESTART_MS=()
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

for server in "${servers[@]}"; do
    SOUND_SERVER=$server
    displays=() xservers=() pulse=() sound_pids=()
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

    # A whole cycle of every build at once, from its first tick on, and the least window beside.
    start_xvfb
    least_xserver=${E2E_PIDS[-1]}
    "$least_window" >"$WORK/least.log" 2>&1 &
    least_pid=$!
    track "$least_pid"
    wait_until 30 least_shown_or_ended ||
        fail "the least window did not show: $(cat "$WORK/least.log")"
    pids=()
    for i in "${!BUILDS[@]}"; do
        DISPLAY=${displays[$i]} PULSE_SERVER=${pulse[$i]} "${BUILDS[$i]}/orvane" >"$WORK/program$i.log" 2>&1 &
        pids+=("$!")
        track "$!"
        WAIT_INTERVAL=0.005 wait_until 30 shown_or_ended "${displays[$i]}" "$!" || fail "no window"
    done
    declare -A before=()
    for i in "${!BUILDS[@]}"; do
        # shellcheck disable=SC2086 # a PipeWire server is three processes
        before[$i]="$(cpu_ticks "${pids[$i]}") $(cpu_ticks "${xservers[$i]}") $(cpu_ticks ${sound_pids[$i]})
            $(thread_switches "${pids[$i]}") $(thread_switches "${pids[$i]}" orvane-sound) $(switches ${sound_pids[$i]})"
    done
    least_before="$(cpu_ticks "$least_pid") $(cpu_ticks "$least_xserver") $(thread_switches "$least_pid")"
    began=$(date +%s%N)
    sleep "$rss_at"
    rss=()
    for pid in "${pids[@]}" "$least_pid"; do rss+=("$(awk '/VmRSS/{printf "%.1f MiB", $2 / 1024}' "/proc/$pid/status")"); done
    sleep "$(awk -v c="$cycle_seconds" -v r="$rss_at" 'BEGIN{print c - r}')"
    elapsed=$(($(date +%s%N) - began))
    program=() xserver=() sound=() total=() gui=() sound_thread=() server_wakes=()
    for i in "${!BUILDS[@]}"; do
        read -r p x s g t w <<<"${before[$i]//$'\n'/ }"
        # shellcheck disable=SC2086
        read -r p2 x2 s2 g2 t2 w2 <<<"$(cpu_ticks "${pids[$i]}") $(cpu_ticks "${xservers[$i]}") $(cpu_ticks ${sound_pids[$i]}) $(thread_switches "${pids[$i]}") $(thread_switches "${pids[$i]}" orvane-sound) $(switches ${sound_pids[$i]})"
        program+=("$(share $((p2 - p)) "$elapsed")")
        xserver+=("$(share $((x2 - x)) "$elapsed")")
        sound+=("$(share $((s2 - s)) "$elapsed")")
        total+=("$(share $((p2 - p + x2 - x + s2 - s)) "$elapsed")")
        gui+=("$(rate $((g2 - g)) "$elapsed")")
        sound_thread+=("$([ "$t2" -gt 0 ] && rate $((t2 - t)) "$elapsed" || echo "(not named)")")
        server_wakes+=("$(rate $((w2 - w)) "$elapsed")")
    done
    read -r p x g <<<"$least_before"
    read -r p2 x2 g2 <<<"$(cpu_ticks "$least_pid") $(cpu_ticks "$least_xserver") $(thread_switches "$least_pid")"
    program+=("$(share $((p2 - p)) "$elapsed")")
    xserver+=("$(share $((x2 - x)) "$elapsed")")
    total+=("$(share $((p2 - p + x2 - x)) "$elapsed")")
    gui+=("$(rate $((g2 - g)) "$elapsed")")
    sound+=(–) sound_thread+=(–) server_wakes+=(–)
    for pid in "${pids[@]}" "$least_pid"; do kill "$pid"; done

    # The wrap and the Resets as the monitor hears them, the builds taking turns.
    wrap=() resets=()
    for i in "${!BUILDS[@]}"; do
        heard_restarts "${BUILDS[$i]}" "$i"
        wrap+=("${RESTART_MS[0]} ms")
        resets+=("$(IFS=/ && echo "${RESTART_MS[*]:1}") ms")
    done

    echo
    echo "== on $server, over $(awk -v ns="$elapsed" 'BEGIN{printf "%.1f", ns / 1e9}') s, all builds at once"
    row "" "${LABELS[@]}" "least window"
    values=()
    # shellcheck disable=SC2086 # the starts' figures, one a word
    for i in "${!BUILDS[@]}"; do values+=("$(median ${shown[$i]}) ms"); done
    row "exec to tick 0 drawn (median of $starts)" "${values[@]}"
    values=()
    # shellcheck disable=SC2086
    for i in "${!BUILDS[@]}"; do values+=("$(median ${heard[$i]}) ms"); done
    row "exec to first sample from the monitor (*)" "${values[@]}"
    row "program + X server + sound server CPU" "${total[@]}"
    row "  program CPU, of one core" "${program[@]}"
    row "  Xvfb CPU" "${xserver[@]}"
    row "  sound server CPU" "${sound[@]}"
    row "GUI thread wakeups" "${gui[@]}"
    row "sound thread wakeups" "${sound_thread[@]}"
    row "sound server wakeups (all its threads)" "${server_wakes[@]}"
    row "program RSS at ${rss_at} s" "${rss[@]}"
    row "the wrap's first sample from the monitor (*)" "${wrap[@]}"
    row "  after each of three Resets (*)" "${resets[@]}"

    sync=$ORVANE_BUILD/bench/orvane_sound_sync
    if [ -x "$sync" ]; then
        echo "${LABELS[0]}: the recording against the picture by the server's timing (audio - tick x 189 ms):"
        DISPLAY=${displays[0]} PULSE_SERVER=${pulse[0]} "$sync" --ticks 200 --reset-every 40 2>/dev/null
    fi
    e2e_stop_servers
done

echo
values=()
for i in "${!BUILDS[@]}"; do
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
