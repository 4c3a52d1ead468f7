#include "app/host_table.h"

#include <string>

#include "app/hosts_error.h"
#include "platform/cp1252.h"

namespace ferrolin {

void AddHostEntry(HostTable& table, const HostEntry& entry, char origin) {
    if (table.Count >= kHostTableCapacity) {
        throw HostsError("Hosttabellen er full: mer enn " + std::to_string(kHostTableCapacity) +
                         std::string(" oppføringer. Ingen fil er skrevet."_cp));
    }
    const auto index = static_cast<std::size_t>(table.Count);
    table.entries[index] = entry;
    table.Origin[index] = origin;
    ++table.Count;
}

void MarkDuplicates(HostTable& table) {
    const auto count = static_cast<std::size_t>(table.Count);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < count; ++j) {
            if (j != i && table.Origin[j] != kOriginDuplicate &&
                table.entries[i].Address == table.entries[j].Address) {
                table.Origin[i] = kOriginDuplicate;
            }
        }
    }
}

}  // namespace ferrolin
