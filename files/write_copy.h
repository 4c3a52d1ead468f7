// A copy of a file's content kept beside it (the hosts file's backup): a new file each time, never
// more readable than the file it copies, and never written through a link.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace ferrolin {

// Makes `content` the whole content of `path` by a finished new file that CreateFileLike made
// like `model`, put in the place of whatever `path` names. What is there already is never opened
// for writing: a link is removed itself, the file it leads to untouched; a file (or another name
// of one) with the new file's owner and permissions is renamed over at once; one with others is
// removed first. A name that the system resolves without showing its link is refused
// (kErrorAccessDenied). 0 on success; otherwise the error, with no temporary file left.
WinError WriteCopy(FileSystem& fs, const std::string& path, std::string_view content,
                   const std::string& model);

}  // namespace ferrolin
