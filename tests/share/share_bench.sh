#!/bin/sh
# What a run costs on a real SMB share (share_lab.sh), at one-way link delays of 0, 5 and 20 ms:
# the time of a plain run and of a -return of 10 entries, natively and under Wine, and the SMB2
# operations each sends, from smbd's own counters (smbstatus -P). A benchmark, not a test: it
# prints figures and fails only when a run fails. The central list holds 200 records.
#
#   share_bench.sh [--native <ferrolin> <pdbtool>] [--wine <ferrolin.exe> <pdbtool.exe>
#       <run-wine.sh> <base prefix>] [--delays "0 5 20"] [--runs <n>] <work folder>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
kinds="" delays="0 5 20" runs=5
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
    --runs) runs=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -eq 1 ] && [ -n "$kinds" ] || { echo "usage: see the head of $0" >&2; exit 2; }
work=$(realpath -m "$1")
export LC_ALL=C
fail() { printf 'share_bench.sh: %s\n' "$*" >&2; exit 1; }
. "$here/share_lab.sh"
. "$here/share_pcs.sh"
trap 'stop_pcs; lab_down' EXIT
trap 'exit 1' INT TERM HUP
share_db='\\server\data\hosts.pdb'

# The sum of smbd's SMB2 counts once they have settled: smbd writes them about a second late.
settled_operations() {
    last=-1
    while :; do
        sleep 1.2
        now=$(lab_counters | awk '{ n += $2 } END { print n + 0 }')
        [ "$now" != "$last" ] || break
        last=$now
    done
    echo "$now"
}
# measure <label> <-return or "">: $runs runs, each from the same start; prints the mean time
# and SMB2 operations per run.
measure() {
    total_ms=0 total_ops=0
    for run in $(seq "$runs"); do
        cp "$work/bench.pdb" "$lab/share/hosts.pdb"
        chown "$lab_user" "$lab/share/hosts.pdb"
        cp "$work/$kind/start-hosts" "$(pc_etc 1)/hosts"
        cp "$work/$kind/start-remembered" "$(pc_etc 1)/hosts.ferrolin"
        [ -z "$2" ] || more_hosts >>"$(pc_etc 1)/hosts"
        before=$(settled_operations)
        started=$(date +%s%N)
        ferrolin 1 "$share_db" $2 >/dev/null 2>&1 || fail "$kind $1 at $lab_delay ms failed"
        ended=$(date +%s%N)
        after=$(settled_operations)
        total_ms=$((total_ms + (ended - started) / 1000000))
        total_ops=$((total_ops + after - before))
    done
    printf '%-8s %-10s %5s ms %8d ms %6d\n' "$kind" "$1" "$lab_delay" $((total_ms / runs)) \
        $((total_ops / runs))
}

rm -rf "$work"
mkdir -p "$work/local"
printf '%-8s %-10s %8s %11s %6s\n' programs run delay "time/run" "SMB2 ops/run"
for delay in $delays; do
    lab_up "$work/lab" "$delay"
    for kind in $kinds; do
        case $kind in
        native) ferrolin_program=$native_ferrolin pdbtool_program=$native_pdbtool ;;
        wine) ferrolin_program=$wine_ferrolin pdbtool_program=$wine_pdbtool ;;
        esac
        [ -d "$work/$kind" ] || {
            make_pc 1
            # The settings of most PCs: no log, no backup of the database.
            printf '[STANDARD]\r\nLogToFile=0\r\n' >"$(pc_settings 1)"
        }
        # The PC's files after an earlier run, so that each measured run is a later day's logon.
        if [ ! -f "$work/bench.pdb" ]; then
            central_hosts 200 >"$(pc_drive 1)/central.txt"
            pdbtool 1 init 'S:\hosts.pdb' >/dev/null 2>&1 || fail "pdbtool init"
            pdbtool 1 hosts import 'S:\hosts.pdb' 'C:\central.txt' >/dev/null 2>&1 || fail "pdbtool import"
            cp "$work/local/hosts.pdb" "$work/bench.pdb"
        fi
        if [ ! -f "$work/$kind/start-hosts" ]; then
            cp "$work/bench.pdb" "$lab/share/hosts.pdb"
            chown "$lab_user" "$lab/share/hosts.pdb"
            printf '127.0.0.1 localhost\r\n' >"$(pc_etc 1)/hosts"
            ferrolin 1 "$share_db" >/dev/null 2>&1 || fail "the first run failed"
            cp "$(pc_etc 1)/hosts" "$work/$kind/start-hosts"
            cp "$(pc_etc 1)/hosts.ferrolin" "$work/$kind/start-remembered"
        fi
        measure plain ""
        measure -return -return
    done
    stop_pcs
    lab_down
done
