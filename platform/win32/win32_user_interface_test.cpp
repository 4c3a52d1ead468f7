// The user interface without a display (the unit tests run under Wine without an X server): the
// show handler runs at once, nothing waits, and what would have been shown reaches standard error.
#include "platform/win32/win32_user_interface.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>

namespace ferrolin {
namespace {

// Points the process's standard-error handle at a temporary file for one scope.
class CapturedStandardError {
public:
    // The old handle is saved before anything is redirected. GetTempFileNameA with 0 picks an
    // unused name and creates the file, which CREATE_ALWAYS then opens again and empties.
    CapturedStandardError() : previous_(GetStdHandle(STD_ERROR_HANDLE)) {
        char folder[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        GetTempFileNameA(folder, "ui", 0, path_);
        file_ = CreateFileA(path_, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        SetStdHandle(STD_ERROR_HANDLE, file_);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;
    // The old handle goes back first, so that standard error never refers to a closed handle; the
    // file can be deleted once its own handle is closed.
    ~CapturedStandardError() {
        SetStdHandle(STD_ERROR_HANDLE, previous_);
        CloseHandle(file_);
        DeleteFileA(path_);
    }

    bool Ready() const { return file_ != INVALID_HANDLE_VALUE; }

    // Reads through the same handle that the writers use, so the two share one file position.
    // Reading from the start to the end leaves the position at the end, and later output is
    // appended after what was read.
    std::string Text() const {
        std::string text(static_cast<std::size_t>(GetFileSize(file_, nullptr)), '\0');
        SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
        DWORD read = 0;
        ReadFile(file_, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
        text.resize(read);
        return text;
    }

private:
    HANDLE previous_;
    char path_[MAX_PATH] = {};
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

WindowLayout TwoLabelWindow() {
    WindowLayout layout;
    layout.className = "TUiTestForm";
    layout.caption = "Vindu";
    layout.clientWidth = 200;
    layout.clientHeight = 100;
    LabelLayout first;
    // A hex escape takes in every hex digit that follows. "\xF8" ends here only because 'r' is not
    // one; a letter from a to f would need the literal to be split.
    first.text = "F\xF8rste linje";  // "Første linje" in Windows-1252
    LabelLayout second;
    second.text = "ferrolin \\\\server\\data\\hosts.pdb";
    layout.labels = {first, second};
    layout.button.caption = "O&k";
    layout.button.isDefault = true;
    layout.button.glyph = ButtonGlyph::CheckMark;
    return layout;
}

class HeadlessUserInterface : public testing::Test {
protected:
    // GTEST_SKIP in SetUp also keeps the test body from running, so no case opens a real window
    // and waits for a user.
    void SetUp() override {
        ASSERT_TRUE(errors_.Ready());
        if (ui_->HasDisplay()) {
            GTEST_SKIP() << "a display is present; these cases are for running without one";
        }
    }

    // Declared before ui_, so the redirection is in place before the user interface is created and
    // is undone only after it is destroyed.
    CapturedStandardError errors_;
    std::unique_ptr<UserInterface> ui_ = CreateWin32UserInterface();
};

TEST_F(HeadlessUserInterface, WindowRunsShowHandlerOnceAndWritesItsTexts) {
    int shows = 0;
    EXPECT_EQ(ui_->RunMainWindow(TwoLabelWindow(), [&](MainWindow&) { ++shows; }), 0);
    EXPECT_EQ(shows, 1);
    // The labels come in layout order and then the button caption without its accelerator mark,
    // each ending in a newline.
    EXPECT_EQ(errors_.Text(), "F\xF8rste linje\nferrolin \\\\server\\data\\hosts.pdb\nOk\n");
}

// The texts are written only after the show handler has returned, so a handler that terminates the
// window can still suppress them.
TEST_F(HeadlessUserInterface, TerminateFromShowHandlerWritesNothing) {
    EXPECT_EQ(ui_->RunMainWindow(TwoLabelWindow(), [](MainWindow& window) { window.Terminate(); }),
              0);
    EXPECT_EQ(errors_.Text(), "");
}

TEST_F(HeadlessUserInterface, ExceptionFromShowHandlerReachesTheCaller) {
    EXPECT_THROW(ui_->RunMainWindow(TwoLabelWindow(),
                                    [](MainWindow&) { throw std::runtime_error("hostfil"); }),
                 std::runtime_error);
}

TEST_F(HeadlessUserInterface, MessageGoesToStandardErrorAndDoesNotWait) {
    ui_->ShowMessage("FEIL", "Feil under lukking av fil");
    ui_->ShowMessage("FEIL", "Feil under \xE5pning av c:\\x.log  (3)");
    EXPECT_EQ(errors_.Text(),
              "FEIL: Feil under lukking av fil\nFEIL: Feil under \xE5pning av c:\\x.log  (3)\n");
}

TEST(Win32UserInterface, AcceleratorMarksAreDroppedAndDoubledOnesKept) {
    CapturedStandardError errors;
    ASSERT_TRUE(errors.Ready());
    auto ui = CreateWin32UserInterface();
    if (ui->HasDisplay()) {
        GTEST_SKIP() << "a display is present";
    }
    // A single '&' before a letter disappears, "&&" becomes one '&', and a last '&' with nothing
    // after it stays: "&&Lagre&" gives "&Lagre&". An empty caption still yields its newline.
    for (const auto& [caption, shown] :
         {std::pair<std::string, std::string>{"O&k", "Ok"}, {"&&Lagre&", "&Lagre&"}, {"", ""}}) {
        WindowLayout layout;
        layout.button.caption = caption;
        ui->RunMainWindow(layout, [](MainWindow&) {});
        EXPECT_EQ(errors.Text(), shown + "\n");
        // Empties the capture file for the next caption. Without the rewind and the cut, Text
        // would return the output of the earlier captions as well.
        SetFilePointer(GetStdHandle(STD_ERROR_HANDLE), 0, nullptr, FILE_BEGIN);
        SetEndOfFile(GetStdHandle(STD_ERROR_HANDLE));
    }
}

}  // namespace
}  // namespace ferrolin
