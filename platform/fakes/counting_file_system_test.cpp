/*
 * Runs the counting wrapper over the platform's file system in a temporary folder holding two
 * ten-byte files, one watched and one not. The tests make calls through the wrapper, then compare
 * the counters and, where data changes, the bytes on disk. They cover single calls by field, a
 * whole open-to-close sequence, an unwatched file, and other spellings of the watched name.
 */
#include "platform/fakes/counting_file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/cp1252.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

class CountingFileSystemTest : public ::testing::Test {
protected:
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_ = root_.CreatePlatform();
    const std::string path_ = root_.Path("hosts.pdb");
    const std::string other_ = root_.Path("other.pdb");
    // Must stay the last member: it is built from `platform_` and `path_`, and is destroyed before
    // them.
    CountingFileSystem fs_{platform_->Services().fileSystem, path_};

    // Written through `root_`, not `fs_`, so the counters are still zero when a test starts.
    void SetUp() override {
        root_.WriteBytes(path_, "0123456789");
        root_.WriteBytes(other_, "abcdefghij");
    }

    // ASSERT macros need a void function, so a failed open is only recorded here and returns null;
    // callers assert the pointer before using it.
    std::unique_ptr<BinaryFile> Open(const std::string& path) {
        std::unique_ptr<BinaryFile> file;
        EXPECT_EQ(fs_.OpenBinary(path, BinaryOpenMode::ReadWriteShared, file), kErrorSuccess);
        return file;
    }
};

// Each call on the watched file is counted once, in its own field, and reaches the real file.
TEST_F(CountingFileSystemTest, CountsEachCallOnTheWatchedFileInItsField) {
    // `field` is a pointer to member, which lets one loop check a different counter for each case.
    struct Case {
        const char* name;
        std::function<void(CountingFileSystem&, BinaryFile&)> call;
        std::uint32_t RoundTripCounts::*field;
    };
    const std::string path = path_;
    // The cases share one file on disk, opened anew for each, so their order matters. "read"
    // expects "0123" and must precede "write", which puts "xy" over the first two bytes; "size"
    // still finds 10 because that write does not lengthen the file.
    const Case cases[] = {
        {"exists",
         [path](CountingFileSystem& fs, BinaryFile&) { EXPECT_TRUE(fs.FileExists(path)); },
         &RoundTripCounts::pathQueries},
        {"attributes",
         [path](CountingFileSystem& fs, BinaryFile&) {
             std::uint32_t attributes = 0;
             EXPECT_EQ(fs.GetAttributes(path, attributes), kErrorSuccess);
         },
         &RoundTripCounts::pathQueries},
        {"facts",
         [path](CountingFileSystem& fs, BinaryFile&) {
             FileFacts facts;
             EXPECT_EQ(fs.GetFileFacts(path, facts), kErrorSuccess);
         },
         &RoundTripCounts::pathQueries},
        {"read",
         [](CountingFileSystem&, BinaryFile& file) {
             char bytes[4] = {};
             std::uint32_t got = 0;
             EXPECT_EQ(file.Read(bytes, 4, got), kErrorSuccess);
             EXPECT_EQ(std::string(bytes, got), "0123");
         },
         &RoundTripCounts::reads},
        {"write",
         [](CountingFileSystem&, BinaryFile& file) {
             std::uint32_t put = 0;
             EXPECT_EQ(file.Write("xy", 2, put), kErrorSuccess);
         },
         &RoundTripCounts::writes},
        {"size",
         [](CountingFileSystem&, BinaryFile& file) {
             std::int64_t size = 0;
             EXPECT_EQ(file.Size(size), kErrorSuccess);
             EXPECT_EQ(size, 10);
         },
         &RoundTripCounts::sizes},
        {"lock",
         [](CountingFileSystem&, BinaryFile& file) {
             EXPECT_EQ(file.TryLockRange(100, 1), kErrorSuccess);
         },
         &RoundTripCounts::locks},
        {"flush",
         [](CountingFileSystem&, BinaryFile& file) { EXPECT_EQ(file.Flush(), kErrorSuccess); },
         &RoundTripCounts::flushes},
        {"set end",
         [](CountingFileSystem&, BinaryFile& file) { EXPECT_EQ(file.SetEnd(), kErrorSuccess); },
         &RoundTripCounts::setEnds},
        {"seek",
         [](CountingFileSystem&, BinaryFile& file) { EXPECT_EQ(file.Seek(5), kErrorSuccess); },
         &RoundTripCounts::seeks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = Open(path_);
        ASSERT_TRUE(file);
        // Clears the 1 that opening left in `opens`, which would otherwise make the round trips 2.
        fs_.ResetCounts();
        c.call(fs_, *file);
        const RoundTripCounts counts = fs_.Counts();
        EXPECT_EQ(counts.*(c.field), 1u);
        const std::uint32_t expectedTrips = c.field == &RoundTripCounts::seeks ? 0u : 1u;
        // The field just checked is part of this sum, so a total of 1 also proves that the other
        // round-trip counters stayed at 0. For the seek the whole sum must be 0.
        EXPECT_EQ(counts.RoundTrips(), expectedTrips);
        EXPECT_EQ(file->Close(), kErrorSuccess);
    }
}

// Follows one file through a locked read, an unlocked read and an appending write, to check the
// byte totals and their locked share.
TEST_F(CountingFileSystemTest, CountsOpensLocksAndClosesAndTheBytesMoved) {
    std::unique_ptr<BinaryFile> missing;
    EXPECT_EQ(fs_.OpenBinary(root_.Path("nothing.pdb"), BinaryOpenMode::Read, missing),
              kErrorFileNotFound);
    auto file = Open(path_);
    ASSERT_TRUE(file);
    char bytes[16] = {};
    std::uint32_t got = 0;
    // Byte 100 lies beyond the ten bytes of content; holding it is enough to mark the next read as
    // locked.
    ASSERT_EQ(file->TryLockRange(100, 1), kErrorSuccess);
    ASSERT_EQ(file->Read(bytes, 4, got), kErrorSuccess);  // under the lock
    ASSERT_EQ(file->UnlockRange(100, 1), kErrorSuccess);
    // Asks for 16 bytes from position 4 and gets the 6 that are left, so `bytesRead` becomes 4 + 6
    // = 10 while `bytesReadLocked` stays at 4.
    ASSERT_EQ(file->Read(bytes, sizeof bytes, got), kErrorSuccess);
    // The position is now 10, the end of the file, so the three bytes are appended.
    ASSERT_EQ(file->Write("abc", 3, got), kErrorSuccess);
    ASSERT_EQ(file->Close(), kErrorSuccess);
    const RoundTripCounts counts = fs_.Counts();
    EXPECT_EQ(counts.opens, 1u);  // the missing file is another name
    EXPECT_EQ(counts.locks, 1u);
    EXPECT_EQ(counts.unlocks, 1u);
    EXPECT_EQ(counts.closes, 1u);
    EXPECT_EQ(counts.bytesRead, 10u);
    EXPECT_EQ(counts.bytesReadLocked, 4u);
    EXPECT_EQ(counts.bytesWritten, 3u);
    // One open, one lock, two reads, one unlock, one write and one close.
    EXPECT_EQ(counts.RoundTrips(), 7u);
    EXPECT_EQ(root_.ReadBytes(path_), "0123456789abc");
}

TEST_F(CountingFileSystemTest, CountsNothingForOtherFiles) {
    auto file = Open(other_);
    ASSERT_TRUE(file);
    char bytes[4] = {};
    std::uint32_t got = 0;
    ASSERT_EQ(file->Read(bytes, 4, got), kErrorSuccess);
    ASSERT_EQ(file->Close(), kErrorSuccess);
    EXPECT_TRUE(fs_.FileExists(other_));
    // Neither name is the watched one; a match on either would count as a path change.
    EXPECT_EQ(fs_.RenameFile(other_, root_.Path("third.pdb")), kErrorSuccess);
    EXPECT_EQ(fs_.Counts().RoundTrips(), 0u);
    EXPECT_EQ(fs_.Counts().bytesRead, 0u);
}

// The name is the file, however it is spelled: a rename onto it and a removal of it count too.
TEST_F(CountingFileSystemTest, KnowsTheWatchedFileByAnySpellingOfItsName) {
    // Windows finds the file under either spelling; posix may not, but the call is made.
    static_cast<void>(fs_.FileExists(UpperCase1252(path_)));
    // The path must be reduced to its full form before comparing, since as text it differs from
    // `path_`.
    EXPECT_TRUE(fs_.FileExists(root_.Path("sub\\..\\hosts.pdb")));
    // Removed first, so that the rename below finds the name free.
    EXPECT_EQ(fs_.RemoveFile(path_), kErrorSuccess);
    EXPECT_EQ(fs_.RenameFile(other_, path_), kErrorSuccess);
    // The upper-case query counts although its result is ignored: counting depends on the name,
    // not on the answer.
    EXPECT_EQ(fs_.Counts().pathQueries, 2u);
    // The removal, and the rename in which only the new name is watched.
    EXPECT_EQ(fs_.Counts().pathChanges, 2u);
    EXPECT_EQ(root_.ReadBytes(path_), "abcdefghij");
}

}  // namespace
}  // namespace ferrolin
