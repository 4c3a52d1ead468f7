#!/bin/sh
# Makes a light Wine prefix for one more PC beside the build's prefix, for the tests that run
# several PCs at once. Each PC needs its own hosts file, profile, temporary folders and
# registry, and one prefix has one drive C:. A full prefix of its own would cost some 600 MB and
# a boot; the clone copies the registry and the profile as they were when the base prefix was
# made (make-prefix.sh keeps them in <base prefix>.pristine), links the system files below
# c:\windows and c:\Program Files to the base prefix, whose files its programs then only read,
# and starts its own wineserver.
#
#     clone-prefix.sh <base prefix> <new prefix> [<letter> <folder>]...
#
# Each <letter> (a drive letter, "s") becomes a drive of the clone holding <folder>, as a share
# mapped on every PC. An existing <new prefix> is made afresh. Stop the clone's server with
# "WINEPREFIX=<new prefix> wineserver -k" when it is done with.
set -eu
base=$1 clone=$2
shift 2
pristine=$base.pristine
[ -d "$pristine" ] || "$(dirname "$0")/make-prefix.sh" "$base"
export WINEPREFIX="$clone"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

# A server still running for an older clone of the same name would serve the new one.
[ ! -d "$clone" ] || timeout -k 5 30 wineserver -k 2>/dev/null || true
rm -rf "$clone"
mkdir -p "$clone/dosdevices" "$clone/drive_c/windows"
# The time stamp tells Wine that the prefix is up to date, so that it does not update it.
cp -p "$pristine"/*.reg "$pristine/.update-timestamp" "$clone/"
cp -a "$pristine/drive_c/users" "$pristine/drive_c/ProgramData" "$clone/drive_c/"
ln -s ../drive_c "$clone/dosdevices/c:"
ln -s / "$clone/dosdevices/z:"
while [ $# -ge 2 ]; do
    ln -s "$2" "$clone/dosdevices/$1:"
    shift 2
done
for entry in "$base"/drive_c/Program\ Files*; do
    [ ! -e "$entry" ] || ln -s "$entry" "$clone/drive_c/"
done
# Links to every entry of the base's folder $1 in the clone's, but for the folder $2 below it,
# which is made of its own.
link_all_but() {
    for entry in "$base/drive_c/$1"/*; do
        [ "${entry##*/}" = "$2" ] || ln -s "$entry" "$clone/drive_c/$1/"
    done
    mkdir "$clone/drive_c/$1/$2"
}
for entry in "$base"/drive_c/windows/*; do
    case ${entry##*/} in
    hosts*) ;; # the base prefix's hosts file and its temporary files belong to other tests
    temp | logs) mkdir "$clone/drive_c/windows/${entry##*/}" ;;
    *.ini) cp -p "$entry" "$clone/drive_c/windows/" ;;
    system32) mkdir "$clone/drive_c/windows/system32" ;;
    *) ln -s "$entry" "$clone/drive_c/windows/" ;;
    esac
done
# The hosts file that today's Windows reads is the PC's own, empty to begin with.
link_all_but windows/system32 drivers
link_all_but windows/system32/drivers etc
for entry in "$base"/drive_c/windows/system32/drivers/etc/*; do
    case ${entry##*/} in
    hosts*) ;;
    *) cp -p "$entry" "$clone/drive_c/windows/system32/drivers/etc/" ;;
    esac
done
: >"$clone/drive_c/windows/system32/drivers/etc/hosts"

# Kept for a minute after its last client, with Wine's service processes started here, away from
# the caller's output (a service process holding a test's output pipe keeps CTest waiting).
wineserver -p60 </dev/null >/dev/null 2>&1 || true
timeout -k 5 60 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
