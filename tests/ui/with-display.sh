#!/bin/sh
# Runs a command with the test run's X display: FERROLIN_DISPLAY names it and FERROLIN_WINEPREFIX
# the Wine prefix for programs that show windows; run-wine.sh passes both on to Wine.
# Usage: with-display.sh <state folder> <display Wine prefix> <command> [arguments...]
set -eu
state="$1"
prefix="$2"
shift 2
if [ ! -s "$state/display" ]; then
    echo "with-display: no X display; the fixture xvfb (win32.ui_xvfb_start) has not run" >&2
    exit 1
fi
FERROLIN_DISPLAY="$(cat "$state/display")"
FERROLIN_WINEPREFIX="$prefix"
export FERROLIN_DISPLAY FERROLIN_WINEPREFIX
exec "$@"
