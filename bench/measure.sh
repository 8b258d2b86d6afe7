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
#  - for BUILD, the recording against the picture by the server's timing at the start and
#    after four Resets (orvane_sound_sync);
# and the frame tool's cost for a still of the last tick.
#
#   bench/measure.sh [--against COMMIT] [BUILD]
#
# MEASURE_STARTS (7), MEASURE_SECONDS (123.4, a cycle) and MEASURE_SERVERS ("pulseaudio
# pipewire") change how much is measured.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
require /usr/bin/time xdotool parec od
starts=${MEASURE_STARTS:-7}
cycle_seconds=${MEASURE_SECONDS:-123.4}
read -r -a servers <<<"${MEASURE_SERVERS:-pulseaudio pipewire}"
rss_at=30
watch_shown=$ORVANE_BUILD/bench/orvane_window_shown first_sample=$ORVANE_BUILD/bench/orvane_first_sample
[ -x "$watch_shown" ] || fail "$watch_shown is not built (it needs libxcb1-dev)"

# Whether the window of the program on display $1 is shown, or program $2 has ended.
shown_or_ended() {
    DISPLAY=$1 quiet window_id || ended "$2"
}

# Whether the null sink on sound server $1 renders less than 20 ms ahead.
sink_caught_up() {
    PULSE_SERVER=$1 pactl list sinks | awk '$1 == "Latency:" {lead = $2} END{exit !(lead != "" && lead < 20000)}'
}

# Starts build $1's program (build $2 of the run) on its display and sound server, with
# the sink's monitor recorded from before the exec; sets SHOWN_PID, SHOWN_MS and HEARD_MS.
# Nothing is polled meanwhile: two watchers of their own note the window's map and the
# first sample from the monitor (time of arrival, so a monitor that delivered silence ahead
# at its start counts for nothing), as processes started every few milliseconds beside the
# program slow its start by a third.
start_shown() {
    local build=$1 i=$2 shown=$WORK/shown$2.txt heard=$WORK/heard$2.txt window sound
    PULSE_SERVER=${pulse[$i]} parec --device=orvane_null.monitor --raw --format=s16le --rate=44100 --channels=1 \
        --latency-msec=5 2>/dev/null | "$first_sample" 30 >"$heard" &
    # Its recorder ends with it, on the first write after.
    sound=$!
    track "$sound"
    # An idle null sink renders up to 2 s ahead, and the monitor's short latency only takes
    # hold once that lead is spent: measured before then, the first sample arrives when the
    # lead runs out, whatever the program did.
    WAIT_INTERVAL=0.05 wait_until 10 sink_caught_up "${pulse[$i]}" || fail "the null sink kept its lead"
    DISPLAY=${displays[$i]} "$watch_shown" orvane 30 >"$shown" &
    window=$!
    track "$window"
    WAIT_INTERVAL=0.005 wait_until 10 grep -q ready "$shown" || fail "the watch for the window did not start"
    BEGAN=$(date +%s%N)
    DISPLAY=${displays[$i]} PULSE_SERVER=${pulse[$i]} "$build/orvane" >"$WORK/program$i.log" 2>&1 &
    SHOWN_PID=$!
    track "$SHOWN_PID"
    wait "$window" || fail "$build/orvane showed no window within 30 s: $(cat "$WORK/program$i.log")"
    # The pipeline's status is the recorder's, cut off by the watcher: what counts is the time.
    wait "$sound" || true
    [ -s "$heard" ] || fail "$build/orvane played nothing within 30 s: $(cat "$WORK/program$i.log")"
    SHOWN_MS=$((($(sed -n 2p "$shown") - BEGAN) / 1000000))
    HEARD_MS=$((($(cat "$heard") - BEGAN) / 1000000))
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

    # A whole cycle of every build at once, from its first tick on.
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
    began=$(date +%s%N)
    sleep "$rss_at"
    rss=()
    for pid in "${pids[@]}"; do rss+=("$(awk '/VmRSS/{printf "%.1f MiB", $2 / 1024}' "/proc/$pid/status")"); done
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
    for pid in "${pids[@]}"; do kill "$pid"; done

    echo
    echo "== on $server, over $(awk -v ns="$elapsed" 'BEGIN{printf "%.1f", ns / 1e9}') s, all builds at once"
    row "" "${LABELS[@]}"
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
