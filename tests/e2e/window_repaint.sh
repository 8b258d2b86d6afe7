# The real window repaints only what changes, yet shows what a whole redraw shows: after it
# ran for a while, was partly covered by another window and uncovered, and was minimised and
# shown again, a screenshot of it equals orvane-frame --window at the tick it shows.
source "$(dirname "$0")/lib.sh"
require xdotool xwininfo convert compare display

start_xvfb
# Run without shared memory (window_repaint_unshared.sh), the server has none to offer.
[[ ${XVFB_OPTIONS:-} != *"-extension MIT-SHM"* ]] || ! xdpyinfo -queryExtensions | grep -q MIT-SHM ||
    fail "the X server offers shared memory all the same"
start_wm
copy_program "$WORK/program"
copy_frame_tool "$WORK/program"
start_program "$WORK/program/orvane"
window=$(wait_for_window)
read -r x y _ < <(window_geometry "$window")

# The focus ring around the surface, which only the real window has: Picture1's rectangle
# (88, 32, 667 x 667) grown by 2 pixels, masked alike in both pictures.
unringed() {
    convert "$1" +antialias -fill none -stroke magenta -strokewidth 1 \
        -draw "rectangle 86,30 756,700" -draw "rectangle 87,31 755,699" "$2"
}

# Equals the frame tool's window at one of the ticks the background's red allows (red is
# tick / 3, rounded); a screenshot taken while the window repaints may show two ticks at
# once, so a few are tried.
shows_a_whole_tick() {
    local what=$1 attempt red tick render renders
    for attempt in 1 2 3 4 5; do
        renders=()
        screenshot "$WORK/screen.png"
        convert "$WORK/screen.png" -crop "1000x767+$x+$y" +repage "$WORK/shown.png"
        unringed "$WORK/shown.png" "$WORK/shown.png"
        red=$((16#$(pixel "$WORK/shown.png" 40 400 | cut -c1-2)))
        for tick in $((3 * red - 1)) $((3 * red)) $((3 * red + 1)); do
            [ "$tick" -ge 0 ] && [ "$tick" -le 652 ] && [ ! -f "$WORK/frame$tick.png" ] || continue
            "$WORK/program/orvane-frame" --tick "$tick" --window --out "$WORK/frame$tick.png" &&
                unringed "$WORK/frame$tick.png" "$WORK/frame$tick.png" &
            renders+=($!)
        done
        for render in "${renders[@]}"; do
            wait "$render" || fail "orvane-frame could not picture the window"
        done
        for tick in $((3 * red - 1)) $((3 * red)) $((3 * red + 1)); do
            [ -f "$WORK/frame$tick.png" ] || continue
            if [ "$(compare -metric AE "$WORK/shown.png" "$WORK/frame$tick.png" null: 2>&1)" = 0 ]; then
                note "$what: the window shows tick $tick exactly as a whole redraw does"
                return 0
            fi
        done
        sleep 0.05
    done
    compare "$WORK/shown.png" "$WORK/frame$((3 * red)).png" "$WORK/difference.png" 2>/dev/null || true
    fail "$what: the window equals the whole redraw at none of ticks $((3 * red - 1)) to $((3 * red + 1))"
}

# On X11 the server draws the credits, on a window of their own over their two rows, so
# every comparison below is of what it draws.
xwininfo -children -id "$window" | grep -q ' 1000x34+0+728 ' ||
    fail "the credits have no window of their own: $(xwininfo -children -id "$window")"

# Past the first section's start (tick 32) and the marks before it.
sleep 7
shows_a_whole_tick "running"

# Another window over part of the surface, the captions and a picture, then gone again.
convert -size 500x400 xc:green "$WORK/cover.png"
display -title cover -geometry +300+350 "$WORK/cover.png" &
cover=$!
track "$cover"
wait_until 20 quiet xdotool search --onlyvisible --name '^cover$' || fail "the covering window did not appear"
sleep 1
kill "$cover"
sleep 0.5
shows_a_whole_tick "uncovered"

minimise_and_restore "$window"
sleep 0.5
shows_a_whole_tick "shown again"

kill -0 "$PROGRAM_PID" || fail "the program ended by itself"
note "ok"
