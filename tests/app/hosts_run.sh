#!/bin/sh
# Whole-program runs of ferrolin on a PC's hosts file, one scenario per call.
#   hosts_run.sh <scenario> <drive C folder> <work folder> <command ...>
# The command runs ferrolin: natively the program with FERROLIN_ROOT set, under Wine run-wine.sh
# with ferrolin.exe. Natively the drive folder is the work folder's own; under Wine it is the
# build prefix's drive_c, shared with other tests, so every file touched there is put back.
set -eu
scenario=$1 drive=$2 work=$3
shift 3
export LC_ALL=C

windows_hosts=$drive/windows/hosts
nt_folder=$drive/winnt/system32/drivers/etc
unix_folder=$drive/ferrolin-app-tests
logged_folder=$drive/ferrolin-logged
mkdir -p "$work" "$drive/windows"
rm -rf "$work/saved"
mkdir "$work/saved"

restore() {
    rm -f "$windows_hosts" "$drive"/windows/hosts.ferrolin-*.tmp
    [ ! -e "$work/saved/hosts" ] || mv "$work/saved/hosts" "$windows_hosts"
    [ ! -e "$work/saved/no-winnt" ] || rm -rf "$drive/winnt"
    rm -rf "$unix_folder" "$logged_folder"
}
[ ! -e "$windows_hosts" ] || mv "$windows_hosts" "$work/saved/hosts"
[ -e "$drive/winnt" ] || touch "$work/saved/no-winnt"
trap restore EXIT
mkdir -p "$unix_folder"

fail() { echo "FAIL ($scenario): $*" >&2; [ ! -s "$work/stderr" ] || cat "$work/stderr" >&2; exit 1; }

# The hosts file of the scenarios, CR LF and LF lines mixed, Norwegian letters in Windows-1252.
write_input() {
    printf '# A comment line\r\n127.0.0.1\t localhost\r\n   \r\n' >"$1"
    printf '10.0.0.1\talpha\talpha.example\t# note\r\n' >>"$1"
    printf '10.0.0.2 beta beta.example #tight comment\n' >>"$1"
    printf '192.168.100.100 fifteen.example\r\n#10.0.0.3 disabled.example\r\n' >>"$1"
    printf '10.0.0.4 dup-old\r\n10.0.0.5 m\370te.example  # \346\370\345\r\n' >>"$1"
    printf '10.0.0.4 dup-new\r\n1.2.3.4 seven' >>"$1"
}
# What ferrolin writes from it, with the line end $2.
write_expected() {
    printf "127.0.0.1\tlocalhost\t$2" >"$1"
    printf "10.0.0.1\talpha\talpha.example\t# note$2" >>"$1"
    printf "10.0.0.2\tbeta\tbeta.example\t# tight comment$2" >>"$1"
    printf "#10.0.0.3\t\tdisabled.example$2" >>"$1"
    printf "10.0.0.5\t\tm\370te.example\t# \346\370\345$2" >>"$1"
    printf "10.0.0.4\tdup-new\t$2" >>"$1"
    printf "1.2.3.4\tseven\t$2" >>"$1"
}
write_expected "$work/expected-crlf" '\r\n'
write_expected "$work/expected-lf" '\n'

# Runs ferrolin with the arguments; its exit code in $rc, its standard error in $work/stderr.
run() {
    rc=0
    "$@" 2>"$work/stderr" >/dev/null || rc=$?
}
expect_rc() { [ "$rc" -eq "$1" ] || fail "exit code $rc, expected $1"; }
expect_ne0() { [ "$rc" -ne 0 ] || fail "exit code 0 after an error"; }
same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }
says() { grep -qF -- "$1" "$work/stderr" || fail "no '$1' in the output"; }
no_leftovers() {
    ! ls "$(dirname "$1")" | grep -q 'ferrolin-.*\.tmp' || fail "temporary file left beside $1"
}

case $scenario in
rewrite)  # rewritten byte for byte; a second run changes nothing
    write_input "$windows_hosts"
    run "$@"; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    run "$@"; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    no_leftovers "$windows_hosts"
    [ ! -e "$drive/winnt" ] || [ ! -e "$work/saved/no-winnt" ] || fail "c:\\winnt was created"
    ;;
fallback)  # without c:\windows\hosts the NT path is read and written
    mkdir -p "$nt_folder"
    write_input "$nt_folder/hosts"
    run "$@"; expect_rc 0
    same "$nt_folder/hosts" "$work/expected-crlf"
    [ ! -e "$windows_hosts" ] || fail "c:\\windows\\hosts was created"
    ;;
unix)  # -unix writes the same lines with LF alone
    write_input "$windows_hosts"
    run "$@" -unix 'c:\ferrolin-app-tests\hosts'; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    same "$unix_folder/hosts" "$work/expected-lf"
    ! grep -q "$(printf '\r')" "$unix_folder/hosts" || fail "CR in the Unix file"
    ;;
unix-last)  # -unix without a name: the hosts file is written, then a clear error
    write_input "$windows_hosts"
    run "$@" -unix; expect_ne0
    same "$windows_hosts" "$work/expected-crlf"
    says "-unix mangler filnavn"
    ;;
read-only)  # a read-only hosts file: an error naming it, the old file intact
    write_input "$windows_hosts"
    cp "$windows_hosts" "$work/before"
    chmod a-w "$windows_hosts"
    run "$@"; expect_ne0
    same "$windows_hosts" "$work/before"
    says 'c:\windows\hosts: Ikke tilgang til fil/mappe (feil 5)'
    no_leftovers "$windows_hosts"
    chmod u+w "$windows_hosts"
    ;;
help)  # -help shows the usage and touches nothing
    write_input "$windows_hosts"
    cp "$windows_hosts" "$work/before"
    run "$@" -help -unix 'c:\ferrolin-app-tests\hosts'; expect_rc 0
    same "$windows_hosts" "$work/before"
    [ ! -e "$unix_folder/hosts" ] || fail "-help wrote the Unix file"
    says "ferrolin [databasefilnavn] [-unix unixhostfilnavn] [-return]"
    ;;
full)  # a 201st entry stops the job before anything is written
    i=0
    while [ $i -lt 201 ]; do printf '10.1.%d.%d host%d\r\n' $((i / 200)) $((i % 200)) $i; i=$((i + 1)); done >"$windows_hosts"
    cp "$windows_hosts" "$work/before"
    run "$@" -unix 'c:\ferrolin-app-tests\hosts'; expect_ne0
    same "$windows_hosts" "$work/before"
    [ ! -e "$unix_folder/hosts" ] || fail "the Unix file was written"
    says "Hosttabellen er full: mer enn 200"
    ;;
missing)  # no hosts file at all: an error naming the NT path, nothing created
    run "$@"; expect_ne0
    says 'c:\winnt\system32\drivers\etc\hosts'
    [ ! -e "$windows_hosts" ] || fail "c:\\windows\\hosts was created"
    ;;
logged)  # a whole run with logging on: start lines, login line and summary in their order
    mkdir -p "$logged_folder/log"
    write_input "$windows_hosts"
    cd "$logged_folder"  # its TARVOLEN.INI is the run's settings file
    # A first run makes sure that the profile has the folder tree, which would register its own
    # log folder; the second one logs into the folder that its settings file names.
    run "$@"; expect_rc 0
    printf '[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n' >"$logged_folder/TARVOLEN.INI"
    printf '[FOLDERS]\r\nlog_folder=C:\\ferrolin-logged\\log\r\n' >>"$logged_folder/TARVOLEN.INI"
    run "$@"; expect_rc 0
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
denied)  # as the test user, in a folder where the system refuses it new files
    write_input "$windows_hosts"
    cp "$windows_hosts" "$work/before"
    chmod a-w "$drive/windows"
    run "$@"
    chmod u+w "$drive/windows"
    expect_ne0
    same "$windows_hosts" "$work/before"
    says 'Feil ved oppretting av c:\windows\hosts: Ikke tilgang til fil/mappe (feil 5)'
    no_leftovers "$windows_hosts"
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
    run "$@"; expect_rc 0
    same "$windows_hosts" "$work/expected-crlf"
    "$wine_runner" attrib 'c:\windows\hosts' >"$work/attributes-after" 2>&1
    same "$work/attributes-after" "$work/attributes-before"
    no_leftovers "$windows_hosts"
    ;;
*)
    fail "unknown scenario"
    ;;
esac
