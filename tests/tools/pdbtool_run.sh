#!/bin/sh
# Whole-program runs of pdbtool on real files, one scenario per call.
#   [FERROLIN="<command ...>"] pdbtool_run.sh <scenario> <drive C folder> <work folder> <command ...>
# The command runs pdbtool: natively the program with FERROLIN_ROOT set, under Wine run-wine.sh
# with pdbtool.exe. FERROLIN runs ferrolin the same way, for the scenario that uses the database
# made. The files live in the drive's folder "pdbtool-tests", removed afterwards; the PC's hosts file,
# which a ferrolin run writes, is put back as it was.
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

# The PC's hosts file, saved before a scenario writes it and put back afterwards.
windows_hosts=$drive/windows/system32/drivers/etc/hosts
save_windows_hosts() {
    mkdir -p "$(dirname "$windows_hosts")"
    rm -f "$work/saved-hosts"
    [ ! -e "$windows_hosts" ] || mv "$windows_hosts" "$work/saved-hosts"
    trap 'rm -rf "$folder"; rm -f "$windows_hosts" "$windows_hosts".ferrolin* "$windows_hosts.backup";
        [ ! -e "$work/saved-hosts" ] || mv "$work/saved-hosts" "$windows_hosts"' EXIT
}
same() {
    cmp -s "$1" "$2" || { diff "$2" "$1" >&2 || true; fail "$1 differs from $2"; }
}

case $scenario in
bad-settings)  # a settings file that cannot be read may forbid writing: writes refuse, reads warn
    run "$@" init "$db"; expect_rc 0
    printf '[PELMORAN-SERVER]\r\nReadOnlyDatabase=1\r\n\000\r\n' >"$folder/TARVOLEN.INI"
    cp "$folder/hosts.pdb" "$work/db-before"
    cd "$folder"
    run "$@" hosts add "$db" 10.0.0.12 twelve; expect_rc 2
    expect_err 'pdbtool: warning: cannot read '
    expect_err 'TARVOLEN.INI cannot be read, and the settings in it may forbid writing'
    same "$folder/hosts.pdb" "$work/db-before"
    run "$@" hosts list "$db"; expect_rc 0
    expect_err 'the defaults are used'
    cd "$work"
    ;;
roundtrip)  # init, add, import, list and check, as an administrator starts a database
    run "$@" init "$db"; expect_rc 0; quiet
    expect_out 'c:\\pdbtool-tests\\hosts.pdb: new database with an empty "Hosts" list\n'
    [ "$(wc -c <"$folder/hosts.pdb")" -eq 21204 ] || fail "a new database is not 21204 bytes"
    run "$@" hosts add "$db" 10.0.0.2 gateway gateway.example.org --comment "to the internet"
    expect_rc 0; quiet; expect_out 'added 10.0.0.2 at position 21652\n'
    printf '# office\r\n10.0.0.2 other\r\n10.0.0.20\tintranet\tintranet.example.org\r\n' \
        >"$folder/hosts"
    printf '10.0.0.21 mail # mail and calendar\r\n' >>"$folder/hosts"
    run "$@" hosts import "$db" 'c:\pdbtool-tests\hosts'
    expect_rc 0; quiet
    expect_out 'encoding: UTF-8 without a byte-order mark\nline 1: comment\nline 2: 10.0.0.2 is in the list already (position 21652)\nline 3: 10.0.0.20 added\nline 4: 10.0.0.21 added\n2 added, 1 in the list already, 0 duplicates, 0 refused, 1 comment, 0 blank lines, 0 disabled entries\n'
    run "$@" hosts list "$db"; expect_rc 0; quiet
    expect_out '21652\t10.0.0.2\tgateway\tgateway.example.org\t# to the internet\n22356\t10.0.0.20\tintranet\tintranet.example.org\n23060\t10.0.0.21\tmail\t\t# mail and calendar\n'
    run "$@" check "$db"; expect_rc 0; quiet
    expect_out 'c:\\pdbtool-tests\\hosts.pdb: 41 records, 23316 bytes, no problems\n'
    run "$@" hosts remove "$db" 10.0.0.20; expect_rc 0; quiet
    run "$@" hosts list "$db"; expect_rc 0
    expect_out '21652\t10.0.0.2\tgateway\tgateway.example.org\t# to the internet\n23060\t10.0.0.21\tmail\t\t# mail and calendar\n'
    ;;
ferrolin)  # the hosts that init, add and import put in are what a ferrolin run writes
    [ -n "${FERROLIN:-}" ] || fail "FERROLIN names no command"
    save_windows_hosts
    run "$@" init "$db"; expect_rc 0; quiet
    run "$@" hosts add "$db" 10.0.0.2 gateway gateway.example.org --comment "to the internet"
    expect_rc 0; quiet
    # A tab-separated line, a host name alone, Norwegian letters in Windows-1252, and a line that
    # a later one with the same address overrides.
    { printf '# office\r\n10.0.0.20\tintranet\tintranet.example.org\r\n'
      printf '10.0.0.21 old-mail\r\n10.0.0.22 printer\n'
      printf '10.0.0.23 kitchen.example # \346\370\345\r\n10.0.0.21 mail # mail and calendar'
    } >"$folder/office-hosts"
    run "$@" hosts import "$db" 'c:\pdbtool-tests\office-hosts'
    expect_rc 0; quiet
    [ "$(tail -n 1 "$work/stdout")" = '4 added, 0 in the list already, 1 duplicate, 0 refused, 1 comment, 0 blank lines, 0 disabled entries' ] ||
        fail "import summary: $(tail -n 1 "$work/stdout")"
    run "$@" hosts list "$db"; expect_rc 0; quiet
    { printf '10.0.0.2\tgateway\tgateway.example.org\t# to the internet\n'
      printf '10.0.0.20\tintranet\tintranet.example.org\n10.0.0.22\tprinter\t\n'
      printf '10.0.0.23\t\tkitchen.example\t# \346\370\345\n10.0.0.21\tmail\t\t# mail and calendar\n'
    } >"$work/expected-lf"
    cut -f 2- "$work/stdout" >"$work/listed"
    same "$work/listed" "$work/expected-lf"
    sed 's/$/\r/' "$work/expected-lf" >"$work/expected-crlf"
    # The PC's own file holds only a comment, which stays, and an address that the database
    # names otherwise, so the file written holds the comment and the database's hosts, in the
    # order of the list.
    printf '# this PC\r\n10.0.0.2 old-gateway\r\n' >"$windows_hosts"
    { printf '# this PC\n'; cat "$work/expected-lf"; } >"$work/expected-pc-lf"
    mv "$work/expected-pc-lf" "$work/expected-lf"
    sed 's/$/\r/' "$work/expected-lf" >"$work/expected-crlf"
    # The preview shows the file that the run then writes, and after the run no change.
    run "$@" preview "$db" 'C:\windows\system32\drivers\etc\hosts'; expect_rc 1; quiet
    sed '/^changes to /,$d' "$work/stdout" >"$work/previewed"
    same "$work/previewed" "$work/expected-lf"
    grep -qxF '~ 10.0.0.2 old-gateway' "$work/stdout" || fail "the preview lacks the replaced line"
    # shellcheck disable=SC2086 # FERROLIN is a command and its arguments
    run $FERROLIN "$db" -unix 'c:\pdbtool-tests\hosts.unix'; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    run "$@" preview "$db" 'C:\windows\system32\drivers\etc\hosts'; expect_rc 0; quiet
    [ "$(tail -n 1 "$work/stdout")" = 'nothing would change' ] || fail "the preview sees a change"
    same "$folder/hosts.unix" "$work/expected-lf"
    ;;
damaged)  # check reports a link past the end of the file and leaves the file alone
    run "$@" init "$db"; expect_rc 0
    run "$@" hosts add "$db" 10.0.0.2 gateway; expect_rc 0
    # The Down link of the host record at 21652 (offset 12, behind its data block) pointing at
    # 21908, the end of the file.
    printf '\224\125' | dd of="$folder/hosts.pdb" bs=1 seek=21664 conv=notrunc 2>/dev/null
    cp "$folder/hosts.pdb" "$work/damaged.pdb"
    run "$@" check "$db"; expect_rc 1
    expect_out 'c:\\pdbtool-tests\\hosts.pdb: position 21652: Down 21908 is not a record inside the file\nc:\\pdbtool-tests\\hosts.pdb: 39 records, 21908 bytes, 1 problem\n'
    cmp -s "$folder/hosts.pdb" "$work/damaged.pdb" || fail "check changed the file"
    # Salvage: the record the list reaches, and a removed one only when asked.
    run "$@" salvage "$db" 'c:\pdbtool-tests\salvaged.pdb'; expect_rc 0; quiet
    expect_out 'c:\\pdbtool-tests\\hosts.pdb: 1 record of the "Hosts" list reached; the list ends in a damaged link\nc:\\pdbtool-tests\\salvaged.pdb: new database with 1 host in its "Hosts" list (1 reached, 0 not linked)\n'
    cmp -s "$folder/hosts.pdb" "$work/damaged.pdb" || fail "salvage changed the damaged file"
    removed='c:\pdbtool-tests\removed.pdb'
    run "$@" init "$removed"; expect_rc 0
    for host in 10.0.0.1=one 10.0.0.2=two 10.0.0.3=three; do
        run "$@" hosts add "$removed" "${host%=*}" "${host#*=}"; expect_rc 0
    done
    run "$@" hosts remove "$removed" two; expect_rc 0
    run "$@" salvage "$removed" 'c:\pdbtool-tests\all.pdb' --include-unlinked; expect_rc 0; quiet
    sed 's/modified [0-9-]* [0-9:]*,/modified T,/' "$work/stdout" >"$work/stdout.times"
    mv "$work/stdout.times" "$work/stdout"
    expect_out 'c:\\pdbtool-tests\\removed.pdb: 2 records of the "Hosts" list reached\nc:\\pdbtool-tests\\removed.pdb: position 22356, modified T, not linked: 10.0.0.2\ttwo\t  taken\nc:\\pdbtool-tests\\all.pdb: new database with 3 hosts in its "Hosts" list (2 reached, 1 not linked)\n'
    run "$@" hosts list 'c:\pdbtool-tests\all.pdb'; expect_rc 0; quiet
    expect_out '21652\t10.0.0.1\tone\t\n22356\t10.0.0.3\tthree\t\n23060\t10.0.0.2\ttwo\t\n'
    run "$@" check 'c:\pdbtool-tests\all.pdb'; expect_rc 0
    # A link whose target does not exist: where the system creates through it (Windows), init
    # makes a database there; where it would not (posix), init says that it is a link.
    ln -s nowhere.pdb "$folder/dangling.pdb"
    run "$@" init 'c:\pdbtool-tests\dangling.pdb'
    if [ "$rc" -eq 0 ]; then
        run "$@" check 'c:\pdbtool-tests\dangling.pdb'; expect_rc 0
    else
        expect_rc 1
        expect_err 'dangling.pdb: a link whose target does not exist; nothing was created'
        [ ! -e "$folder/nowhere.pdb" ] || fail "init created the link's target"
    fi
    ;;
usage)  # exit codes and where the texts go
    run "$@"; expect_rc 2; expect_err 'pdbtool: missing command'
    [ ! -s "$work/stdout" ] || fail "a usage error wrote to standard output"
    run "$@" hosts add "$db" 1.2.3 x; expect_rc 2
    expect_err 'pdbtool: ADDRESS: "1.2.3" is not an IPv4 address'
    expect_err 'Usage: pdbtool hosts add DATABASE ADDRESS HOSTNAME [FULLNAME]'
    run "$@" hosts add 10.0.0.37 h1 "$db"; expect_rc 2
    expect_err 'pdbtool: the arguments are in the wrong order: DATABASE comes first'
    run "$@" --version; expect_rc 0; quiet; expect_out "pdbtool $FERROLIN_VERSION\n"
    run "$@" help add; expect_rc 0; quiet
    grep -qF 'Usage: pdbtool hosts add DATABASE' "$work/stdout" || fail "no help for add"
    # The system's error texts in English, whatever the language of the program's messages.
    run "$@" init "$db"; expect_rc 0
    run "$@" hosts import "$db" 'c:\nosuch.txt'; expect_rc 1
    expect_err 'pdbtool: cannot read c:\nosuch.txt: The system cannot find the file specified (error 2)'
    rm -f "$folder/hosts.pdb"
    run "$@" help; expect_rc 0; quiet
    grep -qF 'Usage: pdbtool [--verbose] COMMAND [ARGUMENTS]' "$work/stdout" || fail "no usage"
    run "$@" hosts list "$db"; expect_rc 1
    expect_err 'hosts.pdb: no such database (pdbtool init creates one)'
    [ ! -e "$folder/hosts.pdb" ] || fail "hosts list created a database"
    ;;
export)  # the hosts export is the bytes of a hosts file, and an import takes it back unchanged
    run "$@" init "$db"; expect_rc 0
    run "$@" hosts add "$db" 10.0.0.2 gateway gateway.example.org --comment "to the internet"
    expect_rc 0
    run "$@" hosts add "$db" 10.0.0.3 "" files.example.org; expect_rc 0
    run "$@" hosts add "$db" 10.0.0.4 printer; expect_rc 0
    run "$@" hosts list "$db" --format hosts; expect_rc 0; quiet
    printf '10.0.0.2\tgateway\tgateway.example.org\t# to the internet\r\n10.0.0.3\t\tfiles.example.org\r\n10.0.0.4\tprinter\t\r\n' \
        >"$work/expected-export"
    same "$work/stdout.raw" "$work/expected-export"
    cp "$work/stdout.raw" "$folder/export"
    run "$@" hosts list "$db"; cp "$work/stdout" "$work/listed-before"
    run "$@" init 'c:\pdbtool-tests\rebuilt.pdb'; expect_rc 0
    cp "$folder/rebuilt.pdb" "$work/rebuilt-before"
    run "$@" hosts import 'c:\pdbtool-tests\rebuilt.pdb' 'c:\pdbtool-tests\export' --dry-run
    expect_rc 0; quiet
    same "$folder/rebuilt.pdb" "$work/rebuilt-before"
    run "$@" hosts import 'c:\pdbtool-tests\rebuilt.pdb' 'c:\pdbtool-tests\export'; expect_rc 0; quiet
    run "$@" hosts list 'c:\pdbtool-tests\rebuilt.pdb' --format hosts; expect_rc 0
    same "$work/stdout.raw" "$work/expected-export"
    run "$@" hosts list 'c:\pdbtool-tests\rebuilt.pdb'
    same "$work/stdout" "$work/listed-before"
    if cmp -s "$work/rebuilt-before" "$folder/rebuilt.pdb"; then fail "the import wrote nothing"; fi
    ;;
console)  # a list of 10,000 hosts reaches a terminal in whole blocks, not line by line
    run "$@" init "$db"; expect_rc 0
    awk 'BEGIN { for (n = 0; n < 10000; n++)
        printf "10.%d.%d.%d\thost-%d\thost-%d.example.org\r\n", n / 62500, n / 250 % 250, n % 250 + 1, n, n }' \
        >"$folder/hosts"
    run "$@" hosts import "$db" 'c:\pdbtool-tests\hosts'; expect_rc 0; quiet
    run "$@" hosts list "$db"; expect_rc 0; quiet
    [ "$(wc -l <"$work/stdout")" -eq 10000 ] || fail "the list does not hold 10,000 hosts"
    bytes=$(wc -c <"$work/stdout.raw")
    blocks=$(((bytes + 4095) / 4096))
    # On a terminal of its own (under Wine through the console that Wine puts in between, which
    # writes each block as one or two pieces), every write call that reaches it, counted below
    # the program.
    command=$(for word in strace -f -y -qq -e trace=write -o "$work/trace" "$@" hosts list "$db"; do
        printf "'%s' " "$word"
    done)
    # LeakSanitizer cannot run under ptrace.
    ASAN_OPTIONS=detect_leaks=0 script -qec "$command" /dev/null >/dev/null </dev/null ||
        fail "hosts list on a terminal failed"
    writes=$(grep -c '</dev/pts/' "$work/trace" || true)
    echo "hosts list of 10,000 hosts, $bytes bytes: $writes write calls to the terminal"
    [ "$writes" -ge "$blocks" ] || fail "only $writes write calls to the terminal: not counted"
    [ "$writes" -le $((2 * blocks + 8)) ] ||
        fail "$writes write calls to the terminal for $bytes bytes ($blocks blocks of 4 KiB)"
    ;;
edits)  # a file in UTF-16 as Windows PowerShell 5 writes it, a move, a search, a dry run
    run "$@" init "$db"; expect_rc 0
    # "10.0.0.2 mail mail.example.org smtp # post", "10.0.0.3 files", "10.0.0.4 print files2" and
    # "10.0.0.5 kj" with U+00F8 in its comment, in UTF-16 LE after its byte-order mark.
    printf '10.0.0.2 mail mail.example.org smtp # post\r\n10.0.0.3 files\r\n\f\r\n10.0.0.4 print FILES\r\n10.0.0.5 kj # k\303\270kken\r\n' |
        iconv -f UTF-8 -t UTF-16LE | { printf '\377\376'; cat; } >"$folder/hosts16"
    run "$@" hosts import "$db" 'c:\pdbtool-tests\hosts16'; expect_rc 0; quiet
    grep -qxF 'encoding: UTF-16 LE with a byte-order mark' "$work/stdout" || fail "no encoding"
    grep -qxF 'line 3: blank' "$work/stdout" || fail "the form feed line: $(cat "$work/stdout")"
    run "$@" hosts list "$db" --format hosts; expect_rc 0; quiet
    printf '10.0.0.2\tmail\tmail.example.org smtp\t# post\r\n10.0.0.3\tfiles\t\r\n10.0.0.4\tprint\tFILES\r\n10.0.0.5\tkj\t\t# k\370kken\r\n' \
        >"$work/expected-export"
    same "$work/stdout.raw" "$work/expected-export"
    run "$@" hosts find "$db" smtp; expect_rc 0; quiet
    expect_out '21652\t10.0.0.2\tmail\tmail.example.org smtp\t# post\n'
    run "$@" hosts find "$db" nobody; expect_rc 1
    [ ! -s "$work/stdout" ] || fail "find of no record printed something"
    cp "$folder/hosts.pdb" "$work/before.pdb"
    run "$@" hosts move "$db" files 10.0.1.3; expect_rc 1
    expect_err 'pdbtool: files is a name of 2 records'
    run "$@" hosts remove "$db" files; expect_rc 1
    expect_err 'pdbtool: files matches 2 records'
    run "$@" hosts move "$db" mail 10.0.1.2 --dry-run; expect_rc 0; quiet
    run "$@" hosts remove "$db" files --all --dry-run; expect_rc 0; quiet
    run "$@" hosts add "$db" 10.0.0.9 nine --dry-run; expect_rc 0; quiet
    same "$folder/hosts.pdb" "$work/before.pdb"
    run "$@" hosts move "$db" MAIL.example.org 10.0.1.2; expect_rc 0; quiet
    expect_out 'moved MAIL.example.org from 10.0.0.2 to 10.0.1.2 at position 21652\n'
    run "$@" hosts list "$db" --format csv; expect_rc 0; quiet
    printf '\357\273\277position,address,hostname,fullname,comment\n21652,10.0.1.2,mail,mail.example.org smtp,post\n22356,10.0.0.3,files,,\n23060,10.0.0.4,print,FILES,\n23764,10.0.0.5,kj,,k\303\270kken\n' \
        >"$work/expected-csv"
    same "$work/stdout.raw" "$work/expected-csv"
    run "$@" check "$db"; expect_rc 0; quiet
    ;;
*)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
