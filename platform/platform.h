// The operating-system services the program uses, bundled so that main creates them once and
// passes them down, and tests can put fakes in their place.
#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/event_log.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/user_interface.h"

namespace ferrolin {

struct Platform {
    FileSystem& fileSystem;
    Registry& registry;
    UserInterface& ui;
    Clock& clock;
    Process& process;
    EventLog& eventLog;
};

// The real services of the backend this build was made with (win32 or posix), owning them.
class SystemPlatform {
public:
    virtual ~SystemPlatform() = default;
    virtual Platform Services() = 0;
};

// The real services of this build's backend. `root` matters to the posix backend only: the Linux
// folder below which every Windows path lives (drive C: is its folder "c", see posix_paths.h) and
// whose "registry.txt" is the registry; empty means the current folder. The win32 backend ignores
// it, Windows paths being the real ones there.
std::unique_ptr<SystemPlatform> CreateSystemPlatform(const std::string& root);

// The root a program of the posix build is started with: the environment variable FERROLIN_ROOT,
// empty when it is not set. Read once, by the program's start-up; nothing below reads it.
std::string RootFromEnvironment();

}  // namespace ferrolin
