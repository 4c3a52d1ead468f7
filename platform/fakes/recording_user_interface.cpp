/*
 * Runs the show handler synchronously against a window that exists only for that call, then copies
 * what it recorded into the interface object, where a test can look.
 */
#include "platform/fakes/recording_user_interface.h"

namespace ferrolin {

namespace {

class RecordingWindow final : public MainWindow {
public:
    void Terminate() override { terminated = true; }
    bool terminated = false;
};

}  // namespace

int RecordingUserInterface::RunMainWindow(const WindowLayout& layout,
                                          const std::function<void(MainWindow&)>& onShow) {
    RecordingWindow window;
    // Set before the handler runs, so the handler can already see it.
    caption = layout.caption;
    onShow(window);
    terminated = window.terminated;
    return 0;
}

}  // namespace ferrolin
