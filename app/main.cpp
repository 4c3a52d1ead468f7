// Ferrolin: brings the PC's hosts file in line with the hosts database.
#include <memory>
#include <string>

#include "app/form1.h"
#include "app/host_table.h"
#include "app/hosts_database.h"
#include "app/run_options.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/open_database.h"
#include "env/environment.h"
#include "env/system_info.h"
#include "platform/platform.h"
#include "textfile/log.h"

int main() {
    const std::unique_ptr<ferrolin::SystemPlatform> system =
        ferrolin::CreateSystemPlatform(ferrolin::RootFromEnvironment());
    ferrolin::Platform platform = system->Services();

    // The program-wide state, made once here and passed down by reference.
    ferrolin::Log log(platform.fileSystem, platform.clock, platform.ui);
    ferrolin::SystemInfo systemInfo(platform.registry, platform.process);
    ferrolin::DatabaseEngine engine;
    ferrolin::Environment environment(platform, log, systemInfo, engine);

    // The state of the run; the host table is large, so it lives on the heap.
    ferrolin::RunOptions options;
    const auto table = std::make_unique<ferrolin::HostTable>();

    // The runtime environment starts before the window exists and shuts down after it is gone.
    // The exit code is the job's: what start-up and shutdown report goes to the log.
    environment.StartEnvironment();
    // The one database object of the run; open only between the first and the third stage.
    const auto database = std::make_unique<ferrolin::tDataArk>(log, engine, platform.clock);
    ferrolin::HostsDatabase hostsDatabase(
        *database, {platform.fileSystem, environment.settings()},
        [&environment](const std::string& name) {
            return environment.folders().tarvolenpath(name);
        },
        log);
    hostsDatabase.SetSystemText(
        [&platform](ferrolin::WinError error) { return platform.process.ErrorMessage(error); });
    const int exitCode = ferrolin::RunForm1(platform, log, options, *table, hostsDatabase);
    environment.StopEnvironment();
    return exitCode;
}
