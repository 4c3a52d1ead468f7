// wintest: acts as a person in front of the program's windows (see README.md for the commands and
// the output). Exit code 0: done; 1: no such window or control, or time-out; 2: bad command line.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/wintest/wintest_colors.h"
#include "tools/wintest/wintest_describe.h"
#include "tools/wintest/wintest_find.h"
#include "tools/wintest/wintest_options.h"
#include "tools/wintest/wintest_output.h"

namespace wintest {
namespace {

constexpr int kDone = 0;
constexpr int kNotFound = 1;
constexpr int kUsage = 2;

std::string HandleText(HWND window) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX",
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

int List(const Options& options) {
    for (HWND window : TopLevelWindows()) {
        wchar_t className[256] = {};
        GetClassNameW(window, className, 256);
        WriteRecord({HandleText(window), Field(className, options.encoding),
                     Field(WindowText(window), options.encoding)});
    }
    return kDone;
}

// Waits until the program has taken everything from its queue and waits for input again, or has
// ended; false after --timeout or when it cannot tell.
bool WaitUntilIdle(HANDLE process, double timeoutSeconds) {
    const auto milliseconds = static_cast<DWORD>(timeoutSeconds * 1000.0);
    return WaitForInputIdle(process, milliseconds) == 0 ||
           WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

// Presses a key as the focused control of the window's thread would receive it, and returns once
// the program has handled it.
int PressKey(HWND window, const Options& options) {
    const std::wstring& key = options.key;
    const std::pair<const wchar_t*, WPARAM> keys[] = {
        {L"enter", VK_RETURN}, {L"escape", VK_ESCAPE}, {L"space", VK_SPACE}, {L"tab", VK_TAB}};
    for (const auto& [name, code] : keys) {
        if (key != name) {
            continue;
        }
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        HWND target = window;
        if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) &&
            thread.hwndFocus != nullptr) {
            target = thread.hwndFocus;
        }
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        // Opened first: the key may end the program.
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
        if (process == nullptr) {
            std::fputs("wintest: the window's program cannot be watched\n", stderr);
            return kNotFound;
        }
        const auto scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(code), 0));
        PostMessageW(target, WM_KEYDOWN, code, 1 | (scan << 16));
        PostMessageW(target, WM_KEYUP, code, static_cast<LPARAM>(0xC0000001u | (scan << 16)));
        const bool handled = WaitUntilIdle(process, options.timeoutSeconds);
        CloseHandle(process);
        if (!handled) {
            std::fputs("wintest: the program did not take the key\n", stderr);
            return kNotFound;
        }
        return kDone;
    }
    std::fprintf(stderr, "wintest: unknown key %ls\n", key.c_str());
    return kUsage;
}

// The colours of a rectangle of the client area as they are on screen, most frequent first.
int Colors(HWND window, const Options& options) {
    POINT origin{options.x, options.y};
    ClientToScreen(window, &origin);
    const std::vector<ColorCount> counts =
        CountScreenColors(origin.x, origin.y, options.width, options.height);
    if (counts.empty()) {
        return kNotFound;
    }
    for (const ColorCount& count : counts) {
        char color[8];
        std::snprintf(color, sizeof color, "%06lX", static_cast<unsigned long>(count.rgb));
        WriteRecord({color, std::to_string(count.pixels)});
    }
    return kDone;
}

int OnWindow(HWND window, const Options& options) {
    const std::wstring& command = options.command;
    if (command == L"wait") {
        WriteRecord({HandleText(window)});
    } else if (command == L"dump") {
        DescribeWindow(window, options.encoding);
    } else if (command == L"press") {
        HWND button = FindButton(window, options.button);
        if (button == nullptr) {
            return kNotFound;
        }
        // Posted, not sent: a click that opens a modal box must not hold us up.
        PostMessageW(button, BM_CLICK, 0, 0);
    } else if (command == L"key") {
        return PressKey(window, options);
    } else if (command == L"close") {
        PostMessageW(window, WM_CLOSE, 0, 0);
    } else if (command == L"colors") {
        return Colors(window, options);
    }
    return kDone;
}

// The system colour of GetSysColor's index (COLOR_INFOBK is 24).
int SystemColor(const Options& options) {
    const COLORREF color = GetSysColor(options.index);
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    WriteRecord({text});
    return kDone;
}

int Run(const Options& options) {
    const std::wstring& command = options.command;
    if (command == L"list") {
        return List(options);
    }
    if (command == L"syscolor") {
        return SystemColor(options);
    }
    if (!options.title && !options.className && !options.handle) {
        std::fputs("wintest: name the window with --title, --class or --handle\n", stderr);
        return kUsage;
    }
    if (command == L"gone") {
        return WaitUntilGone(options) ? kDone : kNotFound;
    }
    const wchar_t* known[] = {L"wait", L"dump", L"press", L"key", L"close", L"colors"};
    bool isKnown = false;
    for (const wchar_t* name : known) {
        isKnown = isKnown || command == name;
    }
    if (!isKnown) {
        std::fprintf(stderr, "wintest: unknown command %ls\n", command.c_str());
        return kUsage;
    }
    HWND window = WaitForWindow(options);
    return window == nullptr ? kNotFound : OnWindow(window, options);
}

}  // namespace
}  // namespace wintest

int wmain(int argc, wchar_t** argv) {
    // Lines end in "\n" alone, for shell and CMake scripts.
    _setmode(_fileno(stdout), _O_BINARY);
    wintest::Options options;
    if (!wintest::ParseOptions(argc, argv, options)) {
        return wintest::kUsage;
    }
    return wintest::Run(options);
}
