// Rewriting a whole file so that a failure or a crash never leaves it half written: the new
// content goes into a temporary file beside it, which takes the old file's place only when it is
// complete and closed.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace ferrolin {

// Makes `bytes` the whole content of the file `path`. The temporary file gets a name beside `path`
// that is not yet taken; it replaces an existing file with ReplaceWithFinished (which keeps the
// old file's attributes and permissions, and refuses a read-only file) or takes the name of a
// missing one. 0 on success. On failure the error of the step that failed; `path` is then as it
// was and the temporary file is gone.
WinError ReplaceFileContent(FileSystem& fs, const std::string& path, std::string_view bytes);

}  // namespace ferrolin
