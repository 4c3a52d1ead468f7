// ui_probe: a small window shown through the Win32 user interface, for the window tests.
//   ui_probe window                 the window; it stays until its button closes it
//   ui_probe window-message T TEXT  the window, and a message box from its show handler
//   ui_probe window-terminate       the window; its show handler ends the loop at once
//   ui_probe window-throw           the window; its show handler throws
//   ui_probe message T TEXT         a message box without a window
//   ui_probe session0 MODE ...      MODE as if in session 0 of Windows 10, where nobody watches
// Arguments are taken as Windows-1252 bytes. Exit code 0; 3 when the exception of
// "window-throw" came back out of the window; 1 when the window could not be made; 2: bad use.
#include <stdexcept>
#include <string>

#include "platform/cp1252.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_user_interface.h"

namespace {

using ferrolin::ButtonGlyph;
using ferrolin::LabelLayout;
using ferrolin::MainWindow;
using ferrolin::WindowLayout;

constexpr int kUsage = 2;
constexpr int kCaughtException = 3;

LabelLayout Label(int left, int top, std::string_view text) {
    LabelLayout label;
    label.left = left;
    label.top = top;
    label.text = std::string(text);
    return label;
}

WindowLayout ProbeWindow() {
    using namespace ferrolin::literals;
    WindowLayout layout;
    layout.className = "TProbeForm";
    layout.caption = std::string("Prøvevindu"_cp);
    layout.clientWidth = 300;
    layout.clientHeight = 160;

    LabelLayout wrapped =
        Label(16, 16, "Første etikett brytes over flere linjer i sin egen boks."_cp);
    wrapped.name = "Label1";
    wrapped.width = 180;
    wrapped.height = 26;
    wrapped.wordWrap = true;
    wrapped.font.bold = true;
    wrapped.color = 0x800000;  // maroon
    LabelLayout large = Label(16, 56, "ferrolin [databasefilnavn]");
    large.name = "Label2";
    large.font.pixelHeight = 13;
    large.font.bold = true;
    large.color = 0x000080;  // navy
    LabelLayout plain = Label(24, 80, "\\\\server\\data\\hosts.pdb");
    plain.name = "Label3";
    layout.labels = {wrapped, large, plain};

    layout.button.name = "BitBtn1";
    layout.button.left = 112;
    layout.button.top = 120;
    layout.button.width = 75;
    layout.button.height = 25;
    layout.button.caption = "O&k";
    layout.button.isDefault = true;
    layout.button.glyph = ButtonGlyph::CheckMark;
    return layout;
}

int RunWindow(ferrolin::UserInterface& ui, const std::string& mode, int argc, char** argv) {
    if (mode == "window") {
        return ui.RunMainWindow(ProbeWindow(), [](MainWindow&) {});
    }
    if (mode == "window-terminate") {
        return ui.RunMainWindow(ProbeWindow(), [](MainWindow& window) { window.Terminate(); });
    }
    if (mode == "window-message" && argc == 4) {
        const std::string title = argv[2];
        const std::string text = argv[3];
        return ui.RunMainWindow(ProbeWindow(), [&](MainWindow&) { ui.ShowMessage(title, text); });
    }
    if (mode == "window-throw") {
        try {
            ui.RunMainWindow(ProbeWindow(), [](MainWindow&) {
                throw std::runtime_error("from the show handler");
            });
        } catch (const std::runtime_error&) {
            return kCaughtException;
        }
        return 0;
    }
    return kUsage;
}

}  // namespace

// The system's functions, but a computer start-up script's session and version.
ferrolin::Win32Api SessionZeroApi() {
    ferrolin::Win32Api api = ferrolin::SystemWin32Api();
    api.RtlGetVersion = [](OSVERSIONINFOEXW* info) {
        info->dwPlatformId = VER_PLATFORM_WIN32_NT;
        info->dwMajorVersion = 10;
        return LONG{0};
    };
    api.ProcessIdToSessionId = [](DWORD, DWORD* session) {
        *session = 0;
        return TRUE;
    };
    return api;
}

int main(int argc, char** argv) {
    static const ferrolin::Win32Api sessionZero = SessionZeroApi();
    const bool inSessionZero = argc >= 2 && std::string(argv[1]) == "session0";
    if (inSessionZero) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        return kUsage;
    }
    auto ui = inSessionZero ? ferrolin::CreateWin32UserInterface(sessionZero)
                            : ferrolin::CreateWin32UserInterface();
    const std::string mode = argv[1];
    if (mode == "message" && argc == 4) {
        ui->ShowMessage(argv[2], argv[3]);
        return 0;
    }
    return RunWindow(*ui, mode, argc, argv);
}
