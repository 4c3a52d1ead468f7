// One run of the settings file over arbitrary bytes, for the settings fuzzer and its replay
// test: the bytes are the file, which is loaded, read, written to, saved and loaded again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace ferrolin {

// Writes `bytes` as the settings file `path` (a file in a folder of its own, which must exist)
// through `fs` and runs the session over it: a file with a zero byte loads as unreadable and
// read-only, with every key at its default; any other file loads; the keys that the file names,
// and the program's own, keep the accessors' promises; a key the program writes reads back; the
// save leaves no file beside the settings file; the saved file loads to the same values, and
// once saved again its lines with text stay the same through every later load and save. The
// contracts broken, in words; empty when all held.
std::vector<std::string> RunSettingsSession(FileSystem& fs, const std::string& path,
                                            std::string_view bytes);

}  // namespace ferrolin
