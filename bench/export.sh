#!/usr/bin/env bash
# Whole-process figures of a whole-cycle export to each kind of video file and animated
# picture, to the videos at 30 frames a second in 1080p and in 4:4:4, and to PNG frames, of
# BUILD and, given --against, of COMMIT, the builds taking turns: wall and CPU
# time, peak memory, the threads it ran, the speed as a multiple of real time (the cycle's
# 123.417 s, or the 1080p exports' 37.8 s, over the wall time) and the file's size. Beside them, the encoders' own speed:
# ffmpeg's command line doing the same job (the same pictures, from the lossless export, and
# the same recording, to the same codecs with the same settings, converted as the export
# converts them), and each export's wall time over its.
#
#   bench/export.sh [--against COMMIT] [BUILD]
#
# EXPORT_ROUNDS (1) runs everything that many times, each figure's median reported.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
require /usr/bin/time ffmpeg ffprobe
rounds=${EXPORT_ROUNDS:-1}
targets=(orvane.mp4 orvane.webm orvane.mkv orvane.gif orvane.webp hd30.mp4 hd30.webm full.mp4 full.webm frames)
# The options each export is made with beyond its file; the 1080p ones take ticks 0 to 199
# (37.8 s), whose raw pictures are 1.7 GB. The pictures' look: the options of the lossless
# export, one frame a tick, the command line's pictures come from; it repeats them to 30 a
# second itself.
declare -A OPTIONS=([hd30.mp4]="--fps 30 --size 1080p --to 199" [hd30.webm]="--fps 30 --size 1080p --to 199"
    [full.mp4]=--full-colour [full.webm]=--full-colour)
declare -A LOOK=([hd30.mp4]="--size 1080p --to 199" [hd30.webm]="--size 1080p --to 199")
declare -A LENGTH=([hd30.mp4]=37.8 [hd30.webm]=37.8)
declare -A SIZES=() RATES=()

# The figures of the command given, run under /usr/bin/time -v with the most threads it had
# at once sampled every 50 ms: "wall cpu peak-MiB threads", the wall time in seconds.
measured() {
    local pid most=0 now
    /usr/bin/time -v -o "$WORK/time.log" "$@" >/dev/null 2>"$WORK/command.log" &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        now=$(ls /proc/"$(pgrep -P "$pid" | head -n1)"/task 2>/dev/null | wc -l) || now=0
        [ "$now" -gt "$most" ] && most=$now
        sleep 0.05
    done
    wait "$pid" || fail "$* failed: $(cat "$WORK/command.log")"
    awk -F': ' -v threads="$most" '
        /Elapsed \(wall/ { n = split($2, t, ":"); wall = 0; for (i = 1; i <= n; i++) wall = wall * 60 + t[i] }
        /User time/ { user = $2 } /System time/ { sys = $2 } /Maximum resident/ { peak = $2 / 1024 }
        END { printf "%.2f %.2f %.0f %d\n", wall, user + sys, peak, threads }' "$WORK/time.log"
}

# ffmpeg's command line for the job of the export to $1, from raw pictures $2 (W×H bgr0,
# already even on both sides, one a tick) of size $5 and recording $3, writing $4.
reference() {
    local chroma=yuv420p rate=
    [[ $1 == full.* ]] && chroma=yuv444p
    [[ $1 == hd30.* ]] && rate=fps=30,
    local video=(-c:v libx264 -preset fast -crf 18 -tune animation -g 27)
    local convert=(-vf "${rate}scale=out_color_matrix=bt709:flags=bicubic,format=$chroma"
        -colorspace bt709 -color_primaries bt709 -color_trc bt709)
    local sound=(-i "$3") audio=(-map 1:a -c:a aac -b:a 64k -shortest) muxer=(-movflags +faststart)
    case $1 in
    *.webm)
        video=(-c:v libvpx-vp9 -deadline realtime -cpu-used 5 -row-mt 1 -tile-columns 2 -crf 32 -b:v 0 -g 27)
        audio=(-map 1:a -c:a libopus -b:a 64k -ar 48000 -shortest) muxer=()
        ;;
    *.mkv)
        video=(-c:v ffv1 -level 3 -slices 24 -slicecrc 1 -g 1) convert=() audio=(-map 1:a -c:a flac -shortest) muxer=()
        ;;
    *.gif)
        video=(-c:v gif) sound=() audio=() muxer=(-loop 0)
        convert=(-filter_complex "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=none")
        ;;
    *.webp)
        video=(-c:v libwebp_anim -lossless 1 -compression_level 0) convert=(-pix_fmt bgra) sound=() audio=() muxer=(-loop 0)
        ;;
    esac
    printf '%q ' ffmpeg -v error -y -f rawvideo -pix_fmt bgr0 -video_size "$5" -framerate 1000/189 -i "$2" "${sound[@]}" \
        -map 0:v "${convert[@]}" "${video[@]}" "${audio[@]}" "${muxer[@]}" "$4"
}

# The pictures an export of look $1 (its options) encoded, exactly, as raw frames made even
# as the lossy codecs need, from a lossless export of the first build, in $WORK/pictures$2.raw,
# their size in SIZES[$2].
pictures() { # look name
    local from="$WORK/look$2.mkv" size
    # shellcheck disable=SC2086 # the options split on spaces
    "${BUILDS[0]}/orvane-frame" --video "$from" $1 2>/dev/null
    size=$(ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=s=x:p=0 "$from")
    SIZES[$2]=$(awk -F x '{printf "%dx%d", $1 + $1 % 2, $2 + $2 % 2}' <<<"$size")
    ffmpeg -v error -i "$from" -map 0:v -vf "pad=${SIZES[$2]/x/:}" -pix_fmt bgr0 -f rawvideo "$WORK/pictures$2.raw"
    rm -f "$from"
}

# Whether build $1 makes target $2: its --help names the kind and every option the export
# takes (a build from before them does not).
makes() { # build target
    local help word
    help=$("$1/orvane-frame" --help)
    [ "$2" = frames ] || grep -qF ".${2##*.}" <<<"$help" || return 1
    for word in ${OPTIONS[$2]:-}; do
        [[ $word == --* ]] && ! grep -qF -- "$word " <<<"$help" && return 1
    done
    return 0
}

declare -A figures=()
for round in $(seq "$rounds"); do
    for target in "${targets[@]}"; do
        for i in "${!BUILDS[@]}"; do
            makes "${BUILDS[$i]}" "$target" || continue
            option=--video
            [ "$target" = frames ] && option=--frames
            out=$WORK/b$i-$target
            rm -rf "$out"
            # shellcheck disable=SC2086 # the options split on spaces
            figures[$target,$i]+="$(measured "${BUILDS[$i]}/orvane-frame" "$option" "$out" ${OPTIONS[$target]:-}) $(du -sb "$out" | cut -f1);"
        done
    done
    for target in "${targets[@]}"; do
        [ "$target" = frames ] && continue
        look=${LOOK[$target]:-}
        name=${look//[^0-9a-z]/}
        name=${name:-own}
        [ -f "$WORK/pictures$name.raw" ] || pictures "$look" "$name"
        # The command's words, quoted as printf %q gives them.
        eval "command=($(reference "$target" "$WORK/pictures$name.raw" "$ORVANE_BUILD/orvane.wav" "$WORK/cli-$target" "${SIZES[$name]}"))"
        figures[$target,cli]+="$(measured "${command[@]}") 0;"
        rm -f "$WORK/cli-$target"
    done
done

# The median of field $2 (1-based) of the rounds in $1.
field() {
    # shellcheck disable=SC2046
    median $(tr ';' '\n' <<<"$1" | awk -v f="$2" 'NF {print $f}')
}

echo "whole-cycle exports, $rounds round(s), medians; $(nproc) cores visible"
printf '%-12s %-16s %8s %8s %8s %8s %8s %9s %8s\n' export build wall cpu peak threads speed size "vs cli"
for target in "${targets[@]}"; do
    columns=("${!BUILDS[@]}")
    [ "$target" = frames ] || columns+=(cli)
    for i in "${columns[@]}"; do
        f=${figures[$target,$i]:-}
        if [ -z "$f" ]; then
            printf '%-12s %-16s %8s\n' "$target" "${LABELS[$i]}" "not made"
            continue
        fi
        label="ffmpeg's CLI"
        [ "$i" = cli ] || label=${LABELS[$i]}
        cli_wall=$([ "$target" = frames ] && echo 0 || field "${figures[$target,cli]}" 1)
        awk -v name="$target" -v label="$label" -v wall="$(field "$f" 1)" -v cpu="$(field "$f" 2)" \
            -v peak="$(field "$f" 3)" -v threads="$(field "$f" 4)" -v size="$(field "$f" 5)" -v cli="$cli_wall" -v played="${LENGTH[$target]:-123.417}" '
            BEGIN {
                printf "%-12s %-16s %7.2fs %7.2fs %5.0fMiB %8d %7.1fx", name, label, wall, cpu, peak, threads, played / wall
                printf (size > 0 ? " %7.1fMB" : " %9s"), (size > 0 ? size / 1e6 : "")
                printf (cli > 0 ? " %7.2fx\n" : "\n"), wall / cli
            }'
    done
done
