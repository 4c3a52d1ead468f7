#!/bin/sh
# Without a display nothing waits for anyone: the window's texts and the message boxes go to
# standard error byte for byte (Windows-1252), and every run ends at once with its exit code.
# Usage: headless_test.sh <run-wine.sh> <ui_probe.exe> <wintest.exe> <artefact folder>
set -u
run_wine="$1"
probe_exe="$2"
artefacts="$4/headless"
. "$(dirname "$0")/ui_lib.sh"
mkdir -p "$artefacts"
unset FERROLIN_DISPLAY FERROLIN_WINEPREFIX

# probe <expected exit code> <arguments...>: runs the probe with a short time-out.
probe() {
    expected="$1"
    shift
    code=0
    FERROLIN_WINE_TIMEOUT=30 "$run_wine" "$probe_exe" "$@" </dev/null \
        >"$artefacts/out" 2>"$artefacts/err" || code=$?
    [ "$code" -eq "$expected" ] || fail "ui_probe $*: exit code $code, expected $expected"
    [ ! -s "$artefacts/out" ] || fail "ui_probe $*: wrote to standard output"
}

# expect_err <bytes as printf format>: standard error holds exactly these bytes. A note of Wine's
# that one of its own helper processes crashed (seen once on a loaded machine while the probe
# ended with its own exit code and output) is no output of the probe's, and is set aside.
expect_err() {
    printf "$1" >"$artefacts/expected"
    if grep -aq '^wine: Unhandled page fault .*starting debugger\.\.\.$' "$artefacts/err"; then
        cp "$artefacts/err" "$artefacts/err.with-wine-note"
        grep -av '^wine: Unhandled page fault .*starting debugger\.\.\.$' \
            "$artefacts/err.with-wine-note" >"$artefacts/err" || true
        echo "note: Wine reported a crash of a process of its own; see $artefacts/err.with-wine-note" >&2
    fi
    cmp -s "$artefacts/expected" "$artefacts/err" || {
        od -c "$artefacts/err" >&2
        fail "standard error differs from: $1"
    }
}

texts='F\370rste etikett brytes over flere linjer i sin egen boks.\nferrolin [databasefilnavn]\n\\\\server\\data\\hosts.pdb\nOk\n'
probe 0 window
expect_err "$texts"
probe 0 window-terminate
expect_err ''
probe 3 window-throw
expect_err ''
probe 0 message FEIL 'Feil under lukking av fil'
expect_err 'FEIL: Feil under lukking av fil\n'
probe 0 window-message FEIL 'Feil under oppretting av ny fil: c:\x.log  (3)'
# The show handler's message first, then the window's texts, since it did not end the loop.
expect_err 'FEIL: Feil under oppretting av ny fil: c:\\x.log  (3)\n'"$texts"
echo "headless test passed"
