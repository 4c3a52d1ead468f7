#!/bin/sh
# Builds ferrolin.exe and pdbtool.exe and shows the main job under Wine on a demo PC: a throw-away
# Wine prefix whose hosts file (the one today's Windows reads,
# C:\Windows\System32\drivers\etc\hosts) holds Windows' own default lines and a few of the
# user's, a central database c:\central\hosts.pdb made with pdbtool, and a settings file in the
# working folder that turns logging on. Shows the hosts file before and after the
# run, the Unix copy, and the log.
set -eu
cd "$(dirname "$0")/.."

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "${FERROLIN_JOBS:-2}" --target ferrolin pdbtool

demo="$PWD/build/demo"
export FERROLIN_WINEPREFIX="$demo/wineprefix"
rm -rf "$demo"
mkdir -p "$demo"
./tests/wine/make-prefix.sh "$FERROLIN_WINEPREFIX"
drive_c="$FERROLIN_WINEPREFIX/drive_c"
run="$PWD/build/win32/run-wine.sh"
ferrolin="$PWD/build/win32/app/ferrolin.exe"
pdbtool="$PWD/build/win32/tools/pdbtool/pdbtool.exe"

hosts="$drive_c/windows/system32/drivers/etc/hosts"
cp scripts/demo/hosts "$hosts"
mkdir -p "$drive_c/central" "$drive_c/demo"
cp scripts/demo/central-hosts "$drive_c/central/central-hosts"
# TARVOLEN.INI in the working folder c:\demo is the one both programs use.
cp scripts/demo/TARVOLEN.INI "$drive_c/demo/TARVOLEN.INI"
cd "$drive_c/demo"
# A heading; printf, since echo would take the backslashes of Windows paths for escapes.
say() { printf '== %s\n' "$1"; }

say "the administrator makes the central database with pdbtool"
"$run" "$pdbtool" init 'c:\central\hosts.pdb'
"$run" "$pdbtool" hosts add 'c:\central\hosts.pdb' 10.0.0.2 gateway gateway.example.org \
    --comment 'router to the internet'
"$run" "$pdbtool" hosts import 'c:\central\hosts.pdb' 'c:\central\central-hosts'
"$run" "$pdbtool" check 'c:\central\hosts.pdb'
say "pdbtool hosts list c:\\central\\hosts.pdb (position, tab, the hosts-file line)"
"$run" "$pdbtool" hosts list 'c:\central\hosts.pdb'

say "C:\\Windows\\System32\\drivers\\etc\\hosts before the run"
cat -A "$hosts"
status=0
"$run" "$ferrolin" 'c:\central\hosts.pdb' -unix 'c:\hosts.unix' || status=$?
say "ferrolin.exe ended with exit code $status"
say "C:\\Windows\\System32\\drivers\\etc\\hosts after the run (^I is a tab, ^M\$ a CR LF line end)"
cat -A "$hosts"
if [ -f "$drive_c/hosts.unix" ]; then
    say "c:\\hosts.unix (LF line ends only)"
    cat -A "$drive_c/hosts.unix"
fi
log="$(find "$drive_c/users" -name ferrolin.log 2>/dev/null | head -n 1)"
if [ -n "$log" ]; then
    say "the log, ${log#"$drive_c/"}"
    tr -d '\r' <"$log" | iconv -f WINDOWS-1252 -t UTF-8
else
    say "no log was written"
fi
exit "$status"
