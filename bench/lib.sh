# What the whole-process benches share: the builds they measure, given as
#
#   bench/SCRIPT [--against COMMIT] [BUILD]
#
# BUILD (default build/) alone, or beside COMMIT, which is built from its own sources (not
# the working tree) in BUILD/against/SHA/ and measured in the same run; and what they read
# of a process in /proc. Source it after setting nothing; it sources tests/e2e/lib.sh.

bench_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
against=
if [ "${1:-}" = --against ]; then
    [ -n "${2:-}" ] || { echo "usage: $0 [--against COMMIT] [BUILD]" >&2; exit 2; }
    against=$2
    shift 2
fi
ORVANE_BUILD=$(cd "${1:-build}" && pwd)
export ORVANE_BUILD
source "$bench_here/../tests/e2e/lib.sh"
require git cmake

# Builds COMMIT once, benchmarks included; prints the build folder.
build_commit() {
    local sha folder
    sha=$(git -C "$bench_here/.." rev-parse --short "$1^{commit}") || fail "no commit '$1'"
    folder=$ORVANE_BUILD/against/$sha
    if [ ! -x "$folder/build/orvane" ]; then
        rm -rf "$folder"
        mkdir -p "$folder/src"
        git -C "$bench_here/.." archive "$sha" | tar -x -C "$folder/src"
        cmake -S "$folder/src" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DORVANE_TESTS=OFF -DORVANE_BENCHMARKS=ON >"$folder/configure.log" 2>&1 ||
            fail "configuring $sha failed: $folder/configure.log"
        cmake --build "$folder/build" -j "${MEASURE_JOBS:-4}" >"$folder/build.log" 2>&1 ||
            fail "building $sha failed: $folder/build.log"
    fi
    echo "$folder/build"
}

# BUILDS: the build folders, the given one first; LABELS: what the tables call them.
BUILDS=("$ORVANE_BUILD")
LABELS=("$(basename "$ORVANE_BUILD")")
if [ -n "$against" ]; then
    BUILDS+=("$(build_commit "$against")")
    LABELS+=("$against")
fi

# Whether program $2 of build $1 (orvane, orvane-frame) takes option $3, by its --help, read
# once a program: a build from before an option measures without it, and says so.
declare -A HELP=()
takes() {
    [ -n "${HELP[$1/$2]+set}" ] || HELP[$1/$2]=$("$1/$2" --help 2>&1 </dev/null || true)
    grep -qE -- "(^|[ ,])$3([ =,]|\$)" <<<"${HELP[$1/$2]}"
}

# The CPU time of every thread of the processes given so far, one "TID NANOSECONDS" a line,
# by the scheduler's own count: /proc/PID/stat counts whole clock ticks, a hundredth of a
# second, over a cycle a fifth of what the XCB floor's own share comes to.
thread_times() {
    local pid task
    for pid in "$@"; do
        for task in /proc/"$pid"/task/*; do
            echo "${task##*/} $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)"
        done
    done
}

# The CPU time in nanoseconds the threads in file $2 (as thread_times gives them) took since
# file $1 was taken, then how many threads ended between them: what those took since then
# counts for nothing.
cpu_since() {
    awk 'NR == FNR {was[$1] = $2; next} {n += $2 - ($1 in was ? was[$1] : 0); delete was[$1]}
        END {printf "%d %d\n", n, length(was)}' "$1" "$2"
}

# How often the threads of the processes given have been switched to so far.
switches() {
    local pid
    for pid in "$@"; do cat /proc/"$pid"/task/*/status; done | awk '/ctxt_switches/{n += $2} END{print n + 0}'
}

# The same for one thread of process $1: its main thread, or the one named $2.
thread_switches() {
    local status=/proc/$1/task/$1/status comm
    if [ -n "${2:-}" ]; then
        comm=$(grep -lx "$2" /proc/"$1"/task/*/comm | head -n1) || { echo 0; return; }
        status=$(dirname "$comm")/status
    fi
    awk '/ctxt_switches/{n += $2} END{print n}' "$status"
}

# $1 nanoseconds of CPU time over $2 as a percentage of one core; a count over them per second.
share() { awk -v t="$1" -v ns="$2" 'BEGIN{printf "%.3f %%", t / ns * 100}'; }
rate() { awk -v n="$1" -v ns="$2" 'BEGIN{printf "%.1f/s", n / (ns / 1e9)}'; }

# The median of the numbers given, those that are not numbers left out; "none" if none is.
median() {
    printf '%s\n' "$@" | grep -E '^[0-9.]+$' | sort -n |
        awk '{v[NR] = $1} END{if (!NR) print "none"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}' || true
}

# A row of the table: its name, then one value a build.
row() {
    printf '%-48s' "$1"
    shift
    printf '%-20s' "$@"
    echo
}
