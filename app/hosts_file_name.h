// The name of the hosts file that the run reads and rewrites, resolved once per run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace ferrolin {

inline constexpr std::string_view kWindowsHostsFile = "c:\\windows\\hosts";
inline constexpr std::string_view kNtHostsFile = "c:\\winnt\\system32\\drivers\\etc\\hosts";
// Where Windows keeps the folder of its hosts file.
inline constexpr std::string_view kTcpipParametersKey =
    "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";
inline constexpr std::string_view kDataBasePathValue = "DataBasePath";

// The platform id of Windows 95, 98 and ME (every other is of the NT family).
inline constexpr std::uint32_t kPlatformWindows9x = 1;

// The hosts file that the system's resolver reads. On the NT family (every Windows since NT 4):
// the folder of the registry value DataBasePath (environment variables expanded) and "\hosts",
// or without that value the system folder and "\drivers\etc\hosts"; without either, the NT name
// "c:\winnt\system32\drivers\etc\hosts". On Windows 95, 98 and ME: "c:\windows\hosts" when that
// file exists, else the NT name.
std::string GetHostsFileName(FileSystem& fs, Registry& registry, Process& process);

// The old names of hosts files ("c:\windows\hosts", the NT name) that exist on the NT family
// beside `hostsFile`, which its resolver never reads; empty on Windows 95, 98 and ME.
std::vector<std::string> UnreadHostsFiles(FileSystem& fs, Process& process,
                                          const std::string& hostsFile);

// `text` with every "%NAME%" of a set environment variable replaced by its value, as Windows
// expands a REG_EXPAND_SZ value; a name that is not set, and a lone "%", stay as they are.
std::string ExpandVariables(std::string_view text, Process& process);

}  // namespace ferrolin
