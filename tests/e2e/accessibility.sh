# What a screen reader meets, read through the accessibility bus: every control's role,
# name and description, the surface's name following the clock, and the window's icon.
source "$(dirname "$0")/lib.sh"
require xdotool xprop dbus-daemon gdbus

start_xvfb
start_wm
start_accessibility
copy_program "$WORK/program"
start_program env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$WORK/program/orvane"
window=$(wait_for_window)
sleep 1.5
accessible_tree >"$WORK/tree"
note "$(wc -l <"$WORK/tree") accessible nodes"

failures=()
# role | name | words the description holds (empty: none asked for)
while IFS='|' read -r role name description; do
    if ! awk -F'\t' -v r="$role" -v n="$name" -v d="$description" \
        '$1 == r && $2 == n && index($3, d) { found = 1 } END { exit !found }' "$WORK/tree"; then
        failures+=("no $role named \"$name\"${description:+ described with \"$description\"}")
    fi
done <<'TABLE'
push button|Reiniciar Reset|from tick 0
push button|Ayuda en español|Quelvaria.pdf
push button|Help in English|Quelvarish.pdf
push button|Salir Exit|ends the program
graphic|Cover picture of Velunara|paddle steamer
graphic|Painting: the artist's vision of the mathematical model|arched bridge
label|Visión artística de este orvane matemático por Tobrin Quintrel|
label|Tobrin Quintrel's artistic vision of this mathematical model|
label|Dalvoro Quintrel's Velunara|
TABLE
# The notice holds a "|" of its own.
grep -qF "label	Si no se ve completo, aumente la resolución de su pantalla a 1024x768       - | -       If you can't see the full view, increase your screen resolution to 1024x768." "$WORK/tree" ||
    failures+=("no label holding the whole notice")

# Each credit line once, though two captions scroll it: the copy off screen is not read.
[ "$(grep -c "^label	Orvane matemático de tiempos para el 2do. movimiento de Velunara." "$WORK/tree")" = 1 ] ||
    failures+=("not one label with the Spanish credit line")
[ "$(grep -c "^label	Mathematic tempo model for the  2nd. movement of Velunara. Created by Dalvoro Quintrel, August 2001.	" "$WORK/tree")" = 1 ] ||
    failures+=("not one label with the English credit line")
[ "$(grep -c "^label	" "$WORK/tree")" = 7 ] || failures+=("$(grep -c "^label	" "$WORK/tree") labels, not the seven captions read")

# The application by the program's name; the window a frame, its controls in reading order:
# the notice, the buttons, the surface, the right-hand column, the credit lines.
[ "$(sed -n 1p "$WORK/tree" | cut -f1,2)" = "application	orvane" ] ||
    failures+=("the application is not named orvane: $(sed -n 1p "$WORK/tree")")
[ "$(sed -n 2p "$WORK/tree" | cut -f1,2)" = "frame	orvane" ] ||
    failures+=("the window is not a frame named orvane: $(sed -n 2p "$WORK/tree")")
order=$(tail -n +3 "$WORK/tree" | cut -f2 | sed 's/^tempo model, tick [0-9]* of 0 to 652$/tempo model, tick N of 0 to 652/')
expected=$(cat <<'ORDER'
Si no se ve completo, aumente la resolución de su pantalla a 1024x768       - | -       If you can't see the full view, increase your screen resolution to 1024x768.
Reiniciar Reset
Ayuda en español
Help in English
Salir Exit
tempo model, tick N of 0 to 652
Cover picture of Velunara
Dalvoro Quintrel's Velunara
www.example.org/quintrel
Painting: the artist's vision of the mathematical model
Visión artística de este orvane matemático por Tobrin Quintrel
Tobrin Quintrel's artistic vision of this mathematical model
Orvane matemático de tiempos para el 2do. movimiento de Velunara. Creado por Dalvoro Quintrel, Agosto 2001.                   dalvoro.quintrel@example.org               www.example.org/quintrel
Mathematic tempo model for the  2nd. movement of Velunara. Created by Dalvoro Quintrel, August 2001.
ORDER
)
[ "$order" = "$expected" ] || failures+=("the controls are not in reading order: $(tr '\n' ';' <<<"$order")")
unnamed=$(awk -F'\t' '$1 != "application" && $1 != "frame" && $1 != "filler" && $2 == ""' "$WORK/tree")
[ -z "$unnamed" ] || failures+=("controls without a name: $unnamed")
grep -q "	? " "$WORK/tree" && failures+=("a name still reads a question mark: $(grep "	? " "$WORK/tree")")

# The surface: a canvas named by its tick, which moves on with the clock.
surface_tick() {
    local name
    name=$(awk -F'\t' '$1 == "canvas" {print $2}' "$1")
    [[ $name =~ ^tempo\ model,\ tick\ ([0-9]+)\ of\ 0\ to\ 652$ ]] && echo "${BASH_REMATCH[1]}"
}
first=$(surface_tick "$WORK/tree") || failures+=("the surface is not named by its tick: $(grep ^canvas "$WORK/tree")")
sleep 2.2
accessible_tree >"$WORK/later"
later=$(surface_tick "$WORK/later") || failures+=("the surface is not named by its tick: $(grep ^canvas "$WORK/later")")
# Two seconds are ten ticks; a name at most a second old trails by up to six.
[ -n "$first" ] && [ -n "$later" ] && [ "$later" -ge $((first + 4)) ] ||
    failures+=("the surface's name did not follow the clock: tick $first, 2.2 s later tick $later")
note "surface named at tick $first, 2.2 s later at tick $later"

# The window's own icon, at the small sizes among others.
xprop -id "$window" _NET_WM_ICON >"$WORK/icon"
for size in 16 24 32; do
    grep -q "Icon ($size x $size)" "$WORK/icon" || failures+=("the window sets no $size x $size icon")
done

stop_program
conclude
