/*
 * Carries out pdbtool's commands on the "Hosts" list of a database: list, find, add, move, import
 * and remove. A command opens a ToolDatabase, reads the list into a HostList and works from that.
 * The changing commands call BeginWriting before they read the list, settle their refusals, then
 * call BeginChanges, the record function and RequireNoErrors, and report success last; a dry run
 * opens the file for reading and returns without BeginChanges. Refusals leave as UsageError or
 * CommandFailed; the boolean results tell of an incomplete list, no match or refused lines.
 */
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

// Takes the number of records the list would have after the change, not the number to be added.
// Exactly kHostListCapacity records are still accepted. Callers ask before BeginChanges, so that a
// refusal comes before a record is written.
void RequireRoom(const ToolDatabase& database, std::size_t records) {
    if (records <= kHostListCapacity) return;
    throw CommandFailed("the \"Hosts\" list of " + database.FileName() + " would hold " +
                        std::to_string(records) + " records; it holds at most " +
                        std::to_string(kHostListCapacity) +
                        ", all of which every PC writes beside its own entries: nothing was "
                        "written");
}

// Folds the letters A to Z alone, whatever the locale; bytes of accented letters stay as they are,
// so two names that differ in the case of such a letter are different names.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// An empty name equals nothing, not even another empty one, so an empty search text matches no
// record by name.
bool SameName(std::string_view a, std::string_view b) {
    if (a.empty() || a.size() != b.size()) return false;
    for (std::size_t index = 0; index < a.size(); ++index) {
        if (Lower(a[index]) != Lower(b[index])) return false;
    }
    return true;
}

// The names of an entry: its host name and each word of its full name (the aliases included).
std::vector<std::string_view> NamesOf(const HostEntry& entry) {
    // The views point into the strings of `entry`, which must stay alive and unchanged while they
    // are used.
    std::vector<std::string_view> names;
    if (!entry.HostName.empty()) names.emplace_back(entry.HostName);
    std::string_view full = entry.FullName;
    while (!full.empty()) {
        // Without a further blank the rest of the text is the last name. Several blanks in a row
        // give no empty names: "a.b  c" yields "a.b", then a piece of length 0 that is skipped,
        // then "c". The second min keeps remove_prefix within the text at the last name.
        const std::size_t blank = std::min(full.find(' '), full.size());
        if (blank > 0) names.push_back(full.substr(0, blank));
        full.remove_prefix(std::min(blank + 1, full.size()));
    }
    return names;
}

bool HasName(const HostEntry& entry, std::string_view name) {
    const std::vector<std::string_view> names = NamesOf(entry);
    return std::any_of(names.begin(), names.end(),
                       [name](std::string_view own) { return SameName(own, name); });
}

// The address is compared as text, byte for byte, so another spelling of the same address does not
// match; names are compared without case.
bool Matches(const HostEntry& entry, const std::string& what) {
    return entry.Address == what || HasName(entry, what);
}

// Returns copies, in list order, which stay valid when the caller changes or replaces the records
// of `column`.
std::vector<HostListRecord> Matching(const HostList& column, const std::string& what) {
    std::vector<HostListRecord> found;
    for (const HostListRecord& record : column.records) {
        if (Matches(record.entry, what)) found.push_back(record);
    }
    return found;
}

// "10.0.0.1 (files, position 21652)" for each record, for a message.
std::string Named(const std::vector<HostListRecord>& records) {
    std::string text;
    for (const HostListRecord& record : records) {
        // The first name stands for the record: its host name, or the first word of its full name
        // when it has none. A record without names is shown with its position alone.
        const std::vector<std::string_view> names = NamesOf(record.entry);
        text += (text.empty() ? "" : ", ") + record.entry.Address + " (" +
                (names.empty() ? std::string() : std::string(names.front()) + ", ") + "position " +
                std::to_string(record.position) + ")";
    }
    return text;
}

// Shared by both forms of NamesElsewhere, so that adding one entry and importing many warn in the
// same words. `where` is a position in the list or a line of the import.
std::string ElsewhereWarning(std::string_view name, const std::string& address,
                             const std::string& where) {
    return "the name \"" + std::string(name) + "\" is in the list under " + address + " already (" +
           where + ")";
}

// The warnings for names of `entry` that the list holds under another address.
std::vector<std::string> NamesElsewhere(const HostList& column, const HostEntry& entry) {
    std::vector<std::string> warnings;
    for (const std::string_view name : NamesOf(entry)) {
        for (const HostListRecord& record : column.records) {
            // Records of the entry's own address are passed over, so an entry that replaces
            // another is not warned about the names it takes over.
            if (record.entry.Address == entry.Address || !HasName(record.entry, name)) continue;
            warnings.push_back(ElsewhereWarning(name, record.entry.Address,
                                                "position " + std::to_string(record.position)));
            // One warning for a name is enough: the first record in list order is named, further
            // ones are not.
            break;
        }
    }
    return warnings;
}

// The entries of a list by address and by name, for an import that looks up every line: the
// same answers as HostList::Find and NamesElsewhere, each in constant time. An entry the import
// adds is named by its line.
class ListIndex final {
public:
    ListIndex(const HostList& list, std::size_t more, std::string unit) : unit_(std::move(unit)) {
        byAddress_.reserve(list.records.size() + more);
        byName_.reserve(2 * (list.records.size() + more));
        for (const HostListRecord& record : list.records) Add(record.entry, record.position, 0);
    }

    // Takes `entry` in, after those already in, at `position` in the list or added by the line
    // `line` of the import: it must outlive the index.
    void Add(const HostEntry& entry, std::int32_t position, std::size_t line) {
        const Indexed indexed{&entry, position, line};
        // try_emplace leaves an existing entry alone, so the first record of an address keeps its
        // place, as in a search from the top.
        byAddress_.try_emplace(entry.Address, indexed);
        for (const std::string_view name : NamesOf(entry)) {
            Named& named = byName_[Key(name)];
            if (named.first.entry == nullptr) {
                named.first = indexed;
            } else if (named.other.entry == nullptr &&
                       named.first.entry->Address != entry.Address) {
                named.other = indexed;
            }
        }
    }

    // The position of the first entry of `address` in the list; nothing when the list has none.
    std::optional<std::int32_t> Find(const std::string& address) const {
        const auto found = byAddress_.find(address);
        // The constructor takes in the list before the import adds to the index, so a line other
        // than 0 here means that the list itself has no such address.
        if (found == byAddress_.end() || found->second.line != 0) return std::nullopt;
        return found->second.position;
    }

    // As NamesElsewhere.
    std::vector<std::string> NamesElsewhere(const HostEntry& entry) const {
        std::vector<std::string> warnings;
        for (const std::string_view name : NamesOf(entry)) {
            const auto found = byName_.find(Key(name));
            if (found == byName_.end()) continue;
            const Named& named = found->second;
            const Indexed& elsewhere =
                named.first.entry->Address != entry.Address ? named.first : named.other;
            if (elsewhere.entry == nullptr) continue;
            warnings.push_back(ElsewhereWarning(name, elsewhere.entry->Address, Where(elsewhere)));
        }
        return warnings;
    }

private:
    // Refers to an entry owned elsewhere. `position` has a meaning only when `line` is 0; for an
    // entry of the import it is passed as 0, since its record has not been written yet.
    struct Indexed {
        const HostEntry* entry = nullptr;
        std::int32_t position = 0;
        std::size_t line = 0;  // from 1 for an entry the import adds
    };
    // Of the entries with one name the first, and the first whose address differs from the
    // first's: for any address one of them is the first entry of the name under another.
    struct Named {
        Indexed first;
        Indexed other;
    };

    std::string Where(const Indexed& indexed) const {
        if (indexed.line == 0) return "position " + std::to_string(indexed.position);
        return "added by " + unit_ + " " + std::to_string(indexed.line) + " of this import";
    }

    // Folds the name as SameName does, so that equal keys and equal names are the same thing.
    // Changing the one without the other would make import warn differently from "hosts add".
    static std::string Key(std::string_view name) {
        std::string key(name);
        for (char& c : key) c = Lower(c);
        return key;
    }

    std::string unit_;
    // The keys are views of the entries' own Address strings, so they depend on those entries just
    // as the pointers do. The keys of byName_ are folded copies and own their text.
    std::unordered_map<std::string_view, Indexed> byAddress_;
    std::unordered_map<std::string, Named> byName_;
};

// Warnings go to the error stream and do not change the outcome of the command.
void Warn(ToolContext& context, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
        context.err << "pdbtool: warning: " << warning << '\n';
    }
}

// Begins with a blank, because it is appended directly to the end of a message.
constexpr char kDryRun[] = " (dry run: nothing was written)";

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
    // Both checks run before the loop looks at either result; the first problem in this order is
    // the one reported.
    for (const std::string& problem : {HostEntryProblem(entry), NewNameProblem(entry)}) {
        if (!problem.empty()) throw UsageError(problem, "hosts add");
    }
    // `force` lifts this one objection, such as the one to a loopback address. The checks above
    // hold with it as well.
    if (const std::string problem = EveryPcProblem(entry.Address); !force && !problem.empty()) {
        throw UsageError(problem, "hosts add");
    }
}

// Zero takes the plural: "0 duplicates", "1 duplicate", "2 duplicates".
std::string Counted(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

bool ListHosts(ToolContext& context, const std::string& fileName, const std::string& format,
               const std::string& encoding) {
    ToolDatabase database(context, fileName, OpenPurpose::Read);
    const HostList column = RequireHostList(database);
    WriteHostList(context.out, column, format, encoding == "utf-8");
    // Flushed before the warning is written, so that on a shared terminal the warning stands after
    // the records it speaks of.
    context.out.flush();
    WarnOfDamage(context.err, database, column);
    // False for a list cut short by damage: the records found are printed all the same, but the
    // command fails.
    return ReadWhole(column);
}

bool FindHosts(ToolContext& context, const std::string& fileName, const std::string& what) {
    ToolDatabase database(context, fileName, OpenPurpose::Read);
    HostList column = RequireHostList(database);
    // The warning comes before the records are narrowed to the matches, while `column` still holds
    // the list as read. Damage does not alter the result here, which tells only whether something
    // matched.
    WarnOfDamage(context.err, database, column);
    column.records = Matching(column, what);
    WriteHostList(context.out, column, "tsv", false);
    return !column.records.empty();
}

// Builds the entry from the operands of "hosts add" without touching a database. The full name and
// the aliases end up in one field, FullName, separated by single blanks; NamesOf takes them apart
// again.
HostEntry AddedEntry(const std::string& address, const std::string& hostName,
                     const std::string& fullName, const std::vector<std::string>& aliases,
                     const std::string& comment) {
    if (!fullName.empty() && fullName.find('.') == std::string::npos) {
        throw UsageError(
            "FULLNAME must hold a dot (a name without one is a host name; an alias "
            "without one goes with --alias)",
            "hosts add");
    }
    std::vector<std::string> names;
    if (!fullName.empty()) names.push_back(fullName);
    for (const std::string& alias : aliases) {
        // A blank inside an alias would turn it into two names once the names are joined.
        if (alias.empty() || alias.find_first_of(" \t") != std::string::npos) {
            throw UsageError("--alias \"" + alias + "\": an alias is one name, without blanks",
                             "hosts add");
        }
        names.push_back(alias);
    }
    // The name with a dot leads, as the reader of a hosts-file line takes the names.
    const auto dotted = std::find_if(names.begin(), names.end(), [](const std::string& name) {
        return name.find('.') != std::string::npos;
    });
    // Rotating moves the dotted name to the front and keeps the order of the rest: "mail",
    // "a.example", "www" become "a.example", "mail", "www". A given full name has a dot and is
    // first already, so nothing moves then.
    if (dotted != names.end()) std::rotate(names.begin(), dotted, dotted + 1);
    HostEntry entry{address, "", hostName, comment};
    for (const std::string& name : names) {
        entry.FullName += (entry.FullName.empty() ? "" : " ") + name;
    }
    return entry;
}

void AddHost(ToolContext& context, const std::string& fileName, const HostEntry& entry,
             const AddOptions& options) {
    // The operands are judged before the file is opened, so a usage error does not depend on the
    // database being there.
    RequireAddable(fileName, entry, options.force);
    ToolDatabase database(context, fileName,
                          options.dryRun ? OpenPurpose::Read : OpenPurpose::Write);
    if (!options.dryRun) database.BeginWriting();
    HostList column = RequireHostList(database);
    WarnOfDamage(context.err, database, column);
    RequireChangeable(database, column);
    // Given before the outcome is settled, so the user sees these warnings also when the entry is
    // then refused or the run is dry.
    Warn(context, NamesElsewhere(column, entry));
    if (const HostListRecord* existing = column.Find(entry.Address)) {
        if (!options.replace) {
            throw CommandFailed(entry.Address + " is in the \"Hosts\" list already, at position " +
                                std::to_string(existing->position) +
                                " (--replace gives it the new names)");
        }
        // `existing` points into `column`, which is handed to ReplaceHostRecord; the copied number
        // serves for the message afterwards.
        const std::int32_t position = existing->position;
        if (options.dryRun) {
            context.out << "would replace " << entry.Address << " at position " << position
                        << kDryRun << '\n';
            return;
        }
        database.BeginChanges();
        ReplaceHostRecord(database.Ark(), column, position, entry);
        database.RequireNoErrors("replacing " + entry.Address);
        context.out << "replaced " << entry.Address << " at position " << position << '\n';
        return;
    }
    // Asked after the replacing branch, because a replacement takes no new record and must remain
    // possible in a full list. A dry run is refused here too, as the real one would be.
    RequireRoom(database, column.records.size() + 1);
    if (options.dryRun) {
        context.out << "would add " << entry.Address << " at the bottom of the list" << kDryRun
                    << '\n';
        return;
    }
    database.BeginChanges();
    const std::int32_t position = AppendHostRecord(database.Ark(), column, entry);
    // Asked before the message, so that a failed write is reported as such and not as "added".
    database.RequireNoErrors("adding " + entry.Address);
    context.out << "added " << entry.Address << " at position " << position << '\n';
}

// Gives the one record called `name` a new address in place, keeping its other names and its
// comment. It refuses when several records have the name or another record holds the address, so
// no choice between records is made for the user.
void MoveHost(ToolContext& context, const std::string& fileName, const std::string& name,
              const std::string& address, const AddOptions& options) {
    if (const std::string problem = AddressProblem(address); !problem.empty()) {
        throw UsageError("ADDRESS: " + problem, "hosts move");
    }
    if (const std::string problem = EveryPcProblem(address); !options.force && !problem.empty()) {
        throw UsageError(problem, "hosts move");
    }
    ToolDatabase database(context, fileName,
                          options.dryRun ? OpenPurpose::Read : OpenPurpose::Write);
    if (!options.dryRun) database.BeginWriting();
    HostList column = RequireHostList(database);
    WarnOfDamage(context.err, database, column);
    RequireChangeable(database, column);
    std::vector<HostListRecord> named;
    for (const HostListRecord& record : column.records) {
        // Compares names alone, unlike Matches: an address given in place of the name finds no
        // record by its address.
        if (HasName(record.entry, name)) named.push_back(record);
    }
    if (named.empty()) {
        throw CommandFailed(name + " is no name in the \"Hosts\" list of " + fileName +
                            ": nothing was changed");
    }
    if (named.size() > 1) {
        throw CommandFailed(name + " is a name of " + std::to_string(named.size()) +
                            " records: " + Named(named) +
                            "; nothing was changed (hosts add --replace changes one address)");
    }
    // Refers to the copy in `named`, not to `column`, so the old address can still be printed
    // after the record has been replaced.
    const HostListRecord& record = named.front();
    // Must come before the search for a holder of the address, which would find this very record
    // and refuse. Nothing is written, and the command succeeds.
    if (record.entry.Address == address) {
        context.out << name << " is at " << address << " already (position " << record.position
                    << "): nothing to change\n";
        return;
    }
    if (const HostListRecord* holder = column.Find(address)) {
        throw CommandFailed(address + " is held by another record: " + Named({*holder}) +
                            "; nothing was changed");
    }
    HostEntry moved = record.entry;
    moved.Address = address;
    // The names come from the database and not from the command line, so the entry as a whole is
    // judged here before it is written back.
    if (const std::string problem = HostEntryProblem(moved); !problem.empty()) {
        throw CommandFailed("the record of " + name + " at " + address + ": " + problem);
    }
    if (options.dryRun) {
        context.out << "would move " << name << " from " << record.entry.Address << " to "
                    << address << " at position " << record.position << kDryRun << '\n';
        return;
    }
    database.BeginChanges();
    ReplaceHostRecord(database.Ark(), column, record.position, moved);
    database.RequireNoErrors("moving " + name);
    context.out << "moved " << name << " from " << record.entry.Address << " to " << address
                << " at position " << record.position << '\n';
}

namespace {

// Every line of the import is counted in exactly one of these. `refused` also decides the result
// of the command.
struct ImportCounts {
    std::size_t added = 0;
    std::size_t known = 0;
    std::size_t duplicates = 0;
    std::size_t refused = 0;
    std::size_t comments = 0;
    std::size_t blank = 0;
    std::size_t disabled = 0;
    std::size_t headings = 0;
};

// Phrases without a plural are passed twice to Counted. Headings are mentioned only when there are
// some; the other counts appear even at 0.
std::string Summary(const ImportCounts& counts) {
    std::string summary = Counted(counts.added, "added", "added") + ", " +
                          Counted(counts.known, "in the list already", "in the list already") +
                          ", " + Counted(counts.duplicates, "duplicate", "duplicates") + ", " +
                          Counted(counts.refused, "refused", "refused") + ", " +
                          Counted(counts.comments, "comment", "comments") + ", " +
                          Counted(counts.blank, "blank line", "blank lines") + ", " +
                          Counted(counts.disabled, "disabled entry", "disabled entries");
    if (counts.headings > 0) summary += ", " + Counted(counts.headings, "heading", "headings");
    return summary;
}

}  // namespace

bool ImportHosts(ToolContext& context, const std::string& fileName, const std::string& hostsFile,
                 const ImportOptions& options) {
    ImportFile file;
    // The file is read before the database is opened, so one that cannot be read leaves the
    // database untouched. The error is turned into a CommandFailed with English text.
    try {
        file =
            ReadImportFile(context.platform.fileSystem, hostsFile, options.format, options.force);
    } catch (const HostsError& error) {
        throw CommandFailed(EnglishFileErrorText(error));
    }
    // Of several entry lines with one address the last counts, as in the program.
    std::unordered_map<std::string_view, std::size_t> lastLine;
    lastLine.reserve(file.lines.size());
    for (const ImportLine& line : file.lines) {
        if (line.kind == LineKind::Entry) lastLine[line.entry.Address] = line.number;
    }

    ToolDatabase database(context, fileName,
                          options.dryRun ? OpenPurpose::Read : OpenPurpose::Write);
    if (!options.dryRun) database.BeginWriting();
    HostList column = RequireHostList(database);
    WarnOfDamage(context.err, database, column);
    // The list as it will be, for the warnings about names.
    ListIndex index(column, file.lines.size(), file.unit);
    // Points into file.lines and keeps the order of the file, which is the order in which the
    // records are appended.
    std::vector<const HostEntry*> missing;
    std::ostringstream report;
    report << "encoding: " << file.encoding << '\n';
    ImportCounts counts;
    for (const ImportLine& line : file.lines) {
        const std::string at = file.unit + " " + std::to_string(line.number) + ": ";
        const HostEntry& entry = line.entry;
        // For the other kinds `continue` goes on to the next line of the file; an entry alone
        // leaves the switch and is looked up below.
        switch (line.kind) {
            case LineKind::Blank:
                report << at << "blank\n";
                ++counts.blank;
                continue;
            case LineKind::Comment:
                report << at << "comment\n";
                ++counts.comments;
                continue;
            case LineKind::DisabledEntry:
                report << at << "disabled entry (not imported)\n";
                ++counts.disabled;
                continue;
            case LineKind::Heading:
                report << at << "heading\n";
                ++counts.headings;
                continue;
            case LineKind::Refused:
                report << at << "refused: " << line.problem << '\n';
                ++counts.refused;
                continue;
            case LineKind::Entry:
                break;
        }
        // The first loop recorded the address of every entry line, so the lookup with [] finds it
        // and adds no key.
        if (lastLine[entry.Address] != line.number) {
            report << at << entry.Address << " is a duplicate: " << file.unit << ' '
                   << lastLine[entry.Address] << " has the same address and counts\n";
            // An address the list already has is left with the names it has there; import adds
            // entries and does not replace them.
            ++counts.duplicates;
        } else if (const std::optional<std::int32_t> position = index.Find(entry.Address)) {
            report << at << entry.Address << " is in the list already (position " << *position
                   << ")\n";
            ++counts.known;
        } else {
            report << at << entry.Address << " added";
            // The warnings go into the report beside their line, not to the error stream. They
            // cover the list and the lines added so far, so when two new lines share a name the
            // later one carries the warning.
            for (const std::string& warning : index.NamesElsewhere(entry)) {
                report << " (warning: " << warning << ")";
            }
            report << '\n';
            ++counts.added;
            missing.push_back(&entry);
            // Taken in only after its own warnings are made. `entry` lives in file.lines, which
            // outlives the index.
            index.Add(entry, 0, line.number);
        }
    }
    // Checked for the whole import at once, and in a dry run as well. If the list would overflow,
    // nothing is written and the report is not printed.
    RequireRoom(database, column.records.size() + missing.size());
    if (!options.dryRun) {
        // Asked only when something is to be written, so a dry run can still report on a list that
        // may not be changed.
        RequireChangeable(database, column);
        database.BeginChanges();
        // All in one write, then the list's link to them.
        std::vector<HostEntry> entries;
        entries.reserve(missing.size());
        for (const HostEntry* entry : missing) entries.push_back(*entry);
        AppendHostRecords(database.Ark(), column, entries);
        database.RequireNoErrors("importing " + hostsFile);
    }
    // The report was held back until here, so lines saying "added" do not appear when the write
    // failed.
    context.out << report.str() << Summary(counts) << (options.dryRun ? kDryRun : "") << '\n';
    // Refused lines do not hold back the others: the accepted entries are in the list by now, and
    // the false result tells the caller that the import was not complete.
    if (counts.refused > 0) {
        context.err << "pdbtool: " << Counted(counts.refused, "line", "lines") << " of "
                    << hostsFile << (options.dryRun ? " would be refused\n" : " refused\n");
    }
    return counts.refused == 0;
}

void RemoveHost(ToolContext& context, const std::string& fileName, const std::string& what,
                const RemoveOptions& options) {
    ToolDatabase database(context, fileName,
                          options.dryRun ? OpenPurpose::Read : OpenPurpose::Write);
    if (!options.dryRun) database.BeginWriting();
    HostList column = RequireHostList(database);
    WarnOfDamage(context.err, database, column);
    RequireChangeable(database, column);
    // `what` may be an address or a name, and several records can match it, so the matches are
    // collected before anything is decided.
    const std::vector<HostListRecord> matching = Matching(column, what);
    if (matching.empty()) {
        throw CommandFailed(what + " is not in the \"Hosts\" list of " + fileName +
                            " (neither an address nor a name of it)");
    }
    // Without `all` an ambiguous text removes nothing, and the message names the candidates so
    // that the user can pick one by address.
    if (matching.size() > 1 && !options.all) {
        throw CommandFailed(what + " matches " + std::to_string(matching.size()) + " records: " +
                            Named(matching) + "; nothing was removed (--all removes them all)");
    }
    if (options.dryRun) {
        for (const HostListRecord& record : matching) {
            context.out << "would remove " << record.entry.Address << " at position "
                        << record.position << kDryRun << '\n';
        }
        return;
    }
    const auto matches = [&what](const HostListRecord& record) {
        return Matches(record.entry, what);
    };
    std::vector<HostListRecord> removed;
    database.BeginChanges();
    // One at a time: each removal takes its record out of the column, so that none is handled
    // twice, whatever the links in the file say.
    for (;;) {
        // The search starts again from the top each time, because the removal changes
        // column.records and with it the iterators and indexes.
        const auto found = std::find_if(column.records.begin(), column.records.end(), matches);
        if (found == column.records.end()) break;
        // Copied before the removal, since the record is then gone from the column while its
        // address and position are still needed for the message.
        removed.push_back(*found);
        // A false result ends the loop; going on could find the same record again without end.
        if (!RemoveHostRecord(database.Ark(), column,
                              static_cast<std::size_t>(found - column.records.begin()))) {
            break;
        }
    }
    // The messages wait until the errors have been looked at, so a failed removal prints no
    // "removed" line.
    database.RequireNoErrors("removing " + what);
    for (const HostListRecord& record : removed) {
        context.out << "removed " << record.entry.Address << " at position " << record.position
                    << '\n';
    }
}

}  // namespace ferrolin
