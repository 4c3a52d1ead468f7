// One fresh run of a database job for the fault sweep: a temporary folder, the fault-injecting
// file system over the real one, settings in memory and the engine's objects. Databases are built
// and checked through the real file system, so the faults hit only the job under test.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "db/data_ark.h"
#include "db/database_engine.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/fixed_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "tests/fault_sweep/database_links.h"
#include "textfile/log.h"

namespace ferrolin {

class DatabaseBench final {
public:
    DatabaseBench();
    ~DatabaseBench();
    DatabaseBench(const DatabaseBench&) = delete;
    DatabaseBench& operator=(const DatabaseBench&) = delete;

    FileSystem& Real() { return platform->Services().fileSystem; }
    // Sets a key of the engine's section "PELMORAN-SERVER".
    void Setting(const std::string& key, const std::string& value);
    // Creates the database afresh, a bare FileHeader, lets `fill` add to it through the engine
    // (the root is current), and closes it again.
    void Build(const std::function<void(tDataArk&)>& fill);
    // Opens the database through the real file system as the program does (seeding a missing or
    // empty one when the settings say so) and closes it: a problem when it does not open.
    // `links` then holds what FollowDatabaseLinks found in the file.
    void Reopen(std::vector<std::string>& problems, DatabaseLinks& links);
    // A problem for every name in the folder but the database and its backup copy: a temporary
    // file that a failed job left behind.
    void CheckNothingLeftBehind(std::vector<std::string>& problems);

    ScopedTempRoot root;
    std::unique_ptr<SystemPlatform> platform;
    FaultInjectingFileSystem files;
    FixedClock clock;
    RecordingUserInterface ui;
    Log log;
    MemorySettingsStore settings;
    DatabaseEngine engine;
    tDataArk ark;
    const std::string fileName;
};

}  // namespace ferrolin
