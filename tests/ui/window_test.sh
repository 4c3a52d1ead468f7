#!/bin/sh
# The probe's main window as a person sees it under Xvfb: caption, size, centring, border, labels
# with their places, fonts and colours, the default button with its check mark; the button and
# the Enter key close it and the program ends with exit code 0; a failing show handler ends it too.
# Usage: window_test.sh <run-wine.sh> <ui_probe.exe> <wintest.exe> <artefact folder>
set -u
run_wine="$1"
probe_exe="$2"
wintest_exe="$3"
artefacts="$4/window"
. "$(dirname "$0")/ui_lib.sh"
mkdir -p "$artefacts"
probe=""
trap '[ -n "$probe" ] && kill "$probe" 2>/dev/null' EXIT

start_probe() {
    FERROLIN_WINE_TIMEOUT=60 "$run_wine" "$probe_exe" "$@" </dev/null \
        >"$artefacts/probe.out" 2>"$artefacts/probe.err" &
    probe=$!
}

find_window() {
    handle="$(wintest wait --class TProbeForm --title "Prøvevindu" --timeout 30)" ||
        fail "the window did not appear"
}

check_frame() {
    window="$(grep "^window$tab" "$1")" || fail "no window record"
    expect_line "$1" "$(record window TProbeForm Prøvevindu 300 160 \
        "$(field "$window" 6)" "$(field "$window" 7)" "$(field "$window" 8)" \
        "$(field "$window" 9)" popup,caption,border,dlgframe)"
    screen="$(grep "^screen$tab" "$1")"
    width="$(field "$window" 8)"
    height="$(field "$window" 9)"
    # Centred: the frame's left and top are half the room left on the screen.
    [ "$(field "$window" 6)" -eq $((($(field "$screen" 2) - width) / 2)) ] || fail "not centred across"
    [ "$(field "$window" 7)" -eq $((($(field "$screen" 3) - height) / 2)) ] || fail "not centred down"
    # A single border and a title bar, nothing more.
    in_range "$width" 302 312 "frame width"
    in_range "$height" 170 200 "frame height"
}

check_controls() {
    # The button comes first: the first stop in the tab order.
    first="$(grep "^control$tab" "$1" | head -n 1)"
    [ "$first" = "$(record control Button "O&k" 112 120 75 25 "MS Sans Serif" -11 normal 1 \
        ownerdraw,default,tabstop)" ] || fail "first control: $first"
    expect_line "$1" "$(record control Static \
        "Første etikett brytes over flere linjer i sin egen boks." 16 16 180 26 \
        "MS Sans Serif" -11 bold 100 wordwrap,noprefix)"
    large="$(grep "^control${tab}Static${tab}ferrolin \[databasefilnavn\]$tab" "$1")" ||
        fail "no large label"
    [ "$(printf '%s' "$large" | cut -f 4,5,8,9,10,11,12)" = \
        "$(record 16 56 "MS Sans Serif" -13 bold 101 noprefix)" ] || fail "large label: $large"
    in_range "$(field "$large" 6)" 120 260 "width of the large label"
    in_range "$(field "$large" 7)" 14 19 "height of the large label"
    plain="$(grep "^control${tab}Static$tab\\\\\\\\server\\\\data\\\\hosts.pdb$tab" "$1")" ||
        fail "no plain label"
    [ "$(printf '%s' "$plain" | cut -f 4,5,8,9,10,11,12)" = \
        "$(record 24 80 "MS Sans Serif" -11 normal 102 noprefix)" ] || fail "plain label: $plain"
    in_range "$(field "$plain" 6)" 80 180 "width of the plain label"
    in_range "$(field "$plain" 7)" 11 16 "height of the plain label"
    [ "$(grep -c "^control$tab" "$1")" -eq 4 ] || fail "expected 4 controls"
}

# expect_color <x> <y> <width> <height> <RRGGBB> <what>: the colour shows in that client area.
expect_color() {
    wintest colors --handle "$handle" --x "$1" --y "$2" --width "$3" --height "$4" \
        >"$artefacts/colors.txt" || fail "colours of $6"
    grep -q "^$5$tab" "$artefacts/colors.txt" || {
        cat "$artefacts/colors.txt" >&2
        fail "no $5 in $6"
    }
}

check_colors() {
    tooltip="$(wintest syscolor --index 24)" || fail "the tooltip colour"
    [ "$tooltip" != FFFFFF ] || fail "the fixture should have made the tooltip colour pale yellow"
    wintest colors --handle "$handle" --x 220 --y 20 --width 70 --height 80 \
        >"$artefacts/colors.txt" || fail "colours of the background"
    [ "$(cat "$artefacts/colors.txt")" = "$(record "$tooltip" 5600)" ] ||
        fail "background is not the tooltip colour $tooltip: $(cat "$artefacts/colors.txt")"
    expect_color 16 16 180 26 800000 "the maroon label"
    expect_color 16 56 200 16 000080 "the navy label"
    expect_color 24 80 150 13 000000 "the plain label"
    expect_color 112 120 75 25 00AA00 "the check mark"
    expect_color 112 120 75 25 006400 "the check mark's outline"
}

# The look: everything a person reads off the window.
start_probe window
find_window
wintest dump --handle "$handle" --utf8 >"$artefacts/dump.txt" || fail "dump"
check_frame "$artefacts/dump.txt"
check_controls "$artefacts/dump.txt"
check_colors
screenshot "$artefacts/window.png"

# Pressing "O&k" closes the window and the program ends with exit code 0.
wintest press --handle "$handle" --button "O&k" || fail "press O&k"
wait_for_exit "$probe" 20
probe=""
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after O&k"
wintest gone --handle "$handle" --timeout 5 || fail "the window is still there"

# Enter presses the default button.
start_probe window
find_window
wintest key --handle "$handle" --key enter || fail "press Enter"
wait_for_exit "$probe" 20
probe=""
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after Enter"

# Escape is not a button of this window: it stays.
start_probe window
find_window
# wintest returns once the probe has handled the key.
wintest key --handle "$handle" --key escape || fail "press Escape"
wintest wait --handle "$handle" --timeout 0 >/dev/null || fail "Escape closed the window"
wintest close --handle "$handle" || fail "close"
wait_for_exit "$probe" 20
probe=""
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after closing"

# A show handler that ends the loop, and one that throws: both end without anyone pressing.
start_probe window-terminate
wait_for_exit "$probe" 30
probe=""
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after Terminate"
start_probe window-throw
wait_for_exit "$probe" 30
probe=""
[ "$exit_code" -eq 3 ] || fail "exit code $exit_code: the exception did not come back out"

# In session 0 nobody sees the display: no window, no box, nothing waits; the texts go to
# standard error.
start_probe session0 window-message FEIL 'Feil ved lesing'
wait_for_exit "$probe" 30
probe=""
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code in session 0"
grep -q '^FEIL: Feil ved lesing$' "$artefacts/probe.err" || fail "the message is not on standard error"
grep -q '^Ok$' "$artefacts/probe.err" || fail "the window's texts are not on standard error"
echo "window test passed"
