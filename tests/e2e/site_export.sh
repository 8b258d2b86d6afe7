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
# The files every site holds, the page's modules bundled in orvane.js; in C order.
listing() {
    LC_ALL=C sort | tr '\n' ' '
}
SITE_FILES=$(printf '%s\n' OrvaneSans-Bold.woff2 OrvaneSansNarrow-Regular.woff2 faces-copyright.txt \
    Quelvaria.pdf Quelvarish.pdf icon-192.png icon-512.png index.html manifest.webmanifest orvane-core.js \
    orvane-core.wasm orvane-core.wasm.js orvane-file.js orvane.css orvane.js orvane.m4a pintura.jpg portada.jpg \
    service-worker.js | listing)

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
[ "$(ls site | listing)" = "$SITE_FILES" ] || fail "the site holds $(ls site | listing)"
[ "$(stat -c %a site/* | sort -u)" = 644 ] || fail "modes $(stat -c '%n %a' site/*)"
for file in index.html orvane-core.wasm OrvaneSans-Bold.woff2 portada.jpg Quelvaria.pdf; do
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

note "into a symbolic link to an empty folder: into that folder"
mkdir linked.d
ln -s linked.d linked
frame_tool "$FRAME" --site linked
[ "$STATUS" = 0 ] && [ -L linked ] || fail "--site into a link: status $STATUS: $(cat err)"
[ "$(ls linked.d | listing)" = "$SITE_FILES" ] || fail "the linked folder holds $(ls linked.d | listing)"

note "what a killed export left beside DIR goes with the next one"
mkdir left.AbC123.part && touch left.AbC123.part/index.html
frame_tool "$FRAME" --site left
[ "$STATUS" = 0 ] && [ "$(ls -d left*)" = left ] || fail "--site beside a leftover: status $STATUS, $(ls -d left*): $(cat err)"

note "a linked picture: copied no more readable than the file it leads to; to a FIFO, refused"
copy_frame_tool own
cp -r "$ORVANE_BUILD/web-edition" own/
cp "$ORVANE_BUILD/orvane.wav" "$ORVANE_BUILD/pintura.jpg" "$ORVANE_BUILD/Quelvaria.pdf" "$ORVANE_BUILD/Quelvarish.pdf" own/
(umask 077 && cp "$ORVANE_BUILD/portada.jpg" private.jpg)
ln -s "$WORK/private.jpg" own/portada.jpg
frame_tool own/orvane-frame --site private-site
[ "$STATUS" = 0 ] || fail "--site with a linked picture: status $STATUS: $(cat err)"
[ "$(stat -c %a private-site/portada.jpg)" = 600 ] && [ "$(stat -c %a private-site/index.html)" = 644 ] &&
    cmp -s private-site/portada.jpg private.jpg || fail "modes $(stat -c '%n %a' private-site/*)"
mkfifo fifo.jpg
ln -sf "$WORK/fifo.jpg" own/portada.jpg
frame_tool own/orvane-frame --site fifo-site
check_refused fifo-site "a picture that leads to a FIFO"
grep -qF "portada.jpg': not a regular file" err || fail "a picture that leads to a FIFO said: $(cat err)"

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
ln -s nowhere dangling
frame_tool "$FRAME" --site dangling
[ "$STATUS" = 1 ] && [ "$(wc -l <err)" = 1 ] && grep -qF "cannot write 'dangling': a symbolic link to nothing" err &&
    [ "$(readlink dangling)" = nowhere ] || fail "a dangling link: status $STATUS: $(cat err)"
frame_tool "$FRAME" --site gone --recording missing.wav
[ "$STATUS" = 1 ] && [ "$(wc -l <err)" = 1 ] && [ ! -e gone ] || fail "a missing recording: status $STATUS: $(cat err)"
# Options it does not take with --site: usage, status 2.
for options in "--site x --tick 3" "--site x --frames y" "--recording take.flac --tick 3 --out x.png"; do
    frame_tool "$FRAME" $options
    [ "$STATUS" = 2 ] && [ ! -e x ] || fail "$options: status $STATUS: $(cat err)"
done
note "all good"
