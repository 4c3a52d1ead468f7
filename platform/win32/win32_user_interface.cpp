#include "platform/win32/win32_user_interface.h"

#include <windows.h>

#include <optional>

#include "platform/headless_window.h"
#include "platform/win32/win32_session.h"
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_stderr.h"

namespace ferrolin {
namespace {

// A desktop that shows windows. Under Wine without an X server the window station still looks
// visible, but no window can be created: a hidden probe window tells.
bool ProbeDisplay() {
    HWINSTA station = GetProcessWindowStation();
    USEROBJECTFLAGS flags{};
    DWORD needed = 0;
    if (station == nullptr ||
        !GetUserObjectInformationA(station, UOI_FLAGS, &flags, sizeof flags, &needed) ||
        (flags.dwFlags & WSF_VISIBLE) == 0 || GetDesktopWindow() == nullptr) {
        return false;
    }
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (probe == nullptr) {
        return false;
    }
    DestroyWindow(probe);
    return true;
}

// Makes a window known as the owner of message boxes while it runs.
class OwnerScope final {
public:
    OwnerScope(Win32Window*& slot, Win32Window& window) : slot_(slot) { slot_ = &window; }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;
    ~OwnerScope() { slot_ = nullptr; }

private:
    Win32Window*& slot_;
};

class Win32UserInterface final : public UserInterface {
public:
    explicit Win32UserInterface(const Win32Api& api) : api_(api) {}

    // In session 0 a window may show on a desktop that nobody sees, and would wait for ever.
    bool HasDisplay() override {
        if (!hasDisplay_) {
            hasDisplay_ = !IsUnwatchedSession(api_) && ProbeDisplay();
        }
        return *hasDisplay_;
    }

    int RunMainWindow(const WindowLayout& layout,
                      const std::function<void(MainWindow&)>& onShow) override {
        if (!HasDisplay()) {
            WriteStandardError(RunHeadlessWindow(layout, onShow));
            return 0;
        }
        Win32Window window(layout, onShow);
        OwnerScope owner(mainWindow_, window);
        return window.Run();
    }

    void ShowMessage(const std::string& title, const std::string& text) override {
        if (HasDisplay()) {
            HWND owner = mainWindow_ != nullptr ? mainWindow_->Handle() : nullptr;
            if (owner != nullptr && !IsWindowVisible(owner)) {
                owner = nullptr;
            }
            if (MessageBoxA(owner, text.c_str(), title.c_str(), MB_OK) != 0) {
                return;
            }
        }
        // No display, or the box could not be shown: the message must not be lost.
        WriteStandardError(title + ": " + text + "\n");
    }

    void SetBusyCursor(bool busy) override {
        if (HasDisplay()) {
            SetCursor(LoadCursorA(nullptr, busy ? IDC_WAIT : IDC_ARROW));
        }
    }

private:
    const Win32Api& api_;
    std::optional<bool> hasDisplay_;
    Win32Window* mainWindow_ = nullptr;
};

}  // namespace

std::unique_ptr<UserInterface> CreateWin32UserInterface(const Win32Api& api) {
    return std::make_unique<Win32UserInterface>(api);
}

std::unique_ptr<UserInterface> CreateWin32UserInterface() {
    static const Win32Api system = SystemWin32Api();
    return CreateWin32UserInterface(system);
}

}  // namespace ferrolin
