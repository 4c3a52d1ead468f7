// Host records that a database file holds whole but that no link leads to. A file only grows:
// a removed host stays in it (its removal only relinks its neighbours), and so do the records
// that a -return or an import cut short appended but never linked, and those that damage cut off.
// Nothing in the file tells these apart.
#pragma once

#include <cstdint>
#include <vector>

#include "app/host_entry.h"
#include "platform/binary_file.h"
#include "platform/clock.h"

namespace ferrolin {

struct UnlinkedHost {
    std::int32_t position = 0;
    DateTime modified = 0.0;
    std::int32_t flags = 0;
    HostEntry entry;
};

// Reads `file` (only reads; positioned anywhere afterwards) and gives, in the order of their
// positions, the records that no link from the file header reaches and that are host records of
// a list whose header has `listTag`: a whole PointerRecord (RecordSize 256, its own position as
// Pos, the signature) with that ListTag and one data block of a host entry (432 bytes inside the
// file, no first piece) whose address and fields the list may hold.
std::vector<UnlinkedHost> FindUnlinkedHosts(BinaryFile& file, std::int32_t listTag);

}  // namespace ferrolin
