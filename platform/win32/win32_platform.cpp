/*
 * Builds the win32 backend around a single function table and lends out its services while keeping
 * ownership of them.
 */
#include "platform/win32/win32_platform.h"

#include <utility>

#include "platform/win32/win32_user_interface.h"

namespace ferrolin {

// The table is declared before the services in the class, so it is filled before they bind to it.
Win32Platform::Win32Platform(Win32Api api)
    : api_(std::move(api)),
      fileSystem_(api_),
      registry_(api_),
      clock_(api_),
      process_(api_),
      eventLog_(api_),
      ui_(CreateWin32UserInterface(api_)) {}

Platform Win32Platform::Services() {
    return Platform{fileSystem_, registry_, *ui_, clock_, process_, eventLog_};
}

std::unique_ptr<Win32Platform> CreateWin32Platform() {
    return std::make_unique<Win32Platform>(SystemWin32Api());
}

std::unique_ptr<SystemPlatform> CreateSystemPlatform(const std::string& /*root*/) {
    return CreateWin32Platform();
}

}  // namespace ferrolin
