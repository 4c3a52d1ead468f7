// Faults at every write of the seeding of a new database and of the backup copy made at opening:
// the database opens afterwards, keeps every record it had, and no link leads to a structure cut
// off by the end of the file; the backup is the older copy or a whole new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/open_database.h"
#include "db/pointer_record.h"
#include "tests/fault_sweep/database_bench.h"
#include "tests/fault_sweep/fault_sweep.h"

namespace ferrolin {
namespace {

void AddProblems(SweepRun& run, const DatabaseLinks& links) {
    run.problems.insert(run.problems.end(), links.problems.begin(), links.problems.end());
}

// The records of `before` that `after` no longer reaches.
void CheckKept(SweepRun& run, const DatabaseLinks& before, const DatabaseLinks& after) {
    for (const std::int32_t position : before.reached) {
        if (after.reached.count(position) == 0) {
            run.problems.push_back("the record at " + std::to_string(position) + " is lost");
        }
    }
}

void OpenAndClose(DatabaseBench& bench, const Fault* fault) {
    bench.files.ResetCounts();
    if (fault) fault->arm(bench.files);
    OpenDatabase(bench.ark, {bench.files, bench.settings}, bench.fileName);
    CloseDatabase(bench.ark);
}

// What a failed seeding is asked to leave: a database that opens again, with links that lead to
// whole structures or beyond the end of the file; or also one with its whole skeleton, or none.
enum class SeedChecks { Links, WholeOrNone };

SweepRun SeedNewDatabase(const Fault* fault, SeedChecks checks, std::size_t& seededRecords) {
    DatabaseBench bench;
    bench.Setting("AutoCreateDatabase", "1");
    OpenAndClose(bench, fault);
    SweepRun run{bench.files.Counts(), {}};
    bench.CheckNothingLeftBehind(run.problems);
    if (!bench.root.Exists(bench.fileName)) {
        if (!fault) run.problems.push_back("no database was created");
        return run;
    }
    // A file cut short of its FileHeader has no links to check, and does not open.
    if (checks == SeedChecks::Links &&
        bench.root.ReadBytes(bench.fileName).size() < kPointerRecordSize) {
        return run;
    }
    DatabaseLinks links;
    bench.Reopen(run.problems, links);
    AddProblems(run, links);
    if (!fault) seededRecords = links.reached.size();
    if (checks == SeedChecks::WholeOrNone && links.reached.size() < seededRecords) {
        run.problems.push_back("the new database keeps " + std::to_string(links.reached.size()) +
                               " records of the " + std::to_string(seededRecords) +
                               " a new one gets, also when opened again");
    }
    return run;
}

TEST(DatabaseFaultSweepTest, SeedingANewDatabaseLeavesOneThatOpensWithWholeLinks) {
    std::size_t unused = 0;
    const SweepTally tally = SweepFaults("seeding a new database", [&](const Fault* fault) {
        return SeedNewDatabase(fault, SeedChecks::Links, unused);
    });
    EXPECT_GT(tally.injected, 0);
    EXPECT_EQ(tally.sound, tally.injected);
}

TEST(DatabaseFaultSweepTest, SeedingANewDatabaseLeavesItWholeOrNone) {
    std::size_t seededRecords = 0;
    const SweepTally tally =
        SweepFaults("seeding a new database, whole or none", [&](const Fault* fault) {
            return SeedNewDatabase(fault, SeedChecks::WholeOrNone, seededRecords);
        });
    EXPECT_GT(seededRecords, 3u);
    EXPECT_GT(tally.injected, 0);
    EXPECT_EQ(tally.sound, tally.injected);
}

void FillHosts(tDataArk& db) {
    db.HeaderObject.AddHeader(kDirectionDown, "System");
    db.HeaderObject.AddHeader(kDirectionDown, "Data");
    db.HeaderObject.AddHeader(kDirectionRight, "Hosts");
    for (const char* host : {"10.0.0.1 fileserver", "10.0.0.2 printer", "10.0.0.3 backup"}) {
        db.HeaderObject.AddHeader(kDirectionRight, host);
        const std::string payload = std::string(host) + " # from the central list";
        db.WriteData({reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()});
        db.Datapointer.Direction = kDirectionDown;
    }
}

constexpr char kOlderBackup[] = "an older backup copy of the database";

SweepRun BackUpDatabase(const Fault* fault, bool checkBackup) {
    DatabaseBench bench;
    bench.Build(FillHosts);
    const std::string backupName = bench.fileName + ".backup";
    bench.root.WriteBytes(backupName, kOlderBackup);
    const std::string before = bench.root.ReadBytes(bench.fileName);
    const DatabaseLinks linksBefore = FollowDatabaseLinks(before);
    bench.Setting("CreateBackup", "1");
    OpenAndClose(bench, fault);

    SweepRun run{bench.files.Counts(), linksBefore.problems};
    if (bench.root.ReadBytes(bench.fileName) != before) {
        run.problems.push_back("the database file changed");
    }
    const std::string backup = bench.root.ReadBytes(backupName);
    if (checkBackup && backup != kOlderBackup && backup != before) {
        run.problems.push_back("the backup is neither the older copy nor a whole new one (" +
                               std::to_string(backup.size()) + " of " +
                               std::to_string(before.size()) + " bytes)");
    }
    if (!fault && backup != before) run.problems.push_back("no backup was made");
    bench.CheckNothingLeftBehind(run.problems);
    DatabaseLinks links;
    bench.Reopen(run.problems, links);
    AddProblems(run, links);
    CheckKept(run, linksBefore, links);
    return run;
}

TEST(DatabaseFaultSweepTest, BackupCopyAtOpeningLeavesTheDatabaseAsItWas) {
    const SweepTally tally =
        SweepFaults("backup copy", [](const Fault* fault) { return BackUpDatabase(fault, false); });
    EXPECT_GT(tally.injected, 0);
    EXPECT_EQ(tally.sound, tally.injected);
}

TEST(DatabaseFaultSweepTest, BackupCopyAtOpeningIsTheOlderCopyOrAWholeNewOne) {
    const SweepTally tally = SweepFaults("backup copy, older or new", [](const Fault* fault) {
        return BackUpDatabase(fault, true);
    });
    EXPECT_GT(tally.injected, 0);
    EXPECT_EQ(tally.sound, tally.injected);
}

}  // namespace
}  // namespace ferrolin
