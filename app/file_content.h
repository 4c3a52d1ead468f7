// A file's whole content, read to be compared with what is to be written, and a write that
// leaves a file alone when it holds that content already.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace ferrolin {

// The whole content of the file `path`, byte for byte, after a rewrite in place that a killed run
// left unfinished is undone (RestoreInterruptedRewrite); nullopt when there is no such file (or
// no folder on its way). Throws HostsError naming the file when it exists and cannot be read.
std::optional<std::string> ReadFileContent(FileSystem& fs, const std::string& path);

// As ReadFileContent, but a missing file is an error of the open too.
std::string ReadExistingFileContent(FileSystem& fs, const std::string& path);

// Makes `content` the whole content of `path` as ReplaceUserFile does, unless `current` (the
// file's present content, nullopt when there is none) is that already: then the file is not
// touched at all, neither opened for writing nor renamed, and keeps its modification time. True
// when the file was written. Throws HostsError as ReplaceUserFile does.
bool WriteWhenChanged(FileSystem& fs, const std::string& path, std::string_view content,
                      const std::optional<std::string>& current);

}  // namespace ferrolin
