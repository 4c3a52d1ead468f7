// One run of the hosts-file reader over a file's bytes, with the contracts it must keep checked
// afterwards; the fuzz target and its replay test share it. Each broken contract is described in
// one line; an empty list means that all held.
//
// The contracts:
// - The file is read without any error but the one for an entry beyond the table's capacity, and
//   then the table is full (or a UTF-16 file, which is refused). Count = LocalCount (after a
//   complete read), Origin 'H' for every entry in use, and nothing beyond them.
// - No field is longer than its room, the address has 7 to 15 characters and no blank, no field
//   holds a tab or a line feed, the names hold no "#", HostName holds no dot; the 432-byte form
//   of every entry decodes to the same entry.
// - The written line of every entry is its fields with tabs, "# " before a comment, never cut.
// - Read back, a written line keeps its address whenever it is an entry at all. It gives the same
//   HostName and FullName, and the comment or its start where the line has grown past 255
//   characters, whenever the entry has a shape the reading rules give back: a name or a comment
//   at all, a HostName of one word, a FullName of words one blank apart that is led by a name
//   with a dot or holds none beside a HostName, and holds only names with a dot without one.
// - A hosts file written from the table reads back into exactly the entries its lines give one
//   by one.
// - The hosts file as the program writes it back from the table (the PC's lines as they stand)
//   reads back into the same entries and lines and is written again byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/host_entry.h"

namespace ferrolin {

std::vector<std::string> RunHostsSession(std::string_view hostsFile);

// The contracts of one entry alone (its fields, its 432-byte form, its written line read back).
std::vector<std::string> CheckHostEntry(const HostEntry& entry);

}  // namespace ferrolin
