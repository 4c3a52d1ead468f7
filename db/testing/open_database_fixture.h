// The test bench of the open, backup and link tests: a database object that is not open yet, in
// a fresh temporary folder, with settings in memory, the fault-injecting file system, and a log
// whose lines the tests read back. Databases to open are built through the engine itself.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/open_database.h"
#include "db/testing/database_fixture.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/fixed_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "textfile/log.h"

namespace ferrolin {

class OpenDatabaseFixture : public ::testing::Test {
protected:
    OpenDatabaseFixture();
    ~OpenDatabaseFixture() override;

    // OpenDatabase and CloseDatabase on the object under test.
    void Open(const std::string& fileName);
    void Open() { Open(fileName_); }
    void Close() { CloseDatabase(ark_); }
    // Sets a key of the engine's section "PELMORAN-SERVER".
    void Setting(const std::string& key, const std::string& value);
    // Fails every try of one open that meets a busy file: the open tries from the `first`th on
    // (counted as FaultInjectingFileSystem::FailOpen counts), as many as the engine makes.
    void FailEveryTry(std::uint32_t first, WinError error);

    // Creates the database `fileName` afresh, a bare FileHeader not seeded, lets `fill` add to it
    // through the engine (the root is current), and closes it again. Uses a database object and
    // a log of its own; the engine-wide values are as they were afterwards.
    void BuildDatabase(const std::string& fileName,
                       const std::function<void(tDataArk&)>& fill = nullptr);
    // A database with "Data" below its root and, right of it, a record named `first`: the
    // position of that record.
    std::int32_t BuildDataDatabase(const std::string& fileName, const std::string& first);

    // The log's lines so far, each without its time stamp.
    std::vector<std::string> LogLines();
    // The lines logged since the last call of NewLogLines.
    std::vector<std::string> NewLogLines();
    std::string FileBytes(const std::string& path) { return root_.ReadBytes(path); }
    // The names in the test's folder, the log's aside, sorted: what a job left there.
    std::vector<std::string> NamesInFolder();
    // The name of the current record.
    std::string CurrentName() { return ark_.HeaderObject.ReadHeader(); }

    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_;
    FaultInjectingFileSystem files_;
    FixedClock clock_{kFixtureClockStart, kOneSecond, "22.12.2024 10:00:00"};  // 1 s per reading
    RecordingUserInterface ui_;
    Log log_;
    MemorySettingsStore settings_;
    DatabaseEngine engine_;
    tDataArk ark_;
    std::string fileName_;
    std::size_t seenLines_ = 0;
};

}  // namespace ferrolin
