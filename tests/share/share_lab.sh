# A file server on a delayed link, made and taken down by the share tests; sourced by them.
#
#     . share_lab.sh
#     lab_up <work folder> <one-way delay ms>    # the server, the link and the client's mount
#     lab_down                                   # everything down again, by the processes' ids
#
# Two network namespaces of this run's own: the server's, where Samba's smbd serves the share
# "data" from $lab/share with a smb.conf, private folders and a password database of its own, and
# the client's, where smbnetfs mounts the network on $lab/mnt through FUSE (the kernel has no SMB
# client here). A veth pair joins them; on the client's side its end is bridged with tap device
# A, and the client's address lies on tap device B, so every packet between the two passes
# vde_switch (a hub on A) and wirefilter (between the hub and B), which delays each direction by
# the delay given. The processes only change network namespace (nsenter --net), so the FUSE
# mount is seen by everyone. Names carry a number of this run's own, so that two runs on one
# machine do not meet; the addresses lie only on these links.
#
# Faults: lab_stop_server (smbd killed by its ids), lab_start_server, lab_link_down, lab_link_up,
# lab_freeze and lab_thaw (the link holds every packet meanwhile), lab_wait_log (waits for a line
# of smbd's log, which says each read and write it served). lab_counters prints smbd's SMB2
# operation counts. Needs fail().

lab_user=${FERROLIN_TEST_USER:-ferrolintest}
lab_server_ip=10.233.33.1
lab_client_ip=10.233.33.2
lab_password=ferrolin-share-test

# What the lab needs from the machine: every missing piece is named, and the test fails.
lab_check_machine() {
    missing=""
    [ "$(id -u)" -eq 0 ] || missing="$missing root (namespaces, taps and mounts)"
    for tool in ip nsenter smbd smbpasswd smbstatus smbnetfs vde_switch wirefilter ss; do
        command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
    done
    [ -c /dev/fuse ] || missing="$missing /dev/fuse"
    [ -c /dev/net/tun ] || missing="$missing /dev/net/tun (tap devices)"
    [ -z "$missing" ] || fail "the machine lacks:$missing (scripts/setup.sh installs the packages)"
}

# True when the process is gone: no such process, or one that died and waits to be reaped.
lab_gone() {
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
    [ -z "$state" ] || [ "$state" = Z ]
}
# Ends the process $2 with signal $1 and waits until it is gone (SIGKILL after 5 s).
lab_end() {
    [ -n "$2" ] || return 0
    kill "-$1" "$2" 2>/dev/null || true
    tries=0
    while ! lab_gone "$2"; do
        tries=$((tries + 1))
        [ "$tries" -ne 50 ] || kill -KILL "$2" 2>/dev/null || true
        [ "$tries" -lt 100 ] || { echo "share_lab: process $2 does not end" >&2; return 1; }
        sleep 0.1
    done
}
# The id in a daemon's pid file, which the daemon writes after its starter has returned.
lab_pid_file() {
    tries=0
    until [ -s "$1" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || return 1
        sleep 0.05
    done
    cat "$1"
}
lab_children() { ps -o pid= --ppid "$1" 2>/dev/null | tr -d ' '; }
lab_in_server() { nsenter --net="/run/netns/$lab_server_ns" "$@"; }
lab_in_client() { nsenter --net="/run/netns/$lab_client_ns" "$@"; }

lab_up() {
    lab=$1 lab_delay=$2
    lab_check_machine
    lab_id=$(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')
    lab_server_ns=ferrolin-share-$lab_id-srv lab_client_ns=ferrolin-share-$lab_id-cli
    lab_veth_server=fs$lab_id lab_veth_client=fv$lab_id
    lab_tap_a=fa$lab_id lab_tap_b=fb$lab_id lab_bridge=fr$lab_id
    lab_smbd= lab_smbnetfs= lab_vde= lab_wirefilter=
    rm -rf "$lab"
    mkdir -p "$lab/server/private" "$lab/server/lock" "$lab/server/state" "$lab/server/cache" \
        "$lab/server/pid" "$lab/server/ncalrpc" "$lab/share" "$lab/mnt" "$lab/client/.smb" \
        "$lab/client/samba" "$lab/vde"
    if ! id -u "$lab_user" >/dev/null 2>&1; then
        useradd --system --create-home --shell /usr/sbin/nologin "$lab_user" 2>/dev/null ||
            id -u "$lab_user" >/dev/null 2>&1 || fail "cannot create the user $lab_user"
    fi
    chown "$lab_user" "$lab/share"
    lab_record
    lab_net_up
    lab_write_server_conf
    printf '%s\n%s\n' "$lab_password" "$lab_password" |
        smbpasswd -c "$lab/server/smb.conf" -s -a "$lab_user" >"$lab/server/smbpasswd.out" 2>&1 ||
        fail "smbpasswd: $(cat "$lab/server/smbpasswd.out")"
    lab_start_server
    lab_mount
}

# The ids of the processes whose command line names this lab's folder: only this run's own
# daemons do, its folder being its own.
lab_own_processes() {
    grep -alF "$lab/" /proc/[0-9]*/cmdline 2>/dev/null | sed 's|^/proc/\([0-9]*\)/cmdline$|\1|'
    return 0
}
# What a run that was killed left in <work folder>: its processes, mount and namespaces (named
# in the state it recorded).
lab_clear_leftovers() {
    lab=$1
    [ -f "$lab/state" ] || return 0
    . "$lab/state"
    lab_smbd= lab_smbnetfs= lab_vde= lab_wirefilter=
    lab_down
}
# The state lab_clear_leftovers reads.
lab_record() {
    printf 'lab_id=%s lab_server_ns=%s lab_client_ns=%s\n' "$lab_id" "$lab_server_ns" \
        "$lab_client_ns" >"$lab/state"
}

lab_net_up() {
    ip netns add "$lab_server_ns" || fail "ip netns add $lab_server_ns failed"
    ip netns add "$lab_client_ns" || fail "ip netns add $lab_client_ns failed"
    ip link add "$lab_veth_server" type veth peer name "$lab_veth_client" || fail "no veth pair"
    ip link set "$lab_veth_server" netns "$lab_server_ns"
    ip link set "$lab_veth_client" netns "$lab_client_ns"
    ip -n "$lab_server_ns" addr add "$lab_server_ip/24" dev "$lab_veth_server"
    ip -n "$lab_server_ns" link set lo up
    ip -n "$lab_server_ns" link set "$lab_veth_server" up
    ip -n "$lab_client_ns" tuntap add dev "$lab_tap_a" mode tap || fail "cannot make a tap device"
    ip -n "$lab_client_ns" tuntap add dev "$lab_tap_b" mode tap || fail "cannot make a tap device"
    ip -n "$lab_client_ns" link add "$lab_bridge" type bridge || fail "cannot make a bridge"
    ip -n "$lab_client_ns" link set "$lab_tap_a" master "$lab_bridge"
    ip -n "$lab_client_ns" link set "$lab_veth_client" master "$lab_bridge"
    ip -n "$lab_client_ns" addr add "$lab_client_ip/24" dev "$lab_tap_b"
    for device in lo "$lab_tap_a" "$lab_tap_b" "$lab_bridge" "$lab_veth_client"; do
        ip -n "$lab_client_ns" link set "$device" up
    done
    lab_in_client vde_switch --daemon --hub --tap "$lab_tap_a" --sock "$lab/vde/switch" \
        --pidfile "$lab/vde/switch.pid" </dev/null >"$lab/vde/switch.log" 2>&1 ||
        fail "vde_switch: $(cat "$lab/vde/switch.log")"
    lab_vde=$(lab_pid_file "$lab/vde/switch.pid") || fail "vde_switch wrote no pid file"
    lab_start_wirefilter
}
lab_start_wirefilter() {
    rm -f "$lab/vde/wirefilter.pid"
    lab_in_client wirefilter --daemon --pidfile "$lab/vde/wirefilter.pid" \
        -v "$lab/vde/switch:tap://$lab_tap_b" -d "$lab_delay" </dev/null \
        >"$lab/vde/wirefilter.log" 2>&1 || fail "wirefilter: $(cat "$lab/vde/wirefilter.log")"
    lab_wirefilter=$(lab_pid_file "$lab/vde/wirefilter.pid") || fail "wirefilter wrote no pid file"
}
# Another one-way delay from now on: a new wirefilter in the old one's place (the connections
# wait the moment between).
lab_set_delay() {
    lab_end TERM "$lab_wirefilter"
    lab_delay=$1
    lab_start_wirefilter
}

# smbd's log says each SMB2 read and write it served (file, offset, length): the phases of a run
# as the server saw them. Its counters (smbstatus -P) count every operation.
lab_write_server_conf() {
    server=$lab/server
    cat >"$server/smb.conf" <<EOF
[global]
    server role = standalone server
    workgroup = FERROLIN
    netbios name = SERVER
    interfaces = $lab_veth_server
    bind interfaces only = yes
    smb ports = 445
    disable netbios = yes
    disable spoolss = yes
    load printers = no
    printcap name = /dev/null
    map to guest = never
    passdb backend = tdbsam:$server/private/passdb.tdb
    private dir = $server/private
    binddns dir = $server/private
    lock directory = $server/lock
    state directory = $server/state
    cache directory = $server/cache
    pid directory = $server/pid
    ncalrpc dir = $server/ncalrpc
    log file = $server/smbd.log
    max log size = 0
    log level = 1 smb2:3
    smbd profiling level = on
[data]
    path = $lab/share
    read only = no
    valid users = $lab_user
EOF
}

lab_start_server() {
    : >"$lab/server/smbd.log"
    lab_in_server smbd --foreground --no-process-group -s "$lab/server/smb.conf" </dev/null \
        >"$lab/server/smbd.out" 2>&1 &
    lab_smbd=$!
    tries=0
    until lab_in_server ss -Htln "sport = :445" | grep -q .; do
        tries=$((tries + 1))
        lab_gone "$lab_smbd" && fail "smbd did not start: $(cat "$lab/server/smbd.out")"
        [ "$tries" -lt 200 ] || fail "smbd does not listen: $(cat "$lab/server/smbd.out")"
        sleep 0.05
    done
}

# The server stopped as a crash or a power cut stops it: every smbd process killed by its id, no
# goodbye to the client. The port is free afterwards.
lab_stop_server() {
    [ -n "$lab_smbd" ] || return 0
    for pid in $(lab_children "$lab_smbd") $lab_smbd; do kill -KILL "$pid" 2>/dev/null || true; done
    for pid in $(lab_children "$lab_smbd") $lab_smbd; do lab_end KILL "$pid"; done
    lab_smbd=
    lab_port_free
}
lab_port_free() {
    tries=0
    while lab_in_server ss -Htan "sport = :445" | grep -q LISTEN; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || fail "port 445 is still taken after smbd ended"
        sleep 0.05
    done
}

lab_mount() {
    cat >"$lab/client/.smb/smb.conf" <<EOF
[global]
    client min protocol = SMB2_02
    name resolve order = host
    client use kerberos = off
    private dir = $lab/client/samba
    lock directory = $lab/client/samba
    state directory = $lab/client/samba
    cache directory = $lab/client/samba
    log file = $lab/client/samba/client.log
EOF
    # smbnetfs takes a password only from a file no one else may read.
    printf 'smb_query_browsers "false"\nauth "%s" "%s" "%s"\n' \
        "$lab_server_ip" "$lab_user" "$lab_password" >"$lab/client/.smb/smbnetfs.conf"
    chmod 600 "$lab/client/.smb/smbnetfs.conf"
    # direct_io: every read and write goes to the server. With the kernel's page cache in front of
    # smbnetfs, a PC that takes the write lock can be served pages of the database older than
    # another PC's writes through the same mount, which a Windows client never serves.
    HOME=$lab/client lab_in_client smbnetfs "$lab/mnt" -f \
        -o "config=$lab/client/.smb/smbnetfs.conf,use_libsecret=false,direct_io" \
        </dev/null >"$lab/client/smbnetfs.log" 2>&1 &
    lab_smbnetfs=$!
    lab_data=$lab/mnt/$lab_server_ip/data
    tries=0
    until [ -d "$lab_data" ] && ls "$lab_data" >/dev/null 2>&1; do
        tries=$((tries + 1))
        lab_gone "$lab_smbnetfs" && fail "smbnetfs did not start: $(cat "$lab/client/smbnetfs.log")"
        [ "$tries" -lt 100 ] || fail "the share is not seen in $lab/mnt: $(cat "$lab/client/smbnetfs.log")"
        sleep 0.1
    done
}
lab_unmount() {
    if [ -n "$lab_smbnetfs" ]; then
        helpers=$(lab_children "$lab_smbnetfs")
        lab_end TERM "$lab_smbnetfs" || true
        for pid in $helpers; do lab_end TERM "$pid" || true; done
        lab_smbnetfs=
    fi
    if mountpoint -q "$lab/mnt" 2>/dev/null; then umount -l "$lab/mnt" 2>/dev/null || true; fi
}

# The link cut (both ends down: whatever is on its way is lost) and mended.
lab_link_down() {
    ip -n "$lab_server_ns" link set "$lab_veth_server" down
    ip -n "$lab_client_ns" link set "$lab_tap_b" down
}
lab_link_up() {
    ip -n "$lab_server_ns" link set "$lab_veth_server" up
    ip -n "$lab_client_ns" link set "$lab_tap_b" up
}
# The link holds every packet (wirefilter stopped) until lab_thaw.
lab_freeze() { kill -STOP "$lab_wirefilter"; }
lab_thaw() { kill -CONT "$lab_wirefilter"; }

# The number of lines smbd's log holds now: a mark for lab_wait_log.
lab_log_mark() { wc -l <"$lab/server/smbd.log"; }
# Waits until smbd's log holds, after the mark $1, the $2th line matching the extended regular
# expression $3, reacting as soon as smbd writes it; false when it did not come within $4
# seconds.
lab_wait_log() {
    rm -f "$lab/watch.fifo"
    mkfifo "$lab/watch.fifo"
    tail -n "+$(($1 + 1))" -F "$lab/server/smbd.log" >"$lab/watch.fifo" 2>/dev/null &
    watcher=$!
    found=0
    timeout "$4" grep -m "$2" -E -- "$3" <"$lab/watch.fifo" >"$lab/watch.out" || found=$?
    [ "$found" -ne 0 ] || [ "$(wc -l <"$lab/watch.out")" -eq "$2" ] || found=1
    kill "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    rm -f "$lab/watch.fifo"
    return "$found"
}

# smbd's SMB2 operation counts, "name count" lines (smbd updates them about a second late).
lab_counters() {
    smbstatus -s "$lab/server/smb.conf" -P 2>/dev/null |
        sed -n 's/^smb2_\([a-z]*\)_count: *\([0-9]*\)$/\1 \2/p'
}

lab_down() {
    [ -n "${lab_id:-}" ] || return 0
    lab_unmount
    [ -z "$lab_wirefilter" ] || kill -CONT "$lab_wirefilter" 2>/dev/null || true
    [ -z "$lab_wirefilter" ] || lab_end TERM "$lab_wirefilter" || true
    [ -z "$lab_vde" ] || lab_end TERM "$lab_vde" || true
    if [ -n "$lab_smbd" ]; then
        helpers=$(lab_children "$lab_smbd")
        lab_end TERM "$lab_smbd" || true
        for pid in $helpers; do lab_end KILL "$pid" || true; done
        lab_smbd=
    fi
    # Whatever did not end with its id known (a daemon that failed before its pid file was read).
    for pid in $(lab_own_processes); do
        [ "$pid" = "$$" ] || lab_end KILL "$pid" || true
    done
    if [ -e "/run/netns/$lab_server_ns" ]; then
        ! lab_in_server ss -Htan "sport = :445" | grep -q LISTEN ||
            echo "share_lab: port 445 still taken in $lab_server_ns" >&2
    fi
    ip netns delete "$lab_server_ns" 2>/dev/null || true
    ip netns delete "$lab_client_ns" 2>/dev/null || true
    rm -f "$lab/state"
    lab_id=
}
