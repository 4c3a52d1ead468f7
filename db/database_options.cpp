#include "db/database_options.h"

namespace ferrolin {

DatabaseOptions ReadDatabaseOptions(SettingsStore& settings) {
    settings.SetSection(kEngineSection);
    DatabaseOptions options;
    options.CreateBackup = settings.ReadBoolSetting(kCreateBackupKey);
    options.AutoCreateDatabase = settings.ReadBoolSetting(kAutoCreateDatabaseKey);
    options.ReadOnlyDatabase = settings.ReadBoolSetting(kReadOnlyDatabaseKey);
    options.AutoCreateRecords = settings.ReadIntegerSetting(kAutoCreateRecordsKey);
    settings.ResetSection();
    return options;
}

}  // namespace ferrolin
