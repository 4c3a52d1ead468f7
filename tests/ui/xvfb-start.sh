#!/bin/sh
# Starts an X server (Xvfb) on a free display for the test run, writes its display name and
# process id into the state folder, and makes the Wine prefix of the programs that show windows,
# a clone of the build's prefix (no boot of a prefix of its own).
# Usage: xvfb-start.sh <state folder> <display Wine prefix> <clone-prefix.sh> <base prefix>
set -eu
state="$1"
prefix="$2"
clone_prefix="$3"
base_prefix="$4"
mkdir -p "$state"

# An X server left behind by an interrupted run.
if [ -f "$state/pid" ] && kill -0 "$(cat "$state/pid")" 2>/dev/null; then
    kill "$(cat "$state/pid")" 2>/dev/null || true
fi
rm -f "$state/pid" "$state/display" "$state/number"

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "xvfb-start: Xvfb is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi
# -displayfd: the server picks a free display and writes its number once it accepts clients.
# Its output goes to a file: a process holding the test's output pipe would keep CTest waiting.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$state/number" \
    </dev/null >"$state/xvfb.log" 2>&1 &
echo $! >"$state/pid"

tries=0
while [ -z "$(cat "$state/number" 2>/dev/null)" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$(cat "$state/pid")" 2>/dev/null; then
        echo "xvfb-start: the X server did not start:" >&2
        cat "$state/xvfb.log" >&2
        exit 1
    fi
    sleep 0.2
done
display=":$(tr -d '\n' <"$state/number")"
if command -v xdpyinfo >/dev/null 2>&1; then
    timeout -k 2 10 xdpyinfo -display "$display" >/dev/null
fi

"$clone_prefix" "$base_prefix" "$prefix"
# clone-prefix.sh leaves Wine running without a display, and under Wine the first program of a
# session fixes for all later ones whether windows can be made: start the session again, this time
# with the display.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine draws title bars itself (there is no window manager to do it), and the tooltip colour is the
# classic pale yellow rather than the white of Wine's own theme, so that a window that should use
# it can be told from one that does not.
timeout -k 5 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f \
    </dev/null >/dev/null 2>&1
timeout -k 5 60 wine reg add 'HKCU\Control Panel\Colors' /v InfoWindow /d '255 255 225' /f \
    </dev/null >/dev/null 2>&1
timeout -k 5 20 wineserver -k 2>/dev/null || true
timeout -k 5 20 wineserver -w 2>/dev/null || true
DISPLAY="$display" wineserver -p60 </dev/null >/dev/null 2>&1 || true
DISPLAY="$display" timeout -k 5 60 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
echo "$display" >"$state/display"
echo "xvfb-start: X display $display, process $(cat "$state/pid")"
