# The window as the desktop knows it: its X11 class and its Wayland app id are the id of its
# desktop entry, which names that class as StartupWMClass and starts the program as
# `orvane`. The class is read back from the X server, the app id from the protocol log of
# a Wayland compositor (weston's headless backend): what the compositor received.
source "$(dirname "$0")/lib.sh"
require xprop weston

entry="$ORVANE_SOURCE/packaging/org.example.orvane.desktop"
id=$(basename "$entry" .desktop)
failures=()
grep -qx "StartupWMClass=$id" "$entry" || failures+=("the entry's StartupWMClass is not $id: $(grep '^StartupWMClass' "$entry")")
grep -qx "Exec=orvane" "$entry" || failures+=("the entry does not start orvane: $(grep '^Exec' "$entry")")
copy_program "$WORK/program"

start_xvfb
start_wm
start_program "$WORK/program/orvane"
window=$(wait_for_window)
class=$(xprop -id "$window" WM_CLASS)
note "X11: $class"
[ "$class" = "WM_CLASS(STRING) = \"orvane\", \"$id\"" ] || failures+=("the X11 class is not $id: $class")
stop_program

platforms=$(dirname "$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' -print -quit)")
compgen -G "$platforms/libqwayland*.so" >/dev/null ||
    fail "needs Qt's Wayland plugin (qt6-wayland, which script/bootstrap --test installs) in $platforms"
mkdir -m 700 "$WORK/wayland"
XDG_RUNTIME_DIR="$WORK/wayland" weston --backend=headless-backend.so --socket=orvane --idle-time=0 \
    --no-config --debug --logger-scopes=proto --log="$WORK/weston.log" >"$WORK/weston.out" 2>&1 &
track $!
wait_until 20 test -S "$WORK/wayland/orvane" || fail "weston did not start: $(cat "$WORK/weston.out")"
start_program env -u DISPLAY XDG_RUNTIME_DIR="$WORK/wayland" WAYLAND_DISPLAY=orvane QT_QPA_PLATFORM=wayland \
    "$WORK/program/orvane"
wait_until 30 grep -q 'xdg_toplevel@[0-9]*\.set_app_id(' "$WORK/weston.log" ||
    fail "the window asked for no app id on Wayland: $(cat "$WORK/program.log")"
app_id=$(grep -o 'xdg_toplevel@[0-9]*\.set_app_id("[^"]*")' "$WORK/weston.log" | sed 's/.*("\(.*\)")/\1/' | sort -u)
note "Wayland: app id $app_id"
[ "$app_id" = "$id" ] || failures+=("the Wayland app id is not $id: $app_id")
kill -0 "$PROGRAM_PID" 2>/dev/null || failures+=("the program ended on Wayland: $(cat "$WORK/program.log")")
stop_program
conclude
