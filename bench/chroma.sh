#!/usr/bin/env bash
# How much of the thin coloured lines each way of storing and showing the colour keeps: the
# RGB PSNR, in dB, of a frame against orvane-frame's still of the same tick at the same
# scale, for the lossy exports as BUILD makes them (a one-tick video each, its one frame a
# key frame) and for the still converted to 4:2:0 and back with nothing encoded, by each of
# libswscale's ways of sharing a 2 × 2 block's colour; each decoded as players do: the chroma
# interpolated bicubically (FFmpeg's players), bilinearly (a GPU's texture, as browsers and
# mpv show video) or repeated (a software conversion such as libyuv's).
#
#   bench/chroma.sh [BUILD]
#
# SCALE (2) and TICKS ("0 100 326 500 652") choose the pictures.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
require ffmpeg
scale=${SCALE:-2}
read -r -a ticks <<<"${TICKS:-0 100 326 500 652}"
FRAME="${BUILDS[0]}/orvane-frame"
cd "$WORK"

# How each option holds the picture: "tool OPTIONS" exports it, "convert FLAGS FORMAT
# [H:V]" converts the still with libswscale's FLAGS to FORMAT (BT.709, limited range) and
# keeps the raw planes, the chroma sited at the blocks' centres or H and V 256ths of a pixel
# from their top left pixel's, where the decoders then take it from.
OPTIONS=(
    "mp4|tool --video frame.mp4"
    "webm|tool --video frame.webm"
    "mp4 --full-colour|tool --video frame.mp4 --full-colour"
    "4:2:0 bicubic (the export's)|convert bicubic yuv420p"
    "4:2:0 bicubic accurate|convert bicubic+accurate_rnd+full_chroma_int yuv420p"
    "4:2:0 bilinear|convert bilinear+accurate_rnd yuv420p"
    "4:2:0 area|convert area+accurate_rnd yuv420p"
    "4:2:0 lanczos|convert lanczos+accurate_rnd yuv420p"
    "4:2:0 nearest|convert neighbor+accurate_rnd yuv420p"
    "4:2:0 left-sited (H.264's)|convert bicubic yuv420p 0:128"
    "4:2:0 top-left-sited|convert bicubic yuv420p 0:0"
    "4:4:4|convert bicubic+accurate_rnd yuv444p"
)
DECODERS=(bicubic bilinear neighbor)

# The RGB PSNR of the first picture of $1 (ffmpeg's input options before it in $2) against
# still $3 of size $4 (WxH; the lossy videos' repeated last row cut off), its chroma brought
# to full size by swscale's $5 (with scale's options $6 for where the chroma is sited).
psnr() { # file input-options still size decoder sited
    local db
    # shellcheck disable=SC2086 # the input options split on spaces
    db=$(ffmpeg $2 -i "$1" -i "$3" -filter_complex \
        "[0:v]scale=in_color_matrix=bt709:in_range=tv:flags=$5+accurate_rnd+full_chroma_int$6,format=rgb24,crop=${4/x/:}:0:0[a];[1:v]format=rgb24[b];[a][b]psnr" \
        -frames:v 1 -f null - 2>&1 | grep -o 'average:[0-9.inf]*' | cut -d: -f2) || fail "no PSNR of $1 against $3"
    echo "$db"
}

declare -A db=()
for tick in "${ticks[@]}"; do
    still=still-$tick.png
    "$FRAME" --tick "$tick" --scale "$scale" --window --out "$still"
    size=$(ffprobe -v error -show_entries stream=width,height -of csv=s=x:p=0 "$still")
    for option in "${OPTIONS[@]}"; do
        read -r how rest <<<"${option#*|}"
        if [ "$how" = tool ]; then
            # shellcheck disable=SC2086 # the options split on spaces
            "$FRAME" --from "$tick" --to "$tick" --scale "$scale" $rest 2>/dev/null || fail "orvane-frame $rest failed"
            file=$(grep -o 'frame\.[a-z0-9]*' <<<"$rest") input='' sited=''
        else
            read -r flags format siting <<<"$rest"
            file=planes.raw input="-f rawvideo -pix_fmt $format -video_size $size" sited=''
            [ -n "$siting" ] && sited=":X_h_chr_pos=${siting%:*}:X_v_chr_pos=${siting#*:}"
            ffmpeg -v error -y -i "$still" \
                -vf "scale=out_color_matrix=bt709:out_range=tv:flags=$flags${sited//X_/out_},format=$format" \
                -f rawvideo "$file"
        fi
        for decoder in "${DECODERS[@]}"; do
            db[${option%%|*},$decoder]+="$(psnr "$file" "$input" "$still" "$size" "$decoder" "${sited//X_/in_}") "
        done
    done
done

echo "RGB PSNR (dB) against the still at --scale $scale, ticks ${ticks[*]}; chroma shown by each decoder"
printf '%-30s %-9s' how decoder
printf ' %7s' "${ticks[@]}"
printf ' %7s\n' least
for option in "${OPTIONS[@]}"; do
    for decoder in "${DECODERS[@]}"; do
        read -r -a values <<<"${db[${option%%|*},$decoder]}"
        printf '%-30s %-9s' "${option%%|*}" "$decoder"
        printf ' %7.2f' "${values[@]}"
        printf ' %7.2f\n' "$(printf '%s\n' "${values[@]}" | sort -n | head -n1)"
    done
done
