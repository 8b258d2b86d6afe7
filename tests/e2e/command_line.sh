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

# program | arguments | environment | status | stream | words the stream must hold ("|" between several)
cases=$(cat <<TABLE
orvane|--help||0|out|Usage: orvane [options]|--recording <FILE>|--tick <N>|--paused|--version|--help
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
orvane|||1|err|graphical desktop|orvane-frame
orvane||DISPLAY=$free_display|1|err|graphical desktop|orvane-frame
orvane-frame|--help||0|out|Usage: orvane-frame [options]|--tick <N>|--out <FILE>|--window|--calls|--version|--help
orvane-frame|-h||0|out|Usage: orvane-frame [options]
orvane-frame|--version||0|out|orvane-frame $version
orvane-frame|-v||0|out|orvane-frame $version
orvane-frame|--shuffle||2|err|'--shuffle'|orvane-frame --help
orvane-frame|--tick 5 more||2|err|'more'|orvane-frame --help
orvane-frame|--tick 5 --calls --calls||2|err|--calls|orvane-frame --help
orvane-frame|--video $WORK/r.mp4 --recording $WORK/none.wav||1|err|'$WORK/none.wav': No such file or directory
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
    label="$program ${arguments:-(no arguments)}${environment:+ with $environment}"
    if [ "$program" = orvane ] && [ -z "$arguments" ] && [ -z "$environment" ]; then
        environment_cmd=(env -u DISPLAY -u WAYLAND_DISPLAY)
        label="$label without DISPLAY or WAYLAND_DISPLAY"
    else
        environment_cmd=(env ${environment:+"$environment"})
    fi
    actual=0
    timeout 20 "${environment_cmd[@]}" "$ORVANE_BUILD/$program" "${argv[@]}" \
        >"$WORK/out" 2>"$WORK/err" </dev/null || actual=$?
    problems=()
    [ "$actual" = "$status" ] || problems+=("status $actual, not $status")
    other=$([ "$stream" = out ] && echo err || echo out)
    [ ! -s "$WORK/$other" ] || problems+=("std$other is not empty: $(head -c 300 "$WORK/$other")")
    if [ "$stream" = err ]; then
        lines=$(wc -l <"$WORK/err")
        [ "$lines" = 1 ] || problems+=("$lines lines on stderr, not one")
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

# The version is the line alone; the usage gives every option one line, with nothing wrapped.
for program in orvane orvane-frame; do
    [ "$("$ORVANE_BUILD/$program" --version)" = "$program $version" ] || failures+=("$program --version is not just '$program $version'")
    wrapped=$("$ORVANE_BUILD/$program" --help | sed -n '/^Options:/,$p' | tail -n +2 | grep -v '^  -' || true)
    [ -z "$wrapped" ] || failures+=("$program --help has option lines that are not one line each: $wrapped")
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
# The watch itself sees a window that is mapped: the program's own, started plainly.
start_program "$ORVANE_BUILD/orvane"
wait_for_window >/dev/null
sleep 0.3
grep -q MapNotify "$WORK/xev.log" || failures+=("the window watch did not see the program's window mapped")
stop_program
conclude
