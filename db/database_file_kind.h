// Telling a database file from any other file before it is overwritten as something else.
#pragma once

#include <string>

#include "platform/binary_file.h"
#include "platform/file_system.h"

namespace ferrolin {

enum class DatabaseFileKind {
    Database,     // begins with the FileHeader the engine writes when it creates a database
    NotDatabase,  // read, and begins otherwise (or is shorter than a FileHeader)
    Unreadable,   // could not be opened or read: nothing is known of it
};

// The kind of `file`, read from its current position (its start, for a file just opened):
// RecordSize 256 and the file signature make a database; a hosts file never begins like that.
// `readError` is the system's error with Unreadable, else kErrorSuccess. Each caller decides for
// itself what a file it cannot read is to it.
DatabaseFileKind ReadDatabaseFileKind(BinaryFile& file, WinError& readError);
// The same for the file under `path`, opened for reading and closed again: Unreadable also when
// it cannot be opened (missing, a folder, access denied).
DatabaseFileKind DatabaseFileKindOf(FileSystem& files, const std::string& path);

}  // namespace ferrolin
