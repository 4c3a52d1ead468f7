// Reading a file whole into memory, and asking whether a file carries the read-only attribute.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/win_error.h"

namespace ferrolin {

// Reads all of `path` into `bytes`. 0 with `bytes` holding the content; otherwise the error of the
// open, a read or the close, with `bytes` holding what was read before it (nothing when the open
// failed).
[[nodiscard]] WinError ReadWholeFile(FileSystem& fs, const std::string& path, std::string& bytes);

// True when `path` exists and has the read-only attribute; false also when its attributes cannot
// be read.
bool IsReadOnlyFile(FileSystem& fs, const std::string& path);

}  // namespace ferrolin
