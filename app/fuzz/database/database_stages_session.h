// The program's three database stages over a database file, as a run calls them on the one
// database object: OpenDatabase (through OpenHostsDatabase), the read of the "Hosts" column into
// the host table behind three local entries, and "-return", which appends the local-only ones
// under the write lock, then the close. A file of even size is opened with automatic creation
// off, as it is; one of odd size with it on, the file appearing between the existence test and
// the creation (another PC created it meanwhile). When the return added hosts, the file is opened
// once more afterwards and its column read again.
//
// Besides the sanitizers it checks these contracts and reports each broken one in a line: no
// write beyond the end of the file, and none without the write lock (the open seeds and the
// return appends under it); the open and the return leave the write lock free; the return
// can take the lock (nobody else holds it); a return that reported no error leaves every address
// it was to add in the column, which reads without a table overflow when the first read had none.
//
// The engine's fuzzer runs it on every input beside the engine session; the replay test on the
// seeds and on every former finding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ferrolin {

// Runs the stages on `file`, which holds what they left in it afterwards. The broken contracts,
// none when all held.
std::vector<std::string> RunDatabaseStages(std::vector<std::uint8_t>& file);

}  // namespace ferrolin
