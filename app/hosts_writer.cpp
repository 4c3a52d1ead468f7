#include "app/hosts_writer.h"

#include "app/hosts_error.h"
#include "app/hosts_reader.h"
#include "app/replacing_file_writer.h"
#include "db/database_file_kind.h"

namespace ferrolin {

namespace {

constexpr std::size_t kAfterAddress = 16;
constexpr std::size_t kAfterHostName = 47;
constexpr std::size_t kAfterSecondTab = 48;
constexpr std::size_t kAfterFullName = 175;

void AppendCut(std::string& line, const std::string& piece, std::size_t maximum) {
    line += piece;
    if (line.size() > maximum) line.resize(maximum);
}

// The whole file is made first: it is written in one piece, over the old one or beside it.
void WriteTableTo(FileSystem& fs, const HostTable& table, const std::string& path,
                  const std::string& lineEnd) {
    ReplaceUserFile(fs, path, HostsFileText(table, lineEnd));
}

}  // namespace

std::string HostsFileText(const HostTable& table, const std::string& lineEnd) {
    std::string content;
    for (std::int32_t index = 0; index < table.Count; ++index) {
        const auto at = static_cast<std::size_t>(index);
        if (table.Origin[at] == kOriginDuplicate) continue;
        content += FormatHostLine(table.entries[at]) + lineEnd;
    }
    return content;
}

std::string FormatHostLine(const HostEntry& entry) {
    std::string line;
    AppendCut(line, entry.Address + '\t', kAfterAddress);
    AppendCut(line, entry.HostName, kAfterHostName);
    AppendCut(line, "\t", kAfterSecondTab);
    AppendCut(line, entry.FullName, kAfterFullName);
    if (!entry.Comment.empty()) line += "\t# " + entry.Comment;
    return line;
}

void WriteHostsFile(FileSystem& fs, const HostTable& table, const std::string& path) {
    WriteTableTo(fs, table, path, "\r\n");
}

void WriteUnixHostsFile(FileSystem& fs, const HostTable& table, const std::string& unixFileName) {
    if (unixFileName.empty()) {
        throw HostsError("-unix mangler filnavn: Unix-hostfilen er ikke skrevet.");
    }
    WriteTableTo(fs, table, unixFileName, "\n");
}

void RefuseDatabaseAsUnixFile(FileSystem& fs, const std::string& unixFileName) {
    // A slip in the order of the arguments must not turn the central database into a hosts file.
    if (!unixFileName.empty() && IsDatabaseFile(fs, unixFileName)) {
        throw HostsError("Unix-hostfilen " + unixFileName +
                         " er en database og er ikke overskrevet.");
    }
}

}  // namespace ferrolin
