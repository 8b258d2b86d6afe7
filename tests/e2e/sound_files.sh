#!/usr/bin/env bash
# Recordings and pictures that stopped the program before its sound had a thread of its own:
# valid WAV files with odd-length chunks or a part-frame at the end of their data, absurd
# sample rates, a FIFO in place of each file, a 1 GiB recording, a recording replaced while
# the program runs, one shorter than where the program starts. The window must keep
# answering, what can play must be heard, and Exit must end the program within a second
# with status 0.
# ctest: beside other checks
# ctest: on PulseAudio and PipeWire

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require xdotool sox parec ffmpeg

start_xvfb
start_wm
start_pulse

# A stand-in desktop opener: the document buttons need not start a real viewer.
stand_in_opener 'exit 0'

# The program in a folder of its own, named $1, with a 440 Hz tone as its recording.
program_folder() {
    FOLDER="$WORK/$1"
    copy_program "$FOLDER"
    write_tone "$FOLDER/orvane.wav" 440 30
}

run() {
    start_program env PATH="$WORK/bin:$PATH" "$FOLDER/orvane"
    WINDOW=$(wait_for_window)
}

# The 16-bit mono WAV $1 again as $2 with an odd-length chunk and its pad byte on either side
# of its format chunk, as field recorders write bext and iXML.
with_odd_chunks() {
    local size
    size=$(stat -c %s "$1")
    {
        printf 'RIFF'
        le 4 $((size - 8 + 12 + 14))
        printf 'WAVEbext'
        le 4 3
        printf 'abc\0'
        dd if="$1" bs=1 skip=12 count=24 status=none
        printf 'iXML'
        le 4 5
        printf '<X/>\n\0'
        tail -c +37 "$1"
    } >"$2"
}

# The 16-bit WAV $1 again as $2 with three more bytes of data, less than a frame, and a pad.
with_part_frame() {
    local size
    size=$(stat -c %s "$1")
    {
        printf 'RIFF'
        le 4 $((size - 8 + 4))
        dd if="$1" bs=1 skip=8 count=28 status=none
        printf 'data'
        le 4 $((size - 44 + 3))
        tail -c +45 "$1"
        printf 'xyz\0'
    } >"$2"
}

# The WAV $1 with its sample rate (and byte rate) set to $2 Hz.
with_rate() {
    local block
    block=$(od -An -tu2 -j32 -N2 "$1" | tr -d ' ')
    { le 4 "$2"; le 4 $(($2 * block)); } | dd of="$1" bs=1 seek=24 conv=notrunc status=none
}

# 1. Valid WAV files that froze the window at the first Reset: they play, and survive five
# Resets and a document button.
for shape in odd_chunks part_frame; do
    program_folder "$shape"
    channels=1
    [ "$shape" = part_frame ] && channels=2
    write_tone "$WORK/plain.wav" 440 30 -c "$channels"
    "with_$shape" "$WORK/plain.wav" "$FOLDER/orvane.wav"
    run
    hear_for 1.5
    expect_tone 440 "$shape: at start"
    for i in 1 2 3 4 5; do
        press "$WINDOW" reset
        sleep 0.3
    done
    hear_for 1
    expect_tone 440 "$shape: after five Resets"
    press "$WINDOW" spanish
    sleep 0.3
    hear_for 1
    expect_silence "$shape: after a document button"
    press "$WINDOW" reset
    expect_clock "$WINDOW" runs "$shape: after Reset"
    exit_at_once "$WINDOW" "$PROGRAM_PID" "$shape"
done

# 2. Sample rates of 1 to 49 Hz crashed the program before its window appeared.
for rate in 1 49; do
    program_folder "rate-$rate"
    with_rate "$FOLDER/orvane.wav" "$rate"
    run
    hear_for 1
    expect_silence "$rate Hz"
    grep -q "orvane.wav plays as silence: a sample rate of $rate Hz is out of range" "$WORK/program.log" ||
        fail "$rate Hz: no warning; the program said: $(cat "$WORK/program.log")"
    press "$WINDOW" reset
    expect_clock "$WINDOW" runs "$rate Hz"
    exit_at_once "$WINDOW" "$PROGRAM_PID" "$rate Hz"
done

# The highest rate a recording may have, twice what a stream may: heard at its pitch.
program_folder "rate-768000"
write_tone "$FOLDER/orvane.wav" 440 10 -r 768000
run
hear_for 1
expect_tone 440 "768 kHz"
exit_at_once "$WINDOW" "$PROGRAM_PID" "768 kHz"

# 3. A FIFO in place of any file: the window appears, both document buttons and Reset
# answer, Exit ends it.
for file in "${PROGRAM_FILES[@]}"; do
    program_folder "fifo-$file"
    rm -f "$FOLDER/$file"
    mkfifo "$FOLDER/$file"
    run
    press "$WINDOW" spanish
    press "$WINDOW" english
    press "$WINDOW" reset
    expect_clock "$WINDOW" runs "a FIFO as $file"
    if [[ $file == *.wav ]]; then
        grep -q "$file plays as silence: not a regular file" "$WORK/program.log" ||
            fail "a FIFO as $file: not reported; the program said: $(cat "$WORK/program.log")"
    fi
    exit_at_once "$WINDOW" "$PROGRAM_PID" "a FIFO as $file"
done

# 4. A 1 GiB recording: the window appears as fast as with the usual one and the program's
# memory stays small. Both a valid file (silence from its header to its end) and a header
# followed by nothing but zeros.
# Runs the program and sets TO_WINDOW to the seconds its window took to appear.
run_timed() {
    local started
    started=$(date +%s.%N)
    run
    TO_WINDOW=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN{printf "%.2f", e - s}')
}
program_folder "usual"
run_timed
usual=$TO_WINDOW
exit_at_once "$WINDOW" "$PROGRAM_PID" "the usual recording"
for kind in valid zeros; do
    program_folder "gib-$kind"
    data=$(((1 << 30) - 44))
    if [ "$kind" = valid ]; then
        head -c 40 "$FOLDER/orvane.wav" >"$WORK/header"
        { head -c 4 "$WORK/header"; le 4 $((data + 36)); tail -c +9 "$WORK/header" | head -c 32; le 4 "$data"; } \
            >"$FOLDER/orvane.wav"
    else
        head -c 12 "$FOLDER/orvane.wav" >"$WORK/header"
        cp "$WORK/header" "$FOLDER/orvane.wav"
    fi
    truncate -s 1G "$FOLDER/orvane.wav"
    run_timed
    seconds=$TO_WINDOW
    press "$WINDOW" reset
    press "$WINDOW" reset
    sleep 2
    peak=$(awk '/^VmHWM:/{print $2}' "/proc/$PROGRAM_PID/status")
    note "1 GiB, $kind: window after ${seconds} s (usual ${usual} s), peak RSS $((peak / 1024)) MB"
    awk -v a="$seconds" -v b="$usual" 'BEGIN{exit !(a <= b + 1)}' ||
        fail "1 GiB, $kind: the window took $seconds s, the usual recording $usual s"
    [ "$peak" -lt $((100 * 1024)) ] || fail "1 GiB, $kind: peak RSS $((peak / 1024)) MB"
    expect_clock "$WINDOW" runs "1 GiB, $kind"
    if [ "$kind" = zeros ]; then
        grep -q "orvane.wav plays as silence: damaged" "$WORK/program.log" ||
            fail "1 GiB of zeros: not reported; the program said: $(cat "$WORK/program.log")"
    fi
    exit_at_once "$WINDOW" "$PROGRAM_PID" "1 GiB, $kind"
done

# 5. A recording replaced while the program runs sounds from the next Reset: copied over the
# old file, and moved into its place.
program_folder "replaced"
run
hear_for 1
expect_tone 440 "before the copy"
write_tone "$WORK/880.wav" 880 30
cp "$WORK/880.wav" "$FOLDER/orvane.wav"
press "$WINDOW" reset
sleep 0.3
hear_for 1
expect_tone 880 "copied over, after Reset"
write_tone "$WORK/660.wav" 660 30
mv "$WORK/660.wav" "$FOLDER/orvane.wav"
press "$WINDOW" reset
sleep 0.3
hear_for 1
expect_tone 660 "moved into place, after Reset"
# Copied over by one of more channels at a higher rate, then moved past its end (End, the
# last tick): silent for that tick with nothing said, and heard from its start at the wrap.
write_tone "$WORK/stereo.wav" 550 30 -c 2 -r 96000
cp "$WORK/stereo.wav" "$FOLDER/orvane.wav"
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers End
sleep 0.5
hear_for 1
expect_tone 550 "more channels at a higher rate, past its end, after the wrap"
! grep -q "orvane.wav" "$WORK/program.log" || fail "a replaced recording: $(cat "$WORK/program.log")"
exit_at_once "$WINDOW" "$PROGRAM_PID" "a replaced recording"

# 6. A recording shorter than where the program starts (--tick 27, 5.1 s into a 5 s file):
# silence until the wrap with nothing said, the window running, and Reset plays it.
for kind in 16-bit 24-bit mp3; do
    program_folder "short-$kind"
    recording=$FOLDER/short.wav
    case $kind in
    16-bit) write_tone "$recording" 440 5 ;;
    24-bit) write_tone "$recording" 440 5 -b 24 ;;
    mp3)
        write_tone "$WORK/short.wav" 440 5
        recording=$FOLDER/short.mp3
        ffmpeg -v error -i "$WORK/short.wav" "$recording"
        ;;
    esac
    start_program env PATH="$WORK/bin:$PATH" "$FOLDER/orvane" --recording "$recording" --tick 27
    WINDOW=$(wait_for_window)
    hear_for 1
    expect_silence "a $kind recording past its end"
    expect_clock "$WINDOW" runs "a $kind recording past its end"
    press "$WINDOW" reset
    sleep 0.3
    hear_for 1
    expect_tone 440 "a $kind recording past its end, after Reset"
    ! grep -q "short" "$WORK/program.log" || fail "a $kind recording past its end: $(cat "$WORK/program.log")"
    exit_at_once "$WINDOW" "$PROGRAM_PID" "a $kind recording past its end"
done
note "ok"
