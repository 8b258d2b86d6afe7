# The offset Ctrl+= and Ctrl+- give is kept in ~/.config/orvane until a key changes it again,
# and a run started with --offset takes that one instead, keeping it only once a key moves
# it: each run's keys move the offset it started with, as the file then shows. A value the
# file holds that is no number starts the run at 0.
source "$(dirname "$0")/lib.sh"
require xdotool
start_xvfb
start_wm
start_pulse
copy_program "$WORK/program"
export XDG_CONFIG_HOME=$WORK/config
settings=$XDG_CONFIG_HOME/orvane/orvane.conf
failures=()

# Starts the program with the arguments given, presses the keys named (xdotool's), then Exit.
run_with_keys() {
    local arguments=() window
    while [ "$1" != -- ]; do
        arguments+=("$1")
        shift
    done
    shift
    start_program "$WORK/program/orvane" "${arguments[@]}"
    window=$(wait_for_window)
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 1
    local key
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.2
    done
    xdotool key --clearmodifiers Escape
    wait_exit "$PROGRAM_PID" 5
}
kept() { sed -n 's/^offset-ms=//p' "$settings" 2>/dev/null; }
expect_kept() { # what the file should hold, what for
    [ "$(kept)" = "$1" ] || failures+=("$2: the settings hold '$(kept)', not '$1'")
}

run_with_keys -- ctrl+equal ctrl+equal ctrl+equal ctrl+minus
expect_kept 20 "three Ctrl+= and a Ctrl+-"
run_with_keys --offset 500 --
expect_kept 20 "a run with --offset and no key"
run_with_keys -- ctrl+equal
expect_kept 30 "Ctrl+= in a run that started from the kept 20"
run_with_keys --offset -500 -- ctrl+minus
expect_kept -510 "Ctrl+- in a run with --offset -500"
printf '[sound]\noffset-ms=soon\n' >"$settings"
run_with_keys -- ctrl+equal
expect_kept 10 "Ctrl+= after a setting that is no number"
conclude
