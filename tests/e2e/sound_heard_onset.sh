#!/usr/bin/env bash
# Where the output says a sound begun anew is first heard, against when the sink's monitor
# hears it: within a few milliseconds on both servers. PipeWire's graph reads a stream a
# cycle at a time (42.7 ms here) and says it holds about a millisecond of it, so counted
# from what the server read the sound seemed a whole cycle further on than it was heard.
# ctest: on PulseAudio and PipeWire
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
"$ORVANE_SOURCE/bench/heard_onset.sh" "$ORVANE_BUILD" >"$WORK/onsets.txt" 2>"$WORK/onsets.log" ||
    fail "bench/heard_onset.sh failed: $(cat "$WORK/onsets.log")"
cat "$WORK/onsets.txt"
[ "$(wc -l <"$WORK/onsets.txt")" = 8 ] || fail "expected 8 sounds: $(cat "$WORK/onsets.txt")"
failures=()
while read -r _ heard said error; do
    [ "$heard" = not ] && failures+=("a sound went unheard") && continue
    # Loose enough for a loaded machine's monitor, tight enough to catch a graph's cycle.
    awk -v e="$error" 'BEGIN{exit !(e >= -20 && e <= 25)}' ||
        failures+=("heard $heard ms after it was asked for, said heard after $said ms")
done <"$WORK/onsets.txt"
conclude
