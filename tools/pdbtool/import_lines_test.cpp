// How an import reads each line of a hosts file: what becomes an entry for every PC, and why a
// line is refused.
#include "tools/pdbtool/import_lines.h"

#include <gtest/gtest.h>

#include "tools/pdbtool/testing/pdbtool_test_fixture.h"

namespace ferrolin {
namespace {

// The entry's values stand in the order address, full name, host name, comment, so the full name
// comes before the host name although a hosts line usually has them the other way round.
struct LineCase {
    std::string line;
    LineKind kind;
    HostEntry entry;      // for an entry
    std::string problem;  // for a refused line
};

// Runs each line through ReadImportLine without force and compares the kind and the exact reason.
// The reasons are what an administrator reads, so a change of wording has to be made here as well.
TEST(ImportLine, EachLineIsAnEntryACommentOrRefusedWithItsReason) {
    const std::string loopback =
        "127.0.0.1 is a loopback address: its central entry would replace the line of 127.0.0.1 "
        "in every PC's hosts file (localhost too); --force adds it all the same";
    const std::vector<LineCase> cases = {
        {"", LineKind::Blank, {}, ""},
        {" \t ", LineKind::Blank, {}, ""},
        // A form feed, a vertical tab, the CR of a line end converted twice: blank too.
        {"\f", LineKind::Blank, {}, ""},
        {"\v", LineKind::Blank, {}, ""},
        {"\r", LineKind::Blank, {}, ""},
        {" \r\f\t", LineKind::Blank, {}, ""},
        {"# office", LineKind::Comment, {}, ""},
        {"# 10.0.0.1 old", LineKind::Comment, {}, ""},
        {"#10.0.0.60 disabled disabled.example", LineKind::DisabledEntry, {}, ""},
        {"  # indented", LineKind::Comment, {}, ""},
        {"#\x01 a control in a comment", LineKind::Comment, {}, ""},
        {"10.0.0.1 alpha", LineKind::Entry, {"10.0.0.1", "", "alpha", ""}, ""},
        {"\t10.0.0.4\tdelta\tdelta.example\t",
         LineKind::Entry,
         {"10.0.0.4", "delta.example", "delta", ""},
         ""},
        {"10.0.0.5 five.example five #  two blanks",
         LineKind::Entry,
         {"10.0.0.5", "five.example", "five", " two blanks"},
         ""},
        {"10.0.0.2\t\tbeta.example", LineKind::Entry, {"10.0.0.2", "beta.example", "", ""}, ""},
        {"192.168.1.1 gw#no blank", LineKind::Entry, {"192.168.1.1", "", "gw", "no blank"}, ""},
        // The line the program reads this way on every PC.
        {"10.9.9.1\t\t     a b.example.org",
         LineKind::Entry,
         {"10.9.9.1", "b.example.org", "a", ""},
         ""},
        // Aliases: the name with a dot leads the full name, every other follows in line order.
        {"10.0.0.1 a b.x c", LineKind::Entry, {"10.0.0.1", "b.x c", "a", ""}, ""},
        {"10.0.0.1 a b c.x d e.y", LineKind::Entry, {"10.0.0.1", "c.x b d e.y", "a", ""}, ""},
        {"10.0.0.1 a b", LineKind::Entry, {"10.0.0.1", "b", "a", ""}, ""},
        {"10.0.0.1 a b c # three", LineKind::Entry, {"10.0.0.1", "b c", "a", "three"}, ""},
        {"10.0.0.1 a.x b.x", LineKind::Entry, {"10.0.0.1", "a.x b.x", "", ""}, ""},
        {"10.0.0.1 a " + std::string(60, 'b') + " " + std::string(67, 'c'),
         LineKind::Refused,
         {},
         "the full name has 128 characters; at most 127 fit"},
        {"10.0.0.300 x", LineKind::Refused, {}, NotIpv4("10.0.0.300")},
        {"010.0.0.1 x", LineKind::Refused, {}, NotIpv4("010.0.0.1")},
        {"abcdefg x", LineKind::Refused, {}, NotIpv4("abcdefg")},
        {"::1 localhost", LineKind::Refused, {}, NotIpv4("::1")},
        {std::string("\x01\x02\0abc x", 9),
         LineKind::Refused,
         {},
         "the line holds a control character (code 1) in column 1"},
        {"10.0.0.1 alpha\r",
         LineKind::Refused,
         {},
         "the line holds a control character (code 13) in column 15"},
        {std::string(60, 'x') + " y", LineKind::Refused, {}, NotIpv4(std::string(40, 'x') + "...")},
        {"10.0.0.1", LineKind::Refused, {}, "no name follows the address"},
        {"10.0.0.1 # only a comment", LineKind::Refused, {}, "no name follows the address"},
        {"10.0.0.61 toolonghostnamewithmorethanthirtyone",
         LineKind::Refused,
         {},
         "the host name has 36 characters; at most 31 fit"},
        {"10.0.0.1 a # " + std::string(256, 'c'),
         LineKind::Refused,
         {},
         "the line has 269 characters; an entry's line holds at most 255"},
        {"10.0.0.1 kj\xf8kken.example",
         LineKind::Refused,
         {},
         "the full name must be ASCII, as a DNS name is (an international name in its xn-- form)"},
        {"10.0.0.1 k\xf8k",
         LineKind::Refused,
         {},
         "the host name must be ASCII, as a DNS name is (an international name in its xn-- form)"},
        {"10.0.0.1 kitchen # k\xf8kken \x80 \x81",
         LineKind::Entry,
         {"10.0.0.1", "", "kitchen", "k\xf8kken \x80 \x81"},
         ""},
        {"127.0.0.1 localhost", LineKind::Refused, {}, loopback},
        {"0.0.0.0 ads.example",
         LineKind::Refused,
         {},
         "0.0.0.0 is the address of no host: its central entry would replace the line of 0.0.0.0 "
         "in every PC's hosts file; --force adds it all the same"},
    };
    for (const LineCase& expected : cases) {
        // Names the input in a failure message, since all the cases share the same checks.
        SCOPED_TRACE(expected.line);
        const ImportLine line = ReadImportLine(expected.line, false);
        EXPECT_EQ(line.kind, expected.kind);
        // Compared for every kind: a line that is not refused must leave the reason empty.
        EXPECT_EQ(line.problem, expected.problem);
        // A refused line may hold part of an entry, such as the address in front of a host name
        // that is too long, so the entry is compared only where the line became one.
        if (expected.kind == LineKind::Entry) {
            EXPECT_EQ(line.entry, expected.entry);
        }
    }
}

// Shows both sides of `force`: it lets through the addresses that are refused for their effect on
// every PC, while an address that is not valid stays refused.
TEST(ImportLine, ForceTakesALoopbackAddressButNothingElseThatIsRefused) {
    const ImportLine loopback = ReadImportLine("127.0.0.1 localhost", true);
    EXPECT_EQ(loopback.kind, LineKind::Entry);
    // The forced entry must be read in full, with "localhost" as the host name and no full name,
    // not just be let through.
    EXPECT_EQ(loopback.entry, (HostEntry{"127.0.0.1", "", "localhost", ""}));
    EXPECT_EQ(ReadImportLine("0.0.0.0 ads.example", true).kind, LineKind::Entry);
    // 256 is more than a part of an IPv4 address can hold, and this check does not depend on
    // `force`.
    EXPECT_EQ(ReadImportLine("127.0.0.256 x", true).kind, LineKind::Refused);
}

}  // namespace
}  // namespace ferrolin
