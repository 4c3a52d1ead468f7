/*
 * Checks the conversion of UTF-8 literals against Windows-1252 bytes written out by hand, and
 * upper-casing against a table of inputs and results.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

namespace ferrolin {
namespace {

TEST(Cp1252Literal, NorwegianLettersBecomeSingleBytes) {
    // The escape \xE5 ends at the p, which is no hex digit; a letter a to f there would be read as
    // part of it.
    EXPECT_EQ("Feil under åpning av "_cp, std::string_view("Feil under \xE5pning av "));
    EXPECT_EQ("ER IKKE ÅPEN"_cp, std::string_view("ER IKKE \xC5PEN"));
    EXPECT_EQ("æøåÆØÅ"_cp, std::string_view("\xE6\xF8\xE5\xC6\xD8\xC5"));
    // These characters go through the table for 0x80..0x9F: U+20AC is entry 0 and becomes 0x80,
    // U+017E is entry 30 and becomes 0x9E.
    EXPECT_EQ("€‚ŸžŽ"_cp, std::string_view("\x80\x82\x9F\x9E\x8E"));
}

TEST(Cp1252Literal, LengthCountsEachLetterOnce) {
    constexpr Cp1252Literal longest("FORSØK PÅ Å KALLE OPP EN ABSTRAKT VIRITUELL METODE");
    // Three letters take two bytes each in UTF-8, so 53 source bytes become 50.
    static_assert(longest.View().size() == 50);
    EXPECT_EQ("FORSØK PÅ Å KALLE OPP EN ABSTRAKT VIRITUELL METODE"_cp.size(), 50u);
    EXPECT_EQ(""_cp.size(), 0u);
}

TEST(Cp1252Literal, StringsBuiltFromLiteralsKeepTheBytes) {
    const std::string message = std::string("Feil under åpning av "_cp) + "x";
    std::string status("ER IKKE ÅPEN"_cp);
    EXPECT_EQ(message, "Feil under \xE5pning av x");
    EXPECT_EQ(status, "ER IKKE \xC5PEN");
}

TEST(UpperCase1252, FollowsTheWindowsRules) {
    struct Case {
        std::string_view in, out;
    };
    const Case cases[] = {
        {"ola nordmann", "OLA NORDMANN"},
        {"\xE6\xF8\xE5", "\xC6\xD8\xC5"},          // æøå -> ÆØÅ
        {"\xF7\xDF", "\xF7\xDF"},                  // division sign and ß stay
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},  // šœžÿ -> ŠŒŽŸ
        {"ABC-123_", "ABC-123_"},
    };
    for (const Case& c : cases) EXPECT_EQ(UpperCase1252(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace ferrolin
