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
        kill -CONT "$pid" 2>/dev/null || true # one a check stopped ends too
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
# whole seconds; returns 1 when the time runs out. Every wait of the checks goes through it:
# waits for something to start are generous, as a loaded machine is slow to start things,
# while a check that something happens at once keeps its own short limit.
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

# A desktop opener in $WORK/bin (first on the program's PATH where a check puts it there)
# whose whole script is the shell line $1: the document buttons then start no real viewer.
stand_in_opener() {
    mkdir -p "$WORK/bin"
    printf '#!/bin/sh\n%s\n' "$1" >"$WORK/bin/xdg-open"
    chmod +x "$WORK/bin/xdg-open"
}

# A private X server on a free display, 1024 x 768 like the screen the window is made for,
# or of the size $1 (WIDTHxHEIGHT).
start_xvfb() {
    require Xvfb xdpyinfo
    local size=${1:-1024x768} options
    # More of the server's options, such as "-extension MIT-SHM", from XVFB_OPTIONS.
    read -r -a options <<<"${XVFB_OPTIONS:-}"
    # Xvfb takes a free display itself and names it once it listens, so checks that run side
    # by side never share one.
    rm -f "$WORK/xvfb.display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "${options[@]}" 3>"$WORK/xvfb.display" >"$WORK/xvfb.log" 2>&1 &
    track $!
    wait_until 20 test -s "$WORK/xvfb.display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$WORK/xvfb.display")"
    wait_until 20 quiet xdpyinfo || fail "Xvfb did not start on $DISPLAY"
}

# A window manager on the private X server. A loaded machine may take a while to start
# it; one that died is started once more, and the failure says what it printed.
start_wm() {
    require openbox wmctrl
    local attempt pid
    for attempt in 1 2; do
        openbox >>"$WORK/openbox.log" 2>&1 &
        pid=$!
        track "$pid"
        wait_until 60 eval 'quiet wmctrl -m || ended "$pid"'
        quiet wmctrl -m && return 0
        ended "$pid" || break
    done
    fail "openbox did not start: $(tail -n 3 "$WORK/openbox.log" | tr '\n' ' ')"
}

# The sound server the checks play on: PulseAudio itself, or PipeWire's PulseAudio server
# (ORVANE_SOUND_SERVER=pipewire), which ctest runs the checks marked for it on as well.
SOUND_SERVER=${ORVANE_SOUND_SERVER:-pulseaudio}

# A private sound server whose only sink is a null sink; its monitor is what the program
# plays. Exports PULSE_SERVER so the program (and parec) use it and nothing else, and sets
# PULSE_PID to the process that serves the PulseAudio protocol. Called again, it starts a
# new server in the same place.
start_pulse() {
    require pactl parec
    mkdir -p "$WORK/pulse"
    if [ "$SOUND_SERVER" = pipewire ]; then
        start_pipewire_pulse
    else
        require pulseaudio
        HOME="$WORK/pulse" XDG_RUNTIME_DIR="$WORK/pulse" pulseaudio -n --daemonize=no \
            --exit-idle-time=-1 --use-pid-file=false --disable-shm=yes \
            -L "module-native-protocol-unix socket=$WORK/pulse/native auth-anonymous=1" \
            -L "module-null-sink sink_name=orvane_null rate=44100 channels=2" \
            >>"$WORK/pulse.log" 2>&1 &
        PULSE_PID=$!
        track "$PULSE_PID"
    fi
    export PULSE_SERVER="unix:$WORK/pulse/native"
    wait_until 20 quiet pactl info || fail "the sound server did not start"
    if [ "$SOUND_SERVER" = pipewire ]; then
        quiet pactl load-module module-null-sink sink_name=orvane_null rate=44100 channels=2 ||
            fail "PipeWire made no null sink"
        pactl set-default-sink orvane_null
    fi
}

# PipeWire's PulseAudio server on a PipeWire and WirePlumber of the check's own, with a
# session bus of their own and no devices, so no real sound card is touched; its socket is
# where start_pulse's PulseAudio puts its own. The PipeWire daemon outlives a server killed
# by the check, and a new PulseAudio server joins it; PIPEWIRE_PID and WIREPLUMBER_PID are
# set.
start_pipewire_pulse() {
    require pipewire wireplumber pipewire-pulse dbus-daemon
    local home=$WORK/pipewire
    # Its runtime folder is $WORK, whose pulse/ gets the socket.
    local environment=(env -u PULSE_SERVER HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state"
        XDG_RUNTIME_DIR="$WORK" DBUS_SESSION_BUS_ADDRESS="unix:path=$home/bus" DISPLAY=)
    if [ -z "${PIPEWIRE_PID:-}" ]; then
        mkdir -p "$home/config/wireplumber/main.lua.d" "$home/config/wireplumber/bluetooth.lua.d"
        printf '%s\n' 'alsa_monitor.enabled = false' 'v4l2_monitor.enabled = false' 'libcamera_monitor.enabled = false' \
            >"$home/config/wireplumber/main.lua.d/90-no-devices.lua"
        echo 'bluez_monitor.enabled = false' >"$home/config/wireplumber/bluetooth.lua.d/90-no-devices.lua"
        "${environment[@]}" dbus-daemon --session --nofork --address="unix:path=$home/bus" >>"$WORK/pulse.log" 2>&1 &
        track $!
        wait_until 20 test -S "$home/bus" || fail "PipeWire's session bus did not start"
        "${environment[@]}" pipewire >>"$WORK/pulse.log" 2>&1 &
        PIPEWIRE_PID=$!
        track "$PIPEWIRE_PID"
        wait_until 20 test -S "$WORK/pipewire-0" || fail "PipeWire did not start"
        "${environment[@]}" wireplumber >>"$WORK/pulse.log" 2>&1 &
        WIREPLUMBER_PID=$!
        track "$WIREPLUMBER_PID"
    fi
    "${environment[@]}" pipewire-pulse >>"$WORK/pulse.log" 2>&1 &
    PULSE_PID=$!
    track "$PULSE_PID"
}

# How often program $1's sound thread has been switched to so far (it is named orvane-sound).
sound_thread_wakeups() {
    local comm
    comm=$(grep -lx orvane-sound /proc/"$1"/task/*/comm | head -n1) || fail "program $1 has no sound thread"
    awk '/ctxt_switches/{n += $2} END{print n}' "$(dirname "$comm")/status"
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

# Records $1 seconds of what the null sink plays, as start_hearing does. The monitor runs on
# the sink's clock, sound or not, so this takes about $1 seconds.
hear_for() {
    local bytes
    bytes=$(awk -v s="$1" 'BEGIN{printf "%d", s * 44100 * 2}')
    timeout 30 parec --device=orvane_null.monitor --raw --format=s16le --rate=44100 --channels=1 \
        --latency-msec=20 2>/dev/null | head -c "$bytes" >"$WORK/heard.raw" || true
}

# Whether the null sink renders less than 20 ms ahead, on server $1 or the current one. An
# idle null sink renders up to 2 s ahead, and a monitor's short latency only takes hold once
# that lead is spent: before then, a sample arrives when the lead runs out.
sink_caught_up() {
    PULSE_SERVER=${1:-$PULSE_SERVER} pactl list sinks |
        awk '$1 == "Latency:" {lead = $2} END{exit !(lead != "" && lead < 20000)}'
}

# Noise as the mono 16-bit WAV file $1, $2 seconds long, and its samples raw beside it
# ($1 with .raw for .wav): every stretch of it is found at one place only, and it is kept
# below 6 kHz, which a server that resamples for its graph keeps as it is.
write_noise() {
    sox -n -r 44100 -c 1 -b 16 "$1" synth "$2" whitenoise vol 0.5 sinc -6000
    sox "$1" -t raw "${1%.wav}.raw"
}

# Runs the command after $1 and $2 while the null sink's monitor is recorded, each sample on
# the wall clock it arrived by; the command prints a line for each change of the picture: the
# tick it shows and when, in nanoseconds of the wall clock (as `date +%s%N`). For every change,
# in $WORK/$1_heard.txt: the tick, its time (s after the first change), how much later than
# the picture the recording is heard then (ms: tick x 189 ms less where in the recording,
# whose raw samples are $2, the 0.2 s heard from then come from, by cross-correlation) and
# that correlation. $WORK/$1_changes.txt keeps the command's lines.
hear_against_picture() {
    local name=$1 recording=$2 samples=$WORK/$1_samples anchor
    shift 2
    require parec
    rm -f "$samples"
    mkfifo "$samples"
    parec --device=orvane_null.monitor --raw --format=s16le --rate=44100 --channels=1 --latency-msec=5 \
        >"$samples" 2>/dev/null &
    local monitor=$!
    track "$monitor"
    "$ORVANE_BUILD/bench/orvane_heard_clock" 44100 "$WORK/${name}_heard.raw" <"$samples" >"$WORK/${name}_anchor.txt" &
    local recorder=$!
    track "$recorder"
    WAIT_INTERVAL=0.05 wait_until 10 sink_caught_up || fail "the null sink kept its lead"
    "$@" >"$WORK/${name}_changes.txt" 2>"$WORK/${name}.log" || fail "$name did not play: $(cat "$WORK/${name}.log")"
    kill "$monitor"
    wait "$recorder" || fail "the monitor recorded nothing of $name"
    anchor=$(cat "$WORK/${name}_anchor.txt")
    awk -v a="$anchor" 'NR == 1 {first = $2} {printf "%d %.4f %.4f\n", $1, ($2 - first) / 1e9, ($2 - a) / 1e9}' \
        "$WORK/${name}_changes.txt" >"$WORK/${name}_times.txt"
    # Each stretch looked for within 0.8 s of the picture's place, three at a time.
    # shellcheck disable=SC2016
    xargs -P 3 -L 1 sh -c 'place=$(awk -v t="$1" "BEGIN{print t * 0.189}")
        found=$("$0" "$4" "$5" "$3" 0.2 "$(awk -v p="$place" "BEGIN{print p - 0.8}")" \
            "$(awk -v p="$place" "BEGIN{print p + 0.8}")" 2>/dev/null) || exit 0
        echo "$1 $2 $place $found"' "$ORVANE_BUILD/tests/orvane_offset_in_recording" \
        < <(awk -v r="$recording" -v h="$WORK/${name}_heard.raw" '$3 > 0.3 {print $1, $2, $3, r, h}' \
            "$WORK/${name}_times.txt") |
        sort -n -k2 | awk '{printf "%d %.3f %.1f %.3f\n", $1, $2, ($3 - $4) * 1000, $5}' >"$WORK/${name}_heard.txt"
}

# The page of site $1 played for $2 seconds in Chromium on the current sound server, with the
# fragment $3, the sound brought in by a click on the surface and the keys $5 pressed
# (bench/page_heard.mjs's KEYS), heard against the changes of its background as
# hear_against_picture tells, the recording's raw samples being $4: in $WORK/page_heard.txt.
hear_page() {
    require node
    hear_against_picture page "$4" node "$ORVANE_SOURCE/bench/page_heard.mjs" "$1" "$2" "$3" "${5:-}"
}

# The window (orvane_sound_sync on the current display and sound server, with the options
# given after $1) heard against its ticks as hear_against_picture tells, the recording given
# by --recording FILE among them and $1 its raw samples: in $WORK/window_heard.txt.
hear_window() {
    local recording=$1
    shift
    hear_against_picture window "$recording" window_ticks "$@"
}
window_ticks() {
    "$ORVANE_BUILD/bench/orvane_sound_sync" "$@" --picture-times /dev/fd/3 3>&1 >/dev/null
}

# Of the lines of file $1 whose correlation ($4) is above 0.8: how many, and of their
# offsets ($3, ms) the median, the 90th percentile of their size, the least and the most;
# "none" when no line is.
heard_figures() {
    local offsets sizes
    offsets=$(awk '$4 > 0.8 {print $3}' "$1" | sort -n)
    [ -n "$offsets" ] || { echo none; return; }
    sizes=$(awk '{print $1 < 0 ? -$1 : $1}' <<<"$offsets" | sort -n)
    SIZES=$sizes awk '{v[NR] = $1}
        END {
            n = split(ENVIRON["SIZES"], a, "\n")
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%d %.1f %.1f %.1f %.1f\n", NR, m, a[int(0.9 * n + 0.999)], v[1], v[NR]
        }' <<<"$offsets"
}

# Fails unless what was heard is a tone near $1 Hz; $2 says when, for the message.
expect_tone() {
    measure_heard
    note "$2: heard RMS $HEARD_RMS at about $HEARD_FREQUENCY Hz"
    awk -v r="$HEARD_RMS" -v f="$HEARD_FREQUENCY" -v want="$1" \
        'BEGIN{exit !(r > 0.05 && f > want * 0.95 && f < want * 1.05)}' ||
        fail "$2: the $1 Hz tone was not heard (RMS $HEARD_RMS at $HEARD_FREQUENCY Hz)"
}

# Fails unless what was heard is silence; $1 says when.
expect_silence() {
    measure_heard
    note "$1: heard RMS $HEARD_RMS"
    awk -v r="$HEARD_RMS" 'BEGIN{exit !(r < 0.01)}' || fail "$1: expected silence, heard RMS $HEARD_RMS"
}

# A sine tone of $2 Hz as the 16-bit WAV file $1, lasting $3 seconds (default 6), mono at
# 44.1 kHz unless the sox options after them say otherwise.
write_tone() {
    local file=$1 frequency=$2 seconds=${3:-6}
    shift $(($# < 3 ? $# : 3))
    sox -n -r 44100 -c 1 -b 16 "$@" -t wav "$file" synth "$seconds" sine "$frequency" vol 0.5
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

# Copies the frame tool and the codecs' module it loads to export into folder $1.
copy_frame_tool() {
    mkdir -p "$1"
    cp "$ORVANE_BUILD/orvane-frame" "$ORVANE_BUILD/orvane-codecs.so" "$1/"
}

# How far the 217 x 217 region at ($2, $3) of image $1 is from picture $4 squeezed into it:
# ImageMagick's normalised RMSE, 0 to 1.
picture_error() {
    local image=$1 left=$2 top=$3 picture=$4
    convert "$image" -crop "217x217+$left+$top" +repage "$WORK/region.png"
    convert "$picture" -resize '217x217!' "$WORK/expected.png"
    # compare reports a difference with exit status 1; the figure itself is what counts.
    { compare -metric RMSE "$WORK/region.png" "$WORK/expected.png" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'
}

# Fails unless image $1, with the window's top left corner at ($2, $3), shows each of the
# pictures of folder $4 squeezed into its 217 x 217 frame, as the window shows them: the
# region matches the picture itself, and not the other one.
expect_pictures() {
    local image=$1 x=$2 y=$3 folder=$4 frame top picture other own wrong
    for frame in "40 portada.jpg pintura.jpg" "408 pintura.jpg portada.jpg"; do
        read -r top picture other <<<"$frame"
        own=$(picture_error "$image" $((x + 768)) $((y + top)) "$folder/$picture")
        wrong=$(picture_error "$image" $((x + 768)) $((y + top)) "$folder/$other")
        note "frame at y=$top: difference $own from $picture, $wrong from $other"
        awk -v e="$own" 'BEGIN{exit !(e < 0.08)}' || fail "the frame at y=$top does not show $picture"
        awk -v e="$own" -v w="$wrong" 'BEGIN{exit !(e * 2 < w)}' || fail "the frame at y=$top is as close to $other"
    done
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
    wait_until 30 quiet window_id || fail "the window did not appear"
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

# A private session bus of the check's own, so that checks side by side never meet on one;
# exports DBUS_SESSION_BUS_ADDRESS.
start_session_bus() {
    require dbus-daemon
    mkdir -p "$WORK/bus"
    dbus-daemon --session --nofork --address="unix:path=$WORK/bus/session" >"$WORK/bus/session.log" 2>&1 &
    track $!
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus/session"
    wait_until 20 test -S "$WORK/bus/session" || fail "the session bus did not start"
}

# Whether bus name $1 has an owner on the session bus.
bus_name_owned() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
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
    wait_until 20 test -S "$WORK/a11y/session" || fail "the session bus did not start"
    trap 'stop_accessibility; e2e_cleanup' EXIT
    HOME="$WORK/a11y" XDG_RUNTIME_DIR="$WORK/a11y" "$launcher" --launch-immediately >"$WORK/a11y/launcher.log" 2>&1 &
    LAUNCHER_PID=$!
    track "$LAUNCHER_PID"
    wait_until 20 quiet accessibility_bus || fail "the accessibility bus did not start"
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

# $2 as a little-endian integer of $1 bytes.
le() {
    local i
    for i in $(seq 0 $(($1 - 1))); do
        printf "\\x$(printf %02x $((($2 >> (8 * i)) & 255)))"
    done
}

# The background's red at the left margin of window $1, from a screenshot: it rises by one
# every three ticks while the clock runs.
background_red() {
    local shot=$WORK/background.png x y
    screenshot "$shot"
    read -r x y _ < <(window_geometry "$1")
    red_at "$shot" $((x + 40)) $((y + 400))
}

# Clicks one of window $1's buttons: reset, spanish, english or exit.
press() {
    local y
    case $2 in
    reset) y=72 ;;
    spanish) y=112 ;;
    english) y=152 ;;
    exit) y=192 ;;
    *) fail "no button '$2'" ;;
    esac
    xdotool mousemove --window "$1" 44 "$y" click 1
}

# Fails unless the clock of window $1 runs ($2 = runs) or stands still ($2 = stopped), by the
# background's red over a second and a half; $3 says when, for the message.
expect_clock() {
    local before after
    sleep 0.5
    before=$(background_red "$1")
    sleep 1.5
    after=$(background_red "$1")
    case $2 in
    runs) [ "$after" -gt "$before" ] || fail "$3: the clock stands still (red $before, then $after)" ;;
    stopped) [ "$after" -eq "$before" ] || fail "$3: the clock still runs (red $before, then $after)" ;;
    esac
}

# Presses Exit in window $1 of program $2, which must be running; it must end within a
# second, with status 0. $3 says when, for the message.
exit_at_once() {
    ! ended "$2" || fail "$3: the program ended by itself: $(tail -n 3 "$WORK/program.log")"
    press "$1" exit
    wait_exit "$2" 1
    [ "$EXIT_STATUS" -eq 0 ] || fail "$3: Exit ended the program with status $EXIT_STATUS"
}
