// Splitting the command line as msvcrt.dll does.
#include "platform/win32/win32_command_line.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/win32_platform.h"

namespace ferrolin {
namespace {

using Arguments = std::vector<std::string>;

TEST(Win32CommandLineTest, SplitsAsTheCRunTimeDoes) {
    struct Case {
        const char* line;
        Arguments expected;
    };
    // Backslashes count as escapes only in front of a quote: three before one give a backslash and
    // a literal quote, so a\\\"b is read as a\"b, while four give two backslashes and a quote that
    // opens a quoted stretch. A doubled quote inside quotes yields one quote and the stretch goes
    // on, which is why a"b"" c d stays a single argument.
    const Case cases[] = {
        {"ferrolin.exe", {"ferrolin.exe"}},
        {"ferrolin.exe   -unix  hosts.txt ", {"ferrolin.exe", "-unix", "hosts.txt"}},
        {"\"C:\\Program Files\\f.exe\" -return", {"C:\\Program Files\\f.exe", "-return"}},
        {"\"C:\\dir\\\"x -help", {"C:\\dir\\", "x", "-help"}},  // no escapes in the program name
        {"C:\\a\\f.exe \"a b c\" d\te", {"C:\\a\\f.exe", "a b c", "d", "e"}},
        {"p \"ab\\\"c\" \"\\\\\" d", {"p", "ab\"c", "\\", "d"}},
        {"p a\\\\\\b d\"e f\"g h", {"p", "a\\\\\\b", "de fg", "h"}},
        {"p a\\\\\\\"b c d", {"p", "a\\\"b", "c", "d"}},
        {"p a\\\\\\\\\"b c\" d e", {"p", "a\\\\b c", "d", "e"}},
        {"p a\"b\"\" c d", {"p", "ab\" c d"}},
        {"p \"\" x", {"p", "", "x"}},
        {"p \"unclosed quote", {"p", "unclosed quote"}},
        {"p c:\\data\\", {"p", "c:\\data\\"}},
        {"p \xE6\xF8\xE5", {"p", "\xE6\xF8\xE5"}},
        {"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.line;
}

TEST(Win32CommandLineTest, ArgumentsLeaveOutTheProgramName) {
    auto platform = CreateWin32Platform();
    // Static, so that the lambda can name it without a capture and the pointer it returns stays
    // valid.
    static char line[] = "\"C:\\Tarvolen\\bin\\ferrolin.exe\" -unix \"c:\\unix hosts\"";
    platform->Api().GetCommandLineA = [] { return line; };
    // The folder name with a space shows that the quoted program name is dropped whole.
    EXPECT_EQ(platform->Services().process.Arguments(), (Arguments{"-unix", "c:\\unix hosts"}));
}

}  // namespace
}  // namespace ferrolin
