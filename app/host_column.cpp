#include "app/host_column.h"

#include <unordered_set>

namespace ferrolin {

HostColumn WalkHostColumn(tDataArk& database, const std::function<void()>& visit) {
    tDatapointer& pointer = database.Datapointer;
    HostColumn column;
    const std::int32_t header = pointer.Record.Pos;
    std::int32_t position = pointer.Record.Right;
    if (position <= 0) return column;
    // A first link back to the header would read the header and the column it stands in; one to
    // a record that does not name the header as its left neighbour leads into another list.
    if (position == header || pointer.GoRight() != 0 || pointer.Record.Left != header) {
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
        // A link back into the column, one the engine cannot load, or one to a record that does
        // not name this one as its up neighbour (a record of another list) ends it here.
        if (!seen.insert(next).second || pointer.GoDown() != 0 || pointer.Record.Up != position) {
            column.broken = true;
            pointer.LoadPointer(position);
            break;
        }
        position = next;
    }
    return column;
}

}  // namespace ferrolin
