#!/usr/bin/env bash
# orvane-frame --site as users run it: the whole site with the recording encoded for the web
# (AAC in .m4a, its index first), another recording in its place, and the bad input: a
# build without the web edition, a folder that cannot be written or is not empty, a
# recording that cannot be read. Each failure: one line, status 1, nothing left in DIR.
source "$(dirname "$0")/lib.sh"
require ffprobe sox
FRAME="$ORVANE_BUILD/orvane-frame"
cd "$WORK"
[ -f "$ORVANE_BUILD/web-edition/index.html" ] || fail "the build has no web edition (ORVANE_WEB=ON)"
SITE_FILES="LiberationFonts-copyright.txt LiberationSans-Bold.ttf LiberationSansNarrow-Regular.ttf Quelvaria.pdf Quelvarish.pdf index.html orvane-core.js orvane-core.wasm orvane-core.wasm.js orvane.css orvane.js orvane.m4a pintura.jpg portada.jpg"

probe() { # file entries
    ffprobe -v error -show_entries "$2" -of default=nw=1:nk=1 "$1"
}
# Runs the tool; sets STATUS, with stderr in $WORK/err.
frame_tool() {
    STATUS=0
    "$@" 2>"$WORK/err" || STATUS=$?
}
# The recording of site $1 is AAC, stereo at 44.1 kHz, $2 seconds long (to 0.05 s), with its
# index at the front.
check_recording() {
    local site=$1 seconds=$2 length
    [ "$(probe "$site/orvane.m4a" stream=codec_name,sample_rate,channels | tr '\n' ' ')" = "aac 44100 2 " ] ||
        fail "$site/orvane.m4a: $(probe "$site/orvane.m4a" stream=codec_name,sample_rate,channels | tr '\n' ' ')"
    length=$(probe "$site/orvane.m4a" format=duration)
    awk -v a="$length" -v b="$seconds" 'BEGIN{exit !(a - b < 0.05 && b - a < 0.05)}' ||
        fail "$site/orvane.m4a lasts $length s, not $seconds"
    [ "$(ffprobe -v trace "$site/orvane.m4a" 2>&1 | grep -o "type:'\(moov\|mdat\)'" | head -n1)" = "type:'moov'" ] ||
        fail "$site/orvane.m4a does not start with its index"
}
# A failure as the tool gives it: status 1, one line naming --site, and nothing at $1 or
# beside it.
check_refused() { # dir what
    [ "$STATUS" = 1 ] || fail "$2: status $STATUS: $(cat err)"
    [ "$(wc -l <err)" = 1 ] && grep -q -- '--site' err || fail "$2 said: $(cat err)"
    [ ! -e "$1" ] || [ -z "$(ls -A "$1")" ] || fail "$2 left $(ls -A "$1") in $1"
    ! ls "$(dirname "$1")" | grep -q '\.part$' || fail "$2 left $(ls "$(dirname "$1")")"
}

note "the site, with the program's recording"
frame_tool "$FRAME" --site site
[ "$STATUS" = 0 ] && [ ! -s err ] || fail "--site: status $STATUS: $(cat err)"
[ "$(ls site | tr '\n' ' ')" = "$SITE_FILES " ] || fail "the site holds $(ls site | tr '\n' ' ')"
[ "$(stat -c %a site/* | sort -u)" = 644 ] || fail "modes $(stat -c '%n %a' site/*)"
for file in index.html orvane-core.wasm LiberationSans-Bold.ttf portada.jpg Quelvaria.pdf; do
    cmp -s "site/$file" "$(ls -d "$ORVANE_BUILD/web-edition/$file" "$ORVANE_BUILD/$file" 2>/dev/null | head -n1)" ||
        fail "site/$file is not the build's"
done
check_recording site "$(soxi -D "$ORVANE_BUILD/orvane.wav")"

note "another recording in its place, into an empty folder"
sox -n -r 48000 -c 1 take.flac synth 3 sine 440
mkdir empty
frame_tool "$FRAME" --site empty --recording take.flac
[ "$STATUS" = 0 ] || fail "--recording: status $STATUS: $(cat err)"
check_recording empty 3

note "what it refuses"
mkdir alone
cp "$FRAME" alone/
frame_tool alone/orvane-frame --site alone/site
check_refused alone/site "a build without the web edition"
touch plain
frame_tool "$FRAME" --site plain/site
check_refused plain/site "a folder under a file"
mkdir full && touch full/keep
frame_tool "$FRAME" --site full
[ "$STATUS" = 1 ] && [ "$(ls full)" = keep ] || fail "a folder with files: status $STATUS, holds $(ls full)"
head -c 5000 /dev/urandom >noise.wav
frame_tool "$FRAME" --site noisy --recording noise.wav
check_refused noisy "an unreadable recording"
frame_tool "$FRAME" --site gone --recording missing.wav
[ "$STATUS" = 1 ] && [ "$(wc -l <err)" = 1 ] && [ ! -e gone ] || fail "a missing recording: status $STATUS: $(cat err)"
# Options it does not take with --site: usage, status 2.
for options in "--site x --tick 3" "--site x --frames y" "--recording take.flac --tick 3 --out x.png"; do
    frame_tool "$FRAME" $options
    [ "$STATUS" = 2 ] && [ ! -e x ] || fail "$options: status $STATUS: $(cat err)"
done
note "all good"
