/*
 * Reads the properties of a window and its direct children through the Windows API and writes them
 * as tab-separated records. DescribeWindow sets the order: window, screen, the owner if there is
 * one, one record per child, and for a dialog the message text. The helpers turn style bits into
 * comma-separated words and put "-" where there is nothing to tell, so that the columns stay in
 * place. Questions that the other program must answer itself are sent with a time limit, so a
 * program that hangs cannot block the dump for good.
 */
#include "tools/wintest/wintest_describe.h"

#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/win32_window_font_query.h"
#include "tools/wintest/wintest_find.h"

namespace wintest {
namespace {

// The limit holds for one question, not for the whole dump; a control can cost several, such as
// the font, the default button or the icon.
constexpr UINT kAnswerMilliseconds = 2000;
// The control that holds a message box's text.
constexpr int kMessageTextId = 0xFFFF;

std::string Number(long value) {
    return std::to_string(value);
}

// The buffer starts zeroed, so a failed call, as for a window that has just closed, gives an empty
// name.
std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// Window class names are not case-sensitive in Windows, so "BUTTON" and "Button" must count as the
// same class.
bool IsClass(HWND window, const wchar_t* name) {
    return _wcsicmp(ClassName(window).c_str(), name) == 0;
}

std::string Words(const std::vector<const char*>& words) {
    std::string joined;
    for (const char* word : words) {
        if (!joined.empty()) {
            joined += ',';
        }
        joined += word;
    }
    return joined.empty() ? "-" : joined;
}

std::string WindowStyles(HWND window) {
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    std::vector<const char*> words;
    const std::pair<DWORD, const char*> known[] = {{WS_POPUP, "popup"},
                                                   {WS_CAPTION, "caption"},
                                                   {WS_BORDER, "border"},
                                                   {WS_DLGFRAME, "dlgframe"},
                                                   {WS_SYSMENU, "sysmenu"},
                                                   {WS_THICKFRAME, "thickframe"},
                                                   {WS_MINIMIZEBOX, "minimizebox"},
                                                   {WS_MAXIMIZEBOX, "maximizebox"},
                                                   {WS_DISABLED, "disabled"}};
    for (const auto& [bits, word] : known) {
        // All bits must be set, since WS_CAPTION is WS_BORDER and WS_DLGFRAME together: a test for
        // any bit would call a window with a plain border captioned. A window with a caption is
        // listed as "caption,border,dlgframe".
        if ((style & bits) == bits) {
            words.push_back(word);
        }
    }
    return Words(words);
}

// The answer of the control's window to the font question, as face, height and bold.
std::vector<std::string> FontFields(HWND control, Encoding encoding) {
    // Registering the same name gives the same message number in every program of the session,
    // which is how both sides agree on it.
    const UINT question = RegisterWindowMessageA(ferrolin::kFontQueryMessageName);
    DWORD_PTR atom = 0;
    // The question goes to the top-level window, with the control's handle as its parameter. A
    // window that does not know the message normally answers 0, which is treated like a time-out:
    // three dashes, as many fields as a real answer has.
    if (question == 0 ||
        !SendMessageTimeoutW(GetAncestor(control, GA_ROOT), question,
                             reinterpret_cast<WPARAM>(control), 0, SMTO_ABORTIFHUNG,
                             kAnswerMilliseconds, &atom) ||
        atom == 0) {
        return {"-", "-", "-"};
    }
    wchar_t answer[256] = {};
    GlobalGetAtomNameW(static_cast<ATOM>(atom), answer, 256);
    // A global atom outlives the program that added it, so the receiver releases it here, before
    // the text is examined, and an answer in the wrong form is released too.
    GlobalDeleteAtom(static_cast<ATOM>(atom));
    const std::wstring text = answer;
    const std::size_t first = text.find(L'\t');
    // Without a first tab, first + 1 wraps round to 0 and the search simply fails again, so the
    // check below covers both cases.
    const std::size_t second = text.find(L'\t', first + 1);
    if (first == std::wstring::npos || second == std::wstring::npos) {
        return {"-", "-", "-"};
    }
    // An answer of "Tahoma", "-11" and "700" with tabs between them becomes the fields "Tahoma",
    // "-11" and "bold". A last part without digits reads as 0 and so as "normal".
    const long weight = std::wcstol(text.c_str() + second + 1, nullptr, 10);
    return {Field(text.substr(0, first), encoding),
            Field(text.substr(first + 1, second - first - 1), encoding),
            weight >= FW_SEMIBOLD ? "bold" : "normal"};
}

// The default mark and the owner-drawn kind share the same type bits, so an owner-drawn button
// cannot carry the mark in its style. For such buttons the parent is asked for the identifier of
// its default button, and that is compared with the control's own.
bool IsDefaultButton(HWND control, DWORD style) {
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        return true;
    }
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(GetParent(control), DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG,
                               kAnswerMilliseconds, &answer) != 0 &&
           HIWORD(answer) == DC_HASDEFID && LOWORD(answer) == GetDlgCtrlID(control);
}

std::string ControlStyles(HWND control) {
    const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    std::vector<const char*> words;
    if (IsClass(control, L"Button")) {
        if ((style & BS_TYPEMASK) == BS_OWNERDRAW) {
            words.push_back("ownerdraw");
        }
        if (IsDefaultButton(control, style)) {
            words.push_back("default");
        }
    } else if (IsClass(control, L"Static")) {
        const DWORD kind = style & SS_TYPEMASK;
        // These kinds are values within the mask and not single bits, and SS_LEFT is 0, so they
        // have to be compared as a whole.
        if (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT) {
            words.push_back("wordwrap");
        } else if (kind == SS_ICON) {
            words.push_back("icon");
            DWORD_PTR icon = 0;
            // "empty" needs an actual answer of no icon; when the question times out, the word is
            // left out.
            if (SendMessageTimeoutW(control, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG,
                                    kAnswerMilliseconds, &icon) != 0 &&
                icon == 0) {
                words.push_back("empty");
            }
        }
        if ((style & SS_NOPREFIX) != 0) {
            words.push_back("noprefix");
        }
    }
    const std::pair<DWORD, const char*> common[] = {{WS_TABSTOP, "tabstop"},
                                                    {WS_DISABLED, "disabled"}};
    for (const auto& [bits, word] : common) {
        if ((style & bits) != 0) {
            words.push_back(word);
        }
    }
    // This is the control's own style bit, so a visible control on a hidden parent is not called
    // hidden.
    if ((style & WS_VISIBLE) == 0) {
        words.push_back("hidden");
    }
    return Words(words);
}

void DescribeControl(HWND control, Encoding encoding) {
    RECT box{};
    GetWindowRect(control, &box);
    // Treats the rectangle as two points and moves both from screen to parent coordinates. With
    // the parent's client area at 100,200 on screen, a control from 110,220 to 190,243 becomes
    // 10,20 to 90,43, written as 10, 20, 80, 23.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&box), 2);
    std::vector<std::string> fields = {"control",
                                       Field(ClassName(control), encoding),
                                       Field(WindowText(control), encoding),
                                       Number(box.left),
                                       Number(box.top),
                                       Number(box.right - box.left),
                                       Number(box.bottom - box.top)};
    // FontFields returns three fields on every path, so the identifier and the styles after them
    // keep their columns.
    for (std::string& field : FontFields(control, encoding)) {
        fields.push_back(std::move(field));
    }
    fields.push_back(Number(GetDlgCtrlID(control)));
    fields.push_back(ControlStyles(control));
    WriteRecord(fields);
}

}  // namespace

void DescribeWindow(HWND window, Encoding encoding) {
    RECT frame{};
    RECT client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height; the
    // frame is in screen coordinates and needs the subtraction.
    WriteRecord({"window", Field(ClassName(window), encoding), Field(WindowText(window), encoding),
                 Number(client.right), Number(client.bottom), Number(frame.left), Number(frame.top),
                 Number(frame.right - frame.left), Number(frame.bottom - frame.top),
                 WindowStyles(window)});
    WriteRecord(
        {"screen", Number(GetSystemMetrics(SM_CXSCREEN)), Number(GetSystemMetrics(SM_CYSCREEN))});
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner != nullptr) {
        WriteRecord(
            {"owner", Field(ClassName(owner), encoding), Field(WindowText(owner), encoding)});
    }
    for (HWND control : Children(window)) {
        DescribeControl(control, encoding);
    }
    // #32770 is the system's dialog class. A dialog without a control of that identifier gets no
    // message record.
    if (IsClass(window, L"#32770")) {
        HWND text = GetDlgItem(window, kMessageTextId);
        if (text != nullptr) {
            WriteRecord({"message", Field(WindowText(text), encoding)});
        }
    }
}

}  // namespace wintest
