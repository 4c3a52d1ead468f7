// The user interface of the posix backend: there is never a display. The main window's show
// handler runs at once; what a window or message box would have shown goes to standard error.
#pragma once

#include "platform/user_interface.h"

namespace ferrolin::posix {

class PosixUserInterface final : public UserInterface {
public:
    bool HasDisplay() override { return false; }
    int RunMainWindow(const WindowLayout& layout,
                      const std::function<void(MainWindow&)>& onShow) override;
    void ShowMessage(const std::string& title, const std::string& text) override;
    void SetBusyCursor(bool) override {}
};

}  // namespace ferrolin::posix
