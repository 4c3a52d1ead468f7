// Opening one database from several PCs at once: a file that another PC creates meanwhile, the
// seeding of a new database by one PC only, and the backup copy taken between two appends.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "db/cached_binary_file.h"
#include "db/error_message_table.h"
#include "db/pointer_record.h"
#include "db/seed_database.h"
#include "db/testing/open_database_fixture.h"
#include "db/write_lock.h"

namespace ferrolin {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

constexpr BusyRetry kShortWait{20, std::chrono::milliseconds(10)};
constexpr BusyRetry kLongWait{500, std::chrono::milliseconds(10)};

// A file system that lets "another PC" act at the worst moment: `beforeLookup` runs once, on the
// first look for a file (an existence test or an open), which then answers that the file is
// missing; `beforeLock` runs once, before the first lock of a file opened through it. The other
// PC can wait for this one to be refused the lock, which it then holds.
class RacingFileSystem final : public FileSystemWrapper {
public:
    explicit RacingFileSystem(FileSystem& real) : FileSystemWrapper(real) {}

    // False when `count` refusals have not come within a few seconds.
    bool WaitForRefusedLocks(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return refused_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return refusedLocks_ >= count; });
    }
    int RefusedLocks() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return refusedLocks_;
    }

    bool FileExists(const std::string& path) override {
        if (!beforeLookup) return FileSystemWrapper::FileExists(path);
        std::exchange(beforeLookup, nullptr)();
        return false;
    }
    WinError OpenBinary(const std::string& path, BinaryOpenMode mode,
                        std::unique_ptr<BinaryFile>& file) override {
        if (beforeLookup) {
            std::exchange(beforeLookup, nullptr)();
            file.reset();
            return kErrorFileNotFound;
        }
        const WinError error = FileSystemWrapper::OpenBinary(path, mode, file);
        if (error == kErrorSuccess) file = std::make_unique<LockHookFile>(std::move(file), *this);
        return error;
    }

    std::function<void()> beforeLookup;
    std::function<void()> beforeLock;

private:
    class LockHookFile final : public BinaryFileWrapper {
    public:
        LockHookFile(std::unique_ptr<BinaryFile> real, RacingFileSystem& owner)
            : BinaryFileWrapper(std::move(real)), owner_(owner) {}
        WinError TryLockRange(std::int64_t offset, std::int64_t length) override {
            if (owner_.beforeLock) std::exchange(owner_.beforeLock, nullptr)();
            const WinError error = BinaryFileWrapper::TryLockRange(offset, length);
            if (error != kErrorSuccess) owner_.CountRefusal();
            return error;
        }

    private:
        RacingFileSystem& owner_;
    };

    void CountRefusal() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++refusedLocks_;
        }
        refused_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable refused_;
    int refusedLocks_ = 0;
};

// Lets threads go on together once all have arrived (std::latch hangs with the Windows build's
// thread library).
class StartGate {
public:
    explicit StartGate(int count) : waiting_(count) {}
    void ArriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (--waiting_ == 0) {
            opened_.notify_all();
            return;
        }
        opened_.wait(lock, [this] { return waiting_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    int waiting_;
};

class OpenRaceTest : public OpenDatabaseFixture {
protected:
    OpenRaceTest() { log_.SetVerbose(false); }

    void OpenThrough(FileSystem& files) { OpenDatabase(ark_, {files, settings_}, fileName_); }

    // Another PC's database object on the file, opened and seeded through the real file system.
    std::unique_ptr<tDataArk> OtherPc(Logger& log, DatabaseEngine& engine,
                                      MemorySettingsStore& settings) {
        auto other = std::make_unique<tDataArk>(log, engine, otherClock_);
        OpenDatabase(*other, {platform_->Services().fileSystem, settings}, fileName_);
        return other;
    }

    // The positions below the root, read from the file itself: empty when a back link is wrong.
    std::vector<std::int32_t> RootColumn() {
        const std::string bytes = FileBytes(fileName_);
        std::vector<std::int32_t> positions;
        std::int32_t previous = 0;
        std::int32_t at = RecordAt(bytes, 0).Down;
        while (at != 0 && positions.size() < 100) {
            const PointerRecord record = RecordAt(bytes, at);
            if (record.Pos != at || record.Up != previous) return {};
            positions.push_back(at);
            previous = at;
            at = record.Down;
        }
        return positions;
    }

    static PointerRecord RecordAt(const std::string& bytes, std::int32_t position) {
        PointerRecordBytes image{};
        if (position >= 0 && static_cast<std::size_t>(position) + image.size() <= bytes.size()) {
            std::copy_n(bytes.begin() + position, image.size(), image.begin());
        }
        return DecodePointerRecord(image);
    }

    std::string LockFailure(const std::string& task) {
        return "PELAPI: ERROR 33 " + std::string(ErrorMessageText(33)) + " FILENAME:" + fileName_ +
               " TASK:" + task + " CODE POSITION:24";
    }

    static bool AnyError(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            if (line.find("ERROR") != std::string::npos) return true;
        }
        return false;
    }

    FixedClock otherClock_;  // the other PC's, which may run beside this one's
    RecordingUserInterface otherUi_;
};

TEST_F(OpenRaceTest, AFileThatAnotherPcCreatedSinceItWasFoundMissingIsOpenedNotCreatedAgain) {
    Setting("AutoCreateDatabase", "1");
    RacingFileSystem files(files_);
    std::string created;
    files.beforeLookup = [&] {
        BuildDataDatabase(fileName_, "First entry");
        created = FileBytes(fileName_);
    };
    OpenThrough(files);
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_FALSE(engine_.ReadOnly);
    EXPECT_EQ(CurrentName(), "First entry");
    EXPECT_EQ(log_.ErrorCount(), 0);
    EXPECT_FALSE(AnyError(NewLogLines()));
    Close();
    EXPECT_EQ(FileBytes(fileName_), created);
    EXPECT_EQ(NamesInFolder(), std::vector<std::string>{"hosts.pdb"});  // its own copy dropped
}

// The other PC has created the file and holds the write lock, but has not written its FileHeader
// yet: the short file is looked at again once the lock is free, and refused only if still short.
TEST_F(OpenRaceTest, ANewFileStillWithoutItsFileHeaderIsWaitedForWhileItsCreatorHoldsTheLock) {
    for (const bool creatorFinishes : {true, false}) {
        SCOPED_TRACE(creatorFinishes);
        std::filesystem::remove(root_.NativePath(fileName_));
        Setting("AutoCreateDatabase", "1");
        engine_.WriteLockWait = creatorFinishes ? kLongWait : kShortWait;
        RacingFileSystem files(files_);
        std::unique_ptr<BinaryFile> creator;
        files.beforeLookup = [&] {
            ASSERT_EQ(platform_->Services().fileSystem.OpenBinary(
                          fileName_, BinaryOpenMode::CreateExclusiveShared, creator),
                      kErrorSuccess);
            ASSERT_EQ(creator->TryLockRange(kWriteLockOffset, kWriteLockLength), kErrorSuccess);
        };
        std::thread finish;
        files.beforeLock = [&] {
            if (!creatorFinishes) return;
            finish = std::thread([&] {
                // Only once the open waits for the lock.
                EXPECT_TRUE(files.WaitForRefusedLocks(1));
                const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
                EXPECT_EQ(WriteAll(*creator,
                                   {reinterpret_cast<const char*>(header.data()), header.size()}),
                          kErrorSuccess);
                EXPECT_EQ(creator->UnlockRange(kWriteLockOffset, kWriteLockLength), kErrorSuccess);
            });
        };
        const std::int32_t errors = log_.ErrorCount();
        OpenThrough(files);
        if (finish.joinable()) finish.join();
        if (creatorFinishes) {
            EXPECT_EQ(ark_.LastError(), 0);
            EXPECT_TRUE(ark_.IsOpen());
            EXPECT_EQ(CurrentName(), kDataPlaceholderName);  // seeded by the one that waited
            EXPECT_EQ(log_.ErrorCount(), errors);
            EXPECT_EQ(RootColumn().size(), 2u);
        } else {
            EXPECT_EQ(ark_.LastError(), IoErrorOf(kErrorInvalidData));
            EXPECT_FALSE(ark_.IsOpen());
            EXPECT_EQ(log_.ErrorCount(), errors + 1);
            EXPECT_EQ(FileBytes(fileName_), "");
        }
        Close();
        EXPECT_EQ(creator->Close(), kErrorSuccess);
        NewLogLines();
    }
}

// Both PCs found nothing below the root; the other one seeded first while this one waited for
// the lock. This one looks at the root again under the lock and leaves the database alone.
TEST_F(OpenRaceTest, OnlyOnePcSeedsANewDatabaseTheOtherFindsTheRootFilledUnderTheLock) {
    BuildDatabase(fileName_);
    RacingFileSystem files(files_);
    Log otherLog(platform_->Services().fileSystem, otherClock_, otherUi_);
    DatabaseEngine otherEngine;
    MemorySettingsStore otherSettings;
    std::unique_ptr<tDataArk> other;
    std::string seeded;
    files.beforeLock = [&] {
        other = OtherPc(otherLog, otherEngine, otherSettings);
        CloseDatabase(*other);
        seeded = FileBytes(fileName_);
    };
    OpenThrough(files);
    ASSERT_NE(other, nullptr) << "the open never took the lock";
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_EQ(CurrentName(), kDataPlaceholderName);
    EXPECT_EQ(log_.ErrorCount(), 0);
    Close();
    EXPECT_EQ(FileBytes(fileName_), seeded);
    EXPECT_EQ(RootColumn().size(), 2u);  // "System" and "Data", once
}

TEST_F(OpenRaceTest, WithoutTheWriteLockNothingIsSeededAndTheFailureIsReported) {
    BuildDatabase(fileName_);
    const std::string before = FileBytes(fileName_);
    engine_.WriteLockWait = {3, std::chrono::milliseconds(0)};
    files_.FailLock(1, kErrorLockViolation, true);
    files_.ResetCounts();
    Open();
    EXPECT_EQ(files_.Counts().locks, 3u);
    EXPECT_TRUE(ark_.IsOpen());  // for reading what there is
    EXPECT_EQ(log_.ErrorCount(), 1);
    EXPECT_THAT(NewLogLines(), Contains(LockFailure("lock database for seeding")));
    EXPECT_EQ(ark_.Datapointer.Record.Pos, 0);
    Close();
    EXPECT_EQ(FileBytes(fileName_), before);
}

TEST_F(OpenRaceTest, TheBackupIsNotMadeWithoutTheWriteLockAndAnOlderOneStays) {
    BuildDataDatabase(fileName_, "First entry");
    const std::string database = FileBytes(fileName_);
    root_.WriteBytes(fileName_ + ".backup", "older copy");
    Setting("CreateBackup", "1");
    engine_.WriteLockWait = {2, std::chrono::milliseconds(0)};
    files_.FailLock(1, kErrorLockViolation);
    files_.FailLock(2, kErrorLockViolation);
    Open();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_TRUE(ark_.IsOpen());
    EXPECT_EQ(CurrentName(), "First entry");
    EXPECT_EQ(log_.ErrorCount(), 1);
    EXPECT_THAT(NewLogLines(), Contains(LockFailure("lock database for backup")));
    Close();
    EXPECT_EQ(FileBytes(fileName_ + ".backup"), "older copy");
    EXPECT_EQ(FileBytes(fileName_), database);
}

// Another PC appends in two steps under the lock, the backup taken meanwhile being refused the
// lock before and between them: it waits, and so holds the whole append.
TEST_F(OpenRaceTest, TheBackupWaitsForAnAppendInProgressAndCopiesItWhole) {
    BuildDataDatabase(fileName_, "First entry");
    Setting("CreateBackup", "1");
    engine_.WriteLockWait = kLongWait;
    Log otherLog(platform_->Services().fileSystem, otherClock_, otherUi_);
    DatabaseEngine otherEngine;
    MemorySettingsStore otherSettings;
    std::unique_ptr<tDataArk> other = OtherPc(otherLog, otherEngine, otherSettings);
    ASSERT_TRUE(other->IsOpen());
    auto lock = std::make_unique<WriteLock>(*other);
    ASSERT_TRUE(lock->Held());
    RacingFileSystem files(files_);
    std::thread appender([&] {
        const bool waiting = files.WaitForRefusedLocks(1);
        EXPECT_TRUE(waiting) << "the backup never asked for the lock";
        other->Datapointer.GoLast();
        other->HeaderObject.AddHeader(kDirectionDown, "Second entry");
        if (waiting) {
            EXPECT_TRUE(files.WaitForRefusedLocks(files.RefusedLocks() + 1));
        }
        other->HeaderObject.AddHeader(kDirectionDown, "Third entry");
        EXPECT_EQ(lock->Release(), kErrorSuccess);
    });
    OpenThrough(files);
    appender.join();
    EXPECT_EQ(ark_.LastError(), 0);
    EXPECT_EQ(log_.ErrorCount(), 0);
    EXPECT_THAT(FileBytes(fileName_), HasSubstr("Third entry"));
    EXPECT_EQ(FileBytes(fileName_ + ".backup"), FileBytes(fileName_));
    lock.reset();
    CloseDatabase(*other);
    Close();
}

// Many PCs at logon, all creating the one missing database at the same moment, each with its
// own open file: every one opens it whole without an error, one of the new databases takes the
// name, and the others' are dropped.
TEST_F(OpenRaceTest, ManyPcsCreatingOneMissingDatabaseAtOnceAllOpenOneWholeDatabase) {
    constexpr int kPcs = 8;
    constexpr int kRounds = 10;
    FileSystem& files = platform_->Services().fileSystem;
    struct Pc {
        explicit Pc(FileSystem& files) : log(files, clock, ui) {
            settings.Put("PELMORAN-SERVER", "AutoCreateDatabase", "1");
            engine.OpenRetry = kLongWait;
            engine.WriteLockWait = kLongWait;
        }
        FixedClock clock;
        RecordingUserInterface ui;
        Log log;
        DatabaseEngine engine;
        MemorySettingsStore settings;
        std::int32_t ioError = -1;
        bool open = false;
        std::string current;
    };
    std::uintmax_t seededSize = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(root_.NativePath(fileName_));
        std::vector<std::unique_ptr<Pc>> pcs;
        for (int i = 0; i < kPcs; ++i) pcs.push_back(std::make_unique<Pc>(files));
        StartGate start(kPcs);
        std::vector<std::thread> threads;
        for (const std::unique_ptr<Pc>& pc : pcs) {
            threads.emplace_back([&, pc = pc.get()] {
                tDataArk ark(pc->log, pc->engine, pc->clock);
                start.ArriveAndWait();
                OpenDatabase(ark, {files, pc->settings}, fileName_);
                pc->ioError = ark.LastError();
                pc->open = ark.IsOpen();
                pc->current = ark.HeaderObject.ReadHeader();
                CloseDatabase(ark);
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (const std::unique_ptr<Pc>& pc : pcs) {
            EXPECT_EQ(pc->ioError, 0);
            EXPECT_TRUE(pc->open);
            EXPECT_EQ(pc->log.ErrorCount(), 0);
            // The database gets its name only once it is whole: nobody finds it half seeded.
            EXPECT_EQ(pc->current, kDataPlaceholderName);
        }
        EXPECT_EQ(RootColumn().size(), 2u);
        EXPECT_EQ(NamesInFolder(), std::vector<std::string>{"hosts.pdb"});
        const std::uintmax_t size = std::filesystem::file_size(root_.NativePath(fileName_));
        if (round == 0) seededSize = size;
        EXPECT_EQ(size, seededSize);
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace ferrolin
