// The Datapointer: loading and storing records, the three insertions and the four moves.
#include <gtest/gtest.h>

#include "db/byte_order.h"
#include "db/testing/database_fixture.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Write = WriteRecordingFile::WriteAt;

class Datapointer : public DatabaseFixture {
protected:
    tDatapointer& pointer() { return ark_.Datapointer; }
    PointerRecord& current() { return ark_.Datapointer.Record; }
};

TEST_F(Datapointer, OnANewFileTheFileHeaderIsCurrentAndNoMoveGoesAnywhere) {
    EXPECT_EQ(current().Pos, 0);
    EXPECT_EQ(current().RecordSize, 256);
    EXPECT_EQ(current().Signature.View(), kFileSignature);
    struct Case {
        std::int32_t (tDatapointer::*move)();
        std::uint8_t direction;
        const char* line;
    };
    const Case cases[] = {
        {&tDatapointer::GoDown, 1, "PELAPI: There is no pointer down from pos 0"},
        {&tDatapointer::GoUp, 2, "PELAPI: There is no pointer up from pos 0"},
        {&tDatapointer::GoLeft, 3, "PELAPI: There is no pointer left from pos 0"},
        {&tDatapointer::GoRight, 4, "PELAPI: There is no pointer right from pos 0"},
    };
    for (const Case& c : cases) {
        NewLogLines();
        pointer().Direction = 0;
        EXPECT_EQ((pointer().*c.move)(), -1);
        EXPECT_EQ(pointer().Direction, c.direction);
        EXPECT_EQ(current().Pos, 0);
        EXPECT_THAT(NewLogLines(), ElementsAre(c.line));
    }
    pointer().Direction = 1;
    EXPECT_EQ(pointer().GoLast(), -1);
    EXPECT_EQ(pointer().Direction, 2);
    EXPECT_THAT(NewLogLines(), IsEmpty());
}

TEST_F(Datapointer, TheFirstRecordFollowsTheFileHeader) {
    NewLogLines();
    EXPECT_EQ(pointer().NewDown(), 0);
    // The new record first, then the link to it.
    EXPECT_THAT(TakeWrites(), ElementsAre(Write{256, 256}, Write{0, 256}));
    EXPECT_EQ(current().Pos, 256);
    EXPECT_EQ(pointer().Direction, 1);  // no neighbour to repair
    EXPECT_EQ(FileSize(), 512);
    EXPECT_THAT(NewLogLines(), ElementsAre("PELAPI: Datapointer.NewDown pos: 256"));

    const PointerRecord header = RecordAt(0);
    EXPECT_EQ(header.Down, 256);
    EXPECT_EQ(header.Created, 0.0);
    EXPECT_GT(header.Modified, 0.0);
    const PointerRecord created = RecordAt(256);
    EXPECT_EQ(created.RecordSize, 256);
    EXPECT_EQ(created.Pos, 256);
    for (const std::int32_t PointerRecord::*field :
         {&PointerRecord::Up, &PointerRecord::Down, &PointerRecord::Left, &PointerRecord::Right,
          &PointerRecord::Flags, &PointerRecord::HeaderPos, &PointerRecord::DataPos,
          &PointerRecord::ListTag, &PointerRecord::HeadDataPos, &PointerRecord::SourcePos}) {
        EXPECT_EQ(created.*field, 0);
    }
    EXPECT_GT(created.Created, 0.0);
    EXPECT_LE(created.Created, created.Modified);
    EXPECT_EQ(created.Signature.View(), kFileSignature);
    const std::string bytes = Bytes(256, 256);
    EXPECT_EQ(bytes.substr(136), std::string(120, '\0'));
    EXPECT_EQ(bytes.substr(88, 16), std::string(16, '\0'));
}

// Each insertion in the middle of a chain: the current record with its new forward link, the new
// record, then the former neighbour with its back link; Direction is what the repair left.
TEST_F(Datapointer, InsertionsBetweenTwoRecordsRepairBothLinks) {
    struct Case {
        const char* name;
        std::int32_t (tDatapointer::*insert)();
        std::int32_t PointerRecord::*forward;
        std::int32_t PointerRecord::*back;
        std::uint8_t direction;
        bool stopsOnTheNewRecord;  // LastAccepted: the repair steps up to it
    };
    const Case cases[] = {
        {"NewDown", &tDatapointer::NewDown, &PointerRecord::Down, &PointerRecord::Up, 2, true},
        {"NewRight", &tDatapointer::NewRight, &PointerRecord::Right, &PointerRecord::Left, 3,
         false},
        {"NewLeft", &tDatapointer::NewLeft, &PointerRecord::Left, &PointerRecord::Right, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointer().NewDown();  // P, a record of its own below the chain so far
        const std::int32_t p = current().Pos;
        (pointer().*c.insert)();  // Q, P's neighbour
        const std::int32_t q = current().Pos;
        pointer().LoadPointer(p);
        pointer().Direction = 9;
        pointer().LastAccepted = 9;
        TakeWrites();
        (pointer().*c.insert)();  // N, between P and Q
        const std::int32_t n = current().Pos;
        EXPECT_EQ(n, q + 256);
        EXPECT_THAT(TakeWrites(), ElementsAre(Write{n, 256}, Write{p, 256}, Write{q, 256}));
        EXPECT_EQ(RecordAt(p).*c.forward, n);
        EXPECT_EQ(RecordAt(n).*c.back, p);
        EXPECT_EQ(RecordAt(n).*c.forward, q);
        EXPECT_EQ(RecordAt(q).*c.back, n);
        EXPECT_EQ(current().*c.back, p);
        EXPECT_EQ(pointer().Direction, c.direction);
        EXPECT_EQ(pointer().LastAccepted, c.stopsOnTheNewRecord ? n : 9);
        pointer().GoLast();
    }
}

// Above the first record of a column the new record becomes the first (its parent's Right);
// above a later one it goes between it and the one above. Written whole first, then the link to
// it, then the moved record's own links.
TEST_F(Datapointer, AnInsertionAboveTakesTheRecordsPlaceInItsColumn) {
    pointer().NewDown();
    const std::int32_t parent = current().Pos;
    pointer().NewRight();
    const std::int32_t first = current().Pos;
    pointer().NewDown();
    const std::int32_t second = current().Pos;

    TakeWrites();
    EXPECT_EQ(pointer().NewAbove(), 0);
    const std::int32_t above = current().Pos;
    EXPECT_THAT(TakeWrites(),
                ElementsAre(Write{above, 256}, Write{first, 256}, Write{second, 256}));
    EXPECT_EQ(RecordAt(first).Down, above);
    EXPECT_EQ(RecordAt(above).Up, first);
    EXPECT_EQ(RecordAt(above).Down, second);
    EXPECT_EQ(RecordAt(second).Up, above);

    pointer().LoadPointer(first);
    EXPECT_EQ(pointer().NewAbove(), 0);
    const std::int32_t top = current().Pos;
    EXPECT_THAT(TakeWrites(), ElementsAre(Write{top, 256}, Write{parent, 256}, Write{first, 256}));
    EXPECT_EQ(RecordAt(parent).Right, top);
    EXPECT_EQ(RecordAt(top).Left, parent);
    EXPECT_EQ(RecordAt(top).Up, 0);
    EXPECT_EQ(RecordAt(top).Down, first);
    EXPECT_EQ(RecordAt(first).Up, top);
    EXPECT_EQ(RecordAt(first).Left, 0);

    // Nothing leads to a top-level record but the file header's Down: no place above it.
    pointer().LoadPointer(parent);
    EXPECT_EQ(pointer().NewAbove(), -1);
    EXPECT_EQ(current().Pos, parent);
    // A record not stored whole is linked to nothing.
    const std::string before = Bytes(0, FileSize());
    pointer().LoadPointer(second);
    files_.FailWrite(1, kErrorDiskFull, 100);
    EXPECT_EQ(pointer().NewAbove(), -1);
    files_.ClearFaults();
    EXPECT_EQ(current().Pos, second);
    EXPECT_EQ(Bytes(0, static_cast<std::int64_t>(before.size())), before);
}

TEST_F(Datapointer, ADownInsertInTheMiddleLeavesDirectionUpSoTheNextInsertsNothing) {
    pointer().NewDown();
    pointer().NewDown();
    pointer().LoadPointer(256);
    pointer().NewDown();
    EXPECT_EQ(pointer().Direction, 2);
    const std::int64_t size = FileSize();
    EXPECT_EQ(pointer().NewInDirection(), -1);
    EXPECT_EQ(FileSize(), size);
    pointer().Direction = 3;
    EXPECT_EQ(pointer().NewInDirection(), 0);
    EXPECT_EQ(FileSize(), size + 256);
    EXPECT_EQ(current().Right, 768);  // a new record left of the one inserted before
}

TEST_F(Datapointer, TheTreeIsReadAsFirstChildAndNextSibling) {
    pointer().NewDown();              // 256: a top-level record
    pointer().NewRight();             // 512: its first child
    EXPECT_EQ(pointer().GoUp(), -1);  // a first child has no Up ...
    EXPECT_EQ(current().Pos, 512);
    EXPECT_EQ(pointer().GoLeft(), 0);  // ... its parent is on its Left
    EXPECT_EQ(current().Pos, 256);
    EXPECT_EQ(pointer().GoRight(), 0);
    pointer().NewDown();  // 768: the child's next sibling
    pointer().NewDown();  // 1024
    EXPECT_EQ(current().Left, 0);
    EXPECT_EQ(pointer().GoUp(), 0);
    EXPECT_EQ(current().Pos, 768);
    EXPECT_EQ(pointer().Direction, 2);
    pointer().LoadPointer(512);
    EXPECT_EQ(pointer().GoLast(), 0);
    EXPECT_EQ(current().Pos, 1024);
    EXPECT_EQ(pointer().Direction, 2);
    EXPECT_EQ(pointer().GoLast(), -1);
    EXPECT_EQ(current().Pos, 1024);
    EXPECT_EQ(pointer().GoDown(), -1);
    EXPECT_EQ(pointer().Direction, 1);
}

TEST_F(Datapointer, AFilteredWalkPassesOverRefusedRecords) {
    // 256 .. 1280: five records in a column; ListTag 1 marks those the filter refuses.
    for (int index = 0; index < 5; ++index) pointer().NewDown();
    for (std::int32_t refused : {512, 768, 1280}) {
        pointer().LoadPointer(refused);
        current().ListTag = 1;
        pointer().SavePointer();
    }
    pointer().Filter = [this] { return current().ListTag != 1; };
    pointer().LoadPointer(256);
    EXPECT_EQ(pointer().GoDown(), 0);
    EXPECT_EQ(current().Pos, 1024);
    EXPECT_EQ(pointer().LastAccepted, 1024);
    // The last record is refused and has nothing below: the walk stays on it, loaded again.
    const std::int64_t reads = ark_.ReadCount();
    EXPECT_EQ(pointer().GoDown(), -1);
    EXPECT_EQ(current().Pos, 1280);
    EXPECT_EQ(ark_.ReadCount(), reads + 2);
    EXPECT_EQ(pointer().GoUp(), 0);
    EXPECT_EQ(current().Pos, 1024);
    EXPECT_EQ(pointer().Direction, 2);
    pointer().GoUp();
    EXPECT_EQ(current().Pos, 256);
}

TEST_F(Datapointer, ReadOnlyInsertionsChangeOnlyTheImage) {
    pointer().NewDown();
    pointer().NewDown();
    pointer().LoadPointer(256);
    engine_.ReadOnly = true;
    TakeWrites();
    EXPECT_EQ(pointer().NewDown(), 0);
    EXPECT_EQ(pointer().SavePointer(), 0);
    EXPECT_THAT(TakeWrites(), IsEmpty());
    EXPECT_EQ(FileSize(), 768);
    EXPECT_EQ(current().Pos, 768);  // where it would have gone
    EXPECT_EQ(current().Up, 256);
    EXPECT_EQ(current().Down, 512);
    EXPECT_EQ(RecordAt(256).Down, 512);
    EXPECT_EQ(log_.ErrorCount(), 0);
}

TEST_F(Datapointer, AShortLoadKeepsTheFormerImageBehindTheBytesThatArrived) {
    pointer().NewDown();
    current().ListTag = 77;
    pointer().SavePointer();
    pointer().LoadPointer(0);
    files_.ShortenRead(1, 12);  // RecordSize, Pos and Up only
    EXPECT_EQ(pointer().LoadPointer(256), -244);
    EXPECT_EQ(current().Pos, 256);
    EXPECT_EQ(current().Down, 256);  // still the FileHeader's
    EXPECT_EQ(current().ListTag, 0);
}

TEST_F(Datapointer, LinkRecordsGoToTheLinkFollowerOnlyWithFollowLinks) {
    pointer().NewDown();
    current().Flags = kFlagLinkRecord;
    pointer().SavePointer();
    std::vector<bool> calls;
    ark_.LinkFollower = [&calls](bool onLoad) {
        calls.push_back(onLoad);
        return 0;
    };
    pointer().LoadPointer(256);
    EXPECT_THAT(calls, IsEmpty());
    pointer().FollowLinks = true;
    pointer().LoadPointer(256);
    EXPECT_THAT(calls, ElementsAre(true));
    pointer().SetUp();
    EXPECT_FALSE(pointer().FollowLinks);
}

TEST_F(Datapointer, StoringSetsModifiedAndTheSignature) {
    pointer().NewDown();
    current().Signature.Assign("x");
    const DateTime before = current().Modified;
    EXPECT_EQ(pointer().SavePointer(), 0);
    EXPECT_GT(RecordAt(256).Modified, before);
    EXPECT_EQ(RecordAt(256).Signature.View(), kFileSignature);
    EXPECT_EQ(pointer().StorePointer(-256), -256);  // never written somewhere else instead
    EXPECT_EQ(ark_.LastError(), -1);
}

// An insertion that cannot find the file's end inserts nothing and logs no insertion.
TEST_F(Datapointer, AnInsertionWithoutTheFilesEndReportsIt) {
    pointer().NewDown();
    const std::string before = Bytes(0);
    file_->sizeError = kErrorReadFault;
    NewLogLines();
    using Insert = std::int32_t (tDatapointer::*)();
    for (const Insert insert :
         {&tDatapointer::NewDown, &tDatapointer::NewRight, &tDatapointer::NewLeft}) {
        EXPECT_EQ((pointer().*insert)(), -1);
        EXPECT_EQ(current().Pos, 256);
    }
    file_->sizeError = kErrorSuccess;
    EXPECT_EQ(Bytes(0), before);
    const std::string line =
        "PELAPI: ERROR 30 Lesefeil FILENAME:" + fileName_ + " TASK:file size CODE POSITION:12";
    EXPECT_THAT(NewLogLines(), ElementsAre(line, line, line));
}

// A record is stored over a whole record inside the file or appended at its end; a store that
// would reach past the end from inside would overlap whatever is appended next.
TEST_F(Datapointer, AStoreReplacesAWholeRecordOrAppends) {
    pointer().NewDown();  // the file is 512 bytes
    struct Case {
        std::int32_t position;
        bool stored;
    };
    const Case cases[] = {{256, true}, {400, false}, {511, false}, {512, true}, {1024, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const std::int64_t size = FileSize();
        NewLogLines();
        TakeWrites();
        EXPECT_EQ(pointer().StorePointer(c.position), c.stored ? 0 : -256);
        if (c.stored) {
            EXPECT_THAT(TakeWrites(), ElementsAre(Write{c.position, 256}));
            EXPECT_THAT(NewLogLines(), IsEmpty());
        } else {
            EXPECT_THAT(TakeWrites(), IsEmpty());
            EXPECT_EQ(FileSize(), size);
            EXPECT_THAT(NewLogLines(),
                        ElementsAre("PELAPI: ERROR 13 Feil i data FILENAME:" + fileName_ +
                                    " TASK:record outside the file at " +
                                    std::to_string(c.position) + " CODE POSITION:15"));
        }
    }
}

}  // namespace
}  // namespace ferrolin
