#include "platform/posix/posix_user_interface.h"

#include <cstdio>

namespace ferrolin::posix {

namespace {

class HeadlessMainWindow final : public MainWindow {
public:
    void Terminate() override { terminated_ = true; }
    bool Terminated() const { return terminated_; }

private:
    bool terminated_ = false;
};

void WriteLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

}  // namespace

std::string CaptionWithoutAccelerator(const std::string& caption) {
    std::string shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 >= caption.size() || caption[i + 1] != '&') continue;
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

int PosixUserInterface::RunMainWindow(const WindowLayout& layout,
                                      const std::function<void(MainWindow&)>& onShow) {
    HeadlessMainWindow window;
    onShow(window);
    if (!window.Terminated()) {
        // The window would now wait for its button; nobody can press it, so show what it holds.
        for (const LabelLayout& label : layout.labels) WriteLine(label.text);
        WriteLine(CaptionWithoutAccelerator(layout.button.caption));
    }
    std::fflush(stderr);
    return 0;
}

void PosixUserInterface::ShowMessage(const std::string& title, const std::string& text) {
    WriteLine(title + ": " + text);
    std::fflush(stderr);
}

}  // namespace ferrolin::posix
