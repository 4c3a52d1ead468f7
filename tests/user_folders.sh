# Folders for the ordinary test user, sourced by tests/run-as-user.sh and
# tests/wine/run-wine-as-user.sh. The user may not reach the build tree (a clone in root's home is
# closed to everyone else), so what it runs lives in a scratch folder below /var/tmp.

# Makes the folders above <folder> that are missing. Below a folder that everyone may write to
# (/var/tmp), each folder on the way must be the caller's own and no link: anyone could have put
# one there. Needs fail().
make_parents() {
    missing=""
    folder="$(dirname "$1")"
    while [ ! -d "$folder" ]; do
        missing="$folder $missing"
        folder="$(dirname "$folder")"
    done
    for folder in $missing; do
        mkdir -m 755 "$folder" 2>/dev/null || [ -d "$folder" ] || fail "cannot make $folder"
    done
    folder="$(dirname "$1")"
    while [ "$folder" != "/" ]; do
        above="$(dirname "$folder")"
        if [ -k "$above" ] || [ "$(stat -c %a "$above")" = 777 ]; then
            [ ! -L "$folder" ] && [ "$(stat -c %u "$folder")" = "$(id -u)" ] ||
                fail "$folder is not a folder of $(id -un); remove it"
        fi
        folder="$above"
    done
}

# Gives <folder> to $user (root only), creating it when it is missing. Needs as_user().
own_folder() {
    make_parents "$1"
    mkdir -p "$1"
    if [ "$(id -u)" -eq 0 ]; then
        chown "$user" "$1"
    fi
    as_user test -w "$1" || fail "$user cannot write to $1 (is every folder above it open to it?)"
}

# Copies <program> into <folder> (the user's) when it is a file and not there already; prints the
# path to run.
copy_program() {
    if [ -f "$1" ]; then
        copy="$2/$(basename "$1")"
        if [ "$(realpath "$1")" != "$copy" ]; then
            cp "$1" "$copy"
            [ "$(id -u)" -ne 0 ] || chown "$user" "$copy"
        fi
        echo "$copy"
    else
        echo "$1"
    fi
}

# Makes <folder> the user's own temporary folder (root only), for its TMPDIR: the caller's TMPDIR
# may be one only root may write to, where Wine cannot make its server's folder. Needs
# own_folder().
own_temporary_folder() {
    own_folder "$1"
    chmod 700 "$1"
}
