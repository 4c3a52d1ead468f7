// Text returned by the Win32 functions that fill a caller's buffer and, when it is too small,
// return the size they need (GetCurrentDirectoryA, GetFullPathNameA, GetEnvironmentVariableA).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace ferrolin {

// Calls `fill(buffer, size)` with a growing buffer until the text fits. `fill` returns the text's
// length when it fitted, the size needed (with the terminating zero) when not, and 0 on failure.
// The text, or empty text on failure (then GetLastError tells why).
std::string ReadSystemText(const std::function<DWORD(LPSTR, DWORD)>& fill);

}  // namespace ferrolin
