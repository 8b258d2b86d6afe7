#!/bin/sh
# Starts the program in its own folder, where it finds its pictures, sounds and documents.
# The folder is found from this script's real location, so the prefix may move or hold spaces.
here=$(dirname -- "$(readlink -f -- "$0")")
exec "$here/../lib/orvane/orvane" "$@"
