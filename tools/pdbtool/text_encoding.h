// The encodings of the files an administrator has: reading one whole into UTF-8 with the
// encoding decided once for the file, and turning UTF-8 into the database's Windows-1252.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferrolin {

struct DecodedText {
    std::string encoding;  // "UTF-8 with a byte-order mark", "UTF-16 LE", ... for the report
    std::string utf8;      // the text without its byte-order mark
};

// The file's bytes as text: UTF-8 after a UTF-8 byte-order mark, UTF-16 LE or BE after theirs,
// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise. A UTF-16 unit that pairs with no
// other, and an odd last byte, become U+FFFD.
DecodedText DecodeFileText(std::string_view bytes);

// The UTF-8 text as Windows-1252; the control characters U+0081, U+008D, U+008F, U+0090 and
// U+009D become the five bytes Windows-1252 leaves undefined, as Windows converts them.
struct Cp1252Text {
    std::string text;        // complete when `column` is 0
    std::size_t column = 0;  // from 1: the first character Windows-1252 lacks, or 0
    char32_t character = 0;  // that character
};
Cp1252Text Cp1252FromUtf8(std::string_view utf8);

// "U+0142": a character as a message names it.
std::string CodePointName(char32_t character);

// The Windows-1252 text in UTF-8; the five bytes that Windows-1252 leaves undefined stand for the
// control characters of their number, as Windows converts them.
std::string Utf8FromCp1252(std::string_view text);

// Windows-1252 text in UTF-16, for the console's wide-character call.
std::u16string Utf16FromCp1252(std::string_view text);

}  // namespace ferrolin
