#!/usr/bin/env bash
# orvane-frame --site as users run it: the whole site with the recording encoded for the web
# (AAC in .m4a, its index first), another recording in its place, the <iframe> it prints, a
# site of its own replaced, and the bad input: a build without the web edition, a folder
# that cannot be written or holds other files, a recording that cannot be read. Each
# failure: one line, status 1, DIR as it was.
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
    orvane-core.wasm orvane-core.wasm.js orvane-file.js orvane.css orvane.js orvane.m4a pintura.jpg portada-256.jpg portada-512.jpg portada.jpg \
    service-worker.js | listing)

probe() { # file entries
    ffprobe -v error -show_entries "$2" -of default=nw=1:nk=1 "$1"
}
# Runs the tool; sets STATUS, with stdout in $WORK/out and stderr in $WORK/err.
frame_tool() {
    STATUS=0
    "$@" >"$WORK/out" 2>"$WORK/err" || STATUS=$?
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
# What embeds it in a page beside the folder: the window's 1000 x 767, allowed the sound,
# the full screen and the screen kept on.
[ "$(cat out)" = '<iframe src="site/" title="orvane: Velunara, 2nd movement" width="1000" height="767" style="border: 0; max-width: 100%; height: auto; aspect-ratio: 1000 / 767" allow="autoplay; fullscreen; screen-wake-lock" allowfullscreen></iframe>' ] ||
    fail "--site printed: $(cat out)"

note "another recording in its place, into an empty folder"
sox -n -r 48000 -c 1 take.flac synth 3 sine 440
mkdir empty
frame_tool "$FRAME" --site empty --recording take.flac
[ "$STATUS" = 0 ] || fail "--recording: status $STATUS: $(cat err)"
check_recording empty 3

mkdir 'a b&c'
frame_tool "$FRAME" --site 'a b&c/'
grep -q '^<iframe src="a%20b%26c/" ' out || fail "--site 'a b&c/' printed: $(cat out)"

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
head -c 5000 /dev/urandom >noise.wav
frame_tool "$FRAME" --site noisy --recording noise.wav
check_refused noisy "an unreadable recording"
ln -s nowhere dangling
frame_tool "$FRAME" --site dangling
[ "$STATUS" = 1 ] && [ "$(wc -l <err)" = 1 ] && grep -qF "cannot write 'dangling': a symbolic link to nothing" err &&
    [ "$(readlink dangling)" = nowhere ] || fail "a dangling link: status $STATUS: $(cat err)"
frame_tool "$FRAME" --site gone --recording missing.wav
[ "$STATUS" = 1 ] && [ "$(wc -l <err)" = 1 ] && [ ! -e gone ] || fail "a missing recording: status $STATUS: $(cat err)"
note "into a folder that is there: a site of its own replaced whole, anything else refused untouched"
# A site of the tool's as an earlier build left it: one file changed, and one it wrote then
# and writes no more.
old_site() { # dir
    "$FRAME" --site "$1" >/dev/null 2>&1 || fail "the old site $1 was not written"
    echo old >"$1/index.html"
    echo old >"$1/gone.js"
    echo gone.js >>"$1/.orvane-frame-site"
}
# Every file at $1, its bytes and mode, to tell whether it was touched.
contents() { # path
    find "$1" -exec stat -c '%n %a %s' {} + | LC_ALL=C sort
    find "$1" -type f -exec md5sum {} + | LC_ALL=C sort
}
# Root writes anywhere: the locked parent is locked to nobody, as whom the tool runs there.
as_user=()
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$WORK"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
mkdir cases
while IFS='|' read -r label arguments status outcome said; do
    at=cases/$label
    runner=()
    case $label in
    empty) mkdir "$at" ;;
    own) old_site "$at" ;;
    other) mkdir "$at" && echo keep >"$at/keep" ;;
    own-and-other) old_site "$at" && echo mine >"$at/notes.txt" ;;
    file) echo text >"$at" ;;
    locked-parent)
        mkdir "$at.d" && old_site "$at.d/site" && chmod 555 "$at.d"
        at=$at.d/site
        runner=("${as_user[@]}")
        ;;
    own-bad-recording) old_site "$at" ;;
    esac
    before=$(contents "$at")
    read -r -a extra <<<"$arguments"
    frame_tool "${runner[@]}" "$FRAME" --site "$at" "${extra[@]}"
    [ "$STATUS" = "$status" ] || fail "$label: status $STATUS: $(cat err)"
    if [ "$outcome" = replaced ]; then
        [ "$(ls "$at" | listing)" = "$SITE_FILES" ] || fail "$label: the site holds $(ls "$at" | listing)"
        [ "$(tail -n +2 "$at/.orvane-frame-site" | listing)" = "$SITE_FILES" ] &&
            head -n1 "$at/.orvane-frame-site" | grep -qx 'orvane-frame [0-9.]*' ||
            fail "$label: its marker says $(cat "$at/.orvane-frame-site")"
        cmp -s "$at/index.html" "$ORVANE_BUILD/web-edition/index.html" || fail "$label: index.html is not the build's"
    else
        [ "$(wc -l <err)" = 1 ] && grep -qF -- "--site: $said" err || fail "$label said: $(cat err)"
        [ "$(contents "$at")" = "$before" ] || fail "$label: $at was touched: $(contents "$at")"
    fi
    ! ls "$(dirname "$at")" | grep -q '\.part$' || fail "$label left $(ls "$(dirname "$at")")"
    note "$label: status $STATUS, $outcome"
done <<TABLE
empty||0|replaced|
own||0|replaced|
other||1|untouched|'cases/other' is a folder holding files orvane-frame did not write
own-and-other||1|untouched|'cases/own-and-other' is a folder holding files orvane-frame did not write
file||1|untouched|cannot write 'cases/file': Not a directory
locked-parent||1|untouched|cannot write 'cases/locked-parent.d/site': Permission denied
own-bad-recording|--recording noise.wav|1|untouched|cannot encode '$WORK/noise.wav' for the web
TABLE
chmod 755 cases/locked-parent.d

# Options it does not take with --site: usage, status 2.
for options in "--site x --tick 3" "--site x --frames y" "--recording take.flac --tick 3 --out x.png"; do
    frame_tool "$FRAME" $options
    [ "$STATUS" = 2 ] && [ ! -e x ] || fail "$options: status $STATUS: $(cat err)"
done

# The page's faces are the same bytes whenever the build makes them, their notice naming the
# version the fonts give.
for made in faces-early faces-late; do
    /usr/bin/python3 "$ORVANE_SOURCE/web/faces.py" "$made" /usr/share/doc/fonts-liberation/copyright \
        /usr/share/fonts/truetype/liberation || fail "faces.py: status $?"
    sleep 1.1
done
diff -r faces-early faces-late >/dev/null || fail "the faces made a second later differ"
version=$(/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont; print(TTFont(sys.argv[1])["name"].getDebugName(5).lower())' \
    /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf)
grep -q "bold face, $version\. Each" faces-early/faces-copyright.txt || fail "the faces' notice does not name $version"
note "all good"
