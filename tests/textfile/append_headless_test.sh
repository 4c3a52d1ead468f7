#!/bin/sh
# Without a display the boxes of a failed append go to standard error, in order, and the program
# goes on at once: the append returns 103 and nothing waits for anyone.
# Usage: append_headless_test.sh <run-wine.sh> <append_probe.exe>
set -u
run_wine="$1"
probe_exe="$2"
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
log_name="C:\\ferrolin_missing_$$\\ferrolin.log"

FERROLIN_DISPLAY="" FERROLIN_WINE_TIMEOUT=60 "$run_wine" "$probe_exe" "$log_name" "line" \
    </dev/null >"$out" 2>"$err"
code=$?
fail() {
    echo "FAIL: $*"
    echo "standard output:"; cat "$out"
    echo "standard error:"; cat "$err"
    exit 1
}
[ "$code" -eq 0 ] || fail "the probe ended with $code"
[ "$(tr -d '\r' <"$out")" = "103" ] || fail "the append did not return 103"
create_line="$(grep -nF "Feil under oppretting av ny fil: $log_name  (3)" "$err" | cut -d: -f1 | head -n 1)"
close_line="$(grep -nF "Feil under lukking av fil" "$err" | cut -d: -f1 | head -n 1)"
[ -n "$create_line" ] || fail "no create message"
[ -n "$close_line" ] || fail "no close message"
[ "$create_line" -lt "$close_line" ] || fail "the close message came first"
[ "$(grep -c "FEIL" "$err")" -ge 2 ] || fail "the title FEIL is missing"
echo "both messages on standard error, in order"
