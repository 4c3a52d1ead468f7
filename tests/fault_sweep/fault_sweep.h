// A sweep of faults over one job: the job runs once without faults to count the file calls it
// makes, then once for every fault that can hit one of those calls, each time on a fresh bench,
// and the state it leaves is checked after each run.
//
//     SweepTally tally = SweepFaults("settings save", [](const Fault* fault) {
//         Bench bench;                      // fresh files
//         if (fault) fault->arm(bench.files);
//         ... run the job ...
//         return bench.files.Counts(), and the problems found  (a SweepRun)
//     });
//     EXPECT_EQ(tally.sound, tally.injected);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/fakes/fault_injecting_file_system.h"

namespace ferrolin {

struct Fault {
    std::string name;  // "write 3 fails", for the report
    std::function<void(FaultInjectingFileSystem&)> arm;
};

// What one run of a job left: the calls counted, and every way the files are not sound.
struct SweepRun {
    IoCounts counts;
    std::vector<std::string> problems;
};

struct SweepTally {
    int injected = 0;
    int sound = 0;
};

// For each write: failing at once, failing after a few of its bytes, and cut short without an
// error; for each flush, end of file set, close and replace or rename: failing.
std::vector<Fault> FaultsAtEveryCall(const IoCounts& counts);

// Runs `job` without a fault, then with each fault of FaultsAtEveryCall, and reports each unsound
// run as a test failure naming the fault and its problems. The figures go to standard output.
SweepTally SweepFaults(const std::string& jobName,
                       const std::function<SweepRun(const Fault*)>& job);

}  // namespace ferrolin
