#!/bin/sh
# A database file that the user may only read, as on a share with read access: opened by an
# ordinary user, the open is denied (5), retried for reading only and succeeds; the engine is
# read-only, one error is counted, and the file is left as it was.
#     readonly_open_test.sh <drive_c> <runner...>
# <drive_c> is the real folder behind C: for the program; the runner runs open_probe as the
# ordinary user with the arguments that follow it.
set -u
drive_c="$1"
shift
user="${FERROLIN_TEST_USER:-ferrolintest}"
[ "$(id -u)" -eq 0 ] || user="$(id -un)"
folder="$drive_c/ferrolin-readonly"
database="$folder/hosts.pdb"
name='C:\ferrolin-readonly\hosts.pdb'
placeholder='** Ingen data (denne linjen kan endres elles slettes) **'
out="$(mktemp)"
trap 'rm -f "$out" "$out.before"' EXIT

fail() {
    echo "FAIL: $*"
    echo "standard output:"
    cat "$out"
    exit 1
}

rm -rf "$folder"
mkdir -p "$folder"
[ "$(id -u)" -ne 0 ] || chown "$user" "$folder"
"$@" create "$name" </dev/null >"$out" 2>&1 || fail "the probe could not create the database"
tr -d '\r' <"$out" | grep -qxF "IoError=0 ReadOnly=0 ErrorCount=0 Open=1 Current=$placeholder" ||
    fail "the database was not created"
# Readable by everyone, writable by nobody but its owner, and the owner is someone else.
if [ "$(id -u)" -eq 0 ]; then
    chown root "$folder" "$database"
    chmod 0644 "$database"
else
    chmod 0444 "$database"
fi
cp "$database" "$out.before"

"$@" open "$name" </dev/null >"$out" 2>&1 || fail "the probe ended with an error"
expected="PELAPI: Database filename is set to $name
PELAPI: ERROR opening file. System reported error: 5 Ikke tilgang til fil/mappe
PELAPI: trying to open database in Read Only Mode
PELAPI: Success opening file.
PELAPI: FILENAME:$name TASK:open database
IoError=0 ReadOnly=1 ErrorCount=1 Open=1 Current=$placeholder
PELAPI: closing file $name
PELAPI: FILENAME:$name TASK:closing database"
[ "$(tr -d '\r' <"$out")" = "$expected" ] || {
    echo "expected:"
    echo "$expected"
    fail "other lines than expected"
}
cmp -s "$database" "$out.before" || fail "the database file was changed"
rm -rf "$folder"
echo "opened read-only as $user, file unchanged"
