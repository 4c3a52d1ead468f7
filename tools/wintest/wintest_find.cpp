/*
 * Finds windows by handle, or by caption and class, and repeats the search until it succeeds or
 * the time is up. Both waiting functions run the same search, FindNow, through PollUntil and
 * differ only in the result they hope for. Controls are found by walking the direct children of a
 * window.
 */
#include "tools/wintest/wintest_find.h"

#include <cwchar>

#include "tools/wintest/wintest_output.h"

namespace wintest {
namespace {

constexpr DWORD kPollMilliseconds = 50;

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    if (IsWindowVisible(window)) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    }
    // TRUE keeps the enumeration going; FALSE would end it at this window.
    return TRUE;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

bool Matches(HWND window, const Options& options) {
    if (options.handle) {
        return reinterpret_cast<HWND>(static_cast<UINT_PTR>(*options.handle)) == window;
    }
    if (options.className && _wcsicmp(ClassOf(window).c_str(), options.className->c_str()) != 0) {
        return false;
    }
    return !options.title || WindowText(window) == *options.title;
}

HWND FindNow(const Options& options) {
    // A handle overrides caption and class, and the window need not be visible. Waiting for it to
    // go therefore means waiting until it is destroyed, while a window sought by caption counts as
    // gone once it is hidden.
    if (options.handle) {
        HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(*options.handle));
        return IsWindow(window) ? window : nullptr;
    }
    for (HWND window : TopLevelWindows()) {
        if (Matches(window, options)) {
            return window;
        }
    }
    return nullptr;
}

std::wstring WithoutAccelerator(const std::wstring& caption) {
    std::wstring plain;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Skips the mark and takes the next character as it is, so "&Save" becomes "Save" and "A
        // && B" becomes "A & B". A lone '&' at the end stays.
        if (caption[i] == L'&' && i + 1 < caption.size()) {
            ++i;
        }
        plain += caption[i];
    }
    return plain;
}

// Polls `done` until it holds or --timeout has passed; true when it held.
template <typename Condition>
bool PollUntil(const Options& options, Condition done) {
    const ULONGLONG deadline =
        GetTickCount64() + static_cast<ULONGLONG>(options.timeoutSeconds * 1000.0);
    for (;;) {
        // Tested before the clock, so a time-out of 0 still gives one try, and there is a last try
        // after the final sleep.
        if (done()) {
            return true;
        }
        if (GetTickCount64() >= deadline) {
            return false;
        }
        Sleep(kPollMilliseconds);
    }
}

}  // namespace

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND WaitForWindow(const Options& options) {
    HWND found = nullptr;
    PollUntil(options, [&] { return (found = FindNow(options)) != nullptr; });
    return found;
}

bool WaitUntilGone(const Options& options) {
    return PollUntil(options, [&] { return FindNow(options) == nullptr; });
}

std::vector<HWND> Children(HWND window) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

// Among several buttons that match, the first in child order wins. Check boxes and group boxes
// have the class "Button" too, so they can be found as well.
HWND FindButton(HWND window, const std::wstring& caption) {
    for (HWND child : Children(window)) {
        if (_wcsicmp(ClassOf(child).c_str(), L"Button") != 0) {
            continue;
        }
        const std::wstring text = WindowText(child);
        if (text == caption || WithoutAccelerator(text) == WithoutAccelerator(caption)) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace wintest
