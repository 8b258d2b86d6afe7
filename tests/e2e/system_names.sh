#!/usr/bin/env bash
# File names that are not UTF-8, which are bytes to the system: a program folder made by
# mkdir $'pf_\xff\xfe' and a recording named $'bad\xff\xfename.wav', through both programs.
# The window shows both pictures, plays the recording beside it and the one given, and hands
# the document's exact bytes to the opener; orvane-frame draws the pictures and writes
# stills, videos with either recording, frames and the site under such names. Every message
# shows such a name with \xHH for each byte that is not UTF-8.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require convert compare sox parec ffmpeg ffprobe xdotool
[ -f "$ORVANE_BUILD/web-edition/index.html" ] || fail "the build has no web edition (ORVANE_WEB=ON)"

FOLDER="$WORK/pf_"$'\xff\xfe'
copy_program "$FOLDER"
copy_frame_tool "$FOLDER"
cp -r "$ORVANE_BUILD/web-edition" "$FOLDER/"
# Two tones told apart by pitch: 440 Hz beside the program, 660 Hz given by name.
write_tone "$FOLDER/orvane.wav" 440
TAKES="$WORK/takes_"$'\xe9'
mkdir "$TAKES"
RECORDING="$TAKES/bad"$'\xff\xfe'"name.wav"
write_tone "$RECORDING" 660
# The same names as the messages write them.
SHOWN_FOLDER="$WORK/pf_\\xff\\xfe"
SHOWN_TAKES="$WORK/takes_\\xe9"

# Runs a program with $WORK as its working directory; sets STATUS, with stderr in $WORK/err.
run() {
    STATUS=0
    (cd "$WORK" && "$@") >/dev/null 2>"$WORK/err" || STATUS=$?
}

# Fails unless the last run ended with status $1 and one line on stderr holding $2.
expect_message() {
    [ "$STATUS" = "$1" ] && [ "$(wc -l <"$WORK/err")" = 1 ] && grep -qF -- "$2" "$WORK/err" ||
        fail "expected status $1 and one line with: $2; got status $STATUS: $(cat "$WORK/err")"
    note "said: $(cat "$WORK/err")"
}

# The rough frequency of the sound track of file $1, mixed to mono.
sound_tone() {
    ffmpeg -v error -i "$1" -map 0:a -ac 1 -f wav - | sox -t wav - -n stat 2>&1 | awk '/Rough +frequency/{print $3}'
}

# Fails unless $1 Hz is near $2 Hz; $3 says what was measured.
expect_near() {
    awk -v f="$1" -v want="$2" 'BEGIN{exit !(f > want * 0.95 && f < want * 1.05)}' ||
        fail "$3: $1 Hz, not $2 Hz"
    note "$3: $1 Hz"
}

# --- The live program.
start_xvfb
start_wm
start_pulse
stand_in_opener "printf '%s\\0' \"\$@\" >'$WORK/opened'"
start_hearing
start_program env PATH="$WORK/bin:$PATH" "$FOLDER/orvane"
window=$(wait_for_window)
sleep 3
stop_hearing
screenshot "$WORK/shot.png"
read -r x y _ < <(window_geometry "$window")
expect_pictures "$WORK/shot.png" "$x" "$y" "$ORVANE_BUILD"
expect_tone 440 "the recording beside the program"

press "$window" spanish
wait_until 20 test -s "$WORK/opened" || fail "the opener was not started: $(cat "$WORK/program.log")"
printf '%s\0' "$FOLDER/Quelvaria.pdf" | cmp -s - "$WORK/opened" ||
    fail "the opener was given $(od -c "$WORK/opened" | head -n 3), not the document's path"
note "the opener was given the document's path, byte for byte"
stop_program

# Given relative to a working directory whose name is not UTF-8 either.
start_hearing
start_program env -C "$TAKES" "$FOLDER/orvane" --recording "bad"$'\xff\xfe'"name.wav"
wait_for_window >/dev/null
sleep 3
stop_hearing
stop_program
expect_tone 660 "the recording given"

# A file that is no recording: the line that says it plays as silence names it readably.
printf 'not a recording' >"$TAKES/junk"$'\xff'".wav"
start_program "$FOLDER/orvane" --recording "$TAKES/junk"$'\xff'".wav"
wait_for_window >/dev/null
wait_until 10 grep -qF "$SHOWN_TAKES/junk\\xff.wav plays as silence" "$WORK/program.log" ||
    fail "no readable line for the file that plays as silence: $(cat "$WORK/program.log")"
stop_program
note "said: $(grep -F 'plays as silence' "$WORK/program.log")"

run "$FOLDER/orvane" --recording "$TAKES/missing"$'\xff'".wav"
expect_message 1 "--recording: cannot read '$SHOWN_TAKES/missing\\xff.wav': No such file or directory"
run "$FOLDER/orvane" --tick $'\xff'
expect_message 2 "--tick: '\\xff' is not a tick"

# --- The frame tool, from the same folder.
FRAME="$FOLDER/orvane-frame"
run "$FRAME" --tick 652 --window --out "$WORK/still"$'\xff'".png"
[ "$STATUS" = 0 ] || fail "the still: status $STATUS: $(cat "$WORK/err")"
expect_pictures "$WORK/still"$'\xff'".png" 0 0 "$ORVANE_BUILD"

run "$FRAME" --video "$WORK/given"$'\xff'".mkv" --recording "$RECORDING" --surface --to 26
[ "$STATUS" = 0 ] || fail "the video with the recording given: status $STATUS: $(cat "$WORK/err")"
expect_near "$(sound_tone "$WORK/given"$'\xff'".mkv")" 660 "the video's sound with --recording"
run "$FRAME" --video "$WORK/beside"$'\xfe'".mkv" --surface --to 26
[ "$STATUS" = 0 ] || fail "the video with the recording beside the program: status $STATUS: $(cat "$WORK/err")"
expect_near "$(sound_tone "$WORK/beside"$'\xfe'".mkv")" 440 "the video's sound from the program folder"

run "$FRAME" --frames "$WORK/frames"$'\xff' --surface --to 3
[ "$STATUS" = 0 ] || fail "the frames: status $STATUS: $(cat "$WORK/err")"
[ "$(ls "$WORK/frames"$'\xff' | tr '\n' ' ')" = "tick-000.png tick-001.png tick-002.png tick-003.png " ] ||
    fail "the frames folder holds: $(ls "$WORK/frames"$'\xff')"

run "$FRAME" --site "$WORK/site"$'\xff' --recording "$RECORDING"
[ "$STATUS" = 0 ] || fail "the site: status $STATUS: $(cat "$WORK/err")"
run "$FRAME" --site "$WORK/site"$'\xfe'
[ "$STATUS" = 0 ] || fail "the site with the recording beside the program: status $STATUS: $(cat "$WORK/err")"
for site in "$WORK/site"$'\xff' "$WORK/site"$'\xfe'; do
    for file in index.html portada.jpg Quelvaria.pdf orvane.m4a; do
        [ -s "$site/$file" ] || fail "the site has no $file"
    done
done
expect_near "$(sound_tone "$WORK/site"$'\xff'"/orvane.m4a")" 660 "the site's sound with --recording"
expect_near "$(sound_tone "$WORK/site"$'\xfe'"/orvane.m4a")" 440 "the site's sound from the program folder"
cmp -s "$ORVANE_BUILD/portada.jpg" "$WORK/site"$'\xfe'"/portada.jpg" || fail "the site's portada.jpg is not the program's"

# What the system refuses, each named readably.
run "$FRAME" --tick 5 --out "$WORK/none"$'\xff'"/s.png"
expect_message 1 "cannot write '$WORK/none\\xff/s.png': No such file or directory"
run "$FRAME" --video "$WORK/v.mkv" --recording "$TAKES/missing"$'\xff'".wav"
expect_message 1 "'$SHOWN_TAKES/missing\\xff.wav': No such file or directory"
run "$FRAME" --frames "$RECORDING"
expect_message 1 "cannot write '$SHOWN_TAKES/bad\\xff\\xfename.wav': Not a directory"
run "$FRAME" --site "$FOLDER"
expect_message 1 "'$SHOWN_FOLDER' is a folder holding files orvane-frame did not write"
run "$FRAME" --tick 5 --out "$WORK/x"$'\xff'".gif"
expect_message 2 "not '$WORK/x\\xff.gif'"
note "ok"
