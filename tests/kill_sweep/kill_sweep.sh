#!/bin/bash
# Kills a job of ferrolin or pdbtool just before one of its file-changing system calls, with no
# clean-up at all (strace's fault injection delivers SIGKILL as the call starts), for each such
# call of the job in turn; after each kill checks what must hold wherever a process dies, then runs
# the job again and checks that it completes and leaves nothing behind.
#   kill_sweep.sh all|sample WORK FERROLIN PDBTOOL [JOB ...]
# "all" tries every call; "sample" every call that renames, flushes, cuts or removes a file and
# every tenth of the others. Prints one line for each job and call, and exits 1 on any failure.
set -u
mode=$1 work=$2 ferrolin=$3 pdbtool=$4
shift 4
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(return return-backup symlink hardlink foreign-owner unix unix-link
    new-database init init-existing add replace import remove)
syscalls=(openat write fsync ftruncate rename renameat2 unlink close)
export LC_ALL=C ASAN_OPTIONS=detect_leaks=0  # LeakSanitizer cannot run under ptrace

root=$work/root
c=$root/c
db_name='C:\db\hosts.pdb'
db=$c/db/hosts.pdb
hosts=$c/windows/system32/drivers/etc/hosts
unix=$c/unix/hosts
settings=$c/TARVOLEN.INI
export FERROLIN_ROOT=$root

tool() { (cd "$c" && "$pdbtool" "$@"); }
# The job's command; $1 is the job.
job_command() {
    case $1 in
    return | return-backup | symlink | hardlink | foreign-owner | new-database)
        echo "$ferrolin" "$db_name" -return ;;
    unix | unix-link) echo "$ferrolin" "$db_name" -unix 'C:\unix\hosts' ;;
    init | init-existing) echo "$pdbtool" init "$db_name" ;;
    add) echo "$pdbtool" hosts add "$db_name" 10.0.0.7 seventh seventh.example --comment added ;;
    replace) echo "$pdbtool" hosts add --replace "$db_name" 10.0.0.2 second-again ;;
    import) echo "$pdbtool" hosts import "$db_name" 'C:\windows\system32\drivers\etc\hosts' ;;
    remove) echo "$pdbtool" hosts remove "$db_name" 10.0.0.2 ;;
    esac
}

# The files of a job before it runs, in $work/start (copied back before every run).
prepare() {
    local job=$1
    rm -rf "$root" "$work/start"
    mkdir -p "$(dirname "$hosts")" "$c/db" "$c/unix" "$c/elsewhere"
    printf '[STANDARD]\r\nLogToFile=0\r\n' >"$settings"
    [ "$job" != return-backup ] || printf '[PELMORAN-SERVER]\r\nCreateBackup=1\r\n' >>"$settings"
    {
        # Comment lines are not written back: the new file is shorter than the old one.
        for n in 1 2 3 4 5 6 7 8 9 10 11 12; do
            printf '# the PC'"'"'s own hosts file, line %s of its notes\r\n' $n
        done
        printf '127.0.0.1 localhost\r\n'
        for n in 1 2 3 4 5 6; do printf '10.9.9.%s local-%s local-%s.example # kept\r\n' $n $n $n; done
        printf '10.0.0.1 first-local\r\n'
    } >"$hosts"
    if [ "$job" != new-database ] && [ "${job%-existing}" != init ]; then
        tool init "$db_name" >/dev/null || return 1
        for n in 1 2 3 4 5; do
            tool hosts add "$db_name" 10.0.0.$n host-$n host-$n.example --comment "record $n" \
                >/dev/null || return 1
        done
    fi
    [ "$job" != return-backup ] || cp "$db" "$db.backup"
    printf '10.1.1.1 old-unix-line\n' >"$unix"
    case $job in
    symlink) mv "$hosts" "$c/elsewhere/hosts"; ln -s ../../../../elsewhere/hosts "$hosts" ;;
    hardlink) ln "$hosts" "$c/elsewhere/hosts-second-name" ;;
    foreign-owner) chown nobody "$hosts" ;;
    unix-link) mv "$unix" "$c/elsewhere/unix-hosts"; ln -s ../elsewhere/unix-hosts "$unix" ;;
    esac
    # One run before, so that the settings file and the folders are there as on every later day;
    # the hosts file then as it was, so that the job has it to write (through a link, into each
    # name, keeping its owner). For init-existing that run creates the database, without a list.
    cp "$hosts" "$work/hosts.first"
    [ "$job" != init-existing ] || printf '[PELMORAN-SERVER]\r\nAutoCreateDatabase=1\r\n' >>"$settings"
    (cd "$c" && "$ferrolin" "$db_name" >/dev/null 2>&1)
    # Without the database it names ferrolin created the one of its data folder.
    [ "$job" != init-existing ] || mv "$c/Tarvolen/data/pelmoran/hosts.pdb" "$db" || return 1
    cp "$work/hosts.first" "$hosts"
    [ "$job" != new-database ] || printf '[PELMORAN-SERVER]\r\nAutoCreateDatabase=1\r\n' >>"$settings"
    cp -a "$root" "$work/start"
}
restore() { rm -rf "$root"; cp -a "$work/start" "$root"; }

# What a reader sees of the database: the list, or "none" when there is no database.
list_of() { if [ -e "$db" ]; then tool hosts list "$db_name" 2>&1; else echo none; fi; }
# Every file the job may write, whole (a link is followed): the one file of that name.
snapshot() {
    local out=$1
    rm -rf "$out"
    mkdir -p "$out"
    for f in "$hosts" "$hosts.ferrolin" "$hosts.ferrolin-own" "$hosts.backup" "$unix" "$settings" "$db.backup"; do
        local name
        name=$(basename "$(dirname "$f")")-$(basename "$f")
        if [ -e "$f" ]; then cp -L "$f" "$out/$name"; else : >"$out/$name.missing"; fi
        # The old content kept beside a file that is being rewritten in place.
        [ ! -e "$f.ferrolin-old" ] || cp "$f.ferrolin-old" "$out/$name.kept"
    done
    list_of >"$out/list"
}
# A new database's temporary file stays after ferrolin: other PCs may be creating the database at
# the same moment, each in a file of its own. pdbtool init removes those no one writes.
leftovers() {
    case $job in
    init | init-existing) find "$root" -name '*.ferrolin-*.tmp' | sed "s|$root/||" ;;
    *) find "$root" -name '*.ferrolin-*.tmp' ! -name 'hosts.pdb.ferrolin-*' | sed "s|$root/||" ;;
    esac
}
kept_leftovers() { find "$root" -name 'hosts.pdb.ferrolin-*.tmp' | wc -l; }

failures=0
problem() { echo "  FAIL $job $syscall#$n: $*"; failures=$((failures + 1)); bad=1; }

# After a kill: each file old or new, whole; the database whole, every old record still listed.
check_after_kill() {
    snapshot "$work/killed"
    for f in "$work/before"/*; do
        local name
        name=$(basename "$f")
        case $name in list | *.kept) continue ;; esac
        # A rewrite in place cut short: torn, with the old content whole beside it for the next
        # run to put back.
        if cmp -s "$work/killed/$name" "$f" 2>/dev/null ||
            cmp -s "$work/killed/$name.kept" "$f" 2>/dev/null ||
            cmp -s "$work/killed/$name" "$work/after/$name" 2>/dev/null ||
            { [ -e "$work/after/$name" ] && [ -e "$work/killed/$name" ] && [ "${name%.missing}" != "$name" ]; }; then
            continue
        fi
        problem "$name is neither the old one nor the new one"
    done
    if [ -e "$db" ]; then
        local checked
        checked=$(tool check "$db_name" 2>&1)
        case $checked in *"no problems"*) ;; *) problem "check: $checked" ;; esac
        [ "$(cat "$work/before/list")" = none ] || while IFS= read -r line; do
            # A database without a list has no records to lose.
            case $line in "pdbtool: "*) continue ;; esac
            # The record removed or replaced may read as the old one or the new one.
            case $job in remove | replace) case $line in *"	10.0.0.2	"*) continue ;; esac ;; esac
            grep -qxF -- "$line" "$work/killed/list" || problem "record lost: $line"
        done <"$work/before/list"
    fi
    case $job in symlink) [ -L "$hosts" ] || problem "the link is gone" ;; esac
    case $job in hardlink) [ "$(stat -c %h "$hosts")" = 2 ] || problem "the second name is gone" ;; esac
}

# The files whose lines differ between the snapshot $1 and the next run's; their order follows the
# file the run found, and the positions of the records appended follow what the killed run
# appended before it died.
differing() {
    for f in "$1"/*; do
        local name
        name=$(basename "$f")
        # The backups are what the next run found, and the lines the database gave are
        # remembered as the next run saw them.
        case $name in db-hosts.pdb.backup | etc-hosts.backup | etc-hosts.ferrolin*) continue ;; esac
        if [ "$name" = list ]; then
            cut -f2- "$f" | sort >"$work/after.sorted"
            cut -f2- "$work/next/$name" | sort >"$work/next.sorted"
        else
            sort "$f" >"$work/after.sorted"
            sort "$work/next/$name" >"$work/next.sorted"
        fi
        cmp -s "$work/after.sorted" "$work/next.sorted" || echo "$name"
    done
}
same_lines_as() { [ -z "$(differing "$1")" ]; }

# The job run again: it completes, ends as a run that was never killed, and leaves nothing.
check_next_run() {
    local rc=0
    (cd "$c" && $command >"$work/next.out" 2>&1) || rc=$?
    # A job the killed run had done already is refused as done ("already", "is not in").
    [ "$rc" -eq "$expected_rc" ] ||
        { [ "$rc" -eq 1 ] && grep -qE 'already|is not in' "$work/next.out"; } ||
        problem "next run ended with $rc: $(head -c 300 "$work/next.out")"
    snapshot "$work/next"
    # The same lines as after a run never killed, or as after that run and one more: a run killed
    # once its entries were in the list leaves the PC's lines of them to the next run, where the
    # list's entries take their place as on every run after a "-return".
    same_lines_as "$work/after" || same_lines_as "$work/after-again" ||
        problem "after the next run $(differing "$work/after") differs from a run never killed"
    # However often init ran, killed or not, the database has one list.
    case $job in init | init-existing)
        local lists
        lists=$(tool dump "$db_name" 2>&1 | grep -c '"Hosts"')
        [ "$lists" = 1 ] || problem "$lists \"Hosts\" lists after the next run"
        local checked
        checked=$(tool check "$db_name" 2>&1)
        case $checked in *"no problems"*) ;; *) problem "check after the next run: $checked" ;; esac
        case $checked in *note:*) problem "check after the next run: $checked" ;; esac
        ;;
    esac
    local left
    left=$(leftovers)
    [ -z "$left" ] || problem "left behind after the next run: $left"
}

kept=0
for job in "${jobs[@]}"; do
    # Without the database it names ferrolin uses the one of its data folder.
    if [ "$job" = new-database ]; then
        db_name='C:\Tarvolen\data\pelmoran\hosts.pdb' db=$c/Tarvolen/data/pelmoran/hosts.pdb
    else
        db_name='C:\db\hosts.pdb' db=$c/db/hosts.pdb
    fi
    command=$(job_command "$job")
    prepare "$job" || { echo "FAIL $job: could not prepare"; failures=$((failures + 1)); continue; }
    snapshot "$work/before"
    expected_rc=0
    traced=$work/trace
    (cd "$c" && strace -f -qq -o "$traced" -e trace=openat,write,fsync,ftruncate,rename,renameat2,unlink,close \
        $command >/dev/null 2>&1) || expected_rc=$?
    snapshot "$work/after"
    (cd "$c" && $command >/dev/null 2>&1) || true
    snapshot "$work/after-again"
    for syscall in "${syscalls[@]}"; do
        calls=$(grep -cE "^[0-9]+ +$syscall\(" "$traced")
        tried=0 failed_here=0
        for ((n = 1; n <= calls; n++)); do
            case $syscall in
            rename | renameat2 | fsync | ftruncate | unlink) ;;
            *) [ "$mode" = all ] || [ $((n % 10)) -eq 1 ] || continue ;;
            esac
            restore
            bad=0
            (
                cd "$c" || exit
                strace -f -qq -o /dev/null -e trace="$syscall" \
                    -e inject="$syscall":signal=SIGKILL:when=$n $command >/dev/null 2>&1
                exit 0
            ) 2>/dev/null
            check_after_kill
            check_next_run
            kept=$((kept + $(kept_leftovers)))
            tried=$((tried + 1))
            failed_here=$((failed_here + bad))
        done
        printf '%-14s %-10s calls %4d  kills %4d  failed %4d\n' "$job" "$syscall" "$calls" \
            "$tried" "$failed_here"
    done
done
echo "kill sweep: $failures failure(s); $kept temporary file(s) of a new database kept"
[ "$failures" -eq 0 ]
