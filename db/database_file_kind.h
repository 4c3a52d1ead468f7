// Telling a database file from any other file before it is overwritten as something else.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace ferrolin {

// True when `path` is a file that begins with the FileHeader the engine writes when it creates
// a database (RecordSize 256 and the file signature). False for every other file, a missing or
// unreadable one included: a hosts file never begins like that.
bool IsDatabaseFile(FileSystem& files, const std::string& path);

}  // namespace ferrolin
