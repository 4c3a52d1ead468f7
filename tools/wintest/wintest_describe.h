// The "dump" records of a top-level window and its controls.
#pragma once

#include <windows.h>

#include "tools/wintest/wintest_output.h"

namespace wintest {

// Writes the window, screen, control and (for a dialog) message records of `window`.
void DescribeWindow(HWND window, Encoding encoding);

}  // namespace wintest
