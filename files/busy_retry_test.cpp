#include "files/busy_retry.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

constexpr std::chrono::milliseconds kNoPause{0};

TEST(BusyRetry, TriesAgainOnlyWhileBusyAndAtMostTheAttemptsGiven) {
    struct Case {
        const char* what;
        std::vector<WinError> results;  // what the attempts return, one after another
        std::uint32_t attempts;
        WinError expected;
        std::size_t expectedCalls;
    };
    const Case cases[] = {
        {"success at once", {kErrorSuccess}, 5, kErrorSuccess, 1},
        {"lock violations, then success",
         {kErrorLockViolation, kErrorLockViolation, kErrorSuccess},
         5,
         kErrorSuccess,
         3},
        {"sharing violations, then success",
         {kErrorSharingViolation, kErrorSuccess},
         5,
         kErrorSuccess,
         2},
        {"busy for every attempt",
         {kErrorLockViolation, kErrorSharingViolation, kErrorLockViolation, kErrorSharingViolation},
         4,
         kErrorSharingViolation,
         4},
        {"busy beyond the attempts",
         {kErrorLockViolation, kErrorLockViolation, kErrorLockViolation, kErrorSuccess},
         3,
         kErrorLockViolation,
         3},
        {"another error is not tried again",
         {kErrorAccessDenied, kErrorSuccess},
         5,
         kErrorAccessDenied,
         1},
        {"busy, then another error",
         {kErrorSharingViolation, kErrorFileNotFound, kErrorSuccess},
         5,
         kErrorFileNotFound,
         2},
        {"no attempts asked still tries once",
         {kErrorLockViolation, kErrorSuccess},
         0,
         kErrorLockViolation,
         1},
    };
    for (const Case& c : cases) {
        std::size_t calls = 0;
        const WinError result =
            RetryWhileBusy({c.attempts, kNoPause}, [&] { return c.results.at(calls++); });
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(calls, c.expectedCalls) << c.what;
    }
}

TEST(BusyRetry, TheDefaultsWaitSecondsForAnOpenAndAboutHalfAMinuteForALock) {
    // Pauses lie between tries, so there is one fewer than the attempts: 20 times 250 ms is 5 s
    // for an open, 300 times 100 ms is 30 s for a lock.
    const auto total = [](const BusyRetry& retry) { return retry.pause * (retry.attempts - 1); };
    EXPECT_GE(total(kOpenBusyRetry), std::chrono::seconds(3));
    EXPECT_LE(total(kOpenBusyRetry), std::chrono::seconds(10));
    EXPECT_GE(total(kLockBusyRetry), std::chrono::seconds(25));
    EXPECT_LE(total(kLockBusyRetry), std::chrono::seconds(35));
}

class OpenRetry : public ::testing::Test {
protected:
    ScopedTempRoot root_;
    std::unique_ptr<SystemPlatform> system_ = root_.CreatePlatform();
    FaultInjectingFileSystem fs_{system_->Services().fileSystem};
    std::string path_ = root_.Path("hosts.pdb");
    std::unique_ptr<BinaryFile> file_;

    void SetUp() override { root_.WriteBytes(path_, "data"); }
};

TEST_F(OpenRetry, ASharingOrLockViolationPassesWhenTheFileIsFreeAgain) {
    fs_.FailOpen(1, kErrorSharingViolation);
    fs_.FailOpen(2, kErrorLockViolation);
    EXPECT_EQ(OpenBinaryRetrying(fs_, path_, BinaryOpenMode::ReadWriteShared, file_, {5, kNoPause}),
              kErrorSuccess);
    ASSERT_TRUE(file_);
    // Failed opens are counted too: two injected failures and the one that reached the file.
    EXPECT_EQ(fs_.Counts().opens, 3u);
    char bytes[4] = {};
    std::uint32_t transferred = 0;
    EXPECT_EQ(file_->Read(bytes, 4, transferred), kErrorSuccess);
    EXPECT_EQ(std::string(bytes, transferred), "data");
}

TEST_F(OpenRetry, TheViolationStandsAfterTheLastAttempt) {
    // One fault more than the three tries allowed, so success can't be what ends the loop; the
    // count of 3 shows that the limit did.
    for (std::uint32_t nth = 1; nth <= 4; ++nth) fs_.FailOpen(nth, kErrorSharingViolation);
    EXPECT_EQ(OpenBinaryRetrying(fs_, path_, BinaryOpenMode::ReadWriteShared, file_, {3, kNoPause}),
              kErrorSharingViolation);
    EXPECT_FALSE(file_);
    EXPECT_EQ(fs_.Counts().opens, 3u);
}

TEST_F(OpenRetry, OtherFailuresStandAtOnce) {
    EXPECT_EQ(OpenBinaryRetrying(fs_, root_.Path("missing.pdb"), BinaryOpenMode::ReadWriteShared,
                                 file_, {5, kNoPause}),
              kErrorFileNotFound);
    EXPECT_FALSE(file_);
    // Counted from this point: it hits the next open, although the missing file has already used
    // one. Each call opens once, which makes 2 in the end.
    fs_.FailOpen(1, kErrorAccessDenied);
    EXPECT_EQ(OpenBinaryRetrying(fs_, path_, BinaryOpenMode::ReadWriteShared, file_, {5, kNoPause}),
              kErrorAccessDenied);
    EXPECT_FALSE(file_);
    EXPECT_EQ(fs_.Counts().opens, 2u);
}

// Two files of one process on a shared file: the lock of the first keeps the second out for every
// try, and the second takes the range once the first lets it go.
TEST_F(OpenRetry, ALockHeldByAnotherFileStandsAfterTheLastAttemptAndPassesOnceReleased) {
    std::unique_ptr<BinaryFile> holder;
    ASSERT_EQ(
        system_->Services().fileSystem.OpenBinary(path_, BinaryOpenMode::ReadWriteShared, holder),
        kErrorSuccess);
    ASSERT_EQ(
        system_->Services().fileSystem.OpenBinary(path_, BinaryOpenMode::ReadWriteShared, file_),
        kErrorSuccess);
    ASSERT_EQ(holder->TryLockRange(2, 1), kErrorSuccess);
    EXPECT_EQ(LockRangeRetrying(*file_, 2, 1, {3, std::chrono::milliseconds(1)}),
              kErrorLockViolation);
    ASSERT_EQ(holder->UnlockRange(2, 1), kErrorSuccess);
    EXPECT_EQ(LockRangeRetrying(*file_, 2, 1, {3, std::chrono::milliseconds(1)}), kErrorSuccess);
    // The roles are now swapped: the first file is refused, which proves that the retry really
    // took the lock.
    EXPECT_EQ(holder->TryLockRange(2, 1), kErrorLockViolation);
}

}  // namespace
}  // namespace ferrolin
