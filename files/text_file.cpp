/*
 * Splits text into lines and moves it to and from a BinaryFile through string buffers. Writing
 * gathers text in memory and passes it on when 4096 bytes are reached, or on a flush or close;
 * reading pulls chunks in and cuts lines out of them. Both classes own their file, and an empty
 * file pointer marks them closed. A caller that needs to know its last bytes were written must
 * call Close itself, since the destructor drops that error.
 */
#include "files/text_file.h"

#include <utility>

namespace ferrolin {

std::vector<std::string> ContentLines(std::string_view content) {
    std::vector<std::string> lines;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // The CR goes only when an LF followed it: "a\r\nb\r" gives "a" and "b\r".
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        // Stepping past the LF can leave nothing, so "a\n" gives one line, not a second empty one.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    }
    return lines;
}

namespace {
constexpr std::size_t kWriteBufferSize = 4096;
constexpr std::uint32_t kReadChunk = 4096;
}  // namespace

TextWriter::TextWriter(std::unique_ptr<BinaryFile> file) : file_(std::move(file)) {}

TextWriter::~TextWriter() {
    if (file_) static_cast<void>(Close());  // no one to tell here: a caller that cares closes first
}

WinError TextWriter::Create(FileSystem& fs, const std::string& path,
                            std::unique_ptr<TextWriter>& writer) {
    // Destroys any earlier writer first, which flushes and closes its file before the new open.
    writer.reset();
    std::unique_ptr<BinaryFile> file;
    const WinError error = fs.OpenBinary(path, BinaryOpenMode::Create, file);
    if (error == kErrorSuccess) writer.reset(new TextWriter(std::move(file)));
    return error;
}

WinError TextWriter::OpenForAppend(FileSystem& fs, const std::string& path,
                                   std::unique_ptr<TextWriter>& writer) {
    writer.reset();
    std::unique_ptr<BinaryFile> file;
    const WinError error = fs.OpenBinary(path, BinaryOpenMode::Append, file);
    if (error == kErrorSuccess) writer.reset(new TextWriter(std::move(file)));
    return error;
}

WinError TextWriter::Write(const std::string& text) {
    if (!file_) return kErrorFileNotOpen;
    // The text is buffered before any write can fail, so after an error the unwritten part is
    // still held; passing the same text again would duplicate it.
    buffer_ += text;
    return buffer_.size() >= kWriteBufferSize ? Flush() : kErrorSuccess;
}

WinError TextWriter::WriteLine(const std::string& text, LineEnd end) {
    return Write(text + (end == LineEnd::CrLf ? "\r\n" : "\n"));
}

WinError TextWriter::Flush() {
    if (!file_) return kErrorFileNotOpen;
    std::size_t written = 0;
    const WinError error = WriteAll(*file_, buffer_, written);
    // Drops only what reached the file, so a later flush after a failure goes on with the first
    // unwritten byte.
    buffer_.erase(0, written);
    return error;
}

WinError TextWriter::Close() {
    if (!file_) return kErrorFileNotOpen;
    // The file is closed even when the flush fails; the bytes still unwritten are then discarded.
    const WinError flushError = Flush();
    const WinError closeError = file_->Close();
    file_.reset();
    buffer_.clear();
    return flushError != kErrorSuccess ? flushError : closeError;
}

TextReader::TextReader(std::unique_ptr<BinaryFile> file) : file_(std::move(file)) {}

TextReader::~TextReader() {
    if (file_) static_cast<void>(Close());  // no one to tell here: a caller that cares closes first
}

WinError TextReader::Open(FileSystem& fs, const std::string& path,
                          std::unique_ptr<TextReader>& reader) {
    reader.reset();
    std::unique_ptr<BinaryFile> file;
    const WinError error = fs.OpenBinary(path, BinaryOpenMode::Read, file);
    if (error == kErrorSuccess) reader.reset(new TextReader(std::move(file)));
    return error;
}

WinError TextReader::Fill(bool& gotBytes) {
    buffer_.erase(0, next_);
    next_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kReadChunk);
    std::uint32_t read = 0;
    const WinError error = file_->Read(buffer_.data() + old, kReadChunk, read);
    // Cuts the buffer back to the bytes that arrived, which Read counts on failure too, so they
    // stay for the next call.
    buffer_.resize(old + read);
    gotBytes = read > 0;
    return error;
}

WinError TextReader::ReadLine(std::string& line, bool& atEnd) {
    line.clear();
    atEnd = false;
    if (!file_) return kErrorFileNotOpen;
    std::size_t scanned = next_;
    for (;;) {
        const std::size_t newline = buffer_.find('\n', scanned);
        if (newline != std::string::npos) {
            std::size_t end = newline;
            // The check against next_ keeps an empty line from looking at a byte before its own
            // start.
            if (end > next_ && buffer_[end - 1] == '\r') --end;
            line.assign(buffer_, next_, end - next_);
            next_ = newline + 1;
            return kErrorSuccess;
        }
        const std::size_t consumed = next_;
        // Fill moves the unread bytes to the front, so the search resumes where the new ones
        // begin: with 10 bytes buffered and next_ at 6, that is index 4.
        scanned = buffer_.size() - consumed;
        bool gotBytes = false;
        const WinError error = Fill(gotBytes);
        if (error != kErrorSuccess) return error;
        if (!gotBytes) {
            if (buffer_.size() == next_) {
                atEnd = true;
                return kErrorSuccess;
            }
            // The file ended without an LF: the rest is the last line, a trailing CR included, and
            // the next call reports the end.
            line.assign(buffer_, next_, std::string::npos);
            next_ = buffer_.size();
            return kErrorSuccess;
        }
    }
}

WinError TextReader::Close() {
    if (!file_) return kErrorFileNotOpen;
    const WinError error = file_->Close();
    file_.reset();
    return error;
}

}  // namespace ferrolin
