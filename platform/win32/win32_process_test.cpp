// The win32 process: environment variables of any length, the program's path, and the true OS
// version with its fallback.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>

#include "platform/win32/win32_platform.h"

namespace ferrolin {
namespace {

// Each test gets its own platform, so functions replaced in one test do not reach the next. The
// order of the members matters: `api_` and `process_` refer into `platform_`, which must be built
// first.
class Win32ProcessTest : public ::testing::Test {
protected:
    std::unique_ptr<Win32Platform> platform_ = CreateWin32Platform();
    Win32Api& api_ = platform_->Api();
    Process& process_ = platform_->Services().process;
};

TEST_F(Win32ProcessTest, ReadsVariablesOfAnyLength) {
    // Longer than the MAX_PATH buffer ReadSystemText starts with, so its first call gets back the
    // size needed, 5001, and the second one fits.
    const std::string longValue(5000, 'v');
    ASSERT_TRUE(SetEnvironmentVariableA("FERROLIN_LONG", longValue.c_str()));
    ASSERT_TRUE(SetEnvironmentVariableA("FERROLIN_EMPTY", ""));
    std::string value = "stale";
    EXPECT_TRUE(process_.GetVariable("FERROLIN_LONG", value));
    EXPECT_EQ(value, longValue);
    // The system call returns 0 here just as it does for a missing variable. Only the last error,
    // which GetVariable clears beforehand, tells the two apart.
    EXPECT_TRUE(process_.GetVariable("FERROLIN_EMPTY", value));
    EXPECT_EQ(value, "");
    // Stale text again, to show that a failed lookup empties the value too.
    value = "stale";
    EXPECT_FALSE(process_.GetVariable("FERROLIN_NOT_SET", value));
    EXPECT_EQ(value, "");
}

TEST_F(Win32ProcessTest, TheProgramPathIsFullEvenWhenLong) {
    std::string path = process_.ProgramPath();
    // Lower case throughout, so the comparison below does not depend on how the system spells the
    // path.
    for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path[1], ':');
    EXPECT_TRUE(path.ends_with("\\win32_backend_test.exe")) << path;

    // 3 + 400 + 13 = 416 characters: the first buffer of 260 is reported full, and the doubled one
    // of 520 holds the path.
    const std::string deep = "C:\\" + std::string(400, 'd') + "\\ferrolin.exe";
    api_.GetModuleFileNameA = [&deep](HMODULE, LPSTR out, DWORD size) -> DWORD {
        // As Windows: truncated to the buffer, returning its size, when the name does not fit.
        const DWORD length = static_cast<DWORD>(deep.size());
        // A truncated copy leaves one byte for the terminating zero.
        const DWORD copied = length < size ? length : size - 1;
        deep.copy(out, copied);
        out[copied] = '\0';
        return length < size ? length : size;
    };
    EXPECT_EQ(process_.ProgramPath(), deep);
}

TEST_F(Win32ProcessTest, TheVersionComesFromRtlGetVersionFirst) {
    const OsVersion real = process_.GetOsVersion();
    EXPECT_EQ(real.platformId, 2u);
    EXPECT_GE(real.major, 5u);

    // The two fakes give different versions, so the result shows which one was asked. Returning 0
    // means success here; another status would lead on to GetVersionExA.
    api_.RtlGetVersion = [](OSVERSIONINFOEXW* info) -> LONG {
        info->dwPlatformId = 2;
        info->dwMajorVersion = 10;
        info->dwMinorVersion = 0;
        info->dwBuildNumber = 22631;
        return 0;
    };
    api_.GetVersionExA = [](OSVERSIONINFOA* info) -> BOOL {
        info->dwPlatformId = 2;
        info->dwMajorVersion = 6;
        info->dwMinorVersion = 2;
        info->dwBuildNumber = 9200;
        return TRUE;
    };
    OsVersion version = process_.GetOsVersion();
    EXPECT_EQ(version.major, 10u);
    EXPECT_EQ(version.build, 22631u);

    api_.RtlGetVersion = nullptr;  // a system without it
    version = process_.GetOsVersion();
    EXPECT_EQ(version.platformId, 2u);
    EXPECT_EQ(version.major, 6u);
    EXPECT_EQ(version.minor, 2u);
    // The build number comes through whole because the platform is NT; on other platforms only its
    // low 16 bits are kept.
    EXPECT_EQ(version.build, 9200u);
}

TEST_F(Win32ProcessTest, TheSystemFolderComesFromTheTable) {
    EXPECT_FALSE(process_.SystemFolder().empty());
    api_.GetSystemDirectoryA = [](LPSTR buffer, UINT size) {
        const std::string folder = "D:\\WINNT\\system32";
        // Keeps to what ReadSystemText expects: the size with the terminating zero when the text
        // does not fit, its length without the zero when it does.
        if (size <= folder.size()) return static_cast<UINT>(folder.size() + 1);
        folder.copy(buffer, folder.size());
        buffer[folder.size()] = '\0';
        return static_cast<UINT>(folder.size());
    };
    EXPECT_EQ(process_.SystemFolder(), "D:\\WINNT\\system32");
    api_.GetSystemDirectoryA = [](LPSTR, UINT) { return UINT{0}; };
    EXPECT_EQ(process_.SystemFolder(), "");
}

// The system's own words for an error number, through the table's FormatMessageA, without the
// line end and full stop that the system puts after them.
TEST_F(Win32ProcessTest, ErrorMessagesAreTheSystemsOwnWithoutTheirLineEnd) {
    const std::string full = process_.ErrorMessage(kErrorDiskFull);
    EXPECT_FALSE(full.empty());
    EXPECT_NE(full.back(), '\n');
    EXPECT_NE(full.back(), '.');
    // A number the system has no text for: FormatMessageA returns 0 and the text shrinks to
    // nothing.
    EXPECT_EQ(process_.ErrorMessage(WinError{0x7FFF0000u}), "");
    DWORD asked = 0;
    api_.FormatMessageA = [&asked](DWORD, LPCVOID, DWORD code, DWORD, LPSTR buffer, DWORD size,
                                   va_list*) -> DWORD {
        asked = code;
        // The space after \xE5 also ends the escape; a hex digit directly behind it would be read
        // as part of the number.
        const char text[] = "Det er ikke nok plass p\xE5 disken.\r\n";
        lstrcpynA(buffer, text, static_cast<int>(size));
        return sizeof text - 1;
    };
    EXPECT_EQ(process_.ErrorMessage(kErrorDiskFull), "Det er ikke nok plass p\xE5 disken");
    // The error's number must reach the system unchanged; 112 is ERROR_DISK_FULL.
    EXPECT_EQ(asked, 112u);
}

}  // namespace
}  // namespace ferrolin
