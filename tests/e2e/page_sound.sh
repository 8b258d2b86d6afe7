#!/usr/bin/env bash
# The page's sound as the sink renders it, against the page's picture: Chromium, unmuted,
# plays a site whose recording is noise, the sound brought in by a click on the surface,
# and what the null sink's monitor recorded is placed in the recording by cross-correlation
# at every change of the background (tests/e2e/lib.sh's hear_page). The sound is heard, each
# stretch at one place of the recording, within 30 ms of the picture at the median and
# within 50 ms for nine in ten; after a pause, a resume and moves, back in step; with
# #offset=250, 250 ms later. bench/page_sound.sh gives the figures over 30 s.
# ctest: on PulseAudio and PipeWire
source "$(dirname "$0")/lib.sh"
require sox chromium
[ -f "$ORVANE_BUILD/web-edition/index.html" ] || fail "the build has no web edition (ORVANE_WEB=ON)"
start_pulse
write_noise "$WORK/noise.wav" 30
"$ORVANE_BUILD/orvane-frame" --site "$WORK/site" --recording "$WORK/noise.wav" || fail "the site was not written"
failures=()
# How far the runs below strayed: $1 what, $2 the offset wanted, $3 the share (%) of the
# stretches placed that must lie within 50 ms of it.
judge() {
    local placed median most least greatest changes within
    read -r placed median most least greatest < <(heard_figures "$WORK/page_heard.txt") || true
    changes=$(wc -l <"$WORK/page_times.txt")
    within=$(awk -v o="$2" '$4 > 0.8 {d = $3 - o; n += (d < 0 ? -d : d) <= 50} END {print n + 0}' "$WORK/page_heard.txt")
    note "$1: $changes background changes, $placed placed, $within within 50 ms of $2: median $median ms," \
        "90 % within $most ms ($least to $greatest)"
    [ "${placed:-none}" != none ] && [ $((placed * 10)) -ge $((changes * 8)) ] ||
        failures+=("$1: only ${placed:-none} of $changes stretches heard were found in the recording")
    awk -v m="${median:-99999}" -v o="$2" -v w="$within" -v n="${placed:-0}" -v share="$3" \
        'BEGIN{exit !(n > 0 && m >= o - 30 && m <= o + 30 && w * 100 >= n * share)}' ||
        failures+=("$1: heard $median ms later than the picture at the median, $within of $placed within 50 ms of $2")
}
hear_page "$WORK/site" 15 "" "$WORK/noise.raw"
judge "15 s of play" 0 90
# Paused a second and played again, then moved a tick on twice: each back in step within a second.
hear_page "$WORK/site" 15 "" "$WORK/noise.raw" "4:k,5:k,9:ArrowRight,9.3:ArrowRight"
judge "a pause, a resume and two moves" 0 75
hear_page "$WORK/site" 12 "#offset=250" "$WORK/noise.raw"
judge "#offset=250" 250 90
conclude
