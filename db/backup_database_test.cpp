// The backup copy made when a database is opened with CreateBackup.
#include "db/backup_database.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/testing/open_database_fixture.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;

// Runs the backup mostly through Open(), as a user of the engine meets it, and compares files byte
// for byte. Steps that succeed are logged too, so the log shows the order of the work.
class BackupTest : public OpenDatabaseFixture {
protected:
    // Log lines are compared exactly below, so the verbose ones are kept out.
    BackupTest() { log_.SetVerbose(false); }

    std::string BackupName() const { return fileName_ + ".backup"; }
    // The line of a step that succeeded: it has neither an ERROR part nor a CODE POSITION.
    std::string Report(const std::string& task) {
        return "PELAPI: FILENAME:" + fileName_ + " TASK:" + task;
    }
    // Bytes that differ from chunk to chunk. i * 31 alone repeats after 256 bytes; i / 251 shifts
    // the pattern as it goes. Byte 0 is 0, while byte 8193, the first of the second chunk, is
    // (253983 + 32) & 0xFF = 63, so a chunk copied twice or out of place shows.
    static std::string Pattern(std::size_t size) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
        return bytes;
    }
};

TEST_F(BackupTest, OpeningWithCreateBackupCopiesTheFileReplacingAnOlderCopy) {
    BuildDatabase(fileName_, [](tDataArk& db) {
        for (int i = 0; i < 40; ++i)
            db.HeaderObject.AddHeader(kDirectionDown, "Record " + std::to_string(i));
    });
    const std::string database = FileBytes(fileName_);
    ASSERT_GT(database.size(), 2u * 8193u);
    root_.WriteBytes(BackupName(), std::string(database.size() + 5000, 'x'));
    Setting("CreateBackup", "1");
    Open();
    EXPECT_EQ(FileBytes(BackupName()), database);
    EXPECT_EQ(FileBytes(fileName_), database);
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_EQ(log_.ErrorCount(), 0);
    EXPECT_THAT(
        NewLogLines(),
        ElementsAre(Report("creating backupfile (reset)"), Report("creating backupfile (rewrite)"),
                    Report("closing file"), "PELAPI: Database filename is set to " + fileName_,
                    Report("open database")));
}

// The copy goes in chunks of 8193 bytes: one read and one write for each.
TEST_F(BackupTest, CopiesInChunksOf8193Bytes) {
    struct Case {
        std::size_t size;
        std::uint32_t chunks;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{8193, 1}, Case{16386, 2}, Case{16387, 3}}) {
        SCOPED_TRACE(c.size);
        const std::string bytes = Pattern(c.size);
        root_.WriteBytes(fileName_, bytes);
        ark_.FileName = fileName_;
        files_.ResetCounts();
        BackupDatabase(ark_, files_);
        EXPECT_EQ(ark_.LastError(), 0);
        EXPECT_EQ(FileBytes(BackupName()), bytes);
        EXPECT_EQ(files_.Counts().reads, c.chunks);
        EXPECT_EQ(files_.Counts().writes, c.chunks);
        EXPECT_EQ(files_.Counts().closes, 2u);
    }
}

TEST_F(BackupTest, NoBackupWithoutTheSettingForAMissingFileOrForABackupName) {
    struct Case {
        std::string name;
        bool createBackup;
        bool exists;
        bool backedUp;
    };
    // The opening decides whether to back up; BackupDatabase itself looks at neither the setting
    // nor the name. The text .backup anywhere in the path, even in a folder name, prevents the
    // copy.
    const std::vector<Case> cases = {
        {"hosts.pdb", false, true, false},
        {"hosts.pdb", true, false, false},
        {"hosts.pdb.backup", true, true, false},
        {"hosts.backup.pdb", true, true, false},
        {"my.backupfiles\\hosts.pdb", true, true, false},
        {"hosts.BACKUP.pdb", true, true, true},  // the test is case-sensitive
        {"hosts.pdb", true, true, true},
    };
    // Lets the missing file be created, so each case ends with an open database; a file created
    // this way gets no backup.
    Setting("AutoCreateDatabase", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.createBackup ? " CreateBackup" : "") +
                     (c.exists ? " exists" : ""));
        const std::string name = root_.Path(c.name);
        root_.MakeFolder(root_.Path("my.backupfiles"));
        if (c.exists) BuildDataDatabase(name, "First entry");
        Setting("CreateBackup", c.createBackup ? "1" : "0");
        Open(name);
        EXPECT_TRUE(ark_.IsOpen());
        EXPECT_EQ(root_.Exists(name + ".backup"), c.backedUp);
        if (c.backedUp) {
            EXPECT_EQ(FileBytes(name + ".backup"), FileBytes(name));
        }
        // Closed before the removal, since Windows may refuse to delete an open file.
        Close();
        std::filesystem::remove(root_.NativePath(name));
        // Removing a file that is not there returns false and does not throw, so the cases without
        // a backup need no test here.
        std::filesystem::remove(root_.NativePath(name + ".backup"));
    }
}

// The setting makes the engine refuse writes, but the backup writes through the file system and
// not through the engine.
TEST_F(BackupTest, ReadOnlyDatabaseSettingStillGetsItsBackup) {
    BuildDataDatabase(fileName_, "First entry");
    Setting("CreateBackup", "1");
    Setting("ReadOnlyDatabase", "1");
    Open();
    EXPECT_EQ(FileBytes(BackupName()), FileBytes(fileName_));
    EXPECT_TRUE(engine_.ReadOnly);
    EXPECT_EQ(log_.ErrorCount(), 0);
}

TEST_F(BackupTest, AFileThatMayOnlyBeReadIsNotBackedUp) {
    BuildDataDatabase(fileName_, "First entry");
    root_.SetReadOnly(fileName_, true);
    Setting("CreateBackup", "1");
    Open();
    EXPECT_FALSE(root_.Exists(BackupName()));
    EXPECT_EQ(ark_.LastError(), 0);  // the open itself fell back to reading only
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_EQ(log_.ErrorCount(), 2);
    const std::vector<std::string> lines = NewLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "PELAPI: ERROR 5 Ikke tilgang til fil/mappe FILENAME:" + fileName_ +
                            " TASK:creating backupfile (reset) CODE POSITION:1");
}

// Every failure leaves the older copy as it was and nothing beside it, except a failed close of
// the database, which comes after the new copy took its place.
TEST_F(BackupTest, FailuresAreReportedAndTheOpenGoesOnWithTheOlderCopyKept) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string line;
        bool replaced = false;
        std::uint32_t failedOpens = 0;
    };
    const std::vector<Case> cases = {
        {"backup read-only", [this] { root_.SetReadOnly(BackupName(), true); },
         "PELAPI: ERROR 5 Ikke tilgang til fil/mappe FILENAME:" + fileName_ +
             " TASK:creating backupfile (rewrite) CODE POSITION:2"},
        {"no room for the copy", [this] { files_.FailOpen(2, kErrorAccessDenied); },
         "PELAPI: ERROR 5 Ikke tilgang til fil/mappe FILENAME:" + fileName_ +
             " TASK:creating backupfile (rewrite) CODE POSITION:2",
         false, 1},
        {"disk full", [this] { files_.FailWrite(1, kErrorDiskFull, 100); },
         "PELAPI: ERROR 112  FILENAME:" + fileName_ + " TASK:write error CODE POSITION:3"},
        {"read error", [this] { files_.FailRead(1, kErrorReadFault); },
         "PELAPI: ERROR 30 Lesefeil FILENAME:" + fileName_ + " TASK:write error CODE POSITION:3"},
        {"flush", [this] { files_.FailFlush(1, kErrorWriteFault); },
         "PELAPI: ERROR 29 Skrivefeil FILENAME:" + fileName_ + " TASK:write error CODE POSITION:3"},
        {"close of the copy", [this] { files_.FailClose(1, kErrorWriteFault); },
         "PELAPI: ERROR 29 Skrivefeil FILENAME:" + fileName_ +
             " TASK:closing file CODE POSITION:4"},
        {"replace", [this] { files_.FailReplace(1, kErrorAccessDenied); },
         "PELAPI: ERROR 5 Ikke tilgang til fil/mappe FILENAME:" + fileName_ +
             " TASK:creating backupfile (replace) CODE POSITION:2"},
        {"close of the database", [this] { files_.FailClose(2, kErrorWriteFault); },
         "PELAPI: ERROR 29 Skrivefeil FILENAME:" + fileName_ + " TASK:closing file CODE POSITION:4",
         true},
    };
    BuildDataDatabase(fileName_, "First entry");
    const std::string database = FileBytes(fileName_);
    Setting("CreateBackup", "1");
    for (const Case& c : cases) {
        for (const bool older : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (older ? ", over an older copy" : ", first copy"));
            if (older) root_.WriteBytes(BackupName(), "older copy");
            if (!older && std::string(c.name) == "backup read-only") continue;
            c.arrange();
            const std::int32_t errors = log_.ErrorCount();
            const std::uint32_t opens = files_.Counts().opens;
            const std::uint32_t closes = files_.Counts().closes;
            Open();
            files_.ClearFaults();
            EXPECT_EQ(ark_.LastError(), 0);
            EXPECT_TRUE(ark_.IsOpen());
            EXPECT_EQ(CurrentName(), "First entry");
            EXPECT_EQ(log_.ErrorCount(), errors + 1);
            EXPECT_THAT(NewLogLines(), testing::Contains(c.line));
            // Every file the backup opened is closed again; the database file is the one left
            // open.
            EXPECT_EQ(files_.Counts().opens - opens - c.failedOpens - 1,
                      files_.Counts().closes - closes);
            Close();
            EXPECT_EQ(FileBytes(fileName_), database);
            if (c.replaced) {
                EXPECT_EQ(FileBytes(BackupName()), database);
            } else if (older) {
                EXPECT_EQ(FileBytes(BackupName()), "older copy");
            } else {
                EXPECT_FALSE(root_.Exists(BackupName()));
            }
            std::vector<std::string> names = {"hosts.pdb"};
            if (older || c.replaced) names.push_back("hosts.pdb.backup");
            EXPECT_EQ(NamesInFolder(), names);
            if (root_.Exists(BackupName())) root_.SetReadOnly(BackupName(), false);
            std::filesystem::remove(root_.NativePath(BackupName()));
            NewLogLines();
        }
    }
}

}  // namespace
}  // namespace ferrolin
