#!/usr/bin/env bash
# The web page's figures beside the desktop program's, in one run: what the page loads, its
# navigation to tick 0, the WebAssembly's work per tick, and the CPU of headless Chromium
# over a whole cycle against, over the same cycle and at the same time, an empty page's and
# the cheapest page's (web_figures.mjs says which) and the desktop program's (under Xvfb,
# sound into a null sink), all on one session bus, as on a desktop.
#
#   bench/web.sh [--against-site SITE] [BUILD]
# BUILD is the desktop build (default: build); the site is build-web/site. SITE, another
# revision's site (that build's build-web/site), has its page measured over the same cycle in
# a browser of its own beside ours.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --against-site ]; then
    [ -f "${2:-}/index.html" ] || { echo "usage: $0 [--against-site SITE] [BUILD]: no site at ${2:-}" >&2; exit 2; }
    ORVANE_AGAINST_SITE=$(cd "$2" && pwd)
    export ORVANE_AGAINST_SITE
    shift 2
fi
ORVANE_BUILD=$(cd "${1:-build}" && pwd)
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
