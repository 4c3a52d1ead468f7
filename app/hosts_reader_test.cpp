/*
 * Checks the line parser and its two helpers on strings alone, without a file. A table of named
 * lines runs through one parameterised test that compares the whole entry, and two plain tests
 * cover TrimSpaces and StoreName directly. Together they pin down the exact lengths, cuts and
 * blank handling that existing hosts files are read with.
 */
#include "app/hosts_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/host_entry_print.h"

namespace ferrolin {
namespace {

struct LineCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    std::string line;
    std::optional<HostEntry> expected;  // empty: the line is not an entry
};

class ParseHostLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseHostLineTest, ReadsTheLine) {
    const LineCase& c = GetParam();
    // Every field starts with old text, so a field that the parser fails to clear shows up in an
    // accepted line, and a write to the entry shows up in a rejected one.
    HostEntry entry{"old", "old.full", "oldhost", "old comment"};
    const bool isEntry = ParseHostLine(c.line, entry);
    // This has to be an ASSERT: it ends the test on a mismatch, before an empty `expected` could
    // be dereferenced below.
    ASSERT_EQ(isEntry, c.expected.has_value());
    if (isEntry) {
        EXPECT_EQ(entry, *c.expected);
    } else {
        EXPECT_EQ(entry, (HostEntry{"old", "old.full", "oldhost", "old comment"}));
    }
}

// Takes the fields in the order of HostEntry, the full name before the host name, which is the
// reverse of their usual order in a line.
HostEntry E(std::string address, std::string fullName, std::string hostName,
            std::string comment = "") {
    return HostEntry{std::move(address), std::move(fullName), std::move(hostName),
                     std::move(comment)};
}

// The address and its blank take 9 characters, and 9 + 246 = 255. In LineCutAt255 the dot that
// follows is therefore lost, and the name counts as a host name, cut to 31.
const std::string k255 = "10.0.0.1 " + std::string(246, 'x');  // exactly 255 characters

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseHostLineTest,
    ::testing::Values(
        LineCase{"Localhost", "127.0.0.1 localhost", E("127.0.0.1", "", "localhost")},
        LineCase{"EmptyLine", "", std::nullopt},
        LineCase{"OnlyBlanksAndTabs", " \t  \t", std::nullopt},
        LineCase{"CommentLine", "# a comment line", std::nullopt},
        LineCase{"NoBlankAfterTrimming", "  10.0.0.1\t ", std::nullopt},
        LineCase{"SevenCharacterAddress", "1.2.3.4 seven", E("1.2.3.4", "", "seven")},
        LineCase{"SixCharacterWord", "1.2.34 six", std::nullopt},
        LineCase{"ThirteenCharacters", "192.168.1.100 lan", E("192.168.1.100", "", "lan")},
        LineCase{"FourteenCharacters", "192.168.10.100 lan", E("192.168.10.100", "", "lan")},
        LineCase{"FifteenCharacters", "192.168.100.100 lan", E("192.168.100.100", "", "lan")},
        LineCase{"SixteenCharacters", "192.168.100.1000 lan", std::nullopt},
        LineCase{"Ipv6Address", "fe80::1ff:fe23:4567:890a lan", std::nullopt},
        LineCase{"ShortIpv6Word", "::1 localhost", std::nullopt},
        LineCase{"HashBeforeAddress", "#10.0.0.1 old", E("#10.0.0.1", "", "old")},
        LineCase{"LeadingAndTrailingTabs", "\t\t10.0.0.1 alpha\t", E("10.0.0.1", "", "alpha")},
        LineCase{"TabsBetweenFields", "10.0.0.1\talpha\talpha.example",
                 E("10.0.0.1", "alpha.example", "alpha")},
        LineCase{"SecondPartStaysWhole", "10.0.0.1 alpha beta.example gamma",
                 E("10.0.0.1", "beta.example gamma", "alpha")},
        LineCase{"TwoFullNamesLaterWins", "10.0.0.1 one.example two.example",
                 E("10.0.0.1", "two.example", "")},
        LineCase{"TwoHostNamesLaterWins", "10.0.0.1 alpha beta", E("10.0.0.1", "", "beta")},
        LineCase{"ThreeBlanksKeepOneLeading", "10.0.0.1   alpha", E("10.0.0.1", "", " alpha")},
        LineCase{"CommentTrimsTheRest", "10.0.0.1   alpha  # note",
                 E("10.0.0.1", "", "alpha", "note")},
        LineCase{"BlankAfterHashDropped", "10.0.0.1 a a.b #  two blanks",
                 E("10.0.0.1", "a.b", "a", " two blanks")},
        LineCase{"CommentWithoutBlank", "10.0.0.1 a#tight", E("10.0.0.1", "", "a", "tight")},
        LineCase{"SecondHashBelongsToComment", "10.0.0.1 a # x # y",
                 E("10.0.0.1", "", "a", "x # y")},
        LineCase{"OnlyAComment", "10.0.0.1 # gone", E("10.0.0.1", "", "", "gone")},
        LineCase{"WrittenLineReadsBack", "10.0.0.1\talpha\talpha.example\t# note",
                 E("10.0.0.1", "alpha.example", "alpha", "note")},
        LineCase{"EmptyHostNameWritten", "10.0.0.1\t\talpha.example",
                 E("10.0.0.1", "alpha.example", "")},
        LineCase{"LongHostNameCut", "10.0.0.1 " + std::string(40, 'h'),
                 E("10.0.0.1", "", std::string(31, 'h'))},
        LineCase{"LongFullNameCut", "10.0.0.1 " + std::string(140, 'f') + ".x",
                 E("10.0.0.1", std::string(127, 'f'), "")},
        LineCase{"LineCutAt255", k255 + "." + std::string(20, 'y'),
                 E("10.0.0.1", "", std::string(31, 'x'))},
        LineCase{"CommentCutByLineLimit", "10.0.0.1 a #" + std::string(300, 'c'),
                 E("10.0.0.1", "", "a", std::string(255 - 12, 'c'))},
        LineCase{"NorwegianBytesKept", "10.0.0.7 m\xF8te\t#r\xE5\xE6",
                 E("10.0.0.7", "", "m\xF8te", "r\xE5\xE6")},
        LineCase{"LoneCarriageReturnIsText", "10.0.0.1 alpha\r", E("10.0.0.1", "", "alpha\r")}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TrimSpaces, RemovesOnlyBlanksAtBothEnds) {
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    // Tabs stay here because ParseHostLine has already turned them into blanks when it calls
    // TrimSpaces.
    EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
    EXPECT_EQ(TrimSpaces("    "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    // The tab also stops the trimming: only the blank before it goes.
    EXPECT_EQ(TrimSpaces(" \tx"), "\tx");
}

TEST(StoreName, DotDecidesTheField) {
    HostEntry entry{"", "keep.full", "keep", ""};
    StoreName(entry, "");
    EXPECT_EQ(entry, (HostEntry{"", "keep.full", "", ""}));  // the empty name empties HostName
    // A lone dot is enough for FullName; no other character is required.
    StoreName(entry, ".");
    EXPECT_EQ(entry.FullName, ".");
    // Blanks have no say in the choice of field, and this call leaves the "." in FullName as it
    // is.
    StoreName(entry, "name with blanks");
    EXPECT_EQ(entry.HostName, "name with blanks");
}

}  // namespace
}  // namespace ferrolin
