# The real window under Xvfb and a window manager: size and place, the surface's interior,
# the frame lines, the background's red following the ticks, and a drawing that survives
# the window being minimised.
source "$(dirname "$0")/lib.sh"
require xdotool convert

start_xvfb
start_wm
copy_program "$WORK/program"
start_program "$WORK/program/orvane"
window=$(wait_for_window)
shown=$(date +%s.%N)

read -r x y width height < <(window_geometry "$window")
note "window at $x,$y size ${width}x$height"
[ "$width" = 1000 ] && [ "$height" = 767 ] || fail "window is ${width}x$height, not 1000x767"
# Centred on the 1024 x 768 screen.
[ "$x" = 12 ] && [ "$y" = 0 ] || fail "window at $x,$y, not centred at 12,0"

check_red() {
    local shot=$WORK/shot$1.png
    screenshot "$shot"
    local elapsed red expected_low expected_high
    # Ticks since the window appeared; load drew tick 0 just before that. A tick or two of
    # slack each way, and a few more for a late start.
    elapsed=$(awk -v a="$shown" -v b="$(date +%s.%N)" 'BEGIN{printf "%d", (b - a) / 0.189}')
    red=$((16#$(pixel "$shot" $((x + 40)) $((y + 400)) | cut -c1-2)))
    expected_low=$(awk -v e="$elapsed" 'BEGIN{v = (e - 8) / 3; printf "%d", (v < 0 ? 0 : v + 0.5)}')
    expected_high=$(awk -v e="$elapsed" 'BEGIN{printf "%d", (e + 2) / 3 + 0.5}')
    note "after $elapsed ticks the background's red is $red (expected $expected_low to $expected_high)"
    [ "$red" -ge "$expected_low" ] && [ "$red" -le "$expected_high" ] ||
        fail "background red $red does not follow the ticks"
    [ "$(pixel "$shot" $((x + 40)) $((y + 400)) | cut -c3-6)" = 0000 ] || fail "background is not pure red"
}

sleep 3
check_red 1
shot=$WORK/shot1.png
# The surface's blue interior, its sunken border, and the grey frame lines.
[ "$(pixel "$shot" $((x + 331 + 90)) $((y + 331 + 34)))" = 000070 ] || fail "surface centre is not blue"
[ "$(pixel "$shot" $((x + 760)) $((y + 32)))" = 808080 ] || fail "upper frame line missing"
[ "$(pixel "$shot" $((x + 992)) $((y + 696)))" = 808080 ] || fail "lower frame line missing"
[ "$(pixel "$shot" $((x + 876)) $((y + 364)))" != 808080 ] || fail "grey between the frames"

# The black mark at x = 0 was drawn once, at tick 0; it must survive being minimised.
[ "$(pixel "$shot" $((x + 90)) $((y + 34 + 100)))" = 000000 ] || fail "the tick-0 mark is not on the surface"
minimise_and_restore "$window"
sleep 1
shot=$WORK/restored.png
screenshot "$shot"
[ "$(pixel "$shot" $((x + 90)) $((y + 34 + 100)))" = 000000 ] || fail "the drawing was lost when the window was minimised"

sleep 3
check_red 2
kill -0 "$PROGRAM_PID" || fail "the program ended by itself"
note "ok"
