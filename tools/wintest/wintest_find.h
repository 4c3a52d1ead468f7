// Finding top-level windows and their controls.
#pragma once

#include <windows.h>

#include <vector>

#include "tools/wintest/wintest_options.h"

namespace wintest {

// The visible top-level windows, in the system's order.
std::vector<HWND> TopLevelWindows();

// The window that --handle names (while it exists), or the first visible top-level window with
// the caption of --title and the class of --class; waits up to --timeout for it. nullptr when
// there is none by then.
HWND WaitForWindow(const Options& options);

// True when no window matches (any more) within --timeout.
bool WaitUntilGone(const Options& options);

// The direct children of `window` in their order on screen, which is also the tab order.
std::vector<HWND> Children(HWND window);

// The child button whose caption is `caption`, or equal to it when both are read without '&'.
HWND FindButton(HWND window, const std::wstring& caption);

}  // namespace wintest
