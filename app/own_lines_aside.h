// How the PC's own lines go aside when a central entry takes their place, and come back when
// nothing central stands in their way (see KeptAside): the two steps of the merge.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/host_entry.h"
#include "app/host_table.h"
#include "app/kept_aside.h"

namespace ferrolin {

// The hosts file's lines with every kept line of `kept` put back whose address and names (compared
// without case) no database entry holds: after the line it followed, else before a line that
// the database gave for its address (`databaseLines`), else at the end. A kept line that the file
// holds already goes without being put back. `kept` keeps the lines still aside; its putBack
// becomes the lines put back now and those put back before that the file still holds.
std::vector<std::string> PutBackKeptLines(const std::vector<std::string>& hostsLines,
                                          const std::vector<HostEntry>& databaseEntries,
                                          const std::unordered_set<std::string_view>& databaseLines,
                                          KeptAside& kept);

// Every line of the PC's own (an entry line that is not in `databaseLines`) that a database entry
// displaced ('D' though the database does not lack its address) goes into `kept`, with the line
// before it that is still written, once. Without a kept-aside file to write (`kept` null), such a
// line stays in the file instead, beside the database's entry.
void KeepDisplacedLines(HostTable& table, const std::unordered_set<std::string_view>& databaseLines,
                        KeptAside* kept);

// Marks the PC lines that are lines put back (PcLine::putBack).
void MarkPutBackLines(HostTable& table, const KeptAside& kept);

}  // namespace ferrolin
