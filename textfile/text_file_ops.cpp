#include "textfile/text_file_ops.h"

#include "platform/cp1252.h"

namespace ferrolin {

namespace {

std::string WithCode(std::string_view lead, const std::string& fileName, WinError code) {
    return std::string(lead) + fileName + "  (" + std::to_string(code.Code()) + ")";
}

}  // namespace

TextFile::TextFile(FileSystem& fileSystem, UserInterface& ui) : fileSystem_(fileSystem), ui_(ui) {}

WinError TextFile::Close() {
    if (!writer_) return kErrorFileNotOpen;
    const WinError code = writer_->Close();
    // Released even when the close failed, so a second Close returns 103 instead of closing again.
    writer_.reset();
    return code;
}

WinError OpenForAppend(TextFile& file, const std::string& fileName) {
    // Re-binding an open handle first writes out what it holds; that file's outcome is not this
    // open's to report.
    if (file.IsOpen()) static_cast<void>(file.Close());  // not this open's to report
    file.fileName_ = fileName;
    const WinError code = TextWriter::OpenForAppend(file.fileSystem_, fileName, file.writer_);
    if (code != kErrorSuccess) {
        file.writer_.reset();
        file.ui_.ShowMessage(std::string(kErrorBoxTitle),
                             WithCode("Feil under åpning av "_cp, fileName, code));
    }
    return code;
}

WinError CreateTextFile(TextFile& file, const std::string& fileName) {
    if (file.IsOpen()) static_cast<void>(file.Close());  // as in OpenForAppend
    file.fileName_ = fileName;
    const WinError code = TextWriter::Create(file.fileSystem_, fileName, file.writer_);
    if (code != kErrorSuccess) {
        file.writer_.reset();
        file.ui_.ShowMessage(std::string(kErrorBoxTitle),
                             WithCode("Feil under oppretting av ny fil: ", fileName, code));
    }
    return code;
}

WinError WriteTextLine(TextFile& file, const std::string& text) {
    if (!file.writer_) return kErrorFileNotOpen;
    return file.writer_->WriteLine(text, LineEnd::CrLf);
}

WinError CloseTextFile(TextFile& file) {
    const WinError code = file.Close();
    if (code != kErrorSuccess) {
        file.ui_.ShowMessage(std::string(kErrorBoxTitle), "Feil under lukking av fil");
    }
    return code;
}

WinError AppendLineToFile(FileSystem& fileSystem, UserInterface& ui, const std::string& fileName,
                          const std::string& text) {
    TextFile file(fileSystem, ui);
    // A failed open or create has shown its message; the write and the close then give
    // kErrorFileNotOpen.
    const WinError opened = fileSystem.FileExists(fileName) ? OpenForAppend(file, fileName)
                                                            : CreateTextFile(file, fileName);
    static_cast<void>(opened);  // a failure shows its own message
    const WinError written = WriteTextLine(file, text);
    const WinError closed = CloseTextFile(file);
    return closed != kErrorSuccess ? closed : written;
}

}  // namespace ferrolin
