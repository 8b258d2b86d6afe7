#!/usr/bin/env bash
# --fit and --fullscreen on real screens: the whole window is shown, scaled uniformly to the
# largest size the screen holds, up on a large screen and down on one that cannot hold it
# (1366 x 730, a laptop's screen less its panel; 800 x 600), where Qt's own scale stops at 1
# and the window is drawn at 1 and shown scaled. Either way its buttons answer clicks where
# they are drawn. Full screen, the window sits centred, with or without a window manager,
# and the margins take the background's colour as it ramps; Escape still ends the program.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require xdotool convert awk

copy_program "$WORK/program"

# The uniform scale at which 1000 x 767 fits in $1 x $2.
scale_for() {
    awk -v w="$1" -v h="$2" 'BEGIN{s = w / 1000; if (h / 767 < s) s = h / 767; print s}'
}

# Window pixel of the window's own point $2 (x or y) at scale $1, from origin $3.
at() {
    awk -v s="$1" -v p="$2" -v o="$3" 'BEGIN{printf "%d", o + p * s + 0.5}'
}

# Whether a grey shows within two pixels of ($2, $3): a 1-pixel grey line lands on a whole
# screen pixel only to the nearest one or two at a fractional scale, and blends with what is
# beside it when the window is shown scaled down. Nothing else near the frame's corner is
# grey: the background is black to red, the pictures start further in.
grey_near() {
    local shot=$1 x=$2 y=$3
    convert "$shot" -crop "5x5+$((x - 2))+$((y - 2))" -depth 8 txt:- |
        sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
        awk '{ if ($2 >= 64 && $1 - $2 < 24 && $2 - $1 < 24 && $3 - $2 < 24 && $2 - $3 < 24) found = 1 }
            END { exit !found }'
}

# Reset, clicked where the scale $1 puts it from the window's origin $2,$3, starts the
# ramp again from black; the upper frame is where the scale puts it; Exit ends the program.
check_clicks() {
    local scale=$1 x=$2 y=$3 shot=$WORK/clicks.png red
    sleep 4
    screenshot "$shot"
    red=$(red_at "$shot" "$(at "$scale" 40 "$x")" "$(at "$scale" 400 "$y")")
    note "before Reset the background's red is $red"
    [ "$red" -ge 5 ] || fail "the clock does not run"
    xdotool mousemove "$(at "$scale" 44 "$x")" "$(at "$scale" 72 "$y")" click 1
    # However busy the machine, the restarted ramp shows within a few seconds.
    ramp_restarted() {
        screenshot "$shot"
        red=$(red_at "$shot" "$(at "$scale" 40 "$x")" "$(at "$scale" 400 "$y")")
        [ "$red" -le 2 ]
    }
    wait_until 5 ramp_restarted || fail "Reset did not answer its click (red $red)"
    note "after Reset the background's red is $red"
    grey_near "$shot" "$(at "$scale" 760 "$x")" "$(at "$scale" 32 "$y")" ||
        fail "the upper frame is not where the scale puts it"
    xdotool mousemove "$(at "$scale" 44 "$x")" "$(at "$scale" 192 "$y")" click 1
    wait_exit "$PROGRAM_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "Exit ended the program with status $EXIT_STATUS"
}

check_fit() {
    local screen=$1 width=${1%x*} height=${1#*x}
    note "--fit on $screen"
    start_xvfb "$screen"
    start_wm
    start_program "$WORK/program/orvane" --fit
    local window scale x y w h
    window=$(wait_for_window)
    sleep 1
    read -r x y w h < <(window_geometry "$window")
    scale=$(scale_for "$width" "$height")
    note "window at $x,$y size ${w}x$h, scale $scale"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$width" ] && [ $((y + h)) -le "$height" ] ||
        fail "the window ${w}x$h at $x,$y is not wholly on the $screen screen"
    # Largest: it reaches across the screen's narrower way, to a pixel.
    [ $((width - w)) -le 1 ] || [ $((height - h)) -le 1 ] ||
        fail "the window ${w}x$h does not fill the $screen screen"
    local expected
    expected=$(at "$scale" 1000 0)
    [ "$w" -ge $((expected - 1)) ] && [ "$w" -le $((expected + 1)) ] || fail "window width $w is not 1000 x $scale"
    awk -v w="$w" -v h="$h" 'BEGIN{r = w / h - 1000 / 767; exit !(r < 0.003 && r > -0.003)}' ||
        fail "the window ${w}x$h is not scaled uniformly"
    check_clicks "$scale" "$x" "$y"
    e2e_stop_servers
}

# --fullscreen on screen $1, under a window manager unless $2 is "bare".
check_fullscreen() {
    local screen=$1 width=${1%x*} height=${1#*x}
    note "--fullscreen on $screen${2:+ without a window manager}"
    start_xvfb "$screen"
    [ "${2:-}" = bare ] || start_wm
    start_program "$WORK/program/orvane" --fullscreen
    local window x y w h scale left top
    window=$(wait_for_window)
    sleep 1
    read -r x y w h < <(window_geometry "$window")
    [ "$x $y $w $h" = "0 0 $width $height" ] || fail "full screen window at $x,$y size ${w}x$h"
    scale=$(scale_for "$width" "$height")
    # Centred, the margins left and right or above and below.
    left=$(awk -v s="$scale" -v w="$width" 'BEGIN{printf "%d", (w - 1000 * s) / 2 + 0.5}')
    top=$(awk -v s="$scale" -v h="$height" 'BEGIN{printf "%d", (h - 767 * s) / 2 + 0.5}')
    local shot=$WORK/full.png round margin inside previous=-1
    for round in 1 2 3; do
        sleep 2
        screenshot "$shot"
        margin=$(pixel "$shot" 2 $((height / 2)))
        inside=$(pixel "$shot" "$(at "$scale" 40 "$left")" "$(at "$scale" 400 "$top")")
        note "margin $margin, window background $inside"
        [ "$margin" = "$inside" ] || fail "the margin $margin is not the background $inside"
        [ "$(pixel "$shot" $((width - 3)) $((height / 2)))" = "$margin" ] || fail "the right margin differs from the left"
        [ "${margin:2:4}" = 0000 ] || fail "the margin $margin is not pure red"
        [ "$((16#${margin:0:2}))" -gt "$previous" ] || fail "the margins do not follow the ramp"
        previous=$((16#${margin:0:2}))
    done
    if [ "$width" -ge 1000 ]; then
        xdotool key Escape
        wait_exit "$PROGRAM_PID" 5
        [ "$EXIT_STATUS" = 0 ] || fail "Escape ended the program with status $EXIT_STATUS"
    else
        # The notice and the buttons in sight, the buttons answering where they are drawn.
        check_clicks "$scale" "$left" "$top"
    fi
    e2e_stop_servers
}

check_fit 1920x1080
check_fit 1366x730
check_fit 800x600
check_fullscreen 1920x1080
check_fullscreen 800x600
check_fullscreen 800x600 bare
note "ok"
