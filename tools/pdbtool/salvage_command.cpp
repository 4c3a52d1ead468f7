#include "tools/pdbtool/salvage_command.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/hosts_list.h"
#include "app/hosts_writer.h"
#include "tools/pdbtool/tool_database.h"
#include "tools/pdbtool/unlinked_hosts.h"

namespace ferrolin {

namespace {

// One host record of the new list and where it came from.
struct Salvaged {
    HostEntry entry;
    std::int32_t flags = 0;
    std::int32_t from = 0;
};

// "2027-01-04 09:10:00": a record's time as the PC that wrote it kept it (days since 30 December
// 1899, the fraction the time of day).
std::string TimeText(DateTime when) {
    if (!std::isfinite(when) || when < 1.0 || when >= 2958466.0) return "an unknown time";
    auto seconds = static_cast<std::int64_t>(std::llround(when * 86400.0));
    const std::int64_t days = seconds / 86400 - 25569;  // since 1 January 1970
    seconds %= 86400;
    // The civil date of a day number (H. Hinnant's days_from_civil, inverted).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(year),
                  static_cast<int>(month), static_cast<int>(day), static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

// The records the list reaches, with their Flags, in its order.
std::vector<Salvaged> ReachedRecords(tDataArk& ark, const HostList& list) {
    std::vector<Salvaged> records;
    records.reserve(list.records.size());
    for (const HostListRecord& record : list.records) {
        const std::int32_t flags = ark.Datapointer.LoadPointer(record.position) == 0
                                       ? ark.Datapointer.Record.Flags
                                       : AddToFlags(0, kFlagDataAdded);
        records.push_back({record.entry, flags, record.position});
    }
    return records;
}

// What becomes of each unlinked record: empty when it is taken, else why not. Of several with
// one address the last in the file is the newest.
std::vector<std::string> Decide(const std::vector<UnlinkedHost>& unlinked,
                                std::vector<Salvaged>& taken, bool includeUnlinked) {
    std::vector<std::string> refused(unlinked.size());
    if (!includeUnlinked) {
        for (std::string& why : refused) why = "not taken (--include-unlinked takes it)";
        return refused;
    }
    std::unordered_map<std::string, std::int32_t> from;
    for (const Salvaged& record : taken) from.try_emplace(record.entry.Address, record.from);
    std::vector<bool> take(unlinked.size(), false);
    for (std::size_t i = unlinked.size(); i-- > 0;) {
        const auto [known, added] =
            from.try_emplace(unlinked[i].entry.Address, unlinked[i].position);
        if (added) {
            take[i] = true;
        } else {
            refused[i] = "not taken: the new list has " + unlinked[i].entry.Address +
                         " from position " + std::to_string(known->second);
        }
    }
    for (std::size_t i = 0; i < unlinked.size(); ++i) {
        if (!take[i]) continue;
        if (taken.size() >= kHostListCapacity) {
            refused[i] = "not taken: the new list is full (" + std::to_string(kHostListCapacity) +
                         " records)";
            continue;
        }
        taken.push_back({unlinked[i].entry, unlinked[i].flags, unlinked[i].position});
    }
    return refused;
}

// The "Hosts" list of a new database with `records`, appended in runs of equal Flags: the
// number appended.
std::size_t WriteList(tDataArk& ark, const std::vector<Salvaged>& records) {
    if (AddHostsList(ark) != HostsListAdded::Added) return 0;
    HostList list;
    list.header = ark.Datapointer.Record.Pos;
    std::size_t written = 0;
    for (std::size_t begin = 0; begin < records.size();) {
        std::size_t end = begin;
        std::vector<HostEntry> entries;
        while (end < records.size() && records[end].flags == records[begin].flags) {
            entries.push_back(records[end++].entry);
        }
        const std::size_t appended = AppendHostRecords(ark, list, entries, records[begin].flags);
        written += appended;
        if (appended != entries.size()) break;
        begin = end;
    }
    return written;
}

}  // namespace

void SalvageDatabase(ToolContext& context, const std::string& damaged, const std::string& newFile,
                     const SalvageOptions& options) {
    if (!options.dryRun) RequireReadableSettings(context, newFile);
    if (context.platform.fileSystem.FileExists(newFile)) {
        throw CommandFailed(newFile + " exists already: salvage writes a new database only");
    }
    ToolDatabase source(context, damaged, OpenPurpose::Read);
    const HostList list = RequireHostList(source);
    tDataArk& ark = source.Ark();
    std::vector<Salvaged> taken = ReachedRecords(ark, list);
    if (taken.size() > kHostListCapacity) taken.resize(kHostListCapacity);
    const std::int32_t listTag =
        ark.Datapointer.LoadPointer(list.header) == 0 ? ark.Datapointer.Record.ListTag : 0;
    const std::vector<UnlinkedHost> unlinked = FindUnlinkedHosts(*ark.File(), listTag);
    const std::size_t reached = taken.size();
    const std::vector<std::string> refused = Decide(unlinked, taken, options.includeUnlinked);

    std::ostream& out = context.out;
    out << damaged << ": " << reached << (reached == 1 ? " record" : " records")
        << " of the \"Hosts\" list reached";
    if (list.CutShort()) out << "; the list ends in a damaged link";
    out << '\n';
    for (const std::int32_t position : list.unreadable) {
        out << damaged << ": position " << position << ": its data cannot be read; left out\n";
    }
    for (std::size_t i = 0; i < unlinked.size(); ++i) {
        out << damaged << ": position " << unlinked[i].position << ", modified "
            << TimeText(unlinked[i].modified)
            << ", not linked: " << FormatHostLine(unlinked[i].entry) << "  "
            << (refused[i].empty() ? "taken" : refused[i]) << '\n';
    }

    if (options.dryRun) {
        out << newFile << ": would be a new database with " << taken.size()
            << (taken.size() == 1 ? " host" : " hosts") << " in its \"Hosts\" list (" << reached
            << " reached, " << taken.size() - reached
            << " not linked) (dry run: nothing was written)\n";
        return;
    }
    std::size_t written = 0;
    ToolDatabase target(context, newFile, OpenPurpose::Create,
                        [&](tDataArk& created) { written = WriteList(created, taken); });
    const std::optional<HostList> result = ReadHostList(target.Ark());
    if (!target.Created() || written != taken.size() || !result ||
        result->records.size() != taken.size()) {
        throw CommandFailed(newFile +
                            " was not written as salvaged (another program may have "
                            "created it meanwhile): check it before you use it");
    }
    target.Close();
    out << newFile << ": new database with " << taken.size()
        << (taken.size() == 1 ? " host" : " hosts") << " in its \"Hosts\" list (" << reached
        << " reached, " << taken.size() - reached << " not linked)\n";
}

}  // namespace ferrolin
