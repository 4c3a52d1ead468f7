#!/bin/sh
# Stops the display prefix's Wine processes and the X server of the test run.
# Usage: xvfb-stop.sh <state folder> <display Wine prefix>
set -u
state="$1"
prefix="$2"
if [ -f "$prefix/system.reg" ]; then
    WINEPREFIX="$prefix" timeout -k 5 20 wineserver -k 2>/dev/null || true
fi
if [ -f "$state/pid" ]; then
    pid="$(cat "$state/pid")"
    kill "$pid" 2>/dev/null || true
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 25 ]; do
        tries=$((tries + 1))
        sleep 0.2
    done
    kill -9 "$pid" 2>/dev/null || true
fi
rm -f "$state/pid" "$state/display" "$state/number"
exit 0
