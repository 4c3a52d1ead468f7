/*
 * Replaces windows and message boxes with text on standard error. RunMainWindow writes only after
 * RunHeadlessWindow has returned its complete text, and its result is 0 whatever that text says.
 * Output is flushed at once.
 */
#include "platform/posix/posix_user_interface.h"

#include <cstdio>
#include <string>

#include "platform/headless_window.h"

namespace ferrolin::posix {

int PosixUserInterface::RunMainWindow(const WindowLayout& layout,
                                      const std::function<void(MainWindow&)>& onShow) {
    const std::string text = RunHeadlessWindow(layout, onShow);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    return 0;
}

void PosixUserInterface::ShowMessage(const std::string& title, const std::string& text) {
    const std::string line = title + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace ferrolin::posix
