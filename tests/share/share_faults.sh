# The fault cases of share_run.sh, sourced by it: a run of ferrolin on the share while the server
# is stopped (smbd killed by its ids) or the link is cut, at a phase chosen from what smbd's log
# says the run has done, never from the seconds since its start:
#   list-read-stop, list-read-cut       a plain run, while the "Hosts" list is read: the run has
#                                       read part of the list (a read beyond its first 300,000
#                                       bytes served), more is to come
#   return-write-stop                   -return, once the first write of its entries is served
#   return-write-cut                    -return, once the write that links its records into the
#                                       list is served: the write was done, its reply is lost
# Expected: no file is half written (each is the old one or the new one); a list read that failed
# writes nothing and ends with exit code 2 and a "FEIL:" line naming the database; a -return whose
# write failed ends with exit code 1 and a "FEIL:" line, and says no more than that its entries
# may or may not be in the list; once the server or the link is back, the next run completes as
# a run never hindered would, and what the dead run left on the share is gone.
#
# The database is large (3,000 records, about 2 MB), so that its list takes many reads. The
# runs keep no backup of the database (its copy would read the file first).

# The database of the cases, made once per kind on the local folder.
fault_database() {
    [ ! -f "$work/$kind/faults.pdb" ] || return 0
    central_hosts 3000 >"$(pc_drive 1)/central-big.txt"
    rm -f "$work/local"/hosts.pdb*
    pdbtool 1 init "$local_db" >/dev/null 2>&1 || fail "pdbtool init of the large database"
    pdbtool 1 hosts import "$local_db" 'C:\central-big.txt' >/dev/null 2>&1 ||
        fail "pdbtool import of the large database"
    cp "$work/local/hosts.pdb" "$work/$kind/faults.pdb"
}
# fault_start <database folder> <-return or "">: PC 1 as before its first run on that database,
# which is the large one.
fault_start() {
    drive=$(pc_drive 1) etc=$(pc_etc 1)
    rm -f "$etc"/hosts* "$(pc_log 1)"
    first_hosts >"$etc/hosts"
    [ -z "$2" ] || more_hosts >>"$etc/hosts"
    rm -f "$1"/hosts.pdb*
    cp "$work/$kind/faults.pdb" "$1/hosts.pdb"
    chown "$lab_user" "$1/hosts.pdb"
}
# The files of PC 1 and the list into <folder>.
fault_keep() {
    rm -rf "$1"
    mkdir -p "$1"
    # Not hosts.ferrolin-list, the list's copy, which names the database and differs with it.
    for file in "$(pc_etc 1)"/hosts*; do
        case $file in *.ferrolin-list) continue ;; esac
        [ ! -e "$file" ] || cp "$file" "$1/"
    done
}
# The entries of a hosts file, one blank between fields, sorted.
entries() { tr -d '\r' <"$1" | tr -s ' \t' '  ' | sed 's/ $//' | sort; }
same_files() { diff -r "$1" "$2" >/dev/null 2>&1; }
log_text() { tr -d '\r' <"$(pc_log 1)" 2>/dev/null || true; }

fault_case() {
    case=$1
    case $case in
    list-read-stop | list-read-cut) return_option="" ;;
    return-write-stop | return-write-cut) return_option=-return ;;
    *) fail "no fault case $case" ;;
    esac
    phase="$kind, $case"
    folder=$work/$kind/$case
    rm -rf "$folder"
    mkdir -p "$folder"
    fault_database
    printf '[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n[FOLDERS]\r\nlog_folder=C:\\ferrolin-log\r\n' \
        >"$(pc_settings 1)"

    # What a run never hindered does, on the local folder: the new files.
    fault_start "$work/local" "$return_option"
    fault_keep "$folder/old"
    rc=0
    ferrolin 1 "$local_db" $return_option >/dev/null 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || fail "the run on the local folder ended with $rc"
    fault_keep "$folder/new"
    # The writes of that run on the share, as smbd counts them.
    fault_start "$lab/share" "$return_option"
    mark=$(lab_log_mark)
    ferrolin 1 "$share_db" $return_option >/dev/null 2>&1 || fail "the run on the share failed"
    # Which of its writes links the appended records into the list: the first write inside the
    # old file after one beyond its end.
    size=$(stat -c %s "$work/$kind/faults.pdb")
    linking=$(tail -n "+$((mark + 1))" "$lab/server/smbd.log" |
        sed -n 's/.*file hosts\.pdb, length=[0-9]* offset=\([0-9]*\) wrote=.*/\1/p' |
        awk -v size="$size" '{ n++ } $1 >= size { appended = 1 } appended && $1 < size { print n; exit }')
    # Only a -return writes; a plain run's phase is a read.
    [ -n "$linking" ] || [ -z "$return_option" ] ||
        fail "the unhindered -return on the share wrote no link to its records"
    fault_keep "$folder/share-new"
    same_files "$folder/new" "$folder/share-new" || fail "an unhindered run on the share gave other files"

    delay_before=$lab_delay
    for attempt in 1 2; do
        fault_start "$lab/share" "$return_option"
        case $case in
        list-read-*) count=1 pattern='file hosts\.pdb, length=[0-9]+ offset=([3-9][0-9][0-9][0-9][0-9][0-9]|[1-9][0-9][0-9][0-9][0-9][0-9][0-9]+) read=' ;;
        return-write-stop) count=1 pattern='file hosts\.pdb, .* wrote=' ;;
        return-write-cut) count=$linking pattern='file hosts\.pdb, .* wrote=' ;;
        esac
        mark=$(lab_log_mark)
        started=$(date +%s)
        ferrolin 1 "$share_db" $return_option >"$folder/out" 2>&1 &
        run=$!
        lab_wait_log "$mark" "$count" "$pattern" 120 || { wait "$run" || true; fail "smbd's log never showed the phase ($pattern)"; }
        case $case in
        *-stop) lab_stop_server ;;
        *-cut) lab_freeze; lab_link_down; lab_thaw ;;
        esac
        rc=0
        wait "$run" || rc=$?
        took=$(($(date +%s) - started))
        # Did the fault land in the phase? The list read must have had more to read; a -return
        # that ended with 0 got every reply before the fault.
        late=""
        case $case in
        list-read-*)
            size=$(stat -c %s "$work/$kind/faults.pdb")
            served=$(tail -n "+$((mark + 1))" "$lab/server/smbd.log" |
                sed -n 's/.*file hosts\.pdb, length=[0-9]* offset=\([0-9]*\) read=\([0-9]*\).*/\1 \2/p' |
                awk 'BEGIN { m = 0 } { if ($1 + $2 > m) m = $1 + $2 } END { print m }')
            [ "$served" -lt "$size" ] || late="the whole list was served before the fault"
            ;;
        return-write-*) [ "$rc" -ne 0 ] || late="the run ended before the fault" ;;
        esac
        case $case in
        *-stop) lab_start_server ;;
        *-cut) lab_link_up ;;
        esac
        [ -n "$late" ] || break
        # Too late on a busy machine: once more on a slower link.
        [ "$attempt" -eq 1 ] || fail "the fault came too late twice: $late"
        echo "$kind, $case: $late; again at 100 ms"
        lab_set_delay 100
    done
    fault_keep "$folder/after"
    log_text >"$folder/log"
    printf "%s\n" "$kind, $case: exit code $rc after $took s; the log says: $(grep -E "FEIL|ADVARSEL" "$folder/log" | tr "\n" " ")"

    # Every file is the old one or the new one.
    for file in $(ls "$folder/old" "$folder/new" "$folder/after" | grep '^hosts' | sort -u); do
        if [ -e "$folder/after/$file" ]; then
            cmp -s "$folder/after/$file" "$folder/old/$file" 2>/dev/null ||
                cmp -s "$folder/after/$file" "$folder/new/$file" 2>/dev/null ||
                fail "$file is neither the old one nor the new one"
        else
            [ ! -e "$folder/old/$file" ] || [ ! -e "$folder/new/$file" ] || fail "$file is gone"
        fi
    done
    grep -q 'FEIL: ' "$folder/log" ||
        fail "the log has no FEIL: line: $(cat "$folder/log")"
    case $case in
    list-read-*)
        [ "$rc" -eq 2 ] || fail "exit code $rc, not 2, after the list could not be read"
        same_files "$folder/after" "$folder/old" || fail "a file was written from a list read short"
        grep 'FEIL: ' "$folder/log" | grep -qF 'server\data\hosts.pdb' ||
            fail "no FEIL: line names the database"
        ;;
    return-write-*)
        [ "$rc" -eq 1 ] || fail "exit code $rc, not 1, after -return's write failed"
        # The database is written in place: whole after the fault, whatever it holds.
        pdbtool 1 check "$share_db" | tr -d '\r' | grep -q ', no problems$' ||
            fail "pdbtool check right after the fault: $(pdbtool 1 check "$share_db")"
        pdbtool 1 hosts list "$share_db" | tr -d '\r' | cut -f2 >"$folder/listed"
        # The connection went: the run cannot know what the server wrote, and says so.
        grep 'FEIL: ' "$folder/log" | grep -qF "$(printf 'oppf\370ringene kan v\346re kommet inn i listen eller ikke')" ||
            fail "$(grep -c '^10\.8\.0\.' "$folder/listed" || true) returned entries are in the list, and no FEIL: line says they may be"
        ;;
    esac

    # The next run, with everything back, does the job and clears up.
    phase="$kind, the run after $case"
    rc=0
    ferrolin 1 "$share_db" $return_option >"$folder/out" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || fail "the next run ended with $rc: $(log_text | grep FEIL)"
    fault_keep "$folder/next"
    if [ "$case" = return-write-cut ]; then
        # The entries went into the list without the run knowing: the next run finds the PC's
        # own lines in the list and writes the list's copies of them, so the hosts file holds the
        # same entries as after a run never hindered, not the same bytes.
        [ "$(entries "$folder/next/hosts")" = "$(entries "$folder/new/hosts")" ] ||
            fail "the next run's hosts file holds other entries than a run never hindered"
    else
        same_files "$folder/next" "$folder/new" || fail "the next run's files differ from a run never hindered"
    fi
    if [ -n "$return_option" ]; then
        pdbtool 1 hosts list "$share_db" | tr -d '\r' | cut -f2 | grep '^10\.8\.0\.' | sort >"$folder/returned"
        [ "$(wc -l <"$folder/returned")" -eq 10 ] && [ -z "$(uniq -d "$folder/returned")" ] ||
            fail "the returned entries are not each once in the list: $(tr '\n' ' ' <"$folder/returned")"
    fi
    pdbtool 1 check "$share_db" | tr -d '\r' | grep -q ', no problems$' || fail "pdbtool check after $case"
    no_leftovers "$lab/share"
    [ "$lab_delay" = "$delay_before" ] || lab_set_delay "$delay_before"
    echo "$kind, $case: as expected"
}
