// The user interface: one main window laid out from a description, modal message boxes and the
// mouse cursor. Without a display nothing waits for anyone: windows are not shown and what they
// would have shown goes to standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ferrolin {

// A colour as 0x00RRGGBB.
using Rgb = std::uint32_t;

struct FontStyle {
    std::string face = "MS Sans Serif";
    int pixelHeight = 11;  // character height at 96 pixels per inch (8 point = 11 pixels)
    bool bold = false;
};

struct LabelLayout {
    std::string name;  // "Label12"
    int left = 0;
    int top = 0;
    int width = 0;  // 0 with wordWrap false: sized to the text
    int height = 0;
    bool wordWrap = false;
    FontStyle font;
    std::optional<Rgb> color;  // empty: the system's window-text colour
    std::string text;          // Windows-1252
};

enum class ButtonGlyph { None, CheckMark };

struct ButtonLayout {
    std::string name;  // "BitBtn1"
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string caption;  // "O&k": & marks the keyboard accelerator
    bool isDefault = false;
    ButtonGlyph glyph = ButtonGlyph::None;
};

struct WindowLayout {
    std::string className;  // the window class, "TForm1"
    std::string caption;
    int clientWidth = 0;
    int clientHeight = 0;
    FontStyle font;              // the window's default font
    bool infoBackground = true;  // the system's tooltip background colour
    std::vector<LabelLayout> labels;
    ButtonLayout button;  // pressing it (or Enter) closes the window
};

// Given to the show handler while the main window runs.
class MainWindow {
public:
    virtual ~MainWindow() = default;
    // Asks the message loop to end at its next turn; the caller goes on until it returns.
    virtual void Terminate() = 0;
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // True when windows can be shown (a desktop; under Wine an X server).
    virtual bool HasDisplay() = 0;

    // Creates the main window from `layout`, centred on the screen, and runs the message loop.
    // `onShow` runs once, when the window is first shown; the loop ends when the button closes the
    // window or `onShow` (or later code) calls Terminate. Without a display `onShow` runs at once,
    // and when it did not call Terminate the texts of the labels are written to standard error
    // instead of waiting for the button. Exceptions from `onShow` pass through to the caller after
    // the window is gone. Returns 0, or a non-zero value when the window could not be created.
    [[nodiscard]] virtual int RunMainWindow(const WindowLayout& layout,
                                            const std::function<void(MainWindow&)>& onShow) = 0;

    // A modal message box: title, text, one OK button, no icon; returns when the user closed it.
    // Without a display the title and text go to standard error and it returns at once.
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;

    // The busy (hourglass) or normal mouse cursor.
    virtual void SetBusyCursor(bool busy) = 0;
};

// Forwards every call to another user interface, so that a test double overrides only what it
// fakes. `target` must outlive the wrapper.
class UserInterfaceWrapper : public UserInterface {
public:
    explicit UserInterfaceWrapper(UserInterface& target) : target_(target) {}

    bool HasDisplay() override { return target_.HasDisplay(); }
    int RunMainWindow(const WindowLayout& layout,
                      const std::function<void(MainWindow&)>& onShow) override {
        return target_.RunMainWindow(layout, onShow);
    }
    void ShowMessage(const std::string& title, const std::string& text) override {
        target_.ShowMessage(title, text);
    }
    void SetBusyCursor(bool busy) override { target_.SetBusyCursor(busy); }

protected:
    UserInterface& Target() { return target_; }

private:
    UserInterface& target_;
};

}  // namespace ferrolin
