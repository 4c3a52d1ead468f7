#include "tools/pdbtool/preview_command.h"

#include <dtl/dtl.hpp>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/file_content.h"
#include "app/host_entry_check.h"
#include "app/host_merge.h"
#include "app/host_table.h"
#include "app/hosts_error.h"
#include "app/hosts_reader.h"
#include "app/hosts_writer.h"
#include "app/kept_aside.h"
#include "app/remembered_hosts.h"
#include "app/removal_rule.h"
#include "files/read_whole_file.h"
#include "tools/pdbtool/english_errors.h"
#include "tools/pdbtool/tool_database.h"

namespace ferrolin {

namespace {

struct PcFile {
    std::vector<std::string> lines;
};

// The PC's file as the run reads it, without undoing anything beside it: the preview writes
// nothing.
PcFile ReadPcFile(FileSystem& fs, const std::string& path) {
    PcFile file;
    std::string bytes;
    const WinError error = ReadWholeFile(fs, path, bytes);
    if (error != kErrorSuccess) ThrowFileError(FileOperation::Open, path, error);
    file.lines = HostsLinesOf(bytes, path);
    return file;
}

// The address of a line as the program reads it; empty for a line that the run keeps as it
// stands whatever the list holds.
std::string AddressOf(const std::string& line) {
    const HostLine read = ReadHostLine(line);
    return read.kind == PcLineKind::Entry ? read.entry.Address : std::string();
}

struct Written {
    std::vector<std::string> lines;
    std::vector<char> origins;  // of each line
    bool listWhole = true;      // every record of the list was read
    bool readFailed = false;    // the system failed a read: Ferrolin would write nothing
};

// The merge of the program's run: the PC's entries, then the list's, one line per address.
Written Merge(ToolContext& context, const std::string& fileName, const std::string& hostsFile,
              const std::vector<std::string>& hostsLines) {
    ToolDatabase database(context, fileName, OpenPurpose::Read);
    const HostList list = RequireHostList(database);
    WarnOfDamage(context.err, database, list);
    Written written;
    written.listWhole = ReadWhole(list);
    written.readFailed = list.ReadFailed();
    if (written.readFailed) return written;
    std::vector<HostEntry> entries;
    entries.reserve(list.records.size());
    bool refused = false;
    for (const HostListRecord& record : list.records) {
        // As in the program: an entry that "hosts add" would refuse reaches no PC.
        if (const std::string problem = HostEntryProblem(record.entry); !problem.empty()) {
            context.err << "pdbtool: warning: the host record at position " << record.position
                        << " is left out: " << problem << '\n';
            refused = true;
            continue;
        }
        entries.push_back(record.entry);
    }
    // The lines the last run on that PC remembered beside its hosts file, which the program's
    // rule of what goes as removed asks for.
    std::optional<std::string> remembered;
    try {
        remembered = ReadFileContent(context.platform.fileSystem, RememberedFileName(hostsFile));
    } catch (const HostsError& error) {
        context.err << "pdbtool: warning: " << EnglishFileErrorText(error)
                    << "; no line is dropped as removed\n";
    }
    const bool dropRemoved =
        MayDropRemovedLines({remembered.has_value(), !written.listWhole || refused,
                             KeepRemovedHostsSetting(context.settings)});
    // And the PC's own lines kept aside beside it: without them none goes aside.
    const KeptAsideFile kept =
        ReadKeptAsideFile(context.platform.fileSystem, KeptAsideFileName(hostsFile));
    if (kept.error) {
        context.err << "pdbtool: warning: " << EnglishFileErrorText(*kept.error)
                    << "; no line of the PC's own is replaced\n";
    } else if (kept.notOurs) {
        context.err << "pdbtool: warning: " << KeptAsideFileName(hostsFile)
                    << " is not as Ferrolin writes it; no line of the PC's own is replaced\n";
    }
    const HostTable table =
        MergeHosts(hostsLines, entries,
                   remembered ? RememberedLines(*remembered) : std::vector<std::string>{},
                   dropRemoved, kept.kept)
            .table;
    written.lines = HostsFileLines(HostsFileContent(table));
    // Each written line's origin, in the order HostsFileText writes them.
    for (const PcLine& line : table.pcLines) {
        if (line.entry < 0 ||
            table.Origin[static_cast<std::size_t>(line.entry)] != kOriginDuplicate) {
            written.origins.push_back(kOriginHostsFile);
        }
    }
    for (std::int32_t index = table.LocalCount; index < table.Count; ++index) {
        const char origin = table.Origin[static_cast<std::size_t>(index)];
        if (origin != kOriginDuplicate) written.origins.push_back(origin);
    }
    return written;
}

}  // namespace

PreviewOutcome PreviewHosts(ToolContext& context, const std::string& fileName,
                            const std::string& hostsFile) {
    PcFile old;
    Written written;
    try {
        old = ReadPcFile(context.platform.fileSystem, hostsFile);
        written = Merge(context, fileName, hostsFile, old.lines);
    } catch (const HostsError& error) {
        if (error.Kind() == HostsErrorKind::File) throw CommandFailed(EnglishFileErrorText(error));
        if (error.Kind() == HostsErrorKind::Content) {
            throw CommandFailed(hostsFile +
                                ": Ferrolin would stop there and write nothing (the file is saved "
                                "as UTF-16; it must be ANSI or UTF-8)");
        }
        throw CommandFailed("the hosts file holds more than " + std::to_string(kOwnEntryLimit) +
                            " entries of its own to write, the hosts file and the list more "
                            "than " +
                            std::to_string(kHostTableLimit) + ", or more than " +
                            std::to_string(kHostTableCapacity) +
                            " together: Ferrolin would stop there and write nothing");
    }
    std::ostream& out = context.out;
    if (written.readFailed) {
        out << "Ferrolin would stop here and write nothing to " << hostsFile << '\n';
        return PreviewOutcome::ListNotWhole;
    }
    std::string text;
    for (const std::string& line : written.lines) text += line + "\r\n";
    // The lines as the run writes them, with CR LF.
    out << text;

    dtl::Diff<std::string, std::vector<std::string>> diff(old.lines, written.lines);
    diff.compose();
    // Each written line that takes the place of an old one of its address, and the old line.
    std::map<std::string, std::string> dropped;
    for (const auto& [line, info] : diff.getSes().getSequence()) {
        if (info.type == dtl::SES_DELETE && !AddressOf(line).empty())
            dropped[AddressOf(line)] = line;
    }
    std::map<std::string, std::string> paired;
    std::size_t added = 0, replaced = 0, rewritten = 0, removed = 0;
    out << "changes to " << hostsFile << ":\n";
    for (const auto& [line, info] : diff.getSes().getSequence()) {
        if (info.type != dtl::SES_ADD) continue;
        const std::string address = AddressOf(line);
        const auto earlier = dropped.find(address);
        const auto index = static_cast<std::size_t>(info.afterIdx - 1);
        if (earlier == dropped.end()) {
            out << "+ " << line << '\n';
            ++added;
            continue;
        }
        const bool central = written.origins[index] == kOriginDatabase;
        out << (central ? "~ " : "= ") << earlier->second << '\n'
            << (central ? "  replaced by the database: " : "  rewritten: ") << line << '\n';
        ++(central ? replaced : rewritten);
        paired[address] = earlier->second;
        dropped.erase(earlier);
    }
    for (const auto& [line, info] : diff.getSes().getSequence()) {
        if (info.type != dtl::SES_DELETE) continue;
        const auto pair = paired.find(AddressOf(line));
        if (pair != paired.end() && pair->second == line) {
            paired.erase(pair);
            continue;
        }
        out << "- " << line << '\n';
        ++removed;
    }
    // As the run, a file that holds these lines already is left alone, whatever its line ends.
    const bool same = HostsFileLines(text) == old.lines;
    if (same) {
        out << "nothing would change\n";
    } else {
        out << added << " added, " << replaced << " replaced by the database, " << rewritten
            << " rewritten, " << removed << " dropped\n";
    }
    if (!written.listWhole) return PreviewOutcome::ListNotWhole;
    return same ? PreviewOutcome::Same : PreviewOutcome::Changes;
}

}  // namespace ferrolin
