#include "app/hosts_writer.h"

#include "app/file_content.h"
#include "app/hosts_error.h"
#include "app/hosts_reader.h"
#include "db/database_file_kind.h"
#include "files/write_copy.h"

namespace ferrolin {

namespace {

// The running sums of the field widths and the two tabs: 16, 47, 48 and 175.
constexpr std::size_t kAfterAddress = kAddressWidth + 1;
constexpr std::size_t kAfterHostName = kAfterAddress + kHostNameWidth;
constexpr std::size_t kAfterSecondTab = kAfterHostName + 1;
constexpr std::size_t kAfterFullName = kAfterSecondTab + kFullNameWidth;

void AppendCut(std::string& line, const std::string& piece, std::size_t maximum) {
    line += piece;
    if (line.size() > maximum) line.resize(maximum);
}

// An administrator puts a PC back by hand from it; the hosts file goes on without it.
void KeepBackup(FileSystem& fs, const std::string& path, const std::string& previous, Logger& log) {
    // A new file each time, no more readable than the hosts file; a link there is replaced, never
    // written through.
    const std::string backup = BackupFileName(path);
    const WinError error = WriteCopy(fs, backup, previous, path);
    if (error != kErrorSuccess) {
        log.Warning("Ingen sikkerhetskopi av " + path + ": " +
                    FileErrorText(FileOperation::Write, backup, error));
    }
}

}  // namespace

std::string HostsFileText(const HostTable& table, const std::string& lineEnd) {
    std::string content;
    const auto written = [&](std::int32_t index) {
        return table.Origin[static_cast<std::size_t>(index)] != kOriginDuplicate;
    };
    const auto add = [&](const std::string& line) {
        content += line;
        content += lineEnd;
    };
    // The PC's lines as they stand, but for its entries that gave way; then any local entry that
    // came with no line, and the database's, in the program's form.
    std::vector<bool> hasLine(static_cast<std::size_t>(table.LocalCount), false);
    for (const PcLine& line : table.pcLines) {
        if (line.entry >= 0) hasLine[static_cast<std::size_t>(line.entry)] = true;
        if (line.entry < 0 || written(line.entry)) add(line.text);
    }
    for (std::int32_t index = 0; index < table.Count; ++index) {
        const bool local = index < table.LocalCount;
        if (local && hasLine[static_cast<std::size_t>(index)]) continue;
        if (written(index)) add(FormatHostLine(table.entries[static_cast<std::size_t>(index)]));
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

std::string HostsFileContent(const HostTable& table) {
    return (table.byteOrderMark ? std::string(kUtf8ByteOrderMark) : std::string()) +
           HostsFileText(table, "\r\n");
}

std::string BackupFileName(const std::string& hostsFileName) {
    return hostsFileName + ".backup";
}

bool WriteHostsFile(FileSystem& fs, const HostTable& table, const std::string& path, Logger& log) {
    const std::string content = HostsFileContent(table);
    const std::optional<std::string> current = ReadFileContent(fs, path);
    // A file that holds these lines already is left alone, whatever its line ends.
    if (current && HostsFileLines(*current) == HostsFileLines(content)) return false;
    if (current) KeepBackup(fs, path, *current, log);
    return WriteWhenChanged(fs, path, content, current);
}

bool WriteUnixHostsFile(FileSystem& fs, const HostTable& table, const std::string& unixFileName) {
    if (unixFileName.empty()) {
        throw HostsError("-unix mangler filnavn: Unix-hostfilen er ikke skrevet.");
    }
    return WriteWhenChanged(fs, unixFileName, HostsFileText(table, "\n"),
                            ReadFileContent(fs, unixFileName));
}

void RefuseDatabaseAsUnixFile(FileSystem& fs, const std::string& unixFileName) {
    // A slip in the order of the arguments must not turn the central database into a hosts file.
    // A file that cannot be read (above all a missing one) is not refused here.
    if (!unixFileName.empty() &&
        DatabaseFileKindOf(fs, unixFileName) == DatabaseFileKind::Database) {
        throw HostsError("Unix-hostfilen " + unixFileName +
                         " er en database og er ikke overskrevet.");
    }
}

}  // namespace ferrolin
