#!/bin/sh
# The user guide's commands, run as they stand in the guide, one kind per call:
#   guide_run.sh commands <guide> <drive C folder> <work folder> <pdbtool command ...>
#       every pdbtool line of the blocks marked "guide-test: commands", in the guide's order, on a
#       central database in c:\guide\data\ for \\server\data\, each with the exit code its marker
#       lists (0 when it lists none); and no pdbtool command of the guide outside those blocks.
#   guide_run.sh logon-script <guide> <drive C folder> <work folder> <run-wine.sh> <ferrolin.exe>
#       <pdbtool.exe>: the start-up script under Wine's cmd /c, once down each of its branches.
#   guide_run.sh messages <guide> <source folder> <work folder>: each Norwegian text of the table of messages
#       is one the program's sources hold.
# The files live in the drive's folder "guide", removed afterwards; the hosts file is put back.
set -eu
kind=$1 guide=$2
shift 2
export LC_ALL=C

tab=$(printf '\t')

fail() { echo "FAIL (guide, $kind): $*" >&2; exit 1; }

# The lines of each block marked "<!-- guide-test: $1 ... -->": a line "@marker <its words>",
# then the block's lines.
blocks() {
    awk -v kind="$1" '
        $0 ~ "^<!-- guide-test: " kind "( |-->)" { marker = $0; next }
        marker != "" && /^```/ {
            if (inside) { inside = 0; marker = ""; next }
            inside = 1
            words = marker; sub(/^<!-- guide-test: [a-z-]+ ?/, "", words); sub(/ ?-->$/, "", words)
            print "@marker " words
            next
        }
        inside { print }
    ' "$guide"
}

# A path of the guide as this test's: \\server\data\ and \\server\netlogon\ in c:\guide\.
local_path() {
    printf '%s\n' "$1" | sed -e 's/\\\\server\\data\\/c:\\guide\\data\\/g' \
        -e 's/\\\\server\\netlogon\\/c:\\guide\\netlogon\\/g'
}
# The file on this side of c:\ path $1.
native_path() { printf '%s\n' "$1" | sed -e 's/^[cC]:\\//' -e 's/\\/\//g' -e "s|^|$drive/|"; }

# Splits a command line into words as cmd does for a program: blanks separate, double quotes
# group; one word a line in $work/words.
split_words() {
    printf '%s\n' "$1" | awk '{
        word = ""; quoted = 0; any = 0
        for (i = 1; i <= length($0); i++) {
            c = substr($0, i, 1)
            if (c == "\"") { quoted = !quoted; any = 1; continue }
            if (c == " " && !quoted) { if (any) print word; word = ""; any = 0; continue }
            word = word c; any = 1
        }
        if (any) print word
    }' >"$work/words"
}

# Runs the command given ("$@") with the words of $work/words after it.
run_words() {
    while IFS= read -r word; do set -- "$@" "$word"; done <"$work/words"
    "$@" </dev/null
}

setup_drive() {
    folder=$drive/guide
    rm -rf "$folder" "$work"
    # The hosts file that today's Windows reads. Natively names keep their case: the guide's
    # spelling of its folders leads there too.
    hosts_file=$drive/windows/system32/drivers/etc/hosts
    if [ ! -f "$drive/../system.reg" ]; then
        mkdir -p "$drive/windows/system32"
        [ -e "$drive/Windows" ] || ln -s windows "$drive/Windows"
        [ -e "$drive/windows/System32" ] || ln -s system32 "$drive/windows/System32"
    fi
    mkdir -p "$folder/data" "$folder/netlogon" "$work" "$(dirname "$hosts_file")"
    saved_hosts=$work/saved-hosts
    [ ! -e "$hosts_file" ] || mv "$hosts_file" "$saved_hosts"
    trap 'rm -rf "$folder"; rm -f "$hosts_file" "$hosts_file".ferrolin*
        [ ! -e "$saved_hosts" ] || mv "$saved_hosts" "$hosts_file"' EXIT
    # The administrator's PC's own hosts file, as such files are.
    printf '# hosts of the office\r\n127.0.0.1       localhost\r\n10.0.0.2 gateway gateway.example.org\r\n' \
        >"$hosts_file"
    printf '10.0.0.20\tintranet\tintranet.example.org # the intranet\r\n#10.0.0.60 old-printer\r\n' \
        >>"$hosts_file"
}

case $kind in
commands)
    drive=$1 work=$2
    shift 2
    setup_drive
    blocks commands >"$work/blocks"
    count=0
    codes=""
    while IFS= read -r line; do
        case $line in
        '@marker '*)
            codes=${line#@marker }
            continue
            ;;
        pdbtool\ *) ;;
        *) fail "a line that is no pdbtool command in a block of commands: $line" ;;
        esac
        code=0
        if [ -n "$codes" ]; then
            code=${codes%% *}
            case $codes in *' '*) codes=${codes#* } ;; *) codes="" ;; esac
        fi
        command=$(local_path "${line#pdbtool }")
        output=/dev/null
        case $command in
        *' > '*)
            output=$(native_path "${command##* > }")
            command=${command% > *}
            ;;
        esac
        split_words "$command"
        rc=0
        run_words "$@" >"$work/stdout" 2>"$work/stderr" || rc=$?
        printf 'pdbtool %s: exit code %s\n' "$command" "$rc" >>"$work/log"
        [ "$rc" -eq "$code" ] || {
            cat "$work/stdout" "$work/stderr" >&2
            fail "pdbtool $command: exit code $rc, the guide's marker says $code"
        }
        [ "$output" = /dev/null ] || cp "$work/stdout" "$output"
        count=$((count + 1))
    done <"$work/blocks"
    [ "$count" -gt 0 ] || fail "no commands found"
    # Every pdbtool command of the guide is one of those: a line of a block that begins with
    # "pdbtool " and names no placeholder (DATABASE, [OPTION]) and no description after a column
    # of blanks is a command.
    awk '/^```/ { inside = !inside; next } inside && /^pdbtool / { print }' "$guide" |
        grep -v -e '[A-Z][A-Z][A-Z]' -e '\[' -e '   ' >"$work/all" || true
    grep -v '^@marker ' "$work/blocks" | sort >"$work/run"
    sort "$work/all" | comm -23 - "$work/run" >"$work/not-run"
    [ ! -s "$work/not-run" ] || fail "commands of the guide that no test runs: $(cat "$work/not-run")"
    echo "$count commands of the guide run"
    ;;
logon-script)
    drive=$1 work=$2 wine=$3 ferrolin=$4 pdbtool=$5
    setup_drive
    blocks logon-script | grep -v '^@marker ' >"$work/script"
    [ -s "$work/script" ] || fail "no start-up script found"
    while IFS= read -r line; do printf '%s\r\n' "$(local_path "$line")"; done <"$work/script" \
        >"$folder/netlogon/hosts.cmd"
    grep -q 'c:\\guide\\netlogon\\ferrolin.exe c:\\guide\\data\\hosts.pdb' "$folder/netlogon/hosts.cmd" ||
        fail "the script does not run ferrolin.exe on \\\\server\\data\\hosts.pdb"
    cp "$ferrolin" "$folder/netlogon/ferrolin.exe"
    run_script() {
        rm -f "$record"
        rc=0
        "$wine" cmd /c 'c:\guide\netlogon\hosts.cmd' >"$work/stdout" 2>"$work/stderr" </dev/null ||
            rc=$?
        # The script ends with Ferrolin's exit code still set.
        [ "$rc" -eq "$2" ] || fail "cmd /c ended with exit code $rc, expected $2"
        [ -f "$record" ] || fail "the script wrote no line"
        # One line: the date, the time and the text of the branch taken.
        said=$(tr -d '\r' <"$record")
        [ "$(wc -l <"$record")" -eq 1 ] || fail "the script wrote: $said"
        case $said in
        *" $1") ;;
        *) fail "the script wrote '$said', expected its line to end in '$1'" ;;
        esac
    }
    "$wine" "$pdbtool" init 'c:\guide\data\hosts.pdb' >/dev/null </dev/null
    # What the script writes, in %SystemRoot%\Temp (the prefix is there now).
    temp=$(find "$drive" -maxdepth 2 -ipath "$drive/windows/temp" | head -n 1)
    [ -n "$temp" ] || fail "no %SystemRoot%\\Temp in $drive"
    record=$temp/ferrolin-startup.txt
    trap 'rm -rf "$folder" "$record"; rm -f "$hosts_file" "$hosts_file".ferrolin*
        [ ! -e "$saved_hosts" ] || mv "$saved_hosts" "$hosts_file"' EXIT
    "$wine" "$pdbtool" hosts add 'c:\guide\data\hosts.pdb' 10.0.0.21 mail >/dev/null </dev/null
    run_script "hosts file updated" 0
    grep -q "^10.0.0.21${tab}mail" "$hosts_file" || fail "the hosts file lacks the central entry"
    rm "$folder/data/hosts.pdb"
    # The default database, which Ferrolin takes when the named one is missing, is missing too.
    [ -z "$(find "$drive/users" -ipath '*tarvolen/data/pelmoran/hosts.pdb' 2>/dev/null)" ] ||
        fail "the prefix has a default database"
    cp "$hosts_file" "$work/hosts-before"
    run_script "no central list (exit code 2), hosts file left alone" 2
    cmp -s "$hosts_file" "$work/hosts-before" || fail "exit code 2 changed the hosts file"
    "$wine" "$pdbtool" init 'c:\guide\data\hosts.pdb' >/dev/null </dev/null
    # No hosts file to read.
    rm "$hosts_file"
    run_script "Ferrolin failed (exit code 1), see its log" 1
    echo "the start-up script took each of its three branches"
    ;;
messages)
    source=$1 work=$2
    mkdir -p "$work"
    # The first column of the table after the marker: each text in backticks, split at its
    # placeholders; every piece of four characters or more is in a source file of the program.
    awk '/^<!-- guide-test: messages -->/ { on = 1; next } on && !/^\|/ && seen { exit }
        on && /^\|/ { seen = 1; print }' "$guide" | sed -n '3,$p' | cut -d'|' -f2 |
        grep -o '`[^`]*`' | tr -d '`' >"$work/texts" 2>/dev/null || true
    [ -s "$work/texts" ] || fail "no messages found"
    find "$source/app" "$source/env" "$source/textfile" "$source/db" \
        \( -name '*.cpp' -o -name '*.h' \) ! -name '*_test.cpp' ! -path '*/testing/*' \
        >"$work/sources"
    count=0
    while IFS= read -r text; do
        # The log's "FEIL: " and "ADVARSEL: " come from its Error and Warning calls: a piece of
        # their own.
        printf '%s\n' "$text" | sed -e 's/^\(FEIL\|ADVARSEL\): /\1@/' \
            -e 's/(feil [0-9N]*)/@/g' -e 's/\.\.\./@/g' \
            -e 's/\b\(FILE\|DB\|N\|M\|[0-9][0-9]*\)\b/@/g' | tr '@' '\n' |
            sed -e 's/^[ :;]*//' -e 's/[ :;]*$//' >"$work/pieces"
        while IFS= read -r piece; do
            [ "${#piece}" -ge 4 ] || continue
            escaped=$(printf '%s\n' "$piece" | sed 's/"/\\"/g')
            # shellcheck disable=SC2046 # one file name a line, none with a blank
            grep -qF -e "$piece" -e "$escaped" $(cat "$work/sources") ||
                fail "no source holds \"$piece\" (of \"$text\")"
            count=$((count + 1))
        done <"$work/pieces"
    done <"$work/texts"
    echo "$count pieces of the guide's messages found in the sources"
    ;;
*)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
