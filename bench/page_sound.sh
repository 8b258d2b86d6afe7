#!/usr/bin/env bash
# The page's heard sound against its picture, beside the window's, on PulseAudio's null sink
# and on PipeWire's PulseAudio server in one run: Chromium plays the site (a noise recording
# in place of the synthesised one, so that every stretch heard is found at one place only)
# for SECONDS, and at every change of its background the recording heard from the sink's
# monitor is placed by cross-correlation against the tick shown (tests/e2e/lib.sh's
# hear_page); then the window the same way, at each tick it draws (hear_window). For each:
# the stretches placed, the median of heard - picture, the 90th percentile of its size, the
# least and the most, in ms.
#
#   bench/page_sound.sh [BUILD]     SECONDS_PLAYED (30), HASH ("" or e.g. "#offset=250"),
#                                   OFFSET (the window's --offset, 0),
#                                   MEASURE_SERVERS ("pulseaudio pipewire")
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ORVANE_BUILD=$(cd "${1:-build}" && pwd)
export ORVANE_BUILD
source "$here/../tests/e2e/lib.sh"
seconds=${SECONDS_PLAYED:-30}
read -r -a servers <<<"${MEASURE_SERVERS:-pulseaudio pipewire}"
write_noise "$WORK/noise.wav" $((seconds + 10))
"$ORVANE_BUILD/orvane-frame" --site "$WORK/site" --recording "$WORK/noise.wav" || fail "the site was not written"
printf '%-40s %-8s %-8s %-8s %-8s %-8s\n' "" placed median "90 %" least most
for server in "${servers[@]}"; do
    SOUND_SERVER=$server
    unset PIPEWIRE_PID WIREPLUMBER_PID
    mkdir -p "$WORK/$server"
    WORK=$WORK/$server start_pulse
    [ -z "${HEADED:-}" ] || start_xvfb
    WORK=$WORK/$server hear_page "$WORK/site" "$seconds" "${HASH:-}" "$WORK/noise.raw"
    read -r -a page <<<"$(heard_figures "$WORK/$server/page_heard.txt")"
    printf '%-40s %-8s %-8s %-8s %-8s %-8s\n' "page, $server: heard - picture (ms)" "${page[@]}"
    start_xvfb
    WORK=$WORK/$server hear_window "$WORK/noise.raw" --recording "$WORK/noise.wav" \
        --ticks "$(awk -v s="$seconds" 'BEGIN{printf "%d", s / 0.189}')" --offset "${OFFSET:-0}"
    read -r -a window <<<"$(heard_figures "$WORK/$server/window_heard.txt")"
    printf '%-40s %-8s %-8s %-8s %-8s %-8s\n' "window, $server: heard - picture (ms)" "${window[@]}"
    kill "$PULSE_PID" ${PIPEWIRE_PID:+"$PIPEWIRE_PID" "$WIREPLUMBER_PID"} 2>/dev/null || true
done
