#!/bin/sh
# Kills every job of ferrolin and pdbtool before each of its file-changing system calls, natively,
# and ferrolin.exe -return with the backup on at random moments under Wine, checking after each
# kill that nothing is lost or torn and that the next run completes; the routine tests run only a
# sample of both. Takes some minutes.
#
#   scripts/kill-sweep.sh [wine kills]        (default 100)
set -eu
cd "$(dirname "$0")/.."
kills="${1:-100}"
jobs="${FERROLIN_JOBS:-4}"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
native=build/native
win32=build/native/win32
status=0
tests/kill_sweep/kill_sweep.sh all "$native/kill-sweep" "$PWD/$native/app/ferrolin" \
    "$PWD/$native/tools/pdbtool/pdbtool" || status=1
tests/kill_sweep/wine_kills.sh "$kills" "$PWD/$native/kill-sweep-wine" \
    "$PWD/$win32/app/ferrolin.exe" "$PWD/$win32/tools/pdbtool/pdbtool.exe" \
    "$PWD/$win32/run-wine.sh" "$PWD/$win32/wineprefix" || status=1
exit "$status"
