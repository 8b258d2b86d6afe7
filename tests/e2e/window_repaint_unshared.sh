# The same on an X server that shares no memory with its clients, as one across a network:
# every picture, the credits' included, is sent to it, and the window still shows what a
# whole redraw shows.
XVFB_OPTIONS="-extension MIT-SHM"
source "$(dirname "$0")/window_repaint.sh"
