// A named record put first among the children of another, such as a new list at the top of a
// branch, in one step as every reader sees it.
#pragma once

#include <cstdint>
#include <string_view>

#include "db/data_ark.h"

namespace ferrolin {

// Inserts a record named `name` as the first child of the current record P, above the child that
// was first. The new record and its HeaderRecord reach the file whole in one write at its end;
// then the former first child's Up names it (its Left still names P, so a walk from P reads the
// old tree); only then does one store of P's Right lead to it. A process that dies at any point
// leaves the tree as it was or with the new record in it. 0 with the new record current; -1 with
// P current when nothing was inserted: P not storable, the end of the file not found, the former
// first child not a whole record, or a write refused (reported by the engine; what a failed write
// put in the file lies beyond every link). Flags 1 (a header added), ListTag 0, no data.
// REQUIRES: the caller holds the write lock (write_lock.h), and `name` is not empty.
std::int32_t InsertNamedFirstChild(tDataArk& database, std::string_view name);

}  // namespace ferrolin
