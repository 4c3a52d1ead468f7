// The PC's own lines that a central entry took the place of, kept beside the hosts file until
// nothing central stands in their way, and the lines put back from there, which "-return" leaves
// alone. The file "<hosts file>.ferrolin-own" holds, CR LF after each line, in Windows-1252:
//     "^"            the kept line below stood first in the file
//     "<" LINE       the kept line below stood after LINE
//     ">" LINE       a kept line (always after one of the two above)
//     "=" LINE       a line put back
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/hosts_error.h"
#include "platform/file_system.h"

namespace ferrolin {

struct AsideLine {
    std::optional<std::string> after;  // the line it stood after; none when it stood first
    std::string line;

    bool operator==(const AsideLine&) const = default;
};

struct KeptAside {
    std::vector<AsideLine> aside;
    std::vector<std::string> putBack;

    bool operator==(const KeptAside&) const = default;
};

// What a kept-aside file holds as a run finds it.
struct KeptAsideFile {
    std::optional<KeptAside> kept;       // none when it cannot be used: then nothing goes aside
    std::optional<std::string> content;  // as the file holds it; none when there is no file
    std::optional<HostsError> error;     // why it could not be read
    bool notOurs = false;                // it was read, and is not one the program writes
};

// Reads the kept-aside file `path`: an empty KeptAside when there is no such file.
KeptAsideFile ReadKeptAsideFile(FileSystem& fs, const std::string& path);

// "c:\windows\hosts.ferrolin-own" for "c:\windows\hosts".
std::string KeptAsideFileName(const std::string& hostsFileName);

// The content of a kept-aside file; nullopt when it is not one as KeptAsideContent writes them
// (a line of another kind, a kept line without the line it followed, one cut short).
std::optional<KeptAside> ParseKeptAside(std::string_view content);

// The content of a kept-aside file holding `kept`; empty when it holds nothing.
std::string KeptAsideContent(const KeptAside& kept);

}  // namespace ferrolin
