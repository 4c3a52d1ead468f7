#!/bin/sh
# Runs a Windows program under Wine as an ordinary user, for the tests that need the system to
# refuse something (access denied, read-only files): root is refused nothing, under Wine neither.
#
#     run-wine-as-user.sh --setup <prefix>
#     run-wine-as-user.sh <prefix> <work folder> <program> [arguments...]
#
# Started by root it
#   - creates the system user $FERROLIN_TEST_USER (default "ferrolintest") when it is missing;
#   - makes <prefix> that user's Wine prefix, once: later calls find it ready and go on at once;
#     the user's temporary folder (TMPDIR) is <prefix>.tmp, whatever the caller's is;
#   - starts that user's wineserver and Wine's service processes away from the caller's output (a
#     service process holding a test's output pipe would keep CTest waiting);
#   - with a program: makes <work folder> (owned by the user), copies <program> there when it is a
#     file (a Windows command such as "reg" or "cmd" runs as it is), and beside it the files that
#     $FERROLIN_USER_FILES names (blank-separated), and runs it as the user in that folder,
#     without a display unless FERROLIN_DISPLAY names one, stopped after $FERROLIN_WINE_TIMEOUT
#     seconds (default 240).
# Started by anyone else it does the same as that user, who is an ordinary user already.
# The exit code is the program's; 124 means the time-out stopped it.
#
# <prefix> and <work folder> must lie in folders the user can reach: not in the build tree, which
# may be closed to others (a clone in root's home), but for example below /var/tmp. The folders
# this script makes above them must be new or already the caller's own: a folder that someone
# else put into a shared one is refused. Files a test places in <prefix>/drive_c or in <work
# folder> for the program must be the user's (chown them to $FERROLIN_TEST_USER), unless the test
# means them to be refused.
set -eu

user="${FERROLIN_TEST_USER:-ferrolintest}"
if [ "$(id -u)" -ne 0 ]; then
    user="$(id -un)"
fi

fail() {
    echo "run-wine-as-user.sh: $*" >&2
    exit 1
}

# Runs "$@" as the user in Wine's environment for <prefix>.
as_user() {
    if [ -n "${FERROLIN_DISPLAY:-}" ]; then
        set -- env DISPLAY="$FERROLIN_DISPLAY" "$@"
    fi
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$user" -- env -u DISPLAY HOME="$home" USER="$user" LOGNAME="$user" \
            TMPDIR="$prefix.tmp" WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml=" \
            "$@"
    else
        env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" \
            WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
    fi
}

ensure_user() {
    if [ "$(id -u)" -eq 0 ] && ! id -u "$user" >/dev/null 2>&1; then
        # Another build may create it at the same moment; then it exists afterwards all the same.
        useradd --system --create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
            id -u "$user" >/dev/null 2>&1 || fail "cannot create the user $user"
    fi
    home="$(getent passwd "$user" | cut -d: -f6)"
    [ -n "$home" ] || home="${HOME:-/tmp}"
}

. "$(dirname "$0")/../user_folders.sh"

ensure_prefix() {
    make_parents "$prefix"
    [ "$(id -u)" -ne 0 ] || own_temporary_folder "$prefix.tmp"
    (
        flock 9
        if [ ! -f "$prefix/system.reg" ]; then
            own_folder "$prefix"
            as_user timeout -k 5 120 wineboot -i </dev/null >/dev/null 2>&1 ||
                fail "wineboot failed for $prefix"
            as_user timeout -k 5 60 wineserver -w </dev/null >/dev/null 2>&1 || true
        fi
    ) 9>"$prefix.lock"
}

# The user's wineserver, kept a minute after its last client, and Wine's service processes, all
# with their output going nowhere; cheap when they run already.
start_server() {
    as_user wineserver -p60 </dev/null >/dev/null 2>&1 || true
    as_user timeout -k 5 60 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

if [ "${1:-}" = "--setup" ]; then
    [ $# -eq 2 ] || fail "usage: run-wine-as-user.sh --setup <prefix>"
    prefix="$(realpath -m "$2")"
    ensure_user
    ensure_prefix
    start_server
    exit 0
fi

[ $# -ge 3 ] || fail "usage: run-wine-as-user.sh <prefix> <work folder> <program> [arguments...]"
prefix="$(realpath -m "$1")"
work="$(realpath -m "$2")"
program="$3"
shift 3
ensure_user
ensure_prefix
start_server
own_folder "$work"
program="$(copy_program "$program" "$work")"
for file in ${FERROLIN_USER_FILES:-}; do
    copy_program "$file" "$work" >/dev/null
done
cd "$work"
as_user timeout -k 5 "${FERROLIN_WINE_TIMEOUT:-240}" wine "$program" "$@"
