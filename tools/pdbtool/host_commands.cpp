#include "tools/pdbtool/host_commands.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "app/host_entry_check.h"
#include "app/hosts_error.h"
#include "app/hosts_list.h"
#include "tools/pdbtool/english_errors.h"
#include "tools/pdbtool/host_list_formats.h"
#include "tools/pdbtool/import_lines.h"
#include "tools/pdbtool/tool_database.h"

namespace ferrolin {

namespace {

void RequireRoom(const ToolDatabase& database, std::size_t records) {
    if (records <= kHostListCapacity) return;
    throw CommandFailed("the \"Hosts\" list of " + database.FileName() + " would hold " +
                        std::to_string(records) + " records; it holds at most " +
                        std::to_string(kHostListCapacity) +
                        ", all of which every PC writes beside its own entries: nothing was "
                        "written");
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.empty() || a.size() != b.size()) return false;
    for (std::size_t index = 0; index < a.size(); ++index) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[index]) != lower(b[index])) return false;
    }
    return true;
}

bool HasName(const HostEntry& entry, const std::string& name) {
    return SameName(entry.HostName, name) || SameName(entry.FullName, name);
}

// The warnings for names of `entry` that the list holds under another address.
std::vector<std::string> NamesElsewhere(const HostList& column, const HostEntry& entry) {
    std::vector<std::string> warnings;
    for (const std::string* name : {&entry.HostName, &entry.FullName}) {
        for (const HostListRecord& record : column.records) {
            if (record.entry.Address == entry.Address || !HasName(record.entry, *name)) continue;
            warnings.push_back("the name \"" + *name + "\" is in the list under " +
                               record.entry.Address + " already (position " +
                               std::to_string(record.position) + ")");
            break;
        }
    }
    return warnings;
}

// The entry problems of `add` in the words of its command line: which operand was wrong.
void RequireAddable(const std::string& fileName, const HostEntry& entry, bool force) {
    if (const std::string problem = AddressProblem(entry.Address); !problem.empty()) {
        if (IsIpv4Address(fileName)) {
            throw UsageError(
                "the arguments are in the wrong order: DATABASE comes first, then "
                "ADDRESS and HOSTNAME (\"" +
                    fileName + "\" is an address)",
                "hosts add");
        }
        throw UsageError("ADDRESS: " + problem, "hosts add");
    }
    if (const std::string problem = HostEntryProblem(entry); !problem.empty()) {
        throw UsageError(problem, "hosts add");
    }
    if (const std::string problem = EveryPcProblem(entry.Address); !force && !problem.empty()) {
        throw UsageError(problem, "hosts add");
    }
}

std::string Counted(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void ListHosts(ToolContext& context, const std::string& fileName, const std::string& format) {
    ToolDatabase database(context, fileName, OpenPurpose::Read);
    const HostList column = RequireHostList(database);
    WriteHostList(context.out, column, format);
    WarnOfDamage(context.err, database, column);
}

void AddHost(ToolContext& context, const std::string& fileName, const HostEntry& entry,
             const AddOptions& options) {
    RequireAddable(fileName, entry, options.force);
    ToolDatabase database(context, fileName, OpenPurpose::Write);
    database.BeginWriting();
    HostList column = RequireHostList(database);
    WarnOfDamage(context.err, database, column);
    RequireChangeable(database, column);
    for (const std::string& warning : NamesElsewhere(column, entry)) {
        context.err << "pdbtool: warning: " << warning << '\n';
    }
    if (const HostListRecord* existing = column.Find(entry.Address)) {
        if (!options.replace) {
            throw CommandFailed(entry.Address + " is in the \"Hosts\" list already, at position " +
                                std::to_string(existing->position) +
                                " (--replace gives it the new names)");
        }
        const std::int32_t position = existing->position;
        database.BeginChanges();
        ReplaceHostRecord(database.Ark(), position, entry);
        database.RequireNoErrors("replacing " + entry.Address);
        context.out << "replaced " << entry.Address << " at position " << position << '\n';
        return;
    }
    RequireRoom(database, column.records.size() + 1);
    database.BeginChanges();
    const std::int32_t position = AppendHostRecord(database.Ark(), column, entry);
    database.RequireNoErrors("adding " + entry.Address);
    context.out << "added " << entry.Address << " at position " << position << '\n';
}

bool ImportHosts(ToolContext& context, const std::string& fileName, const std::string& hostsFile,
                 const ImportOptions& options) {
    std::vector<ImportLine> lines;
    try {
        lines = ReadImportFile(context.platform.fileSystem, hostsFile, options.force);
    } catch (const HostsError& error) {
        throw CommandFailed(EnglishFileErrorText(error));
    }
    // Of several entry lines with one address the last counts, as in the program.
    std::map<std::string, std::size_t> lastLine;
    for (const ImportLine& line : lines) {
        if (line.kind == LineKind::Entry) lastLine[line.entry.Address] = line.number;
    }

    ToolDatabase database(context, fileName,
                          options.dryRun ? OpenPurpose::Read : OpenPurpose::Write);
    if (!options.dryRun) database.BeginWriting();
    HostList column = RequireHostList(database);
    WarnOfDamage(context.err, database, column);
    HostList result = column;  // the list as it will be, for the warnings about names
    std::vector<const HostEntry*> missing;
    std::ostringstream report;
    std::size_t known = 0;
    std::size_t duplicates = 0;
    std::size_t refused = 0;
    std::size_t comments = 0;
    for (const ImportLine& line : lines) {
        const std::string at = "line " + std::to_string(line.number) + ": ";
        const HostEntry& entry = line.entry;
        if (line.kind == LineKind::Empty) continue;
        if (line.kind == LineKind::Comment) {
            report << at << "comment\n";
            ++comments;
        } else if (line.kind == LineKind::Refused) {
            report << at << "refused: " << line.problem << '\n';
            ++refused;
        } else if (lastLine[entry.Address] != line.number) {
            report << at << entry.Address << " is a duplicate: line " << lastLine[entry.Address]
                   << " has the same address and counts\n";
            ++duplicates;
        } else if (const HostListRecord* record = column.Find(entry.Address)) {
            report << at << entry.Address << " is in the list already (position "
                   << record->position << ")\n";
            ++known;
        } else {
            report << at << entry.Address << " added";
            for (const std::string& warning : NamesElsewhere(result, entry)) {
                report << " (warning: " << warning << ")";
            }
            report << '\n';
            missing.push_back(&entry);
            result.records.push_back({0, entry});
        }
    }
    RequireRoom(database, column.records.size() + missing.size());
    if (!options.dryRun) {
        RequireChangeable(database, column);
        database.BeginChanges();
        // All in one write, then the list's link to them.
        std::vector<HostEntry> added;
        for (const HostEntry* entry : missing) added.push_back(*entry);
        AppendHostRecords(database.Ark(), column, added);
        database.RequireNoErrors("importing " + hostsFile);
    }
    context.out << report.str() << Counted(missing.size(), "added", "added") << ", "
                << Counted(known, "in the list already", "in the list already") << ", "
                << Counted(duplicates, "duplicate", "duplicates") << ", "
                << Counted(refused, "refused", "refused") << ", "
                << Counted(comments, "comment", "comments")
                << (options.dryRun ? " (dry run: nothing was written)\n" : "\n");
    if (refused > 0) {
        context.err << "pdbtool: " << Counted(refused, "line", "lines") << " of " << hostsFile
                    << (options.dryRun ? " would be refused\n" : " refused\n");
    }
    return refused == 0;
}

void RemoveHost(ToolContext& context, const std::string& fileName, const std::string& what) {
    ToolDatabase database(context, fileName, OpenPurpose::Write);
    database.BeginWriting();
    HostList column = RequireHostList(database);
    WarnOfDamage(context.err, database, column);
    const auto matches = [&what](const HostListRecord& record) {
        return record.entry.Address == what || HasName(record.entry, what);
    };
    RequireChangeable(database, column);
    std::vector<HostListRecord> removed;
    database.BeginChanges();
    // One at a time: each removal takes its record out of the column, so that none is handled
    // twice, whatever the links in the file say.
    for (;;) {
        const auto found = std::find_if(column.records.begin(), column.records.end(), matches);
        if (found == column.records.end()) break;
        removed.push_back(*found);
        if (!RemoveHostRecord(database.Ark(), column,
                              static_cast<std::size_t>(found - column.records.begin()))) {
            break;
        }
    }
    if (removed.empty()) {
        throw CommandFailed(what + " is not in the \"Hosts\" list of " + fileName +
                            " (neither an address nor a name of it)");
    }
    database.RequireNoErrors("removing " + what);
    for (const HostListRecord& record : removed) {
        context.out << "removed " << record.entry.Address << " at position " << record.position
                    << '\n';
    }
}

}  // namespace ferrolin
