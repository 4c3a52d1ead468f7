// Test double of the user interface for the text-file tests: keeps every message box in order.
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

    bool HasDisplay() override { return false; }
    int RunMainWindow(const WindowLayout&, const std::function<void(MainWindow&)>&) override {
        return 1;
    }
    void ShowMessage(const std::string& title, const std::string& text) override {
        boxes.push_back({title, text});
    }
    void SetBusyCursor(bool) override {}

    std::vector<Box> boxes;
};

}  // namespace ferrolin
