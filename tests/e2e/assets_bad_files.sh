#!/usr/bin/env bash
# A bad file beside the program never stops it: with each of the six files missing, empty,
# cut to half its length or with its header overwritten, the program opens its window, keeps
# its clock running, hands both documents to a recording stand-in opener (but a missing one,
# which it reports), keeps running, and ends cleanly on Exit.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require xdotool

for file in "${PROGRAM_FILES[@]}"; do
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

# A stand-in desktop opener that records what it is asked to open.
stand_in_opener 'printf "%s\n" "$1" >>"$OPENED_LOG"'

# The program's windows on the screen: the main one and any message it shows.
program_windows() {
    xdotool search --onlyvisible --name '^orvane$' 2>/dev/null | wc -l
}

# Whether the background of window $1 has left the red $2 ($3: for a redder one), or
# program $4 has ended.
red_left_or_ended() {
    local red
    ended "$4" && return 0
    red=$(background_red "$1")
    [ "$red" -ne "$2" ] && { [ "$3" != redder ] || [ "$red" -gt "$2" ]; }
}

# Presses document button $2 in window $1 and waits until the program has handled it: the
# opener called with document $3 in folder $4, or, with the document missing, its message.
open_document() {
    local window=$1 button=$2 document=$3 folder=$4 shown
    shown=$(program_windows)
    press "$window" "$button"
    if [ -e "$folder/$document" ]; then
        wait_until 10 grep -qF "$folder/$document" "$OPENED_LOG"
    else
        wait_until 10 eval '[ "$(program_windows)" -gt "$shown" ]'
    fi
}

# Runs the program beside the damaged file; sets PROBLEM to what went wrong, or to nothing.
# Every wait ends as soon as what it waits for has happened.
try_case() {
    local file=$1 damage=$2 folder="$WORK/$2-$1"
    PROBLEM=
    copy_program "$folder"
    "$damage" "$folder/$file"
    export OPENED_LOG="$folder/opened.log"
    start_program env PATH="$WORK/bin:$PATH" "$folder/orvane"
    local window red_before expected opened=0
    window=$(wait_for_window)
    # The load's colour gives way to the ticks' red, which then rises.
    red_before=$(background_red "$window")
    wait_until 10 red_left_or_ended "$window" "$red_before" other "$PROGRAM_PID"
    red_before=$(background_red "$window")
    wait_until 10 red_left_or_ended "$window" "$red_before" redder "$PROGRAM_PID" ||
        PROBLEM="the clock stood still (red $red_before for 10 s)"
    if ended "$PROGRAM_PID"; then
        PROBLEM="ended by itself: $(tail -n 2 "$WORK/program.log" | tr '\n' ' ')"
        return
    fi
    # Both document buttons; a missing document is reported instead of opened.
    open_document "$window" spanish Quelvaria.pdf "$folder" ||
        PROBLEM="${PROBLEM:+$PROBLEM; }the Spanish document was neither opened nor reported"
    open_document "$window" english Quelvarish.pdf "$folder" ||
        PROBLEM="${PROBLEM:+$PROBLEM; }the English document was neither opened nor reported"
    expected=2
    if [ "$damage" = missing ] && [[ $file == *.pdf ]]; then
        expected=1
    fi
    [ -f "$OPENED_LOG" ] && opened=$(wc -l <"$OPENED_LOG")
    [ "$opened" -eq "$expected" ] || PROBLEM="${PROBLEM:+$PROBLEM; }the opener was called $opened times, not $expected"
    if ended "$PROGRAM_PID"; then
        PROBLEM="${PROBLEM:+$PROBLEM; }ended after the document buttons"
        return
    fi
    press "$window" exit
    if wait_until 2 ended "$PROGRAM_PID"; then
        local status=0
        wait "$PROGRAM_PID" || status=$?
        [ "$status" -eq 0 ] || PROBLEM="${PROBLEM:+$PROBLEM; }Exit ended it with status $status"
        return
    fi
    kill -9 "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROBLEM="${PROBLEM:+$PROBLEM; }still running 2 s after Exit"
}

failures=()
for file in "${PROGRAM_FILES[@]}"; do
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
[ ${#failures[@]} -eq 0 ] || fail "${#failures[@]} of $((${#PROGRAM_FILES[@]} * ${#DAMAGES[@]})) cases: ${failures[*]}"
note "ok"
