#!/bin/sh
# Runs a native program as the ordinary test user, for the whole-program tests about owners and
# refusals: root is refused nothing.
#
#     run-as-user.sh --setup
#     run-as-user.sh <program> [arguments...]
#
# Started by root it creates the system user $FERROLIN_TEST_USER (default "ferrolintest") when it
# is missing (the same user as run-wine-as-user.sh) and runs the program as that user, in the
# current folder, with the caller's environment. Started by anyone else it runs the program as it
# is. The exit code is the program's.
set -eu

user="${FERROLIN_TEST_USER:-ferrolintest}"

if [ "$(id -u)" -eq 0 ] && ! id -u "$user" >/dev/null 2>&1; then
    # Another build may create it at the same moment; then it exists afterwards all the same.
    useradd --system --create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
        id -u "$user" >/dev/null 2>&1 || { echo "run-as-user.sh: cannot create $user" >&2; exit 1; }
fi
[ "${1:-}" != "--setup" ] || exit 0
[ $# -ge 1 ] || { echo "usage: run-as-user.sh <program> [arguments...]" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then
    exec runuser -u "$user" -- "$@"
fi
exec "$@"
