// The lines of a file an import reads: a hosts file, read line by line by the program's own reader
// of a hosts-file line, or an export of the list in CSV or JSON. Stricter than the program is with
// a PC's own file, since what is imported reaches every PC: a name is never cut, a disabled entry
// is not taken, and each line that cannot be an entry says why.
#pragma once

#include <string>
#include <vector>

#include "app/host_entry.h"
#include "platform/file_system.h"

namespace ferrolin {

enum class LineKind { Blank, Comment, DisabledEntry, Heading, Entry, Refused };

struct ImportLine {
    std::size_t number = 0;  // from 1: the line of the file, or the record of a JSON export
    LineKind kind = LineKind::Blank;
    HostEntry entry;      // for Entry; for Refused as far as it was read
    std::string problem;  // for Refused: why, as a sentence for the user
};

// The forms an import reads: "hosts" (a hosts file), "tsv", "csv" and "json" (the list's exports).
struct ImportFile {
    std::string encoding;       // as DecodeFileText names it
    std::string unit = "line";  // what ImportLine::number counts: "line", or "record" for JSON
    std::vector<ImportLine> lines;
};

// Reads one line of a hosts file, in Windows-1252. An entry is checked as "hosts add" checks its
// entry, and with `force` false a loopback address or 0.0.0.0 is refused.
ImportLine ReadImportLine(const std::string& line, bool force);

// Every line of the file `path` in `format`, its encoding decided once for the whole file; a line
// with a character that Windows-1252 lacks is refused. Throws HostsError when the file cannot be
// read, CommandFailed when a JSON file is no array of records.
ImportFile ReadImportFile(FileSystem& fs, const std::string& path, const std::string& format,
                          bool force);

}  // namespace ferrolin
