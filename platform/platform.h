// The operating-system services the program uses, bundled so that main creates them once and
// passes them down, and tests can put fakes in their place.
#pragma once

#include <memory>

#include "platform/clock.h"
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
};

// The real services of the backend this build was made with (win32 or posix), owning them.
class SystemPlatform {
public:
    virtual ~SystemPlatform() = default;
    virtual Platform Services() = 0;
};

// The posix backend reads its root folder from the environment variable FERROLIN_ROOT (default:
// the current folder); drive C: is the folder "c" below it.
std::unique_ptr<SystemPlatform> CreateSystemPlatform();

}  // namespace ferrolin
