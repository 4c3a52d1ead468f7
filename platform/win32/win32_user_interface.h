// The user interface of the Windows build: the main window, message boxes and the mouse cursor,
// through the ANSI Win32 API.
#pragma once

#include <memory>

#include "platform/user_interface.h"
#include "platform/win32/win32_api.h"

namespace ferrolin {

// A new user interface; it finds out on first use whether windows can be shown at all, and that
// somebody can see them (IsUnwatchedSession). `api` must outlive it.
std::unique_ptr<UserInterface> CreateWin32UserInterface(const Win32Api& api);
// The same with the system's own functions.
std::unique_ptr<UserInterface> CreateWin32UserInterface();

}  // namespace ferrolin
