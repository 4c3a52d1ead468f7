// A new file beside another one, for content that takes the other file's place only once it is
// whole there: "<path>.ferrolin-<8 hex digits>.tmp", in the same folder, so that the final
// rename or replacement stays on one volume.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace ferrolin {

// What a rewrite in place keeps the old content under, beside the file ("<file>.ferrolin-old").
inline constexpr std::string_view kRewriteCopySuffix = ".ferrolin-old";

// Creates a new, empty file beside `path`, open for reading and writing, never opening one that
// exists already (a leftover of a run that died, or another run at the same moment: the next
// name is tried). While `file` is open it holds the lock that tells RemoveLeftoverTemporaryFiles
// that the file is being written. 0 with `temporary` naming it and `file` holding it; otherwise the
// error of the last try (kErrorFilenameTooLong when the longer name does not fit,
// kErrorAccessDenied, ...), with `file` empty and nothing created. With `model` the file is made
// by CreateFileLike, readable by no more accounts than that file.
[[nodiscard]] WinError CreateTemporaryFile(FileSystem& fs, const std::string& path,
                                           std::string& temporary,
                                           std::unique_ptr<BinaryFile>& file,
                                           const std::string* model = nullptr);

// Removes the temporary files of `path` (names CreateTemporaryFile gave) that runs which died
// left beside it, each only when no one is writing it: a file held open for writing, on Windows
// by any PC of a share, or holding its creator's lock, is kept. Best effort: what cannot be
// removed stays for a later run.
void RemoveLeftoverTemporaryFiles(FileSystem& fs, const std::string& path);

}  // namespace ferrolin
