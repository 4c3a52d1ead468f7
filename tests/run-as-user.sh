#!/bin/sh
# Runs a native program as the ordinary test user, for the tests that need the system to refuse
# something: root is refused nothing.
#
#     run-as-user.sh --setup
#     run-as-user.sh <program> [arguments...]
#
# Started by root it creates the system user $FERROLIN_TEST_USER (default "ferrolintest") when it
# is missing (the same user as tests/wine/run-wine-as-user.sh) and runs the program as that user,
# in the current folder, with the caller's environment; --setup only creates the user. Started by
# anyone else it runs the program as it is. The program is stopped after $FERROLIN_USER_TIMEOUT
# seconds (default 60); the exit code is the program's (124 when it was stopped).
set -eu

user="${FERROLIN_TEST_USER:-ferrolintest}"

if [ "$(id -u)" -eq 0 ] && ! id -u "$user" >/dev/null 2>&1; then
    # Another build may create it at the same moment; then it exists afterwards all the same.
    useradd --system --create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
        id -u "$user" >/dev/null 2>&1 || { echo "run-as-user.sh: cannot create $user" >&2; exit 1; }
fi
[ "${1:-}" != "--setup" ] || exit 0
[ $# -ge 1 ] || { echo "usage: run-as-user.sh <program> [arguments...]" >&2; exit 1; }

limit="${FERROLIN_USER_TIMEOUT:-60}"
if [ "$(id -u)" -eq 0 ]; then
    exec timeout -k 5 "$limit" runuser -u "$user" -- "$@"
fi
exec timeout -k 5 "$limit" "$@"
