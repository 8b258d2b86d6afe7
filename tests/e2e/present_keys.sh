# The keys of a person presenting the piece, on the real window: a pause holds the picture
# and shows the pause mark, playing takes it away, and steps and section jumps land on their
# ticks with the frame tool's pixels.
source "$(dirname "$0")/lib.sh"
require xdotool compare

FRAME="$ORVANE_BUILD/orvane-frame"
start_xvfb
start_wm
start_pulse
copy_program "$WORK/program"
failures=()
key() {
    xdotool key --clearmodifiers "$@"
    sleep 0.3
}
surface() { # the window's drawing surface, interior only, from a screenshot, into $1
    local x y
    screenshot "$WORK/shot.png"
    read -r x y _ < <(window_geometry "$window")
    convert "$WORK/shot.png" -crop "663x663+$((x + 90))+$((y + 34))" +repage "$1"
}
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
mark_pixels() { # white pixels in the free background beside the notice
    local x y
    screenshot "$WORK/shot.png"
    read -r x y _ < <(window_geometry "$window")
    convert "$WORK/shot.png" -crop "216x17+$((x + 776))+$((y + 8))" +repage -fill black +opaque white \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

start_program "$WORK/program/orvane"
window=$(wait_for_window)
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 3
key space
wait_until 5 eval '[ "$(mark_pixels)" -gt 20 ]' || true
surface "$WORK/paused-1.png"
marked=$(mark_pixels)
sleep 1.5
surface "$WORK/paused-2.png"
key space
wait_until 5 eval '[ "$(mark_pixels)" = 0 ]' || true

expect_gt() { if [ "$2" -gt "$3" ]; then note "$1: $2"; else failures+=("$1: $2, not above $3"); fi; }
expect_gt "white pixels of the pause mark" "$marked" 20
expect_eq() { if [ "$2" = "$3" ]; then note "$1: $2"; else failures+=("$1: '$2', not '$3'"); fi; }
expect_eq "pixels the paused surface changed in 1.5 s" "$(differing "$WORK/paused-1.png" "$WORK/paused-2.png")" 0
expect_eq "white pixels beside the notice, playing" "$(mark_pixels)" 0

# Moves while paused, each against the frame tool's picture of its tick.
key space
key Home
for move in "Page_Down 32" "Page_Down 112" "Right 113" "Left 112" "Page_Up 32" "End 652" "Page_Up 526" "Left 525" "Home 0"; do
    read -r name tick <<<"$move"
    "$FRAME" --tick "$tick" --out "$WORK/frame.png"
    key "$name"
    # A long move draws the whole cycle up to its tick: a loaded machine takes a moment.
    if wait_until 10 eval 'surface "$WORK/at.png"; [ "$(differing "$WORK/at.png" "$WORK/frame.png")" = 0 ]'; then
        note "$name: tick $tick, the frame tool's pixels"
    else
        failures+=("$name to tick $tick: $(differing "$WORK/at.png" "$WORK/frame.png") pixels unlike the frame tool's")
    fi
done
stop_program
conclude
