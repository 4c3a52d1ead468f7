#!/bin/sh
# Whole-program runs of ferrolin on a PC's hosts file, one scenario per call.
#   HOSTSDB="<command ...>" hosts_run.sh <scenario> <drive C folder> <work folder> <command ...>
# The command runs ferrolin: natively the program with FERROLIN_ROOT set, under Wine run-wine.sh
# with ferrolin.exe; for the scenarios about owners and refusals it runs ferrolin as the ordinary
# test user (tests/run-as-user.sh natively, tests/wine/run-wine-as-user.sh under Wine). Natively
# the drive folder is the work folder's own; under Wine it is a prefix's drive_c, shared with
# other tests, so every file touched there is put back. HOSTSDB runs hostsdb_probe the same way,
# to build the hosts databases through the engine and to read them back.
set -eu
scenario=$1 drive=$2 work=$3
shift 3
export LC_ALL=C

fixtures=$(cd "$(dirname "$0")" && pwd)/fixtures
windows_hosts=$drive/windows/hosts
nt_folder=$drive/winnt/system32/drivers/etc
# The system's own hosts file: a Wine prefix has one, which is put back after each scenario.
system_hosts=$drive/windows/system32/drivers/etc/hosts
unix_folder=$drive/ferrolin-app-tests
logged_folder=$drive/ferrolin-logged
mkdir -p "$work" "$drive/windows"
rm -rf "$work/saved"
mkdir "$work/saved"

# The hosts file's companions: what the database gave, and the backup copy.
companions="ferrolin backup"
restore() {
    rm -f "$windows_hosts" "$drive"/windows/hosts.ferrolin-*.tmp
    for companion in $companions; do
        rm -f "$windows_hosts.$companion"
        [ ! -e "$work/saved/hosts.$companion" ] || mv "$work/saved/hosts.$companion" "$windows_hosts.$companion"
    done
    [ ! -e "$work/saved/hosts" ] || mv "$work/saved/hosts" "$windows_hosts"
    [ ! -e "$work/saved/no-winnt" ] || rm -rf "$drive/winnt"
    if [ -e "$work/saved/system-hosts" ]; then
        cp -p "$work/saved/system-hosts" "$system_hosts"
    else
        rm -f "$system_hosts"
    fi
    rm -f "$system_hosts.ferrolin" "$system_hosts.backup"
    rm -rf "$unix_folder" "$logged_folder"
}
[ ! -e "$windows_hosts" ] || mv "$windows_hosts" "$work/saved/hosts"
[ ! -e "$system_hosts" ] || cp -p "$system_hosts" "$work/saved/system-hosts"
for companion in $companions; do
    [ ! -e "$windows_hosts.$companion" ] || mv "$windows_hosts.$companion" "$work/saved/"
done
[ -e "$drive/winnt" ] || touch "$work/saved/no-winnt"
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
    printf '10.0.0.4 dup-old\r\n10.0.0.5 m\370te.example  # \346\370\345\r\n' >>"$1"
    printf '10.0.0.4 dup-new\r\n1.2.3.4 seven' >>"$1"
}
# The input's lines but the last, as they stand, with the line end $2.
write_own_lines() {
    printf "# A comment line$2127.0.0.1\t localhost$2   $2" >"$1"
    printf "10.0.0.1\talpha\talpha.example\t# note$2" >>"$1"
    printf "10.0.0.2 beta beta.example #tight comment$2" >>"$1"
    printf "192.168.100.100 fifteen.example$2#10.0.0.3 disabled.example$2" >>"$1"
    printf "10.0.0.4 dup-old$2""10.0.0.5 m\370te.example  # \346\370\345$2" >>"$1"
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
    same "$windows_hosts" "$work/expected-hosts"
}
tab=$(printf '\t')
no_leftovers() {
    ! ls "$(dirname "$1")" | grep -q 'ferrolin-.*\.tmp' || fail "temporary file left beside $1"
}
# The hosts file given to root with mode $1, in c:\windows as the test user's folder.
hosts_of_root() {
    write_input "$windows_hosts"
    chown root:root "$windows_hosts"
    chmod "$1" "$windows_hosts"
    chown "$test_user" "$drive/windows"
}

case $scenario in
rewrite)  # rewritten byte for byte; a second run changes nothing
    write_input "$windows_hosts"
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    run "$@" "$db_name"; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    no_leftovers "$windows_hosts"
    [ ! -e "$drive/winnt" ] || [ ! -e "$work/saved/no-winnt" ] || fail "c:\\winnt was created"
    ;;
fallback)  # without c:\windows\hosts the NT path is read and written
    mkdir -p "$nt_folder"
    write_input "$nt_folder/hosts"
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    same "$nt_folder/hosts" "$work/expected-crlf"
    [ ! -e "$windows_hosts" ] || fail "c:\\windows\\hosts was created"
    ;;
unix)  # -unix writes the same lines with LF alone
    write_input "$windows_hosts"
    make_plain_db
    run "$@" "$db_name" -unix 'c:\ferrolin-app-tests\hosts'; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    same "$unix_folder/hosts" "$work/expected-lf"
    ! grep -q "$(printf '\r')" "$unix_folder/hosts" || fail "CR in the Unix file"
    ;;
unix-last)  # -unix without a name: the hosts file is written, then a clear error
    write_input "$windows_hosts"
    make_plain_db
    run "$@" "$db_name" -unix; expect_ne0
    same "$windows_hosts" "$work/expected-crlf"
    says "-unix mangler filnavn"
    ;;
read-only)  # a read-only hosts file: an error naming it, the old file intact
    write_input "$windows_hosts"
    cp "$windows_hosts" "$work/before"
    chmod a-w "$windows_hosts"
    make_plain_db
    run "$@" "$db_name"; expect_ne0
    same "$windows_hosts" "$work/before"
    says 'c:\windows\hosts: Ikke tilgang til fil/mappe (feil 5)'
    no_leftovers "$windows_hosts"
    chmod u+w "$windows_hosts"
    ;;
help)  # -help or /? shows the usage and touches nothing
    write_input "$windows_hosts"
    cp "$windows_hosts" "$work/before"
    make_plain_db
    for word in -help /?; do
        run "$@" "$word" "$db_name" -unix 'c:\ferrolin-app-tests\hosts'; expect_rc 0
        same "$windows_hosts" "$work/before"
        [ ! -e "$unix_folder/hosts" ] || fail "$word wrote the Unix file"
        says "ferrolin [databasefilnavn] [-unix unixhostfilnavn] [-return]"
    done
    ;;
missing)  # no hosts file at all: an error naming the system's, logged and counted
    rm -f "$system_hosts"
    log_on "$@"
    run "$@"; expect_rc 1
    cd "$work"
    name='C:\windows\system32\drivers\etc\hosts'
    says "Feil ved $(printf '\345')pning av $name: "
    logs "FEIL: Feil ved $(printf '\345')pning av $name: "
    ! tr -d '\r' <"$log" | grep -q 'AVSLUTTER PROGRAM. 0 feilmeldinger' || fail "the error is not counted"
    [ ! -e "$windows_hosts" ] || fail "c:\\windows\\hosts was created"
    [ ! -e "$system_hosts" ] || fail "the system's hosts file was created"
    ;;
system)  # neither old name: the system's own hosts file is read and rewritten, and named in the log
    if [ -f "$drive/../system.reg" ]; then
        # Wine: its own registry value DataBasePath and its own file.
        name='C:\windows\system32\drivers\etc\hosts'
        file=$system_hosts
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
    [ ! -e "$windows_hosts" ] || fail "c:\\windows\\hosts was created"
    [ ! -e "$drive/winnt" ] || [ ! -e "$work/saved/no-winnt" ] || fail "c:\\winnt was created"
    # The 15-character address went back to the database with the other local entries.
    hostsdb dump "$db_name"
    grep -qx '10 7 192.168.100.100||fifteen.example|' "$work/hostsdb.txt" || fail "not returned"
    [ -f "$drive/../system.reg" ] || rm -rf "$drive/../registry.txt" "$drive/windows/registry-etc"
    ;;
warned)  # a last database name that names no file: the default database, and a warning saying so
    write_input "$windows_hosts"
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
    write_input "$windows_hosts"
    make_plain_db
    cp "$db_file" "$unix_folder/copy.pdb"
    run "$@" "$db_name" -unix 'c:\ferrolin-app-tests\copy.pdb'; expect_rc 1
    same "$unix_folder/copy.pdb" "$db_file"
    same "$windows_hosts" "$work/expected-crlf"
    says 'Unix-hostfilen c:\ferrolin-app-tests\copy.pdb er en database og er ikke overskrevet.'
    # A link to a database is refused the same way: the writer would write through it.
    ln -sf copy.pdb "$unix_folder/link.pdb"
    run "$@" "$db_name" -unix 'c:\ferrolin-app-tests\link.pdb'; expect_rc 1
    same "$unix_folder/copy.pdb" "$db_file"
    says 'Unix-hostfilen c:\ferrolin-app-tests\link.pdb er en database og er ikke overskrevet.'
    ;;
logged)  # a whole run with logging on: start lines, login line and summary in their order
    mkdir -p "$logged_folder/log"
    write_input "$windows_hosts"
    make_plain_db
    cd "$logged_folder"  # its TARVOLEN.INI is the run's settings file
    # A first run makes sure that the profile has the folder tree, which would register its own
    # log folder; the second one logs into the folder that its settings file names.
    run "$@" "$db_name"; expect_rc 0
    printf '[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n' >"$logged_folder/TARVOLEN.INI"
    printf '[FOLDERS]\r\nlog_folder=C:\\ferrolin-logged\\log\r\n' >>"$logged_folder/TARVOLEN.INI"
    run "$@" "$db_name"; expect_rc 0
    cd "$work"
    same "$windows_hosts" "$work/expected-crlf"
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
    write_input "$windows_hosts"
    make_db '10.0.0.1|alpha-db|alpha.db.example|from the database' '10.9.0.1|upper' '-' \
        '10.9.0.1|lower|lower.example|'
    run "$@" "$db_name" -unix 'c:\ferrolin-app-tests\hosts' -return; expect_rc 0
    # The local alpha line loses to the database's, which stands at the database's place; of the
    # two records with one address the lower one is written; the record without data is two tabs.
    write_own_lines "$work/own-lines" '\r\n'
    { grep -v '^10\.0\.0\.1	' "$work/own-lines"
      printf '1.2.3.4 seven\r\n'
      printf '10.0.0.1\talpha-db\talpha.db.example\t# from the database\r\n\t\t\r\n'
      printf '10.9.0.1\tlower\tlower.example\r\n'; } >"$work/expected-merge"
    same "$windows_hosts" "$work/expected-merge"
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
      printf '10 7 10.0.0.5||m\370te.example|\346\370\345\n'
      printf '10 7 1.2.3.4|seven||\n'; } >"$work/expected-dump"
    same "$work/hostsdb.txt" "$work/expected-dump"
    write_input "$windows_hosts"
    run "$@" "$db_name" -return; expect_rc 0
    hostsdb dump "$db_name"
    same "$work/hostsdb.txt" "$work/expected-dump"
    ;;
relative)  # names relative to the working folder: the Unix file and the backup are replaced
    write_input "$windows_hosts"
    make_plain_db
    printf 'old\n' >"$unix_folder/u.txt"
    printf 'old\n' >"$unix_folder/hosts.pdb.backup"
    printf '[PELMORAN-SERVER]\r\nCreateBackup=1\r\n' >"$unix_folder/TARVOLEN.INI"
    cd "$unix_folder"
    run "$@" hosts.pdb -unix u.txt
    cd "$work"
    expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    same "$unix_folder/u.txt" "$work/expected-lf"
    same "$unix_folder/hosts.pdb.backup" "$db_file"
    no_leftovers "$unix_folder/u.txt"
    ;;
readonly-db)  # a database the program may only read: -return adds nothing and fails, the files
    # are written; with nothing to return the run succeeds
    write_input "$windows_hosts"
    make_plain_db
    cp "$db_file" "$work/db-before"
    chmod a-w "$db_file"
    log_on "$@"
    run "$@" "$db_name" -return -unix 'c:\ferrolin-app-tests\hosts'; expect_rc 1
    logs "tok ikke imot nye poster (den er skrivebeskyttet). Lokale oppf$(printf '\370')ringer som ikke er lagt til i databasen: 4."
    same "$windows_hosts" "$work/expected-crlf"
    same "$unix_folder/hosts" "$work/expected-lf"
    same "$db_file" "$work/db-before"
    printf '1.2.3.4 seven\r\n' >"$windows_hosts"
    run "$@" "$db_name" -return; expect_rc 0
    cd "$work"
    chmod u+w "$db_file"
    same "$db_file" "$work/db-before"
    ;;
nodb)  # without its database the run ends with exit code 2 and writes nothing
    write_input "$windows_hosts"
    cp "$windows_hosts" "$work/before"
    # The default database folder lies outside the profile here, so it is neither made nor found.
    mkdir -p "$unix_folder/settings"
    printf '[FOLDERS]\r\ndata\\pelmoran_folder=C:\\ferrolin-app-tests\\nodb\r\n' \
        >"$unix_folder/settings/TARVOLEN.INI"
    cd "$unix_folder/settings"
    run "$@" -unix 'c:\ferrolin-app-tests\hosts' -return
    cd "$work"
    expect_rc 2
    same "$windows_hosts" "$work/before"
    [ ! -e "$unix_folder/hosts" ] || fail "the Unix file was written"
    [ ! -e "$unix_folder/nodb" ] || fail "the database folder was made outside the profile"
    ;;
removal)  # a host removed from the database leaves the hosts file; -return does not bring it back
    printf '127.0.0.1 localhost\r\n' >"$windows_hosts"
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
    : >"$windows_hosts"
    make_db '10.0.0.5|mail|mail.example|' '10.0.0.8|web'
    run "$@" "$db_name"; expect_rc 0
    make_db '10.0.0.55|mail|mail.example|' '10.0.0.8|web'
    for round in 2 3; do
        run "$@" "$db_name"; expect_rc 0
        expect_hosts "10.0.0.55${tab}mail${tab}mail.example" "10.0.0.8${tab}web${tab}"
    done
    ;;
own-line)  # a line the user wrote with a removed host's address stays
    : >"$windows_hosts"
    make_db '10.0.0.2|server' '10.0.0.99|newhost'
    run "$@" "$db_name"; expect_rc 0
    printf '10.0.0.99 mine\r\n' >>"$windows_hosts"
    make_db '10.0.0.2|server'
    run "$@" "$db_name" -return; expect_rc 0
    expect_hosts "10.0.0.99 mine" "10.0.0.2${tab}server${tab}"
    hostsdb dump "$db_name"
    grep -q '^10 7 10\.0\.0\.99|mine||$' "$work/hostsdb.txt" || fail "the user's line was not returned"
    ;;
pc-file)  # today's default file and the user's own lines stay as they stand, the database's
    # lines after them; a second run writes nothing; a central removal leaves the comment above
    cp "$fixtures/windows10-default.hosts" "$windows_hosts"
    printf '127.0.0.1 localhost\r\n::1 localhost\r\nfe80::1%%3 router6\r\n' >>"$windows_hosts"
    printf '# my test box, do not remove\r\n10.50.2.1       pc2-nas\r\n' >>"$windows_hosts"
    printf '# the mail server\r\n10.0.0.5 old-mail\r\n' >>"$windows_hosts"
    cp "$windows_hosts" "$work/original"
    make_db '10.0.0.5|mail|mail.example|' '10.0.0.8|web'
    run "$@" "$db_name"; expect_rc 0
    { grep -v old-mail "$work/original"
      printf '10.0.0.5\tmail\tmail.example\r\n10.0.0.8\tweb\t\r\n'; } >"$work/expected"
    same "$windows_hosts" "$work/expected"
    same "$windows_hosts.backup" "$work/original"
    touch -d '2001-02-03 04:05:06' "$windows_hosts" "$windows_hosts.ferrolin" "$windows_hosts.backup"
    before=$(mtime "$windows_hosts"):$(mtime "$windows_hosts.ferrolin"):$(mtime "$windows_hosts.backup")
    run "$@" "$db_name"; expect_rc 0
    [ "$(mtime "$windows_hosts"):$(mtime "$windows_hosts.ferrolin"):$(mtime "$windows_hosts.backup")" = "$before" ] ||
        fail "a second run with nothing new wrote a file"
    same "$windows_hosts" "$work/expected"
    make_db '10.0.0.8|web'
    run "$@" "$db_name"; expect_rc 0
    { grep -v old-mail "$work/original"; printf '10.0.0.8\tweb\t\r\n'; } >"$work/expected"
    same "$windows_hosts" "$work/expected"
    grep -q '^# the mail server' "$windows_hosts" || fail "the comment above the removed host is gone"
    ;;
own-address)  # the PC's own lines of one address all stay, a block list too; none is returned
    printf '127.0.0.1 localhost\r\n127.0.0.1 myapp.local\r\n0.0.0.0 ads1\r\n0.0.0.0 ads2\r\n' >"$windows_hosts"
    printf '0.0.0.0 ads3\r\n10.7.0.1 a\r\n10.7.0.1 b\r\n' >>"$windows_hosts"
    cp "$windows_hosts" "$work/original"
    make_db '10.0.0.2|server'
    for round in 1 2; do
        run "$@" "$db_name" -return; expect_rc 0
        { cat "$work/original"; printf '10.0.0.2\tserver\t\r\n'; } >"$work/expected"
        same "$windows_hosts" "$work/expected"
        hostsdb dump "$db_name"
        [ "$(cat "$work/hostsdb.txt")" = "2 7 10.0.0.2|server||" ] ||
            fail "run $round returned lines of a shared address: $(cat "$work/hostsdb.txt")"
    done
    ;;
full-central)  # a central list at its capacity and 51 lines of the PC's own: all of them written
    printf '127.0.0.1 localhost\r\n::1 localhost\r\n' >"$windows_hosts"
    for n in $(seq 50); do printf '10.250.0.%d own-%d\r\n' "$n" "$n" >>"$windows_hosts"; done
    cp "$windows_hosts" "$work/original"
    make_db "@10000"
    for round in 1 2; do
        run "$@" "$db_name"; expect_rc 0
        [ "$(wc -l <"$windows_hosts")" -eq 10052 ] || fail "run $round: $(wc -l <"$windows_hosts") lines"
        head -n 52 "$windows_hosts" >"$work/head"
        same "$work/head" "$work/original"
    done
    ;;
damaged)  # a column that cannot be read to its end drops nothing
    : >"$windows_hosts"
    make_db '10.0.0.2|server' '10.0.0.3|third' '10.0.0.4|fourth'
    run "$@" "$db_name"; expect_rc 0
    expect_hosts "10.0.0.2${tab}server${tab}" "10.0.0.3${tab}third${tab}" "10.0.0.4${tab}fourth${tab}"
    # The last record is the file's end: cut short, the column ends above it.
    truncate -s -100 "$db_file"
    run "$@" "$db_name"; expect_rc 0
    expect_hosts "10.0.0.4${tab}fourth${tab}" "10.0.0.2${tab}server${tab}" "10.0.0.3${tab}third${tab}"
    ;;
keep)  # KeepRemovedHosts=1: a removed host stays, as it always did
    mkdir -p "$unix_folder/keep"
    printf '[STANDARD]\r\nKeepRemovedHosts=1\r\n' >"$unix_folder/keep/TARVOLEN.INI"
    cd "$unix_folder/keep"
    : >"$windows_hosts"
    make_db '10.0.0.2|server' '10.0.0.99|newhost'
    run "$@" "$db_name"; expect_rc 0
    make_db '10.0.0.2|server'
    run "$@" "$db_name"; expect_rc 0
    cd "$work"
    expect_hosts "10.0.0.99${tab}newhost${tab}" "10.0.0.2${tab}server${tab}"
    ;;
large)  # central lists of 150 and 5000 hosts: the first, second and third run all work
    for hosts in 150 5000; do
        printf '127.0.0.1 localhost\r\n10.9.0.1 own-pc\r\n' >"$windows_hosts"
        make_db "@$hosts"
        for round in 1 2 3; do
            run "$@" "$db_name" -return; expect_rc 0
            [ "$(wc -l <"$windows_hosts")" -eq $((hosts + 2)) ] ||
                fail "$hosts hosts, run $round: $(wc -l <"$windows_hosts") lines"
            grep -q "^10\.8\.0\.1${tab}db-0${tab}db-0\.example" "$windows_hosts" || fail "no first record"
            # The first run returns the PC's own lines, which come from the database later.
            [ "$round" -ne 3 ] || same "$windows_hosts" "$work/large-before"
            cp "$windows_hosts" "$work/large-before"
        done
    done
    ;;
unchanged)  # a run with nothing to change writes nothing, and needs no right to write
    write_input "$windows_hosts"
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    touch -d '2001-02-03 04:05:06' "$windows_hosts" "$windows_hosts.ferrolin"
    before=$(mtime "$windows_hosts"):$(mtime "$windows_hosts.ferrolin")
    run "$@" "$db_name"; expect_rc 0
    [ "$(mtime "$windows_hosts"):$(mtime "$windows_hosts.ferrolin")" = "$before" ] ||
        fail "an unchanged run gave a new modification time"
    chmod a-w "$windows_hosts"
    run "$@" "$db_name"; rc_read_only=$rc
    chmod u+w "$windows_hosts"
    rc=$rc_read_only; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    no_leftovers "$windows_hosts"
    ;;
backup)  # each change keeps the content before it beside the hosts file; the first the original
    write_input "$windows_hosts"
    cp "$windows_hosts" "$work/original"
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    same "$windows_hosts.backup" "$work/original"
    run "$@" "$db_name"; expect_rc 0
    same "$windows_hosts.backup" "$work/original"
    make_db '1.2.3.4|seven' '10.0.0.77|new'
    run "$@" "$db_name"; expect_rc 0
    same "$windows_hosts.backup" "$work/expected-crlf"
    ;;
denied)  # as the test user: neither the file nor its folder may be written
    needs_root
    hosts_of_root 644
    cp "$windows_hosts" "$work/before"
    user_db
    chmod a-w "$drive/windows"
    run "$@" "$db_name"
    chmod u+w "$drive/windows"
    expect_ne0
    same "$windows_hosts" "$work/before"
    says 'Feil ved skriving av c:\windows\hosts: Ikke tilgang til fil/mappe (feil 5)'
    no_leftovers "$windows_hosts"
    ;;
locked-folder)  # as the test user: the file may be written, its folder takes no new files
    needs_root
    hosts_of_root 666
    chmod a-w "$drive/windows"
    user_db
    run "$@" "$db_name"
    chmod u+w "$drive/windows"
    expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    [ "$(owner_and_mode "$windows_hosts")" = "root 666" ] || fail "now $(owner_and_mode "$windows_hosts")"
    no_leftovers "$windows_hosts"
    ;;
foreign-owner)  # as the test user, in its own folder: a file of root's keeps its owner
    needs_root
    hosts_of_root 666
    user_db
    run "$@" "$db_name"; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    [ "$(owner_and_mode "$windows_hosts")" = "root 666" ] || fail "now $(owner_and_mode "$windows_hosts")"
    no_leftovers "$windows_hosts"
    ;;
private)  # a file only its owner may read keeps its mode, and so does its backup
    write_input "$windows_hosts"
    cp "$windows_hosts" "$work/original"
    umask 022
    chown "$test_user" "$windows_hosts" "$drive/windows"
    chmod 600 "$windows_hosts"
    user_db
    run "$@" "$db_name"; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    [ "$(owner_and_mode "$windows_hosts")" = "$test_user 600" ] || fail "now $(owner_and_mode "$windows_hosts")"
    no_leftovers "$windows_hosts"
    same "$windows_hosts.backup" "$work/original"
    # Natively the backup is no more readable than the file, whatever the umask; under Wine a new
    # file gets what the folder gives.
    case "$*" in
    *run-wine*) ;;
    *) [ "$(owner_and_mode "$windows_hosts.backup")" = "$test_user 600" ] ||
        fail "the backup is $(owner_and_mode "$windows_hosts.backup")" ;;
    esac
    ;;
backup-link)  # a backup that is a symbolic link: the file it leads to is never written
    write_input "$windows_hosts"
    cp "$windows_hosts" "$work/original"
    printf 'not a backup\n' >"$unix_folder/other"
    cp "$unix_folder/other" "$work/other"
    ln -s ../ferrolin-app-tests/other "$windows_hosts.backup"
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    same "$unix_folder/other" "$work/other"
    same "$windows_hosts" "$work/expected-crlf"
    [ ! -L "$windows_hosts.backup" ] || fail "the backup is still the link"
    same "$windows_hosts.backup" "$work/original"
    no_leftovers "$windows_hosts.backup"
    ;;
link)  # the hosts file is a symbolic link: the link stays, the file it leads to is rewritten
    write_input "$unix_folder/real-hosts"
    ln -s ../ferrolin-app-tests/real-hosts "$windows_hosts"
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    [ -L "$windows_hosts" ] || fail "the link was replaced by a file"
    same "$unix_folder/real-hosts" "$work/expected-crlf"
    no_leftovers "$windows_hosts"
    no_leftovers "$unix_folder/real-hosts"
    ;;
unix-link)  # the -unix file is a symbolic link: the link stays, the file it leads to is rewritten
    write_input "$windows_hosts"
    printf 'old\n' >"$unix_folder/real-hosts"
    ln -s real-hosts "$unix_folder/hosts"
    make_plain_db
    run "$@" "$db_name" -unix 'c:\ferrolin-app-tests\hosts'; expect_rc 0
    [ -L "$unix_folder/hosts" ] || fail "the link was replaced by a file"
    same "$unix_folder/real-hosts" "$work/expected-lf"
    no_leftovers "$unix_folder/hosts"
    ;;
long-name)  # a -unix name of 252 characters: legal, but a temporary name beside it is not
    write_input "$windows_hosts"
    name=$(printf '%0230d' 0 | tr 0 n)
    printf 'old\n' >"$unix_folder/$name"
    make_plain_db
    run "$@" "$db_name" -unix "c:\\ferrolin-app-tests\\$name"; expect_rc 0
    same "$unix_folder/$name" "$work/expected-lf"
    no_leftovers "$unix_folder/$name"
    ;;
leftovers)  # temporary files of 100 runs that died never stop a run and stay as they are
    write_input "$windows_hosts"
    i=1
    while [ $i -le 100 ]; do echo "run $i" >"$drive/windows/hosts.ferrolin-$i.tmp"; i=$((i + 1)); done
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    [ "$(ls "$drive/windows" | grep -c 'ferrolin-.*\.tmp')" -eq 100 ] || fail "leftovers changed"
    grep -qx 'run 100' "$drive/windows/hosts.ferrolin-100.tmp" || fail "a leftover was written"
    ;;
attributes)  # Windows build only: the command is "run-wine.sh ferrolin.exe", so $1 runs attrib
    wine_runner=$1
    write_input "$windows_hosts"
    # Wine's attrib takes one attribute per call.
    "$wine_runner" attrib +h 'c:\windows\hosts' >/dev/null 2>&1
    "$wine_runner" attrib +s 'c:\windows\hosts' >/dev/null 2>&1
    "$wine_runner" attrib 'c:\windows\hosts' >"$work/attributes-before" 2>&1
    flags=$(cut -c1-10 "$work/attributes-before")
    case $flags in *H*) ;; *) fail "attrib could not set H: $flags" ;; esac
    case $flags in *S*) ;; *) fail "attrib could not set S: $flags" ;; esac
    make_plain_db
    run "$@" "$db_name"; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    "$wine_runner" attrib 'c:\windows\hosts' >"$work/attributes-after" 2>&1
    same "$work/attributes-after" "$work/attributes-before"
    no_leftovers "$windows_hosts"
    ;;
*)
    fail "unknown scenario"
    ;;
esac
