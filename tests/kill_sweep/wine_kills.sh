#!/bin/bash
# Kills ferrolin.exe -return with CreateBackup=1 under Wine at random moments of its run (SIGKILL
# to the Windows process: no clean-up, as a PC switched off at logon), and after each kill checks
# that the hosts file, the settings file and the backup are each the old one or the new one,
# whole, that the database is whole with every record it had, and that the next run completes
# as a run never killed would.
#   wine_kills.sh KILLS WORK FERROLIN.EXE PDBTOOL.EXE RUN-WINE.SH BASE-PREFIX
# KILLS runs are killed before they end; those that end first are run again.
set -u
kills=$1 work=$2 ferrolin=$3 pdbtool=$4 run_wine=$5 base_prefix=$6
export LC_ALL=C
rm -rf "$work"
mkdir -p "$work/share" "$work/run"
prefix=$work/prefix
"$(dirname "$0")/../wine/clone-prefix.sh" "$base_prefix" "$prefix" s "$work/share" || exit 1
stop() { WINEPREFIX="$prefix" timeout -k 5 30 wineserver -k 2>/dev/null || true; }
trap stop EXIT
db_name='S:\hosts.pdb'
db=$work/share/hosts.pdb
hosts=$prefix/drive_c/windows/system32/drivers/etc/hosts
settings=$work/run/TARVOLEN.INI

on_pc() { (cd "$work/run" && FERROLIN_WINEPREFIX="$prefix" FERROLIN_WINE_TIMEOUT=60 "$run_wine" "$@"); }
tool() { on_pc "$pdbtool" "$@" </dev/null 2>&1 | tr -d '\r'; }

printf '[STANDARD]\r\nLogToFile=0\r\n[PELMORAN-SERVER]\r\nCreateBackup=1\r\n' >"$settings"
{
    for n in 1 2 3 4 5 6 7 8 9 10; do printf '# notes of the PC, line %s\r\n' $n; done
    printf '127.0.0.1 localhost\r\n'
    # Many entries of its own, so that most of the run is their return to the database.
    for n in $(seq 80); do printf '10.9.%s.%s local-%s local-%s.example # own\r\n' $((n / 100)) $n $n $n; done
} >"$hosts"
tool init "$db_name" >/dev/null
for n in 1 2 3 4 5; do tool hosts add "$db_name" 10.0.0.$n host-$n --comment "record $n" >/dev/null; done
# The settings file and the folders as on a later day; the hosts file as it was, comments and all.
cp "$hosts" "$work/hosts.first"
on_pc "$ferrolin" "$db_name" >/dev/null 2>&1
cp "$work/hosts.first" "$hosts"
mkdir -p "$work/start"
cp "$hosts" "$settings" "$db" "$db.backup" "$work/start/"
tool hosts list "$db_name" >"$work/before.list"
restore() { cp "$work/start/hosts" "$hosts"; cp "$work/start/TARVOLEN.INI" "$settings";
    cp "$work/start/hosts.pdb" "$db"; cp "$work/start/hosts.pdb.backup" "$db.backup";
    rm -f "$work/share"/*.tmp "$(dirname "$hosts")"/*.tmp "$work/run"/*.tmp; }

# A run never killed: what each file is afterwards, and how long the run takes.
started=$(date +%s%N)
on_pc "$ferrolin" "$db_name" -return >/dev/null 2>&1 || { echo "FAIL: a run never killed failed"; exit 1; }
took=$((($(date +%s%N) - started) / 1000000))
mkdir -p "$work/after"
cp "$hosts" "$settings" "$db.backup" "$work/after/"
tool hosts list "$db_name" | cut -f2- | sort >"$work/after.list"
# And once more: a run killed once its entries were in the list leaves the PC's lines of them to
# the next run, where the list's entries take their place as on every run after a "-return".
on_pc "$ferrolin" "$db_name" -return >/dev/null 2>&1 || { echo "FAIL: a second run failed"; exit 1; }
sort "$hosts" >"$work/after-again.hosts"
echo "a run takes $took ms; killing $kills runs at random moments within it"

failures=0 early=0 stopped_before=0 database_untouched=0
fail() { echo "  FAIL kill $k at $at ms: $*"; failures=$((failures + 1)); }
old_or_new() {  # file, name in start/ and after/
    cmp -s "$1" "$work/start/$2" || cmp -s "$1" "$work/after/$2" || fail "$2 is neither old nor new"
}
# A run that ended before its kill does not count: runs go on until `kills` were killed.
for ((k = 1; k - early <= kills && k <= 3 * kills; k++)); do
    restore
    at=$((RANDOM % (took + took / 5 + 1)))
    # A process group of its own: the kill reaches the Windows process, wherever Wine is in
    # starting it, and nothing else.
    (cd "$work/run" && FERROLIN_WINEPREFIX="$prefix" FERROLIN_WINE_TIMEOUT=60 \
        exec setsid "$run_wine" "$ferrolin" "$db_name" -return >/dev/null 2>&1) &
    runner=$!
    sleep "$(printf '%d.%03d' $((at / 1000)) $((at % 1000)))"
    kill -KILL -- "-$runner" 2>/dev/null || early=$((early + 1))
    wait $runner 2>/dev/null; status=$?
    [ -z "${KILL_DEBUG:-}" ] || echo "kill $k at $at ms: status $status"
    old_or_new "$hosts" hosts
    if cmp -s "$hosts" "$work/start/hosts"; then stopped_before=$((stopped_before + 1)); fi
    if cmp -s "$db" "$work/start/hosts.pdb"; then database_untouched=$((database_untouched + 1)); fi
    old_or_new "$settings" TARVOLEN.INI
    cmp -s "$db.backup" "$work/start/hosts.pdb.backup" || cmp -s "$db.backup" "$work/start/hosts.pdb" ||
        fail "the backup is neither the older copy nor the database as the run found it"
    checked=$(tool check "$db_name")
    case $checked in *"no problems"*) ;; *) fail "check: $checked" ;; esac
    tool hosts list "$db_name" >"$work/killed.list"
    while IFS= read -r line; do
        grep -qxF -- "$line" "$work/killed.list" || fail "record lost: $line"
    done <"$work/before.list"
    on_pc "$ferrolin" "$db_name" -return >/dev/null 2>&1 || fail "the next run failed"
    tool hosts list "$db_name" | cut -f2- | sort >"$work/next.list"
    cmp -s "$work/next.list" "$work/after.list" || fail "after the next run the list is not that of a run never killed"
    sort "$hosts" | cmp -s - <(sort "$work/after/hosts") || sort "$hosts" | cmp -s - "$work/after-again.hosts" ||
        fail "after the next run the hosts file is not that of a run never killed"
done
echo "wine kills: $((k - 1 - early)) runs killed ($early more had ended before their kill;" \
    "$database_untouched before the database changed, $stopped_before before the hosts file" \
    "was replaced), $failures failure(s)"
[ $((k - 1 - early)) -ge "$kills" ] || { echo "FAIL: fewer than $kills runs were killed"; exit 1; }
[ "$failures" -eq 0 ]
