#include "tools/pdbtool/text_encoding.h"

#include <cstdio>

#include "platform/cp1252.h"

namespace ferrolin {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The code point at the start of `text` and its length in bytes; 0 bytes when the bytes there are
// no well-formed UTF-8 (an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t NextUtf8(std::string_view text, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool IsUtf8(std::string_view text) {
    char32_t code = 0;
    while (!text.empty()) {
        const std::size_t length = NextUtf8(text, code);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string Utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::string out;
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        char32_t code = unit(at);
        if (code >= 0xD800 && code <= 0xDBFF && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 &&
            unit(at + 2) <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        AppendUtf8(out, code);
    }
    if (at < bytes.size()) AppendUtf8(out, kReplacement);
    return out;
}

char32_t CodePointOf1252(unsigned char byte) {
    const char32_t mapped =
        byte >= 0x80 && byte < 0xA0 ? cp1252_detail::kHighControls[byte - 0x80] : 0;
    return mapped != 0 ? mapped : byte;
}

// The Windows-1252 byte of `code`; false when it has none.
bool Cp1252Byte(char32_t code, char& byte) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        byte = static_cast<char>(code);
        return true;
    }
    for (unsigned index = 0; index < 32; ++index) {
        if (CodePointOf1252(static_cast<unsigned char>(0x80 + index)) == code) {
            byte = static_cast<char>(0x80 + index);
            return true;
        }
    }
    return false;
}

}  // namespace

DecodedText DecodeFileText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        // A byte that breaks the UTF-8 stands for U+FFFD and is refused in its line.
        std::string utf8;
        char32_t code = 0;
        while (!bytes.empty()) {
            const std::size_t length = NextUtf8(bytes, code);
            AppendUtf8(utf8, length == 0 ? kReplacement : code);
            bytes.remove_prefix(length == 0 ? 1 : length);
        }
        return {"UTF-8 with a byte-order mark", utf8};
    }
    if (bytes.starts_with("\xFF\xFE")) {
        return {"UTF-16 LE with a byte-order mark", Utf8FromUtf16(bytes.substr(2), false)};
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return {"UTF-16 BE with a byte-order mark", Utf8FromUtf16(bytes.substr(2), true)};
    }
    if (IsUtf8(bytes)) return {"UTF-8 without a byte-order mark", std::string(bytes)};
    return {"Windows-1252 (not valid UTF-8)", Utf8FromCp1252(bytes)};
}

Cp1252Text Cp1252FromUtf8(std::string_view utf8) {
    Cp1252Text out;
    out.text.reserve(utf8.size());
    for (std::size_t column = 1; !utf8.empty(); ++column) {
        char32_t code = 0;
        std::size_t length = NextUtf8(utf8, code);
        if (length == 0) code = kReplacement, length = 1;
        char byte = 0;
        if (!Cp1252Byte(code, byte)) {
            out.column = column;
            out.character = code;
            return out;
        }
        out.text += byte;
        utf8.remove_prefix(length);
    }
    return out;
}

std::string CodePointName(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

std::string Utf8FromCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) AppendUtf8(out, CodePointOf1252(static_cast<unsigned char>(c)));
    return out;
}

std::u16string Utf16FromCp1252(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text) {
        out += static_cast<char16_t>(CodePointOf1252(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace ferrolin
