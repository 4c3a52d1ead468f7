// One run of the database engine over a database file, the way the program uses it: the search
// for "System" and "Hosts", the read of the host column into 432-byte entries, GoLast and the
// position stack, then a write pass (a host appended below the last one with Flags 10, a new named
// record renamed and given data, the three insertions) and the read pass once more on what the
// writes left, and once more with the copy step on (CopyFromSource). Besides the sanitizers it
// checks the engine's contracts and reports each broken one in a line: no write beyond the end of
// the file, a search leaves the position stack as it was, no ReadData result larger than its
// destination, what was just written reads back.
//
// The fuzzer runs it on every input; the replay test on the seeds and on every input the fuzzer
// ever found a fault with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ferrolin {

// Runs the session on `file`, which the writes change and grow. The broken contracts, none when
// the engine kept them all.
std::vector<std::string> RunEngineSession(std::vector<std::uint8_t>& file);

}  // namespace ferrolin
