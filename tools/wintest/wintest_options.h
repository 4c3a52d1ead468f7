// The command line of wintest: a command and its options.
#pragma once

#include <optional>
#include <string>

#include "tools/wintest/wintest_output.h"

namespace wintest {

struct Options {
    std::wstring command;
    std::optional<std::wstring> title;      // --title: the exact caption
    std::optional<std::wstring> className;  // --class: the window class (any case)
    std::optional<unsigned long> handle;    // --handle: a handle printed by "wait"
    double timeoutSeconds = 10;             // --timeout
    std::wstring button;                    // --button: the caption, with or without '&'
    std::wstring key;                       // --key: enter, escape, space or tab
    int x = 0;                              // --x, --y, --width, --height: a rectangle
    int y = 0;                              // in the client area
    int width = 1;
    int index = 0;  // --index: a system colour (syscolor)
    int height = 1;
    Encoding encoding = Encoding::Windows1252;  // --utf8
};

// Reads argv; false (with a message on standard error) when it is not a valid command line.
bool ParseOptions(int argc, wchar_t** argv, Options& options);

}  // namespace wintest
