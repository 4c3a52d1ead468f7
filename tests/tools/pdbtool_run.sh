#!/bin/sh
# Whole-program runs of pdbtool on real files, one scenario per call.
#   pdbtool_run.sh <scenario> <drive C folder> <work folder> <command ...>
# The command runs pdbtool: natively the program with FERROLIN_ROOT set, under Wine run-wine.sh
# with pdbtool.exe. The files live in the drive's folder "pdbtool-tests", removed afterwards.
set -eu
scenario=$1 drive=$2 work=$3
shift 3
export LC_ALL=C

folder=$drive/pdbtool-tests
rm -rf "$folder" "$work"
mkdir -p "$folder" "$work"
trap 'rm -rf "$folder"' EXIT
db='c:\pdbtool-tests\hosts.pdb'

fail() { echo "FAIL ($scenario): $*" >&2; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }
# Runs pdbtool with the arguments: exit code in $rc, output in $work/stdout and $work/stderr,
# without the CR that a Windows console program puts before each LF.
run() {
    rc=0
    "$@" >"$work/stdout.raw" 2>"$work/stderr.raw" || rc=$?
    tr -d '\r' <"$work/stdout.raw" >"$work/stdout"
    tr -d '\r' <"$work/stderr.raw" >"$work/stderr"
}
expect_rc() { [ "$rc" -eq "$1" ] || fail "exit code $rc, expected $1"; }
expect_out() {
    printf "$1" >"$work/expected"
    cmp -s "$work/stdout" "$work/expected" || {
        diff "$work/expected" "$work/stdout" >&2 || true
        fail "unexpected output"
    }
}
expect_err() { grep -qF -- "$1" "$work/stderr" || fail "no '$1' on standard error"; }
quiet() { [ ! -s "$work/stderr" ] || fail "unexpected standard error"; }

case $scenario in
roundtrip)  # init, add, import, list and check, as an administrator starts a database
    run "$@" init "$db"; expect_rc 0; quiet
    expect_out 'c:\\pdbtool-tests\\hosts.pdb: new database with an empty "Hosts" list\n'
    [ "$(wc -c <"$folder/hosts.pdb")" -eq 21204 ] || fail "a new database is not 21204 bytes"
    run "$@" hosts add "$db" 10.0.0.2 gateway gateway.example.org --comment "to the internet"
    expect_rc 0; quiet; expect_out 'added 10.0.0.2 at position 21204\n'
    printf '# office\r\n10.0.0.2 other\r\n10.0.0.20\tintranet\tintranet.example.org\r\n' \
        >"$folder/hosts"
    printf '10.0.0.21 mail # mail and calendar\r\n' >>"$folder/hosts"
    run "$@" hosts import "$db" 'c:\pdbtool-tests\hosts'
    expect_rc 0; quiet; expect_out '2 added, 1 skipped\n'
    run "$@" hosts list "$db"; expect_rc 0; quiet
    expect_out '21204\t10.0.0.2\tgateway\tgateway.example.org\t# to the internet\n21908\t10.0.0.20\tintranet\tintranet.example.org\n22612\t10.0.0.21\tmail\t\t# mail and calendar\n'
    run "$@" check "$db"; expect_rc 0; quiet
    expect_out 'c:\\pdbtool-tests\\hosts.pdb: 41 records, 23316 bytes, no problems\n'
    run "$@" hosts remove "$db" 10.0.0.20; expect_rc 0; quiet
    run "$@" hosts list "$db"; expect_rc 0
    expect_out '21204\t10.0.0.2\tgateway\tgateway.example.org\t# to the internet\n22612\t10.0.0.21\tmail\t\t# mail and calendar\n'
    ;;
damaged)  # check reports a link past the end of the file and leaves the file alone
    run "$@" init "$db"; expect_rc 0
    run "$@" hosts add "$db" 10.0.0.2 gateway; expect_rc 0
    # The Down link of the host record at 21204 (offset 12) pointing at 21908, past the end.
    printf '\224\125' | dd of="$folder/hosts.pdb" bs=1 seek=21216 conv=notrunc 2>/dev/null
    cp "$folder/hosts.pdb" "$work/damaged.pdb"
    run "$@" check "$db"; expect_rc 1
    expect_out 'c:\\pdbtool-tests\\hosts.pdb: position 21204: Down 21908 is not a record inside the file\nc:\\pdbtool-tests\\hosts.pdb: 39 records, 21908 bytes, 1 problem\n'
    cmp -s "$folder/hosts.pdb" "$work/damaged.pdb" || fail "check changed the file"
    ;;
usage)  # exit codes and where the texts go
    run "$@"; expect_rc 2; expect_err 'pdbtool: missing command'
    [ ! -s "$work/stdout" ] || fail "a usage error wrote to standard output"
    run "$@" hosts add "$db" 1.2.3 x; expect_rc 2
    expect_err 'pdbtool: the address must have 7 to 13 characters ("1.2.3" has 5)'
    run "$@" help; expect_rc 0; quiet
    grep -qF 'Usage: pdbtool [--verbose] COMMAND [ARGUMENTS]' "$work/stdout" || fail "no usage"
    run "$@" hosts list "$db"; expect_rc 1
    expect_err 'hosts.pdb: no such database (pdbtool init creates one)'
    [ ! -e "$folder/hosts.pdb" ] || fail "hosts list created a database"
    ;;
*)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
