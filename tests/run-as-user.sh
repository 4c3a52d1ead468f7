#!/bin/sh
# Runs a native program as an ordinary user, for the tests that need the system to refuse
# something: root is refused nothing.
#     run-as-user.sh <program> [arguments...]
# Started by root it creates the system user $FERROLIN_TEST_USER (default "ferrolintest") when it
# is missing and runs the program as that user; started by anyone else it runs it as it is. The
# environment is kept; the program is stopped after $FERROLIN_USER_TIMEOUT seconds (default 60).
set -eu
if [ "$(id -u)" -ne 0 ]; then
    exec timeout -k 5 "${FERROLIN_USER_TIMEOUT:-60}" "$@"
fi
user="${FERROLIN_TEST_USER:-ferrolintest}"
if ! id -u "$user" >/dev/null 2>&1; then
    # Another build may create it at the same moment; then it exists afterwards all the same.
    useradd --system --create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
        id -u "$user" >/dev/null 2>&1 || { echo "run-as-user.sh: cannot create $user" >&2; exit 1; }
fi
exec timeout -k 5 "${FERROLIN_USER_TIMEOUT:-60}" runuser -u "$user" -- "$@"
