#!/bin/sh
# Makes the Wine prefix of a test run once and keeps a wineserver running, so that every later
# start of a program is fast. Safe to call again: an existing prefix is kept. Beside the prefix,
# <prefix>.pristine keeps its registry and profile as they were before any test ran, for the
# clones of clone-prefix.sh.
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
    if [ ! -d "$prefix.pristine" ]; then
        rm -rf "$prefix.pristine.new"
        mkdir -p "$prefix.pristine.new/drive_c"
        cp -p "$prefix"/*.reg "$prefix/.update-timestamp" "$prefix.pristine.new/"
        cp -a "$prefix/drive_c/users" "$prefix/drive_c/ProgramData" "$prefix.pristine.new/drive_c/"
        mv "$prefix.pristine.new" "$prefix.pristine"
    fi
) 9>"$lock"
# Keep the server for a minute after its last client, so consecutive runs do not pay its start,
# and start Wine's own service processes here, away from the test's output: a service process that
# inherited a test's output pipe would keep CTest waiting for as long as the server lives.
wineserver -p60 </dev/null >/dev/null 2>&1 || true
timeout -k 5 60 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
