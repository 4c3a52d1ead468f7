/*
 * Repeats a job once for each fault that its own input and output make possible. SweepFaults first
 * runs the job without a fault, turns the call counts of that run into a list of faults through
 * FaultsAtEveryCall, then runs the job again with one fault at a time. Problems become test
 * failures that name the fault, and the tally lets the caller compare faults injected with runs
 * left sound.
 */
#include "tests/fault_sweep/fault_sweep.h"

#include <gtest/gtest.h>

#include <iostream>

namespace ferrolin {

namespace {

// A write cut after this many bytes leaves part of a record, a name or a line behind.
constexpr std::uint32_t kTornWriteBytes = 7;

// Calls are numbered from 1, so a count of 0 adds no fault. The stored function copies `arm` and
// `nth`, because it is called long after the loop has ended.
template <typename Arm>
void AddEach(std::vector<Fault>& faults, std::uint32_t count, const std::string& what, Arm arm) {
    for (std::uint32_t nth = 1; nth <= count; ++nth) {
        faults.push_back({what + " " + std::to_string(nth),
                          [arm, nth](FaultInjectingFileSystem& files) { arm(files, nth); }});
    }
}

}  // namespace

// Each write gets three faults, every other counted call one: 5 writes, 2 flushes and 1 close give
// 15 + 2 + 1 = 18 faults.
std::vector<Fault> FaultsAtEveryCall(const IoCounts& counts) {
    std::vector<Fault> faults;
    AddEach(faults, counts.writes, "write fails:", [](FaultInjectingFileSystem& files, auto nth) {
        files.FailWrite(nth, kErrorDiskFull);
    });
    AddEach(faults, counts.writes, "write torn:", [](FaultInjectingFileSystem& files, auto nth) {
        files.FailWrite(nth, kErrorDiskFull, kTornWriteBytes);
    });
    AddEach(faults, counts.writes, "write short:", [](FaultInjectingFileSystem& files, auto nth) {
        files.ShortenWrite(nth, kTornWriteBytes);
    });
    AddEach(faults, counts.flushes, "flush fails:", [](FaultInjectingFileSystem& files, auto nth) {
        files.FailFlush(nth, kErrorWriteFault);
    });
    AddEach(faults, counts.setEnds,
            "set end fails:", [](FaultInjectingFileSystem& files, auto nth) {
                files.FailSetEnd(nth, kErrorDiskFull);
            });
    AddEach(faults, counts.closes, "close fails:", [](FaultInjectingFileSystem& files, auto nth) {
        files.FailClose(nth, kErrorWriteFault);
    });
    AddEach(faults, counts.replaces,
            "replace fails:", [](FaultInjectingFileSystem& files, auto nth) {
                files.FailReplace(nth, kErrorAccessDenied);
            });
    return faults;
}

SweepTally SweepFaults(const std::string& jobName,
                       const std::function<SweepRun(const Fault*)>& job) {
    // The run without a fault must come first: its counts set the range of the sweep, and a job
    // may keep a figure from it to compare later runs with. The job has to start afresh and make
    // the same calls each time, or the nth call would be a different one.
    const SweepRun clean = job(nullptr);
    for (const std::string& problem : clean.problems) {
        ADD_FAILURE() << jobName << " without a fault: " << problem;
    }
    SweepTally tally;
    for (const Fault& fault : FaultsAtEveryCall(clean.counts)) {
        const SweepRun run = job(&fault);
        ++tally.injected;
        // A run with several problems reports each of them but lowers the sound count by just one.
        if (run.problems.empty()) ++tally.sound;
        for (const std::string& problem : run.problems) {
            ADD_FAILURE() << jobName << ", " << fault.name << ": " << problem;
        }
    }
    std::cout << jobName << ": " << clean.counts.writes << " writes, " << clean.counts.flushes
              << " flushes, " << clean.counts.setEnds << " set ends, " << clean.counts.closes
              << " closes, " << clean.counts.replaces << " replaces; " << tally.injected
              << " faults injected, " << tally.sound << " left everything sound\n";
    return tally;
}

}  // namespace ferrolin
