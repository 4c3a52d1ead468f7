// Faults at every write of "-return", which appends a PC's local-only entries to the "Hosts"
// column under the write lock: the database opens afterwards, keeps every record and the column
// it had, and no link leads to a structure cut off by the end of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/host_table.h"
#include "app/hosts_database.h"
#include "app/testing/hosts_database_builder.h"
#include "tests/fault_sweep/database_bench.h"
#include "tests/fault_sweep/fault_sweep.h"

namespace ferrolin {
namespace {

const std::vector<HostEntry> kCentral = {
    {"10.1.0.1", "fileserver.example", "fileserver", ""},
    {"10.1.0.2", "printer.example", "printer", "2nd floor"},
};
const std::vector<HostEntry> kLocal = {
    {"10.0.0.1", "laptop.example", "laptop", "mine"},
    {"10.1.0.2", "", "printer-local", ""},  // the central list has this address: not returned
    {"10.0.0.2", "", "nas", ""},
    {"10.0.0.3", "camera.example", "camera", ""},
};

// The local-only entries of kLocal, in order.
std::vector<HostEntry> LocalOnly() {
    return {kLocal[0], kLocal[2], kLocal[3]};
}

enum class ReturnChecks { Column, NoEmptyRecord };

void CheckColumn(SweepRun& run, const std::vector<StoredHost>& before,
                 const std::vector<StoredHost>& after, ReturnChecks checks, bool clean) {
    if (after.size() < before.size()) {
        run.problems.push_back("the column lost records");
        return;
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        const StoredHost& was = before[i];
        const StoredHost& is = after[i];
        if (is.position != was.position || !(is.entry == was.entry) || is.flags != was.flags ||
            is.listTag != was.listTag) {
            run.problems.push_back("the central record at " + std::to_string(was.position) +
                                   " changed");
        }
    }
    // Behind them: local-only entries in order, each at most once; a clean run returns them all.
    const std::vector<HostEntry> wanted = LocalOnly();
    std::size_t next = 0;
    std::size_t returned = 0;
    for (std::size_t i = before.size(); i < after.size(); ++i) {
        const HostEntry& entry = after[i].entry;
        if (entry == HostEntry{}) {
            if (checks == ReturnChecks::NoEmptyRecord) {
                run.problems.push_back("a record without its entry at " +
                                       std::to_string(after[i].position));
            }
            continue;
        }
        while (next < wanted.size() && !(wanted[next] == entry)) ++next;
        if (next == wanted.size()) {
            run.problems.push_back("the column holds " + entry.Address + " out of order or twice");
            return;
        }
        ++next;
        ++returned;
    }
    if (clean && returned != wanted.size()) {
        run.problems.push_back("the local-only entries were not all returned");
    }
}

// What a failed "-return" is asked to leave: a database that opens again with whole links, every
// record it had, the central records as they were and only local-only entries behind them, each
// once, in order; or also no record without its entry.
SweepRun ReturnLocalHosts(const Fault* fault, ReturnChecks checks) {
    DatabaseBench bench;
    BuildHostsDatabase(bench.Real(), bench.clock, bench.fileName,
                       std::vector<HostRecord>(kCentral.begin(), kCentral.end()));
    const std::string before = bench.root.ReadBytes(bench.fileName);
    const DatabaseLinks linksBefore = FollowDatabaseLinks(before);
    const std::vector<StoredHost> columnBefore =
        StoredHostColumn(bench.Real(), bench.clock, bench.fileName);

    HostsDatabase stages(
        bench.ark, {bench.files, bench.settings},
        [&](const std::string& name) {
            bench.root.MakeFolder(bench.root.Path(name));
            return bench.root.Path(name) + "\\";
        },
        bench.log);
    HostTable table;
    for (const HostEntry& entry : kLocal) AddHostEntry(table, entry, kOriginHostsFile);
    table.LocalCount = table.Count;
    RunOptions options;
    options.DatabaseFileName = bench.fileName;
    options.ReturnWanted = true;
    bench.files.ResetCounts();
    if (fault) fault->arm(bench.files);
    stages.OpenHostsDatabase(options);
    SweepRun run{{}, linksBefore.problems};
    if (!stages.ReadDatabaseHosts(table)) run.problems.push_back("the column was not read");
    MarkDuplicates(table);
    stages.ReturnAndCloseDatabase(options, table);
    run.counts = bench.files.Counts();

    DatabaseLinks links;
    bench.Reopen(run.problems, links);
    run.problems.insert(run.problems.end(), links.problems.begin(), links.problems.end());
    for (const std::int32_t position : linksBefore.reached) {
        if (links.reached.count(position) == 0) {
            run.problems.push_back("the record at " + std::to_string(position) + " is lost");
        }
    }
    CheckColumn(run, columnBefore, StoredHostColumn(bench.Real(), bench.clock, bench.fileName),
                checks, fault == nullptr);
    return run;
}

TEST(ReturnFaultSweepTest, EveryFaultLeavesTheColumnAndItsLinksSound) {
    const SweepTally tally = SweepFaults("-return", [](const Fault* fault) {
        return ReturnLocalHosts(fault, ReturnChecks::Column);
    });
    EXPECT_GT(tally.injected, 0);
    EXPECT_EQ(tally.sound, tally.injected);
}

// A record without its entry would be read by every PC as an empty line.
TEST(ReturnFaultSweepTest, EveryReturnedRecordHoldsItsEntry) {
    const SweepTally tally = SweepFaults("-return, no empty record", [](const Fault* fault) {
        return ReturnLocalHosts(fault, ReturnChecks::NoEmptyRecord);
    });
    EXPECT_GT(tally.injected, 0);
    EXPECT_EQ(tally.sound, tally.injected);
}

}  // namespace
}  // namespace ferrolin
