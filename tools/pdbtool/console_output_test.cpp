// What a console window shows of the tool's output: each line in the encoding it was written in,
// through the wide-character call; a file or a pipe gets the bytes.
#include "tools/pdbtool/console_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "platform/fakes/fixed_process.h"

namespace ferrolin {
namespace {

class ConsoleProcess final : public ProcessWrapper {
public:
    ConsoleProcess(Process& target, bool console) : ProcessWrapper(target), console_(console) {}
    bool WriteToConsole(int stream, std::u16string_view text) override {
        if (!console_) return false;
        shown[stream] += text;
        if (!text.empty()) ++calls;
        return true;
    }
    std::u16string shown[3];
    int calls = 0;

private:
    bool console_;
};

TEST(ConsoleOutput, EachLineShowsInItsOwnEncoding) {
    FixedProcess fixed;
    ConsoleProcess process(fixed, true);
    std::ostringstream bytes;
    {
        ConsoleStreamBuffer buffer(process, 1, *bytes.rdbuf());
        std::ostream out(&buffer);
        // Windows-1252 (a hosts line), UTF-8 (a JSON line), and a last line without its end.
        out << "10.0.0.1\ta\t\t# p\xe5 \x80\n"
            << "\"comment\": \"p\xc3\xa5 \xe2\x82\xac \xf0\x9f\x98\x80\"\n"
            << "ascii";
        EXPECT_EQ(process.shown[1],
                  u"10.0.0.1\ta\t\t# p\u00e5 \u20ac\n"
                  u"\"comment\": \"p\u00e5 \u20ac \U0001F600\"\n");
    }
    EXPECT_EQ(process.shown[1],
              u"10.0.0.1\ta\t\t# p\u00e5 \u20ac\n"
              u"\"comment\": \"p\u00e5 \u20ac \U0001F600\"\nascii");
    EXPECT_EQ(bytes.str(), "");
}

TEST(ConsoleOutput, AFileOrAPipeGetsTheBytesAsTheyAre) {
    FixedProcess fixed;
    ConsoleProcess process(fixed, false);
    std::ostringstream bytes;
    {
        ConsoleStreamBuffer buffer(process, 2, *bytes.rdbuf());
        std::ostream err(&buffer);
        err << "p\xe5\r\n"
            << "p\xc3\xa5\n";
    }
    EXPECT_EQ(bytes.str(), "p\xe5\r\np\xc3\xa5\n");
    EXPECT_EQ(process.shown[2], u"");
}

// Standard output in blocks: one wide-character call for each block's whole lines, a line cut
// by the block's end shown whole with the next one, and the rest when the buffer goes.
TEST(ConsoleOutput, BlocksOfStandardOutputShowWholeLines) {
    FixedProcess fixed;
    ConsoleProcess process(fixed, true);
    const std::string line = "10.0.0.1\tp\xc3\xa5\n";  // 13 bytes, one character of two bytes
    std::u16string expected;
    {
        BlockOutputBuffer buffer(
            ConsoleSink(process, 1, [](const char*, std::size_t) { return false; }));
        std::ostream out(&buffer);
        for (int n = 0; n < 400; ++n) {
            out << line;
            expected += u"10.0.0.1\tp\u00e5\n";
        }
        out << "end";
        expected += u"end";
    }
    EXPECT_EQ(process.shown[1], expected);
    EXPECT_EQ(process.calls, 2);
}

}  // namespace
}  // namespace ferrolin
