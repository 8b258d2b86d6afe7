#!/usr/bin/env bash
# A bad file beside the program never stops it: with each of the six files missing, empty,
# cut to half its length or with its header overwritten, the program opens its window, keeps
# running for a few seconds with its clock and sound, and ends cleanly on Exit.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require xdotool

FILES=(portada.jpg pintura.jpg orvane.wav null.wav Quelvaria.pdf Quelvarish.pdf)
for file in "${FILES[@]}"; do
    [ -s "$ORVANE_BUILD/$file" ] || fail "the build made no $file"
done

missing() { rm -f "$1"; }
empty() { : >"$1"; }
truncated() { truncate -s $(($(stat -c %s "$1") / 2)) "$1"; }
corrupt() { printf 'not what it claims to be, %.0s' 1 2 3 4 | dd of="$1" conv=notrunc status=none; }
DAMAGES=(missing empty truncated corrupt)

start_xvfb
start_wm
start_pulse

# Whether process $1 is alive, neither ended nor waiting to be reaped.
running() {
    kill -0 "$1" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]
}

# Runs the program beside the damaged file; sets PROBLEM to what went wrong, or to nothing.
try_case() {
    local file=$1 damage=$2 folder="$WORK/$2-$1" i
    PROBLEM=
    copy_program "$folder"
    "$damage" "$folder/$file"
    start_program "$folder/orvane"
    local window
    window=$(wait_for_window)
    sleep 3
    if ! running "$PROGRAM_PID"; then
        PROBLEM="ended by itself: $(tail -n 2 "$WORK/program.log" | tr '\n' ' ')"
        return
    fi
    xdotool mousemove --window "$window" 44 192 click 1
    for i in $(seq 40); do
        if ! running "$PROGRAM_PID"; then
            local status=0
            wait "$PROGRAM_PID" || status=$?
            [ "$status" -eq 0 ] || PROBLEM="Exit ended it with status $status"
            return
        fi
        sleep 0.05
    done
    kill -9 "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROBLEM="still running 2 s after Exit"
}

failures=()
for file in "${FILES[@]}"; do
    for damage in "${DAMAGES[@]}"; do
        try_case "$file" "$damage"
        if [ -n "$PROBLEM" ]; then
            failures+=("$file $damage: $PROBLEM")
            note "$file $damage: $PROBLEM"
        else
            note "$file $damage: ran and ended cleanly"
        fi
    done
done
[ ${#failures[@]} -eq 0 ] || fail "${#failures[@]} of $((${#FILES[@]} * ${#DAMAGES[@]})) cases: ${failures[*]}"
note "ok"
