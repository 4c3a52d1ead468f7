#include "files/replace_file_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

class ReplaceFileContentTest : public ::testing::Test {
protected:
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_ = root_.CreatePlatform();
    FaultInjectingFileSystem fs_{platform_->Services().fileSystem};
    const std::string path_ = root_.Path("TARVOLEN.INI");

    // The names in the test's folder, sorted.
    std::vector<std::string> Names() {
        std::vector<FolderEntry> entries;
        EXPECT_EQ(fs_.ListFolder(root_.Folder(), entries), kErrorSuccess);
        std::vector<std::string> names;
        names.reserve(entries.size());
        for (const FolderEntry& entry : entries) names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ReplaceFileContentTest, CreatesAMissingFileAndReplacesAnExistingOne) {
    EXPECT_EQ(ReplaceFileContent(fs_, path_, "first\r\n"), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "first\r\n");
    EXPECT_EQ(ReplaceFileContent(fs_, path_, "second, longer\r\n"), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "second, longer\r\n");
    EXPECT_EQ(ReplaceFileContent(fs_, path_, ""), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"TARVOLEN.INI"});
}

TEST_F(ReplaceFileContentTest, AFailureAnywhereLeavesTheOldFileAndNoTemporaryFile) {
    const struct {
        const char* what;
        void (*arrange)(FaultInjectingFileSystem& fs, const std::string& path);
        WinError expected;
    } cases[] = {
        {"disk full halfway",
         [](FaultInjectingFileSystem& fs, const std::string&) {
             fs.FailWrite(1, kErrorDiskFull, 5);
         },
         kErrorDiskFull},
        {"close fails",
         [](FaultInjectingFileSystem& fs, const std::string&) {
             fs.FailClose(1, kErrorWriteFault);
         },
         kErrorWriteFault},
        {"replace fails",
         [](FaultInjectingFileSystem& fs, const std::string& path) {
             fs.FailCallsOn(FileCall::ReplaceWithFinished, path, kErrorWriteFault);
         },
         kErrorWriteFault},
        {"temporary file refused, then the rewrite in place fails",
         [](FaultInjectingFileSystem& fs, const std::string&) {
             fs.FailOpen(1, kErrorAccessDenied);
             fs.FailFlush(1, kErrorWriteFault);
         },
         kErrorWriteFault},
    };
    for (const auto& c : cases) {
        root_.WriteBytes(path_, "[FOLDERS]\r\nlog_folder=C:\\old\\\r\n");
        c.arrange(fs_, path_);
        EXPECT_EQ(ReplaceFileContent(fs_, path_, "[FOLDERS]\r\nlog_folder=C:\\new\\\r\n"),
                  c.expected)
            << c.what;
        fs_.ClearFaults();
        EXPECT_EQ(root_.ReadBytes(path_), "[FOLDERS]\r\nlog_folder=C:\\old\\\r\n") << c.what;
        EXPECT_EQ(Names(), std::vector<std::string>{"TARVOLEN.INI"}) << c.what;
    }
}

// A folder that takes no new file, or a holder that keeps the file from being replaced: the file
// itself is rewritten.
TEST_F(ReplaceFileContentTest, AFileThatCannotBeReplacedIsRewrittenInPlace) {
    const struct {
        const char* what;
        void (*arrange)(FaultInjectingFileSystem& fs, const std::string& path);
    } cases[] = {
        {"temporary file not created",
         [](FaultInjectingFileSystem& fs, const std::string&) {
             fs.FailOpen(1, kErrorAccessDenied);
         }},
        {"replace refused",
         [](FaultInjectingFileSystem& fs, const std::string& path) {
             fs.FailCallsOn(FileCall::ReplaceWithFinished, path, kErrorSharingViolation);
         }},
    };
    for (const auto& c : cases) {
        root_.WriteBytes(path_, "[FOLDERS]\r\nlog_folder=C:\\old\\\r\n");
        c.arrange(fs_, path_);
        EXPECT_EQ(ReplaceFileContent(fs_, path_, "new\r\n"), kErrorSuccess) << c.what;
        fs_.ClearFaults();
        EXPECT_EQ(root_.ReadBytes(path_), "new\r\n") << c.what;
        EXPECT_EQ(Names(), std::vector<std::string>{"TARVOLEN.INI"}) << c.what;
    }
}

TEST_F(ReplaceFileContentTest, AReadOnlyFileIsRefusedAndKept) {
    root_.WriteBytes(path_, "old");
    root_.SetReadOnly(path_, true);
    EXPECT_EQ(ReplaceFileContent(fs_, path_, "new"), kErrorAccessDenied);
    EXPECT_EQ(root_.ReadBytes(path_), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"TARVOLEN.INI"});
}

TEST_F(ReplaceFileContentTest, ANameLeftByAnEarlierRunIsSkippedAndKept) {
    root_.WriteBytes(path_ + ".ferrolin-1.tmp", "left over");
    root_.WriteBytes(path_, "old");
    EXPECT_EQ(ReplaceFileContent(fs_, path_, "new"), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "new");
    EXPECT_EQ(root_.ReadBytes(path_ + ".ferrolin-1.tmp"), "left over");
    EXPECT_EQ(Names(), (std::vector<std::string>{"TARVOLEN.INI", "TARVOLEN.INI.ferrolin-1.tmp"}));
}

}  // namespace
}  // namespace ferrolin
