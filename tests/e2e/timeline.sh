# The timeline on the real window under X: the pointer shows the transport over the band
# above the credits and 3 s after it stops the window is pixel for pixel as before; ? shows
# the keys and Escape closes them with the program still running; F11 and a double-click on
# the surface fill the screen and come back; after a click on Reset, Space pauses.
source "$(dirname "$0")/lib.sh"
require xdotool compare

start_xvfb 1280x800
start_wm
start_pulse
copy_program "$WORK/program"
failures=()
start_program "$WORK/program/orvane" --tick 300 --paused
window=$(wait_for_window)
sleep 1
read -r wx wy ww wh < <(window_geometry "$window")
# The pointer away from the window, as a user's may be.
xdotool mousemove 2 2
sleep 0.5
shot() { # the window alone, from a screenshot, into $1
    screenshot "$WORK/shot.png"
    convert "$WORK/shot.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage "$1"
}
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
band() { # the pixels of the transport's band, 0 to 999 x 700 to 727, of $1 that differ from $2
    convert "$1" -crop 1000x28+0+700 +repage "$WORK/band-1.png"
    convert "$2" -crop 1000x28+0+700 +repage "$WORK/band-2.png"
    differing "$WORK/band-1.png" "$WORK/band-2.png"
}
elsewhere() { # the same outside the band
    convert "$1" -fill black -draw 'rectangle 0,700 999,727' "$WORK/rest-1.png"
    convert "$2" -fill black -draw 'rectangle 0,700 999,727' "$WORK/rest-2.png"
    differing "$WORK/rest-1.png" "$WORK/rest-2.png"
}
shot "$WORK/before.png"

# The pointer over the surface: the transport, in its band only.
xdotool mousemove $((wx + 300)) $((wy + 300))
sleep 0.2
xdotool mousemove $((wx + 310)) $((wy + 310))
sleep 0.5
shot "$WORK/shown.png"
shown=$(band "$WORK/shown.png" "$WORK/before.png")
outside=$(elsewhere "$WORK/shown.png" "$WORK/before.png")
note "the transport changed $shown pixels of its band and $outside elsewhere"
[ "$shown" -gt 1000 ] || failures+=("the pointer's move showed no transport: $shown pixels changed")
[ "$outside" = 0 ] || failures+=("the transport changed $outside pixels outside its band")
sleep 3.5
shot "$WORK/after.png"
after=$(differing "$WORK/after.png" "$WORK/before.png")
[ "$after" = 0 ] || failures+=("3.5 s after the pointer stopped the window differs in $after pixels")

# The keys' help, closed by Escape with the program still running; then Escape is Exit.
xdotool key question
sleep 0.5
shot "$WORK/help.png"
helped=$(differing "$WORK/help.png" "$WORK/after.png")
[ "$helped" -gt 10000 ] || failures+=("? showed no help: $helped pixels changed")
xdotool key Escape
sleep 0.5
! ended "$PROGRAM_PID" || fail "Escape with the help shown ended the program" "${failures[@]}"
shot "$WORK/closed.png"
closed=$(differing "$WORK/closed.png" "$WORK/after.png")
[ "$closed" = 0 ] || failures+=("with the help closed the window differs in $closed pixels")

# F11, then a double-click on the surface: the whole screen, and back.
xdotool key F11
wait_until 5 eval '[ "$(window_geometry "$(window_id)" | cut -d" " -f3,4)" = "1280 800" ]' ||
    failures+=("F11 did not fill the screen: $(window_geometry "$(window_id)")")
xdotool key F11
wait_until 5 eval '[ "$(window_geometry "$(window_id)" | cut -d" " -f3,4)" = "1000 767" ]' ||
    failures+=("F11 again did not give the window back: $(window_geometry "$(window_id)")")
read -r wx wy ww wh < <(window_geometry "$(window_id)")
xdotool mousemove $((wx + 300)) $((wy + 300)) click --repeat 2 --delay 100 1
wait_until 5 eval '[ "$(window_geometry "$(window_id)" | cut -d" " -f3,4)" = "1280 800" ]' ||
    failures+=("a double-click on the surface did not fill the screen")
xdotool key F11
wait_until 5 eval '[ "$(window_geometry "$(window_id)" | cut -d" " -f3,4)" = "1000 767" ]' ||
    failures+=("F11 did not give the window back after the double-click")
read -r wx wy ww wh < <(window_geometry "$(window_id)")

# A click on Reset restarts the cycle and leaves the focus on the surface: Space pauses.
xdotool mousemove $((wx + 40)) $((wy + 72)) click 1
sleep 1
xdotool mousemove $((wx + 300)) $((wy + 300))
xdotool key space
sleep 0.5
screenshot "$WORK/paused.png"
mark=$(convert "$WORK/paused.png" -crop "216x17+$((wx + 776))+$((wy + 8))" +repage -fill black +opaque white \
    -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$mark" -gt 20 ] || failures+=("after a click on Reset, Space did not pause: $mark pixels of the pause mark")
! ended "$PROGRAM_PID" || fail "the program ended before Exit"

xdotool key Escape
wait_exit "$PROGRAM_PID" 5
[ "$EXIT_STATUS" = 0 ] || failures+=("Escape with no help shown: status $EXIT_STATUS, not Exit's 0")
conclude
