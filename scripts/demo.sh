#!/bin/sh
# Builds ferrolin.exe and runs its job under Wine on a demo PC: a throw-away Wine prefix whose
# c:\windows\hosts holds a few lines (a comment, a tab-separated line, two lines with one address).
# Shows the hosts file before and after the run, and the Unix copy.
set -eu
cd "$(dirname "$0")/.."

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "${FERROLIN_JOBS:-2}" --target ferrolin

demo="$PWD/build/demo"
export FERROLIN_WINEPREFIX="$demo/wineprefix"
rm -rf "$demo"
mkdir -p "$demo"
./tests/wine/make-prefix.sh "$FERROLIN_WINEPREFIX"
drive_c="$FERROLIN_WINEPREFIX/drive_c"
cp scripts/demo/hosts "$drive_c/windows/hosts"

echo "== c:\\windows\\hosts before the run"
cat -A "$drive_c/windows/hosts"
status=0
./build/win32/run-wine.sh build/win32/app/ferrolin.exe -unix 'c:\hosts.unix' || status=$?
echo "== ferrolin.exe ended with exit code $status"
echo "== c:\\windows\\hosts after the run (^I is a tab, ^M\$ a CR LF line end)"
cat -A "$drive_c/windows/hosts"
if [ -f "$drive_c/hosts.unix" ]; then
    echo "== c:\\hosts.unix (LF line ends only)"
    cat -A "$drive_c/hosts.unix"
fi
exit "$status"
