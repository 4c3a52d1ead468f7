// Standard output in whole blocks: how many calls a long output costs, and that nothing written
// before a message on standard error comes after it.
#include "tools/pdbtool/block_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace ferrolin {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

struct Recorded {
    std::string bytes;
    std::vector<std::size_t> calls;  // the size of each block handed on
};

BlockOutputBuffer::Sink Recorder(Recorded& recorded) {
    return [&recorded](const char* data, std::size_t size) {
        recorded.bytes.append(data, size);
        recorded.calls.push_back(size);
        return true;
    };
}

TEST(BlockOutput, ALongOutputGoesOutInWholeBlocksWhateverItsLines) {
    Recorded recorded;
    std::string expected;
    {
        BlockOutputBuffer buffer(Recorder(recorded));
        std::ostream out(&buffer);
        for (int n = 0; n < 10000; ++n) {
            out << 21652 + 704 * n << '\t' << "10.0." << n / 250 << '.' << n % 250 << '\t'
                << "host-" << n << '\n';
        }
        out << std::string(9000, 'x');  // one piece longer than two blocks
        std::ostringstream same;
        for (int n = 0; n < 10000; ++n) {
            same << 21652 + 704 * n << "\t10.0." << n / 250 << '.' << n % 250 << "\thost-" << n
                 << '\n';
        }
        expected = same.str() + std::string(9000, 'x');
        EXPECT_EQ(recorded.calls.size(), expected.size() / kOutputBlockSize);
    }
    // The rest when the buffer goes.
    EXPECT_EQ(recorded.bytes, expected);
    ASSERT_EQ(recorded.calls.size(), expected.size() / kOutputBlockSize + 1);
    recorded.calls.pop_back();
    EXPECT_THAT(recorded.calls, Each(kOutputBlockSize));
}

TEST(BlockOutput, AMessageOnATiedStreamComesAfterWhatWasWrittenBeforeIt) {
    Recorded recorded;
    std::ostringstream messages;
    BlockOutputBuffer buffer(Recorder(recorded));
    std::ostream out(&buffer);
    std::ostream err(messages.rdbuf());
    err.tie(&out);
    out << "line 1: 10.0.0.1 added\n";
    EXPECT_EQ(recorded.bytes, "");
    err << "pdbtool: warning\n";
    EXPECT_EQ(recorded.bytes, "line 1: 10.0.0.1 added\n");
    out << "1 added\n";
    out.flush();
    EXPECT_THAT(recorded.calls, ElementsAre(23u, 8u));
    // A flush with nothing in the block hands nothing on.
    out.flush();
    EXPECT_EQ(recorded.calls.size(), 2u);
}

TEST(BlockOutput, AFailedWriteFailsTheStream) {
    BlockOutputBuffer buffer([](const char*, std::size_t) { return false; });
    std::ostream out(&buffer);
    out << std::string(kOutputBlockSize, 'x') << 'y';
    EXPECT_TRUE(out.bad());
}

}  // namespace
}  // namespace ferrolin
