// A copy of a file's content kept beside it (the hosts file's backup): a new file each time, never
// more readable than the file it copies, and never written through a link.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace ferrolin {

// Makes `content` the whole content of `path` by a finished new file that CreateFileLike made
// like `model`, put in the place of whatever `path` names. What is there already is never opened
// for writing: a plain file with one name and the new file's owner and permissions is replaced at
// once; anything else (a link, a file with other names, other permissions) loses that name first,
// the file a link leads to untouched. 0 on success; otherwise the error, with no temporary file
// left.
WinError WriteCopy(FileSystem& fs, const std::string& path, std::string_view content,
                   const std::string& model);

}  // namespace ferrolin
