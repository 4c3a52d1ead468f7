// What the program knows about the PC, the operating system and the user: the operating-system
// description, the user name, the computer name and domain, the IP address, the spool and temporary
// folders. Most answers come from the registry under HKEY_LOCAL_MACHINE (read only, keys are never
// created), the rest from environment variables and the OS version. No query reports a failure: a
// key that does not open or a missing value gives empty text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/process.h"
#include "platform/registry.h"

namespace ferrolin {

// The names of the operating system's platform numbers 0 to 5.
inline constexpr std::array<std::string_view, 6> PlatformNames = {
    "Windows Win32", "Windows 95/98/ME", "Windows NT/2000/XP", "Ukjent", "Ukjent 2", "Ukjent 3"};

// Registry keys and values the queries read (below HKEY_LOCAL_MACHINE).
inline constexpr std::string_view kComputerNameKey =
    "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
inline constexpr std::string_view kTcpipParametersKey =
    "System\\CurrentControlSet\\Services\\TCPIP\\Parameters";
inline constexpr std::string_view kInterfacesKey =
    "System\\CurrentControlSet\\Services\\TCPIP\\Parameters\\Interfaces";
inline constexpr std::string_view kPrintersKey =
    "System\\CurrentControlSet\\Control\\Print\\Printers";
inline constexpr std::string_view kLogonKey = "Network\\Logon";

// The address reported when a domain is set but no interface has a usable address.
inline constexpr std::string_view kNoAddress = "0.0.0.0";

// Longest texts kept: the switch values, the user-name cache and every query result.
inline constexpr std::size_t kIpOverrideLength = 15;
inline constexpr std::size_t kUserNameLength = 63;
inline constexpr std::size_t kQueryResultLength = 255;

// One per program, created by main (tests make their own); holds the switch overrides and the
// user-name cache. The registry and the process must outlive it.
class SystemInfo final {
public:
    SystemInfo(Registry& registry, Process& process);

    // Set from the command line (-ip, --user); empty otherwise. Only the first 15 and 63
    // characters count.
    std::string IpOverride;
    std::string UserOverride;

    // "<platform name> Version: <major>.<minor> Build: <build>", from the true version numbers.
    // Platform numbers beyond the table show as "Ukjent (<number>)".
    std::string OsDescription();

    // The program's user name in upper case (Windows-1252 rules): UserOverride, else the logon
    // user, else "BRUKER". The first call fixes the answer for the rest of the run.
    std::string CurrentUserName();
    // The name the first CurrentUserName call settled on, in its original case; empty before.
    const std::string& CachedUserName() const { return userNameCache_; }

    // The computer name from the registry; empty when it cannot be read.
    std::string QueryComputerName();
    // The value "Domain" of the TCP/IP parameters, or "DhcpDomain" when that is empty.
    std::string QueryDomain();
    // IpOverride when set. Otherwise empty text when no domain is set; else the first usable
    // address of the network interfaces (DHCP address before the fixed one; of a list of strings
    // the first non-empty one), or "0.0.0.0" when none has one.
    std::string QueryIpAddress();
    // The printer spool folder from the registry, unchanged; empty when it cannot be read.
    std::string QuerySpoolFolder();
    // The value "Username" of "Network\Logon" when that key opens (empty when the value is
    // missing); the environment variable USERNAME when it does not.
    std::string QueryLogonUser();
    // The environment variable TEMP, unchanged; empty when it is not set.
    std::string QueryTempFolder();

    SystemInfo(const SystemInfo&) = delete;
    SystemInfo& operator=(const SystemInfo&) = delete;

private:
    std::string ReadText(std::string_view keyPath, std::string_view valueName);
    std::string FindInterfaceAddress();

    Registry& registry_;
    Process& process_;
    std::string userNameCache_;
};

}  // namespace ferrolin
