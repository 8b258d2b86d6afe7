#!/usr/bin/env bash
# Whole-process figures of a whole-cycle export to each kind of video file, and to PNG
# frames: wall and CPU time, peak memory, the speed as a multiple of real time (the cycle's
# 123.417 s over the wall time) and the file's size. Usage: bench/export.sh [build folder]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-export.XXXXXX")
trap 'rm -rf "$work"' EXIT

printf '%-12s %8s %8s %8s %8s %9s\n' export wall cpu peak speed size
for target in orvane.mp4 orvane.webm orvane.mkv frames; do
    option=--video
    [ "$target" = frames ] && option=--frames
    /usr/bin/time -v "$build/orvane-frame" "$option" "$work/$target" 2>"$work/time.log"
    size=$(du -sb "$work/$target" | cut -f1)
    awk -F': ' -v name="$target" -v size="$size" '
        /Elapsed \(wall/ { n = split($2, t, ":"); wall = 0; for (i = 1; i <= n; i++) wall = wall * 60 + t[i] }
        /User time/ { user = $2 } /System time/ { sys = $2 } /Maximum resident/ { peak = $2 / 1024 }
        END { printf "%-12s %7.2fs %7.2fs %5.0fMiB %7.1fx %7.1fMB\n", name, wall, user + sys, peak, 123.417 / wall, size / 1e6 }' \
        "$work/time.log"
done
