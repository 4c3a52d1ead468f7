// Session 0 of Vista and later is where nobody watches: decided through the function table.
#include "platform/win32/win32_session.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_user_interface.h"

namespace ferrolin {
namespace {

// The table with a faked version and session; `sessionKnown` false makes the session call fail.
void Fake(Win32Api& api, DWORD platformId, DWORD major, DWORD session, bool sessionKnown,
          int& sessionCalls) {
    // The version values are captured by copy, so the table stays usable after Fake has returned;
    // 0 is the success status of RtlGetVersion.
    api.RtlGetVersion = [platformId, major](OSVERSIONINFOEXW* info) {
        info->dwPlatformId = platformId;
        info->dwMajorVersion = major;
        info->dwMinorVersion = 0;
        info->dwBuildNumber = 1;
        return LONG{0};
    };
    api.GetCurrentProcessId = [] { return DWORD{4242}; };
    // The counter is captured by reference and must live for as long as the table may be called.
    api.ProcessIdToSessionId = [session, sessionKnown, &sessionCalls](DWORD process, DWORD* id) {
        ++sessionCalls;
        // 4242 ties this fake to the GetCurrentProcessId above: asking about another process
        // fails, so a case that expects true also proves that the process asked about itself.
        if (!sessionKnown || process != 4242) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        *id = session;
        return TRUE;
    };
}

TEST(IsUnwatchedSession, OnlySessionZeroOfVistaAndLater) {
    const struct {
        const char* name;
        DWORD platformId;
        DWORD major;
        DWORD session;
        bool sessionKnown;
        bool unwatched;
    } cases[] = {
        {"start-up script on Windows 10", VER_PLATFORM_WIN32_NT, 10, 0, true, true},
        {"service on Vista", VER_PLATFORM_WIN32_NT, 6, 0, true, true},
        {"logged-on user on Windows 10", VER_PLATFORM_WIN32_NT, 10, 1, true, false},
        {"remote desktop session", VER_PLATFORM_WIN32_NT, 10, 3, true, false},
        {"session 0 on XP is the console", VER_PLATFORM_WIN32_NT, 5, 0, true, false},
        {"Windows 98", VER_PLATFORM_WIN32_WINDOWS, 4, 0, true, false},
        {"session not told", VER_PLATFORM_WIN32_NT, 10, 0, false, false},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh system table with its own counter, so no fake carries over
        // to the next.
        Win32Api api = SystemWin32Api();
        int calls = 0;
        Fake(api, c.platformId, c.major, c.session, c.sessionKnown, calls);
        EXPECT_EQ(IsUnwatchedSession(api), c.unwatched) << c.name;
    }
    Win32Api without = SystemWin32Api();
    without.ProcessIdToSessionId = nullptr;  // before Windows 2000
    EXPECT_FALSE(IsUnwatchedSession(without));
}

// The user interface asks, once, and then shows nothing and waits for nobody.
TEST(IsUnwatchedSession, TheUserInterfaceShowsNoWindowThere) {
    const std::unique_ptr<Win32Platform> platform = CreateWin32Platform();
    int calls = 0;
    // The faking has to come before the first HasDisplay, because the user interface keeps its
    // first answer.
    Fake(platform->Api(), VER_PLATFORM_WIN32_NT, 10, 0, true, calls);
    UserInterface& ui = platform->Services().ui;
    EXPECT_FALSE(ui.HasDisplay());
    int shows = 0;
    EXPECT_EQ(ui.RunMainWindow(WindowLayout{}, [&](MainWindow&) { ++shows; }), 0);
    ui.ShowMessage("Ferrolin", "Feil ved \xE5pning av c:\\windows\\hosts");
    EXPECT_EQ(shows, 1);
    // HasDisplay ran three times, directly, in RunMainWindow and in ShowMessage, yet the session
    // was looked up once: the answer is kept.
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ferrolin
