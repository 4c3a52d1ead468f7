// Damaged database files: every walk ends, no read goes past its buffer, and each refusal is one
// report line and one more error.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "db/byte_order.h"
#include "db/data_block.h"
#include "db/pointer_record.h"
#include "db/report_codes.h"
#include "db/testing/database_fixture.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Write = WriteRecordingFile::WriteAt;

class DamagedFile : public DatabaseFixture {
protected:
    PointerRecord& current() { return ark_.Datapointer.Record; }
    std::string Refusal(const std::string& task, int codePosition) {
        return "PELAPI: ERROR 13 Feil i data FILENAME:" + fileName_ + " TASK:" + task +
               " CODE POSITION:" + std::to_string(codePosition);
    }
    // Three records in a column, 256, 512, 768, the last one linking back to the first.
    void MakeDownCycle() {
        for (int index = 0; index < 3; ++index) ark_.Datapointer.NewDown();
        PokeI32(768 + pointer_offsets::kDown, 256);
        ark_.Datapointer.LoadPointer(0);
        NewLogLines();
    }
    void PokeBlockSize(std::int32_t position, std::int32_t blockSize) {
        PokeI32(position, blockSize);
        Poke(position + 4, std::string(12, '\0'));
    }
};

TEST_F(DamagedFile, ACycleOfDownLinksEndsEveryWalk) {
    MakeDownCycle();
    EXPECT_EQ(ark_.Datapointer.GoLast(), -1);
    EXPECT_EQ(ark_.LastError(), kDamagedContent);
    EXPECT_EQ(log_.ErrorCount(), 1);
    const std::vector<std::string> lines = NewLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Refusal("links form a cycle at 512", 13));

    EXPECT_EQ(ark_.HeaderObject.ScanForString("Missing", true), -1);
    EXPECT_EQ(ark_.PosStack.top, 0);
    EXPECT_EQ(log_.ErrorCount(), 2);

    ark_.Datapointer.Filter = [] { return false; };
    ark_.Datapointer.LoadPointer(256);
    EXPECT_EQ(ark_.Datapointer.GoDown(), -1);
    EXPECT_EQ(log_.ErrorCount(), 3);
}

TEST_F(DamagedFile, ARightLinkToItselfEndsTheSearch) {
    ark_.HeaderObject.AddHeader(1, "Loop");
    PokeI32(256 + pointer_offsets::kRight, 256);
    NewLogLines();
    EXPECT_EQ(ark_.HeaderObject.ScanForString("Missing", true), -1);
    EXPECT_EQ(ark_.PosStack.top, 0);
    EXPECT_EQ(current().Pos, 256);
    EXPECT_EQ(log_.ErrorCount(), 1);
}

TEST_F(DamagedFile, AHeaderOfTheWrongLengthIsRefusedAndNotWrittenOver) {
    ark_.HeaderObject.AddHeader(1, "Hosts");
    PokeI32(512, 100);
    NewLogLines();
    EXPECT_EQ(ark_.HeaderObject.ReadHeader(), "");
    EXPECT_EQ(ark_.LastError(), kDamagedContent);
    EXPECT_THAT(NewLogLines(), ElementsAre(Refusal("bad header length 100 at 512", 14)));
    EXPECT_EQ(ark_.HeaderObject.ScanForString("Hosts", true), -1);
    const std::string before = Bytes(512);
    ark_.HeaderObject.WriteHeader("Other");
    EXPECT_EQ(Bytes(512), before);
    EXPECT_EQ(log_.ErrorCount(), 3);
}

TEST_F(DamagedFile, APayloadLongerThanTheDestinationIsCut) {
    ark_.Datapointer.NewDown();
    std::vector<std::uint8_t> payload(500);
    for (std::size_t index = 0; index < payload.size(); ++index) {
        payload[index] = static_cast<std::uint8_t>(index);
    }
    ark_.WriteData(payload);
    NewLogLines();
    std::array<std::uint8_t, 440> buffer{};
    buffer.fill(0xEE);
    EXPECT_EQ(ark_.ReadData(std::span(buffer).first(432)), 432);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 432, payload.begin()));
    EXPECT_EQ(buffer[432], 0xEE);
    EXPECT_EQ(buffer[439], 0xEE);
    EXPECT_THAT(NewLogLines(), ElementsAre(Refusal("payload of 500 bytes cut to 432", 17)));
    EXPECT_EQ(log_.ErrorCount(), 1);
}

TEST_F(DamagedFile, TwoPiecesLongerThanTheDestinationAreCut) {
    ark_.Datapointer.NewDown();
    ark_.WriteData(std::vector<std::uint8_t>(300, 'a'));
    const std::int32_t head = current().DataPos;
    ark_.WriteData(std::vector<std::uint8_t>(300, 'b'));
    current().HeadDataPos = head;
    ark_.Datapointer.SavePointer();
    NewLogLines();
    std::array<std::uint8_t, 432> buffer{};
    EXPECT_EQ(ark_.ReadData(buffer), 432);
    EXPECT_EQ(buffer[299], 'a');
    EXPECT_EQ(buffer[300], 'b');
    EXPECT_EQ(buffer[431], 'b');
    EXPECT_THAT(NewLogLines(), ElementsAre(Refusal("payload of 300 bytes cut to 132", 17)));
}

TEST_F(DamagedFile, BadBlockSizesAreRefused) {
    struct Case {
        std::int32_t headSize;  // 0: one piece
        std::int32_t lastSize;
        std::string line;
    };
    const Case cases[] = {
        {0, -5, "bad block size -5 at 100000"},
        {0, 3, "bad block size 3 at 100000"},
        {kMaxFirstPiece + 17, 20, "first piece of 262145 bytes too large at 100016"},
        {-1, 20, "bad block size -1 at 100016"},
    };
    const int codes[] = {16, 16, 18, 16};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ark_.Datapointer.LoadPointer(0);
        ark_.Datapointer.NewDown();
        current().DataPos = 100000;
        current().HeadDataPos = c.headSize != 0 ? 100016 : 0;
        ark_.Datapointer.SavePointer();
        PokeBlockSize(100000, c.lastSize);
        if (c.headSize != 0) PokeBlockSize(100016, c.headSize);
        NewLogLines();
        std::array<std::uint8_t, 432> buffer{};
        EXPECT_EQ(ark_.ReadData(buffer), 0);
        EXPECT_THAT(NewLogLines(), ElementsAre(Refusal(c.line, codes[index++])));
    }
}

TEST_F(DamagedFile, ATruncatedFileReadsAsFarAsItGoes) {
    ark_.Datapointer.NewDown();
    ark_.WriteData(std::vector<std::uint8_t>(432, 'h'));
    ark_.Datapointer.NewDown();  // 960, then cut off in the middle
    ASSERT_EQ(current().Pos, 960);
    ark_.Datapointer.LoadPointer(256);
    current().DataPos = 512;
    NewLogLines();
    // The payload: the block claims 432 bytes, 100 are left after the cut below.
    auto cutFile = [&](std::int64_t size) {
        std::unique_ptr<BinaryFile> file = ark_.DetachFile();
        const std::string keep = Bytes(0, size);
        EXPECT_EQ(file->Close(), kErrorSuccess);
        root_.WriteBytes(fileName_, keep);
        std::unique_ptr<BinaryFile> reopened;
        ASSERT_EQ(files_.OpenBinary(fileName_, BinaryOpenMode::ReadWrite, reopened), kErrorSuccess);
        auto recording = std::make_unique<WriteRecordingFile>(std::move(reopened));
        file_ = recording.get();
        ark_.AttachFile(std::move(recording), fileName_);
    };
    cutFile(512 + 16 + 100);
    ark_.Datapointer.LoadPointer(256);
    std::array<std::uint8_t, 432> buffer{};
    EXPECT_EQ(ark_.ReadData(buffer), 100);
    EXPECT_EQ(buffer[99], 'h');
    EXPECT_EQ(ark_.Datapointer.GoDown(), -256);  // 960 is past the end now
    EXPECT_EQ(current().Pos, 256);
    EXPECT_THAT(NewLogLines(), ElementsAre(Refusal("payload outside the file at 512", 15),
                                           Refusal("record outside the file at 960", 15)));
}

TEST_F(DamagedFile, NegativePositionsAreNeverSoughtOrRead) {
    ark_.Datapointer.NewDown();
    current().Down = -512;
    current().HeaderPos = -4;
    current().DataPos = -16;
    const std::int64_t reads = ark_.ReadCount();
    NewLogLines();
    EXPECT_EQ(ark_.Datapointer.GoDown(), -256);
    EXPECT_EQ(ark_.HeaderObject.ReadHeader(), "");
    std::array<std::uint8_t, 8> buffer{};
    EXPECT_EQ(ark_.ReadData(buffer), 0);
    EXPECT_EQ(ark_.ReadCount(), reads);
    EXPECT_THAT(NewLogLines(), ElementsAre(Refusal("record outside the file at -512", 15),
                                           Refusal("header outside the file at -4", 15),
                                           Refusal("data block outside the file at -16", 15)));
    EXPECT_EQ(log_.ErrorCount(), 3);
}

// No structure lives inside the FileHeader. A FileHeader whose Down is 8 holds that 8 at the
// Pos field of a record at 8, so the check of Pos alone would take it.
TEST_F(DamagedFile, PositionsInsideTheFileHeaderAreNeverReadOrWritten) {
    ark_.Datapointer.NewDown();
    ark_.WriteData(std::vector<std::uint8_t>(4, 'd'));
    ark_.HeaderObject.WriteHeader("Hosts");
    PokeI32(pointer_offsets::kDown, 8);
    ark_.Datapointer.LoadPointer(0);
    NewLogLines();
    TakeWrites();
    const std::int64_t reads = ark_.ReadCount();
    EXPECT_EQ(ark_.Datapointer.GoDown(), -256);
    EXPECT_EQ(current().Pos, 0);
    EXPECT_EQ(ark_.Datapointer.NewDown(), 0);  // appended; the link to 8 is dropped, not followed
    EXPECT_EQ(ark_.ReadCount(), reads);
    EXPECT_THAT(NewLogLines(),
                ElementsAre(Refusal("record inside the file header at 8", 25),
                            Refusal("neighbour outside the file at 8 dropped from 0", 15),
                            "PELAPI: Datapointer.NewDown pos: 796"));

    struct Case {
        const char* name;
        std::int32_t PointerRecord::*field;
        std::int32_t position;
        std::function<void(tDataArk&)> use;
        const char* refusal;
    };
    std::array<std::uint8_t, 8> buffer{};
    const Case cases[] = {
        {"header read", &PointerRecord::HeaderPos, 100,
         [](tDataArk& ark) { EXPECT_EQ(ark.HeaderObject.ReadHeader(), ""); },
         "header inside the file header at 100"},
        {"header rewrite", &PointerRecord::HeaderPos, 100,
         [](tDataArk& ark) { ark.HeaderObject.WriteHeader("Other"); },
         "header inside the file header at 100"},
        {"data read", &PointerRecord::DataPos, 16,
         [&buffer](tDataArk& ark) { EXPECT_EQ(ark.ReadData(buffer), 0); },
         "data block inside the file header at 16"},
        {"first piece", &PointerRecord::HeadDataPos, 200,
         [&buffer](tDataArk& ark) { EXPECT_EQ(ark.ReadData(buffer), 0); },
         "data block inside the file header at 200"},
        {"store", &PointerRecord::Pos, 4, [](tDataArk& ark) { ark.Datapointer.SavePointer(); },
         "record inside the file header at 4"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_EQ(ark_.Datapointer.LoadPointer(256), 0);
        current().*test.field = test.position;
        NewLogLines();
        test.use(ark_);
        EXPECT_THAT(NewLogLines(), ElementsAre(Refusal(test.refusal, 25)));
    }
    for (const Write& write : TakeWrites()) {
        EXPECT_TRUE(write.position >= kPointerRecordSize ||
                    (write.position == 0 && write.length == kPointerRecordSize))
            << write;
    }
}

// The search's reads, in order: the FileHeader (1), then for each record its load (2, 5, 8 ...)
// and its header's length and whole record (3 and 4, 6 and 7 ...). A failed load ends the walk;
// a failed header read makes that record count as unnamed and the walk goes on.
TEST_F(DamagedFile, FailingReadsDuringASearchEndItQuietlyEnough) {
    for (int index = 0; index < 20; ++index) {
        ark_.HeaderObject.AddHeader(1, "Record " + std::to_string(index));
    }
    constexpr std::int32_t kStart = 256, kTarget = 256 + 19 * 520;
    for (std::uint32_t nth = 1; nth <= 12; ++nth) {
        SCOPED_TRACE(nth);
        const bool loadFails = nth == 1 || nth % 3 == 2;
        ark_.Datapointer.LoadPointer(kStart);
        NewLogLines();
        files_.ClearFaults();
        files_.FailRead(nth, kErrorReadFault, 3);
        EXPECT_EQ(ark_.HeaderObject.ScanForString("Record 19", true), loadFails ? -1 : kTarget);
        EXPECT_EQ(current().Pos, loadFails ? kStart : kTarget);
        EXPECT_EQ(ark_.PosStack.top, 0);
        const std::string failure =
            "PELAPI: ERROR 30 Lesefeil FILENAME:" + fileName_ + " TASK:read file CODE POSITION:10";
        if (loadFails) {
            EXPECT_THAT(NewLogLines(),
                        ElementsAre(failure, "PELAPI: ScanForString Failed. Search: Record 19"));
        } else {
            EXPECT_THAT(NewLogLines(), ElementsAre(failure));
        }
    }
}

TEST_F(DamagedFile, RefusalsWithoutLoggingCountNothing) {
    MakeDownCycle();
    log_.SetLogEnabled(false);
    EXPECT_EQ(ark_.Datapointer.GoLast(), -1);
    EXPECT_EQ(ark_.LastError(), kDamagedContent);
    EXPECT_EQ(log_.ErrorCount(), 0);
    log_.SetLogEnabled(true);
    EXPECT_THAT(NewLogLines(), IsEmpty());
}

// A tree as the application finds it: "System" (256), "Hosts" (776) with one host (1296).
class DamagedTree : public DamagedFile {
protected:
    void SetUp() override {
        Add(1, "System");
        Add(1, "Hosts");
        Add(4, "host");
        ark_.WriteData(std::vector<std::uint8_t>(432, 'h'));
        ark_.Datapointer.LoadPointer(0);
        NewLogLines();
    }
    static constexpr std::int32_t kSystem = 256, kHosts = 776, kHost = 1296;
};

// A record whose Pos field does not say where it lies would be stored somewhere else: loading
// it is refused, the image stays, and nothing is written.
TEST_F(DamagedTree, ARecordWhosePosIsNotWhereItLiesIsRefused) {
    const std::int32_t claims[] = {0, 1 << 30, -1, kHost + 1};
    for (const std::int32_t claim : claims) {
        SCOPED_TRACE(claim);
        PokeI32(kHost + pointer_offsets::kPos, claim);
        const std::string before = Bytes(0);
        const std::int64_t errors = log_.ErrorCount();
        ASSERT_EQ(ark_.HeaderObject.ScanForString("Hosts", true), kHosts);
        // The application's write-back: to the last host, then a new one below it.
        EXPECT_EQ(ark_.Datapointer.GoRight(), -256);
        EXPECT_EQ(current().Pos, kHosts);
        EXPECT_EQ(ark_.LastError(), kDamagedContent);
        EXPECT_EQ(log_.ErrorCount(), errors + 1);
        EXPECT_THAT(
            NewLogLines(),
            ElementsAre(Refusal("record at 1296 claims position " + std::to_string(claim), 22)));
        EXPECT_EQ(Bytes(0), before);
        EXPECT_EQ(ark_.HeaderObject.ScanForString("Hosts", true), kHosts);
    }
}

// A walk that meets such a record stops there; the stack stays as it was.
TEST_F(DamagedTree, ASearchEndsAtAMisplacedRecord) {
    PokeI32(kSystem + pointer_offsets::kPos, -1);
    EXPECT_EQ(ark_.HeaderObject.ScanForString("Hosts", true), -1);
    EXPECT_EQ(ark_.PosStack.top, 0);
    EXPECT_EQ(current().Pos, 0);
    const std::vector<std::string> lines = NewLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Refusal("record at 256 claims position -1", 22));
    EXPECT_EQ(lines[1], "PELAPI: ScanForString Failed. Search: Hosts");
}

// What an insertion cut short leaves: the forward link written, the new record not. The next
// insertion at that place must not take itself for the missing neighbour.
TEST_F(DamagedFile, ALinkPastTheEndIsNoNeighbourForAnInsertion) {
    struct Case {
        const char* name;
        std::int32_t (tDatapointer::*insert)();
        std::size_t forwardOffset;
        std::int32_t PointerRecord::*forward;
        std::int32_t PointerRecord::*back;
        std::int32_t fromEnd;  // the damaged link, relative to the end of the file
    };
    const Case cases[] = {
        {"down, at the end", &tDatapointer::NewDown, pointer_offsets::kDown, &PointerRecord::Down,
         &PointerRecord::Up, 0},
        {"right, at the end", &tDatapointer::NewRight, pointer_offsets::kRight,
         &PointerRecord::Right, &PointerRecord::Left, 0},
        {"left, at the end", &tDatapointer::NewLeft, pointer_offsets::kLeft, &PointerRecord::Left,
         &PointerRecord::Right, 0},
        {"down, half inside", &tDatapointer::NewDown, pointer_offsets::kDown, &PointerRecord::Down,
         &PointerRecord::Up, -100},
        {"down, far beyond", &tDatapointer::NewDown, pointer_offsets::kDown, &PointerRecord::Down,
         &PointerRecord::Up, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ark_.Datapointer.LoadPointer(0);
        ark_.Datapointer.GoLast();
        ark_.Datapointer.Direction = 1;
        ark_.Datapointer.NewDown();
        const std::int32_t p = current().Pos;
        const auto end = static_cast<std::int32_t>(FileSize());
        PokeI32(p + static_cast<std::int32_t>(c.forwardOffset), end + c.fromEnd);
        ark_.Datapointer.LoadPointer(p);
        NewLogLines();
        const std::int64_t errors = log_.ErrorCount();
        TakeWrites();
        EXPECT_EQ((ark_.Datapointer.*c.insert)(), 0);
        const std::int32_t n = current().Pos;
        EXPECT_EQ(n, end);
        EXPECT_THAT(TakeWrites(), ElementsAre(Write{n, 256}, Write{p, 256}));
        EXPECT_EQ(RecordAt(p).*c.forward, n);
        EXPECT_EQ(RecordAt(n).*c.back, p);
        EXPECT_EQ(RecordAt(n).*c.forward, 0);
        EXPECT_EQ(current().*c.forward, 0);
        EXPECT_EQ(log_.ErrorCount(), errors + 1);
        const std::vector<std::string> lines = NewLogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0],
                  Refusal("neighbour outside the file at " + std::to_string(end + c.fromEnd) +
                              " dropped from " + std::to_string(p),
                          15));
    }
}

// A new record that never reached the file (made while the database was read-only) is not in
// the file; an insertion next to it would write it where its own new record goes, linking that
// to itself.
TEST_F(DamagedFile, NoInsertionNextToARecordThatIsNotInTheFile) {
    ark_.Datapointer.NewDown();
    engine_.ReadOnly = true;
    ark_.Datapointer.NewDown();
    engine_.ReadOnly = false;
    ASSERT_EQ(current().Pos, 512);
    ASSERT_EQ(FileSize(), 512);
    NewLogLines();
    const std::string before = Bytes(0);
    using Insert = std::int32_t (tDatapointer::*)();
    for (const Insert insert :
         {&tDatapointer::NewDown, &tDatapointer::NewRight, &tDatapointer::NewLeft}) {
        EXPECT_EQ((ark_.Datapointer.*insert)(), -1);
        EXPECT_EQ(current().Pos, 512);
    }
    EXPECT_EQ(Bytes(0), before);
    const std::string refusal = Refusal("record outside the file at 512", 15);
    EXPECT_THAT(NewLogLines(), ElementsAre(refusal, refusal, refusal));
}

// A new record whose store failed or was cut short is not linked from anywhere: the insertion
// inserts nothing and the current record stays as it was, in the file and in memory, so the
// next insertion goes on from it.
TEST_F(DamagedFile, ANewRecordNotWrittenWholeIsNotLinked) {
    const struct {
        const char* name;
        std::function<void(FaultInjectingFileSystem&)> fault;
    } cases[] = {
        {"fails", [](FaultInjectingFileSystem& fs) { fs.FailWrite(1, kErrorDiskFull); }},
        {"torn", [](FaultInjectingFileSystem& fs) { fs.FailWrite(1, kErrorDiskFull, 7); }},
        {"short", [](FaultInjectingFileSystem& fs) { fs.ShortenWrite(1, 7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ark_.Datapointer.LoadPointer(0);
        ark_.Datapointer.GoLast();
        ark_.Datapointer.Direction = 1;
        ark_.Datapointer.NewDown();
        const std::int32_t p = current().Pos;
        const std::string before = Bytes(0);
        c.fault(files_);
        EXPECT_EQ(ark_.Datapointer.NewDown(), -1);
        EXPECT_EQ(current().Pos, p);
        EXPECT_EQ(current().Down, 0);
        EXPECT_EQ(Bytes(0).substr(0, before.size()), before);
        files_.ClearFaults();
        EXPECT_EQ(ark_.Datapointer.NewDown(), 0);
        EXPECT_EQ(RecordAt(p).Down, current().Pos);
        EXPECT_EQ(RecordAt(current().Pos).Up, p);
    }
}

// A FileHeader that cannot be loaded leaves the cursor on no record of the file: nothing is
// stored or appended from there, so the damaged FileHeader and the tree behind it stay.
TEST_F(DamagedFile, NothingIsWrittenFromAFileHeaderThatCouldNotBeLoaded) {
    Add(1, "Hosts");
    PokeI32(pointer_offsets::kPos, 5);
    ark_.Datapointer.SetUp();
    const std::string before = Bytes(0);
    NewLogLines();
    ark_.HeaderObject.AddHeader(1, "New");
    EXPECT_EQ(ark_.WriteData(std::vector<std::uint8_t>(4, 'd')), -4);
    EXPECT_EQ(ark_.Datapointer.SavePointer(), 0);
    EXPECT_EQ(Bytes(0), before);
    const std::string refusal = Refusal("record not read from the file at 0", 15);
    // The insertion, the data and the store; the name of the record not inserted is not written.
    EXPECT_THAT(NewLogLines(), ElementsAre(refusal, refusal, refusal));
    // A successful load makes the cursor usable again.
    ASSERT_EQ(ark_.Datapointer.LoadPointer(256), 0);
    ark_.HeaderObject.WriteHeader("Hosts again");
    EXPECT_EQ(ark_.HeaderObject.ReadHeader(), "Hosts again");
}

// The second piece of two-piece data starts 16 bytes after DataPos: near the last position a
// 32-bit field can name, that is beyond any position, and refused (not an overflow).
TEST_F(DamagedFile, ASecondPieceBeyondThe32BitPositionsIsRefused) {
    constexpr std::int32_t kLast = INT32_MAX - 8;  // its prefix reaches past 2^31
    ark_.Datapointer.NewDown();
    ark_.WriteData(std::vector<std::uint8_t>(3, 'a'));
    current().HeadDataPos = current().DataPos;
    current().DataPos = kLast;
    ark_.Datapointer.SavePointer();
    PokeBlockSize(kLast, 20);  // a sparse file of 2 GiB
    NewLogLines();
    std::array<std::uint8_t, 432> buffer{};
    EXPECT_EQ(ark_.ReadData(buffer), 3);
    EXPECT_EQ(buffer[2], 'a');
    EXPECT_EQ(ark_.LastError(), kDamagedContent);
    EXPECT_THAT(NewLogLines(),
                ElementsAre(Refusal("payload outside the file at " + std::to_string(kLast), 15)));
}

}  // namespace
}  // namespace ferrolin
