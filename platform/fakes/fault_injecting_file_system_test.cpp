/*
 * Checks the fault switches and the counts by making real calls through the file system under test
 * and comparing what the caller is told with what reached the disk. The fixture stacks a temporary
 * root, the real platform on it and the fault-injecting layer on top. Results are read back
 * through the root, past that layer, so the checks neither trip a fault nor change a count. Most
 * tests open their file first and set a switch afterwards, since "the nth" counts from the
 * setting.
 */
#include "platform/fakes/fault_injecting_file_system.h"

#include <gtest/gtest.h>

#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

class FaultInjectingFileSystemTest : public ::testing::Test {
protected:
    // The order of these members matters: each is built from those above it, and destruction runs
    // backwards, so the real file system outlives the layer that refers to it.
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_ = root_.CreatePlatform();
    FaultInjectingFileSystem fs_{platform_->Services().fileSystem};
    const std::string path_ = root_.Path("file.bin");

    // An ASSERT cannot be used in a function that returns a value, so a failed open is only
    // recorded here and the result may be null. Callers that use the file check it first.
    std::unique_ptr<BinaryFile> Open(BinaryOpenMode mode) {
        std::unique_ptr<BinaryFile> file;
        EXPECT_EQ(fs_.OpenBinary(path_, mode, file), kErrorSuccess);
        return file;
    }
};

TEST_F(FaultInjectingFileSystemTest, FailsTheNthWriteAfterWritingPartOfIt) {
    auto file = Open(BinaryOpenMode::Create);
    ASSERT_TRUE(file);
    // The open came before the switch and is no write, so "abcdef" is write 1 and "ghijkl" write
    // 2. That one puts min(3, 6) = 3 bytes, "ghi", before it fails. The fault is then spent and
    // "mn" follows at offset 9: 6 + 3 + 2 = 11 bytes.
    fs_.FailWrite(2, kErrorDiskFull, 3);
    std::uint32_t transferred = 0;
    EXPECT_EQ(file->Write("abcdef", 6, transferred), kErrorSuccess);
    EXPECT_EQ(transferred, 6u);
    EXPECT_EQ(file->Write("ghijkl", 6, transferred), kErrorDiskFull);
    EXPECT_EQ(transferred, 3u);
    EXPECT_EQ(file->Write("mn", 2, transferred), kErrorSuccess);
    EXPECT_EQ(file->Close(), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "abcdefghimn");
    EXPECT_EQ(fs_.Counts().writes, 3u);
    EXPECT_EQ(fs_.Counts().bytesWritten, 11u);
}

TEST_F(FaultInjectingFileSystemTest, ALastingWriteFaultHitsEveryFileFromThenOn) {
    auto first = Open(BinaryOpenMode::Create);
    ASSERT_TRUE(first);
    fs_.FailWrite(1, kErrorDiskFull, 0, true);
    // Starts at 9 so that the 0 expected below proves that the failing write set it.
    std::uint32_t transferred = 9;
    EXPECT_EQ(first->Write("a", 1, transferred), kErrorDiskFull);
    EXPECT_EQ(transferred, 0u);
    std::unique_ptr<BinaryFile> second;
    // Opened after the switch was set, yet its first write fails too: the plan is shared by all
    // files of this file system, not kept per file.
    ASSERT_EQ(fs_.OpenBinary(root_.Path("other.bin"), BinaryOpenMode::Create, second),
              kErrorSuccess);
    EXPECT_EQ(second->Write("b", 1, transferred), kErrorDiskFull);
    fs_.ClearFaults();
    EXPECT_EQ(second->Write("b", 1, transferred), kErrorSuccess);
}

TEST_F(FaultInjectingFileSystemTest, ShortensTheNthWriteWithoutAnError) {
    auto file = Open(BinaryOpenMode::Create);
    ASSERT_TRUE(file);
    // Only "ab" of the six bytes is written, and the file position moves by just those two, so
    // "gh" lands at offset 2.
    fs_.ShortenWrite(1, 2);
    std::uint32_t transferred = 0;
    EXPECT_EQ(file->Write("abcdef", 6, transferred), kErrorSuccess);
    EXPECT_EQ(transferred, 2u);
    EXPECT_EQ(file->Write("gh", 2, transferred), kErrorSuccess);
    EXPECT_EQ(transferred, 2u);
    EXPECT_EQ(file->Close(), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "abgh");
}

TEST_F(FaultInjectingFileSystemTest, FailsTheNthReplaceOrRenameLeavingBothFiles) {
    root_.WriteBytes(path_, "old");
    root_.WriteBytes(root_.Path("new.bin"), "new");
    root_.WriteBytes(root_.Path("other.bin"), "other");
    fs_.FailReplace(2, kErrorAccessDenied);
    // Renames and replaces share one counter, so this rename uses up number 1 and the replace
    // after it is number 2.
    EXPECT_EQ(fs_.RenameFile(root_.Path("other.bin"), root_.Path("moved.bin")), kErrorSuccess);
    EXPECT_EQ(fs_.ReplaceWithFinished(path_, root_.Path("new.bin")), kErrorAccessDenied);
    EXPECT_EQ(root_.ReadBytes(path_), "old");
    EXPECT_EQ(root_.ReadBytes(root_.Path("new.bin")), "new");
    // The same call again is number 3 and goes through, which also shows that the failed one left
    // the replacement in place.
    EXPECT_EQ(fs_.ReplaceWithFinished(path_, root_.Path("new.bin")), kErrorSuccess);
    EXPECT_EQ(root_.ReadBytes(path_), "new");
    EXPECT_EQ(fs_.Counts().replaces, 3u);
}

TEST_F(FaultInjectingFileSystemTest, ShortensOrFailsTheNthRead) {
    root_.WriteBytes(path_, "0123456789");
    auto file = Open(BinaryOpenMode::Read);
    ASSERT_TRUE(file);
    // Both switches are set before any read, so they count from the same point: read 1 is cut to 4
    // bytes, read 2 gets 2 bytes and an error, and read 3 asks for 10 but finds only 4 left.
    fs_.ShortenRead(1, 4);
    fs_.FailRead(2, kErrorReadFault, 2);
    char buffer[10] = {};
    std::uint32_t transferred = 0;
    EXPECT_EQ(file->Read(buffer, 10, transferred), kErrorSuccess);
    EXPECT_EQ(std::string(buffer, transferred), "0123");
    EXPECT_EQ(file->Read(buffer, 10, transferred), kErrorReadFault);
    EXPECT_EQ(std::string(buffer, transferred), "45");
    EXPECT_EQ(file->Read(buffer, 10, transferred), kErrorSuccess);
    EXPECT_EQ(std::string(buffer, transferred), "6789");
    EXPECT_EQ(fs_.Counts().reads, 3u);
    // 4 + 2 + 4: the bytes handed over by the failed read count as well.
    EXPECT_EQ(fs_.Counts().bytesRead, 10u);
}

TEST_F(FaultInjectingFileSystemTest, AFailedCloseStillClosesTheRealFile) {
    auto file = Open(BinaryOpenMode::Create);
    ASSERT_TRUE(file);
    fs_.FailClose(1, kErrorWriteFault);
    EXPECT_EQ(file->Close(), kErrorWriteFault);
    std::int64_t size = 0;
    // The real file is already closed, so this error and the next come from it and not from the
    // switch, which was spent on the first Close.
    EXPECT_EQ(file->Size(size), kErrorFileNotOpen);
    EXPECT_EQ(file->Close(), kErrorFileNotOpen);
}

TEST_F(FaultInjectingFileSystemTest, FailsTheNthOpenAndEveryCallOnOnePath) {
    root_.WriteBytes(path_, "x");
    fs_.FailOpen(2, kErrorSharingViolation);
    EXPECT_TRUE(Open(BinaryOpenMode::Read));
    std::unique_ptr<BinaryFile> file;
    EXPECT_EQ(fs_.OpenBinary(path_, BinaryOpenMode::Read, file), kErrorSharingViolation);
    EXPECT_FALSE(file);
    EXPECT_TRUE(Open(BinaryOpenMode::Read));

    // Matched as a full path without regard to case.
    fs_.FailCallsOn(FileCall::RemoveFile, root_.Path("FILE.BIN"), kErrorAccessDenied);
    // The rule holds for one kind of call only: the rename of the same path below succeeds.
    EXPECT_EQ(fs_.RemoveFile(path_), kErrorAccessDenied);
    EXPECT_TRUE(root_.Exists(path_));
    EXPECT_EQ(fs_.RenameFile(path_, root_.Path("moved.bin")), kErrorSuccess);
    EXPECT_EQ(fs_.Counts().opens, 3u);
}

TEST_F(FaultInjectingFileSystemTest, FailsTheNthLockWithoutTakingItAndCountsLocks) {
    auto file = Open(BinaryOpenMode::CreateExclusiveShared);
    auto other = Open(BinaryOpenMode::ReadWriteShared);
    ASSERT_TRUE(file && other);
    fs_.FailLock(2, kErrorLockViolation, true);
    EXPECT_EQ(file->TryLockRange(100, 1), kErrorSuccess);
    // Released at once, so the violations that follow can only come from the fault and not from a
    // lock really held.
    EXPECT_EQ(file->UnlockRange(100, 1), kErrorSuccess);
    EXPECT_EQ(file->TryLockRange(100, 1), kErrorLockViolation);
    EXPECT_EQ(other->TryLockRange(100, 1), kErrorLockViolation);  // and every later one
    fs_.ClearFaults();
    // The failed tries took nothing: the range is free for either file.
    EXPECT_EQ(other->TryLockRange(100, 1), kErrorSuccess);
    EXPECT_EQ(file->TryLockRange(100, 1), kErrorLockViolation);  // now really held by `other`
    // Two tries that took the lock, two failed by the switch and one refused by the real lock.
    EXPECT_EQ(fs_.Counts().locks, 5u);
    EXPECT_EQ(fs_.Counts().unlocks, 1u);
    fs_.ResetCounts();
    EXPECT_EQ(fs_.Counts().locks, 0u);
}

TEST_F(FaultInjectingFileSystemTest, CountsSeeksReadsAndWritesUntilReset) {
    auto file = Open(BinaryOpenMode::Create);
    ASSERT_TRUE(file);
    std::uint32_t transferred = 0;
    char byte = 0;
    EXPECT_EQ(file->Write("ab", 2, transferred), kErrorSuccess);
    EXPECT_EQ(file->Seek(0), kErrorSuccess);
    EXPECT_EQ(file->Read(&byte, 1, transferred), kErrorSuccess);
    EXPECT_EQ(fs_.Counts().seeks, 1u);
    EXPECT_EQ(fs_.Counts().reads, 1u);
    EXPECT_EQ(fs_.Counts().writes, 1u);
    // Set after one write has been counted and before the reset: "c" is write 1 for the fault and
    // "d" is write 2, whatever Counts() shows.
    fs_.FailWrite(2, kErrorDiskFull);
    fs_.ResetCounts();
    EXPECT_EQ(fs_.Counts().writes, 0u);
    EXPECT_EQ(fs_.Counts().opens, 0u);
    // Resetting the counts does not move a fault that is already set.
    EXPECT_EQ(file->Write("c", 1, transferred), kErrorSuccess);
    EXPECT_EQ(file->Write("d", 1, transferred), kErrorDiskFull);
}

}  // namespace
}  // namespace ferrolin
