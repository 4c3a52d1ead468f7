// A chain of new records with their data, appended in one write and linked after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/datapointer.h"
#include "db/testing/database_fixture.h"
#include "db/write_lock.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using W = WriteRecordingFile::WriteAt;

std::vector<std::vector<std::uint8_t>> Chain(std::initializer_list<std::string> texts) {
    std::vector<std::vector<std::uint8_t>> payloads;
    for (const std::string& text : texts) payloads.push_back(Payload(text));
    return payloads;
}

class RecordChain : public DatabaseFixture {
protected:
    tDatapointer& pointer() { return ark_.Datapointer; }
    std::int32_t AppendChain(const std::vector<std::vector<std::uint8_t>>& payloads,
                             const ChainMarks& marks = {}) {
        return pointer().AppendChain(payloads, marks, positions_);
    }

    std::vector<std::int32_t> positions_;

    // The payloads of the column below `top`, reached through the file's links, top to bottom.
    std::vector<std::string> ColumnFrom(std::int32_t top) {
        std::vector<std::string> texts;
        std::int32_t previous = 0;
        for (std::int32_t at = top; at != 0 && texts.size() < 20; at = RecordAt(at).Down) {
            const PointerRecord record = RecordAt(at);
            EXPECT_EQ(record.Pos, at);
            if (previous != 0) {
                EXPECT_EQ(record.Up, previous);
            }
            EXPECT_EQ(pointer().LoadPointer(at), 0);
            std::vector<std::uint8_t> out(64);
            const std::int32_t length = ark_.ReadData(out);
            texts.emplace_back(out.begin(), out.begin() + std::max(length, 0));
            previous = at;
        }
        return texts;
    }
};

// Read back through the links, the chain is the list that was given, each record with its data
// and marks; its blocks and records went in one write, the link to it in a second.
TEST_F(RecordChain, ReadsBackAsTheSameListFromTwoWrites) {
    const std::int32_t header = Add(kDirectionDown, "Hosts");
    const std::int32_t first = Add(kDirectionRight, "old");
    const auto end = static_cast<std::int32_t>(FileSize());
    TakeWrites();
    pointer().Direction = kDirectionDown;
    const std::vector<std::vector<std::uint8_t>> payloads = {Payload("alpha"), Payload(""),
                                                             Payload("a longer third payload")};
    EXPECT_EQ(AppendChain(payloads, {7, 10}), 0);
    const std::int32_t chainBytes = 3 * (16 + 256) + 5 + 0 + 22;
    EXPECT_THAT(TakeWrites(),
                ElementsAre(W{end, static_cast<std::uint32_t>(chainBytes)}, W{first, 256}));
    EXPECT_EQ(FileSize(), end + chainBytes);
    EXPECT_EQ(pointer().Record.Pos, end + chainBytes - 256);
    EXPECT_EQ(pointer().Record.Down, 0);
    const std::int32_t top = RecordAt(first).Down;
    EXPECT_EQ(top, end + 16 + 5);
    EXPECT_EQ(RecordAt(top).Up, first);
    EXPECT_EQ(RecordAt(top).DataPos, end);
    EXPECT_THAT(positions_, ElementsAre(top, top + 256 + 16, top + 2 * (256 + 16) + 22));
    EXPECT_THAT(ColumnFrom(top), ElementsAre("alpha", "", "a longer third payload"));
    for (std::int32_t at = top; at != 0; at = RecordAt(at).Down) {
        EXPECT_EQ(RecordAt(at).ListTag, 7);
        EXPECT_EQ(RecordAt(at).Flags, 10);
        EXPECT_EQ(RecordAt(at).Left, 0);
        EXPECT_EQ(RecordAt(at).Signature.View(), kFileSignature);
    }
    EXPECT_EQ(RecordAt(header).Right, first);
}

// Right of a header without records the chain starts the list: the first record names the
// header as its left neighbour; without marks a record has the Flags of data added.
TEST_F(RecordChain, StartsAnEmptyListRightOfItsHeader) {
    const std::int32_t header = Add(kDirectionDown, "Hosts");
    pointer().Direction = kDirectionRight;
    EXPECT_EQ(AppendChain(Chain({"one", "two"})), 0);
    const std::int32_t top = RecordAt(header).Right;
    EXPECT_EQ(RecordAt(top).Left, header);
    EXPECT_EQ(RecordAt(top).Up, 0);
    EXPECT_EQ(RecordAt(top).Flags, 2);
    EXPECT_EQ(RecordAt(top).ListTag, 0);
    EXPECT_THAT(ColumnFrom(top), ElementsAre("one", "two"));
}

// A chain written in part, or not at all, is never linked: the list is as it was, and what
// reached the file lies beyond every link. So is one whose link could not be stored.
TEST_F(RecordChain, AFailedWriteLinksNothing) {
    Add(kDirectionDown, "Hosts");
    const std::int32_t last = Add(kDirectionRight, "old");
    const struct {
        const char* name;
        std::function<void(FaultInjectingFileSystem&)> fault;
    } cases[] = {
        {"chain fails", [](FaultInjectingFileSystem& fs) { fs.FailWrite(1, kErrorDiskFull, 300); }},
        {"chain short", [](FaultInjectingFileSystem& fs) { fs.ShortenWrite(1, 300); }},
        {"link fails", [](FaultInjectingFileSystem& fs) { fs.FailWrite(2, kErrorDiskFull); }},
    };
    const PointerRecord before = RecordAt(last);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault(files_);
        pointer().Direction = kDirectionDown;
        EXPECT_EQ(AppendChain(Chain({"x", "y"})), -1);
        EXPECT_TRUE(positions_.empty());
        files_.ClearFaults();
        EXPECT_EQ(pointer().Record.Pos, last);
        EXPECT_EQ(pointer().Record.Down, 0);
        EXPECT_EQ(RecordAt(last).Down, 0);
        EXPECT_EQ(RecordAt(last).Modified, before.Modified);
    }
    const auto end = static_cast<std::int32_t>(FileSize());
    pointer().Direction = kDirectionDown;
    EXPECT_EQ(AppendChain(Chain({"z"})), 0);
    EXPECT_EQ(RecordAt(last).Down, end + 16 + 1);
    EXPECT_THAT(ColumnFrom(RecordAt(last).Down), ElementsAre("z"));
}

// The link the chain goes in is replaced, its record never repaired; the last new record carries
// on what it is given. Only down and right; read-only, nothing reaches the file.
TEST_F(RecordChain, ReplacesTheLinkItGoesInAndRepairsNothing) {
    Add(kDirectionDown, "Hosts");
    const std::int32_t last = Add(kDirectionRight, "old");
    const std::int32_t other = Add(kDirectionDown, "other list");
    const PointerRecord otherBefore = RecordAt(other);
    pointer().LoadPointer(last);
    pointer().Direction = kDirectionDown;
    ChainMarks marks;
    marks.LastDown = other;
    ASSERT_EQ(AppendChain(Chain({"x", "y"}), marks), 0);
    EXPECT_EQ(RecordAt(last).Down, positions_[0]);
    EXPECT_EQ(RecordAt(positions_[1]).Down, other);
    EXPECT_EQ(RecordAt(other).Up, otherBefore.Up);
    EXPECT_EQ(RecordAt(other).Modified, otherBefore.Modified);

    const std::string bytes = Bytes(0);
    for (const std::uint8_t direction : {kDirectionUp, kDirectionLeft}) {
        pointer().LoadPointer(last);
        pointer().Direction = direction;
        EXPECT_EQ(AppendChain(Chain({"z"})), -1);
        EXPECT_EQ(pointer().Record.Pos, last);
    }
    EXPECT_EQ(Bytes(0) == bytes, true);
    engine_.ReadOnly = true;
    pointer().Direction = kDirectionDown;
    EXPECT_EQ(AppendChain(Chain({"z"})), 0);
    EXPECT_EQ(Bytes(0) == bytes, true);
}

// Under the write lock the file's end is asked once, when the lock is taken: the chain's append
// asks nothing more.
TEST_F(RecordChain, UnderTheWriteLockTheEndIsAskedOnce) {
    Add(kDirectionDown, "Hosts");
    const std::int32_t last = Add(kDirectionRight, "old");
    files_.ResetCounts();
    {
        WriteLock lock(ark_);
        ASSERT_TRUE(lock.Held());
        EXPECT_EQ(files_.Counts().sizes, 1u);
        pointer().LoadPointer(last);
        pointer().Direction = kDirectionDown;
        EXPECT_EQ(AppendChain(Chain({"x"})), 0);
        pointer().Direction = kDirectionDown;
        EXPECT_EQ(AppendChain(Chain({"y"})), 0);
        EXPECT_EQ(files_.Counts().sizes, 1u);
    }
    // Without the lock another program may have grown the file: it is asked again.
    pointer().Direction = kDirectionDown;
    EXPECT_EQ(AppendChain(Chain({"z"})), 0);
    EXPECT_EQ(files_.Counts().sizes, 2u);
    EXPECT_THAT(ColumnFrom(RecordAt(last).Down), ElementsAre("x", "y", "z"));
}

}  // namespace
}  // namespace ferrolin
