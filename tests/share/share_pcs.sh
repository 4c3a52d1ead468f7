# The PCs of the share tests and what they hold, sourced by share_run.sh and share_bench.sh.
# Needs $work, $kind (native or wine), the programs ($ferrolin_program, $pdbtool_program; under
# Wine $run_wine and $base_prefix), $lab_data and fail().

# --- PCs ---------------------------------------------------------------------------------
# make_pc <pc>: a PC of the kind in use, whose drive S: is the local folder $work/local and whose
# \\server\data is the share. pc_drive <pc>: the Linux folder of its drive C:. on_pc <pc>
# <program> [arguments...]: runs a program there, in the PC's working folder; its settings file
# there logs verbosely into C:\ferrolin-log and, natively, keeps a backup of the database.
pcs_made=""
make_pc() {
    pc_folder=$work/$kind/pc$1
    case $kind in
    native)
        mkdir -p "$pc_folder/root/c/windows/system32/drivers/etc" "$pc_folder/root/unc/server"
        ln -sfn "$work/local" "$pc_folder/root/s"
        ln -sfn "$lab_data" "$pc_folder/root/unc/server/data"
        run_folder=$pc_folder/root/c/run
        ;;
    wine)
        "$here/../wine/clone-prefix.sh" "$base_prefix" "$pc_folder/prefix" s "$work/local" ||
            fail "cannot clone the Wine prefix"
        pcs_made="$pcs_made $pc_folder/prefix"
        mkdir -p "$pc_folder/prefix/dosdevices/unc/server"
        ln -sfn "$lab_data" "$pc_folder/prefix/dosdevices/unc/server/data"
        run_folder=$pc_folder/run
        ;;
    esac
    mkdir -p "$run_folder" "$(pc_drive "$1")/ferrolin-log"
    # The first logon makes the profile's folders and registers its own log folder; the settings
    # of the runs that count come after it.
    on_pc "$1" "$ferrolin_program" -help >/dev/null 2>&1 || true
    printf '[STANDARD]\r\nLogToFile=1\r\nVerboseLogging=1\r\n[FOLDERS]\r\nlog_folder=C:\\ferrolin-log\r\n' \
        >"$(pc_settings "$1")"
    # The database's backup is a temporary file renamed into place (see new_share_database).
    [ "$kind" = wine ] || printf '[PELMORAN-SERVER]\r\nCreateBackup=1\r\n' >>"$(pc_settings "$1")"
}
pc_drive() {
    case $kind in
    native) echo "$work/$kind/pc$1/root/c" ;;
    wine) echo "$work/$kind/pc$1/prefix/drive_c" ;;
    esac
}
# The folder of the hosts file Windows reads, and Ferrolin with it.
pc_etc() { echo "$(pc_drive "$1")/windows/system32/drivers/etc"; }
pc_settings() {
    case $kind in
    native) echo "$work/$kind/pc$1/root/c/run/TARVOLEN.INI" ;;
    wine) echo "$work/$kind/pc$1/run/TARVOLEN.INI" ;;
    esac
}
pc_log() { echo "$(pc_drive "$1")/ferrolin-log/ferrolin.log"; }
on_pc() {
    pc_folder=$work/$kind/pc$1
    shift
    case $kind in
    native) (cd "$pc_folder/root/c/run" && exec env FERROLIN_ROOT="$pc_folder/root" timeout -k 5 120 "$@") ;;
    wine) (cd "$pc_folder/run" && FERROLIN_WINEPREFIX="$pc_folder/prefix" FERROLIN_WINE_TIMEOUT=120 \
        exec "$run_wine" "$@") ;;
    esac
}
stop_pcs() {
    for prefix in $pcs_made; do WINEPREFIX="$prefix" timeout -k 5 30 wineserver -k 2>/dev/null || true; done
    pcs_made=""
}
ferrolin() { on_pc "$1" "$ferrolin_program" "$2" ${3:+"$3"}; }
pdbtool() { pc=$1; shift; on_pc "$pc" "$pdbtool_program" "$@"; }

# --- what the PCs hold -------------------------------------------------------------------
# central_hosts <n>: the central records, a hosts file for pdbtool import.
central_hosts() {
    for n in $(seq "$1"); do
        printf '10.1.%d.%d central%d central%d.example.org # central\r\n' $((n / 250)) $((n % 250 + 1)) "$n" "$n"
    done
}
# A PC's hosts file before its first run: a comment, the loopback line, entries of its own, and a
# central address under another name (the database wins).
first_hosts() {
    printf '# the PC'"'"'s own notes\r\n127.0.0.1 localhost\r\n'
    printf '10.1.0.2 old-name\r\n10.7.0.1 own1 own1.example.org # own\r\n10.7.0.2 own2\r\n'
}
# Ten entries more, for -return.
more_hosts() {
    for n in $(seq 10); do printf '10.8.0.%d new%d new%d.example.org # new\r\n' "$n" "$n" "$n"; done
}

