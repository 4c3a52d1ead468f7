/*
 * Prepares text for output and writes it as lines of tab-separated fields. Field escapes control
 * characters and encodes the text; WriteRecord joins the fields and escapes nothing, so text that
 * may hold a tab or line break has to pass through Field first.
 */
#include "tools/wintest/wintest_output.h"

#include <cstdio>

namespace wintest {
namespace {

std::wstring Escaped(const std::wstring& text) {
    std::wstring escaped;
    for (wchar_t c : text) {
        if (c == L'\r') {
            escaped += L"\\r";
        } else if (c == L'\n') {
            escaped += L"\\n";
        } else if (c == L'\t') {
            escaped += L"\\t";
        } else if (c < 0x20) {
            // Four characters and the terminator fit easily; character 27 becomes "\x1B".
            wchar_t code[8];
            swprintf(code, 8, L"\\x%02X", static_cast<unsigned>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

std::string Field(const std::wstring& text, Encoding encoding) {
    const std::wstring escaped = Escaped(text);
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
    if (escaped.empty()) {
        return {};
    }
    const UINT codePage = encoding == Encoding::Utf8 ? CP_UTF8 : 1252;
    const int size = static_cast<int>(escaped.size());
    // The first call only measures. The length is given explicitly, so no terminator is counted or
    // written.
    const int length =
        WideCharToMultiByte(codePage, 0, escaped.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(codePage, 0, escaped.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

void WriteRecord(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += '\t';
        }
        line += fields[i];
    }
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed after each record, so a reader on a pipe gets it at once.
    std::fflush(stdout);
}

std::wstring WindowText(HWND handle) {
    // One more than the length leaves room for the terminator; the count really copied then sets
    // the final size.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
    const int length = GetWindowTextW(handle, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

}  // namespace wintest
