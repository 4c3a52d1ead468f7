/*
 * Upper-cases Windows-1252 text byte by byte, without consulting the locale; the string form
 * applies the byte form to a copy, so the length stays the same.
 */
#include "platform/cp1252.h"

namespace ferrolin {

char UpperCase1252(char letter) {
    const auto byte = static_cast<unsigned char>(letter);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
        // Both ranges hold lower case 0x20 above upper case: 0xE5 becomes 0xC5.
        return static_cast<char>(byte - 0x20);
    }
    switch (byte) {
        case 0x9A:
            return static_cast<char>(0x8A);  // š
        case 0x9C:
            return static_cast<char>(0x8C);  // œ
        case 0x9E:
            return static_cast<char>(0x8E);  // ž
        case 0xFF:
            return static_cast<char>(0x9F);  // ÿ
        default:
            return letter;
    }
}

std::string UpperCase1252(std::string_view text) {
    std::string upper(text);
    for (char& letter : upper) letter = UpperCase1252(letter);
    return upper;
}

}  // namespace ferrolin
