// The writers' lock: two database objects on one file, each with its own open file and read
// cache, as two PCs have; and another process holding the lock.
#include "db/write_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/cached_binary_file.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/pointer_record.h"
#include "platform/child_process.h"
#include "platform/fakes/fixed_clock.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "textfile/log.h"

namespace ferrolin {
namespace {

constexpr BusyRetry kNoWait{1, std::chrono::milliseconds(0)};
// Long enough for the system to release the lock of an ended process.
constexpr BusyRetry kReleaseWait{200, std::chrono::milliseconds(50)};

class WriteLockTest : public ::testing::Test {
protected:
    WriteLockTest() {
        const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
        root_.WriteBytes(path_, std::string(header.begin(), header.end()));
    }

    // A database object on the file with its own open file and read cache.
    std::unique_ptr<tDataArk> OpenDatabase() {
        std::unique_ptr<BinaryFile> file;
        EXPECT_EQ(fs_.OpenBinary(path_, BinaryOpenMode::ReadWriteShared, file), kErrorSuccess);
        auto ark = std::make_unique<tDataArk>(log_, engine_, clock_);
        if (file) ark->AttachFile(std::make_unique<CachedBinaryFile>(std::move(file)), path_);
        return ark;
    }

    // Appends one record at the end of the root's column, as a writer of a list does: under the
    // lock, from what the file holds now. The new record's position, or -1 without the lock.
    static std::int32_t AppendBelowLast(tDataArk& ark) {
        WriteLock lock(ark, kNoWait);
        if (!lock.Held()) return -1;
        ark.Datapointer.LoadPointer(0);
        ark.Datapointer.GoLast();
        ark.Datapointer.NewDown();
        return ark.Datapointer.Record.Pos;
    }

    // The positions of the root's column, read from the file itself; empty when a back link does
    // not match.
    std::vector<std::int32_t> Column() {
        const std::string bytes = root_.ReadBytes(path_);
        std::vector<std::int32_t> positions;
        std::int32_t previous = 0;
        std::int32_t at = RecordOf(bytes, 0).Down;
        while (at != 0 && positions.size() < 100) {
            const PointerRecord record = RecordOf(bytes, at);
            if (record.Pos != at || record.Up != previous) return {};
            positions.push_back(at);
            previous = at;
            at = record.Down;
        }
        return positions;
    }

    static PointerRecord RecordOf(const std::string& bytes, std::int32_t position) {
        PointerRecordBytes image{};
        if (position >= 0 && static_cast<std::size_t>(position) + image.size() <= bytes.size()) {
            std::copy_n(bytes.begin() + position, image.size(), image.begin());
        }
        return DecodePointerRecord(image);
    }

    std::unique_ptr<ChildProcess> HoldingProbe() {
        auto probe = std::make_unique<ChildProcess>(
            LockProbeProgram(), std::vector<std::string>{"hold", root_.NativeRoot().string(), path_,
                                                         std::to_string(kWriteLockOffset),
                                                         std::to_string(kWriteLockLength)});
        for (int tries = 0; tries < 600 && !root_.Exists(path_ + ".held"); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(root_.Exists(path_ + ".held")) << "the probe never took the lock";
        return probe;
    }

    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> platform_ = root_.CreatePlatform();
    FileSystem& fs_ = platform_->Services().fileSystem;
    FixedClock clock_;
    RecordingUserInterface ui_;
    Log log_{fs_, clock_, ui_};
    DatabaseEngine engine_;
    std::string path_ = root_.Path("hosts.pdb");
};

TEST_F(WriteLockTest, OneHolderAtATimeAndTheNextOnceItIsReleased) {
    std::unique_ptr<tDataArk> first = OpenDatabase();
    std::unique_ptr<tDataArk> second = OpenDatabase();
    {
        WriteLock held(*first, kNoWait);
        EXPECT_TRUE(held.Held());
        EXPECT_EQ(held.Result(), kErrorSuccess);
        WriteLock refused(*second, {3, std::chrono::milliseconds(1)});
        EXPECT_FALSE(refused.Held());
        EXPECT_EQ(refused.Result(), kErrorLockViolation);
        // The holder keeps nobody from reading or writing the data.
        EXPECT_EQ(second->Datapointer.LoadPointer(0), 0);
        EXPECT_EQ(second->Datapointer.StorePointer(0), 0);
    }
    WriteLock next(*second, kNoWait);
    EXPECT_TRUE(next.Held());
    EXPECT_EQ(next.Release(), kErrorSuccess);
    EXPECT_FALSE(next.Held());
    EXPECT_EQ(next.Release(), kErrorSuccess);  // a second release does nothing
    EXPECT_TRUE(WriteLock(*first, kNoWait).Held());
}

TEST_F(WriteLockTest, EachHolderBuildsOnWhatTheOtherWroteNotOnItsCache) {
    std::unique_ptr<tDataArk> first = OpenDatabase();
    std::unique_ptr<tDataArk> second = OpenDatabase();
    std::vector<std::int32_t> appended;
    for (int round = 0; round < 4; ++round) {
        for (tDataArk* ark : {first.get(), second.get()}) {
            // Both have read the whole column before, so their caches hold its former state.
            ark->Datapointer.LoadPointer(0);
            ark->Datapointer.GoLast();
            appended.push_back(AppendBelowLast(*ark));
        }
    }
    const std::vector<std::int32_t> expected{256, 512, 768, 1024, 1280, 1536, 1792, 2048};
    EXPECT_EQ(appended, expected);
    EXPECT_EQ(Column(), expected);
    EXPECT_EQ(root_.ReadBytes(path_).size(), 2304u);
}

TEST_F(WriteLockTest, AnotherProcessHoldingTheLockKeepsItUntilItDies) {
    std::unique_ptr<tDataArk> ark = OpenDatabase();
    std::unique_ptr<ChildProcess> holder = HoldingProbe();
    {
        WriteLock refused(*ark, {5, std::chrono::milliseconds(10)});
        EXPECT_EQ(refused.Result(), kErrorLockViolation);
        EXPECT_EQ(AppendBelowLast(*ark), -1);
    }
    EXPECT_EQ(ark->Datapointer.LoadPointer(0), 0);  // reading goes on meanwhile
    holder->Kill();
    WriteLock lock(*ark, kReleaseWait);
    EXPECT_TRUE(lock.Held());
}

TEST_F(WriteLockTest, ClosingTheDatabaseInsideTheGuardReleasesTheLockWithTheFile) {
    std::unique_ptr<tDataArk> first = OpenDatabase();
    std::unique_ptr<tDataArk> second = OpenDatabase();
    WriteLock lock(*first, kNoWait);
    ASSERT_TRUE(lock.Held());
    std::unique_ptr<BinaryFile> file = first->DetachFile();
    ASSERT_EQ(file->Close(), kErrorSuccess);
    file.reset();
    EXPECT_TRUE(WriteLock(*second, kReleaseWait).Held());
    EXPECT_EQ(lock.Release(), kErrorSuccess);  // nothing left to release, and no file touched
}

TEST_F(WriteLockTest, ADatabaseWithoutAFileHasNoLock) {
    tDataArk closed(log_, engine_, clock_);
    WriteLock lock(closed, kNoWait);
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(lock.Result(), kErrorFileNotOpen);
}

}  // namespace
}  // namespace ferrolin
