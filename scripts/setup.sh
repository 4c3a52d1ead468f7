#!/bin/sh
# Installs what the builds and tests need on Debian 12, as root, and only what is missing.
set -eu

native="cmake ninja-build g++ clang clang-tidy clang-format file googletest libgtest-dev libgmock-dev
    libbenchmark-dev libsimpleini-dev libcli11-dev nlohmann-json3-dev libdtl-dev strace"
windows="g++-mingw-w64-i686 binutils-mingw-w64-i686"
desktop="xvfb imagemagick x11-utils"

missing=""
for pkg in $native $windows $desktop wine wine32:i386; do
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
