/*
 * Turns the argument list into an Options: the command first, then pairs of a name and a value,
 * with --utf8 standing alone. ParseOptions walks the list and ParseOption checks and stores one
 * pair. The first bad pair ends the reading, with the earlier values already stored, so the result
 * is of use only after true. Whether the command exists is not checked here.
 */
#include "tools/wintest/wintest_options.h"

#include <cstdio>
#include <cwchar>

namespace wintest {
namespace {

// Base 0 accepts decimal, 0x and octal forms: "0x10" is 16 and "010" is 8. Text without a number
// or with something after it, such as "12px", is refused.
bool ParseNumber(const wchar_t* text, long& value) {
    wchar_t* end = nullptr;
    value = std::wcstol(text, &end, 0);
    return end != text && *end == L'\0';
}

// One option with its value; false when the name is unknown or the value is not valid.
bool ParseOption(const std::wstring& name, const wchar_t* value, Options& options) {
    long number = 0;
    if (name == L"--title") {
        options.title = value;
    } else if (name == L"--class") {
        options.className = value;
    } else if (name == L"--button") {
        options.button = value;
    } else if (name == L"--key") {
        options.key = value;
    } else if (name == L"--handle") {
        wchar_t* end = nullptr;
        options.handle = std::wcstoul(value, &end, 0);
        return end != value && *end == L'\0';
    } else if (name == L"--timeout") {
        wchar_t* end = nullptr;
        options.timeoutSeconds = std::wcstod(value, &end);
        return end != value && *end == L'\0' && options.timeoutSeconds >= 0;
    } else if (name == L"--x" && ParseNumber(value, number)) {
        options.x = static_cast<int>(number);
    } else if (name == L"--y" && ParseNumber(value, number)) {
        options.y = static_cast<int>(number);
    } else if (name == L"--index" && ParseNumber(value, number) && number >= 0) {
        options.index = static_cast<int>(number);
    } else if (name == L"--width" && ParseNumber(value, number) && number > 0) {
        options.width = static_cast<int>(number);
    } else if (name == L"--height" && ParseNumber(value, number) && number > 0) {
        options.height = static_cast<int>(number);
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
    if (argc < 2) {
        std::fputs(
            "wintest: no command (list, wait, gone, dump, press, key, close, colors, syscolor)\n",
            stderr);
        return false;
    }
    options.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::wstring name = argv[i];
        if (name == L"--utf8") {
            options.encoding = Encoding::Utf8;
            continue;
        }
        // The count is checked first, so a name at the end of the line never has a value read for
        // it. The next argument is taken as the value whatever it looks like: "--title --utf8"
        // asks for the caption "--utf8".
        if (i + 1 >= argc || !ParseOption(name, argv[i + 1], options)) {
            std::fprintf(stderr, "wintest: bad option %ls\n", name.c_str());
            return false;
        }
        ++i;
    }
    return true;
}

}  // namespace wintest
