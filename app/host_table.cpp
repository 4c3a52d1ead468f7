/*
 * Fills the table of one run, settles which entries give way to others, and checks the result
 * against the limits. MarkDuplicates only changes origins and removes nothing, so indices stay
 * valid and the counts skip 'D' entries. It has to run after the last entry is added and before
 * the counts or the limit check are used. LocalCount is read here but never set: the caller must
 * add local entries first and set it.
 */
#include "app/host_table.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/hosts_error.h"
#include "platform/cp1252.h"

namespace ferrolin {

namespace {

// `ending` follows the number: the texts stay whole in the sources, as the user guide lists them.
[[noreturn]] void ThrowTableFull(std::int32_t limit, std::string_view ending) {
    throw HostsError("Hosttabellen er full: mer enn " + std::to_string(limit) + std::string(ending),
                     HostsErrorKind::TableFull);
}

std::int32_t DisabledCount(const HostTable& table) {
    return static_cast<std::int32_t>(
        std::count_if(table.pcLines.begin(), table.pcLines.end(),
                      [](const PcLine& line) { return line.kind == PcLineKind::DisabledEntry; }));
}

}  // namespace

void AddHostEntry(HostTable& table, const HostEntry& entry, char origin) {
    // Tested before either vector grows, so entries, Origin and Count stay in step when this
    // throws.
    if (table.Count >= kHostTableCapacity) {
        ThrowTableFull(kHostTableCapacity, " oppføringer. Ingen fil er skrevet."_cp);
    }
    table.entries.push_back(entry);
    table.Origin.push_back(origin);
    ++table.Count;
}

void MarkDuplicates(HostTable& table) {
    const auto count = static_cast<std::size_t>(table.Count);
    const auto local = static_cast<std::size_t>(table.LocalCount);
    // Of the database entries of one address that are not 'D', the last one stays; every local
    // entry of that address gives way to it.
    std::unordered_map<std::string_view, std::size_t> last;
    // Needs LocalCount <= Count: the unsigned difference would otherwise wrap to a huge size.
    last.reserve(count - local);
    for (std::size_t i = local; i < count; ++i) {
        // Assignment overwrites an earlier index, so the last one wins. The keys view the entries'
        // own strings, so entries must not change while the map lives.
        if (table.Origin[i] != kOriginDuplicate) last[table.entries[i].Address] = i;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (table.Origin[i] == kOriginDuplicate) continue;
        const auto central = last.find(table.entries[i].Address);
        // With one address at local 0 and database 2 and 5, the map holds 5: 0 and 2 become 'D', 5
        // stays. Local entries sharing an address no database entry has find nothing and all stay.
        if (central != last.end() && central->second != i) table.Origin[i] = kOriginDuplicate;
    }
}

std::int32_t WrittenCount(const HostTable& table) {
    const auto end = table.Origin.begin() + table.Count;
    return static_cast<std::int32_t>(table.Count -
                                     std::count(table.Origin.begin(), end, kOriginDuplicate));
}

std::int32_t OwnWrittenCount(const HostTable& table) {
    const auto end = table.Origin.begin() + table.LocalCount;
    // Disabled lines are counted from pcLines, since they have no entry in the table.
    return static_cast<std::int32_t>(table.LocalCount -
                                     std::count(table.Origin.begin(), end, kOriginDuplicate)) +
           DisabledCount(table);
}

void CheckWrittenLimit(const HostTable& table) {
    if (OwnWrittenCount(table) > kOwnEntryLimit) {
        ThrowTableFull(kOwnEntryLimit,
                       " egne oppføringer i hostfilen å skrive. Ingen fil er skrevet."_cp);
    }
    // WrittenCount already includes the local entries, so only the disabled lines are added: 20000
    // in all passes, 20001 throws.
    if (WrittenCount(table) + DisabledCount(table) > kHostTableLimit) {
        ThrowTableFull(kHostTableLimit, " oppføringer å skrive. Ingen fil er skrevet."_cp);
    }
}

std::vector<const PcLine*> LinesOfLocalEntries(const HostTable& table) {
    std::vector<const PcLine*> lines(static_cast<std::size_t>(table.LocalCount), nullptr);
    for (const PcLine& line : table.pcLines) {
        // Skips the -1 of lines without an entry and keeps the index inside the vector.
        if (line.entry >= 0 && line.entry < table.LocalCount) {
            lines[static_cast<std::size_t>(line.entry)] = &line;
        }
    }
    // The pointers lead into table.pcLines and hold only while that vector is unchanged.
    return lines;
}

}  // namespace ferrolin
