// What Windows tells about a file beyond its content, for FileSystem::GetFileFacts.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/win32/win32_api.h"

namespace ferrolin {

// The facts of the file `fullPath` (an absolute path). It counts as a link when it is a reparse
// point, or when the system's final path of the file is not the final path of its folder followed
// by its name: a symbolic link (also one that Wine shows as a plain file), or a link or short
// name on the way. On failure `facts` may be partly filled.
WinError ReadFileFacts(const Win32Api& api, const std::string& fullPath, FileFacts& facts);

}  // namespace ferrolin
