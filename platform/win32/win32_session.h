// Whether anybody can see what the program shows.
#pragma once

#include "platform/win32/win32_api.h"

namespace ferrolin {

// True in session 0 of Windows 6.0 (Vista) and later: a computer start-up script, a scheduled
// task without a logged-on user, a service. A window shown there is seen by nobody, so it must
// not wait for anyone. False on older systems, in every other session, and when the system does
// not tell.
bool IsUnwatchedSession(const Win32Api& api);

}  // namespace ferrolin
