#!/bin/sh
# Whole-program runs of ferrolin on a PC's hosts file, one scenario per call.
#   HOSTSDB="<command ...>" hosts_run.sh <scenario> <drive C folder> <work folder> <command ...>
# The command runs ferrolin: natively the program with FERROLIN_ROOT set, under Wine run-wine.sh
# with ferrolin.exe; for the scenarios about owners and refusals it runs ferrolin as the ordinary
# test user (tests/run-as-user.sh natively, tests/wine/run-wine-as-user.sh under Wine). Natively
# the drive folder is the work folder's own; under Wine it is a prefix's drive_c, shared with
# other tests, so every file touched there is put back. HOSTSDB runs hostsdb_probe the same way,
# to build the hosts databases through the engine and to read them back, and PDBTOOL pdbtool.
set -eu
scenario=$1 drive=$2 work=$3
shift 3
export LC_ALL=C

fixtures=$(cd "$(dirname "$0")" && pwd)/fixtures
# The hosts file that today's Windows reads (a Wine prefix has one, which is put back after each
# scenario), and the old names that only Windows 95, 98 and ME read.
hosts_file=$drive/windows/system32/drivers/etc/hosts
hosts_folder=$(dirname "$hosts_file")
old_hosts=$drive/windows/hosts
nt_folder=$drive/winnt/system32/drivers/etc
unix_folder=$drive/ferrolin-app-tests
logged_folder=$drive/ferrolin-logged
mkdir -p "$work" "$drive/windows" "$hosts_folder"
rm -rf "$work/saved"
mkdir "$work/saved"

# The hosts file's companions: what the database gave, the backup copy, the lines kept aside,
# the list kept from the last full read.
companions="ferrolin backup ferrolin-own ferrolin-list"
restore() {
    rm -f "$hosts_file" "$hosts_folder"/hosts.ferrolin-*.tmp "$old_hosts"
    for companion in $companions; do
        rm -f "$hosts_file.$companion"
        [ ! -e "$work/saved/hosts.$companion" ] || mv "$work/saved/hosts.$companion" "$hosts_file.$companion"
    done
    [ ! -e "$work/saved/hosts" ] || mv "$work/saved/hosts" "$hosts_file"
    [ ! -e "$work/saved/old-hosts" ] || mv "$work/saved/old-hosts" "$old_hosts"
    [ ! -e "$work/saved/no-winnt" ] || rm -rf "$drive/winnt"
    [ ! -e "$work/saved/win98" ] || $run_wine reg delete 'HKCU\Software\Wine\AppDefaults\ferrolin.exe' /f >/dev/null 2>&1
    rm -rf "$unix_folder" "$logged_folder"
}
[ ! -e "$hosts_file" ] || mv "$hosts_file" "$work/saved/hosts"
[ ! -e "$old_hosts" ] || mv "$old_hosts" "$work/saved/old-hosts"
for companion in $companions; do
    [ ! -e "$hosts_file.$companion" ] || mv "$hosts_file.$companion" "$work/saved/"
done
[ -e "$drive/winnt" ] || touch "$work/saved/no-winnt"
# Under Wine the first word of the command runs Wine's own programs too.
run_wine=$1
trap restore EXIT
mkdir -p "$unix_folder"

fail() { echo "FAIL ($scenario): $*" >&2; [ ! -s "$work/stderr" ] || cat "$work/stderr" >&2; exit 1; }

# The user the command runs ferrolin as in the scenarios about owners; files given to root are
# then someone else's. Only root can set those up.
test_user=${FERROLIN_TEST_USER:-ferrolintest}
[ "$(id -u)" -eq 0 ] || test_user=$(id -un)
needs_root() {
    [ "$(id -u)" -eq 0 ] || { echo "SKIP ($scenario): only root can give files to other users"; exit 77; }
}
owner_and_mode() { stat -c '%U %a' "$1"; }
# The hosts database of the scenarios, named on ferrolin's command line.
db_name='C:\ferrolin-app-tests\hosts.pdb'
db_file=$unix_folder/hosts.pdb
# hostsdb make|dump ...: the probe's output in $work/hostsdb.out.
hostsdb() {
    # shellcheck disable=SC2086 # HOSTSDB is a command and its arguments
    $HOSTSDB "$@" </dev/null >"$work/hostsdb.out" 2>"$work/hostsdb.err" ||
        fail "hostsdb_probe $1: $(cat "$work/hostsdb.err")"
    tr -d '\r' <"$work/hostsdb.out" >"$work/hostsdb.txt"
}
# pdbtool with the arguments, as an administrator runs it on the central database.
pdbtool() {
    # shellcheck disable=SC2086 # PDBTOOL is a command and its arguments
    $PDBTOOL "$@" </dev/null >"$work/pdbtool.out" 2>"$work/pdbtool.err" ||
        fail "pdbtool $1: $(cat "$work/pdbtool.err" "$work/pdbtool.out")"
}
# A new database with the records given ("address|host name|full name|comment", or "-").
make_db() {
    rm -f "$db_file"
    hostsdb make "$db_name" "$@"
}
# The database of most scenarios: the last line of the input once more, so that the lines written
# are those of the hosts file alone.
make_plain_db() { make_db '1.2.3.4|seven'; }
# The same for the scenarios that run ferrolin as the test user, who makes the database then.
user_db() {
    [ "$(id -u)" -ne 0 ] || chown "$test_user" "$unix_folder"
    make_plain_db
}

# The hosts file of the scenarios, CR LF and LF lines mixed, Norwegian letters in Windows-1252.
write_input() {
    printf '# A comment line\r\n127.0.0.1\t localhost\r\n   \r\n' >"$1"
    printf '10.0.0.1\talpha\talpha.example\t# note\r\n' >>"$1"
    printf '10.0.0.2 beta beta.example #tight comment\n' >>"$1"
    printf '192.168.100.100 fifteen.example\r\n#10.0.0.3 disabled.example\r\n' >>"$1"
    printf '10.0.0.4 dup-old\r\n10.0.0.5 mote.example  # \346\370\345\r\n' >>"$1"
    printf '10.0.0.4 dup-new\r\n1.2.3.4 seven' >>"$1"
}
# The input's lines but the last, as they stand, with the line end $2.
write_own_lines() {
    printf "# A comment line$2127.0.0.1\t localhost$2   $2" >"$1"
    printf "10.0.0.1\talpha\talpha.example\t# note$2" >>"$1"
    printf "10.0.0.2 beta beta.example #tight comment$2" >>"$1"
    printf "192.168.100.100 fifteen.example$2#10.0.0.3 disabled.example$2" >>"$1"
    printf "10.0.0.4 dup-old$2""10.0.0.5 mote.example  # \346\370\345$2" >>"$1"
    printf "10.0.0.4 dup-new$2" >>"$1"
}
# What ferrolin writes from it with make_plain_db, with the line end $2: the PC's lines as they
# stand, but the last, whose address the database has, and the database's line after them.
write_expected() {
    write_own_lines "$1" "$2"
    printf "1.2.3.4\tseven\t$2" >>"$1"
}
write_expected "$work/expected-crlf" '\r\n'
write_expected "$work/expected-lf" '\n'

# Logging on, with the detail lines, into $log: the settings file of the working folder, which
# becomes $logged_folder. A first run gives the profile its folder tree, which would register its
# own log folder.
log_on() {
    mkdir -p "$logged_folder/log"
    cd "$logged_folder"
    run "$@" -help
    printf '[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n' >"$logged_folder/TARVOLEN.INI"
    printf '[FOLDERS]\r\nlog_folder=C:\\ferrolin-logged\\log\r\n' >>"$logged_folder/TARVOLEN.INI"
    log=$logged_folder/log/ferrolin.log
    rm -f "$log"
}
logs() {
    tr -d '\r' <"$log" | grep -qF -- "$1" || { cat "$log" >&2; fail "no '$1' in the log"; }
}
# Runs ferrolin with the arguments; its exit code in $rc, its standard error in $work/stderr.
run() {
    rc=0
    "$@" 2>"$work/stderr" >/dev/null || rc=$?
}
expect_rc() { [ "$rc" -eq "$1" ] || fail "exit code $rc, expected $1"; }
expect_ne0() { [ "$rc" -ne 0 ] || fail "exit code 0 after an error"; }
same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }
says() { grep -qF -- "$1" "$work/stderr" || fail "no '$1' in the output"; }
mtime() { stat -c %Y "$1"; }
# The hosts file should be exactly the lines given, each with CR LF.
expect_hosts() {
    : >"$work/expected-hosts"
    for line in "$@"; do printf '%s\r\n' "$line" >>"$work/expected-hosts"; done
    same "$hosts_file" "$work/expected-hosts"
}
tab=$(printf '\t')
# The events of the last run: under Wine the debug channel eventlog on its standard error, where
# ReportEvent writes each one (with events_on), natively the posix backend's file beside the drive
# folder, emptied before each run by events_on.
event_file=$drive/../eventlog.txt
events_on() {
    WINEDEBUG=err+eventlog,warn+eventlog
    export WINEDEBUG
    rm -f "$event_file"
}
# events_say error|warning TEXT: an event of that type holds TEXT (ASCII without quotes or
# backslashes, which Wine's channel escapes).
events_say() {
    channel=$(printf '%s' "$1" | cut -c1-4)
    [ "$channel" = erro ] && channel=err
    if grep -q ":eventlog:" "$work/stderr"; then
        grep -F ":$channel:eventlog:" "$work/stderr" | grep -qF -- "$2"
    else
        [ -f "$event_file" ] && grep -F "event${tab}Ferrolin${tab}$1${tab}" "$event_file" | grep -qF -- "$2"
    fi || { cat "$work/stderr" "$event_file" >&2 2>/dev/null; fail "no $1 event with '$2'"; }
}
no_events() {
    ! grep -q ":eventlog:" "$work/stderr" || fail "events written: $(grep ':eventlog:' "$work/stderr")"
    [ ! -s "$event_file" ] || fail "events written: $(cat "$event_file")"
}
# What the run wrote to standard error besides Wine's debug channels.
own_stderr() { grep -Ev '^[0-9a-f]+:(err|warn|fixme|trace):' "$work/stderr" || true; }
no_leftovers() {
    ! ls "$(dirname "$1")" | grep -q 'ferrolin-.*\.tmp' || fail "temporary file left beside $1"
}
# The hosts file given to root with mode $1, in c:\windows as the test user's folder.
hosts_of_root() {
    write_input "$hosts_file"
    chown root:root "$hosts_file"
    chmod "$1" "$hosts_file"
    chown "$test_user" "$hosts_folder"
}

case $scenario in
rewrite)  # rewritten byte for byte; a second run changes nothing
    write_input "$hosts_file"
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    same "$hosts_file" "$work/expected-crlf"
    run "$@" "$db_name"; expect_rc 0
    same "$hosts_file" "$work/expected-crlf"
    no_leftovers "$hosts_file"
    [ ! -e "$drive/winnt" ] || [ ! -e "$work/saved/no-winnt" ] || fail "c:\\winnt was created"
    ;;
old-names)  # today's Windows: a c:\windows\hosts beside the real file is left alone and named;
    # the same prefix set to Windows 98 reads and writes c:\windows\hosts, else the NT name
    write_input "$hosts_file"
    printf '10.0.0.77 left-over\r\n' >"$old_hosts"
    cp "$old_hosts" "$work/old-before"
    make_plain_db
    log_on "$@"
    run "$@" "$db_name"; expect_rc 0
    cd "$work"
    same "$hosts_file" "$work/expected-crlf"
    same "$old_hosts" "$work/old-before"
    logs 'HOSTFIL: c:\windows\hosts leses ikke av Windows og er ikke endret.'
    touch "$work/saved/win98"
    $run_wine reg add 'HKCU\Software\Wine\AppDefaults\ferrolin.exe' /v Version /d win98 /f >/dev/null 2>&1 ||
        fail "cannot set Windows 98"
    cp "$hosts_file" "$work/real-before"
    write_input "$old_hosts"
    run "$@" "$db_name"; expect_rc 0
    same "$old_hosts" "$work/expected-crlf"
    same "$hosts_file" "$work/real-before"
    rm -f "$old_hosts" "$old_hosts".*
    mkdir -p "$nt_folder"
    write_input "$nt_folder/hosts"
    run "$@" "$db_name"; expect_rc 0
    same "$nt_folder/hosts" "$work/expected-crlf"
    [ ! -e "$old_hosts" ] || fail "c:\\windows\\hosts was created"
    ;;
unix)  # -unix writes the same lines with LF alone
    write_input "$hosts_file"
    make_plain_db
    run "$@" "$db_name" -unix 'c:\ferrolin-app-tests\hosts'; expect_rc 0
    same "$hosts_file" "$work/expected-crlf"
    same "$unix_folder/hosts" "$work/expected-lf"
    ! grep -q "$(printf '\r')" "$unix_folder/hosts" || fail "CR in the Unix file"
    ;;
unix-last)  # -unix without a name: the hosts file is written, then a clear error
    write_input "$hosts_file"
    make_plain_db
    run "$@" "$db_name" -unix; expect_ne0
    same "$hosts_file" "$work/expected-crlf"
    says "-unix mangler filnavn"
    ;;
read-only)  # a read-only hosts file: an error naming it, the old file intact
    write_input "$hosts_file"
    cp "$hosts_file" "$work/before"
    chmod a-w "$hosts_file"
    make_plain_db
    events_on
    run "$@" "$db_name"; expect_ne0
    same "$hosts_file" "$work/before"
    says 'C:\windows\system32\drivers\etc\hosts: Ikke tilgang til fil/mappe (feil 5)'
    # Without a desktop the message alone: not the usage window's text after it.
    [ "$(own_stderr | wc -l)" -eq 1 ] || fail "more than the message on standard error: $(own_stderr)"
    # With LogToFile off (no settings file), the event log has the error.
    events_say error 'Ikke tilgang til fil/mappe (feil 5)'
    no_leftovers "$hosts_file"
    chmod u+w "$hosts_file"
    ;;
help)  # -help or /? shows the usage and touches nothing
    write_input "$hosts_file"
    cp "$hosts_file" "$work/before"
    make_plain_db
    for word in -help /?; do
        run "$@" "$word" "$db_name" -unix 'c:\ferrolin-app-tests\hosts'; expect_rc 0
        same "$hosts_file" "$work/before"
        [ ! -e "$unix_folder/hosts" ] || fail "$word wrote the Unix file"
        says "ferrolin [databasefilnavn] [-unix unixhostfilnavn] [-return]"
    done
    ;;
missing)  # no hosts file at all: an error naming the system's, logged and counted
    rm -f "$hosts_file"
    log_on "$@"
    run "$@"; expect_rc 1
    cd "$work"
    name='C:\windows\system32\drivers\etc\hosts'
    says "Feil ved $(printf '\345')pning av $name: "
    logs "FEIL: Feil ved $(printf '\345')pning av $name: "
    ! tr -d '\r' <"$log" | grep -q 'AVSLUTTER PROGRAM. 0 feilmeldinger' || fail "the error is not counted"
    [ ! -e "$hosts_file" ] || fail "the system's hosts file was created"
    [ ! -e "$old_hosts" ] || fail "c:\\windows\\hosts was created"
    ;;
system)  # neither old name: the system's own hosts file is read and rewritten, and named in the log
    if [ -f "$drive/../system.reg" ]; then
        # Wine: its own registry value DataBasePath and its own file.
        name='C:\windows\system32\drivers\etc\hosts'
        file=$hosts_file
    else
        # posix: the registry file of the root, with a variable to expand.
        printf 'SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\tDataBasePath\tsz\t%%SystemRoot%%\\registry-etc\\\n' \
            >"$drive/../registry.txt"
        export SystemRoot='C:\windows'
        name='C:\windows\registry-etc\hosts'
        file=$drive/windows/registry-etc/hosts
        mkdir -p "$drive/windows/registry-etc"
    fi
    write_input "$file"
    make_plain_db
    log_on "$@"
    run "$@" "$db_name"; expect_rc 0
    run "$@" "$db_name" -return; expect_rc 0
    cd "$work"
    same "$file" "$work/expected-crlf"
    logs "HOSTFIL: $name"
    [ ! -e "$old_hosts" ] || fail "c:\\windows\\hosts was created"
    [ ! -e "$drive/winnt" ] || [ ! -e "$work/saved/no-winnt" ] || fail "c:\\winnt was created"
    # The 15-character address went back to the database with the other local entries.
    hostsdb dump "$db_name"
    grep -qx '10 7 192.168.100.100||fifteen.example|' "$work/hostsdb.txt" || fail "not returned"
    [ -f "$drive/../system.reg" ] || rm -rf "$drive/../registry.txt" "$drive/windows/registry-etc"
    ;;
warned)  # a last database name that names no file: the default database, and a warning saying so
    write_input "$hosts_file"
    make_plain_db
    log_on "$@"
    for slip in -Return -retrun --debug; do
        run "$@" "$db_name" "$slip"
        logs "ADVARSEL: Databasefilen $slip finnes ikke. Standarddatabasen brukes."
    done
    rm -f "$log"
    run "$@" --debug "$db_name"; expect_rc 0
    ! tr -d '\r' <"$log" | grep -q 'ADVARSEL: Databasefilen' || fail "a warning for an overridden name"
    cd "$work"
    ;;
unix-db)  # -unix naming a database: refused, the database as it was, the hosts file written
    write_input "$hosts_file"
    make_plain_db
    cp "$db_file" "$unix_folder/copy.pdb"
    run "$@" "$db_name" -unix 'c:\ferrolin-app-tests\copy.pdb'; expect_rc 1
    same "$unix_folder/copy.pdb" "$db_file"
    same "$hosts_file" "$work/expected-crlf"
    says 'Unix-hostfilen c:\ferrolin-app-tests\copy.pdb er en database og er ikke overskrevet.'
    # A link to a database is refused the same way: the writer would write through it.
    ln -sf copy.pdb "$unix_folder/link.pdb"
    run "$@" "$db_name" -unix 'c:\ferrolin-app-tests\link.pdb'; expect_rc 1
    same "$unix_folder/copy.pdb" "$db_file"
    says 'Unix-hostfilen c:\ferrolin-app-tests\link.pdb er en database og er ikke overskrevet.'
    ;;
logged)  # a whole run with logging on: start lines, login line and summary in their order
    mkdir -p "$logged_folder/log"
    write_input "$hosts_file"
    make_plain_db
    cd "$logged_folder"  # its TARVOLEN.INI is the run's settings file
    # A first run makes sure that the profile has the folder tree, which would register its own
    # log folder; the second one logs into the folder that its settings file names.
    run "$@" "$db_name"; expect_rc 0
    printf '[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n' >"$logged_folder/TARVOLEN.INI"
    printf '[FOLDERS]\r\nlog_folder=C:\\ferrolin-logged\\log\r\n' >>"$logged_folder/TARVOLEN.INI"
    run "$@" "$db_name"; expect_rc 0
    cd "$work"
    same "$hosts_file" "$work/expected-crlf"
    log=$logged_folder/log/ferrolin.log
    [ -f "$log" ] || fail "no log file $log"
    ! grep -qv "$(printf '\r')\$" "$log" || fail "a log line without CR LF"
    # The line numbers of the expected messages, each after the time text, must rise.
    last=0
    for message in 'START: .*ferrolin\(\.exe\)\?' \
        'INIFIL: C:\\ferrolin-logged\\TARVOLEN\.INI' 'BRUKER: .\+' 'LOGIN: .*  node: .* IP:.*' \
        'Oppdaterer C:\\ferrolin-logged\\TARVOLEN\.INI' \
        'AVSLUTTER PROGRAM\. 0 feilmeldinger og 0 advarsler'; do
        at=$(grep -n " $message$(printf '\r')\$" "$log" | head -n 1 | cut -d: -f1)
        [ -n "$at" ] || { cat "$log" >&2; fail "no line '$message' in the log"; }
        [ "$at" -gt "$last" ] || { cat "$log" >&2; fail "'$message' out of order"; }
        last=$at
    done
    [ "$last" -eq "$(wc -l <"$log")" ] || { cat "$log" >&2; fail "the summary is not the last line"; }
    # The settings file is saved at the end with every folder resolved, CR LF throughout.
    grep -q "^log_folder=C:\\\\ferrolin-logged\\\\log\\\\$(printf '\r')\$" "$logged_folder/TARVOLEN.INI" ||
        fail "log_folder not saved with its backslash"
    ! grep -qv "$(printf '\r')\$" "$logged_folder/TARVOLEN.INI" || fail "a settings line without CR LF"
    ;;
merge)  # database records behind the local lines, then -return; a second run adds nothing
    write_input "$hosts_file"
    make_db '10.0.0.1|alpha-db|alpha.db.example|from the database' '10.9.0.1|upper' '-' \
        '10.9.0.1|lower|lower.example|'
    run "$@" "$db_name" -unix 'c:\ferrolin-app-tests\hosts' -return; expect_rc 0
    # The local alpha line loses to the database's, which stands at the database's place; of the
    # two records with one address the lower one is written; the record without data is no entry
    # for a PC, and is left out.
    write_own_lines "$work/own-lines" '\r\n'
    { grep -v '^10\.0\.0\.1	' "$work/own-lines"
      printf '1.2.3.4 seven\r\n'
      printf '10.0.0.1\talpha-db\talpha.db.example\t# from the database\r\n'
      printf '10.9.0.1\tlower\tlower.example\r\n'; } >"$work/expected-merge"
    same "$hosts_file" "$work/expected-merge"
    tr -d '\r' <"$work/expected-merge" >"$work/expected-merge-lf"
    same "$unix_folder/hosts" "$work/expected-merge-lf"
    # The database: its four records, then each local-only line in order, Flags 10 and the
    # ListTag of the record above; not the loopback line, nor the disabled one, which is no IPv4
    # entry, nor the two lines of one address, which one central entry would both replace.
    hostsdb dump "$db_name"
    { printf '2 7 10.0.0.1|alpha-db|alpha.db.example|from the database\n2 7 10.9.0.1|upper||\n'
      printf '0 7 |||\n2 7 10.9.0.1|lower|lower.example|\n'
      printf '10 7 10.0.0.2|beta|beta.example|tight comment\n'
      printf '10 7 192.168.100.100||fifteen.example|\n'
      printf '10 7 10.0.0.5||mote.example|\346\370\345\n'
      printf '10 7 1.2.3.4|seven||\n'; } >"$work/expected-dump"
    same "$work/hostsdb.txt" "$work/expected-dump"
    write_input "$hosts_file"
    run "$@" "$db_name" -return; expect_rc 0
    hostsdb dump "$db_name"
    same "$work/hostsdb.txt" "$work/expected-dump"
    ;;
relative)  # names relative to the working folder: the Unix file and the backup are replaced
    write_input "$hosts_file"
    make_plain_db
    printf 'old\n' >"$unix_folder/u.txt"
    printf 'old\n' >"$unix_folder/hosts.pdb.backup"
    printf '[PELMORAN-SERVER]\r\nCreateBackup=1\r\n' >"$unix_folder/TARVOLEN.INI"
    cd "$unix_folder"
    run "$@" hosts.pdb -unix u.txt
    cd "$work"
    expect_rc 0
    same "$hosts_file" "$work/expected-crlf"
    same "$unix_folder/u.txt" "$work/expected-lf"
    same "$unix_folder/hosts.pdb.backup" "$db_file"
    no_leftovers "$unix_folder/u.txt"
    ;;
readonly-db)  # a database the program may only read: -return adds nothing and fails, the files
    # are written; with nothing to return the run succeeds
    write_input "$hosts_file"
    make_plain_db
    cp "$db_file" "$work/db-before"
    chmod a-w "$db_file"
    log_on "$@"
    run "$@" "$db_name" -return -unix 'c:\ferrolin-app-tests\hosts'; expect_rc 1
    logs "tok ikke imot nye poster (den er skrivebeskyttet). Lokale oppf$(printf '\370')ringer som ikke er lagt til i databasen: 4."
    same "$hosts_file" "$work/expected-crlf"
    same "$unix_folder/hosts" "$work/expected-lf"
    same "$db_file" "$work/db-before"
    printf '1.2.3.4 seven\r\n' >"$hosts_file"
    run "$@" "$db_name" -return; expect_rc 0
    cd "$work"
    chmod u+w "$db_file"
    same "$db_file" "$work/db-before"
    ;;
nodb)  # without its database the run ends with exit code 2 and writes nothing
    write_input "$hosts_file"
    cp "$hosts_file" "$work/before"
    # The default database folder lies outside the profile here, so it is neither made nor found.
    mkdir -p "$unix_folder/settings"
    printf '[FOLDERS]\r\ndata\\pelmoran_folder=C:\\ferrolin-app-tests\\nodb\r\n' \
        >"$unix_folder/settings/TARVOLEN.INI"
    cd "$unix_folder/settings"
    run "$@" -unix 'c:\ferrolin-app-tests\hosts' -return
    cd "$work"
    expect_rc 2
    same "$hosts_file" "$work/before"
    [ ! -e "$unix_folder/hosts" ] || fail "the Unix file was written"
    [ ! -e "$unix_folder/nodb" ] || fail "the database folder was made outside the profile"
    ;;
removal)  # a host removed from the database leaves the hosts file; -return does not bring it back
    printf '127.0.0.1 localhost\r\n' >"$hosts_file"
    make_db '10.0.0.2|server' '10.0.0.99|newhost'
    run "$@" "$db_name" -return; expect_rc 0
    expect_hosts "127.0.0.1 localhost" "10.0.0.2${tab}server${tab}" "10.0.0.99${tab}newhost${tab}"
    # As pdbtool hosts remove leaves it, with a central localhost that an older version returned:
    # newhost is gone, and the central line takes the place of the PC's.
    make_db '10.0.0.2|server' '127.0.0.1|localhost'
    for round in 2 3; do
        run "$@" "$db_name" -return; expect_rc 0
        expect_hosts "10.0.0.2${tab}server${tab}" "127.0.0.1${tab}localhost${tab}"
        hostsdb dump "$db_name"
        ! grep -q newhost "$work/hostsdb.txt" || fail "run $round returned newhost to the database"
    done
    ;;
address-change)  # a host that moved keeps only its new address
    : >"$hosts_file"
    make_db '10.0.0.5|mail|mail.example|' '10.0.0.8|web'
    run "$@" "$db_name"; expect_rc 0
    make_db '10.0.0.55|mail|mail.example|' '10.0.0.8|web'
    for round in 2 3; do
        run "$@" "$db_name"; expect_rc 0
        expect_hosts "10.0.0.55${tab}mail${tab}mail.example" "10.0.0.8${tab}web${tab}"
    done
    ;;
own-line)  # a line the user wrote with a removed host's address stays
    : >"$hosts_file"
    make_db '10.0.0.2|server' '10.0.0.99|newhost'
    run "$@" "$db_name"; expect_rc 0
    printf '10.0.0.99 mine\r\n' >>"$hosts_file"
    make_db '10.0.0.2|server'
    run "$@" "$db_name" -return; expect_rc 0
    expect_hosts "10.0.0.99 mine" "10.0.0.2${tab}server${tab}"
    hostsdb dump "$db_name"
    grep -q '^10 7 10\.0\.0\.99|mine||$' "$work/hostsdb.txt" || fail "the user's line was not returned"
    ;;
pc-file)  # today's default file and the user's own lines stay as they stand, the database's
    # lines after them; a second run writes nothing; a central entry that took the place of an
    # own line goes, and the own line is back in its place
    cp "$fixtures/windows10-default.hosts" "$hosts_file"
    printf '127.0.0.1 localhost\r\n::1 localhost\r\nfe80::1%%3 router6\r\n' >>"$hosts_file"
    printf '# my test box, do not remove\r\n10.50.2.1       pc2-nas\r\n' >>"$hosts_file"
    printf '# the mail server\r\n10.0.0.5 old-mail\r\n' >>"$hosts_file"
    cp "$hosts_file" "$work/original"
    make_db '10.0.0.5|mail|mail.example|' '10.0.0.8|web'
    run "$@" "$db_name"; expect_rc 0
    { grep -v old-mail "$work/original"
      printf '10.0.0.5\tmail\tmail.example\r\n10.0.0.8\tweb\t\r\n'; } >"$work/expected"
    same "$hosts_file" "$work/expected"
    same "$hosts_file.backup" "$work/original"
    touch -d '2001-02-03 04:05:06' "$hosts_file" "$hosts_file.ferrolin" "$hosts_file.backup"
    before=$(mtime "$hosts_file"):$(mtime "$hosts_file.ferrolin"):$(mtime "$hosts_file.backup")
    run "$@" "$db_name"; expect_rc 0
    [ "$(mtime "$hosts_file"):$(mtime "$hosts_file.ferrolin"):$(mtime "$hosts_file.backup")" = "$before" ] ||
        fail "a second run with nothing new wrote a file"
    same "$hosts_file" "$work/expected"
    # The central mail host goes: the PC's own line of its address, kept aside, is back under
    # its comment.
    make_db '10.0.0.8|web'
    run "$@" "$db_name"; expect_rc 0
    { cat "$work/original"; printf '10.0.0.8\tweb\t\r\n'; } >"$work/expected"
    same "$hosts_file" "$work/expected"
    ;;
utf16)  # a hosts file saved as UTF-16 (Windows PowerShell 5's "> hosts"): refused, with a clear
    # error, run after run, and never written
    printf '\377\376#\000 \000h\000o\000s\000t\000s\000\r\000\n\0001\0000\000.\0000\000.\0000\000.\0001\000 \000a\000\r\000\n\000' >"$hosts_file"
    cp "$hosts_file" "$work/utf16-before"
    make_plain_db
    for round in 1 2; do
        run "$@" "$db_name"; expect_rc 1
        says 'er lagret som UTF-16 og er ikke endret. Lagre den som ANSI eller UTF-8.'
        same "$hosts_file" "$work/utf16-before"
        [ ! -e "$hosts_file.backup" ] && [ ! -e "$hosts_file.ferrolin" ] ||
            fail "run $round wrote beside a file it refused"
    done
    ;;
bad-settings)  # a settings file that cannot be loaded: the run says so where it is seen, goes on
    # with the defaults (its exit code is the job's), and leaves the file as it is
    mkdir -p "$unix_folder/bad"
    printf '[STANDARD]\r\nLogToFile=1\r\n\000\r\n' >"$unix_folder/bad/TARVOLEN.INI"
    cp "$unix_folder/bad/TARVOLEN.INI" "$work/ini-before"
    write_input "$hosts_file"
    make_plain_db
    cd "$unix_folder/bad"
    run "$@" "$db_name"; expect_rc 0
    cd "$work"
    says 'kan ikke lese innstillingsfilen'
    same "$unix_folder/bad/TARVOLEN.INI" "$work/ini-before"
    same "$hosts_file" "$work/expected-crlf"
    ;;
rollback)  # a line the PC returned is its own: after the list is rolled back to before the
    # return, it comes back in its place and is not returned again
    printf '# scanners\r\n10.0.0.7 scanner\r\n' >"$hosts_file"
    make_db '10.0.0.2|server'
    cp "$db_file" "$work/export"
    run "$@" "$db_name" -return; expect_rc 0
    run "$@" "$db_name" -return; expect_rc 0
    expect_hosts "# scanners" "10.0.0.2${tab}server${tab}" "10.0.0.7${tab}scanner${tab}"
    cp "$work/export" "$db_file"
    for round in 1 2; do
        run "$@" "$db_name" -return; expect_rc 0
        expect_hosts "# scanners" "10.0.0.7 scanner" "10.0.0.2${tab}server${tab}"
        hostsdb dump "$db_name"
        [ "$(cat "$work/hostsdb.txt")" = "2 7 10.0.0.2|server||" ] ||
            fail "run $round returned the line put back: $(cat "$work/hostsdb.txt")"
    done
    ;;
own-address)  # the PC's own lines of one address all stay, a block list too; none is returned
    printf '127.0.0.1 localhost\r\n127.0.0.1 myapp.local\r\n0.0.0.0 ads1\r\n0.0.0.0 ads2\r\n' >"$hosts_file"
    printf '0.0.0.0 ads3\r\n10.7.0.1 a\r\n10.7.0.1 b\r\n' >>"$hosts_file"
    cp "$hosts_file" "$work/original"
    make_db '10.0.0.2|server'
    for round in 1 2; do
        run "$@" "$db_name" -return; expect_rc 0
        { cat "$work/original"; printf '10.0.0.2\tserver\t\r\n'; } >"$work/expected"
        same "$hosts_file" "$work/expected"
        hostsdb dump "$db_name"
        [ "$(cat "$work/hostsdb.txt")" = "2 7 10.0.0.2|server||" ] ||
            fail "run $round returned lines of a shared address: $(cat "$work/hostsdb.txt")"
    done
    ;;
full-central)  # a central list at its capacity and 51 lines of the PC's own: all of them written
    printf '127.0.0.1 localhost\r\n::1 localhost\r\n' >"$hosts_file"
    for n in $(seq 50); do printf '10.250.0.%d own-%d\r\n' "$n" "$n" >>"$hosts_file"; done
    cp "$hosts_file" "$work/original"
    make_db "@10000"
    for round in 1 2; do
        run "$@" "$db_name"; expect_rc 0
        [ "$(wc -l <"$hosts_file")" -eq 10052 ] || fail "run $round: $(wc -l <"$hosts_file") lines"
        head -n 52 "$hosts_file" >"$work/head"
        same "$work/head" "$work/original"
    done
    ;;
central-change)  # a logon with nothing new takes the kept list; each pdbtool change reaches the next
    # logon, also when the database file's size and times are what the logon before saw
    : >"$hosts_file"
    rm -f "$db_file"
    pdbtool init "$db_name"
    pdbtool hosts add "$db_name" 10.0.0.2 server
    pdbtool hosts add "$db_name" 10.0.0.5 mail mail.example
    log_on "$@"
    run "$@" "$db_name"; expect_rc 0
    expect_hosts "10.0.0.2${tab}server${tab}" "10.0.0.5${tab}mail${tab}mail.example"
    [ -s "$hosts_file.ferrolin-list" ] || fail "no list was kept"
    run "$@" "$db_name"; expect_rc 0
    logs 'hosts.ferrolin-list er brukt (2 poster)'
    # Each change is made, then the file's times put back to those of the logon before.
    change() {
        touch -r "$db_file" "$work/db-times"
        pdbtool "$@"
        touch -r "$work/db-times" "$db_file"
        rm -f "$log"
    }
    change hosts add "$db_name" 10.0.0.7 printer
    run "$@" "$db_name"; expect_rc 0
    expect_hosts "10.0.0.2${tab}server${tab}" "10.0.0.5${tab}mail${tab}mail.example" "10.0.0.7${tab}printer${tab}"
    size=$(stat -c %s "$db_file")
    change hosts remove "$db_name" mail
    [ "$(stat -c %s "$db_file")" -eq "$size" ] || fail "a removal changed the file's size"
    run "$@" "$db_name"; expect_rc 0
    expect_hosts "10.0.0.2${tab}server${tab}" "10.0.0.7${tab}printer${tab}"
    logs 'Listen "Hosts" leses fra databasen C:\ferrolin-app-tests\hosts.pdb: listen "Hosts" er endret'
    change hosts add "$db_name" 10.0.0.7 printer printer.example --replace
    run "$@" "$db_name"; expect_rc 0
    expect_hosts "10.0.0.2${tab}server${tab}" "10.0.0.7${tab}printer${tab}printer.example"
    change hosts remove "$db_name" server
    change hosts add "$db_name" 10.0.0.22 server
    run "$@" "$db_name"; expect_rc 0
    expect_hosts "10.0.0.7${tab}printer${tab}printer.example" "10.0.0.22${tab}server${tab}"
    # A move changes the one record in place: the same size of list, a new address.
    change hosts move "$db_name" printer.example 10.0.0.8
    run "$@" "$db_name"; expect_rc 0
    expect_hosts "10.0.0.8${tab}printer${tab}printer.example" "10.0.0.22${tab}server${tab}"
    rm -f "$log"
    run "$@" "$db_name"; expect_rc 0
    logs 'er brukt (2 poster)'
    ;;
damaged)  # a column that cannot be read to its end drops nothing
    : >"$hosts_file"
    make_db '10.0.0.2|server' '10.0.0.3|third' '10.0.0.4|fourth'
    run "$@" "$db_name"; expect_rc 0
    expect_hosts "10.0.0.2${tab}server${tab}" "10.0.0.3${tab}third${tab}" "10.0.0.4${tab}fourth${tab}"
    # The last record is the file's end: cut short, the column ends above it. What was read is
    # written, nothing is dropped as removed, and the run fails saying how far it read.
    truncate -s -100 "$db_file"
    events_on
    run "$@" "$db_name"; expect_rc 1
    expect_hosts "10.0.0.4${tab}fourth${tab}" "10.0.0.2${tab}server${tab}" "10.0.0.3${tab}third${tab}"
    events_say error '(2 poster); lenken derfra til posisjon'
    ;;
bad-records)  # records that pdbtool hosts add would refuse reach no PC: each a warning, exit code 0
    : >"$hosts_file"
    make_db '10.0.0.2|server' '10.0.0.300|badaddress' "$(printf '10.0.0.4|be\007ll')" '10.0.0.5|fifth'
    events_on
    run "$@" "$db_name"; expect_rc 0
    expect_hosts "10.0.0.2${tab}server${tab}" "10.0.0.5${tab}fifth${tab}"
    events_say warning 'is not an IPv4 address'
    events_say warning 'the entry must not hold tabs or other controls'
    ;;
conflict)  # two PCs return one address under other names in turn: the second is told, once
    make_db '10.0.0.2|server'
    printf '10.0.0.7 alpha\r\n' >"$hosts_file"
    run "$@" "$db_name" -return; expect_rc 0
    # Another PC, with a hosts file of its own and nothing remembered.
    rm -f "$hosts_file.ferrolin" "$hosts_file.ferrolin-own" "$hosts_file.backup"
    printf '10.0.0.7 beta\r\n10.0.0.8 alpha\r\n' >"$hosts_file"
    events_on
    run "$@" "$db_name" -return; expect_rc 0
    events_say warning '10.0.0.7 beta'
    events_say warning '10.0.0.7 alpha'
    events_say warning 'under en annen adresse'
    hostsdb dump "$db_name"
    ! grep -q 'beta' "$work/hostsdb.txt" || fail "the second PC's entry was added"
    grep -q '^10 7 10\.0\.0\.8|alpha||$' "$work/hostsdb.txt" || fail "the entry with a known name was not added"
    grep -q "^10\.0\.0\.7${tab}alpha${tab}" "$hosts_file" || fail "the list's entry did not replace the PC's"
    events_on
    run "$@" "$db_name" -return; expect_rc 0
    no_events
    ;;
keep)  # KeepRemovedHosts=1: a removed host stays, as it always did
    mkdir -p "$unix_folder/keep"
    printf '[STANDARD]\r\nKeepRemovedHosts=1\r\n' >"$unix_folder/keep/TARVOLEN.INI"
    cd "$unix_folder/keep"
    : >"$hosts_file"
    make_db '10.0.0.2|server' '10.0.0.99|newhost'
    run "$@" "$db_name"; expect_rc 0
    make_db '10.0.0.2|server'
    run "$@" "$db_name"; expect_rc 0
    cd "$work"
    expect_hosts "10.0.0.99${tab}newhost${tab}" "10.0.0.2${tab}server${tab}"
    ;;
large)  # central lists of 150 and 5000 hosts: the first, second and third run all work
    for hosts in 150 5000; do
        printf '127.0.0.1 localhost\r\n10.9.0.1 own-pc\r\n' >"$hosts_file"
        make_db "@$hosts"
        for round in 1 2 3; do
            run "$@" "$db_name" -return; expect_rc 0
            [ "$(wc -l <"$hosts_file")" -eq $((hosts + 2)) ] ||
                fail "$hosts hosts, run $round: $(wc -l <"$hosts_file") lines"
            grep -q "^10\.8\.0\.1${tab}db-0${tab}db-0\.example" "$hosts_file" || fail "no first record"
            # The first run returns the PC's own lines, which come from the database later.
            [ "$round" -ne 3 ] || same "$hosts_file" "$work/large-before"
            cp "$hosts_file" "$work/large-before"
        done
    done
    ;;
unchanged)  # a run with nothing to change writes nothing, and needs no right to write
    write_input "$hosts_file"
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    touch -d '2001-02-03 04:05:06' "$hosts_file" "$hosts_file.ferrolin"
    before=$(mtime "$hosts_file"):$(mtime "$hosts_file.ferrolin")
    run "$@" "$db_name"; expect_rc 0
    [ "$(mtime "$hosts_file"):$(mtime "$hosts_file.ferrolin")" = "$before" ] ||
        fail "an unchanged run gave a new modification time"
    chmod a-w "$hosts_file"
    run "$@" "$db_name"; rc_read_only=$rc
    chmod u+w "$hosts_file"
    rc=$rc_read_only; expect_rc 0
    same "$hosts_file" "$work/expected-crlf"
    no_leftovers "$hosts_file"
    ;;
backup)  # each change keeps the content before it beside the hosts file; the first the original
    write_input "$hosts_file"
    cp "$hosts_file" "$work/original"
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    same "$hosts_file.backup" "$work/original"
    run "$@" "$db_name"; expect_rc 0
    same "$hosts_file.backup" "$work/original"
    make_db '1.2.3.4|seven' '10.0.0.77|new'
    run "$@" "$db_name"; expect_rc 0
    same "$hosts_file.backup" "$work/expected-crlf"
    ;;
denied)  # as the test user: neither the file nor its folder may be written
    needs_root
    hosts_of_root 644
    cp "$hosts_file" "$work/before"
    user_db
    chmod a-w "$hosts_folder"
    run "$@" "$db_name"
    chmod u+w "$hosts_folder"
    expect_ne0
    same "$hosts_file" "$work/before"
    says 'Feil ved skriving av C:\windows\system32\drivers\etc\hosts: Ikke tilgang til fil/mappe (feil 5)'
    no_leftovers "$hosts_file"
    ;;
locked-folder)  # as the test user: the file may be written, its folder takes no new files
    needs_root
    hosts_of_root 666
    chmod a-w "$hosts_folder"
    user_db
    run "$@" "$db_name"
    chmod u+w "$hosts_folder"
    expect_rc 0
    # Nothing can be kept aside there: the PC's own line whose address the database has stays,
    # and the database's follows it.
    write_own_lines "$work/expected-locked" '\r\n'
    printf '1.2.3.4 seven\r\n1.2.3.4\tseven\t\r\n' >>"$work/expected-locked"
    same "$hosts_file" "$work/expected-locked"
    [ "$(owner_and_mode "$hosts_file")" = "root 666" ] || fail "now $(owner_and_mode "$hosts_file")"
    no_leftovers "$hosts_file"
    ;;
foreign-owner)  # as the test user, in its own folder: a file of root's keeps its owner
    needs_root
    hosts_of_root 666
    user_db
    run "$@" "$db_name"; expect_rc 0
    same "$hosts_file" "$work/expected-crlf"
    [ "$(owner_and_mode "$hosts_file")" = "root 666" ] || fail "now $(owner_and_mode "$hosts_file")"
    no_leftovers "$hosts_file"
    ;;
private)  # a file only its owner may read keeps its mode, and so does its backup
    write_input "$hosts_file"
    cp "$hosts_file" "$work/original"
    umask 022
    chown "$test_user" "$hosts_file" "$hosts_folder"
    chmod 600 "$hosts_file"
    user_db
    run "$@" "$db_name"; expect_rc 0
    same "$hosts_file" "$work/expected-crlf"
    [ "$(owner_and_mode "$hosts_file")" = "$test_user 600" ] || fail "now $(owner_and_mode "$hosts_file")"
    no_leftovers "$hosts_file"
    same "$hosts_file.backup" "$work/original"
    # Natively the backup is no more readable than the file, whatever the umask; under Wine a new
    # file gets what the folder gives.
    case "$*" in
    *run-wine*) ;;
    *) [ "$(owner_and_mode "$hosts_file.backup")" = "$test_user 600" ] ||
        fail "the backup is $(owner_and_mode "$hosts_file.backup")" ;;
    esac
    ;;
backup-link)  # a backup that is a symbolic link: the file it leads to is never written
    write_input "$hosts_file"
    cp "$hosts_file" "$work/original"
    printf 'not a backup\n' >"$unix_folder/other"
    cp "$unix_folder/other" "$work/other"
    ln -s ../../../../ferrolin-app-tests/other "$hosts_file.backup"
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    same "$unix_folder/other" "$work/other"
    same "$hosts_file" "$work/expected-crlf"
    [ ! -L "$hosts_file.backup" ] || fail "the backup is still the link"
    same "$hosts_file.backup" "$work/original"
    no_leftovers "$hosts_file.backup"
    ;;
link)  # the hosts file is a symbolic link: the link stays, the file it leads to is rewritten
    write_input "$unix_folder/real-hosts"
    ln -s ../../../../ferrolin-app-tests/real-hosts "$hosts_file"
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    [ -L "$hosts_file" ] || fail "the link was replaced by a file"
    same "$unix_folder/real-hosts" "$work/expected-crlf"
    no_leftovers "$hosts_file"
    no_leftovers "$unix_folder/real-hosts"
    ;;
unix-link)  # the -unix file is a symbolic link: the link stays, the file it leads to is rewritten
    write_input "$hosts_file"
    printf 'old\n' >"$unix_folder/real-hosts"
    ln -s real-hosts "$unix_folder/hosts"
    make_plain_db
    run "$@" "$db_name" -unix 'c:\ferrolin-app-tests\hosts'; expect_rc 0
    [ -L "$unix_folder/hosts" ] || fail "the link was replaced by a file"
    same "$unix_folder/real-hosts" "$work/expected-lf"
    no_leftovers "$unix_folder/hosts"
    ;;
long-name)  # a -unix name of 252 characters: legal, but a temporary name beside it is not
    write_input "$hosts_file"
    name=$(printf '%0230d' 0 | tr 0 n)
    printf 'old\n' >"$unix_folder/$name"
    make_plain_db
    run "$@" "$db_name" -unix "c:\\ferrolin-app-tests\\$name"; expect_rc 0
    same "$unix_folder/$name" "$work/expected-lf"
    no_leftovers "$unix_folder/$name"
    ;;
leftovers)  # temporary files of 100 runs that died never stop a run and stay as they are
    write_input "$hosts_file"
    i=1
    while [ $i -le 100 ]; do echo "run $i" >"$hosts_folder/hosts.ferrolin-$i.tmp"; i=$((i + 1)); done
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    same "$hosts_file" "$work/expected-crlf"
    [ "$(ls "$hosts_folder" | grep -c 'ferrolin-.*\.tmp')" -eq 100 ] || fail "leftovers changed"
    grep -qx 'run 100' "$hosts_folder/hosts.ferrolin-100.tmp" || fail "a leftover was written"
    ;;
attributes)  # Windows build only: the command is "run-wine.sh ferrolin.exe", so $1 runs attrib
    wine_runner=$1
    write_input "$hosts_file"
    # Wine's attrib takes one attribute per call.
    "$wine_runner" attrib +h 'C:\windows\system32\drivers\etc\hosts' >/dev/null 2>&1
    "$wine_runner" attrib +s 'C:\windows\system32\drivers\etc\hosts' >/dev/null 2>&1
    "$wine_runner" attrib 'C:\windows\system32\drivers\etc\hosts' >"$work/attributes-before" 2>&1
    flags=$(cut -c1-10 "$work/attributes-before")
    case $flags in *H*) ;; *) fail "attrib could not set H: $flags" ;; esac
    case $flags in *S*) ;; *) fail "attrib could not set S: $flags" ;; esac
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    same "$hosts_file" "$work/expected-crlf"
    "$wine_runner" attrib 'C:\windows\system32\drivers\etc\hosts' >"$work/attributes-after" 2>&1
    same "$work/attributes-after" "$work/attributes-before"
    no_leftovers "$hosts_file"
    ;;
*)
    fail "unknown scenario"
    ;;
esac
