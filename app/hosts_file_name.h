// The name of the hosts file that the run reads and rewrites, resolved once per run.
#pragma once

#include <string>
#include <string_view>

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

// "c:\windows\hosts" when that file exists, else "c:\winnt\system32\drivers\etc\hosts" when that
// one exists, else the system's own hosts file, whether or not it exists: the folder of the
// registry value DataBasePath (environment variables expanded) and "\hosts", or without that
// value the system folder and "\drivers\etc\hosts". Without either, the NT name.
std::string GetHostsFileName(FileSystem& fs, Registry& registry, Process& process);

// `text` with every "%NAME%" of a set environment variable replaced by its value, as Windows
// expands a REG_EXPAND_SZ value; a name that is not set, and a lone "%", stay as they are.
std::string ExpandVariables(std::string_view text, Process& process);

}  // namespace ferrolin
