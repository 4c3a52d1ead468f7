// How an import reads each line of a hosts file: what becomes an entry for every PC, and why a
// line is refused.
#include "tools/pdbtool/import_lines.h"

#include <gtest/gtest.h>

#include "tools/pdbtool/testing/pdbtool_test_fixture.h"

namespace ferrolin {
namespace {

// One input line with the whole result expected of it. For a refused line the problem text must
// match exactly, so a line refused for another reason than the one meant fails the test.
struct LineCase {
    std::string line;
    LineKind kind;
    HostEntry entry;      // for an entry
    std::string problem;  // for a refused line
};

TEST(ImportLine, EachLineIsAnEntryACommentOrRefusedWithItsReason) {
    const std::string loopback =
        "127.0.0.1 is a loopback address: its central entry would replace the line of 127.0.0.1 "
        "in every PC's hosts file (localhost too); --force adds it all the same";
    // The fields of an expected entry are address, full name, host name and comment, in that
    // order, although a hosts-file line usually has the host name first. The string with an
    // explicit length keeps its NUL bytes, where construction from the bare literal would stop at
    // the first one; the message shows each control character as "?". An address of 60 characters
    // is quoted with its first 40 and three dots.
    const std::vector<LineCase> cases = {
        {"", LineKind::Empty, {}, ""},
        {" \t ", LineKind::Empty, {}, ""},
        {"# office", LineKind::Comment, {}, ""},
        {"#10.0.0.60 disabled disabled.example", LineKind::Comment, {}, ""},
        {"  # indented", LineKind::Comment, {}, ""},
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
        {"10.0.0.300 x", LineKind::Refused, {}, NotIpv4("10.0.0.300")},
        {"010.0.0.1 x", LineKind::Refused, {}, NotIpv4("010.0.0.1")},
        {"abcdefg x", LineKind::Refused, {}, NotIpv4("abcdefg")},
        {std::string("\x01\x02\0abc x", 9), LineKind::Refused, {}, NotIpv4("???abc")},
        {std::string(60, 'x') + " y", LineKind::Refused, {}, NotIpv4(std::string(40, 'x') + "...")},
        {"10.0.0.1", LineKind::Refused, {}, "no name follows the address"},
        {"10.0.0.1 # only a comment", LineKind::Refused, {}, "no name follows the address"},
        {"10.0.0.1 a b",
         LineKind::Refused,
         {},
         "two names of one kind (an entry has one host name without a dot and one full name "
         "with a dot)"},
        {"10.0.0.1 a.x b.x",
         LineKind::Refused,
         {},
         "two names of one kind (an entry has one host name without a dot and one full name "
         "with a dot)"},
        {"10.0.0.1 a b.x c",
         LineKind::Refused,
         {},
         "more than two names (an entry has a host name and a full name)"},
        {"10.0.0.61 toolonghostnamewithmorethanthirtyone",
         LineKind::Refused,
         {},
         "the host name has 36 characters; at most 31 fit"},
        {"10.0.0.1 a # " + std::string(256, 'c'),
         LineKind::Refused,
         {},
         "the comment has 256 characters; at most 255 fit"},
        {"127.0.0.1 localhost", LineKind::Refused, {}, loopback},
        {"0.0.0.0 ads.example",
         LineKind::Refused,
         {},
         "0.0.0.0 is the address of no host: its central entry would replace the line of 0.0.0.0 "
         "in every PC's hosts file; --force adds it all the same"},
    };
    for (const LineCase& expected : cases) {
        SCOPED_TRACE(expected.line);
        const ImportLine line = ReadImportLine(expected.line, false);
        EXPECT_EQ(line.kind, expected.kind);
        EXPECT_EQ(line.problem, expected.problem);
        // A refused line may carry the fields read before its problem was found, so the entry is
        // compared only where the line became one.
        if (expected.kind == LineKind::Entry) {
            EXPECT_EQ(line.entry, expected.entry);
        }
    }
}

TEST(ImportLine, ForceTakesALoopbackAddressButNothingElseThatIsRefused) {
    const ImportLine loopback = ReadImportLine("127.0.0.1 localhost", true);
    EXPECT_EQ(loopback.kind, LineKind::Entry);
    EXPECT_EQ(loopback.entry, (HostEntry{"127.0.0.1", "", "localhost", ""}));
    EXPECT_EQ(ReadImportLine("0.0.0.0 ads.example", true).kind, LineKind::Entry);
    // This starts like a loopback address, but 256 is out of range for an octet. The address check
    // comes before the one that `force` lifts, so the line stays refused.
    EXPECT_EQ(ReadImportLine("127.0.0.256 x", true).kind, LineKind::Refused);
}

}  // namespace
}  // namespace ferrolin
