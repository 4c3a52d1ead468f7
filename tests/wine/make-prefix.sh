#!/bin/sh
# Makes the Wine prefix of a test run once and keeps a wineserver running, so that every later
# start of a program is fast. Safe to call again: an existing prefix is kept.
set -eu
prefix="$1"
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
lock="$prefix.lock"
mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
        timeout -k 5 120 wineboot -i >/dev/null 2>&1
        timeout -k 5 60 wineserver -w
    fi
) 9>"$lock"
# Keep the server for a minute after its last client, so consecutive runs do not pay its start,
# and start Wine's own service processes here, away from the test's output: a service process that
# inherited a test's output pipe would keep CTest waiting for as long as the server lives.
wineserver -p60 </dev/null >/dev/null 2>&1 || true
timeout -k 5 60 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
