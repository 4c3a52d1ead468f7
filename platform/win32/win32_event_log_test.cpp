// The win32 event log: each event goes through the table's RegisterEventSourceA, ReportEventA and
// DeregisterEventSource with its type, the one message's identifier and its text; the source's
// registration writes its key under the Application log.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/win32_platform.h"

namespace ferrolin {
namespace {

// Each test gets its own platform, so the functions it replaces are gone when it ends. `platform_`
// must stay the first member, because the two references below are initialised from it.
class Win32EventLogTest : public ::testing::Test {
protected:
    std::unique_ptr<Win32Platform> platform_ = CreateWin32Platform();
    Win32Api& api_ = platform_->Api();
    EventLog& events_ = platform_->Services().eventLog;
};

// What one event passed to the system: the source comes from the opening call, the rest from the
// report that follows.
struct Reported {
    std::string source;
    WORD type = 0;
    DWORD id = 0;
    std::vector<std::string> strings;
};

TEST_F(Win32EventLogTest, EachEventIsReportedWithItsTypeAndText) {
    std::vector<Reported> reported;
    // Goes up when a source is opened and down when it is closed, so zero at the end means that
    // each handle was given back.
    int open = 0;
    // A made-up value that is only compared; all three functions that receive or return it are
    // replaced here.
    HANDLE const handle = reinterpret_cast<HANDLE>(0x4242);
    api_.RegisterEventSourceA = [&](LPCSTR server, LPCSTR source) -> HANDLE {
        EXPECT_EQ(server, nullptr);
        reported.push_back({source, 0, 0, {}});
        ++open;
        return handle;
    };
    api_.ReportEventA = [&](HANDLE h, WORD type, WORD, DWORD id, PSID, WORD count, DWORD,
                            LPCSTR* strings, LPVOID) -> BOOL {
        EXPECT_EQ(h, handle);
        // Fills in the entry that the opening call has just added, so this relies on the source
        // being registered before the report.
        reported.back().type = type;
        reported.back().id = id;
        // The strings are copied because the caller's pointers need not outlive the call.
        for (WORD i = 0; i < count; ++i) reported.back().strings.emplace_back(strings[i]);
        return TRUE;
    };
    api_.DeregisterEventSource = [&](HANDLE h) -> BOOL {
        EXPECT_EQ(h, handle);
        --open;
        return TRUE;
    };
    // The byte E5 is outside ASCII and has to arrive unchanged.
    EXPECT_EQ(events_.WriteEvent("Ferrolin", EventType::Error, "FEIL: \xE5"), kErrorSuccess);
    EXPECT_EQ(events_.WriteEvent("Ferrolin", EventType::Warning, "ADVARSEL: b"), kErrorSuccess);
    EXPECT_EQ(events_.WriteEvent("Ferrolin", EventType::Information, "RESULTAT: c"), kErrorSuccess);
    // An ASSERT, since the loop below indexes `types` and `texts` by the number of reports.
    ASSERT_EQ(reported.size(), 3u);
    const WORD types[] = {EVENTLOG_ERROR_TYPE, EVENTLOG_WARNING_TYPE, EVENTLOG_INFORMATION_TYPE};
    const char* texts[] = {"FEIL: \xE5", "ADVARSEL: b", "RESULTAT: c"};
    for (std::size_t i = 0; i < reported.size(); ++i) {
        EXPECT_EQ(reported[i].source, "Ferrolin");
        EXPECT_EQ(reported[i].type, types[i]);
        EXPECT_EQ(reported[i].id, kEventMessageId);
        EXPECT_EQ(reported[i].strings, std::vector<std::string>{texts[i]});
    }
    EXPECT_EQ(open, 0);
}

TEST_F(Win32EventLogTest, ARefusedEventGivesTheSystemsError) {
    api_.RegisterEventSourceA = [](LPCSTR, LPCSTR) -> HANDLE {
        // The replacement sets the last error as the real function would, because that is where
        // WriteEvent takes its result from. The null handle makes it return before anything is
        // reported.
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    };
    EXPECT_EQ(events_.WriteEvent("Ferrolin", EventType::Error, "FEIL: a"), kErrorAccessDenied);
}

// The real registry of the test's prefix: the key that Event Viewer reads for the source.
TEST_F(Win32EventLogTest, TheSourceIsRegisteredWithItsMessageFile) {
    const std::string source = "FerrolinTestSource";
    ASSERT_EQ(events_.RegisterSource(source, "C:\\Tarvolen\\bin\\ferrolin.exe"), kErrorSuccess);
    const std::string path =
        "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\" + source;
    HKEY key = nullptr;
    // Read back with the system's own functions rather than the table's, so the check does not
    // depend on the code under test.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    char file[MAX_PATH] = {};
    DWORD size = sizeof file;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "EventMessageFile", nullptr, &type,
                               reinterpret_cast<LPBYTE>(file), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_STREQ(file, "C:\\Tarvolen\\bin\\ferrolin.exe");
    DWORD types = 0;
    // The query before this one overwrote `size` with the number of bytes it stored, 29 for this
    // path with its null, so it is set again to the 4 bytes of a DWORD.
    size = sizeof types;
    EXPECT_EQ(RegQueryValueExA(key, "TypesSupported", nullptr, &type,
                               reinterpret_cast<LPBYTE>(&types), &size),
              ERROR_SUCCESS);
    // The three type bits together: 1 for error, 2 for warning and 4 for information.
    EXPECT_EQ(types, 7u);
    RegCloseKey(key);
    // Removes the key from the real registry. The checks after the key is opened are EXPECTs, so a
    // failed one still lets the test get here.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
}

}  // namespace
}  // namespace ferrolin
