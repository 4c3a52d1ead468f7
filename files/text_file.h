// Line-oriented text files over the binary file layer, so both backends share one implementation.
// Text is single-byte Windows-1252, written and read byte for byte.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary_file.h"
#include "platform/file_system.h"

namespace ferrolin {

enum class LineEnd { CrLf, Lf };

// The lines of a whole text, without their line ends (LF, or CR LF); a last line without one
// counts, and an empty text has none.
std::vector<std::string> ContentLines(std::string_view content);

// A text file open for writing, with an output buffer. Destroying it closes it.
class TextWriter final {
public:
    // Creates `path` anew or empties it. On failure `writer` is empty.
    static WinError Create(FileSystem& fs, const std::string& path,
                           std::unique_ptr<TextWriter>& writer);
    // Opens the existing `path` for writing after its last byte. On failure `writer` is empty.
    static WinError OpenForAppend(FileSystem& fs, const std::string& path,
                                  std::unique_ptr<TextWriter>& writer);

    // Adds `text` and the line end to the buffer; a full buffer is written out. 0, or the error of
    // writing the buffer out (kErrorFileNotOpen after Close).
    WinError WriteLine(const std::string& text, LineEnd end = LineEnd::CrLf);
    // Adds `text` without a line end.
    WinError Write(const std::string& text);
    // Hands the buffer to the operating system. 0, or the error of the write.
    WinError Flush();
    // Flushes and closes; the first error of the two is returned. kErrorFileNotOpen when closed.
    WinError Close();

    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

private:
    explicit TextWriter(std::unique_ptr<BinaryFile> file);
    std::unique_ptr<BinaryFile> file_;
    std::string buffer_;
};

// A text file open for reading. CR LF and LF both end a line; a lone CR is kept in the line.
// Destroying it closes it.
class TextReader final {
public:
    static WinError Open(FileSystem& fs, const std::string& path,
                         std::unique_ptr<TextReader>& reader);

    // Reads the next line without its line end into `line`. `atEnd` is true when there was no
    // further line (then `line` is empty). The last line needs no line end. 0, or the read error.
    WinError ReadLine(std::string& line, bool& atEnd);
    // Closes the file. kErrorFileNotOpen when already closed.
    WinError Close();

    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

private:
    explicit TextReader(std::unique_ptr<BinaryFile> file);
    WinError Fill(bool& gotBytes);
    std::unique_ptr<BinaryFile> file_;
    std::string buffer_;
    std::size_t next_ = 0;
};

}  // namespace ferrolin
