#include "files/replace_file_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/temporary_file.h"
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

// A rewrite in place keeps the old content in a copy beside the file, written whole before the
// rewrite starts. A rewrite cut short with its old content not written back (as a process killed
// in it leaves the file: new bytes over the old ones) is put back from the copy before the file
// is read or written again.
TEST_F(ReplaceFileContentTest, ARewriteCutShortIsPutBackFromTheCopy) {
    const std::string old = "[FOLDERS]\r\nlog_folder=C:\\old\\\r\nlast=line\r\n";
    const std::string copy = RewriteCopyName(path_);
    EXPECT_EQ(copy, path_ + ".ferrolin-old");
    const auto cutShort = [&] {
        root_.WriteBytes(path_, old);
        fs_.ClearFaults();
        // Held open by another program: rewritten in place. The writes: the new file beside it
        // (then dropped), the copy, the rewrite, the old content written back.
        fs_.FailCallsOn(FileCall::ReplaceWithFinished, path_, kErrorSharingViolation);
        fs_.FailWrite(3, kErrorDiskFull, 6);
        fs_.FailWrite(4, kErrorDiskFull);
        UserFileFailure failure;
        EXPECT_EQ(WriteUserFile(fs_, path_, "[NEW]\r\n", nullptr, failure), kErrorDiskFull);
        EXPECT_TRUE(failure.oldContentLost);
        fs_.ClearFaults();
        EXPECT_EQ(root_.ReadBytes(path_), "[NEW]\r" + old.substr(6));
        EXPECT_EQ(root_.ReadBytes(copy), old);
        EXPECT_EQ(Names(), (std::vector<std::string>{"TARVOLEN.INI", "TARVOLEN.INI.ferrolin-old"}));
    };
    cutShort();
    EXPECT_EQ(RestoreInterruptedRewrite(fs_, path_), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"TARVOLEN.INI"});
    EXPECT_EQ(RestoreInterruptedRewrite(fs_, path_), kErrorSuccess);  // nothing to do
    EXPECT_EQ(root_.ReadBytes(path_), old);

    // The next write puts the old content back first, then writes the new.
    cutShort();
    EXPECT_EQ(ReplaceFileContent(fs_, path_, "[NEWER]\r\n"), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "[NEWER]\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"TARVOLEN.INI"});

    // A rewrite that ends well leaves no copy; one that fails and writes the old content back
    // neither.
    fs_.FailCallsOn(FileCall::ReplaceWithFinished, path_, kErrorSharingViolation);
    EXPECT_EQ(ReplaceFileContent(fs_, path_, old), kErrorSuccess);
    fs_.FailWrite(3, kErrorDiskFull, 6);
    EXPECT_EQ(ReplaceFileContent(fs_, path_, "[NEW]\r\n"), kErrorDiskFull);
    fs_.ClearFaults();
    EXPECT_EQ(root_.ReadBytes(path_), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"TARVOLEN.INI"});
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

// What runs that died left beside the file goes before it is written again: its temporary files
// and those of the copy of a rewrite in place, unless someone still writes them. Names that are
// not ours, or another file's, stay.
TEST_F(ReplaceFileContentTest, LeftoversOfDeadRunsGoUnlessSomeoneWritesThem) {
    const std::vector<std::string> dead = {"TARVOLEN.INI.ferrolin-0a1b2c3d.tmp",
                                           "TARVOLEN.INI.ferrolin-old.ferrolin-99999999.tmp"};
    const std::vector<std::string> others = {"TARVOLEN.INI.ferrolin-1.tmp",
                                             "TARVOLEN.INI.ferrolin-0a1b2c3g.tmp",
                                             "OTHER.INI.ferrolin-0a1b2c3d.tmp", "TARVOLEN.INI.bak"};
    for (const std::string& name : dead) root_.WriteBytes(root_.Path(name), "left over");
    for (const std::string& name : others) root_.WriteBytes(root_.Path(name), "not ours");
    // Another run writing its new file beside the same file at this moment.
    std::string writing;
    std::unique_ptr<BinaryFile> held;
    ASSERT_EQ(CreateTemporaryFile(fs_, path_, writing, held), kErrorSuccess);
    root_.WriteBytes(path_, "old");

    EXPECT_EQ(ReplaceFileContent(fs_, path_, "new"), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "new");
    std::vector<std::string> expected = others;
    expected.push_back("TARVOLEN.INI");
    expected.push_back(writing.substr(writing.find_last_of("\\/") + 1));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);

    // Once its writer is gone, it is a leftover too.
    ASSERT_EQ(held->Close(), kErrorSuccess);
    RemoveLeftoverTemporaryFiles(fs_, path_);
    expected.erase(std::find(expected.begin(), expected.end(),
                             writing.substr(writing.find_last_of("\\/") + 1)));
    EXPECT_EQ(Names(), expected);
}

}  // namespace
}  // namespace ferrolin
