#!/usr/bin/env bash
# Whole-process figures of the real program under Xvfb, with sound into a null sink: the time
# from start until its window shows tick 0 (median of several starts), the CPU the program
# and its X server use over a whole cycle, the program's peak memory, and the frame tool's
# cost for a still of the last tick.
#
#   bench/measure.sh [BUILD]                  one build (default: build)
#   bench/measure.sh --against COMMIT [BUILD] BUILD and COMMIT side by side: COMMIT is built
#                                             in BUILD/against/, and the two run at the same
#                                             time, each on an X server of its own
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
against=
if [ "${1:-}" = --against ]; then
    [ -n "${2:-}" ] || { echo "usage: $0 [--against COMMIT] [BUILD]" >&2; exit 2; }
    against=$2
    shift 2
fi
ORVANE_BUILD=$(cd "${1:-build}" && pwd)
export ORVANE_BUILD
source "$here/../tests/e2e/lib.sh"
require /usr/bin/time xdotool git cmake
starts=${MEASURE_STARTS:-7}
cycle_seconds=${MEASURE_SECONDS:-123.4} # 653 ticks of 189 ms
clock_ticks=$(getconf CLK_TCK)

# Builds COMMIT from its own sources (not the working tree) once; prints the build folder.
build_commit() {
    local commit sha folder
    commit=$1
    sha=$(git -C "$here/.." rev-parse --short "$commit^{commit}") || fail "no commit '$commit'"
    folder=$ORVANE_BUILD/against/$sha
    if [ ! -x "$folder/build/orvane" ]; then
        rm -rf "$folder"
        mkdir -p "$folder/src"
        git -C "$here/.." archive "$sha" | tar -x -C "$folder/src"
        cmake -S "$folder/src" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DORVANE_TESTS=OFF -DORVANE_BENCHMARKS=OFF >"$folder/configure.log" 2>&1 ||
            fail "configuring $sha failed: $folder/configure.log"
        cmake --build "$folder/build" -j "${MEASURE_JOBS:-8}" >"$folder/build.log" 2>&1 ||
            fail "building $sha failed: $folder/build.log"
    fi
    echo "$folder/build"
}

# CPU time of process $1 so far, in clock ticks (all its threads).
cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$1/stat"
}

# Whether the program's window is shown, or the program has ended.
shown_or_ended() {
    quiet window_id || ended "$SHOWN_PID"
}

# Starts build $1's program on display $2 and waits until its window is shown (after the
# load step drew tick 0); sets SHOWN_PID, and SHOWN_MS to the milliseconds that took.
start_shown() {
    local build=$1 display=$2 start
    start=$(date +%s%N)
    DISPLAY=$display "$build/orvane" >"$WORK/program.log" 2>&1 &
    SHOWN_PID=$!
    track "$SHOWN_PID"
    DISPLAY=$display WAIT_INTERVAL=0.005 wait_until 30 shown_or_ended ||
        fail "$build/orvane showed no window within 30 s"
    ended "$SHOWN_PID" && fail "$build/orvane ended before its window showed: $(cat "$WORK/program.log")"
    SHOWN_MS=$(( ($(date +%s%N) - start) / 1000000 ))
}

median() {
    sort -n | awk '{v[NR] = $1} END{print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

builds=("$ORVANE_BUILD")
labels=("$(basename "$ORVANE_BUILD")")
if [ -n "$against" ]; then
    builds+=("$(build_commit "$against")")
    labels+=("$against")
fi

start_pulse
displays=()
xservers=()
for _ in "${builds[@]}"; do
    start_xvfb
    displays+=("$DISPLAY")
    xservers+=("${E2E_PIDS[-1]}")
done

# Start to first tick, the builds taking turns.
declare -A shown
for _ in $(seq "$starts"); do
    for i in "${!builds[@]}"; do
        start_shown "${builds[$i]}" "${displays[$i]}"
        shown[$i]+="$SHOWN_MS "
        kill "$SHOWN_PID"
        wait "$SHOWN_PID" 2>/dev/null || true
    done
done

# A whole cycle of every build at once, from its first tick on.
pids=()
for i in "${!builds[@]}"; do
    start_shown "${builds[$i]}" "${displays[$i]}"
    pids+=("$SHOWN_PID")
done
program_before=() xserver_before=()
for i in "${!builds[@]}"; do
    program_before+=("$(cpu_ticks "${pids[$i]}")")
    xserver_before+=("$(cpu_ticks "${xservers[$i]}")")
done
began=$(date +%s%N)
sleep "$cycle_seconds"
elapsed=$(( $(date +%s%N) - began ))
share() { # clock ticks over the elapsed nanoseconds, as a percentage of one core
    awk -v t="$1" -v hz="$clock_ticks" -v ns="$elapsed" 'BEGIN{printf "%.2f %%", t / hz / (ns / 1e9) * 100}'
}

printf '%-44s' ""
printf '%-16s' "${labels[@]}"
echo
row() {
    printf '%-44s' "$1"
    shift
    printf '%-16s' "$@"
    echo
}
values=()
for i in "${!builds[@]}"; do values+=("$(echo "${shown[$i]}" | tr ' ' '\n' | grep . | median) ms"); done
row "start to window shown with tick 0 (median)" "${values[@]}"
values=()
for i in "${!builds[@]}"; do values+=("$(share $(( $(cpu_ticks "${pids[$i]}") - program_before[i] )))"); done
row "program CPU over a cycle, of one core" "${values[@]}"
values=()
for i in "${!builds[@]}"; do values+=("$(share $(( $(cpu_ticks "${xservers[$i]}") - xserver_before[i] )))"); done
row "Xvfb CPU over the same cycle, of one core" "${values[@]}"
values=()
for i in "${!builds[@]}"; do
    values+=("$(awk '/VmHWM/{printf "%.1f MiB", $2 / 1024}' "/proc/${pids[$i]}/status")")
done
row "program peak RSS" "${values[@]}"
for pid in "${pids[@]}"; do kill "$pid"; done

values=()
for i in "${!builds[@]}"; do
    /usr/bin/time -v "${builds[$i]}/orvane-frame" --tick 652 --out "$WORK/f$i.png" 2>"$WORK/frame$i.log" >/dev/null
    values+=("$(awk -F': ' '/Elapsed \(wall/{print $2}' "$WORK/frame$i.log")")
done
row "orvane-frame --tick 652, wall" "${values[@]}"
echo "($starts starts each, polled every 5 ms; the cycle: ${cycle_seconds} s, all builds at once)"
