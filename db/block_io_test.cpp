// Block reads and writes, their accounting, the read-only guard, FileEnd and the report lines.
#include <gtest/gtest.h>

#include "db/cached_binary_file.h"
#include "db/error_message_table.h"
#include "db/report_codes.h"
#include "db/testing/database_fixture.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The escape ends after C5 because P is no hex digit.
const std::string kNotOpenText = "ER IKKE \xC5PEN";  // Windows-1252

// The tests start from a file that holds nothing but its 256-byte FileHeader. Block calls return
// the bytes moved minus the bytes asked for, so 0 is complete success; some refusals return a
// plain -1 instead.
class BlockIo : public DatabaseFixture {};

TEST_F(BlockIo, AShortReadAtTheEndIsNoError) {
    ark_.Datapointer.SeekPos(256 - 100);
    char buffer[256];
    const std::int64_t reads = ark_.ReadCount();
    const std::int64_t bytes = ark_.BytesRead();
    EXPECT_EQ(ark_.ReadBlock(buffer, 256), -156);
    EXPECT_EQ(ark_.Transferred(), 100);
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_EQ(ark_.ReadCount(), reads + 1);
    EXPECT_EQ(ark_.BytesRead(), bytes + 100);
    EXPECT_EQ(log_.ErrorCount(), 0);
}

TEST_F(BlockIo, ReadOnlyRefusesWritesWithoutTouchingAnything) {
    char three[3];
    ark_.Datapointer.SeekPos(0);
    ASSERT_EQ(ark_.ReadBlock(three, 3), 0);  // Transferred 3
    engine_.ReadOnly = true;
    ark_.SetLastError(7);
    NewLogLines();
    const std::int64_t writes = ark_.WriteCount();
    ark_.Datapointer.SeekPos(0);
    const char bytes[16] = {1, 2, 3};
    EXPECT_EQ(ark_.WriteBlock(bytes, 16), -1);
    EXPECT_EQ(ark_.WriteBlock(bytes, 16), -1);
    EXPECT_EQ(FileSize(), 256);
    EXPECT_EQ(ark_.LastError(), 7);
    EXPECT_EQ(ark_.Transferred(), 3);
    EXPECT_EQ(ark_.WriteCount(), writes);
    EXPECT_EQ(ark_.BytesWritten(), 0);
    EXPECT_THAT(TakeWrites(), IsEmpty());
    EXPECT_THAT(NewLogLines(), ElementsAre("PELAPI: write request on a readonly database.",
                                           "PELAPI: write request on a readonly database."));
    log_.SetVerbose(false);
    ark_.WriteBlock(bytes, 16);
    EXPECT_THAT(NewLogLines(), IsEmpty());
}

TEST_F(BlockIo, FileEndPositionsTheNextWriteAtTheEnd) {
    Poke(256, std::string(1000 - 256, 'x'));
    EXPECT_EQ(ark_.FileEnd(), 1000);
    EXPECT_EQ(ark_.WriteBlock("abcd", 4), 0);
    EXPECT_EQ(FileSize(), 1004);
    EXPECT_EQ(Bytes(1000), "abcd");
    EXPECT_EQ(ark_.WriteCount(), 1);
    EXPECT_EQ(ark_.BytesWritten(), 4);
    EXPECT_EQ(ark_.Transferred(), 4);
}

TEST_F(BlockIo, AFailedWriteIsCountedAndReported) {
    NewLogLines();
    files_.FailWrite(1, kErrorDiskFull, 10);
    ark_.FileEnd();
    const char bytes[16] = {};
    EXPECT_EQ(ark_.WriteBlock(bytes, 16), -6);
    EXPECT_EQ(ark_.LastError(), 112);
    EXPECT_EQ(ark_.Transferred(), 10);
    EXPECT_EQ(ark_.WriteCount(), 1);
    EXPECT_EQ(ark_.BytesWritten(), 16);  // the bytes asked for
    EXPECT_EQ(log_.ErrorCount(), 1);
    // 112 has no text: two blanks between the code and FILENAME.
    EXPECT_THAT(NewLogLines(), ElementsAre("PELAPI: ERROR 112  FILENAME:" + fileName_ +
                                           " TASK:write file CODE POSITION:9"));
}

TEST_F(BlockIo, AFailedReadIsReportedOnlyWithLoggingOn) {
    NewLogLines();
    const std::int64_t bytes = ark_.BytesRead();
    const std::int64_t reads = ark_.ReadCount();
    char buffer[256];
    files_.FailRead(1, kErrorReadFault, 20);
    ark_.Datapointer.SeekPos(0);
    EXPECT_EQ(ark_.ReadBlock(buffer, 256), -236);
    EXPECT_EQ(ark_.LastError(), 30);
    EXPECT_EQ(ark_.BytesRead(), bytes + 20);
    EXPECT_EQ(log_.ErrorCount(), 1);
    EXPECT_THAT(NewLogLines(), ElementsAre("PELAPI: ERROR 30 Lesefeil FILENAME:" + fileName_ +
                                           " TASK:read file CODE POSITION:10"));

    log_.SetLogEnabled(false);
    files_.FailRead(1, kErrorReadFault);
    ark_.Datapointer.SeekPos(0);
    ark_.ReadBlock(buffer, 256);
    EXPECT_EQ(ark_.LastError(), 30);
    EXPECT_EQ(ark_.ReadCount(), reads + 2);
    EXPECT_EQ(log_.ErrorCount(), 1);
    log_.SetLogEnabled(true);
    EXPECT_THAT(NewLogLines(), IsEmpty());
}

TEST_F(BlockIo, ReportLinesByteForByte) {
    struct Case {
        std::int32_t ioError;
        std::int32_t codePosition;
        std::string task;
        std::string line;
    };
    const std::string name = fileName_;
    const Case cases[] = {
        {5, 9, "write file",
         "PELAPI: ERROR 5 Ikke tilgang til fil/mappe FILENAME:" + name +
             " TASK:write file CODE POSITION:9"},
        {107, 10, "read file",
         "PELAPI: ERROR 107  FILENAME:" + name + " TASK:read file CODE POSITION:10"},
        {103, 11, "closing database",
         "PELAPI: ERROR 103 " + kNotOpenText + " FILENAME:" + name +
             " TASK:closing database CODE POSITION:11"},
        {1117, 10, "read file",
         "PELAPI: ERROR 1117 UKJENT FEILKODE FILENAME:" + name +
             " TASK:read file CODE POSITION:10"},
        {-1, 10, "read file",
         "PELAPI: ERROR -1 UKJENT FEILKODE FILENAME:" + name + " TASK:read file CODE POSITION:10"},
        {0, 6, "open database", "PELAPI: FILENAME:" + name + " TASK:open database"},
    };
    for (const Case& c : cases) {
        NewLogLines();
        ark_.SetLastError(c.ioError);
        EXPECT_EQ(ark_.ReportTask(c.codePosition, c.task), c.ioError);
        EXPECT_THAT(NewLogLines(), ElementsAre(c.line));
    }
    EXPECT_EQ(log_.ErrorCount(), 0);  // the callers count, not the line
}

TEST_F(BlockIo, WithoutAFileEveryCallReportsNotOpen) {
    EXPECT_EQ(ark_.DetachFile()->Close(), kErrorSuccess);
    NewLogLines();
    char buffer[16];
    EXPECT_EQ(ark_.ReadBlock(buffer, 16), -16);
    EXPECT_EQ(ark_.LastError(), IoErrorOf(kErrorFileNotOpen));
    EXPECT_EQ(ark_.FileEnd(), -1);
    EXPECT_EQ(ark_.WriteBlock(buffer, 16), -16);
    EXPECT_EQ(log_.ErrorCount(), 3);
    const std::string notOpen = "PELAPI: ERROR 103 " + kNotOpenText + " FILENAME:" + fileName_;
    EXPECT_THAT(NewLogLines(), ElementsAre(notOpen + " TASK:read file CODE POSITION:10",
                                           notOpen + " TASK:file size CODE POSITION:12",
                                           notOpen + " TASK:write file CODE POSITION:9"));
    // Searching such an object finds nothing and does not stop the program.
    EXPECT_LE(ark_.HeaderObject.ScanForString("Hosts", true), 0);
    std::uint8_t payload[8];
    EXPECT_LE(ark_.ReadData(payload), 0);
}

TEST_F(BlockIo, ASessionStartsWithZeroCounters) {
    char buffer[4];
    ark_.ReadBlock(buffer, 4);
    ark_.WriteBlock(buffer, 4);
    ark_.PushPos();
    ark_.CopyFromSource = true;
    ark_.StartSession();
    EXPECT_EQ(ark_.ReadCount() + ark_.WriteCount() + ark_.BytesRead() + ark_.BytesWritten(), 0);
    EXPECT_EQ(ark_.PosStack.top, 0);
    EXPECT_FALSE(ark_.CopyFromSource);
}

// The file only grows by appending: a write may start anywhere inside the file or exactly at its
// end, never beyond it (where it would leave a gap of unknown bytes, or grow a sparse file). The
// FileHeader changes only by a store of its whole 256 bytes, so no smaller write starts in it.
TEST_F(BlockIo, AWriteStartsNeitherInsideTheFileHeaderNorBeyondTheEnd) {
    struct Case {
        std::int32_t position;
        bool written;
    };
    // The file is 256 bytes long until the write at 256 makes it 260.
    const Case cases[] = {{0, false},  {100, false}, {252, false},
                          {256, true}, {261, false}, {1 << 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const std::int64_t size = FileSize();
        const std::int64_t writes = ark_.WriteCount();
        const std::int64_t bytesWritten = ark_.BytesWritten();
        NewLogLines();
        ark_.Datapointer.SeekPos(c.position);
        TakeWrites();
        const std::int32_t result = ark_.WriteBlock("abcd", 4);
        if (c.written) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Bytes(c.position, 4), "abcd");
            EXPECT_EQ(FileSize(), std::max<std::int64_t>(size, c.position + 4));
            EXPECT_THAT(NewLogLines(), IsEmpty());
        } else {
            EXPECT_EQ(result, -4);
            EXPECT_THAT(TakeWrites(), IsEmpty());
            EXPECT_EQ(FileSize(), size);
            EXPECT_EQ(ark_.WriteCount(), writes);
            EXPECT_EQ(ark_.BytesWritten(), bytesWritten);
            EXPECT_EQ(ark_.LastError(), kDamagedContent);
            const bool inHeader = c.position < 256;
            EXPECT_THAT(NewLogLines(),
                        ElementsAre("PELAPI: ERROR 13 Feil i data FILENAME:" + fileName_ +
                                    (inHeader ? " TASK:write inside the file header at "
                                              : " TASK:write beyond the end of the file at ") +
                                    std::to_string(c.position) +
                                    " CODE POSITION:" + (inHeader ? "25" : "21")));
        }
    }
    // The same for the stores of a record whose image names a place beyond the end.
    ark_.Datapointer.NewDown();
    const std::int64_t size = FileSize();
    ark_.Datapointer.Record.Pos = 1 << 30;
    TakeWrites();
    EXPECT_EQ(ark_.Datapointer.StorePointer(1 << 30), -256);
    EXPECT_THAT(TakeWrites(), IsEmpty());
    EXPECT_EQ(FileSize(), size);
}

// The file may have grown behind the engine's back (another program appending): a write at
// its new end is inside it.
TEST_F(BlockIo, AWriteAtAnEndThatAnotherProgramMovedIsAllowed) {
    EXPECT_EQ(ark_.FileEnd(), 256);
    Poke(256, std::string(100, 'x'));
    // 256 + 100 = 356. A check against the size the engine saw earlier would refuse this position
    // as beyond the end.
    ark_.Datapointer.SeekPos(356);
    EXPECT_EQ(ark_.WriteBlock("abcd", 4), 0);
    EXPECT_EQ(Bytes(356), "abcd");
    EXPECT_EQ(log_.ErrorCount(), 0);
}

// A negative length moves nothing and the counters only grow.
TEST_F(BlockIo, NegativeLengthsAreRefused) {
    struct Case {
        bool write;
        std::int32_t length;
    };
    const Case cases[] = {{false, -1}, {false, INT32_MIN}, {true, -5}, {true, INT32_MIN}};
    char buffer[16] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ark_.Datapointer.SeekPos(0);
        NewLogLines();
        const std::int64_t counters[] = {ark_.ReadCount(), ark_.WriteCount(), ark_.BytesRead(),
                                         ark_.BytesWritten()};
        const std::int64_t errors = log_.ErrorCount();
        const std::int32_t result =
            c.write ? ark_.WriteBlock(buffer, c.length) : ark_.ReadBlock(buffer, c.length);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(ark_.Transferred(), 0);
        EXPECT_EQ(ark_.LastError(), 87);
        EXPECT_THAT(counters, ElementsAre(ark_.ReadCount(), ark_.WriteCount(), ark_.BytesRead(),
                                          ark_.BytesWritten()));
        EXPECT_EQ(log_.ErrorCount(), errors + 1);
        EXPECT_THAT(NewLogLines(),
                    ElementsAre("PELAPI: ERROR 87 UGYLDIG PARAMETER FILENAME:" + fileName_ +
                                (c.write ? " TASK:write file CODE POSITION:9"
                                         : " TASK:read file CODE POSITION:10")));
    }
    EXPECT_THAT(TakeWrites(), IsEmpty());
}

// The engine's preconditions are checked in the builds with assertions (those with sanitizers):
// a file is required where the engine, its cache and a forwarding wrapper take one.
TEST_F(BlockIo, AnEmptyFileBreaksTheContractWhereAFileIsRequired) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are off in this build";
#else
    // In this style the child process runs the test binary again from the start, so the fixture is
    // built anew there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is the text of the asserted expression, so renaming the parameter or the member
    // breaks the match.
    EXPECT_DEATH(ark_.AttachFile(nullptr, "C:\\test\\empty.pdb"), "file != nullptr");
    EXPECT_DEATH(CachedBinaryFile(nullptr), "file_ != nullptr");
    EXPECT_DEATH(BinaryFileWrapper(nullptr), "target_ != nullptr");
#endif
}

}  // namespace
}  // namespace ferrolin
