// The backup copy that opening a database makes when the settings ask for one.
#pragma once

#include "db/data_ark.h"
#include "platform/file_system.h"

namespace ferrolin {

// Copies the file `database.FileName` byte for byte to FileName + ".backup", replacing an older
// copy. The copy is written to a temporary file beside the backup (temporary_file.h), flushed,
// and only then takes the older copy's place, so the backup is always the older copy or a whole
// new one; an older copy with the read-only attribute is refused, and no temporary file stays
// after a failure. IoError holds the result of the last step; a failure is counted in ErrorCount
// and, with LogEnabled, reported (code positions 1 to 4; a replacement that failed at 2, as
// "creating backupfile (replace)"), and never touches the database file. The source
// is opened for reading and writing, so a file that may only be read is not backed up, and copied
// under the write lock (write_lock.h), waiting for it as long as the engine's WriteLockWait; when
// the lock cannot be had there is no copy (code position 24), and an older one stays unchanged.
void BackupDatabase(tDataArk& database, FileSystem& files);

}  // namespace ferrolin
