#!/usr/bin/env bash
# The web page's figures beside the desktop program's, in one run: what the page loads, its
# navigation to tick 0, the WebAssembly's work per tick, and the CPU of headless Chromium
# over a whole cycle against, over the same cycle and at the same time, an empty page's and
# the cheapest page's (web_figures.mjs says which) and the desktop program's (under Xvfb,
# sound into a null sink), all on one session bus, as on a desktop.
#
#   bench/web.sh [BUILD] [--beside SITE]
#       BUILD: the desktop build (default: build); the site is build-web/site
#       --beside SITE: another build's site, whose bytes and navigation are measured in the
#       same run, load for load beside ours
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=build
while [ $# -gt 0 ]; do
    case $1 in
    --beside)
        [ -f "${2:-}/index.html" ] || { echo "bench/web.sh: --beside needs a site's folder" >&2; exit 2; }
        ORVANE_SITE_BESIDE=$(cd "$2" && pwd)
        export ORVANE_SITE_BESIDE
        shift
        ;;
    *) build=$1 ;;
    esac
    shift
done
ORVANE_BUILD=$(cd "$build" && pwd)
export ORVANE_BUILD
source "$here/../tests/e2e/lib.sh"
require node
[ -f "$here/../build-web/site/index.html" ] || fail "no site: script/web --build makes it"

start_pulse
start_xvfb
start_session_bus
"$ORVANE_BUILD/orvane" >"$WORK/program.log" 2>&1 &
program=$!
track "$program"
wait_until 30 quiet window_id || fail "the desktop program showed no window: $(cat "$WORK/program.log")"
ORVANE_DESKTOP_PID=$program node "$here/web_figures.mjs"
kill "$program"
