#!/bin/sh
# Many PCs at once: every PC of an office runs ferrolin with -return on the one hosts database at
# logon, all in the same moment. Each PC has a hosts file of its own: entries only it has, one
# the database holds already, and some that other PCs have too but the database lacks. After
# each round every address is in the "Hosts" list exactly once, the central records are still
# at its top, the file is whole (pdbtool check), every run ended with exit code 0 and said
# nothing, and every PC's new hosts file holds whole entries only. Round after round, each with a
# fresh copy of the database, so that a race between the writers shows; and once more while a
# slow writer (hostsdb_probe) holds the write lock as the PCs start, so that every PC has read
# the list before any of them writes; and so again on a list near its capacity, which it never
# passes: there the PCs whose entries it left out end with exit code 1 and say so in their logs.
#
#   many_pcs_run.sh native <pcs> <rounds> <work folder> <ferrolin> <pdbtool> <hostsdb_probe>
#   many_pcs_run.sh wine <pcs> <rounds> <work folder> <ferrolin.exe> <pdbtool.exe> \
#       <hostsdb_probe.exe> <run-wine.sh> <base prefix>
#
# Natively each PC is a root of its own (FERROLIN_ROOT); under Wine a prefix of its own, cloned
# from the build's prefix. On every PC drive S: is the one shared folder, which holds hosts.pdb.
set -eu
kind=$1 pcs=$2 rounds=$3 work=$4 ferrolin=$5 pdbtool=$6 probe=$7
export LC_ALL=C
share=$work/share
db='S:\hosts.pdb'
round=0

fail() { echo "FAIL (round $round): $*" >&2; exit 1; }

# setup_pc <pc>: makes the PC. pc_drive <pc>: the Linux folder of its drive C:.
# on_pc <pc> <program> [arguments...]: runs a program of the build on the PC, in its own folder.
# local_only: the entries of each PC's own in each round; more of them under Wine, whose runs
# start less closely together, keep the writers longer at their work. Every PC's host table
# (200 entries) holds them all. hold_ms: how long the slow writer holds the lock, well beyond the
# time the PCs take to reach it.
case $kind in
native)
    setup_pc() {
        mkdir -p "$work/pc$1/root/c/windows/system32/drivers/etc"
        ln -s "$share" "$work/pc$1/root/s"
    }
    pc_drive() { echo "$work/pc$1/root/c"; }
    hold_ms=3000
    local_only=5
    on_pc() {
        pc_folder=$work/pc$1
        shift
        (cd "$pc_folder" && exec env FERROLIN_ROOT="$pc_folder/root" timeout -k 5 60 "$@")
    }
    stop_pcs() { :; }
    ;;
wine)
    run_wine=$8 base_prefix=$9
    clone_prefix=$(dirname "$0")/../wine/clone-prefix.sh
    setup_pc() { "$clone_prefix" "$base_prefix" "$work/pc$1/prefix" s "$share"; }
    pc_drive() { echo "$work/pc$1/prefix/drive_c"; }
    hold_ms=5000
    local_only=10
    on_pc() {
        pc_folder=$work/pc$1
        shift
        (cd "$pc_folder" && FERROLIN_WINEPREFIX="$pc_folder/prefix" FERROLIN_WINE_TIMEOUT=120 \
            exec "$run_wine" "$@")
    }
    stop_pcs() {
        for pc in $(seq "$pcs"); do
            [ ! -d "$work/pc$pc/prefix" ] ||
                WINEPREFIX="$work/pc$pc/prefix" timeout -k 5 30 wineserver -k 2>/dev/null || true
        done
    }
    ;;
*)
    echo "many_pcs_run.sh: unknown kind $kind" >&2
    exit 2
    ;;
esac
trap stop_pcs EXIT

# pdbtool on the first PC, its output in $work/pdbtool.out without Windows line ends.
pdbtool() {
    on_pc 1 "$pdbtool" "$@" </dev/null >"$work/pdbtool.raw" 2>"$work/pdbtool.err" ||
        fail "pdbtool $1: $(cat "$work/pdbtool.err" "$work/pdbtool.raw")"
    tr -d '\r' <"$work/pdbtool.raw" >"$work/pdbtool.out"
}

# The hosts file of PC $1 in round $2, CR LF lines.
write_hosts() {
    printf '127.0.0.1 localhost\r\n'                      # every PC's, not in the database
    printf '10.0.0.1 gw-pc%d\r\n' "$1"                    # the database's record wins
    printf '10.99.0.1 printer printer.example.org\r\n'    # every PC's
    printf '10.99.1.%d team%d # a third of the PCs\r\n' $(($1 % 3)) $(($1 % 3))
    for k in $(seq "$local_only"); do
        printf '10.%d.%d.%d pc%d-%d\r\n' "$2" "$1" "$k" "$1" "$k" # this PC's alone
    done
}
# The addresses given to PC $1 in round $2, sorted.
given_addresses() { write_hosts "$1" "$2" | tr -d '\r' | cut -d' ' -f1 | sort; }
# The addresses of a hosts file as ferrolin writes it (the PC's lines as they stand, a blank after
# each address, and the database's with a tab), sorted.
written_addresses() { tr -d '\r' <"$1" | tr '\t' ' ' | cut -d' ' -f1 | sort; }

rm -rf "$work"
mkdir -p "$share"
for pc in $(seq "$pcs"); do setup_pc "$pc"; done

# The database every round starts from: three central records.
pdbtool init "$db"
pdbtool hosts add "$db" 10.0.0.1 gateway gateway.example.org
pdbtool hosts add "$db" 10.0.0.2 mail mail.example.org
pdbtool hosts add "$db" 10.0.0.3 files
pdbtool hosts list "$db"
cp "$work/pdbtool.out" "$work/central.list"
cut -f2 "$work/central.list" | sort >"$work/central"
cp "$share/hosts.pdb" "$work/start.pdb"

# Runs ferrolin with the arguments on every PC at once and waits for them all: each PC waits for
# a shared lock on the gate while this script holds it exclusively, and the lock goes once every
# PC is waiting. Each PC's exit code in $work/pc<pc>/rc.
run_pcs() {
    gate=$work/gate
    rm -f "$work"/ready.* "$work"/pc*/rc
    exec 9>"$gate"
    flock -x 9
    pids=
    for pc in $(seq "$pcs"); do
        (
            exec 9>&-
            : >"$work/ready.$pc"
            flock -s -w 120 "$gate" true
            rc=0
            on_pc "$pc" "$ferrolin" "$@" </dev/null >"$work/pc$pc/stdout" \
                2>"$work/pc$pc/stderr" || rc=$?
            echo "$rc" >"$work/pc$pc/rc"
        ) &
        pids="$pids $!"
    done
    waited=0
    while [ "$(find "$work" -maxdepth 1 -name 'ready.*' | wc -l)" -lt "$pcs" ]; do
        waited=$((waited + 1))
        [ "$waited" -lt 1200 ] || fail "the PCs never reached the gate"
        sleep 0.05
    done
    sleep 0.1 # from the ready mark to the lock request
    exec 9>&-
    # shellcheck disable=SC2086 # one word for each PC
    wait $pids
    for pc in $(seq "$pcs"); do
        [ -f "$work/pc$pc/rc" ] || fail "PC $pc left no exit code"
    done
}
# PC $1 ended with exit code $2 and said nothing.
expect_pc_rc() {
    rc=$(cat "$work/pc$1/rc")
    [ "$rc" -eq "$2" ] || fail "PC $1: exit code $rc, not $2; $(cat "$work/pc$1/stderr")"
    [ ! -s "$work/pc$1/stderr" ] || fail "PC $1 said: $(cat "$work/pc$1/stderr")"
}
# run_pcs, and every run must have ended with exit code 0 and said nothing.
run_all_pcs() {
    run_pcs "$@"
    for pc in $(seq "$pcs"); do expect_pc_rc "$pc" 0; done
}

# A round: the database as it started, each PC's hosts file for the round, and in
# $work/expected every address of the round once.
start_round() {
    cp "$work/start.pdb" "$share/hosts.pdb"
    cp "$work/central" "$work/expected.all"
    for pc in $(seq "$pcs"); do
        write_hosts "$pc" "$round" >"$(pc_drive "$pc")/windows/system32/drivers/etc/hosts"
        given_addresses "$pc" "$round" >>"$work/expected.all"
    done
    sort -u "$work/expected.all" >"$work/expected"
}

# Each PC wrote its hosts file from whole records: its own entries, the central ones, and
# nothing that is not one of the addresses given.
check_hosts_files() {
    for pc in $(seq "$pcs"); do
        written_addresses "$(pc_drive "$pc")/windows/system32/drivers/etc/hosts" >"$work/written"
        [ -z "$(comm -23 "$work/written" "$work/expected")" ] ||
            fail "PC $pc wrote addresses nobody gave: $(comm -23 "$work/written" "$work/expected")"
        given_addresses "$pc" "$round" | sort -u - "$work/central" >"$work/own"
        [ -z "$(comm -13 "$work/written" "$work/own")" ] ||
            fail "PC $pc's hosts file lacks $(comm -13 "$work/written" "$work/own")"
    done
}

# The first logon of every PC, without -return: each makes its folders, the database is only
# read.
round=0
start_round
run_all_pcs "$db"
cmp -s "$share/hosts.pdb" "$work/start.pdb" || fail "a run without -return changed the database"
check_hosts_files

# After the PCs' runs with -return: every address of the round in the list exactly once, but the
# loopback one, which stays each PC's own, and none besides; the central records at its top; the
# file whole; the hosts files whole.
check_round() {
    pdbtool hosts list "$db"
    cut -f2 "$work/pdbtool.out" | sort >"$work/listed"
    grep -v '^127\.' "$work/expected" >"$work/expected-listed"
    cmp -s "$work/listed" "$work/expected-listed" || {
        diff "$work/expected-listed" "$work/listed" >&2 || true
        fail "the Hosts list is not every address once (- missing, + extra)"
    }
    head -n 3 "$work/pdbtool.out" | cmp -s - "$work/central.list" ||
        fail "the central records are no longer the top of the list"
    pdbtool check "$db"
    grep -q ', no problems$' "$work/pdbtool.out" || fail "pdbtool check: $(cat "$work/pdbtool.out")"
    check_hosts_files
}

# The slow writer: takes the write lock on PC 1 and holds it for hold_ms; returns once it holds
# it, its process id in $holder.
start_slow_writer() {
    on_pc 1 "$probe" hold-lock "$db" "$hold_ms" </dev/null >"$work/holder.out" 2>"$work/holder.err" &
    holder=$!
    waited=0
    until grep -q '^locked' "$work/holder.out"; do
        waited=$((waited + 1))
        [ "$waited" -lt 600 ] || fail "the slow writer got no lock: $(cat "$work/holder.err")"
        sleep 0.05
    done
}

for round in $(seq "$rounds"); do
    start_round
    run_all_pcs "$db" -return
    check_round
done

# The slow writer: it holds the lock from before the PCs start until well after they have all
# read the list and wait for the lock.
round=$((rounds + 1))
start_round
start_slow_writer
run_all_pcs "$db" -return
wait "$holder" || fail "the slow writer: $(cat "$work/holder.err")"
check_round

# Near the list's capacity: two records short of it, every PC with two entries of its own (its
# host table just holds them with the list), all read before any PC writes. The first writer
# fills the list and succeeds; the others find it full once they hold the lock: their runs fail,
# and their logs (on for this round) say how many entries were left out.
round=$((rounds + 2))
capacity=$(on_pc 1 "$probe" capacity </dev/null | tr -d '\r')
cp "$work/start.pdb" "$share/hosts.pdb"
for n in $(seq $((capacity - 5))); do
    printf '10.200.%d.%d filler%d\r\n' $((n / 250)) $((n % 250 + 1)) "$n"
done >"$(pc_drive 1)/filler"
pdbtool hosts import "$db" 'C:\filler'
for pc in $(seq "$pcs"); do
    printf '10.201.%d.1 near%d-1\r\n10.201.%d.2 near%d-2\r\n' "$pc" "$pc" "$pc" "$pc" \
        >"$(pc_drive "$pc")/windows/system32/drivers/etc/hosts"
    # The settings file of the PC's profile, made by its first run: logging on, with the summary.
    settings=$(find "$(pc_drive "$pc")" -path '*/Tarvolen/etc/TARVOLEN.INI')
    [ -n "$settings" ] || fail "PC $pc has no Tarvolen\\etc\\TARVOLEN.INI"
    printf '[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n' >>"$settings"
    rm -f "${settings%/etc/TARVOLEN.INI}/log/ferrolin.log"
done
start_slow_writer
run_pcs "$db" -return
wait "$holder" || fail "the slow writer: $(cat "$work/holder.err")"
pdbtool hosts list "$db"
listed=$(wc -l <"$work/pdbtool.out")
[ "$listed" -eq "$capacity" ] || fail "the Hosts list holds $listed records, not its capacity $capacity"
[ "$(cut -f2 "$work/pdbtool.out" | sort | uniq -d)" = "" ] || fail "an address twice in the list"
# A writer adds both entries of its own or, finding the list full, none: the one that added them
# ended with 0 and logged no error, every other with 1 and an error line saying 2 were left out.
full=$(printf 'FEIL: Listen "Hosts" i %s er full med %d poster; 2 oppf\370ringer er ikke lagt til.' \
    "$db" "$capacity")
added=0
for pc in $(seq "$pcs"); do
    own=$(cut -f2 "$work/pdbtool.out" | grep -cx "10\.201\.$pc\.[12]" || true)
    log=$(find "$(pc_drive "$pc")" -path '*/Tarvolen/log/ferrolin.log')
    [ -n "$log" ] || fail "PC $pc wrote no log"
    tr -d '\r' <"$log" >"$work/pc$pc/log"
    case $own in
    2)
        added=$((added + 1))
        expect_pc_rc "$pc" 0
        grep -q 'AVSLUTTER PROGRAM\. 0 feilmeldinger' "$work/pc$pc/log" ||
            fail "PC $pc added its entries and logged an error: $(cat "$work/pc$pc/log")"
        ;;
    0)
        expect_pc_rc "$pc" 1
        grep -qF -- "$full" "$work/pc$pc/log" ||
            fail "PC $pc's log lacks '$full': $(cat "$work/pc$pc/log")"
        grep -q 'AVSLUTTER PROGRAM\. 1 feilmeldinger' "$work/pc$pc/log" ||
            fail "PC $pc's summary does not count the error: $(cat "$work/pc$pc/log")"
        ;;
    *) fail "PC $pc has $own of its 2 entries in the list" ;;
    esac
done
[ "$added" -eq 1 ] || fail "$added PCs added their entries to a list with room for one PC's"
pdbtool check "$db"
grep -q ', no problems$' "$work/pdbtool.out" || fail "pdbtool check: $(cat "$work/pdbtool.out")"

echo "$pcs PCs, $rounds rounds, one behind a slow writer and one near the capacity: every address once, the database whole"
