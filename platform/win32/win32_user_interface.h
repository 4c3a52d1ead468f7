// The user interface of the Windows build: the main window, message boxes and the mouse cursor,
// through the ANSI Win32 API.
#pragma once

#include <memory>

#include "platform/user_interface.h"

namespace ferrolin {

// A new user interface; it finds out on first use whether windows can be shown at all.
std::unique_ptr<UserInterface> CreateWin32UserInterface();

}  // namespace ferrolin
