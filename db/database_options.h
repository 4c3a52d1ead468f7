// The engine's options: what the settings section "PELMORAN-SERVER" holds for opening a database,
// read in one place. The names of the section and its keys are defined here once, for every
// program that reads or sets them.
#pragma once

#include <cstdint>

#include "platform/settings_store.h"

namespace ferrolin {

inline constexpr char kEngineSection[] = "PELMORAN-SERVER";
inline constexpr char kCreateBackupKey[] = "CreateBackup";
inline constexpr char kAutoCreateDatabaseKey[] = "AutoCreateDatabase";
inline constexpr char kReadOnlyDatabaseKey[] = "ReadOnlyDatabase";
inline constexpr char kAutoCreateRecordsKey[] = "AutoCreateRecords";

struct DatabaseOptions {
    // Copy the database file to its name + ".backup" before opening it.
    bool CreateBackup = false;
    // Create the database file when it does not exist.
    bool AutoCreateDatabase = false;
    // Open the file for reading only; every write is refused, engine-wide.
    bool ReadOnlyDatabase = false;
    // 0: seeding adds the system records and the user table; any other value: only the version
    // data and "Data".
    std::int32_t AutoCreateRecords = 0;

    friend bool operator==(const DatabaseOptions&, const DatabaseOptions&) = default;
};

// The options as the settings give them, each key defaulting to false or 0. The current section
// is "STANDARD" afterwards, whatever it was before.
DatabaseOptions ReadDatabaseOptions(SettingsStore& settings);

}  // namespace ferrolin
