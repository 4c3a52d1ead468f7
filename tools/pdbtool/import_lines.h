// The lines of a hosts file as an import reads them: stricter than the program's reader of a PC's
// own file, since what is imported reaches every PC. A name is never cut, a commented-out entry
// stays a comment, and each line that cannot be an entry says why.
#pragma once

#include <string>
#include <vector>

#include "app/host_entry.h"
#include "platform/file_system.h"

namespace ferrolin {

enum class LineKind { Empty, Comment, Entry, Refused };

struct ImportLine {
    std::size_t number = 0;  // from 1
    LineKind kind = LineKind::Empty;
    HostEntry entry;      // for Entry; for Refused as far as it was read
    std::string problem;  // for Refused: why, as a sentence for the user
};

// Reads one line. Checked as "hosts add" checks its entry, and with `force` false a loopback
// address or 0.0.0.0 is refused.
ImportLine ReadImportLine(const std::string& line, bool force);

// Every line of the hosts file `path`. Throws HostsError when it cannot be opened or read.
std::vector<ImportLine> ReadImportFile(FileSystem& fs, const std::string& path, bool force);

}  // namespace ferrolin
