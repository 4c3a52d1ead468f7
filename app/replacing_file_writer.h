// Writing a user's file (the hosts file, the Unix copy) so that it keeps what it is, with the
// application's error: the rules are those of WriteUserFile in files/replace_file_content.h.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace ferrolin {

// Makes `content` the whole content of the file `path`: replaced by a finished file beside it
// when that keeps the file's owner, permissions, attributes and links, else rewritten in place.
// `oldContent`, when known, is the file's present content (what a failed rewrite writes back);
// without it the file is read first. Throws HostsError naming the file that failed and what was
// being done with it; the file is then as it was, and no temporary file is left.
void ReplaceUserFile(FileSystem& fs, const std::string& path, std::string_view content,
                     const std::string* oldContent = nullptr);

}  // namespace ferrolin
