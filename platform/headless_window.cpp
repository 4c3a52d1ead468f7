/*
 * Hands the show handler a window that lives on the stack, so the reference it gets is dead once
 * RunHeadlessWindow returns; the layout is turned into text only after that.
 */
#include "platform/headless_window.h"

namespace ferrolin {

namespace {

class HeadlessMainWindow final : public MainWindow {
public:
    void Terminate() override { terminated = true; }
    bool terminated = false;
};

}  // namespace

std::string CaptionWithoutAccelerator(const std::string& caption) {
    std::string shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // The bound check keeps a final '&' in the text: "&&&" gives "&&", the first pair as one
        // '&' and the last as itself.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // the marked letter, or '&' of "&&"
        shown += caption[i];
    }
    return shown;
}

std::string HeadlessWindowText(const WindowLayout& layout) {
    std::string text;
    for (const LabelLayout& label : layout.labels) text += label.text + '\n';
    return text + CaptionWithoutAccelerator(layout.button.caption) + '\n';
}

std::string RunHeadlessWindow(const WindowLayout& layout,
                              const std::function<void(MainWindow&)>& onShow) {
    HeadlessMainWindow window;
    onShow(window);
    return window.terminated ? std::string() : HeadlessWindowText(layout);
}

}  // namespace ferrolin
