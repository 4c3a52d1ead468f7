// The writers and the reader on real files, with failures forced by fault injection.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/host_table.h"
#include "app/hosts_error.h"
#include "app/hosts_reader.h"
#include "app/hosts_writer.h"
#include "app/replacing_file_writer.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

const std::string kOldContent = "10.9.9.9\told\told.example\r\n# kept as it was\r\n";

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
        for (const FolderEntry& entry : entries) names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, expected);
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

    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> system_ = root_.CreatePlatform();
    FaultInjectingFileSystem fs_{system_->Services().fileSystem};
    const std::string unixFile_ = root_.Path("hosts");
};

TEST_F(HostsFilesTest, UnixFileGetsTheSurvivingLinesWithLf) {
    root_.WriteBytes(unixFile_, kOldContent);
    WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), unixFile_);
    EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
    ExpectOnlyFiles({"hosts"});
}

TEST_F(HostsFilesTest, NewFileIsCreatedInPlace) {
    WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), unixFile_);
    EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
    ExpectOnlyFiles({"hosts"});
}

TEST_F(HostsFilesTest, EmptyTableGivesAnEmptyFile) {
    root_.WriteBytes(unixFile_, kOldContent);
    WriteUnixHostsFile(fs_, HostTable{}, unixFile_);
    EXPECT_EQ(root_.ReadBytes(unixFile_), "");
}

TEST_F(HostsFilesTest, EmptyUnixNameIsAnErrorAndWritesNothing) {
    EXPECT_EQ(ErrorOf([&] { WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), ""); }),
              "-unix mangler filnavn: Unix-hostfilen er ikke skrevet.");
    EXPECT_EQ(fs_.Counts().opens, 0u);
}

// Every way the new file can fail leaves the old one byte for byte and removes the temporary file.
TEST_F(HostsFilesTest, FailureHalfwayKeepsTheOldFile) {
    struct Case {
        const char* name;
        void (*arrange)(FaultInjectingFileSystem& fs, const std::string& target);
        const char* message;
    };
    const Case cases[] = {
        {"disk full at the second line",
         [](FaultInjectingFileSystem& fs, const std::string&) { fs.FailWrite(2, kErrorDiskFull, 3); },
         "Feil ved skriving av %: feil 112"},
        {"close fails",
         [](FaultInjectingFileSystem& fs, const std::string&) { fs.FailClose(1, kErrorWriteFault); },
         "Feil ved lukking av %: Skrivefeil (feil 29)"},
        {"replace refused",
         [](FaultInjectingFileSystem& fs, const std::string& target) {
             fs.FailCallsOn(FileCall::ReplaceWithFinished, target, kErrorAccessDenied);
         },
         "Feil ved utskifting av %: Ikke tilgang til fil/mappe (feil 5)"},
        {"temporary file refused",
         [](FaultInjectingFileSystem& fs, const std::string&) { fs.FailOpen(1, kErrorAccessDenied); },
         "Feil ved oppretting av %: Ikke tilgang til fil/mappe (feil 5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_.WriteBytes(unixFile_, kOldContent);
        fs_.ClearFaults();
        c.arrange(fs_, unixFile_);
        std::string expected = c.message;
        expected.replace(expected.find('%'), 1, unixFile_);
        EXPECT_EQ(ErrorOf([&] { WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), unixFile_); }),
                  expected);
        EXPECT_EQ(root_.ReadBytes(unixFile_), kOldContent);
        ExpectOnlyFiles({"hosts"});
    }
}

TEST_F(HostsFilesTest, ReadOnlyFileIsRefusedUntouched) {
    root_.WriteBytes(unixFile_, kOldContent);
    root_.SetReadOnly(unixFile_, true);
    EXPECT_EQ(ErrorOf([&] { WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), unixFile_); }),
              "Feil ved skriving av " + unixFile_ + ": Ikke tilgang til fil/mappe (feil 5)");
    EXPECT_EQ(root_.ReadBytes(unixFile_), kOldContent);
    ExpectOnlyFiles({"hosts"});
}

TEST_F(HostsFilesTest, TakenTemporaryNameIsNeverClobbered) {
    const std::string stale = unixFile_ + ".ferrolin-1.tmp";
    root_.WriteBytes(stale, "left by a run that died");
    WriteUnixHostsFile(fs_, ThreeLinesOneDuplicate(), unixFile_);
    EXPECT_EQ(root_.ReadBytes(unixFile_), kWrittenLf);
    EXPECT_EQ(root_.ReadBytes(stale), "left by a run that died");
    ExpectOnlyFiles({"hosts", "hosts.ferrolin-1.tmp"});
}

TEST_F(HostsFilesTest, WriterWithoutCommitRemovesItsTemporaryFile) {
    root_.WriteBytes(unixFile_, kOldContent);
    {
        ReplacingFileWriter writer(fs_, unixFile_);
        writer.Write("half a line");
    }
    EXPECT_EQ(root_.ReadBytes(unixFile_), kOldContent);
    ExpectOnlyFiles({"hosts"});
}

}  // namespace
}  // namespace ferrolin
