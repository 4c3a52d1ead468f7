// Line-oriented text files whose failures are shown to the user at once in a "FEIL" message box.
// Every operation returns a code: 0 for success, else the operating system's error number (2, 3,
// 5, 32 ...) or a run-time file error (103: the file is not open). Lines are single-byte text
// ending in CR LF. None of them throws.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/text_file.h"
#include "platform/file_system.h"
#include "platform/user_interface.h"
#include "platform/win_error.h"

namespace ferrolin {

// The title of every message box of the text-file operations.
inline constexpr std::string_view kErrorBoxTitle = "FEIL";

// A text file: its name and, while it is open for writing, the buffered writer. The file system
// and the user interface must outlive it. Destroying an open handle closes it without a message.
class TextFile final {
public:
    TextFile(FileSystem& fileSystem, UserInterface& ui);

    const std::string& FileName() const { return fileName_; }
    bool IsOpen() const { return writer_ != nullptr; }

    // Writes out the buffer and closes the file without showing anything. 0, the error of the
    // write or close, or 103 when the handle is not open. The handle is closed afterwards.
    WinError Close();

    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

private:
    friend WinError OpenForAppend(TextFile& file, const std::string& fileName);
    friend WinError CreateTextFile(TextFile& file, const std::string& fileName);
    friend WinError WriteTextLine(TextFile& file, const std::string& text);
    friend WinError CloseTextFile(TextFile& file);

    FileSystem& fileSystem_;
    UserInterface& ui_;
    std::string fileName_;
    std::unique_ptr<TextWriter> writer_;
};

// Binds the handle to `fileName` and opens the existing file for writing after its last byte.
// On failure shows "Feil under åpning av <name>  (<code>)" and leaves the handle closed.
WinError OpenForAppend(TextFile& file, const std::string& fileName);

// Binds the handle to `fileName` and creates the file, emptying it when it exists. On failure
// shows "Feil under oppretting av ny fil: <name>  (<code>)" and leaves the handle closed.
WinError CreateTextFile(TextFile& file, const std::string& fileName);

// Writes `text` and CR LF. Shows nothing; 103 when the handle is not open.
WinError WriteTextLine(TextFile& file, const std::string& text);

// Writes out the buffer and closes the file. On failure (103 when it was not open) shows
// "Feil under lukking av fil".
WinError CloseTextFile(TextFile& file);

// Appends one line to `fileName`, creating the file when it does not exist: open (or create),
// write, close, each step running even after a failed one, so a failed open costs two message
// boxes (its own, then the close's). Returns the code of the close, or of the write when only
// the write failed: 0 when the line is on disk.
WinError AppendLineToFile(FileSystem& fileSystem, UserInterface& ui, const std::string& fileName,
                          const std::string& text);

}  // namespace ferrolin
