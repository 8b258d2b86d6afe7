# The real window at a device pixel ratio of 2: on a 2048 x 1536 screen with QT_SCALE_FACTOR=2,
# and with --fit on a screen of twice its size, 2000 x 1534. The surface as the screen shows
# it is, pixel for pixel, the frame tool's still at scale 2 of the tick shown, and the
# pictures are drawn at the screen's resolution, not doubled.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require xdotool convert compare

copy_program "$WORK/program"

check_ratio() { # screen command...
    local screen=$1
    shift
    note "$* on $screen"
    start_xvfb "$screen"
    start_wm
    start_program "$@"
    local window x y w h
    window=$(wait_for_window)
    read -r x y w h < <(window_geometry "$window")
    note "window at $x,$y size ${w}x$h"
    [ "$w" = 2000 ] && [ "$h" = 1534 ] || fail "the window is ${w}x$h, not 2000x1534"

    # The tick shown, from the background's red, round(tick / 3): one of a few ticks around
    # three times it. The surface's interior starts at (90, 34) in the window's own pixels.
    # Late enough for the first nested pentagon (tick 32) to be on it.
    matched=
    sleep 5
    for attempt in 1 2 3; do
        sleep 2
        shot=$WORK/shot$attempt.png
        screenshot "$shot"
        red=$(red_at "$shot" $((x + 80)) $((y + 800)))
        convert "$shot" -crop "1326x1326+$((x + 180))+$((y + 68))" +repage "$WORK/surface.png"
        for tick in $((3 * red - 2)) $((3 * red - 1)) $((3 * red)) $((3 * red + 1)) $((3 * red + 2)); do
            [ "$tick" -ge 0 ] || continue
            "$ORVANE_BUILD/orvane-frame" --tick "$tick" --scale 2 --out "$WORK/still$tick.png" ||
                fail "orvane-frame failed at tick $tick"
            differing=$(compare -metric AE "$WORK/surface.png" "$WORK/still$tick.png" null: 2>&1 || true)
            note "red $red: tick $tick differs in $differing pixels"
            if [ "$differing" = 0 ]; then
                matched=$tick
                break 2
            fi
        done
    done
    [ -n "$matched" ] || fail "the surface on the screen is no still of a tick near the one shown"

    # A picture doubled pixel for pixel is its own half-size sample blown up again.
    convert "$shot" -crop "434x434+$((x + 1536))+$((y + 80))" +repage "$WORK/cover.png"
    convert "$WORK/cover.png" -sample 50% -sample 200% "$WORK/cover-doubled.png"
    differing=$(compare -metric AE "$WORK/cover.png" "$WORK/cover-doubled.png" null: 2>&1 || true)
    note "the cover picture differs from its doubled self in $differing of 188356 pixels"
    [ "$differing" -gt 94178 ] || fail "the cover picture is drawn pixel-doubled"
    kill -0 "$PROGRAM_PID" || fail "the program ended by itself"
    e2e_stop_servers
}

check_ratio 2048x1536 env QT_SCALE_FACTOR=2 "$WORK/program/orvane"
check_ratio 2000x1534 "$WORK/program/orvane" --fit
note "ok"
