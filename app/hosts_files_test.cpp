// The writers and the reader on real files, with failures forced by fault injection.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "app/host_table.h"
#include "app/hosts_error.h"
#include "app/hosts_reader.h"
#include "app/hosts_writer.h"
#include "app/replacing_file_writer.h"
#include "db/pointer_record.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "textfile/testing/recording_logger.h"

namespace ferrolin {
namespace {

const std::string kOldContent = "10.9.9.9\told\told.example\r\n# kept as it was\r\n";
// Longer than what the table gives, so that a rewrite in place must cut the file's end.
const std::string kLongOldContent = kOldContent + "# " + std::string(60, '-') + "\r\n";

HostTable ThreeLinesOneDuplicate() {
    HostTable table;
    AddHostEntry(table, HostEntry{"10.0.0.1", "alpha.example", "alpha", ""}, kOriginHostsFile);
    AddHostEntry(table, HostEntry{"10.0.0.2", "", "beta", "note"}, kOriginDuplicate);
    AddHostEntry(table, HostEntry{"10.0.0.3", "gamma.example", "", ""}, kOriginDatabase);
    AddHostEntry(table, HostEntry{"", "", "", ""}, kOriginDatabase);
    return table;
}
const char kWrittenLf[] = "10.0.0.1\talpha\talpha.example\n10.0.0.3\t\tgamma.example\n\t\t\n";

class HostsFilesTest : public ::testing::Test {
protected:
    // Whatever the writer named its temporary file, nothing but `expected` may be in the folder.
    void ExpectOnlyFiles(const std::vector<std::string>& expected) {
        std::vector<FolderEntry> entries;
        ASSERT_EQ(fs_.ListFolder(root_.Folder(), entries), kErrorSuccess);
        std::vector<std::string> names;
        names.reserve(entries.size());
        for (const FolderEntry& entry : entries) names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        std::vector<std::string> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(names, sorted);
    }

    // Runs `write` and returns the text of the HostsError it must throw.
    template <typename Write>
    std::string ErrorOf(Write write) {
        try {
            write();
        } catch (const HostsError& error) {
            return error.what();
        }
        ADD_FAILURE() << "no error";
        return "";
    }

    FileFacts FactsOf(const std::string& path) {
        FileFacts facts;
        EXPECT_EQ(fs_.GetFileFacts(path, facts), kErrorSuccess) << path;
        return facts;
    }

    // The writer reads the file first (the first open and close), to leave it alone when its
    // content stays; the temporary file beside it is the second open.
    void WriteUnix() { WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), unixFile_); }

    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> system_ = root_.CreatePlatform();
    FaultInjectingFileSystem fs_{system_->Services().fileSystem};
    const std::string unixFile_ = root_.Path("hosts");
};

TEST_F(HostsFilesTest, UnixFileGetsTheSurvivingLinesWithLf) {
    root_.WriteBytes(unixFile_, kOldContent);
    WriteUnix();
    EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
    ExpectOnlyFiles({"hosts"});
}

TEST_F(HostsFilesTest, NewFileIsCreatedInPlace) {
    WriteUnix();
    EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
    ExpectOnlyFiles({"hosts"});
}

TEST_F(HostsFilesTest, EmptyTableGivesAnEmptyFile) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "rewritten in place" : "replaced");
        root_.WriteBytes(unixFile_, kOldContent);
        if (inPlace) fs_.FailOpen(2, kErrorAccessDenied);  // no temporary file
        WriteUnixHostsFile(fs_, HostTable{}, unixFile_);
        EXPECT_EQ(root_.ReadBytes(unixFile_), "");
    }
}

TEST_F(HostsFilesTest, EmptyUnixNameIsAnErrorAndWritesNothing) {
    EXPECT_EQ(ErrorOf([&] { WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), ""); }),
              "-unix mangler filnavn: Unix-hostfilen er ikke skrevet.");
    EXPECT_EQ(fs_.Counts().opens, 0u);
}

// -unix never overwrites a database; a file that cannot be read is not refused as one (a missing
// file above all: the Unix file is written new).
TEST_F(HostsFilesTest, OnlyAFileReadAsADatabaseIsRefusedAsTheUnixFile) {
    const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
    root_.WriteBytes(unixFile_, std::string(header.begin(), header.end()));
    EXPECT_EQ(ErrorOf([&] { RefuseDatabaseAsUnixFile(fs_, unixFile_); }),
              "Unix-hostfilen " + unixFile_ + " er en database og er ikke overskrevet.");
    fs_.FailReadsOf(unixFile_, 0, kErrorReadFault);
    EXPECT_NO_THROW(RefuseDatabaseAsUnixFile(fs_, unixFile_));
    EXPECT_NO_THROW(RefuseDatabaseAsUnixFile(fs_, root_.Path("missing")));
}

// The replacement beside the old file: every way it can fail leaves the old file byte for byte,
// names the temporary file when that was what failed, and removes it.
TEST_F(HostsFilesTest, FailedReplacementKeepsTheOldFile) {
    struct Case {
        const char* name;
        void (*arrange)(FaultInjectingFileSystem& fs, const std::string& target);
        const char* prefix;  // the message up to the name's end, "%" standing for the target
        const char* suffix;
    };
    const Case cases[] = {
        {"disk full writing the new file",
         [](FaultInjectingFileSystem& fs, const std::string&) {
             fs.FailWrite(1, kErrorDiskFull, 3);
         },
         "Feil ved skriving av %.ferrolin-", ".tmp: feil 112"},
        {"flush of the new file fails",
         [](FaultInjectingFileSystem& fs, const std::string&) {
             fs.FailFlush(1, kErrorWriteFault);
         },
         "Feil ved skriving av %.ferrolin-", ".tmp: Skrivefeil (feil 29)"},
        {"close fails",
         [](FaultInjectingFileSystem& fs, const std::string&) {
             fs.FailClose(2, kErrorWriteFault);
         },
         "Feil ved lukking av %.ferrolin-", ".tmp: Skrivefeil (feil 29)"},
        {"replace fails",
         [](FaultInjectingFileSystem& fs, const std::string& target) {
             fs.FailCallsOn(FileCall::ReplaceWithFinished, target, kErrorWriteFault);
         },
         "Feil ved utskifting av %", ": Skrivefeil (feil 29)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_.WriteBytes(unixFile_, kOldContent);
        fs_.ClearFaults();
        c.arrange(fs_, unixFile_);
        std::string prefix = c.prefix;
        prefix.replace(prefix.find('%'), 1, unixFile_);
        const std::string message = ErrorOf([&] { WriteUnix(); });
        EXPECT_EQ(message.substr(0, prefix.size()), prefix) << message;
        EXPECT_TRUE(message.ends_with(c.suffix)) << message;
        EXPECT_EQ(root_.ReadBytes(unixFile_), kOldContent);
        ExpectOnlyFiles({"hosts"});
    }
}

TEST_F(HostsFilesTest, ReadOnlyFileIsRefusedUntouched) {
    root_.WriteBytes(unixFile_, kOldContent);
    root_.SetReadOnly(unixFile_, true);
    EXPECT_EQ(ErrorOf([&] { WriteUnix(); }),
              "Feil ved skriving av " + unixFile_ + ": Ikke tilgang til fil/mappe (feil 5)");
    EXPECT_EQ(root_.ReadBytes(unixFile_), kOldContent);
    ExpectOnlyFiles({"hosts"});
}

// Leftovers of earlier runs, in the names of older versions and in today's, never block a run
// and are never touched; a name taken at the last moment is passed over too.
TEST_F(HostsFilesTest, LeftoverTemporaryFilesNeverBlockARun) {
    root_.WriteBytes(unixFile_, kOldContent);
    std::vector<std::string> names = {"hosts"};
    for (int run = 1; run <= 100; ++run) {
        names.push_back("hosts.ferrolin-" + std::to_string(run) + ".tmp");
        root_.WriteBytes(root_.Path(names.back()), "left by run " + std::to_string(run));
    }
    names.push_back("hosts.ferrolin-0000002a.tmp");
    root_.WriteBytes(root_.Path(names.back()), "left by a newer run");
    const std::string identity = FactsOf(unixFile_).identity;
    fs_.FailOpen(2, kErrorFileExists);
    WriteUnix();
    EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
    EXPECT_NE(FactsOf(unixFile_).identity, identity);  // replaced, not rewritten
    EXPECT_EQ(root_.ReadBytes(root_.Path("hosts.ferrolin-100.tmp")), "left by run 100");
    EXPECT_EQ(root_.ReadBytes(root_.Path("hosts.ferrolin-0000002a.tmp")), "left by a newer run");
    ExpectOnlyFiles(names);
}

// When replacing the file would not keep it, it is rewritten in place: the same file, with its
// owner, permissions and other names, gets the new content.
TEST_F(HostsFilesTest, RewritesInPlaceWhenAReplacementWouldNotKeepTheFile) {
    struct Case {
        const char* name;
        void (*arrange)(FaultInjectingFileSystem& fs, const std::string& target);
    };
    const Case cases[] = {
        {"the folder refuses new files",
         [](FaultInjectingFileSystem& fs, const std::string&) {
             fs.FailOpen(2, kErrorAccessDenied);
         }},
        {"the replacement is denied",
         [](FaultInjectingFileSystem& fs, const std::string& target) {
             fs.FailCallsOn(FileCall::ReplaceWithFinished, target, kErrorAccessDenied);
         }},
        {"the file is held open by a program that does not share its deletion",
         [](FaultInjectingFileSystem& fs, const std::string& target) {
             fs.FailCallsOn(FileCall::ReplaceWithFinished, target, kErrorSharingViolation);
         }},
    };
    for (const Case& c : cases) {
        for (const std::string& old : {kOldContent, kLongOldContent}) {
            SCOPED_TRACE(c.name);
            root_.WriteBytes(unixFile_, old);
            const FileFacts before = FactsOf(unixFile_);
            fs_.ClearFaults();
            c.arrange(fs_, unixFile_);
            WriteUnix();
            EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
            const FileFacts after = FactsOf(unixFile_);
            EXPECT_EQ(after.identity, before.identity);
            EXPECT_EQ(after.owner, before.owner);
            EXPECT_EQ(after.permissions, before.permissions);
            ExpectOnlyFiles({"hosts"});
        }
    }
}

TEST_F(HostsFilesTest, ASecondNameOfTheFileSeesTheNewContent) {
    root_.WriteBytes(unixFile_, kOldContent);
    const std::string other = root_.Path("hosts.other");
    std::filesystem::create_hard_link(root_.NativePath(unixFile_), root_.NativePath(other));
    ASSERT_EQ(FactsOf(unixFile_).linkCount, 2u);
    WriteUnix();
    EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
    EXPECT_EQ(root_.ReadBytes(other), kWrittenLf);
    EXPECT_EQ(FactsOf(unixFile_).linkCount, 2u);
    ExpectOnlyFiles({"hosts", "hosts.other"});
}

// Another program holding the file open for reading and writing, sharing both, does not stop
// the run; where the system keeps such a file from being replaced, it is rewritten in place.
TEST_F(HostsFilesTest, AFileHeldOpenWithSharingIsWritten) {
    root_.WriteBytes(unixFile_, kLongOldContent);
    std::unique_ptr<BinaryFile> holder;
    ASSERT_EQ(fs_.OpenBinary(unixFile_, BinaryOpenMode::ReadWriteShared, holder), kErrorSuccess);
    WriteUnix();
    EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
    EXPECT_EQ(holder->Close(), kErrorSuccess);
    ExpectOnlyFiles({"hosts"});
}

// A name as long as Windows allows leaves no room for a temporary name beside it.
TEST_F(HostsFilesTest, ALongNameIsWrittenWithoutATemporaryName) {
    const std::string folder = root_.Folder() + "\\";
    const std::string name(252 - folder.size(), 'n');
    const std::string path = folder + name;
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "existing file" : "new file");
        if (exists) root_.WriteBytes(path, kOldContent);
        WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), path);
        EXPECT_EQ(root_.ReadBytes(path), kWrittenLf);
        ExpectOnlyFiles({name});
        ASSERT_EQ(fs_.RemoveFile(path), kErrorSuccess);
    }
}

// Every write of the rewrite in place can fail; the old content is then written back byte for
// byte and the error names the file.
TEST_F(HostsFilesTest, FailedRewriteInPlaceWritesTheOldContentBack) {
    struct Case {
        const char* name;
        void (*arrange)(FaultInjectingFileSystem& fs);
        const char* operation;
        const char* message;  // after the file's name
    };
    const Case cases[] = {
        {"disk full", [](FaultInjectingFileSystem& fs) { fs.FailWrite(1, kErrorDiskFull, 5); },
         "Feil ved skriving av ", ": feil 112"},
        {"end of file not set",
         [](FaultInjectingFileSystem& fs) { fs.FailSetEnd(1, kErrorAccessDenied); },
         "Feil ved skriving av ", ": Ikke tilgang til fil/mappe (feil 5)"},
        {"flush fails", [](FaultInjectingFileSystem& fs) { fs.FailFlush(1, kErrorWriteFault); },
         "Feil ved skriving av ", ": Skrivefeil (feil 29)"},
        // The first close is that of reading the old content.
        {"close fails", [](FaultInjectingFileSystem& fs) { fs.FailClose(2, kErrorWriteFault); },
         "Feil ved lukking av ", ": Skrivefeil (feil 29)"},
    };
    for (const Case& c : cases) {
        for (const std::string& old : {kOldContent, kLongOldContent}) {
            SCOPED_TRACE(c.name);
            root_.WriteBytes(unixFile_, old);
            fs_.ClearFaults();
            fs_.FailOpen(2, kErrorAccessDenied);  // no temporary file: in place
            c.arrange(fs_);
            EXPECT_EQ(ErrorOf([&] { WriteUnix(); }), c.operation + unixFile_ + c.message);
            EXPECT_EQ(root_.ReadBytes(unixFile_), old);
            ExpectOnlyFiles({"hosts"});
        }
    }
}

TEST_F(HostsFilesTest, WhatTheCallerReadIsWhatAFailedRewriteWritesBack) {
    root_.WriteBytes(unixFile_, kOldContent);
    const std::string known = "as the caller read it\r\n";
    fs_.FailOpen(1, kErrorAccessDenied);
    fs_.FailWrite(1, kErrorDiskFull);
    EXPECT_EQ(ErrorOf([&] { ReplaceUserFile(fs_, unixFile_, "new", &known); }),
              "Feil ved skriving av " + unixFile_ + ": feil 112");
    EXPECT_EQ(root_.ReadBytes(unixFile_), known);
    EXPECT_EQ(fs_.Counts().reads, 0u);
}

// With no temporary file allowed the file itself is read and rewritten, or created; a fault at
// any of these is reported with the file's name.
TEST_F(HostsFilesTest, AFailureInPlaceIsReportedWithTheFilesName) {
    struct Case {
        const char* name;
        bool exists;
        void (*arrange)(FaultInjectingFileSystem& fs);
        const char* operation;
        const char* message;  // after the file's name
        bool untouched;       // the old content stays and nothing was written
    };
    const Case cases[] = {
        {"the old content cannot be read", true,
         [](FaultInjectingFileSystem& fs) { fs.FailRead(1, kErrorReadFault); },
         "Feil ved lesing av ", ": Lesefeil (feil 30)", true},
        {"neither the new nor the old content can be written", true,
         [](FaultInjectingFileSystem& fs) { fs.FailWrite(1, kErrorDiskFull, 4, true); },
         "Feil ved skriving av ", ": feil 112. Det gamle innholdet kunne ikke skrives tilbake.",
         false},
        // A folder that refuses the temporary file refuses the file itself too.
        {"a new file cannot be created", false, [](FaultInjectingFileSystem&) {},
         "Feil ved oppretting av ", ": Ikke tilgang til fil/mappe (feil 5)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(root_.NativePath(unixFile_));
        if (c.exists) root_.WriteBytes(unixFile_, kOldContent);
        fs_.ClearFaults();
        fs_.ResetCounts();
        fs_.FailOpen(2, kErrorAccessDenied);  // no temporary file (the first open reads)
        c.arrange(fs_);
        EXPECT_EQ(ErrorOf([&] { WriteUnix(); }), c.operation + unixFile_ + c.message);
        ExpectOnlyFiles(c.exists ? std::vector<std::string>{"hosts"} : std::vector<std::string>{});
        if (c.untouched) {
            EXPECT_EQ(fs_.Counts().writes, 0u);
        }
        if (c.untouched && c.exists) {
            EXPECT_EQ(root_.ReadBytes(unixFile_), kOldContent);
        }
    }
}

#ifndef _WIN32
// Under Wine these are covered by the whole-program runs as the test user (tests/app), where
// links and modes are made on the Linux side.
TEST_F(HostsFilesTest, ALinkStaysAndItsTargetGetsTheNewContent) {
    const std::string target = root_.Path("real-hosts");
    root_.WriteBytes(target, kOldContent);
    std::filesystem::create_symlink("real-hosts", root_.NativePath(unixFile_));
    WriteUnix();
    EXPECT_TRUE(std::filesystem::is_symlink(root_.NativePath(unixFile_)));
    EXPECT_EQ(root_.ReadBytes(target), kWrittenLf);
    ExpectOnlyFiles({"hosts", "real-hosts"});
}

TEST_F(HostsFilesTest, APrivateFileKeepsItsMode) {
    root_.WriteBytes(unixFile_, kOldContent);
    ASSERT_EQ(chmod(root_.NativePath(unixFile_).c_str(), 0600), 0);
    WriteUnix();
    EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
    struct stat info {};
    ASSERT_EQ(stat(root_.NativePath(unixFile_).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(HostsFilesTest, AFileOfAnotherOwnerKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    root_.WriteBytes(unixFile_, kOldContent);
    ASSERT_EQ(chown(root_.NativePath(unixFile_).c_str(), 65534, 65534), 0);
    WriteUnix();
    EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
    struct stat info {};
    ASSERT_EQ(stat(root_.NativePath(unixFile_).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
}
#endif

// A file that holds its new content already is only read: not opened for writing, not renamed,
// and its modification time stays.
TEST_F(HostsFilesTest, AnUnchangedFileIsOnlyRead) {
    root_.WriteBytes(unixFile_, kWrittenLf);
    const FileFacts before = FactsOf(unixFile_);
    const auto native = root_.NativePath(unixFile_);
    const auto old = std::filesystem::last_write_time(native) - std::chrono::hours(1);
    std::filesystem::last_write_time(native, old);
    fs_.ResetCounts();
    EXPECT_FALSE(WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), unixFile_));
    EXPECT_EQ(fs_.Counts().opens, 1u);
    EXPECT_EQ(fs_.Counts().writes, 0u);
    EXPECT_EQ(fs_.Counts().replaces, 0u);
    EXPECT_EQ(std::filesystem::last_write_time(native), old);
    EXPECT_EQ(FactsOf(unixFile_).identity, before.identity);
    ExpectOnlyFiles({"hosts"});
    // Even a file the program may not write: nothing is asked of it.
    root_.SetReadOnly(unixFile_, true);
    EXPECT_FALSE(WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), unixFile_));
    root_.SetReadOnly(unixFile_, false);
    // One byte more is a change.
    root_.WriteBytes(unixFile_, std::string(kWrittenLf) + "\n");
    EXPECT_TRUE(WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), unixFile_));
    EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
}

#ifndef _WIN32
const std::string kWindowsHosts = "c:\\windows\\hosts";
const std::string kWindowsBackup = "c:\\windows\\hosts.backup";
const char kWrittenCrLf[] =
    "10.0.0.1\talpha\talpha.example\r\n10.0.0.3\t\tgamma.example\r\n\t\t\r\n";

// Each change keeps the content before it as the backup copy beside the hosts file; the first
// one keeps the PC's original file there.
TEST_F(HostsFilesTest, EachChangeKeepsThePreviousContentAsTheBackup) {
    RecordingLogger log;
    root_.WriteBytes(kWindowsHosts, kOldContent);
    EXPECT_TRUE(WriteHostsFile(fs_, ThreeLinesOneDuplicate(), kWindowsHosts, log));
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), kWrittenCrLf);
    EXPECT_EQ(root_.ReadBytes(kWindowsBackup), kOldContent);

    root_.WriteBytes(kWindowsBackup, "kept by hand");
    EXPECT_FALSE(WriteHostsFile(fs_, ThreeLinesOneDuplicate(), kWindowsHosts, log));
    EXPECT_EQ(root_.ReadBytes(kWindowsBackup), "kept by hand");  // no change, no new backup

    HostTable other;
    AddHostEntry(other, HostEntry{"10.0.0.7", "", "seven", ""}, kOriginDatabase);
    EXPECT_TRUE(WriteHostsFile(fs_, other, kWindowsHosts, log));
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), "10.0.0.7\tseven\t\r\n");
    EXPECT_EQ(root_.ReadBytes(kWindowsBackup), kWrittenCrLf);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(HostsFilesTest, ABackupThatCannotBeWrittenIsAWarningAndTheHostsFileIsWritten) {
    RecordingLogger log;
    log.SetLogEnabled(true);
    root_.WriteBytes(kWindowsHosts, kOldContent);
    root_.WriteBytes(kWindowsBackup, "older");
    ASSERT_EQ(fs_.SetAttributes(kWindowsBackup, kAttributeReadOnly), kErrorSuccess);
    EXPECT_TRUE(WriteHostsFile(fs_, ThreeLinesOneDuplicate(), kWindowsHosts, log));
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), kWrittenCrLf);
    EXPECT_EQ(root_.ReadBytes(kWindowsBackup), "older");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(
        log.lines[0].rfind("ADVARSEL: Ingen sikkerhetskopi av c:\\windows\\hosts: Feil ved ", 0),
        0u)
        << log.lines[0];
    EXPECT_EQ(log.WarningCount(), 1);
}
#endif

}  // namespace
}  // namespace ferrolin
