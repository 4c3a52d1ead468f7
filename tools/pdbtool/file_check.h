// Verifies a database file without changing it: every record reached from the file header by
// its links, its name and its data blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/binary_file.h"

namespace ferrolin {

struct CheckReport {
    std::int64_t fileSize = 0;
    std::int32_t records = 0;           // records reached, the file header included
    std::vector<std::string> problems;  // one line each, naming the position
    // What is no damage but unfinished, such as a removal cut short between its two stores: one
    // line each, naming the position.
    std::vector<std::string> notes;
};

// Reads `file` (positioned anywhere; it is only read) and reports what is wrong with it:
// RecordSize, signature and Pos of every record reached; each link inside the file and matched
// by its back link (a Down by the Up of the record below, a Right by the Left of the first
// child); links that lead back to a record already reached (a cycle); HeaderRecords whose length
// is not 264; DataBlocks that do not lie inside the file. A record reached twice is examined once.
CheckReport CheckDatabaseFile(BinaryFile& file);

}  // namespace ferrolin
