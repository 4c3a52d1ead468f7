// Windows-1252 text. Every string inside the program is single-byte Windows-1252; sources are
// UTF-8. The literal suffix _cp turns a UTF-8 source literal into Windows-1252 bytes while
// compiling, the same way with every compiler: "Feil under åpning av "_cp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferrolin {

namespace cp1252_detail {

// Unicode code points of the bytes 0x80..0x9F; 0 where Windows-1252 has no character.
inline constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

consteval unsigned char EncodeCodePoint(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<unsigned char>(code);
    }
    for (unsigned index = 0; index < 32; ++index) {
        if (kHighControls[index] != 0 && kHighControls[index] == code) {
            return static_cast<unsigned char>(0x80 + index);
        }
    }
    throw "character has no Windows-1252 form";
}

}  // namespace cp1252_detail

// A UTF-8 literal converted to Windows-1252 at compile time; `N` bounds the converted length.
template <std::size_t N>
struct Cp1252Literal {
    char bytes[N]{};
    std::size_t length = 0;

    consteval Cp1252Literal(const char (&utf8)[N]) {  // NOLINT: implicit by design
        std::size_t in = 0;
        while (in + 1 < N) {
            const auto lead = static_cast<unsigned char>(utf8[in]);
            char32_t code = 0;
            std::size_t extra = 0;
            if (lead < 0x80) {
                code = lead;
            } else if ((lead & 0xE0) == 0xC0) {
                code = lead & 0x1F;
                extra = 1;
            } else if ((lead & 0xF0) == 0xE0) {
                code = lead & 0x0F;
                extra = 2;
            } else {
                throw "invalid or unsupported UTF-8 sequence";
            }
            for (std::size_t k = 1; k <= extra; ++k) {
                const auto next = static_cast<unsigned char>(utf8[in + k]);
                if ((next & 0xC0) != 0x80) throw "invalid UTF-8 continuation byte";
                code = (code << 6) | (next & 0x3F);
            }
            in += extra + 1;
            bytes[length++] = static_cast<char>(cp1252_detail::EncodeCodePoint(code));
        }
    }

    constexpr std::string_view View() const { return {bytes, length}; }
};

inline namespace literals {
// The conversion happens while compiling; the bytes are a constant of the program. The operator is
// deliberately not constexpr: clang 14 crashes when a constant evaluation that it attempts on its
// own (for example of `std::string text("å"_cp);`) fails and a view into a template parameter
// object is part of what it would report. Where a compile-time value is needed, use
// Cp1252Literal directly: `constexpr Cp1252Literal text("å");`.
template <Cp1252Literal Literal>
std::string_view operator""_cp() {
    static constexpr Cp1252Literal kBytes = Literal;
    return kBytes.View();
}
}  // namespace literals

// Upper case by the Windows-1252 rules: a-z, the accented letters 0xE0..0xFE except the division
// sign 0xF7, and the three letters š œ ž (ÿ goes to Ÿ).
char UpperCase1252(char letter);
std::string UpperCase1252(std::string_view text);

}  // namespace ferrolin
