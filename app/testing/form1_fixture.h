// The test bench of whole runs of the show event: the database stages' bench with the hosts files
// reached through the fault-injecting file system (the database through the real one), a
// recording user interface and a process whose arguments each run gives.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "app/testing/hosts_database_fixture.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/fixed_process.h"
#include "platform/fakes/recording_event_log.h"
#include "platform/fakes/recording_user_interface.h"

namespace ferrolin {

class Form1Fixture : public HostsDatabaseFixture {
protected:
    // One run of the program with `arguments`; its exit code.
    int Run(std::vector<std::string> arguments = {}) {
        process_.arguments = std::move(arguments);
        const Platform real = platform_->Services();
        Platform platform{fs_, real.registry, ui_, real.clock, process_, events_};
        RunOptions options;
        const auto table = std::make_unique<HostTable>();
        return RunForm1(platform, log_, options, *table, *stages_);
    }

    FaultInjectingFileSystem fs_{files_};
    RecordingUserInterface ui_;
    FixedProcess process_;
    RecordingEventLog events_;
};

}  // namespace ferrolin
