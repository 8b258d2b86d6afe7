#!/usr/bin/env bash
# --fit and --fullscreen on real screens: on a large screen the whole window is shown, scaled
# uniformly to the largest size the screen holds; on a screen smaller than the window it
# keeps its size with its top left corner (the notice, the buttons) in sight. Either way its
# buttons answer clicks where they are drawn. Full screen, the window sits centred and the
# margins take the background's colour as it ramps; Escape still ends the program.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require xdotool convert awk

copy_program "$WORK/program"

# The uniform scale at which 1000 x 767 fits in $1 x $2, and with $3 set, never below 1.
scale_for() {
    awk -v w="$1" -v h="$2" -v least="${3:-}" \
        'BEGIN{s = w / 1000; if (h / 767 < s) s = h / 767; if (least != "" && s < 1) s = 1; print s}'
}

# Window pixel of the window's own point $2 (x or y) at scale $1, from origin $3.
at() {
    awk -v s="$1" -v p="$2" -v o="$3" 'BEGIN{printf "%d", o + p * s + 0.5}'
}

# Whether colour $4 shows within two pixels of ($2, $3): a 1-pixel line lands on a whole
# screen pixel only to the nearest one or two at a fractional scale.
colour_near() {
    local shot=$1 x=$2 y=$3 colour=$4
    convert "$shot" -crop "5x5+$((x - 2))+$((y - 2))" txt:- | grep -qi "#$colour"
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
    scale=$(scale_for "$width" "$height" 1)
    note "window at $x,$y size ${w}x$h, scale $scale"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] || fail "the window's top left corner $x,$y is off the $screen screen"
    if [ "$width" -ge 1000 ] && [ "$height" -ge 767 ]; then
        [ $((x + w)) -le "$width" ] && [ $((y + h)) -le "$height" ] ||
            fail "the window ${w}x$h at $x,$y is not wholly on the $screen screen"
        # Largest: it reaches across the screen's narrower way, to a pixel.
        [ $((width - w)) -le 1 ] || [ $((height - h)) -le 1 ] ||
            fail "the window ${w}x$h does not fill the $screen screen"
    fi
    local expected
    expected=$(at "$scale" 1000 0)
    [ "$w" -ge $((expected - 1)) ] && [ "$w" -le "$expected" ] || fail "window width $w is not 1000 x $scale"
    awk -v w="$w" -v h="$h" 'BEGIN{r = w / h - 1000 / 767; exit !(r < 0.003 && r > -0.003)}' ||
        fail "the window ${w}x$h is not scaled uniformly"

    # Reset, clicked where it is drawn, starts the ramp again from black.
    sleep 4
    local shot=$WORK/fit-$screen.png red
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
    # The upper frame's top left corner is where the scale puts it.
    colour_near "$shot" "$(at "$scale" 760 "$x")" "$(at "$scale" 32 "$y")" 808080 ||
        fail "the upper frame is not where the scale puts it"

    # Exit, clicked where it is drawn, ends the program.
    xdotool mousemove "$(at "$scale" 44 "$x")" "$(at "$scale" 192 "$y")" click 1
    wait_exit "$PROGRAM_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "Exit ended the program with status $EXIT_STATUS"
    e2e_stop_servers
}

check_fullscreen() {
    local screen=1920x1080 width=1920 height=1080
    note "--fullscreen on $screen"
    start_xvfb "$screen"
    start_wm
    start_program "$WORK/program/orvane" --fullscreen
    local window x y w h scale left
    window=$(wait_for_window)
    sleep 1
    read -r x y w h < <(window_geometry "$window")
    [ "$x $y $w $h" = "0 0 $width $height" ] || fail "full screen window at $x,$y size ${w}x$h"
    scale=$(scale_for "$width" "$height")
    # Centred across, the margins left and right.
    left=$(awk -v s="$scale" 'BEGIN{printf "%d", (1920 - 1000 * s) / 2 + 0.5}')
    local shot=$WORK/full.png round margin inside previous=-1
    for round in 1 2 3; do
        sleep 2
        screenshot "$shot"
        margin=$(pixel "$shot" 5 540)
        inside=$(pixel "$shot" "$(at "$scale" 40 "$left")" "$(at "$scale" 400 0)")
        note "margin $margin, window background $inside"
        [ "$margin" = "$inside" ] || fail "the margin $margin is not the background $inside"
        [ "$(pixel "$shot" 1914 20)" = "$margin" ] || fail "the right margin differs from the left"
        [ "${margin:2:4}" = 0000 ] || fail "the margin $margin is not pure red"
        [ "$((16#${margin:0:2}))" -gt "$previous" ] || fail "the margins do not follow the ramp"
        previous=$((16#${margin:0:2}))
    done
    xdotool key Escape
    wait_exit "$PROGRAM_PID" 5
    [ "$EXIT_STATUS" = 0 ] || fail "Escape ended the program with status $EXIT_STATUS"
    e2e_stop_servers
}

check_fit 1920x1080
check_fit 800x600
check_fullscreen
note "ok"
