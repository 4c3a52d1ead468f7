#!/bin/sh
# The programs on a real SMB share: Samba's smbd on a link of its own with a delay, the client
# through smbnetfs (share_lab.sh). For each kind of program given:
#   - equal: pdbtool init, import, add, remove, list, check and preview, then ferrolin's plain
#     run, a run with nothing to change and -return, once on a local folder (drive S:) and once on
#     \\server\data\hosts.pdb: every output, exit code, hosts file, remembered file, backup of
#     the hosts file and of the database, and the central list are the same byte for byte;
#   - pcs: many PCs doing -return at once on the share through one mount lose and double
#     nothing;
#   - the fault cases named (see fault_case below): the server stopped or the link cut at a phase
#     of a run chosen from what smbd's log says the run has done.
#
#   share_run.sh [options] <work folder>
#     --native <ferrolin> <pdbtool>                      the Linux programs
#     --wine <ferrolin.exe> <pdbtool.exe> <run-wine.sh> <base prefix>
#     --delays "<ms> ..."   one-way delays of the link, each a pass (default "5")
#     --pcs <n>             PCs at once (default 8; 0: none), --rounds <n> (default 1)
#     --faults "<case> ..." fault cases, or "all"; default $FERROLIN_SHARE_FAULTS
#
# The machine must have what share_lab.sh needs; where it lacks it, the test fails and says
# what is missing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
kinds="" delays=5 pcs=8 rounds=1 faults=${FERROLIN_SHARE_FAULTS:-}
all_faults="list-read-stop list-read-cut return-write-stop return-write-cut"
while [ $# -gt 1 ]; do
    case $1 in
    --native)
        native_ferrolin=$(realpath "$2") native_pdbtool=$(realpath "$3") kinds="$kinds native"
        shift 3
        ;;
    --wine)
        wine_ferrolin=$(realpath "$2") wine_pdbtool=$(realpath "$3") run_wine=$(realpath "$4")
        base_prefix=$(realpath -m "$5") kinds="$kinds wine"
        shift 5
        ;;
    --delays) delays=$2; shift 2 ;;
    --pcs) pcs=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --faults) faults=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -eq 1 ] && [ -n "$kinds" ] || { echo "usage: see the head of $0" >&2; exit 2; }
work=$(realpath -m "$1")
[ -z "${FERROLIN_SHARE_FAULTS+set}" ] || faults=$FERROLIN_SHARE_FAULTS
[ "$faults" != all ] || faults=$all_faults
export LC_ALL=C

phase="setting up"
fail() { printf "FAIL (%s): %s\n" "$phase" "$*" >&2; exit 1; }
. "$here/share_lab.sh"

share_db='\\server\data\hosts.pdb'
local_db='S:\hosts.pdb'

. "$here/share_pcs.sh"
cleanup() {
    stop_pcs
    lab_down
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# keep <place folder> <step> <pc> <exit code>: the files of a step and the central list, to be
# compared.
keep() {
    mkdir -p "$1/$2"
    echo "$4" >"$1/$2/rc"
    # The hosts file and every companion beside it (remembered lines, backup, ...).
    for file in "$(pc_etc "$3")"/hosts*; do
        [ ! -e "$file" ] || cp "$file" "$1/$2/"
    done
    rc=0
    pdbtool "$3" hosts list "$db" >"$1/$2/list" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || fail "pdbtool hosts list after $2: $(cat "$1/$2/list")"
    # The database's backup holds the time of each change: its records are compared.
    if [ -e "$db_folder/hosts.pdb.backup" ]; then
        pdbtool "$3" hosts list "$db.backup" >"$1/$2/backup-list" 2>&1 ||
            fail "pdbtool hosts list of the backup after $2: $(cat "$1/$2/backup-list")"
    fi
}
no_leftovers() {
    leftovers=$(find "$1" -name '*ferrolin-*.tmp')
    [ -z "$leftovers" ] || fail "temporary files left: $leftovers"
}

# --- the same on a local folder and on the share ---------------------------------------------
# tool_step <place folder> <name> <arguments...>: a pdbtool command, its output with the
# database's name made one and its exit code kept.
tool_step() {
    folder=$1 name=$2
    shift 2
    rc=0
    pdbtool 1 "$@" >"$folder/$name.raw" 2>&1 || rc=$?
    tr -d '\r' <"$folder/$name.raw" | sed "s/$(printf '%s' "$db" | sed 's/[\\.]/\\&/g')/DATABASE/g" \
        >"$folder/$name.out"
    rm "$folder/$name.raw"
    echo "$rc" >>"$folder/$name.out"
}
# new_share_database <folder> <name>: pdbtool init of $share_db, its output as tool_step keeps it.
# Wine renames a file into place while its own handle on it is open, and smbnetfs opens every
# file without letting others rename it, so Samba refuses such a rename (a Windows client opens a
# file as the program asks). A new database is a temporary file renamed into place: under Wine
# it is made on the local folder and moved to the share.
new_share_database() {
    if [ "$kind" = wine ]; then
        rm -f "$work/local/hosts.pdb"
        db=$local_db
        tool_step "$1" "$2" init "$db"
        db=$share_db
        mv "$work/local/hosts.pdb" "$lab/share/hosts.pdb"
        chown "$lab_user" "$lab/share/hosts.pdb"
    else
        tool_step "$1" "$2" init "$db"
    fi
}
# place <local|share>: every step on the database of that place, results in $work/$kind/<place>.
place() {
    results=$work/$kind/$1
    case $1 in
    local) db=$local_db db_folder=$work/local ;;
    share) db=$share_db db_folder=$lab/share ;;
    esac
    rm -rf "$results" "$db_folder"/hosts.pdb*
    mkdir -p "$results"
    drive=$(pc_drive 1) etc=$(pc_etc 1)
    rm -f "$etc"/hosts*
    central_hosts 200 >"$drive/central.txt"
    first_hosts >"$etc/hosts"
    phase="$kind, $1, pdbtool"
    if [ "$1" = share ]; then
        new_share_database "$results" init
    else
        tool_step "$results" init init "$db"
    fi
    tool_step "$results" import hosts import "$db" 'C:\central.txt'
    tool_step "$results" add hosts add "$db" 10.0.0.21 mail mail.example.org --comment "mail"
    tool_step "$results" add-again hosts add "$db" 10.0.0.22 spare
    tool_step "$results" remove hosts remove "$db" 10.0.0.22
    tool_step "$results" list hosts list "$db"
    tool_step "$results" check check "$db"
    tool_step "$results" preview preview "$db" 'C:\windows\system32\drivers\etc\hosts'
    for step in plain unchanged return; do
        phase="$kind, $1, $step run"
        [ "$step" != return ] || more_hosts >>"$etc/hosts"
        before=$(stat -c %.9Y "$etc/hosts" 2>/dev/null || true)
        rc=0
        case $step in
        return) ferrolin 1 "$db" -return >/dev/null 2>&1 || rc=$? ;;
        *) ferrolin 1 "$db" >/dev/null 2>&1 || rc=$? ;;
        esac
        [ "$step" != unchanged ] || [ "$(stat -c %.9Y "$etc/hosts")" = "$before" ] ||
            fail "a run with nothing to change wrote the hosts file"
        keep "$results" "$step" 1 "$rc"
    done
    no_leftovers "$db_folder"
}
check_equal() {
    phase="$kind, share and local compared"
    # hosts.ferrolin-list keeps the list with the database's name and stamp: one for each place.
    diff -r -x hosts.ferrolin-list "$work/$kind/local" "$work/$kind/share" >"$work/$kind/differences" ||
        fail "the share gave other results than the local folder: $(head -40 "$work/$kind/differences")"
    for step in plain unchanged return; do
        if [ -e "$work/$kind/local/$step/hosts.ferrolin-list" ] && [ ! -e "$work/$kind/share/$step/hosts.ferrolin-list" ]; then
            fail "the $step run on the share kept no copy of the list"
        fi
    done
    # The runs did their work: a whole list, and the returned entries in it.
    grep -q ', no problems$' "$work/$kind/local/check.out" ||
        fail "pdbtool check: $(cat "$work/$kind/local/check.out")"
    for step in plain unchanged return; do
        [ "$(cat "$work/$kind/share/$step/rc")" -eq 0 ] || fail "the $step run ended with $(cat "$work/$kind/share/$step/rc")"
    done
    [ "$(grep -c '10\.8\.0\.' "$work/$kind/share/return/list")" -eq 10 ] ||
        fail "-return did not put its 10 entries in the list"
    echo "$kind at $lab_delay ms: pdbtool and ferrolin give on the share what they give on a local folder"
}

# --- many PCs at once through one mount --------------------------------------------------
# Every PC runs -return in the same moment (each waits for a mark to appear). They share one
# smbnetfs mount, whose byte-range locks the kernel keeps among the processes using it, so the
# engine's write lock works between them. Locks do not pass between two smbnetfs mounts (the
# server never sees them), so PCs on two mounts cannot test the lock: they would corrupt the list
# as two Linux machines with such mounts would.
many_pcs() {
    phase="$kind, $pcs PCs at once"
    db=$share_db
    rm -f "$lab/share"/hosts.pdb*
    central_hosts 3 >"$(pc_drive 1)/central.txt"
    new_share_database "$work/$kind" pcs-init
    tool_step "$work/$kind" pcs-import hosts import "$db" 'C:\central.txt'
    cp "$lab/share/hosts.pdb" "$work/$kind/pcs-start.pdb"
    for round in $(seq "$rounds"); do
        cp "$work/$kind/pcs-start.pdb" "$lab/share/hosts.pdb"
        rm -f "$lab/share/hosts.pdb.backup" "$work/$kind/go"
        central_hosts 3 | tr -d '\r' | cut -d' ' -f1 >"$work/$kind/expected"
        pids=""
        for pc in $(seq "$pcs"); do
            {
                printf '127.0.0.1 localhost\r\n10.99.0.1 printer # every PC\r\n'
                for n in $(seq 10); do printf '10.%d.%d.%d pc%d-%d\r\n' $((20 + round)) "$pc" "$n" "$pc" "$n"; done
            } >"$(pc_etc "$pc")/hosts"
            tr -d '\r' <"$(pc_etc "$pc")/hosts" | cut -d' ' -f1 | grep -v '^127\.' >>"$work/$kind/expected"
            (
                until [ -e "$work/$kind/go" ]; do sleep 0.01; done
                rc=0
                ferrolin "$pc" "$db" -return >"$work/$kind/pc$pc/out" 2>&1 || rc=$?
                echo "$rc" >"$work/$kind/pc$pc/rc"
            ) &
            pids="$pids $!"
        done
        : >"$work/$kind/go"
        # shellcheck disable=SC2086 # one word per PC
        wait $pids
        for pc in $(seq "$pcs"); do
            [ "$(cat "$work/$kind/pc$pc/rc")" -eq 0 ] ||
                fail "PC $pc ended with $(cat "$work/$kind/pc$pc/rc"): $(cat "$work/$kind/pc$pc/out")"
        done
        pdbtool 1 hosts list "$db" | tr -d '\r' | cut -f2 | sort >"$work/$kind/listed"
        sort -u "$work/$kind/expected" >"$work/$kind/expected.sorted"
        diff "$work/$kind/expected.sorted" "$work/$kind/listed" >&2 ||
            fail "round $round: the list is not every address once (- lost, + doubled or foreign)"
        pdbtool 1 check "$db" | tr -d '\r' | grep -q ', no problems$' || fail "pdbtool check after round $round"
        no_leftovers "$lab/share"
    done
    echo "$kind at $lab_delay ms: $pcs PCs doing -return at once through one mount, $rounds round(s): nothing lost, nothing doubled"
}

# --- faults ------------------------------------------------------------------------------
. "$here/share_faults.sh"

# What a killed run of this folder left: its server, link and mount.
lab_clear_leftovers "$work/lab"
for mount in $(awk -v w="$work/" 'index($2, w) == 1 { print $2 }' /proc/mounts); do
    umount -l "$mount" || fail "cannot unmount $mount, left by an earlier run"
done
rm -rf "$work"
for delay in $delays; do
    phase="starting the share at $delay ms"
    lab_up "$work/lab" "$delay"
    mkdir -p "$work/local"
    for kind in $kinds; do
        case $kind in
        native) ferrolin_program=$native_ferrolin pdbtool_program=$native_pdbtool ;;
        wine) ferrolin_program=$wine_ferrolin pdbtool_program=$wine_pdbtool ;;
        esac
        rm -rf "${work:?}/$kind"
        for pc in $(seq "$((pcs > 1 ? pcs : 1))"); do make_pc "$pc"; done
        place local
        place share
        check_equal
        [ "$pcs" -eq 0 ] || many_pcs
        for case in $faults; do fault_case "$case"; done
        stop_pcs
    done
    lab_down
done
echo "share tests passed: kinds$kinds, delays $delays ms, faults: ${faults:-none}"
