#!/usr/bin/env bash
# orvane-frame's exports for sharing, a few frames each: every kind at other rates and sizes
# read back with ffprobe, ffmpeg, webpmux and ImageMagick: sizes, rates, frame counts, the
# frame at each tick's time against the tool's still at the same scale (exact where the kind
# is lossless, above 35 dB RGB PSNR where it keeps every colour, as 4:2:0 converts it where
# it shares colour between four pixels), the chapters' times, and the animated pictures'
# timing.
# ctest: beside other checks
source "$(dirname "$0")/lib.sh"
require ffmpeg ffprobe webpmux convert
FRAME="$ORVANE_BUILD/orvane-frame"
cd "$WORK"

failures=()
# 13 ticks, with section 5's start (256) among them.
FROM=250
TO=262

probe() { # file entries [stream selector]
    ffprobe -v error ${3:+-select_streams "$3"} -show_entries "$2" -of default=nw=1:nk=1 "$1"
}
within() { # value expected tolerance
    awk -v v="$1" -v e="$2" -v t="$3" 'BEGIN { exit !(v >= e - t && v <= e + t) }'
}

# The tool's still of tick $1 at scale $2, the window or the surface ($3), on a canvas of
# $4 (WxH, or "" for none) in its background, as rgb24 in still-$1-$2-$3-$4.png.
still() { # tick scale window|surface canvas
    local name="still-$1-$2-$3-$4.png" window=()
    [ -f "$name" ] && return
    if awk -v s="$2" 'BEGIN { exit !(s < 1) }'; then
        # Stills take 1 and above: the one tick as a folder of frames instead.
        [ "$3" = surface ] && window=(--surface)
        "$FRAME" --frames "frames-$name" --from "$1" --to "$1" --scale "$2" "${window[@]}"
        mv "frames-$name/tick-$(printf %03d "$1").png" "plain-$name"
    else
        [ "$3" = window ] && window=(--window)
        "$FRAME" --tick "$1" --scale "$2" "${window[@]}" --out "plain-$name"
    fi
    if [ -z "$4" ]; then
        mv "plain-$name" "$name"
        return
    fi
    # Centred, the halves of an odd margin rounded down, on the window's background: the
    # colour of its top left corner.
    local size w h
    size=$(identify -format '%w %h' "plain-$name")
    w=${size% *} h=${size#* }
    "$FRAME" --tick "$1" --window --out "back-$name"
    convert -size "${4}" "xc:$(convert "back-$name" -format '%[pixel:p{0,0}]' info:)" "plain-$name" \
        -geometry "+$(((${4%x*} - w) / 2))+$(((${4#*x} - h) / 2))" -composite "$name"
}

# The RGB PSNR of frame $2 of video $1 (cut to $3, WxH) against picture $4, decoded as a
# player does: BT.709, limited range, the chroma interpolated.
psnr() { # video frame size picture
    ffmpeg -i "$1" -i "$4" -filter_complex \
        "[0:v]select=eq(n\\,$2),setpts=0,scale=in_color_matrix=bt709:in_range=tv:flags=bicubic+accurate_rnd+full_chroma_int,format=rgb24,crop=${3/x/:}:0:0[a];[1:v]format=rgb24,setpts=0[b];[a][b]psnr" \
        -f null - 2>&1 | grep -o 'average:[0-9.inf]*' | cut -d: -f2
}
# The same, with the picture converted to 4:2:0 first, as the video's own pixels hold it.
psnr420() { # video frame size picture
    ffmpeg -i "$1" -i "$4" -filter_complex \
        "[0:v]select=eq(n\\,$2),setpts=0,crop=${3/x/:}:0:0[a];[1:v]scale=out_color_matrix=bt709:out_range=tv,format=yuv420p,crop=${3/x/:}:0:0,setpts=0[b];[a][b]psnr" \
        -f null - 2>&1 | grep -o 'average:[0-9.inf]*' | cut -d: -f2
}
# The md5 of a picture's pixels, or of frame $2 of a video, as rgb24.
pixels() { # file [frame]
    local select=(-vf format=rgb24)
    [ -n "${2:-}" ] && select=(-vf "select=eq(n\\,$2),format=rgb24" -frames:v 1)
    ffmpeg -v error -i "$1" "${select[@]}" -f rawvideo -pix_fmt rgb24 - | md5sum | cut -d' ' -f1
}

note "kinds × rates × sizes"
# file options... | width height rate frames scale what canvas check
# check: exact (the frame's pixels are the still's), rgb (RGB PSNR >= 35), 420 (the still
# as 4:2:0 holds it, PSNR >= 35). The frames: 13 ticks × 189 ms × the rate, to the nearest.
while IFS='|' read -r -u 3 file arguments expected; do
    read -r width height rate frames scale what canvas check <<<"$expected"
    [ "$canvas" = - ] && canvas=
    # shellcheck disable=SC2086 # the table's arguments split on spaces
    if ! "$FRAME" --video "$file" --from "$FROM" --to "$TO" $arguments 2>err; then
        failures+=("$file $arguments: $(cat err)")
        continue
    fi
    got=$(probe "$file" stream=width,height,r_frame_rate v:0 | tr '\n' ' ')
    [ "$got" = "$width $height $rate " ] || failures+=("$file $arguments: $got, not $width $height $rate")
    count=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$file")
    [ "$count" = "$frames" ] || failures+=("$file $arguments: $count frames, not $frames")
    # The first frame, the last, and those either side of the new section at 1.134 s: frame i
    # at i / fps s shows tick FROM + ⌊i × 1000 / (fps × 189)⌋, in whole numbers.
    for frame in 0 $(awk -v r="$rate" -v n="$frames" 'BEGIN { split(r, f, "/"); a = int((1134 * f[1] + 1000 * f[2] - 1) / (1000 * f[2])); print a - 1, a, n - 1 }'); do
        tick=$(awk -v r="$rate" -v i="$frame" -v from="$FROM" 'BEGIN { split(r, f, "/"); print from + int(i * 1000 * f[2] / (f[1] * 189)) }')
        still "$tick" "$scale" "$what" "$canvas"
        picture="still-$tick-$scale-$what-$canvas.png"
        case $check in
        exact)
            [ "$(pixels "$file" "$frame")" = "$(pixels "$picture")" ] || failures+=("$file $arguments: frame $frame is not tick $tick's still")
            ;;
        rgb | 420)
            [ "$check" = rgb ] && db=$(psnr "$file" "$frame" "${width}x$height" "$picture")
            [ "$check" = 420 ] && db=$(psnr420 "$file" "$frame" "$(identify -format '%wx%h' "$picture")" "$picture")
            awk -v v="$db" 'BEGIN { exit !(v == "inf" || v >= 35) }' || failures+=("$file $arguments: frame $frame against tick $tick: $db dB")
            ;;
        esac
    done
done 3<<'TABLE'
rate30.mkv|--fps 30|1000 767 30/1 74 1 window - exact
rate5.mkv|--fps 5|1000 767 5/1 12 1 window - exact
surface120.mkv|--fps 120 --surface|663 663 120/1 295 1 surface - exact
half.mkv|--scale 0.5|500 384 1000/189 13 0.5 window - exact
quarter.mkv|--scale 0.25 --fps 24|250 192 24/1 59 0.25 window - exact
wide.mkv|--size 1920x1080|1920 1080 1000/189 13 1.408083441981747 window 1920x1080 exact
upright.mkv|--size vertical --surface|1080 1920 1000/189 13 1.6289592760180995 surface 1080x1920 exact
full60.mp4|--fps 60 --full-colour --scale 2|2000 1534 60/1 147 2 window - rgb
full24.webm|--fps 24 --full-colour|1000 767 24/1 59 1 window - rgb
full.mp4|--full-colour|1000 767 1000/189 13 1 window - rgb
hd.mp4|--size 1080p|1920 1080 1000/189 13 1.408083441981747 window 1920x1080 420
square.webm|--size square --fps 25|1080 1080 25/1 61 1.08 window 1080x1080 420
double.mp4|--scale 2 --fps 30|2000 1534 30/1 74 2 window - 420
TABLE

note "the lossy kinds keep their 4:2:0 unless told, in BT.709 limited range"
got=$(probe hd.mp4 stream=pix_fmt,color_space,color_range v:0 | tr '\n' ' ')
[ "$got" = "yuv420p tv bt709 " ] || failures+=("hd.mp4: $got")
for file in full60.mp4 full24.webm; do
    got=$(probe "$file" stream=pix_fmt v:0)
    [ "$got" = yuv444p ] || failures+=("$file: $got, not yuv444p")
done

note "chapters: the section starts within the range, from its start"
# Section 5 starts at tick 256, 6 ticks in: 1.134 s; the range lasts 13 × 0.189 = 2.457 s.
# An .mp4's chapter track starts with the video, so the section under way has the start.
chapters() { # file
    ffprobe -v error -show_entries chapter=start_time,end_time:chapter_tags=title -of csv=p=0 "$1" | tr '\n' ';'
}
for file in rate30.mkv square.webm; do
    got=$(chapters "$file")
    [ "$got" = "1.134000,2.457000,Section 5: square (tick 256);" ] || failures+=("$file chapters: $got")
done
got=$(chapters hd.mp4)
[ "$got" = "0.000000,1.134000,Section 4: heptagon (tick 232);1.134000,2.457000,Section 5: square (tick 256);" ] ||
    failures+=("hd.mp4 chapters: $got")

note "a .gif of ticks 0 to 100: 101 frames lasting 19.089 s, their delays never off by more than 10 ms"
if "$FRAME" --video ticks.gif --to 100 2>err; then
    count=$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 ticks.gif)
    [ "$count" = 101 ] || failures+=("ticks.gif has $count frames")
    # Each run of frames from the first lasts its ticks' time within a hundredth.
    ffprobe -v error -show_entries packet=duration -of csv=p=0 ticks.gif |
        awk '{ t += $1 * 10; if ((t - NR * 189) ^ 2 > 100) { print "frames 0.." NR - 1 " last " t " ms"; exit 1 } } END { if (NR != 101) exit 1 }' ||
        failures+=("ticks.gif's delays drift from the ticks' time")
    length=$(probe ticks.gif format=duration)
    within "$length" 19.089 0.03 || failures+=("ticks.gif lasts $length s")
else
    failures+=("--video ticks.gif: $(cat err)")
fi
# The surface has few colours: its palette holds them all, and every frame is the still.
if "$FRAME" --video surface.gif --surface --from 254 --to 258 2>err; then
    for frame in 0 2 4; do
        still $((254 + frame)) 1 surface ""
        [ "$(pixels surface.gif "$frame")" = "$(pixels "still-$((254 + frame))-1-surface-.png")" ] ||
            failures+=("surface.gif frame $frame is not the still")
    done
else
    failures+=("--video surface.gif: $(cat err)")
fi
# At another rate, each frame lasts its share of the second, as near as hundredths allow.
if "$FRAME" --video rate.gif --fps 30 --from "$FROM" --to "$TO" 2>err; then
    count=$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 rate.gif)
    [ "$count" = 74 ] || failures+=("rate.gif has $count frames, not 74")
    ffprobe -v error -show_entries packet=duration -of csv=p=0 rate.gif |
        awk '{ t += $1 * 10; if ((t - NR * 1000 / 30) ^ 2 > 100) { print "frames 0.." NR - 1 " last " t " ms"; exit 1 } }' ||
        failures+=("rate.gif's delays drift from 30 a second")
else
    failures+=("--video rate.gif: $(cat err)")
fi

note "an animated .webp: lossless frames of 189 ms, forever"
if "$FRAME" --video ticks.webp --from 250 --to 350 2>err; then
    webpmux -info ticks.webp >info
    grep -q 'Loop Count : 0' info || failures+=("ticks.webp does not loop: $(head -n 3 info)")
    grep -q 'Number of frames: 101' info || failures+=("ticks.webp: $(grep 'Number of frames' info)")
    awk 'NR > 5 && $7 != 189 { bad++ } NR > 5 { t += $7 } END { exit !(bad == 0 && t == 19089) }' info ||
        failures+=("ticks.webp's frames do not last 189 ms each")
    convert ticks.webp -coalesce coalesced-%d.png
    for frame in 0 6 100; do
        still $((250 + frame)) 1 window ""
        [ "$(pixels "coalesced-$frame.png")" = "$(pixels "still-$((250 + frame))-1-window-.png")" ] ||
            failures+=("ticks.webp frame $frame is not the still")
    done
else
    failures+=("--video ticks.webp: $(cat err)")
fi
if "$FRAME" --video small.webp --scale 0.25 --to 3 2>err; then
    grep -q 'Canvas size: 250 x 192' <(webpmux -info small.webp) || failures+=("small.webp: $(webpmux -info small.webp | head -n 1)")
else
    failures+=("--video small.webp: $(cat err)")
fi

conclude
