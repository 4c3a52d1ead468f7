#include "tools/pdbtool/host_commands.h"

#include <set>
#include <vector>

#include "app/hosts_error.h"
#include "app/hosts_list.h"
#include "app/hosts_reader.h"
#include "app/hosts_writer.h"
#include "tools/pdbtool/host_entry_check.h"
#include "tools/pdbtool/tool_database.h"

namespace ferrolin {

namespace {

HostList RequireList(ToolDatabase& database) {
    std::optional<HostList> column = ReadHostList(database.Ark());
    if (!column) {
        throw CommandFailed(database.FileName() +
                            " has no \"Hosts\" list (pdbtool init adds one to a database)");
    }
    return std::move(*column);
}

void WarnOfDamage(ToolContext& context, const ToolDatabase& database, const HostList& column) {
    for (const HostListRecord& record : column.records) {
        if (!record.backLinkStale) continue;
        context.err << "pdbtool: warning: the \"Hosts\" list of " << database.FileName()
                    << " has a record at position " << record.position
                    << " whose back link does not name the record above it; pdbtool check "
                       "tells more\n";
    }
    if (!column.CutShort()) return;
    context.err << "pdbtool: warning: the \"Hosts\" list of " << database.FileName()
                << " ends in a damaged link after its last whole record; pdbtool check tells "
                   "more\n";
}

void RequireRoom(const ToolDatabase& database, std::size_t records) {
    if (records <= kHostListCapacity) return;
    throw CommandFailed("the \"Hosts\" list of " + database.FileName() + " would hold " +
                        std::to_string(records) + " records; Ferrolin takes at most " +
                        std::to_string(kHostListCapacity) +
                        " entries from the database and the PC's hosts file together: nothing "
                        "was written");
}

// The entries of a hosts file as the program keeps them: of several lines with one address only
// the last, in the order of the lines.
std::vector<HostEntry> LastLinePerAddress(std::vector<HostEntry> entries) {
    std::set<std::string> later;
    std::vector<HostEntry> kept;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (later.insert(entry->Address).second) kept.push_back(std::move(*entry));
    }
    return {kept.rbegin(), kept.rend()};
}

}  // namespace

void ListHosts(ToolContext& context, const std::string& fileName) {
    ToolDatabase database(context, fileName, OpenPurpose::Read);
    const HostList column = RequireList(database);
    for (const HostListRecord& record : column.records) {
        context.out << record.position << '\t' << FormatHostLine(record.entry) << '\n';
    }
    WarnOfDamage(context, database, column);
}

void AddHost(ToolContext& context, const std::string& fileName, const HostEntry& entry,
             bool replace) {
    const std::string problem = HostEntryProblem(entry);
    if (!problem.empty()) throw UsageError(problem);
    ToolDatabase database(context, fileName, OpenPurpose::Write);
    database.BeginWriting();
    HostList column = RequireList(database);
    WarnOfDamage(context, database, column);
    if (const HostListRecord* existing = column.Find(entry.Address)) {
        if (!replace) {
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

void ImportHosts(ToolContext& context, const std::string& fileName, const std::string& hostsFile) {
    std::vector<HostEntry> lines;
    try {
        ReadHostEntries(context.platform.fileSystem, hostsFile,
                        [&lines](const HostEntry& entry) { lines.push_back(entry); });
    } catch (const HostsError& error) {
        throw CommandFailed(error.what());
    }
    const std::size_t lineCount = lines.size();
    const std::vector<HostEntry> entries = LastLinePerAddress(std::move(lines));

    ToolDatabase database(context, fileName, OpenPurpose::Write);
    database.BeginWriting();
    HostList column = RequireList(database);
    WarnOfDamage(context, database, column);
    std::vector<const HostEntry*> missing;
    for (const HostEntry& entry : entries) {
        if (column.Find(entry.Address) == nullptr) missing.push_back(&entry);
    }
    RequireRoom(database, column.records.size() + missing.size());
    database.BeginChanges();
    for (const HostEntry* entry : missing) AppendHostRecord(database.Ark(), column, *entry);
    database.RequireNoErrors("importing " + hostsFile);
    // Skipped: addresses in the list already, and lines that a later line of the file overrides.
    const std::size_t skipped = lineCount - missing.size();
    context.out << missing.size() << " added, " << skipped << " skipped\n";
}

void RemoveHost(ToolContext& context, const std::string& fileName, const std::string& address) {
    ToolDatabase database(context, fileName, OpenPurpose::Write);
    database.BeginWriting();
    HostList column = RequireList(database);
    WarnOfDamage(context, database, column);
    std::vector<std::int32_t> removed;
    database.BeginChanges();
    // One at a time, reading the column again: each removal relinks the records around it.
    for (;;) {
        std::size_t index = 0;
        while (index < column.records.size() && column.records[index].entry.Address != address) {
            ++index;
        }
        if (index == column.records.size()) break;
        removed.push_back(column.records[index].position);
        if (!RemoveHostRecord(database.Ark(), column, index)) break;
        column = RequireList(database);
    }
    if (removed.empty()) {
        throw CommandFailed(address + " is not in the \"Hosts\" list of " + fileName);
    }
    database.RequireNoErrors("removing " + address);
    for (const std::int32_t position : removed) {
        context.out << "removed " << address << " at position " << position << '\n';
    }
}

}  // namespace ferrolin
