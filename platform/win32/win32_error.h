// Windows' error numbers as the platform layer returns them: the backend's one translation,
// which keeps the number as it is.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/win_error.h"

namespace ferrolin {

// A number a Windows call gave (GetLastError's, a registry or event-log status).
inline WinError Win32Error(DWORD code) {
    return WinError(static_cast<std::uint32_t>(code));
}

// The calling thread's last error.
inline WinError LastWin32Error() {
    return Win32Error(::GetLastError());
}

}  // namespace ferrolin
