#include "tools/pdbtool/console_output.h"

#include <algorithm>
#include <memory>

#include "tools/pdbtool/text_encoding.h"

namespace ferrolin {

namespace {

std::u16string Utf16FromUtf8(const std::string& utf8) {
    std::u16string out;
    for (std::size_t at = 0; at < utf8.size();) {
        // Cp1252FromUtf8 has read the text as UTF-8 already; here the code points are wanted.
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && at + k < utf8.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
        }
        at += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// The console text of the whole lines at the start of `bytes`, which are taken off it.
std::u16string TakeLines(std::string& bytes, bool all) {
    const std::size_t last = bytes.rfind('\n');
    const std::size_t end = all || last == std::string::npos ? (all ? bytes.size() : 0) : last + 1;
    std::u16string lines;
    for (std::size_t start = 0; start < end;) {
        std::size_t next = bytes.find('\n', start);
        next = next == std::string::npos || next >= end ? end : next + 1;
        lines += ConsoleText(bytes.substr(start, next - start));
        start = next;
    }
    bytes.erase(0, end);
    return lines;
}

}  // namespace

BlockOutputBuffer::Sink ConsoleSink(Process& process, int stream,
                                    BlockOutputBuffer::Sink fallback) {
    if (!process.WriteToConsole(stream, {})) return fallback;
    // What is left of a line when the buffer goes (the last block was full) goes out then.
    const std::shared_ptr<std::string> pending(
        new std::string, [&process, stream](std::string* rest) {
            try {
                if (!rest->empty())
                    static_cast<void>(process.WriteToConsole(
                        stream, TakeLines(*rest, true)));  // a failing console has no other place
            } catch (...) {
                // Nothing is left to tell of a failure as the program ends.
            }
            delete rest;
        });
    return [&process, stream, pending](const char* data, std::size_t size) {
        pending->append(data, size);
        // A full block has more to come; a smaller one is a flush, which takes everything.
        const std::u16string lines = TakeLines(*pending, size < kOutputBlockSize);
        return lines.empty() || process.WriteToConsole(stream, lines);
    };
}

std::u16string ConsoleText(const std::string& bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && DecodeFileText(bytes).encoding.starts_with("UTF-8")) return Utf16FromUtf8(bytes);
    return Utf16FromCp1252(bytes);
}

ConsoleStreamBuffer::ConsoleStreamBuffer(Process& process, int stream, std::streambuf& fallback)
    : process_(process),
      stream_(stream),
      fallback_(fallback),
      console_(process.WriteToConsole(stream, {})) {}

ConsoleStreamBuffer::~ConsoleStreamBuffer() {
    WritePending();
}

ConsoleStreamBuffer::int_type ConsoleStreamBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
}

std::streamsize ConsoleStreamBuffer::xsputn(const char* text, std::streamsize count) {
    if (!console_) return fallback_.sputn(text, count);
    pending_.append(text, static_cast<std::size_t>(count));
    // Whole lines go out at once, so that each is read in its encoding whole.
    if (pending_.find('\n') != std::string::npos) {
        static_cast<void>(process_.WriteToConsole(
            stream_, TakeLines(pending_, false)));  // a failing console has no other place
    }
    return count;
}

int ConsoleStreamBuffer::sync() {
    WritePending();
    return fallback_.pubsync();
}

void ConsoleStreamBuffer::WritePending() {
    if (pending_.empty()) return;
    // A console that took the text once and fails now has nowhere else to show it.
    static_cast<void>(process_.WriteToConsole(
        stream_, ConsoleText(pending_)));  // a failing console has no other place
    pending_.clear();
}

}  // namespace ferrolin
