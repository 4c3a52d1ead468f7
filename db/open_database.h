// Opening, creating and closing a database file, and following a link record to another one.
//
// OpenDatabase leaves the object in one of three outcomes:
//   open         IoError 0, IsOpen(); the file read-write, or read-only with Engine().ReadOnly;
//                the Datapointer on the first record right of "Data" (on the root without one)
//   failed       IoError the code of the failed open, or of the creation of a new database (its
//                FileHeader, seeding, flush, close or move, create_database.h); not open
//   not created  IoError 0; not open; the file was missing and AutoCreateDatabase is off
// On an object that is not open every engine operation does nothing and returns -1 (the header
// object's ScanForString included), logging nothing. Nothing here throws or stops the program:
// failures are counted in ErrorCount, logged and left in IoError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "db/create_database.h"
#include "db/data_ark.h"
#include "db/database_options.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"

namespace ferrolin {

// What opening needs besides the database object: the file system that holds the database files
// and the program's settings, whose section "PELMORAN-SERVER" holds the engine's keys. Both must
// outlive the database object, which keeps them to follow link records.
struct DatabaseServices {
    FileSystem& files;
    SettingsStore& settings;
};

// Reads the engine's options from the settings (ReadDatabaseOptions: the current section is
// "STANDARD" afterwards), makes the backup
// when asked, opens `fileName` (read-only when the settings say so, or when writing is denied),
// first creating it whole, seeded, when it is missing and AutoCreateDatabase is on
// (CreateDatabase: a file that another process created meanwhile is opened instead, and a
// failed creation leaves no file). A root with nothing below it is seeded
// under the write lock (write_lock.h), and only when the root read again under the lock still has
// nothing below it; without the lock (after the engine's WriteLockWait) there is no seeding, the
// failure is counted and reported (code position 24), and the file stays open. The file is
// read through the engine's cache, and OpenLink becomes the object's LinkFollower. An object that
// is still open is closed first.
void OpenDatabase(tDataArk& database, DatabaseServices services, const std::string& fileName);
// OpenDatabase of a file that the caller found missing, with the caller's `options` in place of
// the settings': no other open is tried before the file is created (when AutoCreateDatabase is
// on), with `content` put in before the new file takes its name (create_database.h); one that
// another process created meanwhile is opened instead. A link followed later reads the settings.
void OpenMissingDatabase(tDataArk& database, DatabaseServices services, const std::string& fileName,
                         const NewDatabaseContent& content, const DatabaseOptions& options);
// OpenDatabase on `file`, which the caller opened from `fileName` (for reading and writing,
// shared, or with `readOnly` for reading only, where the engine then works read-only) and found
// to be a database: a caller that has looked at the file itself opens it only once. The caller's
// `options` take the place of the settings'; the backup, the checks of the file header, the
// seeding and the outcomes as there; nothing is created. The object owns `file` afterwards and
// closes it on a failure. A link followed later reads the settings.
// REQUIRES: `file` is not empty.
void OpenDatabaseFile(tDataArk& database, DatabaseServices services, const std::string& fileName,
                      std::unique_ptr<BinaryFile> file, bool readOnly,
                      const DatabaseOptions& options);

// Closes the file: IoError holds the result of the close (103 when no file was open, counted as
// an error). The object is not open afterwards; the counters and FileName keep their values.
void CloseDatabase(tDataArk& database);

// Follows the current record as a link record: reads its LinkBlock, closes this database and
// opens the one it names, then loads TargetPos (LinkMode 0) or searches TargetHeader there.
// 0 when it did that (whatever the outcome of the open), -1 when it did nothing: with `onLoad`
// set and the LinkBlock's follow-on-load bit clear, or when the record holds no readable
// LinkBlock (no payload, a read error, a payload longer than a LinkBlock, reported as damaged).
// The Datapointer's FollowLinks keeps its value.
[[nodiscard]] std::int32_t OpenLink(tDataArk& database, DatabaseServices services, bool onLoad);

}  // namespace ferrolin
