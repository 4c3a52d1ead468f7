#include "tools/pdbtool/host_commands.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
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

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.empty() || a.size() != b.size()) return false;
    for (std::size_t index = 0; index < a.size(); ++index) {
        if (Lower(a[index]) != Lower(b[index])) return false;
    }
    return true;
}

bool HasName(const HostEntry& entry, const std::string& name) {
    return SameName(entry.HostName, name) || SameName(entry.FullName, name);
}

std::string ElsewhereWarning(const std::string& name, const std::string& address,
                             std::int32_t position) {
    return "the name \"" + name + "\" is in the list under " + address + " already (position " +
           std::to_string(position) + ")";
}

// The warnings for names of `entry` that the list holds under another address.
std::vector<std::string> NamesElsewhere(const HostList& column, const HostEntry& entry) {
    std::vector<std::string> warnings;
    for (const std::string* name : {&entry.HostName, &entry.FullName}) {
        for (const HostListRecord& record : column.records) {
            if (record.entry.Address == entry.Address || !HasName(record.entry, *name)) continue;
            warnings.push_back(ElsewhereWarning(*name, record.entry.Address, record.position));
            break;
        }
    }
    return warnings;
}

// The entries of a list by address and by name, for an import that looks up every line: the
// same answers as HostList::Find and NamesElsewhere, each in constant time.
class ListIndex final {
public:
    explicit ListIndex(const HostList& list, std::size_t more) {
        byAddress_.reserve(list.records.size() + more);
        byName_.reserve(2 * (list.records.size() + more));
        for (const HostListRecord& record : list.records) Add(record.entry, record.position);
    }

    // Takes `entry` at `position` in, after those already in: it must outlive the index.
    void Add(const HostEntry& entry, std::int32_t position) {
        const Indexed indexed{&entry, position};
        byAddress_.try_emplace(entry.Address, indexed);
        for (const std::string* name : {&entry.HostName, &entry.FullName}) {
            if (name->empty()) continue;
            Named& named = byName_[Key(*name)];
            if (named.first.entry == nullptr) {
                named.first = indexed;
            } else if (named.other.entry == nullptr &&
                       named.first.entry->Address != entry.Address) {
                named.other = indexed;
            }
        }
    }

    // The position of the first entry of `address`; nothing when the list has none.
    std::optional<std::int32_t> Find(const std::string& address) const {
        const auto found = byAddress_.find(address);
        if (found == byAddress_.end()) return std::nullopt;
        return found->second.position;
    }

    // As NamesElsewhere.
    std::vector<std::string> NamesElsewhere(const HostEntry& entry) const {
        std::vector<std::string> warnings;
        for (const std::string* name : {&entry.HostName, &entry.FullName}) {
            if (name->empty()) continue;
            const auto found = byName_.find(Key(*name));
            if (found == byName_.end()) continue;
            const Named& named = found->second;
            const Indexed& elsewhere =
                named.first.entry->Address != entry.Address ? named.first : named.other;
            if (elsewhere.entry == nullptr) continue;
            warnings.push_back(
                ElsewhereWarning(*name, elsewhere.entry->Address, elsewhere.position));
        }
        return warnings;
    }

private:
    struct Indexed {
        const HostEntry* entry = nullptr;
        std::int32_t position = 0;
    };
    // Of the entries with one name the first, and the first whose address differs from the
    // first's: for any address one of them is the first entry of the name under another.
    struct Named {
        Indexed first;
        Indexed other;
    };

    static std::string Key(const std::string& name) {
        std::string key = name;
        for (char& c : key) c = Lower(c);
        return key;
    }

    std::unordered_map<std::string_view, Indexed> byAddress_;
    std::unordered_map<std::string, Named> byName_;
};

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

bool ListHosts(ToolContext& context, const std::string& fileName, const std::string& format) {
    ToolDatabase database(context, fileName, OpenPurpose::Read);
    const HostList column = RequireHostList(database);
    WriteHostList(context.out, column, format);
    context.out.flush();
    WarnOfDamage(context.err, database, column);
    return ReadWhole(column);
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
        ReplaceHostRecord(database.Ark(), column, position, entry);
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
    std::unordered_map<std::string_view, std::size_t> lastLine;
    lastLine.reserve(lines.size());
    for (const ImportLine& line : lines) {
        if (line.kind == LineKind::Entry) lastLine[line.entry.Address] = line.number;
    }

    ToolDatabase database(context, fileName,
                          options.dryRun ? OpenPurpose::Read : OpenPurpose::Write);
    if (!options.dryRun) database.BeginWriting();
    HostList column = RequireHostList(database);
    WarnOfDamage(context.err, database, column);
    // The list as it will be, for the warnings about names: the entries added are at position 0.
    ListIndex index(column, lines.size());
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
        } else if (const std::optional<std::int32_t> position = index.Find(entry.Address)) {
            report << at << entry.Address << " is in the list already (position " << *position
                   << ")\n";
            ++known;
        } else {
            report << at << entry.Address << " added";
            for (const std::string& warning : index.NamesElsewhere(entry)) {
                report << " (warning: " << warning << ")";
            }
            report << '\n';
            missing.push_back(&entry);
            index.Add(entry, 0);
        }
    }
    RequireRoom(database, column.records.size() + missing.size());
    if (!options.dryRun) {
        RequireChangeable(database, column);
        database.BeginChanges();
        // All in one write, then the list's link to them.
        std::vector<HostEntry> entries;
        entries.reserve(missing.size());
        for (const HostEntry* entry : missing) entries.push_back(*entry);
        AppendHostRecords(database.Ark(), column, entries);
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
