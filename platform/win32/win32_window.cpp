/*
 * Builds one window with its controls from a layout and drives it from Run until it closes. Run
 * registers the class, creates the window and its controls, posts the message that triggers the
 * show handler, and loops. The system delivers messages to the static WindowProc, which finds the
 * object through the window's user data and hands over to HandleMessage. Closing the window and
 * calling Terminate both set terminated_, which the loop tests before each wait. window_ is set in
 * WM_NCCREATE and cleared in WM_NCDESTROY, and the other methods rely on it to tell whether the
 * window exists.
 */
#include "platform/win32/win32_window.h"

#include <string>

#include "platform/win32/win32_window_button.h"
#include "platform/win32/win32_window_font_query.h"

namespace ferrolin {
namespace {

// Posted after the window is first on screen; its handler runs the show handler.
constexpr UINT kShownMessage = WM_APP + 1;
constexpr int kButtonId = IDOK;
// Label i gets the id 100 + i, well clear of the button's IDOK, which is 1.
constexpr int kFirstLabelId = 100;
// A fixed single border and a title bar without system menu, minimise or maximise button.
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_BORDER | WS_CLIPCHILDREN;

// Used for both the class brush and the label brush, so that labels blend into the window.
int BackgroundColorIndex(const WindowLayout& layout) {
    return layout.infoBackground ? COLOR_INFOBK : COLOR_BTNFACE;
}

// Rgb holds red in the high byte and COLORREF holds it in the low one: 0xFF8000 becomes RGB(255,
// 128, 0), which is 0x0080FF.
COLORREF ToColorRef(Rgb color) {
    return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

// For a child window, the menu argument of CreateWindowExA carries the control id.
HMENU ControlId(int id) {
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

}  // namespace

// The layout and the handler are kept as references, so both must outlive this object.
Win32Window::Win32Window(const WindowLayout& layout, const std::function<void(MainWindow&)>& onShow)
    : layout_(layout),
      onShow_(onShow),
      instance_(GetModuleHandleA(nullptr)),
      fontQueryMessage_(RegisterWindowMessageA(kFontQueryMessageName)) {}

// The window has to go first: a class cannot be unregistered while a window of it exists.
Win32Window::~Win32Window() {
    Close();
    if (classRegistered_) {
        UnregisterClassA(layout_.className.c_str(), instance_);
    }
}

int Win32Window::Run() {
    if (!RegisterWindowClass() || !CreateMainWindow()) {
        // Creation may have failed halfway, with the window made but a control missing. It has not
        // been shown yet, and Close removes it.
        Close();
        return 1;
    }
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    // Posted rather than called, so that the handler runs inside the message loop, after
    // UpdateWindow has had the window painted.
    PostMessageA(window_, kShownMessage, 0, 0);
    RunMessageLoop();
    // Terminate ends the loop but leaves the window open, so it is destroyed here, before an
    // exception is passed on.
    Close();
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    return 0;
}

// Must be called on the thread that runs the loop, since the wake-up goes to the calling thread's
// queue. Nothing resets terminated_, so an object serves for one Run.
void Win32Window::Terminate() {
    terminated_ = true;
    // Wakes the loop when it is waiting for a message.
    PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
}

bool Win32Window::RegisterWindowClass() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32Window::WindowProc;
    windowClass.hInstance = instance_;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour index passed as a class brush must be raised by one, so that index 0 isn't
    // taken for no brush.
    windowClass.hbrBackground =
        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(BackgroundColorIndex(layout_) + 1));
    windowClass.lpszClassName = layout_.className.c_str();
    classRegistered_ = RegisterClassExA(&windowClass) != 0;
    return classRegistered_;
}

bool Win32Window::CreateMainWindow() {
    RECT frame{0, 0, layout_.clientWidth, layout_.clientHeight};
    // Grows the client rectangle outwards, so left and top turn negative and the size is the
    // difference. With a 3-pixel frame, a client width of 200 gives -3 to 203, so 206; on a screen
    // 1024 wide the window starts at 409.
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // WM_NCCREATE stores the handle in window_.
    CreateWindowExA(0, layout_.className.c_str(), layout_.caption.c_str(), kWindowStyle, left, top,
                    width, height, nullptr, nullptr, instance_, this);
    if (window_ == nullptr) {
        return false;
    }
    // The button first: it is the first stop in the tab order.
    if (!CreateButton()) {
        return false;
    }
    for (std::size_t i = 0; i < layout_.labels.size(); ++i) {
        if (!CreateLabel(layout_.labels[i], kFirstLabelId + static_cast<int>(i))) {
            return false;
        }
    }
    return true;
}

bool Win32Window::CreateButton() {
    const ButtonLayout& layout = layout_.button;
    DWORD kind = layout.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (layout.glyph != ButtonGlyph::None) {
        // Owner-draw is a button type of its own and replaces BS_DEFPUSHBUTTON. The default state
        // therefore has to reach the system through DM_GETDEFID and the painter through isDefault.
        kind = BS_OWNERDRAW;  // the glyph beside the caption is ours to paint
    }
    button_ = CreateWindowExA(
        0, "BUTTON", layout.caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, layout.left,
        layout.top, layout.width, layout.height, window_, ControlId(kButtonId), instance_, nullptr);
    if (button_ == nullptr) {
        return false;
    }
    SendMessageA(button_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(layout_.font)), FALSE);
    return true;
}

bool Win32Window::CreateLabel(const LabelLayout& label, int id) {
    HFONT font = fonts_.Get(label.font);
    int width = label.width;
    int height = label.height;
    // A zero side means "measure it". A wrapping label of width 120 and height 0 is measured
    // against 120 and keeps that width; only the height comes from the text.
    if (width == 0 || height == 0) {
        const SIZE text = MeasureText(font, label.text, label.wordWrap ? label.width : 0);
        width = width == 0 ? text.cx : width;
        height = height == 0 ? text.cy : height;
    }
    const DWORD layout = label.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
    // SS_NOPREFIX shows '&' in a label as it is instead of underlining the next letter.
    HWND control = CreateWindowExA(
        0, "STATIC", label.text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX | layout, label.left,
        label.top, width, height, window_, ControlId(id), instance_, nullptr);
    if (control == nullptr) {
        return false;
    }
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    labels_.push_back(Label{control, label.color});
    return true;
}

void Win32Window::RunMessageLoop() {
    MSG message;
    // GetMessageA returns 0 for WM_QUIT and -1 for an error; both end the loop.
    while (!terminated_ && GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Enter presses the default button, Tab moves the focus, Alt+K presses "O&k".
        if (window_ != nullptr && IsDialogMessageA(window_, &message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Win32Window::RunShowHandler() {
    if (shown_) {
        return;
    }
    // Set before the call, because the handler may itself pump messages, for instance through a
    // message box, and must not be entered again.
    shown_ = true;
    onShow_(*this);
}

// DestroyWindow delivers WM_NCDESTROY before it returns, which clears window_. A second call, such
// as the destructor's after Run, then does nothing.
void Win32Window::Close() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(
            reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY have no object and get the
    // default handling.
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Nothing may unwind through the system's code: keep the exception for Run.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // The first exception is kept; later ones, perhaps raised while closing, don't replace it.
        if (!self->failure_) {
            self->failure_ = std::current_exception();
        }
        self->Terminate();
        return 0;
    }
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A copy, because WM_NCDESTROY clears window_ and DefWindowProcA at the end still needs the
    // handle.
    HWND window = window_;
    // A failed registration leaves 0, which equals WM_NULL; the second test keeps such a message
    // from being taken for a query.
    if (message == fontQueryMessage_ && fontQueryMessage_ != 0) {
        return AnswerFontQuery(reinterpret_cast<HWND>(wParam));
    }
    switch (message) {
        case kShownMessage:
            RunShowHandler();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && button_ != nullptr) {
                // The default handling would put the focus on the window itself, and the button
                // would miss the keyboard.
                SetFocus(button_);
                return 0;
            }
            break;
        // IsDialogMessageA asks this when Enter is pressed, to learn which button to press.
        case DM_GETDEFID:
            return layout_.button.isDefault ? MAKELRESULT(kButtonId, DC_HASDEFID) : 0;
        case WM_COMMAND:
            // The second click of a quick pair can arrive as BN_DOUBLECLICKED and counts as a
            // press too. Escape arrives as IDCANCEL, which doesn't match the id, so it closes
            // nothing.
            if (LOWORD(wParam) == kButtonId &&
                (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED)) {
                DestroyWindow(window_);
            }
            return 0;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.hwndItem != button_) {
                break;
            }
            PaintGlyphButton(item, layout_.button.isDefault, layout_.button.glyph);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
            return ColorLabel(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_DESTROY:
            Terminate();
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
            window_ = nullptr;
            button_ = nullptr;
            labels_.clear();
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A label without a colour of its own gets the system's window text colour. The returned brush
// belongs to the system and must not be deleted.
LRESULT Win32Window::ColorLabel(HDC dc, HWND control) const {
    COLORREF color = GetSysColor(COLOR_WINDOWTEXT);
    for (const Label& label : labels_) {
        if (label.control == control && label.color) {
            color = ToColorRef(*label.color);
        }
    }
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(BackgroundColorIndex(layout_)));
}

LRESULT Win32Window::AnswerFontQuery(HWND control) const {
    // Only controls inside this window are answered for; 0 also covers a control that has no font
    // set.
    if (window_ == nullptr || !IsChild(window_, control)) {
        return 0;
    }
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    LOGFONTA description{};
    if (font == nullptr || GetObjectA(font, sizeof description, &description) == 0) {
        return 0;
    }
    const std::string answer = std::string(description.lfFaceName) + "\t" +
                               std::to_string(description.lfHeight) + "\t" +
                               std::to_string(description.lfWeight);
    return GlobalAddAtomA(answer.c_str());
}

}  // namespace ferrolin
