// Names of records, the search by name and the position stack.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "db/byte_order.h"
#include "db/report_codes.h"
#include "db/testing/database_fixture.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Headers : public DatabaseFixture {
protected:
    tHeaderObject& headers() { return ark_.HeaderObject; }
    PointerRecord& current() { return ark_.Datapointer.Record; }
};

TEST_F(Headers, NamingANewRecordAppends264Bytes) {
    NewLogLines();
    headers().AddHeader(1, "Hosts");
    EXPECT_EQ(current().Pos, 256);
    EXPECT_EQ(current().HeaderPos, 512);
    EXPECT_EQ(current().Flags, 1);
    EXPECT_EQ(FileSize(), 776);
    EXPECT_EQ(RecordAt(256).HeaderPos, 512);
    EXPECT_EQ(RecordAt(256).Flags, 1);
    const std::string header = Bytes(512);
    ASSERT_EQ(header.size(), 264u);
    EXPECT_EQ(GetI32(reinterpret_cast<const std::uint8_t*>(header.data())), 264);
    EXPECT_EQ(GetI32(reinterpret_cast<const std::uint8_t*>(header.data()) + 4), 256);
    EXPECT_EQ(header.substr(8, 6), "\x05Hosts");
    EXPECT_THAT(NewLogLines(), ElementsAre("PELAPI: Datapointer.NewDown pos: 256",
                                           "PELAPI: creating header \"Hosts\" at offset 512"));
    EXPECT_EQ(headers().ReadHeader(), "Hosts");
}

// A name whose header does not reach the file whole is not named by its record; a record that
// could not be inserted gets no name, and the current record keeps its own.
TEST_F(Headers, ANameNotWrittenWholeIsNotPointedAt) {
    // Writes of the insertion on the right of a record without neighbours: the new record, the
    // record with its link to it, then the name.
    const struct {
        const char* name;
        std::function<void(FaultInjectingFileSystem&)> fault;
        bool inserted;
    } cases[] = {
        {"name write fails", [](auto& fs) { fs.FailWrite(3, kErrorDiskFull); }, true},
        {"name write torn", [](auto& fs) { fs.FailWrite(3, kErrorDiskFull, 7); }, true},
        {"name write short", [](auto& fs) { fs.ShortenWrite(3, 7); }, true},
        {"record write fails", [](auto& fs) { fs.FailWrite(1, kErrorDiskFull); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ark_.Datapointer.LoadPointer(0);
        ark_.Datapointer.GoLast();
        headers().AddHeader(1, "Hosts");
        const std::int32_t hosts = current().Pos;
        c.fault(files_);
        headers().AddHeader(4, "Lost");
        files_.ClearFaults();
        if (c.inserted) {
            EXPECT_EQ(RecordAt(hosts).Right, current().Pos);
            EXPECT_EQ(current().HeaderPos, 0);
            EXPECT_EQ(current().Flags, 0);
            EXPECT_EQ(RecordAt(current().Pos).HeaderPos, 0);
            EXPECT_EQ(RecordAt(current().Pos).Flags, 0);
        } else {
            EXPECT_EQ(current().Pos, hosts);
            EXPECT_EQ(RecordAt(hosts).Right, 0);
        }
        ark_.Datapointer.LoadPointer(hosts);
        EXPECT_EQ(headers().ReadHeader(), "Hosts");
    }
}

TEST_F(Headers, RenamingRewritesInPlace) {
    headers().AddHeader(1, std::string(255, 'a'));
    EXPECT_EQ(Bytes(512).size(), 264u);
    const std::int64_t reads = ark_.ReadCount();
    const std::int64_t bytesRead = ark_.BytesRead();
    TakeWrites();
    headers().WriteHeader("Data");
    EXPECT_EQ(ark_.ReadCount(), reads + 1);  // the whole header in one read
    EXPECT_EQ(ark_.BytesRead(), bytesRead + 264);
    using WriteAt = WriteRecordingFile::WriteAt;
    EXPECT_THAT(TakeWrites(), ElementsAre(WriteAt{512, 264}, WriteAt{256, 256}));
    EXPECT_EQ(FileSize(), 776);
    EXPECT_EQ(current().Flags, 1);
    EXPECT_EQ(headers().ReadHeader(), "Data");
    EXPECT_EQ(Bytes(512 + 8, 6),
              "\x04"
              "Dataa");  // the old name's room stays behind
    headers().WriteHeader("");
    EXPECT_EQ(FileSize(), 776);
    EXPECT_EQ(headers().ReadHeader(), "");
    EXPECT_EQ(GetI32(reinterpret_cast<const std::uint8_t*>(Bytes(512, 4).data())), 264);
}

TEST_F(Headers, NamesLongerThan255CharactersCountAsTheirFirst255) {
    const std::string longName(300, 'n');
    const std::string name(255, 'n');
    NewLogLines();
    headers().AddHeader(1, longName);
    EXPECT_EQ(headers().ReadHeader(), name);
    EXPECT_EQ(NewLogLines().back(), "PELAPI: creating header \"" + name + "\" at offset 512");
    EXPECT_EQ(headers().ScanForString(longName, true), 256);
    EXPECT_EQ(headers().ScanForString(longName + "x", true), 256);
    EXPECT_EQ(headers().ScanForString(std::string(301, 'm'), true), -1);
    EXPECT_EQ(NewLogLines().back(),
              "PELAPI: ScanForString Failed. Search: " + std::string(255, 'm'));
}

TEST_F(Headers, ARecordWithoutAHeaderReadsAsTheEmptyNameWithoutReading) {
    ark_.Datapointer.NewDown();
    const std::int64_t reads = ark_.ReadCount();
    EXPECT_EQ(headers().ReadHeader(), "");
    EXPECT_EQ(ark_.ReadCount(), reads);
    // The empty name for a record without a header writes no header, only the record.
    TakeWrites();
    headers().WriteHeader("");
    EXPECT_THAT(TakeWrites(), ElementsAre(WriteRecordingFile::WriteAt{256, 256}));
    EXPECT_EQ(current().HeaderPos, 0);
}

TEST_F(Headers, DirectionTwoNamesTheCurrentRecord) {
    headers().AddHeader(1, "First");
    headers().AddHeader(2, "Renamed");
    EXPECT_EQ(current().Pos, 256);
    EXPECT_EQ(FileSize(), 776);
    EXPECT_EQ(headers().ReadHeader(), "Renamed");
}

TEST_F(Headers, AddUserChildGoesBeforeAnExistingFirstChild) {
    const std::int32_t parent = Add(1, "System");
    const std::int32_t child = Add(4, "Version");
    ark_.Datapointer.GoLeft();
    headers().AddUserChild();
    EXPECT_EQ(current().Pos, parent);
    const std::int32_t user = current().Right;
    EXPECT_NE(user, child);
    EXPECT_EQ(RecordAt(user).Right, child);
    EXPECT_EQ(RecordAt(user).Left, parent);
    EXPECT_EQ(RecordAt(child).Left, user);
    ark_.Datapointer.GoRight();
    EXPECT_EQ(headers().ReadHeader(), "User");
}

// The tree:  A ─Right→ B        (B's column: B, C "X")
//            │          └Down→ C "X"
//            D "X" ─Right→ E "Y"
class Search : public Headers {
protected:
    void SetUp() override {
        a_ = Add(1, "A");
        b_ = Add(4, "B");
        c_ = Add(1, "X");
        ark_.Datapointer.LoadPointer(a_);
        d_ = Add(1, "X");
        e_ = Add(4, "Y");
        ark_.Datapointer.LoadPointer(d_);
        NewLogLines();
    }
    std::int32_t a_ = 0, b_ = 0, c_ = 0, d_ = 0, e_ = 0;
};

TEST_F(Search, TheFirstInWalkOrderWinsWhereverTheSearchStarts) {
    EXPECT_EQ(headers().ScanForString("X", true), c_);  // nearer D comes later in walk order
    EXPECT_EQ(current().Pos, c_);
    ark_.Datapointer.LoadPointer(d_);
    EXPECT_EQ(headers().ScanForString("X", false), d_);
    EXPECT_EQ(headers().ScanForString("Y", true), e_);
    EXPECT_EQ(headers().ScanForString("B", true), b_);
    EXPECT_EQ(headers().ScanForString("x", true), -1);  // case counts
    EXPECT_EQ(ark_.PosStack.top, 0);
}

TEST_F(Search, AFailedSearchReturnsToItsStart) {
    ark_.PushPos();
    ark_.Datapointer.LoadPointer(e_);
    EXPECT_EQ(headers().ScanForString("Missing", true), -1);
    EXPECT_EQ(current().Pos, e_);
    EXPECT_EQ(ark_.PosStack.top, 1);
    EXPECT_EQ(NewLogLines().back(), "PELAPI: ScanForString Failed. Search: Missing");
    EXPECT_EQ(headers().ScanForString("A", false), -1);  // from E only E's column is searched
    EXPECT_EQ(current().Pos, e_);
    EXPECT_EQ(headers().ScanForString("Y", true), e_);
    EXPECT_EQ(ark_.PosStack.top, 1);
    EXPECT_EQ(log_.ErrorCount(), 0);
}

TEST_F(Search, TheEmptyNameFindsTheFirstRecordWithoutAName) {
    ark_.Datapointer.LoadPointer(c_);
    const std::int32_t unnamed = (ark_.Datapointer.NewDown(), current().Pos);
    EXPECT_EQ(headers().ScanForString("", true), unnamed);
}

TEST_F(Headers, ADatabaseWithOnlyItsFileHeaderHasNothingToFind) {
    EXPECT_EQ(headers().ScanForString("", true), -1);
    EXPECT_EQ(current().Pos, 0);
    EXPECT_EQ(ark_.PosStack.top, 0);
}

TEST_F(Headers, TheStackHolds254Positions) {
    for (int index = 0; index < 300; ++index) ark_.Datapointer.NewDown();
    for (int index = 1; index <= 254; ++index) {
        ark_.Datapointer.LoadPointer(index * 256);
        ASSERT_EQ(ark_.PushPos(), index * 256);
    }
    EXPECT_EQ(ark_.PushPos(), -1);
    EXPECT_EQ(ark_.PosStack.top, 254);
    for (int index = 254; index >= 1; --index) {
        ASSERT_EQ(ark_.PopPos(), index * 256);
        ASSERT_EQ(current().Pos, index * 256);
    }
    EXPECT_EQ(ark_.PopPos(), -1);
    EXPECT_EQ(ark_.DropPos(), -1);
    ark_.PushPos();
    ark_.Datapointer.LoadPointer(512);
    EXPECT_EQ(ark_.DropPos(), 512);  // the pointer stays
    EXPECT_EQ(ark_.PosStack.top, 0);
}

// Each nested right branch costs a stack slot; past the limit a branch is skipped, reported,
// and the stack stays balanced.
TEST_F(Headers, BranchesNestedBeyondTheStackAreSkippedAndTheStackStaysBalanced) {
    Add(1, "Top");
    for (int depth = 1; depth <= 260; ++depth) Add(4, "Level " + std::to_string(depth));
    NewLogLines();
    EXPECT_EQ(headers().ScanForString("Level 250", true), 256 + 250 * 520);
    EXPECT_EQ(ark_.PosStack.top, 0);
    EXPECT_EQ(headers().ScanForString("Level 260", true), -1);
    EXPECT_EQ(ark_.PosStack.top, 0);
    EXPECT_EQ(current().Pos, 256 + 250 * 520);
    const std::vector<std::string> lines = NewLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "PELAPI: ERROR 202 OVERFLYT I STAKK FILENAME:" + fileName_ +
                                 " TASK:position stack full: branch at " +
                                 std::to_string(256 + 253 * 520) + " skipped CODE POSITION:20");
}

// A search needs one slot of its own to come back to where it started: without it, it is refused
// up front as a full stack, and neither the pointer nor the stack changes.
TEST_F(Search, ASearchWithAFullStackIsRefusedUpFront) {
    ark_.Datapointer.LoadPointer(e_);
    for (int index = 0; index < 254; ++index) ASSERT_GE(ark_.PushPos(), 0);
    current().ListTag = 99;  // an unsaved change the refusal must not lose
    const PositionStack stack = ark_.PosStack;
    NewLogLines();
    EXPECT_EQ(headers().ScanForString("X", true), -1);
    EXPECT_EQ(current().Pos, e_);
    EXPECT_EQ(current().ListTag, 99);
    EXPECT_EQ(ark_.PosStack.top, stack.top);
    EXPECT_EQ(ark_.PosStack.slots, stack.slots);
    EXPECT_EQ(ark_.LastError(), 202);
    EXPECT_EQ(log_.ErrorCount(), 1);
    EXPECT_THAT(
        NewLogLines(),
        ElementsAre("PELAPI: ERROR 202 OVERFLYT I STAKK FILENAME:" + fileName_ +
                    " TASK:position stack full: search for \"X\" refused CODE POSITION:20"));
    // With one slot free, a search that needs no branch finds its record.
    ark_.DropPos();
    EXPECT_EQ(headers().ScanForString("A", true), a_);
    EXPECT_EQ(ark_.PosStack.top, 253);
}

// Whether a position was saved is told by the stack, not by the value saved: a search that starts
// on an image whose Pos is negative still uses and frees its slot.
TEST_F(Search, ANegativeStartPositionIsNoFullStack) {
    ark_.Datapointer.LoadPointer(a_);
    current().Pos = -1;
    NewLogLines();
    EXPECT_EQ(headers().ScanForString("Y", true), e_);
    EXPECT_EQ(ark_.PosStack.top, 0);
    EXPECT_EQ(log_.ErrorCount(), 0);
    // A failed one cannot load its start again and puts the image back as it was.
    ark_.Datapointer.LoadPointer(a_);
    current().Pos = -1;
    EXPECT_EQ(headers().ScanForString("Missing", true), -1);
    EXPECT_EQ(ark_.PosStack.top, 0);
    EXPECT_EQ(current().Pos, -1);
    EXPECT_EQ(current().HeaderPos, RecordAt(a_).HeaderPos);
}

// Flags is added to; a file may hold any value there, also the largest.
TEST_F(Headers, NamingARecordWithTheLargestFlagsWrapsRound) {
    ark_.Datapointer.NewDown();
    current().Flags = INT32_MAX;
    headers().WriteHeader("Hosts");
    EXPECT_EQ(current().Flags, INT32_MIN);
    EXPECT_EQ(RecordAt(256).Flags, INT32_MIN);
}

// The header written is NameCapacity + 8 bytes of the image: the capacity is fixed to the image.
TEST_F(Headers, TheNameCapacityIsTheImagesAndFixed) {
    static_assert(tHeaderObject::NameCapacity + 8 ==
                  static_cast<std::int32_t>(sizeof(tHeaderObject::Image)));
    static_assert(!std::is_assignable_v<decltype((headers().NameCapacity)), std::int32_t>);
    headers().AddHeader(1, "x");
    EXPECT_EQ(FileSize(), 256 + 256 + 264);
}

}  // namespace
}  // namespace ferrolin
