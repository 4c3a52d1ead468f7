#!/bin/sh
# Message boxes as a person sees them under Xvfb: title, text, one OK button and no icon; OK and
# Enter close them. One without a window, and one from the show handler, owned by the window.
# Usage: message_test.sh <run-wine.sh> <ui_probe.exe> <wintest.exe> <artefact folder>
set -u
run_wine="$1"
probe_exe="$2"
wintest_exe="$3"
artefacts="$4/message"
. "$(dirname "$0")/ui_lib.sh"
mkdir -p "$artefacts"
probe=""
trap '[ -n "$probe" ] && kill "$probe" 2>/dev/null' EXIT
text='Feil under lukking av fil  (103)'

start_probe() {
    FERROLIN_WINE_TIMEOUT=60 "$run_wine" "$probe_exe" "$@" </dev/null \
        >"$artefacts/probe.out" 2>"$artefacts/probe.err" &
    probe=$!
}

# check_box <dump>: the text, a single OK button and no icon on show.
check_box() {
    expect_line "$1" "$(record message "$text")"
    [ "$(grep -c "^control${tab}Button$tab" "$1")" -eq 1 ] || fail "expected one button"
    grep -q "^control${tab}Button${tab}OK$tab" "$1" || fail "the button is not OK"
    if grep "^control$tab" "$1" | grep "icon" | grep -v "empty" | grep -qv "hidden"; then
        fail "the box shows an icon"
    fi
}

start_probe message FEIL "$text"
box="$(wintest wait --class '#32770' --title FEIL --timeout 30)" || fail "no message box"
wintest dump --handle "$box" >"$artefacts/alone.txt" || fail "dump"
check_box "$artefacts/alone.txt"
screenshot "$artefacts/message.png"
wintest press --handle "$box" --button OK || fail "press OK"
wait_for_exit "$probe" 20
probe=""
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after OK"

# From the show handler: owned by the window, which stays after Enter closed the box.
start_probe window-message FEIL "$text"
box="$(wintest wait --class '#32770' --title FEIL --timeout 30)" || fail "no message box"
wintest dump --handle "$box" --utf8 >"$artefacts/owned.txt" || fail "dump"
check_box "$artefacts/owned.txt"
expect_line "$artefacts/owned.txt" "$(record owner TProbeForm Prøvevindu)"
wintest key --handle "$box" --key enter || fail "press Enter"
wintest gone --handle "$box" --timeout 10 || fail "Enter did not close the box"
window="$(wintest wait --class TProbeForm --timeout 5)" || fail "the window went with the box"
wintest press --handle "$window" --button "O&k" || fail "press O&k"
wait_for_exit "$probe" 20
probe=""
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after O&k"
echo "message test passed"
