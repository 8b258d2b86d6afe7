#!/usr/bin/env bash
# orvane-frame --video and --frames as users run them, every file checked with ffprobe and
# ffmpeg: streams, codecs and pixels, frame count and timing, the exact pixels of the lossless
# file against the tool's own stills, the sound against the recording, and the bad input.
source "$(dirname "$0")/lib.sh"
require ffmpeg ffprobe script sox
FRAME="$ORVANE_BUILD/orvane-frame"
WAV="$ORVANE_BUILD/orvane.wav"
cd "$WORK"

# One cycle: 653 frames of 189 ms.
FRAMES=653
LENGTH=123.417

# Runs the tool with stderr in $WORK/err; sets STATUS.
frame_tool() {
    STATUS=0
    "$FRAME" "$@" 2>"$WORK/err" || STATUS=$?
}

probe() { # file entries [stream selector]
    ffprobe -v error ${3:+-select_streams "$3"} -show_entries "$2" -of default=nw=1:nk=1 "$1"
}

# The pixels of a picture or of chosen frames of a video, as raw rgb24, cut to w x h.
pixels() { # file width height [frame]
    local select=()
    [ -n "${4:-}" ] && select=(-vf "select=eq(n\\,$4),format=rgb24,crop=$2:$3:0:0" -frames:v 1)
    [ -z "${4:-}" ] && select=(-vf "format=rgb24,crop=$2:$3:0:0")
    ffmpeg -v error -i "$1" "${select[@]}" -f rawvideo -pix_fmt rgb24 - | md5sum | cut -d' ' -f1
}

within() { # value expected tolerance
    awk -v v="$1" -v e="$2" -v t="$3" 'BEGIN { exit !(v >= e - t && v <= e + t) }'
}

at_least() { # value least
    awk -v v="$1" -v m="$2" 'BEGIN { exit !(v == "inf" || v >= m) }'
}

# Whether process $1 has a file open in folder $2: the export's, which has no name there.
writing_in() { # pid folder
    ls -l "/proc/$1/fd" 2>/dev/null | grep -qF -- "-> $WORK/$2/"
}

# The nothing-left check after a refused or failed export: only what was there before.
nothing_beside() { # folder expected-listing
    local left
    left=$(ls -A "$1" | tr '\n' ' ')
    [ "$left" = "$2" ] || fail "left in $1: '$left', expected '$2'"
}

note "whole cycle to each format"
for format in mp4 webm mkv; do
    frame_tool --video "cycle.$format"
    [ "$STATUS" = 0 ] || fail "--video cycle.$format: status $STATUS: $(cat err)"
    [ ! -s err ] || fail "--video cycle.$format wrote on a stderr that is no terminal: $(cat err)"
done
frame_tool --video surface.mkv --surface
[ "$STATUS" = 0 ] || fail "--surface: status $STATUS: $(cat err)"

note "streams, codecs, pixel formats, sizes"
# format video-codec pixel-format width height audio-codec
while read -r -u 3 format vcodec pixfmt width height acodec; do
    file="cycle.$format"
    got=$(probe "$file" stream=codec_type,codec_name | tr '\n' ' ')
    expected="$vcodec video $acodec audio "
    # And an .mp4's chapters, as a text track of their own.
    [ "$format" = mp4 ] && expected+="bin_data data "
    [ "$got" = "$expected" ] || fail "$file streams: $got"
    got=$(probe "$file" stream=pix_fmt,width,height,r_frame_rate,avg_frame_rate v:0 | tr '\n' ' ')
    [ "$got" = "$width $height $pixfmt 1000/189 1000/189 " ] || fail "$file video: $got"
    count=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$file")
    [ "$count" = "$FRAMES" ] || fail "$file has $count frames"
    # Every frame starts at k x 0.189 s.
    ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of csv=p=0 "$file" | sort -n |
        awk '{ if (($1 - (NR - 1) * 0.189) ^ 2 > 1e-12) { print "frame " NR - 1 " at " $1; exit 1 } }' ||
        fail "$file: frames off the 189 ms grid"
    for kind in v a; do
        # The decoded length of each stream: the last frame's start plus its duration.
        length=$(ffmpeg -v error -i "$file" -map "0:$kind:0" -f null - -progress - | awk -F= '/^out_time_us/ { t = $2 } END { print t / 1e6 }')
        within "$length" "$LENGTH" 0.189 || fail "$file stream $kind lasts $length s"
    done
done 3<<'TABLE'
mp4 h264 yuv420p 1000 768 aac
webm vp9 yuv420p 1000 768 opus
mkv ffv1 bgr0 1000 767 flac
TABLE
# A chapter at each of the nine section starts, ticks 0, 32, 112, 152, 232, 256, 328, 418 and
# 526, × 0.189 s, each to the next, the last to the end.
for format in mp4 webm mkv; do
    got=$(ffprobe -v error -show_entries chapter=start_time,end_time -of csv=p=0 "cycle.$format" | tr '\n' ' ')
    [ "$got" = "0.000000,6.048000 6.048000,21.168000 21.168000,28.728000 28.728000,43.848000 43.848000,48.384000 48.384000,61.992000 61.992000,79.002000 79.002000,99.414000 99.414000,123.417000 " ] ||
        fail "cycle.$format chapters: $got"
done
# Fast start: the index before the media data.
first=$(ffprobe -v trace cycle.mp4 2>&1 | grep -o "type:'\(moov\|mdat\)'" | head -n1)
[ "$first" = "type:'moov'" ] || fail "cycle.mp4 does not start with its index: $first"
got=$(probe surface.mkv stream=width,height v:0 | tr '\n' ' ')
[ "$got" = "663 663 " ] || fail "surface.mkv is $got"

note "lossless frames are the stills, byte for byte"
for tick in 0 32 256 652; do
    "$FRAME" --tick "$tick" --window --out "w$tick.png"
    "$FRAME" --tick "$tick" --out "s$tick.png"
    [ "$(pixels cycle.mkv 1000 767 "$tick")" = "$(pixels "w$tick.png" 1000 767)" ] || fail "cycle.mkv frame $tick differs from the still"
    [ "$(pixels surface.mkv 663 663 "$tick")" = "$(pixels "s$tick.png" 663 663)" ] || fail "surface.mkv frame $tick differs from the still"
done

note "--frames: one PNG a tick, the same frames"
frame_tool --frames pngs
[ "$STATUS" = 0 ] || fail "--frames: status $STATUS: $(cat err)"
[ "$(ls pngs | wc -l)" = "$FRAMES" ] && [ -f pngs/tick-000.png ] && [ -f pngs/tick-652.png ] || fail "--frames wrote $(ls pngs | wc -l) files"
# All 653 against the lossless video, which the stills above tie to the tool's stills.
[ "$(pixels 'pngs/tick-%03d.png' 1000 767)" = "$(pixels cycle.mkv 1000 767)" ] || fail "the PNGs differ from the video's frames"

note "--frames is all or nothing: an interrupted export leaves nothing at DIR"
mkdir stopped
echo keep >stopped/notes.txt
# Whether the export into $1 has written a few frames to its folder beside it.
frames_begun() { # target
    [ "$(ls "$1".*.part 2>/dev/null | wc -l)" -gt 5 ]
}
for signal in INT TERM; do
    for target in stopped/new stopped; do
        # With job control, so the background export does not ignore SIGINT as such jobs do.
        set -m
        "$FRAME" --frames "$target" 2>err &
        pid=$!
        set +m
        wait_until 20 frames_begun "$target" || fail "--frames $target never began"
        kill "-$signal" "$pid"
        STATUS=0
        wait "$pid" || STATUS=$?
        expected=$((128 + $(kill -l "$signal")))
        [ "$STATUS" = "$expected" ] && [ "$(wc -l <err)" = 1 ] && grep -qF "interrupted before '$target'" err ||
            fail "SIG$signal, --frames $target: status $STATUS: $(cat err)"
        nothing_beside stopped "notes.txt "
        [ -z "$(ls -d stopped.*.part 2>/dev/null)" ] || fail "SIG$signal, --frames $target left $(ls -d stopped.*.part)"
    done
done
# Complete, into a folder that holds a file already: the frames join it.
frame_tool --frames stopped --from 650
[ "$STATUS" = 0 ] || fail "--frames into a folder: status $STATUS: $(cat err)"
nothing_beside stopped "notes.txt tick-650.png tick-651.png tick-652.png "
[ "$(cat stopped/notes.txt)" = keep ] || fail "--frames changed a file beside its own"

note "--frames into a folder where a name is taken by what is not a file: none of them moves in"
mkdir -p blocked/tick-651.png
echo keep >blocked/tick-650.png
frame_tool --frames blocked --from 640
[ "$STATUS" = 1 ] && [ "$(wc -l <err)" = 1 ] && grep -qF "cannot write 'blocked': 'tick-651.png' there: Is a directory" err ||
    fail "--frames into a blocked name: status $STATUS: $(cat err)"
nothing_beside blocked "tick-650.png tick-651.png "
[ "$(cat blocked/tick-650.png)" = keep ] || fail "--frames into a blocked name replaced a file"
[ -z "$(ls -d blocked.*.part 2>/dev/null)" ] || fail "--frames into a blocked name left $(ls -d blocked.*.part)"
# On a file system that cannot swap two names, the frames are renamed over their namesakes.
rm -r blocked/tick-651.png
LD_PRELOAD="$ORVANE_BUILD/tests/liborvane_no_unnamed_files.so" frame_tool --frames blocked --from 650
[ "$STATUS" = 0 ] || fail "--frames without renameat2's flags: status $STATUS: $(cat err)"
nothing_beside blocked "tick-650.png tick-651.png tick-652.png "
[ "$(cat blocked/tick-650.png)" != keep ] || fail "--frames without renameat2's flags kept the old file"

note "--frames killed: what it left beside DIR goes with the next export there, not one that runs"
mkdir killed-frames
"$FRAME" --frames killed-frames/f 2>err &
pid=$!
wait_until 20 frames_begun killed-frames/f || fail "--frames killed-frames/f never began"
kill -KILL "$pid"
wait "$pid" || true
[ -n "$(ls -d killed-frames/f.*.part 2>/dev/null)" ] || fail "SIGKILL left nothing to clear away"
"$FRAME" --frames killed-frames/f --to 200 2>running.err &
running=$!
wait_until 20 frames_begun killed-frames/f || fail "the second export never began"
frame_tool --frames killed-frames/f --from 650
[ "$STATUS" = 0 ] || fail "--frames beside a running export: status $STATUS: $(cat err)"
STATUS=0
wait "$running" || STATUS=$?
[ "$STATUS" = 0 ] || fail "the running export, beside another: status $STATUS: $(cat running.err)"
nothing_beside killed-frames "f "
[ "$(ls killed-frames/f | wc -l)" = 204 ] || fail "killed-frames/f holds $(ls killed-frames/f | wc -l) frames"

note "--frames into a symbolic link to a folder: into that folder; to nothing: refused"
mkdir linked.d
ln -s linked.d linked
ln -s nowhere dangling
frame_tool --frames linked --from 651
[ "$STATUS" = 0 ] && [ -L linked ] || fail "--frames into a link: status $STATUS: $(cat err)"
nothing_beside linked.d "tick-651.png tick-652.png "
frame_tool --frames dangling --from 651
[ "$STATUS" = 1 ] && [ "$(wc -l <err)" = 1 ] && grep -qF "cannot write 'dangling': a symbolic link to nothing" err &&
    [ "$(readlink dangling)" = nowhere ] || fail "--frames into a dangling link: status $STATUS: $(cat err)"

note "--frames on a full disk: one line with the system's reason, nothing at DIR"
# A 2 MiB tmpfs, in a mount namespace of the check's own: as root, or else as the root of a
# user namespace where the system allows them.
mkdir full
on_full_disk='mount -t tmpfs -o size=2m tmpfs full && { "$0" --frames full/f 2>err; echo $? >status; ls -A full >left; }'
if unshare --mount sh -c "$on_full_disk" "$FRAME" 2>/dev/null ||
    unshare --user --map-root-user --mount sh -c "$on_full_disk" "$FRAME" 2>/dev/null; then
    [ "$(cat status)" = 1 ] && [ "$(wc -l <err)" = 1 ] && grep -qF "cannot write 'full/f': No space left on device" err ||
        fail "--frames on a full disk: status $(cat status): $(cat err)"
    [ ! -s left ] || fail "--frames on a full disk left: $(cat left)"
else
    note "cannot mount a tmpfs here: --frames on a full disk is not checked"
fi

note "lossy frames agree with the stills"
# Compared in the video's own pixels (4:2:0, BT.709, the even rows): the stills as ffmpeg
# converts them.
for format in mp4 webm; do
    for tick in 0 256 652; do
        psnr=$(ffmpeg -i "cycle.$format" -i "w$tick.png" -filter_complex \
            "[0:v]select=eq(n\\,$tick),setpts=0,crop=1000:766:0:0[a];[1:v]scale=out_color_matrix=bt709:out_range=tv,format=yuv420p,crop=1000:766:0:0,setpts=0[b];[a][b]psnr" \
            -f null - 2>&1 | grep -o 'average:[0-9.inf]*' | cut -d: -f2)
        at_least "$psnr" 35 || fail "cycle.$format frame $tick: PSNR $psnr dB"
    done
done

note "the lossless sound is the recording's samples"
[ "$(ffmpeg -v error -i cycle.mkv -map 0:a -f s16le - | md5sum)" = "$(ffmpeg -v error -i "$WAV" -f s16le - | md5sum)" ] ||
    fail "cycle.mkv's FLAC track is not the recording"

note "the lossy sound follows the recording"
# Loudness in 10 ms windows, in dB down to a floor of -60 (digital silence and a codec's
# noise alike): the first note at 0 within 20 ms, and the envelopes agree.
envelope() { # file
    ffmpeg -v error -i "$1" -map 0:a -af "aresample=22050,aformat=channel_layouts=mono,asetnsamples=n=220:p=0,astats=metadata=1:reset=1,ametadata=print:key=lavfi.astats.Overall.RMS_level:file=-" -f null - |
        awk -F= '/RMS_level/ { print ($2 == "-inf" || $2 < -60 ? -60 : $2) }'
}
envelope "$WAV" >wav.env
for format in mp4 webm; do
    envelope "cycle.$format" >"$format.env"
    paste wav.env "$format.env" | awk -v f="$format" '
        $1 > -40 && !b { b = NR } $2 > -40 && !a { a = NR }
        NF == 2 { n++; sx += $1; sy += $2; sxx += $1 * $1; syy += $2 * $2; sxy += $1 * $2 }
        END {
            r = (n * sxy - sx * sy) / sqrt((n * sxx - sx * sx) * (n * syy - sy * sy))
            if (a > 2 || b > a + 2 || b < a - 2) { print f ": first note in window " a ", the recording in " b; exit 1 }
            if (r < 0.95) { print f ": loudness correlation " r; exit 1 }
        }' || fail "cycle.$format's sound does not follow the recording"
done

note "--from/--to: frame 0 is tick A, the sound from A x 0.189 s"
frame_tool --video part.mkv --from 300 --to 340
[ "$STATUS" = 0 ] || fail "--from/--to: status $STATUS: $(cat err)"
"$FRAME" --tick 300 --window --out w300.png
[ "$(pixels part.mkv 1000 767 0)" = "$(pixels w300.png 1000 767)" ] || fail "part.mkv frame 0 is not tick 300"
count=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 part.mkv)
[ "$count" = 41 ] || fail "part.mkv has $count frames"
# Ticks 300..341 start at samples 300 x 4167.45 and 341 x 4167.45 of the 22050 Hz recording.
[ "$(ffmpeg -v error -i part.mkv -map 0:a -f s16le - | md5sum)" = \
  "$(ffmpeg -v error -i "$WAV" -af atrim=start_sample=1250235:end_sample=1421100 -f s16le - | md5sum)" ] ||
    fail "part.mkv's sound is not the recording from 56.7 s"
note "--offset: the sound that much later, silence before it, or earlier, from further in"
# Samples of the sound of video $1 (mono 16-bit, as the recording).
sound_samples() { echo $(($(ffmpeg -v error -i "$1" -map 0:a -f s16le - | wc -c) / 2)); }
# From tick 0, 250 ms later: 5512 whole samples of silence at 22050 Hz, then the recording
# from its start, cut where the pictures end.
frame_tool --video late.mkv --to 10 --offset 250
[ "$STATUS" = 0 ] || fail "--offset 250: status $STATUS: $(cat err)"
samples=$(sound_samples late.mkv)
[ "$(ffmpeg -v error -i late.mkv -map 0:a -f s16le - | md5sum)" = \
  "$({ head -c $((5512 * 2)) /dev/zero
      ffmpeg -v error -i "$WAV" -af atrim=end_sample=$((samples - 5512)) -f s16le -; } | md5sum)" ] ||
    fail "late.mkv's sound is not 250 ms of silence, then the recording"
# From tick 300, 1 s earlier: the recording from 57.7 s (sample 1272285) on.
frame_tool --video early.mkv --from 300 --to 340 --offset -1000
[ "$STATUS" = 0 ] || fail "--offset -1000: status $STATUS: $(cat err)"
samples=$(sound_samples early.mkv)
[ "$samples" = 170865 ] || fail "early.mkv has $samples samples of sound, not the pictures' 170865"
[ "$(ffmpeg -v error -i early.mkv -map 0:a -f s16le - | md5sum)" = \
  "$(ffmpeg -v error -i "$WAV" -af atrim=start_sample=1272285:end_sample=1443150 -f s16le - | md5sum)" ] ||
    fail "early.mkv's sound is not the recording from 57.7 s"
frame_tool --video part.mp4 --surface --from 640
got=$(probe part.mp4 stream=width,height v:0 | tr '\n' ' ')
[ "$STATUS" = 0 ] && [ "$got" = "664 664 " ] || fail "--surface .mp4: status $STATUS, size $got"

note "suffixes in any case; --recording gives the video another sound"
frame_tool --video upper.MP4 --from 650
[ "$STATUS" = 0 ] && [ "$(probe upper.MP4 stream=codec_name v:0)" = h264 ] || fail "--video upper.MP4: status $STATUS: $(cat err)"
ffmpeg -v error -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=3" -ac 2 other.wav
frame_tool --video other.mkv --to 10 --recording other.wav
[ "$STATUS" = 0 ] || fail "--recording: status $STATUS: $(cat err)"
# Ticks 0..10 end at 11 x 189 ms = 2.079 s: sample 99792 at 48 kHz.
[ "$(ffmpeg -v error -i other.mkv -map 0:a -f s16le - | md5sum)" = \
  "$(ffmpeg -v error -i other.wav -af atrim=end_sample=99792 -f s16le - | md5sum)" ] ||
    fail "other.mkv's sound is not the recording given"

note "3 to 8 channels keep their places in the .mkv file's FLAC, whatever order the file has them in"
# count layout: the layout of WAV's order for the count, as ffprobe names it; the tone on the
# third channel (the centre, but in quad the back left), which Vorbis files keep elsewhere.
sox -n -r 48000 -c 1 -b 16 mono.wav synth 3 sine 440 vol 0.5
while read -r -u 3 count layout; do
    remix="0 0 1"
    for _ in $(seq 4 "$count"); do remix+=" 0"; done
    # shellcheck disable=SC2086 # one remix argument a channel
    sox mono.wav -t wav "c$count.wav" remix $remix
    sources=("c$count.wav")
    # Where the WAV file states its places (sox writes a mask for 4, 6 and 8 channels).
    if [ $((count % 2)) = 0 ]; then
        ffmpeg -v error -i "c$count.wav" -c:a libvorbis "c$count.ogg"
        sources+=("c$count.ogg")
    fi
    for source in "${sources[@]}"; do
        frame_tool --video places.mkv --to 10 --recording "$source"
        [ "$STATUS" = 0 ] || fail "$source: status $STATUS: $(cat err)"
        got=$(probe places.mkv stream=channels,channel_layout a:0 | tr '\n' ' ')
        [ "$got" = "$count $layout " ] || fail "$source: the .mkv has '$got', not '$count $layout'"
        levels=$(ffmpeg -hide_banner -i places.mkv -map 0:a -af astats -f null - 2>&1 |
            awk '/RMS level dB/ && n < '"$count"' {printf "%s ", $NF; n++}')
        awk -v levels="$levels" 'BEGIN { n = split(levels, l, " "); for (i = 1; i <= n; i++) if ((i == 3) != (l[i] != "-inf" && l[i] > -40)) exit 1 }' ||
            fail "$source: the tone is not on the third channel alone (RMS dB: $levels)"
    done
done 3<<'TABLE'
3 3.0
4 quad
5 5.0
6 5.1
7 6.1
8 7.1
TABLE

note "progress on a terminal only"
script -qec "'$FRAME' --video tty.mkv --from 0 --to 20" /dev/null >tty.log
grep -q '21/21 frames  100%' tty.log || fail "no progress line on a terminal: $(cat -v tty.log)"

note "bad input: one line, status 2, no file"
mkdir bad
touch bad/plain
while IFS='|' read -r -u 3 arguments complaint; do
    # shellcheck disable=SC2086 # the table's arguments split on spaces
    frame_tool $arguments
    [ "$STATUS" = 2 ] || fail "'$arguments': status $STATUS"
    [ "$(wc -l <err)" = 1 ] && grep -qF -- "$complaint" err || fail "'$arguments' said: $(cat err)"
    nothing_beside bad "plain "
done 3<<'TABLE'
--video bad/x.avi|x.avi
--video bad/x|'bad/x'
--video|--video
--video bad/x.mp4 --tick 3|--tick
--video bad/x.mp4 --calls|--calls
--video bad/x.mp4 --frames bad/f|--frames
--video bad/x.mp4 --out bad/x.png|--out
--video bad/x.mp4 --from 10 --to 5|--from 10
--video bad/x.mp4 --from 653|653
--video bad/x.mp4 --to -1|-1
--video bad/x.mp4 --from abc|abc
--video bad/x.mp4 --surface --window|--surface
--frames bad/f --tick 1|--tick
--surface --tick 1 --out bad/x.png|--surface
--from 3 --tick 1 --out bad/x.png|--from
TABLE

note "faults: one line naming the file, status 1, nothing left"
fault() { # path reason-pattern folder listing-after [tool arguments...]
    local path=$1 reason=$2 folder=$3 listing=$4
    shift 4
    frame_tool --video "$path" --from 600 "$@"
    [ "$STATUS" = 1 ] || fail "--video $path: status $STATUS: $(cat err)"
    [ "$(wc -l <err)" = 1 ] && grep -qF "'$path'" err && grep -qiE "$reason" err || fail "--video $path said: $(cat err)"
    nothing_beside "$folder" "$listing"
}
fault bad/missing/x.mp4 'no such file' bad "plain "
fault bad/plain/x.mkv 'not a directory' bad "plain "
# A folder where the file is to go, or a file where the folder is, is refused before any
# tick is drawn.
mkdir -p dirs/v.mkv dirs/s.png
: >dirs/file
fault dirs/v.mkv 'is a directory' dirs "file s.png v.mkv "
for arguments in "--frames dirs/file|'dirs/file': Not a directory" "--tick 5 --out dirs/s.png|'dirs/s.png': Is a directory"; do
    # shellcheck disable=SC2086 # the arguments split on spaces
    frame_tool ${arguments%%|*}
    [ "$STATUS" = 1 ] && [ "$(wc -l <err)" = 1 ] && grep -qF "${arguments#*|}" err || fail "${arguments%%|*}: status $STATUS: $(cat err)"
    nothing_beside dirs "file s.png v.mkv "
done
# Only a regular file is replaced: a FIFO, a symbolic link or (as root) a device node at the
# path stays, refused with one line. A name that is as long as a folder takes is replaced.
mkdir nodes
mkfifo nodes/fifo.png
ln -s /dev/null nodes/null.mkv
ln -s plain.mp4 nodes/link.mp4
echo plain >nodes/plain.mp4
kinds="fifo.png link.mp4 null.mkv plain.mp4 "
cases=("--tick 5 --out nodes/fifo.png" "--video nodes/null.mkv --from 650" "--video nodes/link.mp4 --from 650")
if mknod nodes/dev.webm c 1 3 2>/dev/null; then
    kinds="dev.webm $kinds"
    cases+=("--video nodes/dev.webm --from 650")
fi
for arguments in "${cases[@]}"; do
    # shellcheck disable=SC2086 # the arguments split on spaces
    frame_tool $arguments
    [ "$STATUS" = 1 ] && [ "$(wc -l <err)" = 1 ] && grep -qF "': not a regular file" err || fail "$arguments: status $STATUS: $(cat err)"
    nothing_beside nodes "$kinds"
done
[ -p nodes/fifo.png ] && [ "$(readlink nodes/null.mkv)" = /dev/null ] && [ "$(readlink nodes/link.mp4)" = plain.mp4 ] &&
    [ "$(cat nodes/plain.mp4)" = plain ] || fail "a node at the path was replaced"
long=$(printf 'n%.0s' $(seq 251)).png
for _ in new replaced; do
    frame_tool --tick 5 --out "nodes/$long"
    [ "$STATUS" = 0 ] || fail "a name of 255 bytes: status $STATUS: $(cat err)"
done
# A disk that fills up halfway: a small tmpfs where one can be mounted, and a file size
# limit everywhere (its writes fail as a full disk's do).
echo old >bad/kept.webm
(ulimit -f 200 && trap '' XFSZ && frame_tool --video bad/kept.webm --from 500 && echo "$STATUS" >status)
[ "$(cat status)" = 1 ] && grep -qiE "'bad/kept.webm'.*(too large|space)" err || fail "a write that fails said: $(cat err)"
[ "$(cat bad/kept.webm)" = old ] || fail "a failed export replaced the file there"
nothing_beside bad "kept.webm plain "
mkdir small
if mount -t tmpfs -o size=1m tmpfs small 2>/dev/null; then
    # In a subshell, so the file system goes again whatever the check finds.
    full=0
    (fault small/x.mkv 'no space' small "") || full=$?
    umount small
    [ "$full" = 0 ] || exit 1
else
    note "cannot mount a tmpfs here: the full disk is checked by the size limit only"
fi
# Interrupted: the same, with the signal's status.
"$FRAME" --video bad/kept.webm 2>err &
pid=$!
wait_until 20 writing_in "$pid" bad || fail "the export never began to write"
kill -TERM "$pid"
STATUS=0
wait "$pid" || STATUS=$?
[ "$STATUS" = 143 ] && [ "$(wc -l <err)" = 1 ] && grep -q "interrupted before 'bad/kept.webm'" err || fail "an interrupted export: status $STATUS: $(cat err)"
[ "$(cat bad/kept.webm)" = old ] || fail "an interrupted export replaced the file there"
nothing_beside bad "kept.webm plain "
frame_tool --video bad/kept.webm --from 640
[ "$STATUS" = 0 ] && [ "$(probe bad/kept.webm stream=codec_name v:0)" = vp9 ] || fail "a successful export did not replace the file"

note "killed: nothing at all is left, as the file has no name until complete"
mkdir killed
"$FRAME" --video killed/x.mkv 2>err &
pid=$!
wait_until 20 writing_in "$pid" killed || fail "the export never began to write"
kill -KILL "$pid"
wait "$pid" || true
nothing_beside killed ""

note "the file's mode is the umask's; where O_TMPFILE is refused, a named file beside it"
# run-as mode: each mode, the tool preloaded (or not) with the library that refuses O_TMPFILE
NAMED_ONLY="$ORVANE_BUILD/tests/liborvane_no_unnamed_files.so"
[ -f "$NAMED_ONLY" ] || fail "no $NAMED_ONLY"
for preload in "" "$NAMED_ONLY"; do
    for mask in 022 077; do
        mkdir modes
        echo old >modes/x.mp4
        (umask "$mask" && LD_PRELOAD=$preload frame_tool --video modes/x.mp4 --from 640 && echo "$STATUS" >status)
        what="umask $mask${preload:+, named}"
        [ "$(cat status)" = 0 ] || fail "$what: status $(cat status): $(cat err)"
        [ "$(stat -c %a modes/x.mp4)" = "$(printf '%o' $((0666 & ~0$mask)))" ] || fail "$what: mode $(stat -c %a modes/x.mp4)"
        first=$(ffprobe -v trace modes/x.mp4 2>&1 | grep -o "type:'\(moov\|mdat\)'" | head -n1)
        [ "$first" = "type:'moov'" ] || fail "$what: the .mp4 does not start with its index: $first"
        nothing_beside modes "x.mp4 "
        rm -r modes
    done
done
# The named file, given up, goes again.
mkdir modes
LD_PRELOAD=$NAMED_ONLY "$FRAME" --video modes/x.mkv 2>err &
pid=$!
wait_until 20 writing_in "$pid" modes || fail "the export never began to write"
ls modes | grep -qx 'x\.mkv\.......\.part' || fail "no named file beside the target: $(ls modes)"
kill -TERM "$pid"
wait "$pid" || true
nothing_beside modes ""

note "a missing or broken recording: the video without sound, one warning, status 0"
mkdir -p silent
copy_frame_tool silent
for recording in missing broken; do
    [ "$recording" = broken ] && head -c 5000 /dev/urandom >silent/orvane.wav
    STATUS=0
    silent/orvane-frame --video "silent/$recording.mp4" --from 600 2>err || STATUS=$?
    [ "$STATUS" = 0 ] || fail "$recording recording: status $STATUS: $(cat err)"
    [ "$(wc -l <err)" = 1 ] && grep -q 'orvane.wav' err || fail "$recording recording said: $(cat err)"
    [ "$(probe "silent/$recording.mp4" stream=codec_type | tr '\n' ' ')" = "video data " ] || fail "$recording recording: streams $(probe "silent/$recording.mp4" stream=codec_type)"
done
note "all good"
