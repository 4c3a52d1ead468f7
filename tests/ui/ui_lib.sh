# Shell functions for the window tests; source it after setting run_wine and wintest_exe.
# Records of "wintest dump" are tab-separated (tools/wintest/README.md).

tab="$(printf '\t')"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wintest <command> <options...>: the helper under Wine, with the test's display and prefix.
wintest() {
    FERROLIN_WINE_TIMEOUT=60 "$run_wine" "$wintest_exe" "$@" </dev/null
}

# record <field> ...: the fields joined by tabs, as one line of "wintest dump".
record() {
    line="$1"
    shift
    for field in "$@"; do
        line="$line$tab$field"
    done
    printf '%s\n' "$line"
}

# expect_line <file> <line>: the file holds exactly that line.
expect_line() {
    if ! grep -qxF -- "$2" "$1"; then
        echo "expected the line:" >&2
        printf '%s\n' "$2" | cat -A >&2
        echo "in $1:" >&2
        cat -A "$1" >&2
        fail "line missing from $1"
    fi
}

# field <line> <n>: the n-th tab-separated field of a record.
field() {
    printf '%s\n' "$1" | cut -f "$2"
}

# in_range <value> <low> <high> <what>
in_range() {
    if [ "$1" -lt "$2" ] || [ "$1" -gt "$3" ]; then
        fail "$4 is $1, expected $2..$3"
    fi
}

# wait_for_exit <pid> <seconds>: waits for the background process; its exit code in exit_code.
wait_for_exit() {
    tries=0
    while kill -0 "$1" 2>/dev/null; do
        tries=$((tries + 1))
        if [ "$tries" -gt $(($2 * 5)) ]; then
            kill "$1" 2>/dev/null
            fail "process $1 did not end within $2 seconds"
        fi
        sleep 0.2
    done
    exit_code=0
    wait "$1" || exit_code=$?
}

# screenshot <file.png>: the whole X screen, kept as a test artefact.
screenshot() {
    if command -v import >/dev/null 2>&1; then
        timeout -k 2 20 import -display "$FERROLIN_DISPLAY" -window root "$1"
    elif command -v xwd >/dev/null 2>&1; then
        timeout -k 2 20 xwd -display "$FERROLIN_DISPLAY" -root -silent >"$1.xwd" &&
            timeout -k 2 20 convert "xwd:$1.xwd" "$1" && rm -f "$1.xwd"
    else
        echo "no screenshot: neither import nor xwd is installed" >&2
        return 0
    fi || fail "screenshot $1"
    echo "screenshot: $1"
}
