#!/usr/bin/env bash
# The sound's figures, with the real program under Xvfb and a PulseAudio null sink:
#  - when each cycle's recording is heard after the tick that asks for it, and the heard
#    position against the picture's tick at every tick of two whole cycles
#    (orvane_sound_sync, from the server's own timing);
#  - how often the program's GUI thread wakes and how much CPU the program takes over a
#    cycle, for BUILD and, given --against, another build at the same time;
#  - the program's peak RSS with a 1 GiB recording beside it (/usr/bin/time -v).
#
#   bench/sound.sh [--against OTHER_BUILD] [BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
other=
if [ "${1:-}" = --against ]; then
    [ -n "${2:-}" ] || { echo "usage: $0 [--against OTHER_BUILD] [BUILD]" >&2; exit 2; }
    other=$(cd "$2" && pwd)
    shift 2
fi
ORVANE_BUILD=$(cd "${1:-build}" && pwd)
export ORVANE_BUILD
source "$here/../tests/e2e/lib.sh"
require /usr/bin/time xdotool
[ -x "$ORVANE_BUILD/bench/orvane_sound_sync" ] || fail "no $ORVANE_BUILD/bench/orvane_sound_sync: build the benchmarks"
cycle_seconds=${MEASURE_SECONDS:-123.4} # 653 ticks of 189 ms
clock_ticks=$(getconf CLK_TCK)

start_pulse

# 1. Two whole cycles of the recording against the picture, on a display of its own.
start_xvfb
"$ORVANE_BUILD/bench/orvane_sound_sync" >"$WORK/sync.txt" 2>"$WORK/sync.log" &
sync_pid=$!
track "$sync_pid"

# 2. One cycle of each build's program, each on its own display, all at once.
builds=("$ORVANE_BUILD")
[ -n "$other" ] && builds+=("$other")
pids=()
for build in "${builds[@]}"; do
    start_xvfb
    ORVANE_BUILD=$build copy_program "$WORK/$(basename "$build")"
    start_program "$WORK/$(basename "$build")/orvane"
    wait_for_window >/dev/null
    pids+=("$PROGRAM_PID")
done
# The program's CPU in clock ticks, and its GUI thread's wakeups (context switches), so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
wakeups() { awk '/ctxt_switches/{n += $2} END{print n}' "/proc/$1/task/$1/status"; }
cpu_before=() wakeups_before=()
for pid in "${pids[@]}"; do
    cpu_before+=("$(cpu_ticks "$pid")")
    wakeups_before+=("$(wakeups "$pid")")
done
began=$(date +%s%N)
sleep "$cycle_seconds"
elapsed=$(($(date +%s%N) - began))
for i in "${!pids[@]}"; do
    awk -v build="${builds[$i]}" -v t=$(($(cpu_ticks "${pids[$i]}") - cpu_before[i])) -v hz="$clock_ticks" \
        -v w=$(($(wakeups "${pids[$i]}") - wakeups_before[i])) -v ns="$elapsed" \
        'BEGIN{printf "%s: program CPU %.2f %% of one core, GUI thread woken %.1f times a second, over %.1f s\n",
               build, t / hz / (ns / 1e9) * 100, w / (ns / 1e9), ns / 1e9}'
    kill "${pids[$i]}"
done

# 3. Peak RSS with a 1 GiB recording: a valid header, then silence to the end (a sparse file).
folder="$WORK/gib"
copy_program "$folder"
data=$(((1 << 30) - 44))
{
    printf 'RIFF'
    le 4 $((data + 36))
    printf 'WAVEfmt '
    le 4 16
    le 2 1
    le 2 2
    le 4 44100
    le 4 $((44100 * 4))
    le 2 4
    le 2 16
    printf 'data'
    le 4 "$data"
} >"$folder/orvane.wav"
truncate -s 1G "$folder/orvane.wav"
start_program /usr/bin/time -v "$folder/orvane"
window=$(wait_for_window)
for _ in 1 2 3; do
    sleep 3
    press "$window" reset
done
sleep 3
press "$window" exit
wait_exit "$PROGRAM_PID" 5
awk -F': ' '/Maximum resident set size/{printf "with a 1 GiB recording: peak RSS %.1f MiB over 12 s and 3 Resets\n", $2 / 1024}' \
    "$WORK/program.log"

wait "$sync_pid" || fail "orvane_sound_sync failed: $(cat "$WORK/sync.log")"
echo "two cycles of the recording against the picture (audio position - tick x 189 ms):"
cat "$WORK/sync.txt"
