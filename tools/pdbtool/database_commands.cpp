/*
 * Carries out init, dump and check on one database file. Init and dump work through a ToolDatabase
 * opened for their purpose and the tDataArk it gives, whose current record the helpers read; check
 * opens the file itself and hands one cached file to two checks in turn. A request that cannot be
 * met ends in a CommandFailed exception, while dump and check return false when they ran but found
 * something unreadable or wrong.
 */
#include "tools/pdbtool/database_commands.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/hosts_list.h"
#include "db/byte_order.h"
#include "db/cached_binary_file.h"
#include "db/data_block.h"
#include "files/temporary_file.h"
#include "tools/pdbtool/english_errors.h"
#include "tools/pdbtool/file_check.h"
#include "tools/pdbtool/host_record_check.h"
#include "tools/pdbtool/tool_database.h"

namespace ferrolin {

namespace {

// The payload size of the current record, both pieces of two-piece data together; -1 without
// data.
std::int64_t PayloadSize(tDataArk& ark) {
    const PointerRecord& record = ark.Datapointer.Record;
    // -1 keeps a record without data apart from one with 0 bytes; Describe shows the first as "no
    // data".
    if (record.DataPos == 0) return -1;
    std::int64_t size = 0;
    // Both positions are copied before the first seek. A missing head piece, or a block that
    // cannot be reached or read, adds nothing, so the record still gets its line in the dump.
    for (const std::int32_t blockPos : {record.HeadDataPos, record.DataPos}) {
        if (blockPos <= 0 || ark.Datapointer.SeekPos(blockPos) < 0) continue;
        DataPrefixBytes prefix{};
        if (ark.ReadBlock(prefix.data(), kDataPrefixSize) != 0) continue;
        // The stored number counts the prefix too, so it is taken off for each piece; 64 bits keep
        // the sum of two pieces from overflowing.
        size += std::int64_t{GetI32(prefix.data())} - kDataPrefixSize;
    }
    return size;
}

// The fields of a host record's entry, those that are set.
std::string HostFields(const HostEntry& entry) {
    std::string fields = "  address " + entry.Address;
    if (!entry.HostName.empty()) fields += ", host name \"" + entry.HostName + "\"";
    if (!entry.FullName.empty()) fields += ", full name \"" + entry.FullName + "\"";
    if (!entry.Comment.empty()) fields += ", comment \"" + entry.Comment + "\"";
    return fields;
}

// Works on the ark's current record, so a LoadPointer has to succeed first.
std::string Describe(tDataArk& ark) {
    const PointerRecord& record = ark.Datapointer.Record;
    std::string line = std::to_string(record.Pos) + "  ";
    if (record.Pos == 0) return line + "(file header)";
    line += record.HeaderPos == 0 ? "(no name)" : "\"" + ark.HeaderObject.ReadHeader() + "\"";
    line += "  Flags " + std::to_string(record.Flags);
    const std::int64_t size = PayloadSize(ark);
    line += size < 0 ? "  no data" : "  " + std::to_string(size) + " bytes";
    return line;
}

// What init would do, with the file only read.
void InitDryRun(ToolContext& context, const std::string& fileName) {
    constexpr char kDryRun[] = " (dry run: nothing was written)\n";
    if (!context.platform.fileSystem.FileExists(fileName)) {
        context.out << fileName << ": would be a new database with an empty \"Hosts\" list"
                    << kDryRun;
        return;
    }
    ToolDatabase database(context, fileName, OpenPurpose::Read);
    tDataArk& ark = database.Ark();
    // The same refusals as in InitDatabase, in the same order and words, so that a dry run
    // foretells them.
    if (FindHostsHeader(ark)) {
        throw CommandFailed(fileName + " has a \"Hosts\" list already");
    }
    if (ark.HeaderObject.ScanForString("Data", true) < 1) {
        throw CommandFailed(fileName + " has no \"Data\" branch to put a \"Hosts\" list in");
    }
    context.out << fileName << ": would get an empty \"Hosts\" list" << kDryRun;
}

}  // namespace

void InitDatabase(ToolContext& context, const std::string& fileName, bool dryRun) {
    if (dryRun) {
        InitDryRun(context, fileName);
        return;
    }
    // A new database is written whole with its list, beside its name, and only then takes it.
    bool listInNew = false;
    // listInNew is declared first because the callback writes to it through a reference; it later
    // tells a list made in this run from one found in the file.
    ToolDatabase database(context, fileName, OpenPurpose::Create, [&listInNew](tDataArk& ark) {
        listInNew = AddHostsList(ark) == HostsListAdded::Added;
    });
    database.BeginWriting();
    // Under the write lock: what a killed init left beside the database goes, unless another
    // init is writing it at this moment (its writer holds a lock of its own on it).
    RemoveLeftoverTemporaryFiles(context.platform.fileSystem, fileName);
    tDataArk& ark = database.Ark();
    const bool created = database.Created();
    // A list found here is a success only when this run created the file and put the list in; in
    // any other case init refuses.
    if (FindHostsHeader(ark)) {
        if (created && listInNew) {
            database.RequireNoErrors("creating the database");
            context.out << fileName << ": new database with an empty \"Hosts\" list\n";
            return;
        }
        throw CommandFailed(fileName + " has a \"Hosts\" list already");
    }
    database.BeginChanges();
    const HostsListAdded added = AddHostsList(ark);
    if (added == HostsListAdded::NoDataBranch) {
        throw CommandFailed(fileName + " has no \"Data\" branch to put a \"Hosts\" list in");
    }
    // Comes before the message, so that a failure it throws for is not followed by a report of
    // success.
    database.RequireNoErrors("adding the \"Hosts\" list");
    context.out << fileName
                << (created ? ": new database with an empty \"Hosts\" list\n"
                            : ": empty \"Hosts\" list added\n");
}

// Returns false when the host list or a record could not be read whole. The walk goes on past such
// a record, and a link to a position already shown gets a line but leaves the result as it is.
bool DumpDatabase(ToolContext& context, const std::string& fileName) {
    ToolDatabase database(context, fileName, OpenPurpose::Read);
    tDataArk& ark = database.Ark();
    // The records of the "Hosts" column, shown with their entries.
    std::map<std::int32_t, HostEntry> hosts;
    bool whole = true;
    if (const std::optional<HostList> column = ReadHostList(ark)) {
        for (const HostListRecord& record : column->records) hosts[record.position] = record.entry;
        WarnOfDamage(context.err, database, *column);
        whole = ReadWhole(*column);
    }
    std::set<std::int32_t> seen;
    // Depth first: a record, the branch on its Right, then its Down neighbour.
    std::vector<std::pair<std::int32_t, int>> pending = {{0, 0}};
    while (!pending.empty()) {
        const auto [position, depth] = pending.back();
        pending.pop_back();
        const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
        // Each position is expanded once at most, so the walk ends even when links lead back.
        if (!seen.insert(position).second) {
            context.out << indent << position << "  (reached before: the links form a cycle)\n";
            continue;
        }
        if (ark.Datapointer.LoadPointer(position) != 0) {
            context.out << indent << position << "  (cannot be read)\n";
            whole = false;
            continue;
        }
        const auto host = hosts.find(position);
        context.out << indent << Describe(ark)
                    << (host == hosts.end() ? std::string() : HostFields(host->second)) << '\n';
        const PointerRecord record = ark.Datapointer.Record;
        // The last pushed is popped first, so Right is pushed after Down. If the header's Down is
        // A, and A has B on its Right and C as its Down, the lines are header, A, B, C with
        // indents of 0, 2, 4 and 2 spaces.
        if (record.Down != 0 && position != 0) pending.emplace_back(record.Down, depth);
        if (position == 0 && record.Down != 0) pending.emplace_back(record.Down, depth + 1);
        if (record.Right != 0) pending.emplace_back(record.Right, depth + 1);
    }
    return whole;
}

bool CheckDatabase(ToolContext& context, const std::string& fileName) {
    std::unique_ptr<BinaryFile> file;
    const WinError error =
        context.platform.fileSystem.OpenBinary(fileName, BinaryOpenMode::Read, file);
    // Asked before the general error below, so that a folder gets the message made for it,
    // whatever error the open gave.
    if (error == kErrorBadFileType || context.platform.fileSystem.FolderExists(fileName)) {
        throw CommandFailed(NotAFile(fileName));
    }
    if (error != kErrorSuccess) {
        throw CommandFailed("cannot open " + fileName + ": " + EnglishErrorText(error));
    }
    // CheckDatabaseFile only borrows the cached file and CheckHostRecords is given it for good, so
    // their order cannot be turned round and cached must not be used afterwards.
    auto cached = std::make_unique<CachedBinaryFile>(std::move(file));
    CheckReport report = CheckDatabaseFile(*cached);
    // The same open file: every command opens the database once.
    CheckHostRecords(std::move(cached), fileName, context.platform.clock, report);
    for (const std::string& problem : report.problems) {
        context.out << fileName << ": " << problem << '\n';
    }
    // Notes are shown but do not count: a file with notes alone ends in "no problems" and gives
    // true.
    for (const std::string& note : report.notes) {
        context.out << fileName << ": note: " << note << '\n';
    }
    context.out << fileName << ": " << report.records << " records, " << report.fileSize
                << " bytes, ";
    if (report.problems.empty()) {
        context.out << "no problems\n";
    } else {
        context.out << report.problems.size()
                    << (report.problems.size() == 1 ? " problem\n" : " problems\n");
    }
    return report.problems.empty();
}

}  // namespace ferrolin
