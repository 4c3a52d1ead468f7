/*
 * Answers true only when the process is known to run in session 0 of an NT system from 6.0 on; a
 * missing function, an older system or a failed query gives false.
 */
#include "platform/win32/win32_session.h"

#include "platform/win32/win32_process.h"

namespace ferrolin {

namespace {
constexpr std::uint32_t kFirstIsolatedMajor = 6;  // Vista: services alone in session 0
}

bool IsUnwatchedSession(const Win32Api& api) {
    if (!api.ProcessIdToSessionId || !api.GetCurrentProcessId) return false;
    const OsVersion version = Win32Process(api).GetOsVersion();
    if (version.platformId != VER_PLATFORM_WIN32_NT || version.major < kFirstIsolatedMajor) {
        return false;
    }
    DWORD session = 1;
    return api.ProcessIdToSessionId(api.GetCurrentProcessId(), &session) && session == 0;
}

}  // namespace ferrolin
