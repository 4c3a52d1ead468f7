// A main window where there is no display: its show handler runs at once, and when the handler did
// not end the run, what the window would have shown becomes text for standard error, since nobody
// can press its button. Both backends use it.
#pragma once

#include <functional>
#include <string>

#include "platform/user_interface.h"

namespace ferrolin {

// "O&k" as it reads on screen: "Ok". "&&" stands for one '&'; a lone '&' at the end marks nothing
// and is shown as it is, as Windows draws it.
std::string CaptionWithoutAccelerator(const std::string& caption);

// The window's texts, one line each ending in '\n': the labels in order, then the button's caption
// without its accelerator.
std::string HeadlessWindowText(const WindowLayout& layout);

// Runs `onShow` with a window whose Terminate only takes note. The text of HeadlessWindowText when
// `onShow` did not call Terminate, else empty. Exceptions from `onShow` pass through.
std::string RunHeadlessWindow(const WindowLayout& layout,
                              const std::function<void(MainWindow&)>& onShow);

}  // namespace ferrolin
