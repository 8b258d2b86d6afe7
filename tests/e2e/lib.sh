# Shared helpers of the end-to-end checks: a private X server, window manager and sound
# server per test, the built program copied into a folder of the test's own, and screenshots.
# Source it from a check; every helper fails the check loudly when its real part cannot run.

set -euo pipefail

: "${ORVANE_BUILD:?ORVANE_BUILD must name the build folder}"
: "${ORVANE_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvane-e2e.XXXXXX")
E2E_PIDS=()

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Fails the check with every problem gathered in the array named failures, one a line;
# passes it when there is none.
conclude() {
    if [ ${#failures[@]} -gt 0 ]; then
        printf 'FAIL: %s\n' "${failures[@]}" >&2
        exit 1
    fi
    note "ok"
}

note() {
    echo "-- $*"
}

# The names of the six files beside the program, as the build lists them.
[ -s "$ORVANE_BUILD/program_files.txt" ] || fail "the build lists no files beside the program"
mapfile -t PROGRAM_FILES <"$ORVANE_BUILD/program_files.txt"

require() {
    local command
    for command in "$@"; do
        command -v "$command" >/dev/null || fail "needs '$command', which is not installed"
    done
}

# Keeps a background process to be stopped when the check ends.
track() {
    E2E_PIDS+=("$1")
}

# Runs the command given every WAIT_INTERVAL seconds until it succeeds, for at most $1
# whole seconds; returns 1 when the time runs out. Every wait of the checks goes through it.
WAIT_INTERVAL=0.05
wait_until() {
    local limit=$1
    shift
    local deadline=$((${EPOCHREALTIME//[.,]/} + limit * 1000000))
    until "$@"; do
        [ "${EPOCHREALTIME//[.,]/}" -lt "$deadline" ] || return 1
        sleep "$WAIT_INTERVAL"
    done
}

# Runs the command given with its output discarded.
quiet() {
    "$@" >/dev/null 2>&1
}

# Whether process $1 has ended: gone, or waiting to be reaped.
ended() {
    ! kill -0 "$1" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]
}

# A file that passes for a document: the smallest PDF header and trailer.
write_stand_in_pdf() {
    printf '%%PDF-1.4\n%%%%EOF\n' >"$1"
}

# A private X server on a free display, 1024 x 768 like the screen the window is made for,
# or of the size $1 (WIDTHxHEIGHT).
start_xvfb() {
    require Xvfb xdpyinfo
    local size=${1:-1024x768} display
    for display in $(seq 90 140); do
        [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
        Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
        track $!
        export DISPLAY=":$display"
        wait_until 5 quiet xdpyinfo || fail "Xvfb did not start on :$display"
        return 0
    done
    fail "no free X display"
}

start_wm() {
    require openbox wmctrl
    openbox >"$WORK/openbox.log" 2>&1 &
    track $!
    wait_until 5 quiet wmctrl -m || fail "openbox did not start"
}

# A private PulseAudio server whose only sink is a null sink; its monitor is what the
# program plays. Exports PULSE_SERVER so the program (and parec) use it and nothing else.
start_pulse() {
    require pulseaudio pactl parec
    mkdir -p "$WORK/pulse"
    HOME="$WORK/pulse" XDG_RUNTIME_DIR="$WORK/pulse" pulseaudio -n --daemonize=no \
        --exit-idle-time=-1 --use-pid-file=false --disable-shm=yes \
        -L "module-native-protocol-unix socket=$WORK/pulse/native auth-anonymous=1" \
        -L "module-null-sink sink_name=orvane_null rate=44100 channels=2" \
        >"$WORK/pulse.log" 2>&1 &
    track $!
    export PULSE_SERVER="unix:$WORK/pulse/native"
    wait_until 5 quiet pactl info || fail "PulseAudio did not start"
}

# Records what the null sink plays, mono at 44.1 kHz, until stop_hearing.
start_hearing() {
    parec --device=orvane_null.monitor --raw --format=s16le --rate=44100 --channels=1 >"$WORK/heard.raw" &
    HEARING_PID=$!
    track "$HEARING_PID"
}

stop_hearing() {
    kill "$HEARING_PID"
    wait "$HEARING_PID" 2>/dev/null || true
}

# What was heard: sets HEARD_RMS (0 to 1) and HEARD_FREQUENCY (Hz, sox's rough estimate).
measure_heard() {
    local stats
    stats=$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$WORK/heard.raw" -n stat 2>&1)
    HEARD_RMS=$(awk '/RMS +amplitude/{print $3}' <<<"$stats")
    HEARD_FREQUENCY=$(awk '/Rough +frequency/{print $3}' <<<"$stats")
}

# A six-second sine tone of $2 Hz as a 16-bit mono WAV file $1.
write_tone() {
    sox -n -r 44100 -c 1 -b 16 "$1" synth 6 sine "$2" vol 0.5
}

# Copies the program and whatever of its files the build made into folder $1.
copy_program() {
    local folder=$1 file
    mkdir -p "$folder"
    cp "$ORVANE_BUILD/orvane" "$folder/"
    for file in "${PROGRAM_FILES[@]}"; do
        [ -f "$ORVANE_BUILD/$file" ] && cp "$ORVANE_BUILD/$file" "$folder/"
    done
    return 0
}

# Starts a program in the background with its output in $WORK/program.log; sets PROGRAM_PID.
start_program() {
    "$@" >"$WORK/program.log" 2>&1 &
    PROGRAM_PID=$!
    track "$PROGRAM_PID"
}

# The id of the program's mapped window; fails when there is none.
window_id() {
    local ids
    ids=$(xdotool search --onlyvisible --name '^orvane$' 2>/dev/null || true)
    [ -n "$ids" ] && echo "${ids%%$'\n'*}"
}

# Ends the program started last and waits until it is gone, with its window.
stop_program() {
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait_until 5 ended "$PROGRAM_PID" || fail "process $PROGRAM_PID still running 5 s after it was told to end"
    wait "$PROGRAM_PID" 2>/dev/null || true
}

# Minimises window $1, then shows and activates it again, as a user does from the taskbar.
minimise_and_restore() {
    xdotool windowminimize --sync "$1"
    sleep 1
    xdotool windowmap --sync "$1"
    xdotool windowactivate --sync "$1" 2>/dev/null || true
}

# Waits for the program's window to be mapped; prints its id.
wait_for_window() {
    require xdotool
    wait_until 10 quiet window_id || fail "the window did not appear"
    window_id
}

screenshot() {
    require import
    import -window root "$1"
}

# The colour of one pixel as RRGGBB.
pixel() {
    convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}

# Waits up to $2 seconds (default 5) for child process $1 to end and sets EXIT_STATUS.
# Call it directly, not in a command substitution: only the starting shell can reap it.
wait_exit() {
    local pid=$1 limit=${2:-5}
    wait_until "$limit" ended "$pid" || fail "process $pid still running after ${limit}s"
    EXIT_STATUS=0
    wait "$pid" || EXIT_STATUS=$?
}

# Prints the window's X Y WIDTH HEIGHT on the screen, in its pixels.
window_geometry() {
    xdotool getwindowgeometry --shell "$1" |
        awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}

# The red channel (0-255) of one pixel.
red_at() {
    echo $((16#$(pixel "$1" "$2" "$3" | cut -c1-2)))
}

# Stops every background process started so far (X server, window manager, ...), so that a
# check can start them afresh, on another screen size for one.
e2e_stop_servers() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    E2E_PIDS=()
}

# A private session bus carrying the AT-SPI bus, so the program's message texts can be read.
start_accessibility() {
    local launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$launcher" ] || fail "needs $launcher (package at-spi2-core)"
    mkdir -p "$WORK/a11y"
    HOME="$WORK/a11y" XDG_RUNTIME_DIR="$WORK/a11y" \
        dbus-daemon --session --nofork --address="unix:path=$WORK/a11y/session" >"$WORK/a11y/session.log" 2>&1 &
    track $!
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/a11y/session"
    wait_until 5 test -S "$WORK/a11y/session" || fail "the session bus did not start"
    trap 'stop_accessibility; e2e_cleanup' EXIT
    HOME="$WORK/a11y" XDG_RUNTIME_DIR="$WORK/a11y" "$launcher" --launch-immediately >"$WORK/a11y/launcher.log" 2>&1 &
    LAUNCHER_PID=$!
    track "$LAUNCHER_PID"
    wait_until 5 quiet accessibility_bus || fail "the accessibility bus did not start"
    A11Y_BUS=$(accessibility_bus)
}

# The accessibility bus's address; fails while it has none.
accessibility_bus() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.a11y.Bus.GetAddress 2>/dev/null | sed -n "s/^('\(.*\)',)$/\1/p" | grep .
}

# The launcher's own children (the accessibility bus and its registry) end with it.
stop_accessibility() {
    local pid
    if [ -n "${LAUNCHER_PID:-}" ]; then
        for pid in $(pgrep -P "$LAUNCHER_PID" 2>/dev/null); do
            kill "$pid" 2>/dev/null || true
        done
    fi
}

a11y() {
    gdbus call --address "$A11Y_BUS" "$@"
}

# Every node of the newest application's accessible tree, one a line, as
# "role<TAB>name<TAB>description".
accessible_tree() {
    local app
    app=$(a11y --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/accessible/root \
        --method org.a11y.atspi.Accessible.GetChildren 2>/dev/null | grep -o "':[0-9.]*'" | tail -n1 | tr -d "'") || true
    [ -n "$app" ] && accessible_node "$app" /org/a11y/atspi/accessible/root 0
}

# gdbus prints a string as ('text',) or (<'text'>,): the text, unquoted.
unquote() {
    sed -E "s/^\(<?['\"]//; s/['\"]>?,\)$//; s/\\\\(.)/\\1/g"
}

accessible_node() {
    local app=$1 node=$2 depth=$3 child role name description
    role=$(a11y --dest "$app" --object-path "$node" --method org.a11y.atspi.Accessible.GetRoleName 2>/dev/null | unquote) || true
    name=$(a11y --dest "$app" --object-path "$node" --method org.freedesktop.DBus.Properties.Get \
        org.a11y.atspi.Accessible Name 2>/dev/null | unquote) || true
    description=$(a11y --dest "$app" --object-path "$node" --method org.freedesktop.DBus.Properties.Get \
        org.a11y.atspi.Accessible Description 2>/dev/null | unquote) || true
    printf '%s\t%s\t%s\n' "$role" "$name" "$description"
    [ "$depth" -lt 5 ] || return 0
    for child in $(a11y --dest "$app" --object-path "$node" --method org.a11y.atspi.Accessible.GetChildren 2>/dev/null |
        grep -o "/org/a11y/atspi/accessible/[0-9a-z]*"); do
        accessible_node "$app" "$child" $((depth + 1))
    done
}
