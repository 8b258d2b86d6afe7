#!/usr/bin/env bash
# The installed program: `cmake --install` under a prefix with a space in it lays out the
# program folder, the launcher, the desktop entry and the icons; the launcher, started from
# elsewhere, runs the program in its folder, which shows both pictures in their frames and
# plays the recording.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require cmake convert compare parec sox

PREFIX="$WORK/install prefix"
cmake --install "$ORVANE_BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 5 "$WORK/install.log")"

libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$ORVANE_BUILD/CMakeCache.txt")
FOLDER="$PREFIX/${libdir:-lib}/orvane"
[ -x "$FOLDER/orvane" ] || fail "no program in $FOLDER"
for file in "${PROGRAM_FILES[@]}"; do
    cmp -s "$ORVANE_BUILD/$file" "$FOLDER/$file" || fail "$file is not installed beside the program as built"
done
[ -x "$PREFIX/bin/orvane" ] || fail "no launcher in $PREFIX/bin"

ENTRY="$PREFIX/share/applications/org.example.orvane.desktop"
[ -f "$ENTRY" ] || fail "no desktop entry"
grep -qx 'Type=Application' "$ENTRY" || fail "the desktop entry is not an application"
grep -qx 'Icon=orvane' "$ENTRY" || fail "the desktop entry names no icon"
# The launcher by its name, found on the PATH where the prefix's bin folder is.
grep -qx 'Exec=orvane' "$ENTRY" || fail "Exec does not name the launcher: $(grep '^Exec=' "$ENTRY")"
[ "$(PATH="$PREFIX/bin:$PATH" command -v orvane)" = "$PREFIX/bin/orvane" ] || fail "orvane is not the prefix's launcher"
for size in 16 32 48 256; do
    icon="$PREFIX/share/icons/hicolor/${size}x$size/apps/orvane.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x$size" ] || fail "no ${size}x$size icon"
done
note "installed under '$PREFIX'"

start_xvfb
start_wm
start_pulse
start_hearing
# Started from another folder, as a menu would start it.
cd /
PATH="$PREFIX/bin:$PATH" start_program orvane
cd - >/dev/null
window=$(wait_for_window)
sleep 3
stop_hearing
screenshot "$WORK/shot.png"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the installed program ended by itself"

read -r x y _ < <(window_geometry "$window")
expect_pictures "$WORK/shot.png" "$x" "$y" "$FOLDER"

# The recording, heard on the null sink, about as loud as its own first seconds.
measure_heard
own=$(sox "$FOLDER/orvane.wav" -n trim 0 3 stat 2>&1 | awk '/RMS +amplitude/{print $3}')
note "heard RMS $HEARD_RMS; the recording's first seconds have $own"
awk -v h="$HEARD_RMS" -v o="$own" 'BEGIN{exit !(h > o / 4 && h < o * 4)}' || fail "the recording was not heard"

press "$window" exit
wait_exit "$PROGRAM_PID" 2
[ "$EXIT_STATUS" -eq 0 ] || fail "Exit ended the installed program with status $EXIT_STATUS"
note "ok"
