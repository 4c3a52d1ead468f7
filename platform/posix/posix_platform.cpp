// The posix backend's services, created together and sharing one root folder.
#include <string>

#include "platform/platform.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_event_log.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_paths.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/posix_registry.h"
#include "platform/posix/posix_user_interface.h"

namespace ferrolin {

namespace {

// Owns the services and the path mapping they share, so it must outlive any use of them.
class PosixSystemPlatform final : public SystemPlatform {
public:
    // The file names use paths_.Root() rather than `root`, because Root() is absolute and has no
    // trailing slash: "/r" gives "/r/registry.txt", and "/", kept as "", gives "/registry.txt".
    explicit PosixSystemPlatform(const std::string& root)
        : paths_(root),
          fileSystem_(paths_),
          registry_(paths_.Root() + "/registry.txt"),
          process_(paths_),
          eventLog_(paths_.Root() + "/eventlog.txt") {}

    Platform Services() override {
        return {fileSystem_, registry_, ui_, clock_, process_, eventLog_};
    }

private:
    // Must stay the first member: members are built in this order, and fileSystem_ and process_
    // keep a reference to it.
    posix::PosixPaths paths_;
    posix::PosixFileSystem fileSystem_;
    posix::PosixRegistry registry_;
    posix::PosixUserInterface ui_;
    posix::PosixClock clock_;
    posix::PosixProcess process_;
    posix::PosixEventLog eventLog_;
};

}  // namespace

std::unique_ptr<SystemPlatform> CreateSystemPlatform(const std::string& root) {
    return std::make_unique<PosixSystemPlatform>(root);
}

}  // namespace ferrolin
