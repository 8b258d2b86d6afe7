#!/usr/bin/env bash
# Recordings of every channel count a user may meet, played live and exported to each kind
# of video: each has sound, mixed down where the output takes fewer channels, at the levels
# the downmix defines; more than 64 channels is refused in one line, and nothing crashes.
# ctest: on PulseAudio and PipeWire
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require sox parec ffmpeg ffprobe xdotool

start_xvfb
start_pulse
FOLDER="$WORK/program"
copy_program "$FOLDER"
copy_frame_tool "$FOLDER"
cd "$WORK"
failures=()

# Notes a failure unless the RMS $2 is $3 × VOICED within the relative tolerance $4, or
# below -50 dB where it should be silence; $1 says which.
expect_level() {
    awk -v m="$2" -v g="$3" -v v="$VOICED" -v t="$4" 'BEGIN{e = g * v; d = m - e; exit !(d * d <= (t * e + 0.003) ^ 2)}' ||
        failures+=("$1: RMS $2, expected $(awk -v g="$3" -v v="$VOICED" 'BEGIN{print g * v}')")
}

# The tone's RMS: 440 Hz at amplitude 0.5, on the first channel only.
VOICED=0.353553
# The first channel's gain into each output, by the count and what takes the sound: the
# program's stream and the lossy videos take stereo (a mono recording stays mono), the .mkv
# file's FLAC 8 channels. Worked out by hand: 5.1 and 7.1 (the masks sox writes) put the
# first channel front left, whose side then adds up to 1 + 2√½ = 2.41421 and 1 + 3√½ =
# 3.12132; from 9 channels on there is no mask and every channel goes to both sides at 1/N.
# count stereo-left stereo-right mkv-channels mkv-first
while read -r -u 3 count left right mkv_channels mkv_first; do
    sox -n -r 44100 -c 1 -b 16 "$WORK/tone.wav" synth 4 sine 440 vol 0.5
    remix=1
    for _ in $(seq 2 "$count"); do remix+=" 0"; done
    # shellcheck disable=SC2086 # one remix argument a channel
    sox "$WORK/tone.wav" -t wav "$FOLDER/orvane.wav" remix $remix

    # Live: what the null sink plays, both sides.
    start_program "$FOLDER/orvane"
    window=$(wait_for_window)
    sleep 1
    timeout 30 parec --device=orvane_null.monitor --raw --format=s16le --rate=44100 --channels=2 \
        --latency-msec=20 2>/dev/null | head -c $((44100 * 4)) >"$WORK/heard.raw" || true
    press "$window" exit
    wait_exit "$PROGRAM_PID" 5
    [ "$EXIT_STATUS" -eq 0 ] || failures+=("$count channels, live: status $EXIT_STATUS")
    got=()
    for side in 1 2; do
        got+=("$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$WORK/heard.raw" -n remix "$side" stat 2>&1 |
            awk '/RMS +amplitude/{print $3}')")
    done
    note "$count channels, live: left ${got[0]}, right ${got[1]}"
    if [ "$count" -gt 64 ]; then
        [ "$(grep -c 'orvane.wav plays as silence: 65 channels, more than 64' "$WORK/program.log")" = 1 ] ||
            failures+=("$count channels, live: not refused in one line: $(cat "$WORK/program.log")")
    else
        ! grep -q "plays as silence" "$WORK/program.log" || failures+=("$count channels, live: $(cat "$WORK/program.log")")
    fi
    expect_level "$count channels, live, left" "${got[0]}" "$left" 0.02
    expect_level "$count channels, live, right" "${got[1]}" "$right" 0.02

    # Exported: the first 20 ticks to each kind of video.
    for format in mp4 webm mkv; do
        status=0
        "$FOLDER/orvane-frame" --video "$WORK/out.$format" --to 20 2>"$WORK/err" || status=$?
        [ "$status" = 0 ] || { failures+=("$count channels, .$format: status $status: $(cat "$WORK/err")"); continue; }
        if [ "$count" -gt 64 ]; then
            grep -q "the video has no sound: .*: 65 channels, more than 64" "$WORK/err" ||
                failures+=("$count channels, .$format: said $(cat "$WORK/err")")
            [ -z "$(ffprobe -v error -select_streams a -show_entries stream=index -of csv=p=0 "$WORK/out.$format")" ] ||
                failures+=("$count channels, .$format: has a sound stream")
            continue
        fi
        channels=$(ffprobe -v error -select_streams a:0 -show_entries stream=channels -of csv=p=0 "$WORK/out.$format")
        ffmpeg -v error -y -i "$WORK/out.$format" -map 0:a:0 -c:a pcm_s16le "$WORK/out.wav"
        want=$([ "$format" = mkv ] && echo "$mkv_channels" || echo $((count == 1 ? 1 : 2)))
        case $want in
        1) expected=("$left") ;;
        2) expected=("$left" "$right") ;;
        *) expected=("$mkv_first") ;; # the first of the channels as they are
        esac
        [ "$channels" = "$want" ] || failures+=("$count channels, .$format: $channels channels, not $want")
        for i in "${!expected[@]}"; do
            level=$(sox "$WORK/out.wav" -n remix $((i + 1)) stat 2>&1 | awk '/RMS +amplitude/{print $3}')
            note "$count channels, .$format, channel $((i + 1)): $level"
            tolerance=0.1
            [ "$format" = mkv ] && tolerance=0.02
            expect_level "$count channels, .$format, channel $((i + 1))" "$level" "${expected[$i]}" "$tolerance"
        done
    done
done 3<<'TABLE'
1 1 1 1 1
2 1 0 2 1
6 0.41421 0 6 1
8 0.32037 0 8 1
9 0.11111 0.11111 2 0
16 0.0625 0.0625 2 0
24 0.041667 0.041667 2 0
32 0.03125 0.03125 2 0
64 0.015625 0.015625 2 0
65 0 0 0 0
TABLE
conclude
