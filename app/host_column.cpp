#include "app/host_column.h"

#include <unordered_set>

namespace ferrolin {

HostColumn WalkHostColumn(tDataArk& database, const std::function<void()>& visit) {
    tDatapointer& pointer = database.Datapointer;
    HostColumn column;
    const std::int32_t header = pointer.Record.Pos;
    std::int32_t position = pointer.Record.Right;
    if (position <= 0) return column;
    // A first link back to the header would read the header and the column it stands in.
    if (position == header || pointer.GoRight() != 0) {
        column.broken = true;
        pointer.LoadPointer(header);
        return column;
    }
    column.empty = false;
    std::unordered_set<std::int32_t> seen{header, position};
    while (true) {
        column.lastWhole = position;
        visit();
        const std::int32_t next = pointer.Record.Down;
        if (next <= 0) break;
        // A link back into the column, or one the engine cannot load, ends it here.
        if (!seen.insert(next).second || pointer.GoDown() != 0) {
            column.broken = true;
            pointer.LoadPointer(position);
            break;
        }
        position = next;
    }
    return column;
}

}  // namespace ferrolin
