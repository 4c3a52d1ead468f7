/*
 * Checks the line FormatHostLine builds from an entry, and that ParseHostLine and FormatHostLine
 * agree with each other. The parameterised cases compare exact bytes, including empty fields and
 * fields too long for their place. The round trip starts from lines in a user's own layout, parses
 * and formats each once, then requires a second pass to change neither the entry nor the text.
 */
#include "app/hosts_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "app/host_entry_print.h"
#include "app/hosts_reader.h"

namespace ferrolin {
namespace {

struct FormatCase {
    const char* name;
    HostEntry entry;
    std::string expected;
};

class FormatHostLineTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatHostLineTest, GivesTheBytes) {
    EXPECT_EQ(FormatHostLine(GetParam().entry), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FormatHostLineTest,
    ::testing::Values(
        FormatCase{"AllFields",
                   {"10.0.0.1", "alpha.example", "alpha", ""},
                   "10.0.0.1\talpha\talpha.example"},
        FormatCase{"WithComment",
                   {"10.0.0.1", "alpha.example", "alpha", "note"},
                   "10.0.0.1\talpha\talpha.example\t# note"},
        FormatCase{"OnlyHostName", {"10.0.0.1", "", "alpha", ""}, "10.0.0.1\talpha\t"},
        FormatCase{
            "OnlyFullName", {"10.0.0.1", "alpha.example", "", ""}, "10.0.0.1\t\talpha.example"},
        FormatCase{"AllEmpty", {"", "", "", ""}, "\t\t"},
        FormatCase{"CommentOnly", {"", "", "", "c"}, "\t\t\t# c"},
        FormatCase{"FullWidthsNotCut",
                   {std::string(15, 'a'), std::string(127, 'f'), std::string(31, 'h'),
                    std::string(255, 'c')},
                   std::string(15, 'a') + "\t" + std::string(31, 'h') + "\t" +
                       std::string(127, 'f') + "\t# " + std::string(255, 'c')},
        FormatCase{"OverlongAddressEatsItsTab",
                   {std::string(17, 'a'), "f.x", "h", ""},
                   std::string(16, 'a') + "h\tf.x"},
        FormatCase{"ShortAddressLeavesRoomForLongerHostName",
                   {"1.2.3.4", "", std::string(40, 'h'), ""},
                   "1.2.3.4\t" + std::string(39, 'h') + "\t"},
        FormatCase{
            "FullNameCutAt175",
            {std::string(15, 'a'), std::string(200, 'f'), std::string(31, 'h'), ""},
            std::string(15, 'a') + "\t" + std::string(31, 'h') + "\t" + std::string(127, 'f')}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A hosts file goes through the reader and writer again on every run: after the first run has
// brought a line into the written form, later runs must give the same bytes.
TEST(HostLineRoundTrip, WrittenLinesSurviveEveryRun) {
    // The literal with the Norwegian letters is split because a hex escape runs on through every
    // hex digit, so the "d" after \xE5 would become part of it.
    const std::string lines[] = {
        "10.0.0.1\talpha\talpha.example\t# note",
        "10.0.0.2 beta   #  two blanks kept",
        "10.0.0.3 gamma.example  #no blank",
        "10.0.0.4 delta",
        "#10.0.0.5 disabled.example old # still here",
        "10.0.0.6 m\xF8te r\xE5"
        "d.example # \xE6\xF8\xE5",
        "10.0.0.7 " + std::string(31, 'x') + " " + std::string(100, 'y') + ".z #" +
            std::string(100, 'c'),
    };
    for (const std::string& line : lines) {
        HostEntry first;
        ASSERT_TRUE(ParseHostLine(line, first)) << line;
        const std::string written = FormatHostLine(first);
        HostEntry second;
        ASSERT_TRUE(ParseHostLine(written, second)) << written;
        // The entries are compared, not the written text with the input, because the first pass
        // may change tabs, blanks and the "#".
        EXPECT_EQ(second, first) << line;
        EXPECT_EQ(FormatHostLine(second), written) << line;
    }
}

}  // namespace
}  // namespace ferrolin
