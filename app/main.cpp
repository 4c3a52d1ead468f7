// Ferrolin: brings the PC's hosts file in line with the hosts database.
#include <memory>

#include "app/form1.h"
#include "app/host_table.h"
#include "app/run_options.h"
#include "platform/platform.h"

int main() {
    const std::unique_ptr<ferrolin::SystemPlatform> system =
        ferrolin::CreateSystemPlatform(ferrolin::RootFromEnvironment());
    ferrolin::Platform platform = system->Services();

    // The state of the run; the host table is large, so it lives on the heap.
    ferrolin::RunOptions options;
    const auto table = std::make_unique<ferrolin::HostTable>();

    // The runtime environment starts here, before the window exists ...
    const int exitCode = ferrolin::RunForm1(platform, options, *table);
    // ... and shuts down here, after it is gone.
    return exitCode;
}
