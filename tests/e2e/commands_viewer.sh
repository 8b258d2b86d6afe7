#!/usr/bin/env bash
# The two document buttons through the desktop opener, as a user clicks them: a stand-in
# xdg-open first on PATH records what it is given, in a program folder whose name holds
# spaces, quotes, $, ; and letters outside ASCII. Then the faults the user is told about: no
# opener at all, a document missing from the folder, and an opener that fails. The messages
# are read back through the accessibility bus.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require xdotool xwininfo dbus-daemon gdbus

# Every accessible name in the newest application's tree, one per line.
accessible_texts() {
    accessible_tree | cut -f2
}

# The accessible texts holding every given text; fails when there is none.
message_holding() {
    local found text
    found=$(accessible_texts | grep -F -- "$1" || true)
    for text in "${@:2}"; do
        found=$(printf '%s\n' "$found" | grep -F -- "$text" || true)
    done
    [ -n "$found" ] && printf '%s\n' "$found"
}

# Waits for a message holding every given text; prints the message.
wait_for_message() {
    if ! wait_until 30 quiet message_holding "$@"; then
        accessible_texts >&2
        fail "no message holding: $*"
    fi
    message_holding "$@"
}

visible_windows() {
    xdotool search --onlyvisible --name '^orvane$' 2>/dev/null | wc -l
}

# The background colour at a window pixel that no control covers.
background() {
    local geometry x y
    geometry=$(xwininfo -id "$WINDOW")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
    screenshot "$WORK/shot.png"
    pixel "$WORK/shot.png" $((x + 40)) $((y + 400))
}

# Whether the window is the program's only one.
window_alone() {
    [ "$(visible_windows)" -eq 1 ]
}

dismiss_message() {
    xdotool key --clearmodifiers Return
    wait_until 20 window_alone || fail "the message did not close"
}

# Reset after a document command: the background moves again as the ticks go by.
reset_restarts_the_clock() {
    local restarted
    press "$WINDOW" reset
    sleep 0.5
    restarted=$(background)
    sleep 1.5
    [ "$(background)" != "$restarted" ] || fail "Reset did not start the clock again"
}

run_program() {
    start_program env PATH="$1" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$FOLDER/orvane"
    WINDOW=$(wait_for_window)
}

exit_program() {
    press "$WINDOW" exit
    wait_exit "$PROGRAM_PID" 2
    [ "$EXIT_STATUS" -eq 0 ] || fail "Exit ended the program with status $EXIT_STATUS"
}

# Whether the stand-in opener recorded $1 calls: each call's count and arguments,
# NUL-separated.
called() {
    [ "$(tr -cd '\0' <"$RECORD" 2>/dev/null | wc -c)" -ge $(($1 * 2)) ]
}

wait_for_calls() {
    wait_until 20 called "$1" || fail "the opener was not called $1 times"
}

start_xvfb
start_wm
start_accessibility

FOLDER="$WORK/it's \"my\" \$HOME; ñandú 文档 programs"
copy_program "$FOLDER"
FOLDER=$(cd "$FOLDER" && pwd -P)
for document in Quelvaria.pdf Quelvarish.pdf; do
    write_stand_in_pdf "$FOLDER/$document"
done

mkdir -p "$WORK/bin" "$WORK/empty"
RECORD="$WORK/bin/record"
cat >"$WORK/bin/xdg-open" <<'EOF'
#!/bin/sh
printf '%s\0' "$#" "$@" >>"$(dirname "$0")/record"
EOF
chmod +x "$WORK/bin/xdg-open"

note "each button hands its document's full path to xdg-open, as its one argument"
run_program "$WORK/bin:$PATH"
press "$WINDOW" spanish
wait_for_calls 1
press "$WINDOW" english
wait_for_calls 2
printf '%s\0' 1 "$FOLDER/Quelvaria.pdf" 1 "$FOLDER/Quelvarish.pdf" >"$WORK/expected"
cmp -s "$WORK/expected" "$RECORD" ||
    fail "the opener was given: $(tr '\0' '|' <"$RECORD"), not: $(tr '\0' '|' <"$WORK/expected")"
[ "$(visible_windows)" -eq 1 ] || fail "a message appeared although the opener started"
exit_program

note "with no opener on PATH a message names the document and the opener, and the program stays stopped"
rm -f "$RECORD"
run_program "$WORK/empty"
sleep 1
press "$WINDOW" spanish
wait_for_message "Quelvaria.pdf" "xdg-open" >/dev/null
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
stopped=$(background)
sleep 1
[ "$(background)" = "$stopped" ] || fail "the clock went on after the document command"
dismiss_message
reset_restarts_the_clock
exit_program

note "with a document missing its message gives the full path, and the opener is not called"
rm "$FOLDER/Quelvarish.pdf"
run_program "$WORK/bin:$PATH"
press "$WINDOW" english
wait_for_message "$FOLDER/Quelvarish.pdf" >/dev/null
[ ! -e "$RECORD" ] || fail "the opener was called for a missing document: $(tr '\0' '|' <"$RECORD")"
dismiss_message
press "$WINDOW" spanish
wait_for_calls 1
printf '%s\0' 1 "$FOLDER/Quelvaria.pdf" >"$WORK/expected"
cmp -s "$WORK/expected" "$RECORD" || fail "the opener was given: $(tr '\0' '|' <"$RECORD")"
exit_program

note "an opener that ends in failure: a message names the document and its status, and Reset starts again"
mkdir -p "$WORK/failing"
printf '#!/bin/sh\nexit 3\n' >"$WORK/failing/xdg-open"
chmod +x "$WORK/failing/xdg-open"
run_program "$WORK/failing:$PATH"
press "$WINDOW" spanish
wait_for_message "Quelvaria.pdf" "status 3" >/dev/null
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
dismiss_message
reset_restarts_the_clock
exit_program

note "where the session names no bus, none is launched for it, and the opener finds the session as it was"
# A stand-in dbus-launch first on PATH notes being run, as libdbus runs it to launch a bus.
mkdir -p "$WORK/unnamed"
printf '#!/bin/sh\ntouch "$(dirname "$0")/launched"\nexit 1\n' >"$WORK/unnamed/dbus-launch"
printf '#!/bin/sh\nprintf %%s "${DBUS_SESSION_BUS_ADDRESS-unset}" >"$(dirname "$0")/address"\n' >"$WORK/unnamed/xdg-open"
chmod +x "$WORK/unnamed/dbus-launch" "$WORK/unnamed/xdg-open"
start_program env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR PATH="$WORK/unnamed:$PATH" "$FOLDER/orvane"
WINDOW=$(wait_for_window)
press "$WINDOW" spanish
wait_until 20 test -e "$WORK/unnamed/address" || fail "the opener was not called without a session bus"
[ "$(cat "$WORK/unnamed/address")" = unset ] ||
    fail "the opener was given the session bus address '$(cat "$WORK/unnamed/address")'"
[ ! -e "$WORK/unnamed/launched" ] || fail "a session bus was launched for the program"
exit_program

echo "PASS: commands_viewer"
