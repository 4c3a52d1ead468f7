#!/bin/sh
# Installs what the builds and tests need on Debian 12, as root, and only what is missing.
set -eu

native="cmake ninja-build g++ clang clang-tidy clang-format file googletest libgtest-dev libgmock-dev
    libbenchmark-dev libsimpleini-dev libcli11-dev nlohmann-json3-dev libdtl-dev strace"
windows="g++-mingw-w64-i686 binutils-mingw-w64-i686"
desktop="xvfb imagemagick x11-utils"
# The share tests (tests/share): a Samba server of their own, the client through FUSE, a delayed
# link.
share="samba smbnetfs vde-switch vde-wirefilter"

missing=""
for pkg in $native $windows $desktop $share wine wine32:i386; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $pkg"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: missing packages:$missing; run as root to install them" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
case "$missing" in
    *:i386*)
        if ! dpkg --print-foreign-architectures | grep -qx i386; then
            dpkg --add-architecture i386
        fi
        ;;
esac
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends $missing

# The samba package may start its daemons for the machine; the share tests start their own server
# inside a network namespace, and nothing else should listen. Each is stopped by the id in its
# pid file.
for daemon in smbd nmbd samba; do
    pid_file=/run/samba/$daemon.pid
    [ -s "$pid_file" ] || continue
    pid=$(cat "$pid_file")
    if [ -d "/proc/$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$daemon" ]; then
        kill "$pid" 2>/dev/null || true
    fi
done
