// Opening, creating and closing database files: the outcomes, their log lines in order, the
// read-only fallback, and what an object that is not open does.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "db/error_message_table.h"
#include "db/pointer_record.h"
#include "db/seed_database.h"
#include "db/testing/open_database_fixture.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The hex escape takes in as many hex digits as follow it; P is none, so it ends after C5 and
// stands for one byte.
const std::string kNotOpenText = "ER IKKE \xC5PEN";  // Windows-1252
const std::string kDenied = "5 Ikke tilgang til fil/mappe";

// The FileHeader of a new file as it must lie on disk: all zero but RecordSize 256 and the
// signature as string[31] at 104.
std::string ExpectedFileHeader() {
    std::string bytes(256, '\0');
    // Stored with the low byte first: 0 in byte 0 and 1 in byte 1 make 0 + 1 * 256 = 256.
    bytes[1] = '\x01';
    // The length byte comes first and the 31 characters fill bytes 105 to 135, so the whole string
    // takes 32 bytes from 104 on.
    bytes[104] = 31;
    bytes.replace(105, 31, "PELMORAN-POINTER-RECORD-K271804");
    return bytes;
}

// Line and Report build the expected log lines. Report puts in the fixture's own file name, so a
// test that opens another file has to write that report out itself.
class OpenDatabaseTest : public OpenDatabaseFixture {
protected:
    std::string Line(const std::string& text) { return "PELAPI: " + text; }
    std::string Report(const std::string& task) {
        return "PELAPI: FILENAME:" + fileName_ + " TASK:" + task;
    }
};

TEST_F(OpenDatabaseTest, ExistingDatabaseOpensOnTheFirstRecordRightOfData) {
    const std::int32_t first = BuildDataDatabase(fileName_, "First entry");
    const std::string before = FileBytes(fileName_);
    // Starts in a section that the open does not use, so the list of visited sections below shows
    // both the switch to the engine's section and the one to STANDARD that follows it.
    settings_.SetSection("FOLDERS");
    Open();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_FALSE(engine_.ReadOnly);
    EXPECT_EQ(ark_.Datapointer.Record.Pos, first);
    EXPECT_EQ(CurrentName(), "First entry");
    // The match is exact in number and order, so an extra line fails the test as well as a missing
    // one. Each call of NewLogLines gives the lines since the last call, which is why the close
    // further down is matched with its own two lines only.
    EXPECT_THAT(NewLogLines(),
                ElementsAre(Line("Verbose logging enabled."),
                            Line("Database filename is set to " + fileName_),
                            Line("trying to open database"), Line("database opened with no errors"),
                            Report("open database")));
    EXPECT_THAT(settings_.SectionsVisited(), ElementsAre("FOLDERS", "PELMORAN-SERVER", "STANDARD"));
    // The root already has a record below it and the file is long enough for its header, so
    // neither the seeding nor the write lock is reached and nothing is written.
    EXPECT_EQ(ark_.WriteCount(), 0);
    EXPECT_EQ(log_.ErrorCount(), 0);

    const std::int64_t reads = ark_.ReadCount();
    Close();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_FALSE(ark_.IsOpen());
    EXPECT_THAT(NewLogLines(),
                ElementsAre(Line("closing file " + fileName_), Report("closing database")));
    EXPECT_EQ(ark_.FileName, fileName_);  // kept, like the counters, until the next open
    EXPECT_EQ(ark_.ReadCount(), reads);
    EXPECT_EQ(FileBytes(fileName_), before);
    EXPECT_EQ(log_.ErrorCount(), 0);
}

TEST_F(OpenDatabaseTest, WithoutDataTheRootStaysCurrent) {
    // A record below the root keeps the seeding away, which would put Data there. The search for
    // Data then finds nothing, so GoRight is not called and the root at position 0 stays current.
    BuildDatabase(fileName_,
                  [](tDataArk& db) { db.HeaderObject.AddHeader(kDirectionDown, "System"); });
    log_.SetVerbose(false);
    Open();
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_EQ(ark_.Datapointer.Record.Pos, 0);
    // Without Verbose only the name and the report of the open are written.
    EXPECT_THAT(NewLogLines(), ElementsAre(Line("Database filename is set to " + fileName_),
                                           Report("open database")));
}

TEST_F(OpenDatabaseTest, TheEngineReadsItsKeysFromItsOwnSectionOnly) {
    for (const char* key : {"CreateBackup", "AutoCreateDatabase", "ReadOnlyDatabase"}) {
        settings_.Put("STANDARD", key, "1");
    }
    // The two sections get different numbers so that the result tells which one was read: 7 is
    // right, 5 would mean that STANDARD had been used.
    settings_.Put("STANDARD", "AutoCreateRecords", "5");
    Setting("AutoCreateRecords", "7");
    Open();
    EXPECT_FALSE(engine_.AutoCreateDatabase);
    EXPECT_FALSE(engine_.ReadOnly);
    EXPECT_EQ(engine_.AutoCreateRecords, 7);
    // The file is missing, so it would exist by now if the AutoCreateDatabase of STANDARD had
    // counted.
    EXPECT_FALSE(root_.Exists(fileName_));
    EXPECT_EQ(settings_.CurrentSection(), "STANDARD");
}

TEST_F(OpenDatabaseTest, MissingFileWithoutAutoCreateIsNotCreated) {
    Open();
    // A missing file is an outcome and not an error: OpenOrCreate logs one line and returns no
    // file, without recording a code or counting a failure. It also leaves out "trying to open
    // database", which it logs only when the file was opened or the open failed for another
    // reason.
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_FALSE(ark_.IsOpen());
    EXPECT_FALSE(root_.Exists(fileName_));
    EXPECT_THAT(NewLogLines(), ElementsAre(Line("Verbose logging enabled."),
                                           Line("Database filename is set to " + fileName_),
                                           Line("Did NOT creating database " + fileName_)));
    EXPECT_EQ(log_.ErrorCount(), 0);
}

// A pipe under the database's name would hold the first read for ever: it is refused at once. A
// folder is never opened nor created over either.
TEST_F(OpenDatabaseTest, ANameThatIsNoFileIsRefusedAtOnce) {
    // With creation allowed, a name wrongly taken for missing would lead on to CreateDatabase.
    // RefusedAsNotAFile has to end the open before that.
    settings_.Put("PELMORAN-SERVER", "AutoCreateDatabase", "1");
    root_.MakeFolder(fileName_);
    OpenDatabase(ark_, DatabaseServices{files_, settings_}, fileName_);
    EXPECT_FALSE(ark_.IsOpen());
    EXPECT_NE(ark_.LastError(), 0);
    EXPECT_FALSE(root_.Exists(fileName_ + "\\hosts.pdb"));
    EXPECT_TRUE(files_.FolderExists(fileName_));
#ifndef _WIN32
    const std::string pipe = fileName_ + ".pipe";
    ASSERT_EQ(mkfifo(root_.NativePath(pipe).c_str(), 0666), 0);
    // Drops the lines of the folder attempt; the error count is likewise taken afresh, so that the
    // checks below concern the pipe alone.
    NewLogLines();
    const std::int64_t errors = log_.ErrorCount();
    OpenDatabase(ark_, DatabaseServices{files_, settings_}, pipe);
    EXPECT_FALSE(ark_.IsOpen());
    EXPECT_EQ(ark_.LastError(), 222);
    EXPECT_EQ(log_.ErrorCount(), errors + 1);
    const std::vector<std::string> lines = NewLogLines();
    ASSERT_FALSE(lines.empty());
    // Only the last line is compared, because verbose lines come before it. The refusal ends the
    // open, so nothing may be logged after its report.
    EXPECT_EQ(lines.back(), "PELAPI: ERROR 222 " + std::string(ErrorMessageText(222)) +
                                " FILENAME:" + pipe +
                                " TASK:open database: not a file (a folder, a pipe or a device) "
                                "CODE POSITION:6");
#endif
}

TEST_F(OpenDatabaseTest, MissingFileWithAutoCreateIsCreatedAndSeeded) {
    Setting("AutoCreateDatabase", "1");
    Open();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_TRUE(ark_.IsOpen());
    const std::string bytes = FileBytes(fileName_);
    ASSERT_GT(bytes.size(), 256u);
    // The seeding has stored links in the root since the header was written, so the whole 256
    // bytes no longer match. RecordSize at the start and the signature at 104 stay the same and
    // are compared alone.
    EXPECT_EQ(bytes.substr(0, 4), ExpectedFileHeader().substr(0, 4));
    EXPECT_EQ(bytes.substr(104, 32), ExpectedFileHeader().substr(104, 32));
    EXPECT_EQ(CurrentName(), kDataPlaceholderName);
    const std::vector<std::string> lines = NewLogLines();
    ASSERT_GE(lines.size(), 7u);
    // The seeding goes on logging after these lines, so only the first seven are fixed. The first
    // new record lies at 256, right behind the FileHeader, which fills bytes 0 to 255.
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 7),
                ElementsAre(Line("Verbose logging enabled."),
                            Line("Database filename is set to " + fileName_),
                            Line("AutoCreate Database enabled."),
                            Line("creating file " + fileName_), Report("create database"),
                            Report("write in database"), Line("Datapointer.NewDown pos: 256")));
    EXPECT_EQ(log_.ErrorCount(), 0);
}

TEST_F(OpenDatabaseTest, ReadOnlyNewDatabaseHoldsOnlyItsFileHeader) {
    Setting("AutoCreateDatabase", "1");
    Setting("ReadOnlyDatabase", "1");
    Open();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_TRUE(engine_.ReadOnly);
    EXPECT_EQ(ark_.WriteCount(), 1);  // the FileHeader, written past the read-only guard
    EXPECT_EQ(ark_.BytesWritten(), 256);
    // Then every write of the seeding is refused.
    const std::vector<std::string> lines = NewLogLines();
    ASSERT_GE(lines.size(), 11u);
    // The creation is over before the ordinary open begins: "trying to open database" comes from
    // OpenExisting, once the new file has its name. The root has nothing below it, so
    // SeedUnderLock calls SeedDatabase without taking the lock, and its first write gives the last
    // line here.
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 11),
                ElementsAre(Line("Verbose logging enabled."),
                            Line("Database filename is set to " + fileName_),
                            Line("AutoCreate Database enabled."), Line("Database is READONLY."),
                            Line("creating file " + fileName_), Report("create database"),
                            Report("write in database"), Line("trying to open database"),
                            Line("database opened with no errors"), Report("open database"),
                            Line("write request on a readonly database.")));
    EXPECT_EQ(log_.ErrorCount(), 0);
    // One more change asked for after the open must be refused as the seeding was, so the file
    // still equals the bare header.
    ark_.HeaderObject.AddHeader(kDirectionDown, "Hosts");
    EXPECT_EQ(FileBytes(fileName_), ExpectedFileHeader());
}

TEST_F(OpenDatabaseTest, ExistingFileWithNothingBelowItsRootIsSeededUnlessReadOnly) {
    log_.SetVerbose(false);
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        // Each round starts from the bare header: 256 bytes, just enough to pass the length check,
        // with a Down of 0 that calls for seeding.
        root_.WriteBytes(fileName_, ExpectedFileHeader());
        Setting("ReadOnlyDatabase", readOnly ? "1" : "0");
        Open();
        EXPECT_TRUE(ark_.IsOpen());
        if (readOnly) {
            EXPECT_EQ(FileBytes(fileName_), ExpectedFileHeader());
        } else {
            EXPECT_EQ(CurrentName(), kDataPlaceholderName);
        }
        // The file has to be let go before the next round writes the bare header over it.
        Close();
    }
}

// The denial comes from the file system itself: the file carries the read-only attribute, which
// both backends refuse to open for writing, for root too.
TEST_F(OpenDatabaseTest, FileThatMayOnlyBeReadOpensReadOnly) {
    BuildDataDatabase(fileName_, "First entry");
    const std::string before = FileBytes(fileName_);
    root_.SetReadOnly(fileName_, true);
    log_.SetVerbose(false);
    Open();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_TRUE(engine_.ReadOnly);
    // AfterFailedOpen counts the denied attempt before it tries again for reading. The retry
    // succeeds and sets IoError back to 0, but the count keeps the one failure.
    EXPECT_EQ(log_.ErrorCount(), 1);
    EXPECT_EQ(CurrentName(), "First entry");
    EXPECT_THAT(NewLogLines(),
                ElementsAre(Line("Database filename is set to " + fileName_),
                            Line("ERROR opening file. System reported error: " + kDenied),
                            Line("trying to open database in Read Only Mode"),
                            Line("Success opening file."), Report("open database")));
    ark_.HeaderObject.AddHeader(kDirectionDown, "Hosts");
    EXPECT_EQ(FileBytes(fileName_), before);

    // With ReadOnlyDatabase the file is opened for reading at once: no failure.
    Close();
    // TryOpen now asks for reading from the start, so the read-only attribute denies nothing: the
    // error count stays at 1 and the lines about the fallback are gone.
    Setting("ReadOnlyDatabase", "1");
    NewLogLines();
    Open();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_EQ(log_.ErrorCount(), 1);
    EXPECT_THAT(NewLogLines(), ElementsAre(Line("Database filename is set to " + fileName_),
                                           Report("open database")));

    // The next open reads ReadOnlyDatabase again.
    Close();
    Setting("ReadOnlyDatabase", "0");
    // The attribute must go together with the setting. If it stayed, writing would be denied again
    // and the fallback would set ReadOnly whatever the settings say.
    root_.SetReadOnly(fileName_, false);
    Open();
    EXPECT_FALSE(engine_.ReadOnly);
}

TEST_F(OpenDatabaseTest, FailedOpensLeaveTheObjectNotOpen) {
    BuildDataDatabase(fileName_, "First entry");
    root_.SetReadOnly(fileName_, true);
    // The first open is denied by the attribute itself, so the fault starts at the second. It has
    // to last through all attempts of OpenBinaryRetrying, since a sharing violation that passes
    // would let the file open after all.
    FailEveryTry(2, kErrorSharingViolation);  // the read-only retry
    log_.SetVerbose(false);
    Open();
    EXPECT_EQ(ark_.LastError(), 32);
    EXPECT_FALSE(ark_.IsOpen());
    // ReadOnly is set only once the fallback has a file, so a failed one leaves the engine as the
    // settings made it.
    EXPECT_FALSE(engine_.ReadOnly);
    EXPECT_EQ(log_.ErrorCount(), 1);  // a failed retry counts nothing more
    EXPECT_THAT(NewLogLines(),
                ElementsAre(Line("Database filename is set to " + fileName_),
                            Line("ERROR opening file. System reported error: " + kDenied),
                            Line("trying to open database in Read Only Mode"),
                            Line("retry opening file ERROR:32 Sharing violation")));

    // Only access denied leads to the retry.
    root_.SetReadOnly(fileName_, false);
    // The first open itself now meets the sharing violation. AfterFailedOpen counts it, which
    // takes the count from 1 to 2, and returns before the line about Read Only Mode.
    FailEveryTry(1, kErrorSharingViolation);
    Open();
    EXPECT_EQ(ark_.LastError(), 32);
    EXPECT_FALSE(ark_.IsOpen());
    EXPECT_EQ(log_.ErrorCount(), 2);
    EXPECT_THAT(
        NewLogLines(),
        ElementsAre(Line("Database filename is set to " + fileName_),
                    Line("ERROR opening file. System reported error: 32 Sharing violation")));
}

TEST_F(OpenDatabaseTest, AFileBusyForAWhileOpensOnceItIsFree) {
    BuildDataDatabase(fileName_, "First entry");
    files_.FailOpen(1, kErrorSharingViolation);
    files_.FailOpen(2, kErrorLockViolation);
    // Building the database has opened files already; from here the count covers only the open
    // under test.
    files_.ResetCounts();
    Open();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_FALSE(engine_.ReadOnly);
    EXPECT_EQ(log_.ErrorCount(), 0);
    // Two busy attempts and the one that succeeds make 3. A wait that ends well is no failure, so
    // the error count stays 0 and the read-only fallback is not entered.
    EXPECT_EQ(files_.Counts().opens, 3u);
    EXPECT_EQ(CurrentName(), "First entry");
}

// Every PC of the network has the database open at logon: another holder, writing or reading,
// keeps nobody from opening it for writing, nor from backing it up.
TEST_F(OpenDatabaseTest, ADatabaseThatOthersHaveOpenOpensForWritingToo) {
    BuildDataDatabase(fileName_, "First entry");
    Setting("CreateBackup", "1");
    // A second database object on the same log, engine and clock, so the error count checked below
    // covers the opens of both.
    tDataArk writer(log_, engine_, clock_);
    OpenDatabase(writer, {files_, settings_}, fileName_);
    ASSERT_EQ(writer.LastError(), 0);
    std::unique_ptr<BinaryFile> reader;
    ASSERT_EQ(files_.OpenBinary(fileName_, BinaryOpenMode::Read, reader), kErrorSuccess);
    Open();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_FALSE(engine_.ReadOnly);
    EXPECT_EQ(log_.ErrorCount(), 0);
    EXPECT_EQ(FileBytes(fileName_ + ".backup"), FileBytes(fileName_));
    // Stores the current record over itself while both other holders still have the file open:
    // that the file can be written is shown by writing, not only by the ReadOnly flag.
    EXPECT_EQ(ark_.Datapointer.StorePointer(ark_.Datapointer.Record.Pos), 0);
    CloseDatabase(writer);
    EXPECT_EQ(reader->Close(), kErrorSuccess);
}

TEST_F(OpenDatabaseTest, FilesTooShortForAFileHeaderAreRefusedUnchanged) {
    Setting("AutoCreateDatabase", "1");
    log_.SetVerbose(false);
    // 255 is one byte below the smallest length accepted. 0 takes a path of its own in
    // HoldsFileHeader, which looks at an empty file several times before refusing it.
    for (const std::size_t size : {0u, 100u, 255u}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // A varied pattern makes a changed byte show up. The values wrap at 256: i = 36 gives 253,
        // i = 37 gives 260, which is stored as 4.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
        root_.WriteBytes(fileName_, bytes);
        const std::int32_t errorsBefore = log_.ErrorCount();
        Open();
        EXPECT_EQ(ark_.LastError(), 13);
        EXPECT_FALSE(ark_.IsOpen());
        // One error for each size, the empty file included: the repeated looks count nothing, and
        // the refusal is recorded once after the loop.
        EXPECT_EQ(log_.ErrorCount(), errorsBefore + 1);
        EXPECT_THAT(NewLogLines(),
                    ElementsAre(Line("Database filename is set to " + fileName_),
                                "PELAPI: ERROR 13 Feil i data FILENAME:" + fileName_ +
                                    " TASK:open database: " + std::to_string(size) +
                                    " bytes are too few for a file header CODE POSITION:23"));
        EXPECT_EQ(FileBytes(fileName_), bytes);
        EXPECT_EQ(ark_.HeaderObject.ScanForString("Data", true), -1);
    }
    // A bare FileHeader is a database.
    root_.WriteBytes(fileName_, ExpectedFileHeader());
    Open();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_TRUE(ark_.IsOpen());
}

TEST_F(OpenDatabaseTest, FailedCreateIsCountedAndReported) {
    struct Case {
        std::string fileName;
        bool refused;  // refused by the fault-injecting file system, else by the real one
        std::string error;
    };
    // The first case fails through an injected fault. In the second the folder does not exist:
    // OpenOrCreate takes a missing path as it takes a missing file and goes on to the creation,
    // which then fails with code 3.
    const std::vector<Case> cases = {
        {root_.Path("hosts.pdb"), true, "5 Ikke tilgang til fil/mappe"},
        {root_.Path("missing\\hosts.pdb"), false, "3 Stasjonen eller mappen fins ikke"},
    };
    Setting("AutoCreateDatabase", "1");
    log_.SetVerbose(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        // The new database is made in a file beside its name: the file opened after the name
        // was found missing.
        if (c.refused) files_.FailOpen(2, kErrorAccessDenied);
        const std::int32_t errorsBefore = log_.ErrorCount();
        Open(c.fileName);
        // The number is read from the front of the expected text, as stoi stops at the first
        // character that is no digit: "5 Ikke tilgang" gives 5.
        EXPECT_EQ(ark_.LastError(), std::stoi(c.error));
        EXPECT_FALSE(ark_.IsOpen());
        EXPECT_FALSE(root_.Exists(c.fileName));
        // Looks at the whole folder and not only at the name, so a file left over from the
        // creation would be found too.
        EXPECT_EQ(NamesInFolder(), std::vector<std::string>{});
        EXPECT_EQ(log_.ErrorCount(), errorsBefore + 1);
        EXPECT_THAT(NewLogLines(),
                    ElementsAre(Line("Database filename is set to " + c.fileName),
                                Line("creating file " + c.fileName),
                                "PELAPI: ERROR " + c.error + " FILENAME:" + c.fileName +
                                    " TASK:create database CODE POSITION:7"));
        files_.ClearFaults();
    }
}

// A new database is made whole beside its name before it takes the name: whatever fails on the
// way leaves no file, so the next open creates it afresh.
TEST_F(OpenDatabaseTest, ANewDatabaseWhoseFileHeaderFailedLeavesNoFile) {
    Setting("AutoCreateDatabase", "1");
    log_.SetVerbose(false);
    // The first write of a creation is the FileHeader. It fails after 10 of its 256 bytes, and
    // those 10 turn up below both as the bytes transferred and in the total written; the failed
    // write counts as a write.
    files_.FailWrite(1, kErrorDiskFull, 10);
    Open();
    EXPECT_EQ(ark_.LastError(), 112);
    EXPECT_EQ(ark_.Transferred(), 10);
    EXPECT_EQ(ark_.WriteCount(), 1);
    EXPECT_EQ(ark_.BytesWritten(), 10);
    EXPECT_EQ(log_.ErrorCount(), 1);
    EXPECT_FALSE(ark_.HasFile());
    EXPECT_FALSE(ark_.IsOpen());
    // Code 112 has no text in the table: two blanks.
    EXPECT_THAT(NewLogLines(),
                ElementsAre(Line("Database filename is set to " + fileName_),
                            Line("creating file " + fileName_), Report("create database"),
                            "PELAPI: ERROR 112  FILENAME:" + fileName_ +
                                " TASK:write in database CODE POSITION:8"));
    EXPECT_EQ(NamesInFolder(), std::vector<std::string>{});
    // The fault was meant for the first write only, so this creation succeeds although the faults
    // were not cleared.
    Open();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_EQ(CurrentName(), kDataPlaceholderName);
}

TEST_F(OpenDatabaseTest, ANewDatabaseWhoseSeedingFlushCloseOrMoveFailedLeavesNoFile) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> lines;  // the error lines, in order
        std::int32_t errors;
        WinError error;
    };
    // Begins with the blank that follows the error text. Code 112 has no text, so "ERROR 112 "
    // joined to this gives the two blanks of the log.
    const std::string created = " FILENAME:" + fileName_ + " TASK:create database CODE POSITION:7";
    // Write 1 is the FileHeader, so write 5 falls within the seeding. A write that fails reports
    // itself and is reported again by the creation, hence 2 errors. A write cut short gives only
    // the creation's report, with code 101, and so do a failed flush, close or move with their own
    // codes.
    const std::vector<Case> cases = {
        {"a seeding write fails",
         [this] { files_.FailWrite(5, kErrorDiskFull, 10); },
         {"PELAPI: ERROR 112  FILENAME:" + fileName_ + " TASK:write file CODE POSITION:9",
          "PELAPI: ERROR 112 " + created},
         2,
         kErrorDiskFull},
        {"a seeding write is cut short",
         [this] { files_.ShortenWrite(5, 10); },
         {"PELAPI: ERROR 101 " + std::string(ErrorMessageText(101)) + created},
         1,
         kErrorDiskWrite},
        {"the flush fails",
         [this] { files_.FailFlush(1, kErrorWriteFault); },
         {"PELAPI: ERROR 29 Skrivefeil" + created},
         1,
         kErrorWriteFault},
        {"the close fails",
         [this] { files_.FailClose(1, kErrorWriteFault); },
         {"PELAPI: ERROR 29 Skrivefeil" + created},
         1,
         kErrorWriteFault},
        {"the move fails",
         [this] { files_.FailReplace(1, kErrorAccessDenied); },
         {"PELAPI: ERROR " + kDenied + created},
         1,
         kErrorAccessDenied},
    };
    Setting("AutoCreateDatabase", "1");
    log_.SetVerbose(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const std::int32_t errorsBefore = log_.ErrorCount();
        Open();
        // Cleared before the checks, so that no fault is left for the next case.
        files_.ClearFaults();
        EXPECT_EQ(ark_.LastError(), IoErrorOf(c.error));
        EXPECT_FALSE(ark_.IsOpen());
        EXPECT_EQ(log_.ErrorCount(), errorsBefore + c.errors);
        std::vector<std::string> errorLines;
        // Creation logs its progress as well, and how far it gets depends on the case. Only the
        // error lines are kept, in their order.
        for (const std::string& line : NewLogLines()) {
            if (line.rfind("PELAPI: ERROR", 0) == 0) errorLines.push_back(line);
        }
        EXPECT_EQ(errorLines, c.lines);
        // The empty folder is also what the next case needs: with a file left under the name, Open
        // would open it instead of creating one.
        EXPECT_EQ(NamesInFolder(), std::vector<std::string>{});
    }
}

TEST_F(OpenDatabaseTest, CloseWithoutAnOpenFileReportsNotOpen) {
    Open();  // not created
    NewLogLines();
    // There is no file to detach, so CloseDatabase takes the code for a file that is not open,
    // which becomes 103. FileName was set before the open found the file missing, so the lines can
    // still name it.
    Close();
    EXPECT_EQ(ark_.LastError(), 103);
    EXPECT_EQ(log_.ErrorCount(), 1);
    EXPECT_THAT(NewLogLines(),
                ElementsAre(Line("closing file " + fileName_),
                            "PELAPI: ERROR 103 " + kNotOpenText + " FILENAME:" + fileName_ +
                                " TASK:closing database CODE POSITION:11"));
}

TEST_F(OpenDatabaseTest, OpeningAnOpenObjectClosesItFirst) {
    BuildDataDatabase(fileName_, "First entry");
    const std::string other = root_.Path("other.pdb");
    BuildDataDatabase(other, "Other entry");
    Open();
    log_.SetVerbose(false);
    NewLogLines();
    Open(other);
    EXPECT_EQ(CurrentName(), "Other entry");
    // The closing lines carry the old name, since Open closes the file before it takes over the
    // new FileName. The last line is written out because Report would put in the fixture's name.
    EXPECT_THAT(NewLogLines(),
                ElementsAre(Line("closing file " + fileName_), Report("closing database"),
                            Line("Database filename is set to " + other),
                            "PELAPI: FILENAME:" + other + " TASK:open database"));
}

// What every engine operation does on an object that is not open: nothing, -1 where it returns a
// value, no line, no error counted, no byte written.
TEST_F(OpenDatabaseTest, OperationsOnAnObjectThatIsNotOpenDoNothing) {
    struct Outcome {
        const char* name;
        std::function<void()> arrange;
    };
    // Four ways to end up without an open file. The functions run just before Open, and the last
    // one needs a Close after it, which the loop picks out by its name.
    const std::vector<Outcome> outcomes = {
        {"not created", [] {}},
        {"failed open",
         [this] {
             BuildDataDatabase(fileName_, "First entry");
             FailEveryTry(1, kErrorSharingViolation);
         }},
        {"failed FileHeader",
         [this] {
             Setting("AutoCreateDatabase", "1");
             files_.FailWrite(1, kErrorDiskFull, 100);
         }},
        {"closed", [this] { BuildDataDatabase(fileName_, "First entry"); }},
    };
    std::uint8_t payload[432] = {1, 2, 3};
    // The functions hold references to the one database object and the one payload, so the same
    // list serves for every outcome.
    const std::vector<std::pair<const char*, std::function<std::int32_t()>>> operations = {
        {"ScanForString", [&] { return ark_.HeaderObject.ScanForString("Hosts", true); }},
        {"GoRight", [&] { return ark_.Datapointer.GoRight(); }},
        {"GoDown", [&] { return ark_.Datapointer.GoDown(); }},
        {"GoUp", [&] { return ark_.Datapointer.GoUp(); }},
        {"GoLeft", [&] { return ark_.Datapointer.GoLeft(); }},
        {"GoLast", [&] { return ark_.Datapointer.GoLast(); }},
        {"LoadPointer", [&] { return ark_.Datapointer.LoadPointer(0); }},
        {"StorePointer", [&] { return ark_.Datapointer.StorePointer(0); }},
        {"SavePointer", [&] { return ark_.Datapointer.SavePointer(); }},
        {"NewDown", [&] { return ark_.Datapointer.NewDown(); }},
        {"NewRight", [&] { return ark_.Datapointer.NewRight(); }},
        {"NewInDirection", [&] { return ark_.Datapointer.NewInDirection(); }},
        {"SeekPos", [&] { return ark_.Datapointer.SeekPos(0); }},
        {"ReadData", [&] { return ark_.ReadData(payload); }},
        {"WriteData", [&] { return ark_.WriteData(payload); }},
        {"AppendData", [&] { return ark_.AppendData(payload); }},
        {"PrepareData", [&] { return ark_.PrepareData(); }},
        {"PushPos", [&] { return ark_.PushPos(); }},
        {"PopPos", [&] { return ark_.PopPos(); }},
        {"DropPos", [&] { return ark_.DropPos(); }},
    };
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        outcome.arrange();
        Open();
        files_.ClearFaults();
        if (std::string(outcome.name) == "closed") Close();
        ASSERT_FALSE(ark_.IsOpen());
        // A missing file is taken as empty text, so that the comparison after the operations works
        // with or without a file and also notices one that was created.
        const std::string before = root_.Exists(fileName_) ? FileBytes(fileName_) : "";
        const std::int32_t errors = log_.ErrorCount();
        // Throws away what the open, and the close if there was one, have logged, so that the list
        // must stay empty from here on.
        NewLogLines();
        for (const auto& [name, operation] : operations) {
            EXPECT_EQ(operation(), -1) << name;
        }
        // These three are called for their effects alone. That they did nothing shows in the log,
        // the error count and the file.
        ark_.HeaderObject.AddHeader(kDirectionDown, "Hosts");
        ark_.HeaderObject.WriteHeader("Hosts");
        ark_.HeaderObject.AddUserChild();
        EXPECT_EQ(ark_.HeaderObject.ReadHeader(), "");
        EXPECT_THAT(NewLogLines(), IsEmpty());
        EXPECT_EQ(log_.ErrorCount(), errors);
        EXPECT_EQ(root_.Exists(fileName_) ? FileBytes(fileName_) : "", before);
        // Closing an object without a file counts an error, so this comes after the checks; the
        // next round takes the error count afresh.
        Close();
        // The next outcome must find no file: the failed FileHeader comes about only when Open has
        // to create one. remove accepts a name that does not exist, as after the outcome "not
        // created".
        std::filesystem::remove(root_.NativePath(fileName_));
        Setting("AutoCreateDatabase", "0");
        NewLogLines();
    }
}

}  // namespace
}  // namespace ferrolin
