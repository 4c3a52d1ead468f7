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
    throw HostsError("Hosttabellen er full: mer enn " + std::to_string(limit) +
                     std::string(ending));
}

}  // namespace

void AddHostEntry(HostTable& table, const HostEntry& entry, char origin) {
    if (table.Count >= kHostTableCapacity) {
        ThrowTableFull(kHostTableCapacity, " oppføringer. Ingen fil er skrevet."_cp);
    }
    table.entries.push_back(entry);
    table.Origin.push_back(origin);
    ++table.Count;
}

void MarkDuplicates(HostTable& table) {
    const auto count = static_cast<std::size_t>(table.Count);
    // Of the entries of one address that are not 'D', the last one stays and every other one
    // gives way: the outcome of comparing each entry with every other in table order.
    std::unordered_map<std::string_view, std::size_t> last;
    last.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (table.Origin[i] != kOriginDuplicate) last[table.entries[i].Address] = i;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (table.Origin[i] != kOriginDuplicate && last[table.entries[i].Address] != i) {
            table.Origin[i] = kOriginDuplicate;
        }
    }
}

std::int32_t WrittenCount(const HostTable& table) {
    const auto end = table.Origin.begin() + table.Count;
    return static_cast<std::int32_t>(table.Count -
                                     std::count(table.Origin.begin(), end, kOriginDuplicate));
}

void CheckWrittenLimit(const HostTable& table) {
    if (WrittenCount(table) > kHostTableLimit) {
        ThrowTableFull(kHostTableLimit, " oppføringer å skrive. Ingen fil er skrevet."_cp);
    }
}

}  // namespace ferrolin
