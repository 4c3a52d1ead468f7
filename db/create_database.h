// Creating a missing database: built whole in a temporary file beside it, the FileHeader and the
// seeded skeleton (seed_database.h), and only then moved to its name. Other PCs never see a new
// database that is too short to open or seeded in part, and one that failed leaves no file.
#pragma once

#include <functional>

#include "db/data_ark.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"

namespace ferrolin {

// What a caller puts into a database that is being created, after the seeded skeleton and before
// the new file takes its name: every PC that finds the file finds it with that content.
using NewDatabaseContent = std::function<void(tDataArk& database)>;

// Creates the database `database.FileName`, which was missing, with the 256-byte FileHeader and,
// unless the engine is read-only (every seeding write would be refused), the seeded skeleton and
// then `content` when given (its failed writes fail the creation as the seeding's do);
// the settings are read for the seeding as SeedDatabase does. The FileHeader is written past the
// read-only guard, counted in WriteCount and BytesWritten (code position 8). The new file takes
// the name only when it does not exist: a database that another PC put there meanwhile stays as
// it is, and the new one is dropped.
//
// True, with IoError 0, when the database file exists afterwards: the new one or the other PC's;
// open it as any existing file. False when the temporary file could not be made (code position
// 7), its FileHeader could not be written (code position 8), or its seeding, flush, close or move
// failed in any part (code position 7, after the engine's own report of a failed write): IoError
// holds the first error (kErrorDiskWrite for a write cut short without one), one more error is
// counted, and no file is left. The object has no file afterwards and its Datapointer is not set
// up; the header object, the counters and FileName stay.
[[nodiscard]] bool CreateDatabase(tDataArk& database, FileSystem& files, SettingsStore& settings,
                                  const NewDatabaseContent& content = {});

}  // namespace ferrolin
