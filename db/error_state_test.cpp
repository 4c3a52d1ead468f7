// The engine's own error state: its failure count, which counts every failure whether the log
// does or not, and the guard that tells one step's error from an earlier one.
#include <gtest/gtest.h>

#include "db/error_state_guard.h"
#include "db/report_codes.h"
#include "db/testing/database_fixture.h"

namespace ferrolin {
namespace {

class ErrorState : public DatabaseFixture {};

TEST_F(ErrorState, EveryFailureIsCountedWhetherLoggingOrNot) {
    struct Case {
        const char* name;
        std::int32_t error;
        // Counted in the log's ErrorCount with logging off too (the steps that count always).
        bool countedInLogWhenOff;
        void (*fail)(tDataArk& ark, FaultInjectingFileSystem& files);
    };
    static char room[16] = {};
    const Case cases[] = {
        {"failed read", 30, false,
         [](tDataArk& ark, FaultInjectingFileSystem& files) {
             files.FailRead(1, kErrorReadFault);
             ark.ReadFromFile(false);
             ark.Datapointer.SeekPos(0);
             static_cast<void>(ark.ReadBlock(room, 16));
         }},
        {"failed write", 112, false,
         [](tDataArk& ark, FaultInjectingFileSystem& files) {
             files.FailWrite(1, kErrorDiskFull);
             ark.Datapointer.SeekPos(256);
             static_cast<void>(ark.WriteBlock(room, 16));
         }},
        {"negative length", 87, false,
         [](tDataArk& ark, FaultInjectingFileSystem&) {
             static_cast<void>(ark.ReadBlock(room, -1));
         }},
        {"write beyond the end", kDamagedContent, false,
         [](tDataArk& ark, FaultInjectingFileSystem&) {
             ark.Datapointer.SeekPos(1000);
             static_cast<void>(ark.WriteBlock(room, 16));
         }},
        {"failed positioning", -1, true,
         [](tDataArk& ark, FaultInjectingFileSystem&) { ark.Datapointer.SeekPos(-5); }},
    };
    for (const bool logging : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (logging ? ", logging" : ", not logging"));
            log_.SetLogEnabled(logging);
            const std::int64_t failures = ark_.FailureCount();
            const std::int32_t errors = log_.ErrorCount();
            c.fail(ark_, files_);
            EXPECT_EQ(ark_.LastError(), c.error);
            EXPECT_EQ(ark_.FailureCount(), failures + 1);
            EXPECT_EQ(log_.ErrorCount(), errors + (logging || c.countedInLogWhenOff ? 1 : 0));
            files_.ClearFaults();
        }
    }
    // A success counts nothing.
    const std::int64_t failures = ark_.FailureCount();
    ark_.Datapointer.SeekPos(0);
    EXPECT_EQ(ark_.ReadBlock(room, 16), 0);
    EXPECT_EQ(ark_.FailureCount(), failures);
}

TEST_F(ErrorState, TheGuardPutsTheEarlierErrorBackUnlessTheStepsOwnIsKept) {
    char buffer[16] = {};
    ark_.SetLastError(5);
    {
        ErrorStateGuard guard(ark_);
        EXPECT_EQ(ark_.LastError(), 0);  // cleared for the step
        ark_.Datapointer.SeekPos(0);
        EXPECT_EQ(ark_.ReadBlock(buffer, 16), 0);
        EXPECT_EQ(ark_.LastError(), 0);
    }
    EXPECT_EQ(ark_.LastError(), 5);
    {
        ErrorStateGuard guard(ark_);
        ark_.Datapointer.SeekPos(-5);
        EXPECT_EQ(ark_.LastError(), -1);
    }
    EXPECT_EQ(ark_.LastError(), 5);  // a failed step, its outcome not kept
    {
        ErrorStateGuard guard(ark_);
        ark_.Datapointer.SeekPos(-5);
        guard.Keep();
    }
    EXPECT_EQ(ark_.LastError(), -1);
}

}  // namespace
}  // namespace ferrolin
