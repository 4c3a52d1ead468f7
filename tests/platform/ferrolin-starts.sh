#!/bin/sh
# ferrolin.exe loads under Wine without a display (its imports and manifest accepted), waits for
# nobody and ends with exit code 0 within the time-out. It runs with "-help", which only shows the
# usage window (without a display: its text on standard error), so the prefix's hosts file stays
# as it is.
#     ferrolin-starts.sh <run-wine.sh> <ferrolin.exe> <work folder>
set -u
runner="$1"
program="$2"
work="$3"
unset FERROLIN_DISPLAY
export FERROLIN_WINE_TIMEOUT="${FERROLIN_WINE_TIMEOUT:-60}"
mkdir -p "$work"
cd "$work"

rc=0
"$runner" "$program" -help </dev/null >stdout.txt 2>stderr.txt || rc=$?
case "$rc" in
    0) echo "ferrolin.exe -help ended with exit code 0" ;;
    124 | 137)
        echo "FAIL: ferrolin.exe was still running after $FERROLIN_WINE_TIMEOUT seconds"
        exit 1
        ;;
    *)
        echo "FAIL: ferrolin.exe ended with exit code $rc; standard error:"
        cat stderr.txt
        exit 1
        ;;
esac
