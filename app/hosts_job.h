// The job of a run, apart from the window whose show event runs it: the PC's hosts file brought
// in line with the hosts database.
#pragma once

#include <string>

#include "app/host_table.h"
#include "app/hosts_database.h"
#include "app/job_summary.h"
#include "app/run_options.h"
#include "platform/platform.h"
#include "textfile/logger.h"

namespace ferrolin {

// How a job ended, for the exit code.
struct JobOutcome {
    // Without the database or its "Hosts" list the job ended before anything was written.
    bool endedEarly = false;
    // "-return" could not add its entries to the database (HostsDatabase::ReturnLocalHosts); the
    // hosts files were written all the same.
    bool returnFailed = false;
    // The list could not be read whole for damage (HostsDatabase::ListDamaged); the hosts files
    // were written with what was read.
    bool listDamaged = false;
    // What the job did to the hosts file, as the summary line counts it; zeros after an early end.
    JobSummary summary;

    // The hosts file was written.
    bool Changed() const { return !endedEarly && !summary.unchanged; }
};

// The job on `hostsFile`, the hosts file Windows reads (GetHostsFileName: one name for reading
// and writing), with `options` as read from the command line: a warning in the log when the last
// database name names no file; it opens the hosts database (the default one when `options` name
// none), names the hosts file in a detail line, reads it, the database's host records and the
// lines remembered from the run before, merges them (MergeHosts; which remembered lines go as
// removed: MayDropRemovedLines), returns the local-only entries when asked and closes the
// database, writes the remembered lines, the hosts file (and the Unix copy when asked), each only
// when it changes, and logs what changed (the summary line). `table` holds the merged table
// afterwards. Throws HostsError when a step fails; the later steps do not run.
[[nodiscard]] JobOutcome RunJob(Platform& platform, Logger& log, RunOptions& options,
                                const std::string& hostsFile, HostTable& table,
                                HostsDatabase& database);

}  // namespace ferrolin
