#!/usr/bin/env bash
# The page's sound as the sink renders it, against the page's picture: Chromium, unmuted,
# plays a site whose recording is noise, the sound brought in by a click on the surface,
# and what the null sink's monitor recorded is placed in the recording by cross-correlation
# at every change of the background (tests/e2e/lib.sh's hear_page). The sound is heard, each
# stretch at one place of the recording, within 30 ms of the picture at the median and
# within 50 ms for nine in ten; bench/page_sound.sh gives the figures over 30 s.
# ctest: on PulseAudio and PipeWire
source "$(dirname "$0")/lib.sh"
require sox chromium
[ -f "$ORVANE_BUILD/web-edition/index.html" ] || fail "the build has no web edition (ORVANE_WEB=ON)"
start_pulse
write_noise "$WORK/noise.wav" 30
"$ORVANE_BUILD/orvane-frame" --site "$WORK/site" --recording "$WORK/noise.wav" || fail "the site was not written"
hear_page "$WORK/site" 15 "" "$WORK/noise.raw"
read -r placed median most least greatest < <(heard_figures "$WORK/page_heard.txt") || true
changes=$(wc -l <"$WORK/page_times.txt")
note "$changes background changes, $placed placed: heard - picture median $median ms, 90 % within $most ms" \
    "($least to $greatest)"
failures=()
[ "${placed:-none}" != none ] && [ $((placed * 10)) -ge $((changes * 8)) ] ||
    failures+=("only ${placed:-none} of $changes stretches heard were found in the recording")
awk -v m="${median:-999}" -v p="${most:-999}" 'BEGIN{exit !(m >= -30 && m <= 30 && p <= 50)}' ||
    failures+=("the sound is heard $median ms from the picture at the median, $most ms for nine in ten")
conclude
