// The read cache gives the same results as the file below it and writes straight through.
#include "db/cached_binary_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

#include "db/pointer_record.h"
#include "db/testing/database_fixture.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

class CachedFile : public ::testing::Test {
protected:
    CachedFile() : platform_(root_.CreatePlatform()), files_(platform_->Services().fileSystem) {
        content_.resize(3 * CachedBinaryFile::kBlockSize + 1234);
        std::mt19937 random(7);
        for (char& byte : content_) byte = static_cast<char>(random());
        root_.WriteBytes(path_, content_);
        cached_ = Open(BinaryOpenMode::ReadWrite);
        plain_ = Open(BinaryOpenMode::Read);  // a second reader beside the writer
    }
    ~CachedFile() override {
        static_cast<void>(cached_->Close());
        static_cast<void>(plain_->Close());
    }
    std::unique_ptr<BinaryFile> Open(BinaryOpenMode mode) {
        std::unique_ptr<BinaryFile> file;
        if (files_.OpenBinary(path_, mode, file) != kErrorSuccess)
            throw std::runtime_error("cannot open");
        return file;
    }
    // Reads at `position` through both and expects the same outcome.
    std::string ReadBoth(std::int64_t position, std::uint32_t length) {
        std::string a(length, '\0'), b(length, '\0');
        std::uint32_t gotA = 0, gotB = 0;
        EXPECT_EQ(cached_->Seek(position), plain_->Seek(position));
        EXPECT_EQ(cached_->Read(a.data(), length, gotA), plain_->Read(b.data(), length, gotB));
        EXPECT_EQ(gotA, gotB);
        a.resize(gotA);
        b.resize(gotB);
        EXPECT_EQ(a, b) << "at " << position << " length " << length;
        return a;
    }

    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_;
    FaultInjectingFileSystem files_;
    std::string path_ = root_.Path("cached.bin");
    std::string content_;
    std::unique_ptr<BinaryFile> plain_;
    std::unique_ptr<BinaryFile> cached_;

    void UseCache() { cached_ = std::make_unique<CachedBinaryFile>(std::move(cached_)); }
};

TEST_F(CachedFile, ReadsMatchTheFileEverywhere) {
    UseCache();
    const std::int64_t size = static_cast<std::int64_t>(content_.size());
    const std::int64_t block = CachedBinaryFile::kBlockSize;
    struct Case {
        std::int64_t position;
        std::uint32_t length;
    };
    const Case cases[] = {{0, 256},           {block - 100, 264}, {block - 1, 2}, {size - 100, 256},
                          {size, 16},         {size + 5000, 16},  {0, 0},         {5, 200000},
                          {2 * block, 65536}, {3 * block - 4, 8}, {block * 9, 4}, {17, 1}};
    for (const Case& c : cases) ReadBoth(c.position, c.length);
    std::mt19937 random(1);
    for (int index = 0; index < 2000; ++index) {
        ReadBoth(static_cast<std::int64_t>(random() % (size + 300)),
                 static_cast<std::uint32_t>(random() % 600));
    }
    // Sequential reads continue where the last one ended.
    EXPECT_EQ(cached_->Seek(1000), kErrorSuccess);
    EXPECT_EQ(plain_->Seek(1000), kErrorSuccess);
    std::string a(300, '\0'), b(300, '\0');
    std::uint32_t got = 0;
    EXPECT_EQ(cached_->Read(a.data(), 300, got), kErrorSuccess);
    EXPECT_EQ(cached_->Read(a.data(), 300, got), kErrorSuccess);
    EXPECT_EQ(plain_->Read(b.data(), 300, got), kErrorSuccess);
    EXPECT_EQ(plain_->Read(b.data(), 300, got), kErrorSuccess);
    EXPECT_EQ(a, b);
}

TEST_F(CachedFile, WritesAreInTheFileAtOnceAndSeenByLaterReads) {
    UseCache();
    ReadBoth(0, 256);  // cache the first block
    std::uint32_t written = 0;
    EXPECT_EQ(cached_->Seek(100), kErrorSuccess);
    ASSERT_EQ(cached_->Write("written", 7, written), kErrorSuccess);
    EXPECT_EQ(written, 7u);
    EXPECT_EQ(ReadBoth(100, 7), "written");  // the plain handle sees the file itself
    // Growing the file at its end extends the cached tail block.
    const auto size = static_cast<std::int64_t>(content_.size());
    ReadBoth(size - 10, 10);
    EXPECT_EQ(cached_->Seek(size), kErrorSuccess);
    EXPECT_EQ(cached_->Write("tail", 4, written), kErrorSuccess);
    EXPECT_EQ(ReadBoth(size - 2, 6).substr(2), "tail");
    std::int64_t length = 0;
    EXPECT_EQ(cached_->Size(length), kErrorSuccess);
    EXPECT_EQ(length, size + 4);
    // A write past the end leaves a gap of zeros that reads back the same through both.
    EXPECT_EQ(cached_->Seek(size + 100), kErrorSuccess);
    EXPECT_EQ(cached_->Write("far", 3, written), kErrorSuccess);
    EXPECT_EQ(ReadBoth(size, 103).substr(100), "far");
}

// A cache slot that is reused keeps the bytes of the block it held before. A write that leaves a
// gap in a cached block must not make those old bytes readable as the gap.
TEST_F(CachedFile, AGapWrittenIntoAReusedBlockReadsAsTheFileHasIt) {
    UseCache();
    const std::int64_t block = CachedBinaryFile::kBlockSize;
    for (std::int64_t index = 0; index < 4; ++index) ReadBoth(index * block, 256);
    // Past the end: the block is cached empty, in the slot of block 0 with its old bytes.
    EXPECT_EQ(ReadBoth(9 * block, 16), "");
    std::uint32_t written = 0;
    EXPECT_EQ(cached_->Seek(9 * block + 100), kErrorSuccess);
    ASSERT_EQ(cached_->Write("far", 3, written), kErrorSuccess);
    EXPECT_EQ(ReadBoth(9 * block, 103), std::string(100, '\0') + "far");
    // The same within the last block of the file, after its valid bytes.
    const auto size = static_cast<std::int64_t>(content_.size());
    ReadBoth(size - 4, 4);
    EXPECT_EQ(cached_->Seek(size + 50), kErrorSuccess);
    EXPECT_EQ(cached_->Write("gap", 3, written), kErrorSuccess);
    EXPECT_EQ(ReadBoth(size, 53), std::string(50, '\0') + "gap");
}

// Another writer of a shared file changes it while this one holds no lock; once this one has
// the lock, its reads come from the file again, old blocks and the grown end alike.
TEST_F(CachedFile, TakingALockDropsTheBlocksOthersMayHaveChanged) {
    EXPECT_EQ(cached_->Close(), kErrorSuccess);  // the fixture's writer does not share
    constexpr std::int64_t kLock = 0xFFFFFFFF;
    auto mine = std::make_unique<CachedBinaryFile>(Open(BinaryOpenMode::ReadWriteShared));
    std::unique_ptr<BinaryFile> other = Open(BinaryOpenMode::ReadWriteShared);
    const auto size = static_cast<std::int64_t>(content_.size());
    const auto readMine = [&](std::int64_t position, std::uint32_t length) {
        std::string bytes(length, '\0');
        std::uint32_t got = 0;
        EXPECT_EQ(mine->Seek(position), kErrorSuccess);
        EXPECT_EQ(mine->Read(bytes.data(), length, got), kErrorSuccess);
        bytes.resize(got);
        return bytes;
    };
    readMine(100, 16);
    readMine(size - 16, 32);
    std::uint32_t written = 0;
    ASSERT_EQ(other->Seek(100), kErrorSuccess);
    ASSERT_EQ(other->Write("changed", 7, written), kErrorSuccess);
    ASSERT_EQ(other->Seek(size - 4), kErrorSuccess);
    ASSERT_EQ(other->Write("grown-by-other", 14, written), kErrorSuccess);
    ASSERT_EQ(other->TryLockRange(kLock, 1), kErrorSuccess);
    EXPECT_EQ(mine->TryLockRange(kLock, 1), kErrorLockViolation);  // refused: nothing to see yet
    ASSERT_EQ(other->UnlockRange(kLock, 1), kErrorSuccess);

    ASSERT_EQ(mine->TryLockRange(kLock, 1), kErrorSuccess);
    EXPECT_EQ(readMine(100, 7), "changed");
    EXPECT_EQ(readMine(size - 4, 14), "grown-by-other");
    EXPECT_EQ(mine->UnlockRange(kLock, 1), kErrorSuccess);
    EXPECT_EQ(mine->Close(), kErrorSuccess);
    EXPECT_EQ(mine->TryLockRange(kLock, 1), kErrorFileNotOpen);
    EXPECT_EQ(other->Close(), kErrorSuccess);
    cached_ = Open(BinaryOpenMode::ReadWrite);
}

TEST_F(CachedFile, FailuresOfTheFileComeThroughUnchanged) {
    UseCache();
    files_.FailRead(1, kErrorReadFault, 10);
    std::string buffer(256, '\0');
    std::uint32_t got = 0;
    EXPECT_EQ(cached_->Seek(4096), kErrorSuccess);
    EXPECT_EQ(cached_->Read(buffer.data(), 256, got), kErrorReadFault);
    EXPECT_EQ(got, 0u);
    ReadBoth(4096, 256);  // afterwards it reads normally

    files_.FailWrite(1, kErrorDiskFull, 3);
    EXPECT_EQ(cached_->Seek(0), kErrorSuccess);
    EXPECT_EQ(cached_->Write("abcdef", 6, got), kErrorDiskFull);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(ReadBoth(0, 6).substr(0, 3), "abc");
    EXPECT_EQ(cached_->Seek(-1), kErrorNegativeSeek);
    EXPECT_EQ(cached_->Close(), kErrorSuccess);
    EXPECT_EQ(cached_->Read(buffer.data(), 1, got), kErrorFileNotOpen);
    EXPECT_EQ(cached_->Close(), kErrorFileNotOpen);
    cached_ = Open(BinaryOpenMode::ReadWrite);
}

TEST_F(CachedFile, SmallReadsInFileOrderCostOneFileReadPerBlock) {
    UseCache();
    files_.ResetCounts();
    std::string record(256, '\0');
    std::uint32_t got = 0;
    for (std::int64_t position = 0;
         position + 256 <= std::int64_t{2} * CachedBinaryFile::kBlockSize; position += 256) {
        EXPECT_EQ(cached_->Seek(position), kErrorSuccess);
        EXPECT_EQ(cached_->Read(record.data(), 256, got), kErrorSuccess);
    }
    EXPECT_EQ(files_.Counts().reads, 2u);
}

}  // namespace
}  // namespace ferrolin

namespace ferrolin {
namespace {

class EngineOverCache : public DatabaseFixture {
protected:
    struct Outcome {
        std::int32_t found;
        std::int64_t reads, bytesRead, writes, bytesWritten;
        std::string file;
        bool operator==(const Outcome&) const = default;
    };
    // The same work on a fresh database file, plain or through the cache.
    Outcome Run(bool cached) {
        clock_.now = kFixtureClockStart;                // the same time stamps in both runs
        ark_.HeaderObject.Image = HeaderRecordBytes{};  // and the same stale bytes behind names
        std::unique_ptr<BinaryFile> file = ark_.DetachFile();
        EXPECT_EQ(file->Close(), kErrorSuccess);
        const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
        root_.WriteBytes(fileName_, std::string(header.begin(), header.end()));
        std::unique_ptr<BinaryFile> opened;
        EXPECT_EQ(files_.OpenBinary(fileName_, BinaryOpenMode::ReadWrite, opened), kErrorSuccess);
        auto recording = std::make_unique<WriteRecordingFile>(std::move(opened));
        file_ = recording.get();
        std::unique_ptr<BinaryFile> used = std::move(recording);
        if (cached) used = std::make_unique<CachedBinaryFile>(std::move(used));
        ark_.AttachFile(std::move(used), fileName_);
        for (int index = 0; index < 300; ++index) {
            std::string name = "n";
            name += std::to_string(index);  // not "n" + ...: a false -Wrestrict of g++ 12 -O3
            ark_.HeaderObject.AddHeader(index % 7 == 3 ? 4 : 1, name);
            if (index % 5 == 0) ark_.WriteData(std::vector<std::uint8_t>(index, 'd'));
        }
        const std::int32_t found = ark_.HeaderObject.ScanForString("n299", true);
        ark_.HeaderObject.ScanForString("absent", true);
        // Read below the cache, last: the cache expects no other use of its file.
        return {found,   ark_.ReadCount(), ark_.BytesRead(), ark_.WriteCount(), ark_.BytesWritten(),
                Bytes(0)};
    }
};

TEST_F(EngineOverCache, CountersResultsAndFileAreThoseWithoutTheCache) {
    const Outcome plain = Run(false);
    const Outcome cached = Run(true);
    EXPECT_GT(plain.found, 0);
    EXPECT_EQ(cached.found, plain.found);
    EXPECT_EQ(cached.reads, plain.reads);
    EXPECT_EQ(cached.bytesRead, plain.bytesRead);
    EXPECT_EQ(cached.writes, plain.writes);
    EXPECT_EQ(cached.bytesWritten, plain.bytesWritten);
    ASSERT_EQ(cached.file.size(), plain.file.size());
    const auto differ = std::mismatch(cached.file.begin(), cached.file.end(), plain.file.begin());
    EXPECT_EQ(differ.first - cached.file.begin(), static_cast<std::ptrdiff_t>(plain.file.size()));
}

}  // namespace
}  // namespace ferrolin
