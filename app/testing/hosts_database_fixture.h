// The test bench of the database stages: a fresh temporary folder with the platform over it, the
// program's one database object with its settings in memory, a log that keeps its lines, and
// hosts databases built through the engine's own operations.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/host_entry.h"
#include "app/host_table.h"
#include "app/hosts_database.h"
#include "app/testing/hosts_database_builder.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "platform/fakes/fixed_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "textfile/testing/recording_logger.h"

namespace ferrolin {

HostEntry Host(const std::string& address, const std::string& hostName,
               const std::string& fullName = "", const std::string& comment = "");

class HostsDatabaseFixture : public ::testing::Test {
protected:
    HostsDatabaseFixture();

    // A new database `fileName` (an older one is removed first) with `records` in its "Hosts"
    // column; the positions of the records.
    std::vector<std::int32_t> BuildHostsDatabase(const std::string& fileName,
                                                 const std::vector<HostRecord>& records);
    // The records of the "Hosts" column of `fileName`, top to bottom, read without the stages.
    std::vector<StoredHost> StoredColumn(const std::string& fileName) {
        return StoredHostColumn(files_, clock_, fileName);
    }
    // Writes `value` into, or reads, the 32-bit field at `offset` of the default database.
    void PutField(std::int64_t offset, std::int32_t value);
    std::int32_t Field(std::int64_t offset);
    // Puts the local entries of a hosts file into `table`.
    static void AddLocal(HostTable& table, const std::vector<HostEntry>& entries);

    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_;
    FileSystem& files_;
    FixedClock clock_;
    RecordingLogger log_;
    MemorySettingsStore settings_;
    DatabaseEngine engine_;
    tDataArk database_;
    std::string defaultDatabase_;
    std::unique_ptr<HostsDatabase> stages_;
    std::unique_ptr<HostTable> table_ = std::make_unique<HostTable>();
};

}  // namespace ferrolin
