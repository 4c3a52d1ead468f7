// The win32 backend: the real services over the Win32 API, all calling through one table that
// the object owns, so that a test can replace single functions (see win32_api.h).
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_event_log.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_registry.h"

namespace ferrolin {

class Win32Platform final : public SystemPlatform {
public:
    // `api` is the table every service calls, the user interface included.
    explicit Win32Platform(Win32Api api);

    Platform Services() override;

    // The table the services call. A test may replace entries at any time; the services see the
    // change at their next call.
    Win32Api& Api() { return api_; }

    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

private:
    Win32Api api_;
    Win32FileSystem fileSystem_;
    Win32Registry registry_;
    Win32Clock clock_;
    Win32Process process_;
    Win32EventLog eventLog_;
    std::unique_ptr<UserInterface> ui_;
};

// The backend with the system's functions and the Windows user interface: what
// CreateSystemPlatform gives, with its table reachable.
std::unique_ptr<Win32Platform> CreateWin32Platform();

}  // namespace ferrolin
