// The engine-wide values shared by every database object of the process. main (or a test)
// creates one and hands it to each tDataArk by reference.
#pragma once

#include <cstdint>
#include <string>

#include "files/busy_retry.h"

namespace ferrolin {

struct DatabaseEngine {
    // While set, every WriteBlock is refused. Set from the option ReadOnlyDatabase
    // (database_options.h) when a database is opened, and by the read-only fallback of the open.
    bool ReadOnly = false;
    // The values of the options AutoCreateDatabase and AutoCreateRecords, taken when a database
    // is opened.
    bool AutoCreateDatabase = false;
    std::int32_t AutoCreateRecords = 0;

    // How long an open of a database file that another program holds (a sharing or lock
    // violation) is tried again, and how long a writer waits for the write lock (write_lock.h).
    BusyRetry OpenRetry = kOpenBusyRetry;
    BusyRetry WriteLockWait = kLockBusyRetry;

    // Who creates new databases, for the version lines that seeding writes into them: the full
    // path of the running program, the user name and the operating-system description. Set once
    // by the program's start-up, from the system information.
    std::string ProgramPath;
    std::string UserName;
    std::string OsDescription;
};

}  // namespace ferrolin
