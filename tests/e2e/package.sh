# The Debian package as a user gets it: built by script/package, lintian clean, its files
# where Debian policy puts them, its metadata valid, and the program started from the
# unpacked files finding its own.
source "$(dirname "$0")/lib.sh"
require dpkg-deb lintian appstreamcli desktop-file-validate man readelf xdotool convert compare

version=$(sed -n 's/^project(orvane VERSION \([0-9.]*\) .*/\1/p' "$ORVANE_SOURCE/CMakeLists.txt")
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
"$ORVANE_SOURCE/script/package" "$WORK/out" >"$WORK/package.log" 2>&1 ||
    fail "script/package failed: $(tail -n 5 "$WORK/package.log")"
deb="$WORK/out/orvane_${version}_$arch.deb"
data="$WORK/out/orvane-data_${version}_all.deb"
[ -f "$deb" ] && [ -f "$data" ] || fail "not both orvane and orvane-data: $(ls "$WORK/out")"
note "$(basename "$deb"): $(stat -c %s "$deb") bytes; $(basename "$data"): $(stat -c %s "$data") bytes"

failures=()
# Lintian: no error, warning, information or experimental tag left that is not overridden.
left=$(grep -E '^[EWIXP]: ' "$WORK/out/lintian.txt" || true)
[ -z "$left" ] || failures+=("lintian: $left")

# The package build ran the unit suites, and leaves them out when told not to check.
grep -q '100% tests passed' "$WORK/out/build.log" || failures+=("the package build ran no unit suites")
grep -q 'Test *#.*e2e\.' "$WORK/out/build.log" && failures+=("the package build ran end-to-end checks")
(cd "$ORVANE_SOURCE" && DEB_BUILD_OPTIONS=nocheck make -s -n -f debian/rules override_dh_auto_test) >"$WORK/nocheck" 2>&1
! grep -q ctest "$WORK/nocheck" || failures+=("DEB_BUILD_OPTIONS=nocheck still runs the tests: $(cat "$WORK/nocheck")")
(cd "$ORVANE_SOURCE" && DEB_BUILD_OPTIONS=nocheck make -s -n -f debian/rules override_dh_auto_configure) >"$WORK/nocheck" 2>&1
grep -q -- '-DORVANE_TESTS=OFF' "$WORK/nocheck" || failures+=("DEB_BUILD_OPTIONS=nocheck still builds the tests")

# The packages' own fields: the program on its data, of its very version.
for package in "$deb" "$data"; do
    [ "$(dpkg-deb -f "$package" Version)" = "$version" ] || failures+=("$(basename "$package")'s version is not $version")
done
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || failures+=("orvane-data is not Architecture: all")
depends=$(dpkg-deb -f "$deb" Depends)
# The window's text is laid out for the Liberation faces, which the package brings.
for dependency in libc6 libqt6core6 libqt6widgets6 libavcodec libpulse0 libsndfile1 fonts-liberation "orvane-data (= $version)"; do
    grep -qF "$dependency" <<<"$depends" || failures+=("Depends names no $dependency: $depends")
done
# Qt's Wayland plugin, without which a Wayland desktop with no X display is out of reach.
grep -q qt6-wayland <<<"$(dpkg-deb -f "$deb" Recommends)" || failures+=("Recommends names no qt6-wayland")

# Every file where policy puts it, in the package it belongs to, and the ones that must be
# there: the architecture's own files in orvane, the rest in orvane-data.
root="$WORK/root"
dpkg-deb -x "$deb" "$root"
program="usr/lib/$multiarch/orvane"
allowed="^(usr/bin/orvane|usr/bin/orvane-frame|$program/[^/]+|usr/share/doc/orvane/(copyright|changelog\.gz)|usr/share/man/man1/orvane(-frame)?\.1\.gz|usr/share/applications/org\.example\.orvane\.desktop|usr/share/metainfo/org\.example\.orvane\.metainfo\.xml|usr/share/lintian/overrides/orvane)$"
stray=$(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | grep -Ev "$allowed" || true)
[ -z "$stray" ] || failures+=("files outside their places in orvane: $stray")
dataroot="$WORK/data"
dpkg-deb -x "$data" "$dataroot"
allowed="^(usr/share/orvane/[^/]+|usr/share/orvane/web/[^/]+|usr/share/doc/orvane-data/(copyright|changelog\.gz)|usr/share/icons/hicolor/(([0-9]+x[0-9]+)/apps/orvane\.png|scalable/apps/orvane\.svg)|usr/share/lintian/overrides/orvane-data)$"
stray=$(cd "$dataroot" && find . \( -type f -o -type l \) | sed 's|^\./||' | grep -Ev "$allowed" || true)
[ -z "$stray" ] || failures+=("files outside their places in orvane-data: $stray")
# Installed together, as the dependencies make them.
cp -a "$dataroot/." "$root/"
mkdir -p "$root/usr/share/fonts/truetype"
ln -s /usr/share/fonts/truetype/liberation "$root/usr/share/fonts/truetype/liberation"
for path in usr/bin/orvane usr/bin/orvane-frame "$program/orvane" "$program/orvane-frame" \
    usr/share/doc/orvane/copyright usr/share/doc/orvane/changelog.gz usr/share/doc/orvane-data/copyright \
    usr/share/man/man1/orvane.1.gz usr/share/man/man1/orvane-frame.1.gz \
    usr/share/applications/org.example.orvane.desktop usr/share/metainfo/org.example.orvane.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/orvane.svg; do
    [ -e "$root/$path" ] || failures+=("no $path")
done
for size in 16 24 32 48 64 128 256 512; do
    [ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x$size/apps/orvane.png" 2>/dev/null)" = "${size}x$size" ] ||
        failures+=("no ${size}x$size icon")
done
# The files beside the program are links into usr/share/orvane, the same as the build made.
while IFS= read -r file; do
    [ -L "$root/$program/$file" ] && [ -f "$root/usr/share/orvane/$file" ] ||
        failures+=("$file is not in usr/share/orvane with a link beside the program")
    cmp -s "$root/$program/$file" "$ORVANE_BUILD/$file" || failures+=("the packaged $file is not the build's")
done < <(printf '%s\n' "${PROGRAM_FILES[@]}")

# Hardened executables: position independent, read-only relocations bound at start, a
# protected stack.
for executable in orvane orvane-frame; do
    elf="$root/$program/$executable"
    grep -q "Type: *DYN" <<<"$(readelf -h "$elf")" || failures+=("$executable is not position independent")
    grep -q GNU_RELRO <<<"$(readelf -l "$elf")" || failures+=("$executable has no read-only relocations")
    grep -q BIND_NOW <<<"$(readelf -d "$elf")" || failures+=("$executable does not bind at start")
    grep -q __stack_chk_fail <<<"$(readelf -W --dyn-syms "$elf")" || failures+=("$executable has no stack protector")
done

# Metadata and manual pages.
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.example.orvane.metainfo.xml" >"$WORK/appstream" 2>&1 ||
    failures+=("appstreamcli: $(cat "$WORK/appstream")")
grep -Eq '^[EWI]: ' "$WORK/appstream" && failures+=("appstreamcli: $(cat "$WORK/appstream")")
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.example.orvane.metainfo.xml" ||
    failures+=("the metadata's releases lack $version")
desktop=$(desktop-file-validate "$root/usr/share/applications/org.example.orvane.desktop" 2>&1) ||
    failures+=("desktop-file-validate: $desktop")
[ -z "$desktop" ] || failures+=("desktop-file-validate: $desktop")
grep -q '^Keywords=' "$root/usr/share/applications/org.example.orvane.desktop" || failures+=("the desktop entry has no Keywords")
for page in orvane orvane-frame; do
    rendered=$(MANWIDTH=100 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>"$WORK/man.err") ||
        failures+=("man -l $page.1 failed")
    [ ! -s "$WORK/man.err" ] || failures+=("man -l $page.1: $(cat "$WORK/man.err")")
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES; do
        grep -q "^$section" <<<"$rendered" || failures+=("$page(1) has no $section")
    done
    grep -q "orvane $version" <<<"$rendered" || failures+=("$page(1) does not name version $version")
    # Every option the program lists is described in its page.
    for option in $("$root/$program/$page" --help | grep -oE '^  (-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+'); do
        grep -qF -- "$option" <<<"$rendered" || failures+=("$page(1) does not describe $option")
    done
done

# The unpacked program, through its launcher, finds its files: the still of the whole window
# shows the cover picture in its frame.
"$root/usr/bin/orvane-frame" --tick 652 --window --out "$WORK/window.png" 2>"$WORK/frame.err" ||
    failures+=("the unpacked orvane-frame failed: $(cat "$WORK/frame.err")")
convert "$WORK/window.png" -crop 217x217+768+40 +repage "$WORK/cover.png"
convert "$root/usr/share/orvane/portada.jpg" -resize '217x217!' "$WORK/expected.png"
error=$({ compare -metric RMSE "$WORK/cover.png" "$WORK/expected.png" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/')
awk -v e="$error" 'BEGIN{exit !(e < 0.05)}' || failures+=("the unpacked program shows no cover picture (RMSE $error)")

# The web page is there whole, and the unpacked frame tool writes it out again, the same.
for file in index.html orvane.js orvane-file.js orvane-core.js orvane-core.wasm orvane-core.wasm.js orvane.m4a portada.jpg Quelvaria.pdf; do
    [ -f "$root/usr/share/orvane/web/$file" ] || failures+=("no usr/share/orvane/web/$file")
done
for face in OrvaneSans-Bold.woff2 OrvaneSansNarrow-Regular.woff2; do
    [ "$(head -c 4 "$dataroot/usr/share/orvane/web/$face" 2>/dev/null)" = wOF2 ] ||
        failures+=("usr/share/orvane/web/$face is not a WOFF2 face")
done
"$root/usr/bin/orvane-frame" --site "$WORK/site" 2>"$WORK/site.err" ||
    failures+=("the unpacked orvane-frame --site failed: $(cat "$WORK/site.err")")
diff -r "$root/usr/share/orvane/web" "$WORK/site" >/dev/null 2>&1 ||
    failures+=("orvane-frame --site wrote another site than the package's")

# Without a display the launcher says so in one line.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/orvane" >"$WORK/out.txt" 2>"$WORK/err.txt" || status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$WORK/err.txt")" = 1 ] && grep -q "graphical desktop" "$WORK/err.txt" ||
    failures+=("the launcher without a display: status $status, said: $(cat "$WORK/err.txt")")

# Under a desktop its window opens and stays.
start_xvfb
start_wm
start_program "$root/usr/bin/orvane"
wait_for_window >/dev/null
sleep 1
kill -0 "$PROGRAM_PID" 2>/dev/null || failures+=("the unpacked program ended by itself: $(cat "$WORK/program.log")")
stop_program
conclude
