#!/bin/sh
# Runs a native program as the ordinary test user, for the tests that need the system to refuse
# something: root is refused nothing.
#
#     run-as-user.sh --setup <scratch folder>
#     run-as-user.sh <work folder> <program> [arguments...]
#
# Started by root it creates the system user $FERROLIN_TEST_USER (default "ferrolintest") when it
# is missing (the same user as tests/wine/run-wine-as-user.sh); --setup also makes the scratch
# folder in which the tests put what the user reaches. With a program it makes <work folder>
# (owned by the user), copies <program> there when it is a file (the user may not reach the build
# tree) and runs it as the user in that folder, with the caller's environment. Started by anyone
# else it does the same as that user, who is an ordinary user already. The program is stopped
# after $FERROLIN_USER_TIMEOUT seconds (default 60); the exit code is the program's (124 when it
# was stopped). Started by root, the program's temporary folder (TMPDIR) is <work folder>.tmp, the
# user's own, whatever the caller's is.
set -eu

user="${FERROLIN_TEST_USER:-ferrolintest}"
[ "$(id -u)" -eq 0 ] || user="$(id -un)"

fail() {
    echo "run-as-user.sh: $*" >&2
    exit 1
}

as_user() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$user" -- "$@"
    else
        "$@"
    fi
}

. "$(dirname "$0")/user_folders.sh"

if [ "$(id -u)" -eq 0 ] && ! id -u "$user" >/dev/null 2>&1; then
    # Another build may create it at the same moment; then it exists afterwards all the same.
    useradd --system --create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
        id -u "$user" >/dev/null 2>&1 || fail "cannot create $user"
fi
if [ "${1:-}" = "--setup" ]; then
    [ $# -eq 2 ] || fail "usage: run-as-user.sh --setup <scratch folder>"
    make_parents "$2/."
    mkdir -p -m 755 "$2"
    exit 0
fi
[ $# -ge 2 ] || fail "usage: run-as-user.sh <work folder> <program> [arguments...]"

work="$(realpath -m "$1")"
own_folder "$work"
program="$(copy_program "$2" "$work")"
shift 2
cd "$work"
limit="${FERROLIN_USER_TIMEOUT:-60}"
if [ "$(id -u)" -eq 0 ]; then
    own_temporary_folder "$work.tmp"
    exec timeout -k 5 "$limit" runuser -u "$user" -- env TMPDIR="$work.tmp" "$program" "$@"
fi
exec timeout -k 5 "$limit" "$program" "$@"
