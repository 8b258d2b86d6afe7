# Both programs' command lines: help, version, what they do not take and a missing display,
# each with its status, the stream it speaks on and its words, and no window ever mapped.
source "$(dirname "$0")/lib.sh"
require xev

version=$(sed -n 's/^project(orvane VERSION \([0-9.]*\) .*/\1/p' "$ORVANE_SOURCE/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

start_xvfb
# Every window mapped on the screen, from here to the end.
xev -root -event substructure >"$WORK/xev.log" 2>&1 &
track $!
sleep 0.3

free_display=
for n in $(seq 141 190); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { free_display=":$n"; break; }
done
# A runtime folder with no Wayland socket in it.
mkdir -m 700 "$WORK/runtime"
# The program on a machine without Qt's Wayland plugin: a qt.conf beside it points Qt to a
# plugin folder that holds every platform plugin installed but that one.
copy_program "$WORK/bare"
platforms=$(dirname "$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' -print -quit)")
[ -d "$platforms" ] || fail "no Qt platform plugins found"
mkdir -p "$WORK/plugins/platforms"
for plugin in "$platforms"/*.so; do
    [[ $(basename "$plugin") == *wayland* ]] || ln -s "$plugin" "$WORK/plugins/platforms/"
done
printf '[Paths]\nPlugins=%s\n' "$WORK/plugins" >"$WORK/bare/qt.conf"

# program (a path: under $WORK) | arguments | env's arguments | status | stream | words the
# stream must hold ("|" between several). Wayland is tried with its plugin installed (the
# tests install it) and without it (bare/), with XDG_RUNTIME_DIR and without it.
cases=$(cat <<TABLE
orvane|--help||0|out|Usage: orvane [options]|--recording <FILE>|--tick <N>|--paused|--offset <MS>|--version|--help|Keys:|Page Up|F11, F
orvane|-h||0|out|Usage: orvane [options]
orvane|--version||0|out|orvane $version
orvane|-v||0|out|orvane $version
orvane|--shuffle||2|err|'--shuffle'|orvane --help
orvane|-q||2|err|'-q'|orvane --help
orvane|tick 5||2|err|'tick'|orvane --help
orvane|--recording||2|err|--recording|orvane --help
orvane|--recording $WORK/no such.wav||1|err|'$WORK/no such.wav': No such file or directory
orvane|--recording $WORK||1|err|'$WORK': a folder, not a regular file
orvane|--fit --fullscreen||2|err|--fit and --fullscreen|orvane --help
orvane|--tick 653||2|err|--tick: '653' is not a tick from 0 to 652|orvane --help
orvane|--tick -1||2|err|'-1'|orvane --help
orvane|--tick five||2|err|'five'|orvane --help
orvane|--tick||2|err|--tick|orvane --help
orvane|--paused --paused||2|err|--paused is given more than once|orvane --help
orvane|--offset 60001||2|err|--offset: '60001' is not a whole number of milliseconds from -60000 to 60000|orvane --help
orvane|--offset 2.5||2|err|'2.5'|orvane --help
orvane|--offset later||2|err|'later'|orvane --help
orvane|--offset||2|err|--offset|orvane --help
orvane|||1|err|graphical desktop|orvane-frame
orvane||DISPLAY=$free_display|1|err|graphical desktop|orvane-frame
orvane||-u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY DISPLAY=$free_display|1|err|graphical desktop
orvane||-u DISPLAY XDG_RUNTIME_DIR=$WORK/runtime WAYLAND_DISPLAY=nowhere|1|err|graphical desktop
orvane||-u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland|1|err|graphical desktop
bare/orvane||-u DISPLAY XDG_RUNTIME_DIR=$WORK/runtime WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland|1|err|Wayland platform plugin|qt6-wayland
bare/orvane||-u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY DISPLAY=$free_display|1|err|graphical desktop
orvane|-display $free_display|-u DISPLAY|1|err|graphical desktop
orvane|-platform xcb -reverse|-u DISPLAY -u WAYLAND_DISPLAY|1|err|graphical desktop
orvane|-platform wayland|-u DISPLAY -u XDG_RUNTIME_DIR|1|err|graphical desktop
orvane|-platform nonexistent||2|err|Qt platform plugin "nonexistent"
orvane|--fit -platform nonexistent||2|err|Qt platform plugin "nonexistent"
orvane||QT_QPA_PLATFORM=nonexistent|2|err|Qt platform plugin "nonexistent"
orvane-frame|--help||0|out|Usage: orvane-frame [options]|--tick <N>|--out <FILE>|--window|--calls|--version|--help
orvane-frame|-h||0|out|Usage: orvane-frame [options]
orvane-frame|--version||0|out|orvane-frame $version
orvane-frame|-v||0|out|orvane-frame $version
orvane-frame|--shuffle||2|err|'--shuffle'|orvane-frame --help
orvane-frame|--tick 5 more||2|err|'more'|orvane-frame --help
orvane-frame|--tick 5 --calls --calls||2|err|--calls|orvane-frame --help
orvane-frame|--video $WORK/r.mp4 --recording $WORK/none.wav||1|err|'$WORK/none.wav': No such file or directory
orvane-frame|-platform xcb||2|err|'-platform'|orvane-frame --help
TABLE
)

failures=()
while IFS='|' read -r program arguments environment status stream words; do
    # The table's arguments split at spaces, but a path in it keeps its own.
    if [[ $arguments == "--recording $WORK"* ]]; then
        argv=(--recording "${arguments#--recording }")
    else
        read -r -a argv <<<"$arguments"
    fi
    label="$program ${arguments:-(no arguments)}${environment:+ with env $environment}"
    if [ "$program" = orvane ] && [ -z "$arguments" ] && [ -z "$environment" ]; then
        environment="-u DISPLAY -u WAYLAND_DISPLAY"
        label="$label without DISPLAY or WAYLAND_DISPLAY"
    fi
    read -r -a environment_args <<<"$environment"
    path="$ORVANE_BUILD/$program"
    [[ $program != */* ]] || path="$WORK/$program"
    actual=0
    timeout 20 env "${environment_args[@]}" "$path" "${argv[@]}" >"$WORK/out" 2>"$WORK/err" </dev/null || actual=$?
    problems=()
    [ "$actual" = "$status" ] || problems+=("status $actual, not $status")
    other=$([ "$stream" = out ] && echo err || echo out)
    [ ! -s "$WORK/$other" ] || problems+=("std$other is not empty: $(head -c 300 "$WORK/$other")")
    if [ "$stream" = err ]; then
        lines=$(wc -l <"$WORK/err")
        [ "$lines" = 1 ] || problems+=("$lines lines on stderr, not one")
        ! grep -qv "^$(basename "$program"): " "$WORK/err" || problems+=("a line on stderr does not begin with its name")
    fi
    IFS='|' read -r -a expected <<<"$words"
    for word in "${expected[@]}"; do
        grep -qF -- "$word" "$WORK/$stream" || problems+=("std$stream lacks \"$word\"")
    done
    if [ ${#problems[@]} -eq 0 ]; then
        note "$label: status $actual, std$stream: $(head -n1 "$WORK/$stream")"
    else
        failures+=("$label: ${problems[*]}")
    fi
done <<<"$cases"

# The version is the line alone; the usage gives every option one line, with nothing wrapped,
# and fits 80 columns; the window's keys follow the options.
for program in orvane orvane-frame; do
    [ "$("$ORVANE_BUILD/$program" --version)" = "$program $version" ] || failures+=("$program --version is not just '$program $version'")
    wrapped=$("$ORVANE_BUILD/$program" --help | sed -n '/^Options:/,/^$/p' | tail -n +2 | grep -v '^  -\|^$' || true)
    [ -z "$wrapped" ] || failures+=("$program --help has option lines that are not one line each: $wrapped")
    wide=$("$ORVANE_BUILD/$program" --help | awk 'length > 80' || true)
    [ -z "$wide" ] || failures+=("$program --help has lines wider than 80 columns: $wide")
done

# --recording gives the system's reason, with status 1: a link to itself, a name of 10171
# characters, a file in a folder the user may not enter. Root enters any folder, so as root
# the programs run as nobody for that one.
ln -s loop "$WORK/loop"
long="$WORK/$(printf 'x%.0s' $(seq 10160))"
mkdir "$WORK/locked"
: >"$WORK/locked/take.wav"
chmod 000 "$WORK/locked"
as_user=()
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$WORK"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
while IFS='|' read -r label path reason; do
    for arguments in orvane "orvane-frame --video $WORK/r.mp4"; do
        read -r -a argv <<<"$arguments"
        runner=()
        [ "$label" = locked ] && runner=("${as_user[@]}")
        actual=0
        "${runner[@]}" "$ORVANE_BUILD/${argv[0]}" "${argv[@]:1}" --recording "$path" \
            >"$WORK/out" 2>"$WORK/err" </dev/null || actual=$?
        if [ "$actual" = 1 ] && [ "$(wc -l <"$WORK/err")" = 1 ] && grep -qF "'$path': $reason" "$WORK/err"; then
            note "${argv[0]} --recording, $label: status 1, $reason"
        else
            failures+=("${argv[0]} --recording, $label: status $actual: $(cut -c1-200 "$WORK/err")")
        fi
    done
done <<TABLE
loop|$WORK/loop|Too many levels of symbolic links
long|$long|File name too long
locked|$WORK/locked/take.wav|Permission denied
TABLE
chmod 755 "$WORK/locked"

sleep 0.3
if grep -q MapNotify "$WORK/xev.log"; then
    failures+=("a window was mapped: $(grep -A2 MapNotify "$WORK/xev.log" | head -n3 | tr '\n' ' ')")
fi
# The watch itself sees a window that is mapped: the program's own, on the display that Qt's
# own -display option names.
start_program env -u DISPLAY "$ORVANE_BUILD/orvane" -display "$DISPLAY"
wait_for_window >/dev/null
sleep 0.3
grep -q MapNotify "$WORK/xev.log" || failures+=("the window watch did not see the program's window mapped")
stop_program
conclude
