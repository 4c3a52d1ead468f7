#!/bin/sh
# The system-information queries against the registry of the Wine prefix: each case sets values
# with "wine reg add" below a private key (so the machine's own keys and the other tests stay as
# they are), runs sysinfo_probe and compares its answers.
#     sysinfo_registry_test.sh <run-wine.sh> <sysinfo_probe.exe>
set -u
wine_run="$1"
probe="$2"
root='System\FerrolinTest'"$$"
hklm_root="HKLM\\$root"
tcpip="$hklm_root"'\System\CurrentControlSet\Services\Tcpip\Parameters'
interfaces="$tcpip"'\Interfaces'
failures=0

reg() { "$wine_run" reg "$@" >/dev/null 2>&1; }
add() { reg add "$1" /v "$2" /t "$3" /d "$4" /f || { echo "reg add $1 $2 failed"; exit 1; }; }
clean() { reg delete "$hklm_root" /f; }
trap clean EXIT
trap 'exit 1' INT TERM

# run_probe [probe options]: runs the probe once; expect <name> <value> checks one of its answers.
run_probe() {
    answers=$("$wine_run" "$probe" "$root" "$@" | tr -d '\r')
    options="$*"
}
expect() {
    actual=$(printf '%s\n' "$answers" | sed -n "s/^$1=//p")
    if [ "$actual" != "$2" ]; then
        echo "FAIL [$case${options:+ $options}] $1: expected '$2', got '$actual'"
        failures=$((failures + 1))
    fi
}

case="nothing set"
clean
user=$("$wine_run" cmd /c echo %USERNAME% | tr -d '\r')
temp=$("$wine_run" cmd /c echo %TEMP% | tr -d '\r')
run_probe
expect QueryComputerName ""
expect QueryDomain ""
expect QueryIpAddress ""
expect QuerySpoolFolder ""
# Without "Network\Logon" the logon user is USERNAME; TEMP comes unchanged.
expect QueryLogonUser "$user"
expect CurrentUserName "$(printf '%s' "$user" | tr '[:lower:]' '[:upper:]')"
expect QueryTempFolder "$temp"
run_probe --ip 10.1.2.3 --user ola
expect QueryIpAddress "10.1.2.3"
expect CurrentUserName "OLA"

case="names, DHCP domain, fixed address as text"
clean
add "$hklm_root"'\System\CurrentControlSet\Control\ComputerName\ComputerName' ComputerName REG_SZ PC-017
add "$tcpip" Domain REG_SZ ""
add "$tcpip" DhcpDomain REG_SZ dhcp.firma.no
add "$interfaces"'\{A1}' DhcpIPAddress REG_SZ 0.0.0.0
add "$interfaces"'\{A1}' IPAddress REG_SZ 10.0.0.7
add "$interfaces"'\{B2}' DhcpIPAddress REG_SZ 10.9.9.9
add "$hklm_root"'\System\CurrentControlSet\Control\Print\Printers' DefaultSpoolDirectory REG_SZ 'C:\windows\system32\spool\PRINTERS'
run_probe
expect QueryComputerName "PC-017"
expect QueryDomain "dhcp.firma.no"
expect QueryIpAddress "10.0.0.7"
expect QuerySpoolFolder 'C:\windows\system32\spool\PRINTERS'

case="domain, fixed addresses as a list"
clean
add "$tcpip" Domain REG_SZ firma.no
add "$tcpip" DhcpDomain REG_SZ dhcp.firma.no
add "$interfaces"'\{A1}' DhcpIPAddress REG_SZ 0.0.0.0
add "$interfaces"'\{A1}' IPAddress REG_MULTI_SZ '0.0.0.0'
add "$interfaces"'\{B2}' EnableDHCP REG_DWORD 0
add "$interfaces"'\{B2}' IPAddress REG_MULTI_SZ '172.16.0.4\0172.16.0.5'
run_probe
expect QueryDomain "firma.no"
expect QueryIpAddress "172.16.0.4"
run_probe --ip 10.1.2.3
expect QueryIpAddress "10.1.2.3"

case="domain, no usable address"
clean
add "$tcpip" Domain REG_SZ firma.no
add "$interfaces"'\{A1}' DhcpIPAddress REG_DWORD 7
add "$interfaces"'\{B2}' IPAddress REG_SZ 0.0.0.0
run_probe
expect QueryIpAddress "0.0.0.0"

case="logon user"
clean
add "$hklm_root"'\Network\Logon' Username REG_SZ per
run_probe
expect QueryLogonUser "per"
expect CurrentUserName "PER"
run_probe --user kari
expect CurrentUserName "KARI"
clean
add "$hklm_root"'\Network\Logon' Other REG_SZ x
run_probe
expect QueryLogonUser ""
expect CurrentUserName "BRUKER"

case="version"
# The true version numbers, as the prefix's Windows reports them ("Microsoft Windows 6.1.7601").
ver=$("$wine_run" cmd /c ver | tr -d '\r' | sed -n 's/.*Windows \([0-9]*\)\.\([0-9]*\)\.\([0-9]*\).*/\1 \2 \3/p')
set -- $ver
if [ $# -ne 3 ]; then
    echo "FAIL [version] cannot read the version from 'ver'"
    failures=$((failures + 1))
else
    run_probe
    expect OsDescription "Windows NT/2000/XP Version: $1.$2 Build: $3"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all system-information cases passed"
