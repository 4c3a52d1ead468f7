// The "Hosts" column of the hosts database: the records that hang to the right of the header
// record "Hosts", the first one its right neighbour and each further one the down neighbour of
// the one above.
#pragma once

#include <cstdint>
#include <functional>

#include "db/data_ark.h"

namespace ferrolin {

struct HostColumn {
    bool empty = true;           // no whole record: none to the right of the header, or unreadable
    bool broken = false;         // the walk stopped at a link the engine could not follow
    std::int32_t lastWhole = 0;  // the position of the last whole record; 0 for an empty column
};

// Walks the column of the header record that is current, top to bottom, calling `visit` with
// each whole record current, once each. It stops (broken) at a link that the engine cannot load
// (beyond the end of the file, cut short), that leads back to the header or to a record already
// visited, or that leads to a record of another list: one whose back link (Left for the first
// record, Up for each further one) does not name the record the link came from, as every
// insertion of the engine sets it. The last whole record, or the header, is current again. For an
// empty column the header stays current.
HostColumn WalkHostColumn(tDataArk& database, const std::function<void()>& visit);

}  // namespace ferrolin
