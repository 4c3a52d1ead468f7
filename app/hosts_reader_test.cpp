/*
 * Checks the hosts reader on strings and a table in memory, without a file system. Two lists of
 * cases run through parameterized tests: one compares the fields that ParseHostLine reads, the
 * other the kind and completeness that ReadHostLine reports. Plain tests cover the steps around
 * them: trimming blanks, splitting content into lines and filling a HostTable from lines. The
 * cases sit in pairs around each limit, so a moved limit fails by the name of its case.
 */
#include "app/hosts_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/host_entry_print.h"

namespace ferrolin {
namespace {

// One line and what ParseHostLine must make of it. The name becomes part of the test's name
// through the lambda at the end of the suite, so it has to be unique there and made of letters and
// digits.
struct LineCase {
    const char* name;
    std::string line;
    std::optional<HostEntry> expected;  // empty: the line is not an entry
};

class ParseHostLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseHostLineTest, ReadsTheLine) {
    const LineCase& c = GetParam();
    // Old values in every field make both outcomes visible: a field that an entry line fails to
    // reset would still show its old text, and a refused line that writes anything would lose
    // some.
    HostEntry entry{"old", "old.full", "oldhost", "old comment"};
    const bool isEntry = ParseHostLine(c.line, entry);
    // Asserted, since the comparison below dereferences the optional, which has to hold a value.
    ASSERT_EQ(isEntry, c.expected.has_value());
    if (isEntry) {
        EXPECT_EQ(entry, *c.expected);
    } else {
        EXPECT_EQ(entry, (HostEntry{"old", "old.full", "oldhost", "old comment"}));
    }
}

// Takes the fields in the order of HostEntry, full name before host name, while the lines in the
// cases mostly give the host name first.
HostEntry E(std::string address, std::string fullName, std::string hostName,
            std::string comment = "") {
    return HostEntry{std::move(address), std::move(fullName), std::move(hostName),
                     std::move(comment)};
}

// The address and its blank take 9 characters, and 9 + 246 = 255. The case that appends a dot thus
// has it as character 256: were it read, the word would count as a full name and HostName would be
// empty.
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
        LineCase{"FirstFullNameLeadsTheOthers", "10.0.0.1 one.example two.example",
                 E("10.0.0.1", "one.example two.example", "")},
        LineCase{"SecondHostNameIsAnAlias", "10.0.0.1 alpha beta", E("10.0.0.1", "beta", "alpha")},
        LineCase{"AlignedColumnsGiveNoBlanks", "10.50.2.1       pc2-nas",
                 E("10.50.2.1", "", "pc2-nas")},
        LineCase{"AlignedNameAndFullName", "10.0.0.1   a a.example",
                 E("10.0.0.1", "a.example", "a")},
        LineCase{"AliasesInLineOrder", "10.0.0.1	 a.example  b	c.example   d # x",
                 E("10.0.0.1", "a.example c.example d", "b", "x")},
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

// A tab ends the trimming like a letter does: " \tx" loses its blank and keeps the tab.
TEST(TrimSpaces, RemovesOnlyBlanksAtBothEnds) {
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
    EXPECT_EQ(TrimSpaces("    "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    EXPECT_EQ(TrimSpaces(" \tx"), "\tx");
}

// A line with the verdict expected of ReadHostLine; the fields of an entry are left to the
// ParseHostLine cases.
struct KindCase {
    const char* name;
    std::string line;
    PcLineKind kind;
    bool whole;
};

class ReadHostLineTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ReadHostLineTest, TellsWhatTheLineIs) {
    const KindCase& c = GetParam();
    const HostLine read = ReadHostLine(c.line);
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(read.whole, c.whole);
    if (c.kind == PcLineKind::Kept) {
        EXPECT_EQ(read.entry, HostEntry{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadHostLineTest,
    ::testing::Values(
        KindCase{"Ipv4Entry", "10.0.0.1 alpha alpha.example", PcLineKind::Entry, true},
        KindCase{"DisabledEntry", "#10.0.0.1 old", PcLineKind::DisabledEntry, true},
        KindCase{"CommentWithAddressLongWord", "#comment text", PcLineKind::Kept, false},
        KindCase{"HashBlankAddress", "# 10.0.0.1 example", PcLineKind::Kept, false},
        KindCase{"Ipv6Loopback", "::1 localhost", PcLineKind::Kept, false},
        KindCase{"Ipv6WithZone", "fe80::1%3 router6", PcLineKind::Kept, false},
        KindCase{"Ipv6EmbeddedIpv4", "::ffff:10.0.0.1 mapped", PcLineKind::Kept, false},
        KindCase{"Ipv6Long", "2001:db8::1 six", PcLineKind::Kept, false},
        KindCase{"WrongOrder", "alpha.example 10.0.0.1", PcLineKind::Kept, false},
        KindCase{"LeadingZeros", "010.0.0.1 zero", PcLineKind::Kept, false},
        KindCase{"NoName", "10.0.0.1", PcLineKind::Kept, false},
        KindCase{"CarriageReturnInside", "10.0.0.1 alpha\r", PcLineKind::Kept, false},
        KindCase{"OtherControl", "10.0.0.1 al\x01pha", PcLineKind::Kept, false},
        KindCase{"TabsAreNoControls", "10.0.0.1\talpha", PcLineKind::Entry, true},
        KindCase{"LongLineReadFromItsStart", "10.0.0.1 a # " + std::string(300, 'c'),
                 PcLineKind::Entry, false},
        KindCase{"HostNameTooLong", "10.0.0.1 " + std::string(32, 'h'), PcLineKind::Entry, false},
        KindCase{"HostNameFits", "10.0.0.1 " + std::string(31, 'h'), PcLineKind::Entry, true},
        KindCase{"FullNameTooLong", "10.0.0.1 h a.example " + std::string(118, 'f'),
                 PcLineKind::Entry, false},
        KindCase{"FullNameFits", "10.0.0.1 h a.example " + std::string(117, 'f'), PcLineKind::Entry,
                 true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A line end closes a line and opens no new one, so empty content has no lines and a final line
// end adds none.
TEST(HostsFileLines, EveryLineEndAndNoLineEnd) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(HostsFileLines(""), Lines{});
    EXPECT_EQ(HostsFileLines("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(HostsFileLines("a\nb"), (Lines{"a", "b"}));
    // LF splits this into "a" with CR, a lone CR and nothing; the CR before each LF goes with it,
    // which leaves two empty lines after "a".
    EXPECT_EQ(HostsFileLines("a\r\n\r\n\n"), (Lines{"a", "", ""}));
    EXPECT_EQ(HostsFileLines("a\rb\r\rc"), (Lines{"a", "b", "", "c"}));  // CR alone
    EXPECT_EQ(HostsFileLines("a\rb\r"), (Lines{"a", "b"}));
    // Where LF ends the lines, a CR before another CR is part of its line.
    EXPECT_EQ(HostsFileLines("a\r\r\nb\r\n"), (Lines{"a\r", "b"}));
}

TEST(AddPcLines, KeepsEveryLineAndTakesTheByteOrderMarkOffTheFirst) {
    HostTable table;
    // The literal is split after the mark because a hex escape takes every hex digit that follows:
    // joined, the "10" of the address would become part of the last escape.
    AddPcLines(table, {"\xEF\xBB\xBF"
                       "10.0.0.1 bom",
                       "# note", "::1 localhost", "#10.0.0.9 off", "10.0.0.2 two"});
    EXPECT_TRUE(table.byteOrderMark);
    ASSERT_EQ(table.Count, 2);
    EXPECT_EQ(table.LocalCount, 2);
    EXPECT_EQ(table.entries[0], (HostEntry{"10.0.0.1", "", "bom", ""}));
    ASSERT_EQ(table.pcLines.size(), 5u);
    // The mark must be gone from the text, since HostsFileContent puts it back from the flag and
    // would otherwise write it twice. Left on, it would also keep the first word from being an
    // IPv4 address.
    EXPECT_EQ(table.pcLines[0].text, "10.0.0.1 bom");
    EXPECT_EQ(table.pcLines[0].entry, 0);
    EXPECT_EQ(table.pcLines[1].entry, -1);
    EXPECT_EQ(table.pcLines[3].kind, PcLineKind::DisabledEntry);
    // A disabled entry is known by its kind only and takes no place in the table, so the line
    // after it gets index 1.
    EXPECT_EQ(table.pcLines[3].entry, -1);
    EXPECT_EQ(table.pcLines[4].entry, 1);
}

}  // namespace
}  // namespace ferrolin
