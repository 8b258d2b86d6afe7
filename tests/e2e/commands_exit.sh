#!/usr/bin/env bash
# Every way a user ends the program, while its recording plays: the Exit button, the Escape
# key, the window manager's close and Alt+F4. Each must end the process within a second
# with status 0. A viewer that the program started lives on after it.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require xdotool wmctrl pactl

# A silent 16-bit stereo WAV of $2 seconds at 44100 Hz.
write_wav() {
    local file=$1 seconds=$2
    local rate=44100 channels=2 bytes=2
    local data=$((seconds * rate * channels * bytes))
    {
        printf 'RIFF'
        le 4 $((36 + data))
        printf 'WAVEfmt '
        le 4 16
        le 2 1
        le 2 "$channels"
        le 4 "$rate"
        le 4 $((rate * channels * bytes))
        le 2 $((channels * bytes))
        le 2 $((bytes * 8))
        printf 'data'
        le 4 "$data"
        head -c "$data" /dev/zero
    } >"$file"
}

start_xvfb
start_wm
start_pulse

FOLDER="$WORK/program"
copy_program "$FOLDER"
[ -f "$FOLDER/orvane.wav" ] || write_wav "$FOLDER/orvane.wav" 20
[ -f "$FOLDER/null.wav" ] || write_wav "$FOLDER/null.wav" 1
for document in Quelvaria.pdf Quelvarish.pdf; do
    write_stand_in_pdf "$FOLDER/$document"
done

# Whether something plays on the sound server.
playing() {
    [ -n "$(pactl list short sink-inputs)" ]
}

# Starts the program and waits until its recording is playing.
run_program() {
    start_program env PATH="$1" "$FOLDER/orvane"
    WINDOW=$(wait_for_window)
    wait_until 20 playing || fail "the recording did not start"
}

expect_exit() {
    wait_exit "$PROGRAM_PID" 1
    [ "$EXIT_STATUS" -eq 0 ] || fail "$1 ended the program with status $EXIT_STATUS"
}

note "the Exit button"
run_program "$PATH"
press "$WINDOW" exit
expect_exit "the Exit button"

note "the Escape key, with the surface focused"
run_program "$PATH"
xdotool windowactivate --sync "$WINDOW" key Escape
expect_exit "Escape"

note "Enter on the Exit button, reached with Tab"
run_program "$PATH"
xdotool windowactivate --sync "$WINDOW" key Tab Tab Tab Return
expect_exit "Enter on the Exit button"

note "the window manager's close"
run_program "$PATH"
wmctrl -c orvane
expect_exit "wmctrl -c"

note "Alt+F4"
run_program "$PATH"
xdotool windowactivate --sync "$WINDOW" key alt+F4
expect_exit "Alt+F4"

note "Exit while a viewer the program started is open: the viewer lives on"
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<'EOF'
#!/bin/sh
# Stands for a viewer that stays open: it outlasts the program, then still writes output.
cd "$(dirname "$0")"
touch opened
i=0
while kill -0 "$PPID" 2>/dev/null && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
echo "the viewer writes to its output"
echo "and to its errors" >&2
touch outlived
EOF
chmod +x "$WORK/bin/xdg-open"
run_program "$WORK/bin:$PATH"
press "$WINDOW" spanish
wait_until 20 test -e "$WORK/bin/opened" || fail "the opener was not started"
press "$WINDOW" exit
expect_exit "Exit with a viewer open"
wait_until 20 test -e "$WORK/bin/outlived" || fail "the viewer did not outlive the program"

# Whether a second window of the program, its message, is there.
message_shown() {
    [ "$(xdotool search --name '^orvane$' | wc -l)" -ge 2 ]
}

note "Exit and the window manager's close while a message is shown"
for way in button close; do
    mv "$FOLDER/Quelvaria.pdf" "$WORK/Quelvaria.pdf.aside"
    run_program "$PATH"
    press "$WINDOW" spanish
    wait_until 20 message_shown || fail "the missing document's message did not appear"
    if [ "$way" = button ]; then
        press "$WINDOW" exit
    else
        wmctrl -i -c "$WINDOW"
    fi
    note "  by $way"
    expect_exit "$way while a message is shown"
    mv "$WORK/Quelvaria.pdf.aside" "$FOLDER/Quelvaria.pdf"
done

echo "PASS: commands_exit"
