#!/bin/sh
# ferrolin.exe's usage window under Xvfb, as a person sees it: "-help" shows Form1 with its
# caption, client size, twelve labels and the "O&k" button, which ends the program with exit code
# 0; an error shows a message box and Form1 stays until "O&k" (exit code 1); a complete run ends
# by itself. Runs in the display's own Wine prefix, whose hosts files it puts back as they were.
# Usage: usage_window_test.sh <run-wine.sh> <ferrolin.exe> <wintest.exe> <artefact folder> <ui_lib.sh>
#            <hostsdb_probe.exe>
set -u
run_wine="$1"
ferrolin_exe="$2"
wintest_exe="$3"
artefacts="$4/usage_window"
. "$5"
hostsdb_exe="$6"
mkdir -p "$artefacts"
drive="$FERROLIN_WINEPREFIX/drive_c"
# The hosts file that today's Windows reads.
hosts_file="$drive/windows/system32/drivers/etc/hosts"
ferrolin=""
database="$drive/ferrolin-usage-window.pdb"
cleanup() {
    [ -z "$ferrolin" ] || kill "$ferrolin" 2>/dev/null
    rm -f "$hosts_file" "$hosts_file".ferrolin* "$hosts_file.backup" "$database"
    [ ! -e "$artefacts/saved-hosts" ] || mv "$artefacts/saved-hosts" "$hosts_file"
}
rm -f "$artefacts/saved-hosts"
[ ! -e "$hosts_file" ] || mv "$hosts_file" "$artefacts/saved-hosts"
trap cleanup EXIT

start_ferrolin() {
    FERROLIN_WINE_TIMEOUT=60 "$run_wine" "$ferrolin_exe" "$@" </dev/null \
        >"$artefacts/ferrolin.out" 2>"$artefacts/ferrolin.err" &
    ferrolin=$!
}
find_form() {
    handle="$(wintest wait --class TForm1 --title "Tarvolen Ferrolin 1.0" --timeout 30)" ||
        fail "Form1 did not appear"
}
end_with_ok() {
    wintest press --handle "$handle" --button "O&k" || fail "press O&k"
    wait_for_exit "$ferrolin" 20
    ferrolin=""
    [ "$exit_code" -eq "$1" ] || fail "exit code $exit_code after O&k, expected $1"
    wintest gone --handle "$handle" --timeout 5 || fail "Form1 is still there"
}

# expect_label <text> <left> <top>: a label of that text at that place in the dump.
expect_label() {
    found="$(T="$1" L="$2" P="$3" awk -F "$tab" '$1 == "control" && $2 == "Static" &&
        $3 == ENVIRON["T"] && $4 == ENVIRON["L"] && $5 == ENVIRON["P"]' "$dump")"
    [ -n "$found" ] || { cat "$dump" >&2; fail "no label \"$1\" at $2, $3"; }
}

check_form() {
    window="$(grep "^window$tab" "$dump")" || fail "no window record"
    [ "$(printf '%s' "$window" | cut -f 1-5)" = \
        "$(record window TForm1 "Tarvolen Ferrolin 1.0" 432 324)" ] || fail "window: $window"
    expect_label "Programmet oppdaterer hostfilen på den enkelte PC fra en Pelmoran database. Kan benyttes i påloggings-script eller kjøres manuelt." 16 16
    expect_label "ferrolin [databasefilnavn] [-unix unixhostfilnavn] [-return]" 16 56
    expect_label "databasefilnavn" 24 88
    expect_label "Hosts database. Default er hosts.pdb" 48 104
    expect_label "-unix unixhostfilnavn" 24 128
    expect_label "Oppdaterer en unix hosts-fil . Filen har ikke CR LF, kun LF (unix-format)" 48 144
    expect_label "-return" 24 168
    expect_label "Oppdaterer også databasen i fra hostfilen" 48 184
    expect_label "Eksempel:" 16 216
    expect_label 'ferrolin \\server\data\hosts.pdb' 40 232
    expect_label 'ferrolin \\server\data\hosts.pdb -unix \\server\etc\hosts -return' 40 248
    expect_label "ferrolin" 40 264
    grep -q "^control${tab}Static${tab}Programmet[^$tab]*${tab}16${tab}16${tab}389${tab}26$tab" "$dump" ||
        fail "Label12 is not wrapped in 389 x 26"
    grep -q "^control${tab}Button${tab}O&k${tab}176${tab}288${tab}75${tab}25$tab" "$dump" ||
        fail "no O&k button at 176, 288, 75 x 25"
    [ "$(grep -c "^control$tab" "$dump")" -eq 13 ] || fail "expected 12 labels and one button"
}

# -help: the window stays until O&k, and O&k ends the program with exit code 0.
dump="$artefacts/help.txt"
start_ferrolin -help
find_form
wintest dump --handle "$handle" --utf8 >"$dump" || fail "dump"
check_form
screenshot "$artefacts/usage-window.png"
end_with_ok 0

# No hosts file at all: the error, naming the system's hosts file, in a message box titled
# "Ferrolin", then Form1 stays.
[ ! -e "$drive/winnt" ] || fail "the display prefix has a c:\\winnt folder"
start_ferrolin
box="$(wintest wait --class "#32770" --title Ferrolin --timeout 30)" || fail "no message box"
wintest dump --handle "$box" --utf8 >"$artefacts/error.txt" || fail "dump of the message box"
T="Feil ved åpning av C:\\windows\\system32\\drivers\\etc\\hosts: " awk -F "$tab" \
    '$1 == "message" && index($2, ENVIRON["T"]) == 1' "$artefacts/error.txt" | grep -q . ||
    { cat "$artefacts/error.txt" >&2; fail "the message does not name the missing hosts file"; }
screenshot "$artefacts/error-message.png"
wintest press --handle "$box" --button OK || fail "press OK in the message box"
wintest gone --handle "$box" --timeout 5 || fail "the message box is still there"
find_form
end_with_ok 1

# A complete run with a display ends by itself.
printf '10.0.0.2 own\r\n' >"$hosts_file"
rm -f "$database"
FERROLIN_WINE_TIMEOUT=60 "$run_wine" "$hostsdb_exe" make 'C:\ferrolin-usage-window.pdb' \
    '10.0.0.1|alpha' </dev/null >/dev/null 2>&1 || fail "no database for the complete run"
start_ferrolin 'C:\ferrolin-usage-window.pdb'
wait_for_exit "$ferrolin" 30
ferrolin=""
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after a complete run"
[ "$(cat "$hosts_file")" = "$(printf '10.0.0.2 own\r\n10.0.0.1\talpha\t\r')" ] || fail "hosts file not rewritten"
echo "usage window test passed"
