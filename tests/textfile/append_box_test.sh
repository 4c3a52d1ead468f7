#!/bin/sh
# The message boxes of a failed append as a person sees them under Xvfb: a line appended to a file
# in a folder that does not exist shows the create box (with code 3), then, once that is closed,
# the close box; each has the title "FEIL", its text and one OK button. The append then returns
# 103 and the folder is still missing.
# Usage: append_box_test.sh <run-wine.sh> <append_probe.exe> <wintest.exe> <artefact folder>
set -u
run_wine="$1"
probe_exe="$2"
wintest_exe="$3"
artefacts="$4/textfile"
. "$(dirname "$0")/../ui/ui_lib.sh"
mkdir -p "$artefacts"
probe=""
trap '[ -n "$probe" ] && kill "$probe" 2>/dev/null' EXIT

folder="ferrolin_missing_$$"
log_name="C:\\$folder\\ferrolin.log"

FERROLIN_WINE_TIMEOUT=90 "$run_wine" "$probe_exe" "$log_name" "line" </dev/null \
    >"$artefacts/probe.out" 2>"$artefacts/probe.err" &
probe=$!

# check_no_icon <n>: the box keeps a place for an icon, but with none to show the text starts
# there instead of to the right of it.
check_no_icon() {
    icon="$(grep "^control${tab}Static$tab" "$artefacts/box$1.txt" | grep "${tab}icon\(,\|$\)")" ||
        return 0
    text="$(grep "^control${tab}Static$tab" "$artefacts/box$1.txt" | grep -v "${tab}icon\(,\|$\)")" ||
        fail "box $1: no text control"
    [ "$(field "$text" 4)" -lt $(($(field "$icon" 4) + $(field "$icon" 6))) ] ||
        fail "box $1 shows an icon"
}

# check_box <n> <text>: the nth box is up with exactly that text and one OK button; press it.
check_box() {
    handle="$(wintest wait --title FEIL --class "#32770" --timeout 30)" || fail "box $1 did not appear"
    wintest dump --handle "$handle" >"$artefacts/box$1.txt" || fail "dump of box $1"
    expect_line "$artefacts/box$1.txt" "$(record message "$2")"
    window="$(grep "^window$tab" "$artefacts/box$1.txt")" || fail "box $1: no window record"
    [ "$(field "$window" 3)" = "FEIL" ] || fail "box $1: title $(field "$window" 3)"
    buttons="$(grep -c "^control${tab}Button$tab" "$artefacts/box$1.txt")"
    [ "$buttons" -eq 1 ] || fail "box $1: $buttons buttons"
    grep -q "^control${tab}Button${tab}OK$tab" "$artefacts/box$1.txt" || fail "box $1: no OK button"
    screenshot "$artefacts/box$1.png"
    check_no_icon "$1"
    wintest press --handle "$handle" --button OK || fail "box $1: OK not pressed"
    wintest gone --handle "$handle" --timeout 30 || fail "box $1 stayed open"
}

check_box 1 "Feil under oppretting av ny fil: $log_name  (3)"
check_box 2 "Feil under lukking av fil"

wait_for_exit "$probe" 60
probe=""
[ "$exit_code" -eq 0 ] || fail "the probe ended with $exit_code"
[ "$(tr -d '\r' <"$artefacts/probe.out")" = "103" ] ||
    fail "the append returned $(cat "$artefacts/probe.out")"
[ ! -e "${FERROLIN_WINEPREFIX:?}/drive_c/$folder" ] || fail "the folder was created"
# No third box.
if wintest wait --title FEIL --class "#32770" --timeout 2 >/dev/null; then
    fail "a third box appeared"
fi
echo "both boxes seen, in order"
