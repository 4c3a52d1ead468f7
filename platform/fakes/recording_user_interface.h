// A user interface for tests: no display unless a test says so, every message box and every change
// of the mouse cursor kept in order, and a main window that runs its show handler at once and
// remembers whether it asked to terminate.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/user_interface.h"

namespace ferrolin {

class RecordingUserInterface final : public UserInterface {
public:
    struct Box {
        std::string title;
        std::string text;
        bool operator==(const Box&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Box& box) {
            return out << '[' << box.title << "] " << box.text;
        }
    };

    bool HasDisplay() override { return display; }
    // Runs `onShow` once; 0.
    int RunMainWindow(const WindowLayout& layout,
                      const std::function<void(MainWindow&)>& onShow) override;
    void ShowMessage(const std::string& title, const std::string& text) override {
        boxes.push_back({title, text});
    }
    void SetBusyCursor(bool busy) override { cursor.push_back(busy); }

    bool display = false;  // what HasDisplay says
    std::vector<Box> boxes;
    std::vector<bool> cursor;  // true: busy, false: normal
    std::string caption;       // of the last main window
    bool terminated = false;   // whether its show handler called Terminate
};

}  // namespace ferrolin
