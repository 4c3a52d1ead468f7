/*
 * Compares the error texts with literals byte for byte, then checks the gaps and the codes outside
 * the table. The lookups by code go through ErrorMessageText, while the length limit and the count
 * of filled entries walk ErrorMessageTable itself.
 */
#include "db/error_message_table.h"

#include <gtest/gtest.h>

#include <string_view>

namespace ferrolin {
namespace {

TEST(ErrorMessageTable, TextsAreWindows1252ByteForByte) {
    struct Case {
        std::int64_t code;
        std::string_view bytes;
    };
    // Two literals are split behind an escape: \xF8 followed directly by "de" would be read as one
    // longer hex escape.
    const Case cases[] = {
        {1, "Feil funksjonsnummer"},
        {5, "Ikke tilgang til fil/mappe"},
        {4, "For mange filer \xE5pne"},
        {7,
         "Kontrollblokker i minnet er \xF8"
         "delagt"},
        {25, "S\xF8kefeil p\xE5 disken"},
        {32, "Sharing violation"},
        {61,
         "SKRIVERK\xD8"
         "EN ER FULL"},
        {90, "SYSTEM KOMPONENTER IKKE HENTET"},
        {103, "ER IKKE \xC5PEN"},
        {106, "FEIL I DET NUMERISKE FORMAT"},
        {156, "S\xD8KEFEIL P\xC5 DISK"},
        {211, "FORS\xD8K P\xC5 \xC5 KALLE OPP EN ABSTRAKT VIRITUELL METODE"},
        {216, "GENERELL BESKYTTELSE FEIL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorMessageText(c.code), c.bytes) << "code " << c.code;
    }
    // The longest text allowed: one byte per letter gives exactly 50, where UTF-8 would need 53.
    EXPECT_EQ(ErrorMessageText(211).size(), 50u);
}

TEST(ErrorMessageTable, GapsAreEmptyAndEveryTextFitsFiftyCharacters) {
    // Both ends of each gap, 91 to 99, 107 to 149 and 163 to 199, and 120 from the inside.
    for (std::int64_t code : {91, 99, 107, 120, 149, 163, 199}) {
        EXPECT_TRUE(ErrorMessageText(code).empty()) << "code " << code;
    }
    int filled = 0;
    for (const std::string_view text : ErrorMessageTable) {
        EXPECT_LE(text.size(), kErrorMessageMaxLength);
        if (!text.empty()) ++filled;
    }
    EXPECT_EQ(filled, 90 + 7 + 13 + 17);  // 1-90, 100-106, 150-162, 200-216
}

TEST(ErrorMessageTable, CodesOutsideTheTableHaveTheirOwnText) {
    // 0 and 217 are the nearest codes outside; 0x80070005 does not fit a signed 32-bit integer,
    // hence the 64-bit parameter.
    for (std::int64_t code : {-1LL, 0LL, 217LL, 1000LL, 0x80070005LL}) {
        EXPECT_EQ(ErrorMessageText(code), kUnknownErrorText) << "code " << code;
    }
    EXPECT_FALSE(kUnknownErrorText.empty());
}

}  // namespace
}  // namespace ferrolin
