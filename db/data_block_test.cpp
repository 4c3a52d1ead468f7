// Payloads: writing, reading in one and two pieces, appending, and the copy step.
#include "db/data_block.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "db/byte_order.h"
#include "db/testing/database_fixture.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A negative `length`, such as the -1 ReadData gives for a record without data, is taken as 0 and
// yields an empty string. `length` must not exceed `bytes.size()`, since nothing checks the upper
// end.
std::string Text(const std::vector<std::uint8_t>& bytes, std::int32_t length) {
    return {bytes.begin(), bytes.begin() + std::max(length, 0)};
}

class DataBlocks : public DatabaseFixture {
protected:
    // Gives a reference into the cursor's own record, so a test that assigns a field changes
    // memory only; the file keeps the old value until SavePointer stores the record.
    PointerRecord& current() { return ark_.Datapointer.Record; }
    // Appends a raw DataBlock with `payload` past the engine; its position.
    std::int32_t RawBlock(const std::string& payload) {
        // Taken before the Poke, because the file's old end is where the new block starts.
        const auto position = static_cast<std::int32_t>(FileSize());
        DataBlockPrefix prefix;
        // BlockSize counts the prefix too: "abc" gives 3 + 16 = 19. The block is linked to nothing
        // until the test puts the returned position in a record.
        prefix.BlockSize = static_cast<std::int32_t>(payload.size()) + 16;
        const DataPrefixBytes bytes = EncodeDataBlockPrefix(prefix);
        Poke(position, std::string(bytes.begin(), bytes.end()) + payload);
        return position;
    }
};

// The first record lies at 256, behind the FileHeader, so the file ends at 512 before the write.
// The block then takes 512 to 532, with its payload from 528.
TEST_F(DataBlocks, AWriteGrowsTheFileByTheBlockAndReadsBack) {
    ark_.Datapointer.NewDown();
    const std::int64_t before = FileSize();
    // Drops the writes NewDown made, so that the list checked below holds those of WriteData
    // alone.
    TakeWrites();
    EXPECT_EQ(ark_.WriteData(Payload("hello")), 0);
    EXPECT_EQ(FileSize(), before + 5 + 16);
    EXPECT_EQ(current().DataPos, before);
    EXPECT_EQ(current().Flags, 2);
    EXPECT_EQ(RecordAt(256).DataPos, before);  // stored once its block is whole
    using W = WriteRecordingFile::WriteAt;
    // The order matters as much as the places: prefix, payload, and only then the record that
    // names them. A record stored earlier could point at a block that is not there yet.
    EXPECT_THAT(TakeWrites(), ElementsAre(W{before, 16}, W{before + 16, 5}, W{256, 256}));
    // 0x15 is 21, the 5 payload bytes plus 16. The literal needs its explicit length of 4, as a
    // string made from it without one would stop at the first zero byte.
    EXPECT_EQ(Bytes(before), std::string("\x15\0\0\0", 4) + std::string(12, '\0') + "hello");
    std::vector<std::uint8_t> out(432, 0);
    EXPECT_EQ(ark_.ReadData(out), 5);
    EXPECT_EQ(Text(out, 5), "hello");
}

// An empty payload still counts as data: DataPos is set and ReadData returns 0, where a record
// without any block gives -1. The 'z' shows that the destination is left untouched.
TEST_F(DataBlocks, AnEmptyPayloadIsAPrefixAlone) {
    ark_.Datapointer.NewDown();
    const std::int64_t before = FileSize();
    EXPECT_EQ(ark_.WriteData({}), 0);
    EXPECT_EQ(FileSize(), before + 16);
    EXPECT_EQ(GetI32(reinterpret_cast<const std::uint8_t*>(Bytes(before, 4).data())), 16);
    std::vector<std::uint8_t> out(8, 'z');
    EXPECT_EQ(ark_.ReadData(out), 0);
    EXPECT_EQ(out[0], 'z');
}

// Blocks are not overwritten in place. The second write appends 23 bytes and moves DataPos there,
// Flags grows by 2 each time (0, 2, 4), and the bytes of "first" stay where they were with this
// record no longer naming them.
TEST_F(DataBlocks, ASecondWriteReplacesTheFirstAndLeavesItInTheFile) {
    ark_.Datapointer.NewDown();
    ark_.WriteData(Payload("first"));
    const std::int32_t first = current().DataPos;
    const std::int64_t before = FileSize();
    ark_.WriteData(Payload("second!"));
    EXPECT_EQ(FileSize(), before + 7 + 16);
    EXPECT_EQ(current().Flags, 4);
    EXPECT_EQ(Bytes(first + 16, 5), "first");
    std::vector<std::uint8_t> out(432);
    EXPECT_EQ(ark_.ReadData(out), 7);
    EXPECT_EQ(Text(out, 7), "second!");
}

// The piece at HeadDataPos comes first and the one at DataPos follows without a gap, so 3 + 2
// bytes are delivered as 5. The fields are set by hand because WriteData sets only the second
// position.
TEST_F(DataBlocks, TwoPiecesReadAsOne) {
    ark_.Datapointer.NewDown();
    current().HeadDataPos = RawBlock("abc");
    current().DataPos = RawBlock("de");
    ark_.Datapointer.SavePointer();
    std::vector<std::uint8_t> out(432, 0);
    // Sampled after SavePointer, so that the difference counts only the reads ReadData makes.
    const std::int64_t reads = ark_.ReadCount();
    EXPECT_EQ(ark_.ReadData(out), 5);
    EXPECT_EQ(Text(out, 5), "abcde");
    EXPECT_EQ(ark_.ReadCount(), reads + 4);  // two prefixes, two pieces
    EXPECT_EQ(log_.ErrorCount(), 0);
}

// DataPos alone decides whether a record has data. With it 0, both calls return -1 before a single
// block read, which the unchanged ReadCount shows, and the head piece is not delivered on its own.
TEST_F(DataBlocks, NoDataPosMeansNoDataEvenWithAHeadPiece) {
    ark_.Datapointer.NewDown();
    current().HeadDataPos = RawBlock("abc");
    std::vector<std::uint8_t> out(4, 'z');
    const std::int64_t reads = ark_.ReadCount();
    EXPECT_EQ(ark_.ReadData(out), -1);
    EXPECT_EQ(ark_.PrepareData(), -1);
    EXPECT_EQ(ark_.ReadCount(), reads);
    EXPECT_EQ(Text(out, 4), "zzzz");
}

// The same call does two things depending on Direction. After GoLast it is 2, and the data
// replaces that of the current record; set to 1, it inserts a new record below and makes that the
// current one.
TEST_F(DataBlocks, AppendAfterGoLastReplacesUnlessDirectionIsSetDown) {
    ark_.HeaderObject.AddHeader(1, "Hosts");
    ark_.HeaderObject.AddHeader(4, "first host");
    current().ListTag = 5;
    ark_.Datapointer.SavePointer();
    const std::int32_t last = current().Pos;
    ark_.Datapointer.GoLast();
    EXPECT_EQ(ark_.AppendData(Payload("replaced")), 0);  // Direction 2: nothing inserted
    EXPECT_EQ(current().Pos, last);
    // The record had Flags 1 before, and WriteData added 2 to it.
    EXPECT_EQ(current().Flags, 1 + 2);

    ark_.Datapointer.Direction = 1;
    EXPECT_EQ(ark_.AppendData(Payload("new host")), 0);
    EXPECT_NE(current().Pos, last);
    EXPECT_EQ(current().Up, last);
    // A new record starts from Flags 0, so its first block makes it 2, unlike the 3 of the record
    // above.
    EXPECT_EQ(current().Flags, 2);
    EXPECT_EQ(RecordAt(last).Down, current().Pos);
    std::vector<std::uint8_t> out(432);
    // The order in which the two arguments are evaluated does not matter: `out` is passed by
    // reference, and Text copies from it only after ReadData has returned.
    EXPECT_EQ(Text(out, ark_.ReadData(out)), "new host");
}

// While read-only, the record in memory is updated as if the block had been appended at 512, the
// end of the file, but neither the block nor the record is stored. The copy at 256 therefore still
// has DataPos 0.
TEST_F(DataBlocks, ReadOnlyWritesReachOnlyTheImage) {
    ark_.Datapointer.NewDown();
    engine_.ReadOnly = true;
    TakeWrites();
    ark_.WriteData(Payload("nothing"));
    EXPECT_THAT(TakeWrites(), IsEmpty());
    EXPECT_EQ(FileSize(), 512);
    EXPECT_EQ(current().DataPos, 512);
    EXPECT_EQ(current().Flags, 2);
    EXPECT_EQ(RecordAt(256).DataPos, 0);
}

// Sets up two records, a source with 14 payload bytes and a target with 6 whose SourcePos names
// the source. Each test starts on the target with CopyFromSource on.
class CopyStep : public DataBlocks {
protected:
    void SetUp() override {
        ark_.Datapointer.NewDown();
        source_ = current().Pos;
        ark_.WriteData(Payload("SOURCE-PAYLOAD"));
        ark_.Datapointer.NewDown();
        target_ = current().Pos;
        ark_.WriteData(Payload("target"));
        ownData_ = current().DataPos;
        current().SourcePos = source_;
        // SourcePos has to be in the file, since some tests leave the target and come back to it
        // with LoadPointer.
        ark_.Datapointer.SavePointer();
        ark_.CopyFromSource = true;
        NewLogLines();
    }
    std::int32_t source_ = 0, target_ = 0, ownData_ = 0;
};

// The copy overwrites the target's payload in place and is bounded by the length already there: of
// "SOURCE-PAYLOAD" only the first 6 bytes fit. The prefix stays 0x16, or 6 + 16 = 22, and the file
// does not grow. The cut is reported, and the cursor is back on the target with nothing left on
// the position stack.
TEST_F(CopyStep, CopiesTheSourceWithinTheRecordsOwnPayload) {
    const std::int64_t size = FileSize();
    EXPECT_EQ(ark_.PrepareData(), ownData_);
    EXPECT_EQ(FileSize(), size);
    EXPECT_EQ(Bytes(ownData_, 4), std::string("\x16\0\0\0", 4));  // its own prefix unchanged
    EXPECT_EQ(Bytes(ownData_ + 16, 6), "SOURCE");
    EXPECT_EQ(current().Pos, target_);
    EXPECT_EQ(ark_.PosStack.top, 0);
    EXPECT_EQ(NewLogLines().front(), "PELAPI: ERROR 13 Feil i data FILENAME:" + fileName_ +
                                         " TASK:copy of 14 bytes cut to 6 CODE POSITION:19");
}

TEST_F(CopyStep, ASourceWithoutDataCopiesNothing) {
    ark_.Datapointer.LoadPointer(source_);
    current().DataPos = 0;
    // The copy step takes the source from the file, so the cleared DataPos must be stored before
    // the cursor moves on.
    ark_.Datapointer.SavePointer();
    ark_.Datapointer.LoadPointer(target_);
    EXPECT_EQ(ark_.PrepareData(), ownData_);
    EXPECT_EQ(Bytes(ownData_ + 16, 6), "target");
}

// An empty source is copied like any other: the source and the record's own prefix are read and
// an empty write is made over its payload.
TEST_F(CopyStep, AnEmptySourceIsCopiedAsNothing) {
    ark_.Datapointer.LoadPointer(source_);
    ark_.WriteData({});
    ark_.Datapointer.LoadPointer(target_);
    // Both counters are sampled after LoadPointer, whose own read would otherwise be added to the
    // five expected.
    const std::int64_t reads = ark_.ReadCount();
    const std::int64_t writes = ark_.WriteCount();
    TakeWrites();
    EXPECT_EQ(ark_.PrepareData(), ownData_);
    EXPECT_EQ(ark_.ReadCount(), reads + 5);  // source record, prefix, payload; own record, prefix
    EXPECT_EQ(ark_.WriteCount(), writes + 1);
    // The empty write still reaches the file, at the start of the payload, and changes no byte
    // there.
    EXPECT_THAT(TakeWrites(), ElementsAre(WriteRecordingFile::WriteAt{ownData_ + 16, 0}));
    EXPECT_EQ(Bytes(ownData_ + 16, 6), "target");
    EXPECT_EQ(log_.ErrorCount(), 0);
}

TEST_F(CopyStep, WritingNewDataDoesNotCopyFirst) {
    const std::int64_t size = FileSize();
    ark_.WriteData(Payload("xy"));
    EXPECT_EQ(FileSize(), size + 18);
    std::vector<std::uint8_t> out(16);
    // Turned off before reading, so that no copy step can put the source's bytes over "xy".
    ark_.CopyFromSource = false;
    EXPECT_EQ(Text(out, ark_.ReadData(out)), "xy");
}

TEST_F(DataBlocks, WritingDataWithTheLargestFlagsWrapsRound) {
    ark_.Datapointer.NewDown();
    current().Flags = INT32_MAX;
    EXPECT_EQ(ark_.WriteData(Payload("x")), 0);
    // INT32_MAX + 2 is 2147483649, which less 2^32 is -2147483647, that is INT32_MIN + 1.
    EXPECT_EQ(current().Flags, INT32_MIN + 1);
    EXPECT_EQ(RecordAt(256).Flags, INT32_MIN + 1);
}

// A block whose prefix could not be written gets no payload, and the result says so, also for
// an empty payload; the record is not pointed at it.
TEST_F(DataBlocks, AFailedPrefixWriteIsReportedAndNoPayloadFollows) {
    for (const std::string& text : {std::string(), std::string("hello")}) {
        SCOPED_TRACE(text.size());
        // Each round goes to the end of the list and adds a fresh record, so that DataPos is known
        // to be 0 before the write that fails.
        ark_.Datapointer.LoadPointer(0);
        ark_.Datapointer.GoLast();
        ark_.Datapointer.Direction = 1;
        ark_.Datapointer.NewDown();
        const std::int32_t end = static_cast<std::int32_t>(FileSize());
        // Writes are counted from this call on, so the record NewDown has just stored does not use
        // up the fault.
        files_.FailWrite(1, kErrorDiskFull);  // the prefix
        TakeWrites();
        // An empty payload needs -1, because minus its size would be 0 and look like success.
        EXPECT_EQ(ark_.WriteData(Payload(text)), text.empty() ? -1 : -5);
        EXPECT_THAT(TakeWrites(), ElementsAre(WriteRecordingFile::WriteAt{end, 16}));
        EXPECT_EQ(ark_.LastError(), 112);
        EXPECT_EQ(current().DataPos, 0);
        EXPECT_EQ(RecordAt(current().Pos).DataPos, 0);
        files_.ClearFaults();
    }
}

// A payload that is not written whole, with an error or cut short without one, leaves the
// record without its data rather than pointing at a block cut off by the end of the file.
TEST_F(DataBlocks, APayloadNotWrittenWholeIsNotPointedAt) {
    const struct {
        const char* name;
        std::function<void(FaultInjectingFileSystem&)> fault;
        std::int32_t result;
    } cases[] = {
        {"fails", [](FaultInjectingFileSystem& fs) { fs.FailWrite(2, kErrorDiskFull, 2); }, -3},
        {"short", [](FaultInjectingFileSystem& fs) { fs.ShortenWrite(2, 2); }, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ark_.Datapointer.LoadPointer(0);
        ark_.Datapointer.GoLast();
        ark_.Datapointer.Direction = 1;
        ark_.Datapointer.NewDown();
        const std::int32_t record = current().Pos;
        c.fault(files_);
        EXPECT_EQ(ark_.WriteData(Payload("hello")), c.result);
        EXPECT_EQ(current().DataPos, 0);
        EXPECT_EQ(RecordAt(record).DataPos, 0);
        // Flags has not grown either: the record is stored with both changes or with none.
        EXPECT_EQ(RecordAt(record).Flags, 0);
        files_.ClearFaults();
    }
}

// An appended record reaches the file after its block and names it from its first write, so no
// link ever leads to it before its data is there: a block or a record not written whole inserts
// nothing, and the last record keeps its links.
TEST_F(DataBlocks, AnAppendedRecordFollowsItsBlockAndIsLinkedOnlyWithIt) {
    ark_.HeaderObject.AddHeader(1, "Hosts");
    ark_.Datapointer.Direction = 1;
    const std::int32_t last = current().Pos;
    auto end = static_cast<std::int32_t>(FileSize());
    TakeWrites();
    EXPECT_EQ(ark_.AppendData(Payload("new host")), 0);
    using W = WriteRecordingFile::WriteAt;
    // The block takes 16 + 8 = 24 bytes, so the record follows at `end` + 24. The old last record
    // is written last of all, as its Down is what makes the new one reachable.
    EXPECT_THAT(TakeWrites(),
                ElementsAre(W{end, 16}, W{end + 16, 8}, W{end + 24, 256}, W{last, 256}));
    EXPECT_EQ(current().Pos, end + 24);
    EXPECT_EQ(RecordAt(end + 24).DataPos, end);
    EXPECT_EQ(RecordAt(end + 24).Flags, 2);
    EXPECT_EQ(RecordAt(last).Down, end + 24);

    const struct {
        const char* name;
        std::function<void(FaultInjectingFileSystem&)> fault;
        // A failed block gives the bytes written less the size: 0 - 8 or 2 - 8. When the record
        // fails, the block is already whole, yet the result is -8, since nothing was inserted.
        std::int32_t result;
    } cases[] = {
        {"prefix fails", [](FaultInjectingFileSystem& fs) { fs.FailWrite(1, kErrorDiskFull); }, -8},
        {"payload fails", [](FaultInjectingFileSystem& fs) { fs.FailWrite(2, kErrorDiskFull, 2); },
         -6},
        {"payload short", [](FaultInjectingFileSystem& fs) { fs.ShortenWrite(2, 2); }, -6},
        {"record fails", [](FaultInjectingFileSystem& fs) { fs.FailWrite(3, kErrorDiskFull, 7); },
         -8},
    };
    const PointerRecord lastRecord = RecordAt(end + 24);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault(files_);
        EXPECT_EQ(ark_.AppendData(Payload("one more")), c.result);
        files_.ClearFaults();
        EXPECT_EQ(current().Pos, lastRecord.Pos);
        EXPECT_EQ(current().Down, 0);
        EXPECT_EQ(RecordAt(lastRecord.Pos).Down, 0);
        // An unchanged Modified shows that the old last record was not stored again with a new
        // stamp.
        EXPECT_EQ(RecordAt(lastRecord.Pos).Modified, lastRecord.Modified);
    }
    // What the failures left lies beyond every link; the next append goes behind it.
    end = static_cast<std::int32_t>(FileSize());
    EXPECT_EQ(ark_.AppendData(Payload("last one")), 0);
    EXPECT_EQ(RecordAt(lastRecord.Pos).Down, end + 24);
    std::vector<std::uint8_t> out(16);
    EXPECT_EQ(Text(out, ark_.ReadData(out)), "last one");
}

// Without the file's end nothing can be appended: no record, no data, and it says so.
TEST_F(DataBlocks, WithoutTheFilesEndNothingIsAppended) {
    ark_.HeaderObject.AddHeader(1, "Hosts");
    ark_.WriteData(Payload("own"));
    const std::string before = Bytes(0);
    // From here on each request for the file's size fails, while reads and writes would still
    // work.
    file_->sizeError = kErrorReadFault;
    NewLogLines();
    ark_.Datapointer.Direction = 1;
    // Minus the payload size, as if the block's prefix had failed; the empty write below gives -1
    // for the same reason.
    EXPECT_EQ(ark_.AppendData(Payload("new")), -3);
    EXPECT_EQ(ark_.WriteData({}), -1);
    file_->sizeError = kErrorSuccess;
    EXPECT_EQ(Bytes(0), before);
    EXPECT_EQ(current().Pos, 256);
    std::vector<std::uint8_t> out(16);
    EXPECT_EQ(Text(out, ark_.ReadData(out)), "own");
    const std::string line =
        "PELAPI: ERROR 30 Lesefeil FILENAME:" + fileName_ + " TASK:file size CODE POSITION:12";
    // One line for each of the two calls: the failure is reported where the size is asked, and no
    // second line follows for the data that was not written.
    EXPECT_THAT(NewLogLines(), ElementsAre(line, line));
}

}  // namespace
}  // namespace ferrolin
