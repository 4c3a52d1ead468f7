// The main window: a window class and a window laid out from a WindowLayout, with static labels and
// one owner-drawn push button, and the message loop that runs while it is open.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "platform/user_interface.h"
#include "platform/win32/win32_window_fonts.h"

namespace ferrolin {

class Win32Window final : public MainWindow {
public:
    Win32Window(const WindowLayout& layout, const std::function<void(MainWindow&)>& onShow);
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;
    ~Win32Window() override;

    // Registers the class, creates the window centred on the screen, shows it, runs `onShow`
    // once from the message loop and runs the loop until the window closes or Terminate is
    // called. Returns 0, or 1 when the window could not be created (nothing was shown). An
    // exception from `onShow` ends the loop; it is rethrown here after the window is gone.
    int Run();

    void Terminate() override;

    // The window while it exists, else nullptr.
    HWND Handle() const { return window_; }

private:
    struct Label {
        HWND control;
        std::optional<Rgb> color;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool RegisterWindowClass();
    bool CreateMainWindow();
    bool CreateButton();
    bool CreateLabel(const LabelLayout& label, int id);
    void RunMessageLoop();
    void RunShowHandler();
    LRESULT ColorLabel(HDC dc, HWND control) const;
    LRESULT AnswerFontQuery(HWND control) const;
    void Close();

    const WindowLayout& layout_;
    const std::function<void(MainWindow&)>& onShow_;
    HINSTANCE instance_;
    UINT fontQueryMessage_;
    FontCache fonts_;
    std::vector<Label> labels_;
    bool classRegistered_ = false;
    HWND window_ = nullptr;
    HWND button_ = nullptr;
    bool shown_ = false;
    bool terminated_ = false;
    std::exception_ptr failure_;
};

}  // namespace ferrolin
