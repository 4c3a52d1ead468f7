// Form1, the usage window, and its show event, which runs the job of a run (RunJob).
#pragma once

#include "app/host_table.h"
#include "app/hosts_database.h"
#include "app/hosts_job.h"
#include "app/run_options.h"
#include "platform/platform.h"
#include "textfile/logger.h"

namespace ferrolin {

class TForm1 final {
public:
    // The form works on the run's log, options, host table and database stages, which its owner
    // keeps for the run.
    TForm1(Platform& platform, Logger& log, RunOptions& options, HostTable& table,
           HostsDatabase& database);

    // The show event: with "-help" or "/?" first it does nothing, so the window stays; otherwise
    // it reads the options (a warning in the log when the last database name names no file),
    // resolves the hosts file's name (once, for reading and writing), runs the job on it (RunJob)
    // and ends the window, also when the job ended early. Throws HostsError when a step fails;
    // the later steps do not run and the window is not ended.
    void FormShow(MainWindow& sender);

    // How the job of the last show event ended; nothing set after "-help" or an error.
    const JobOutcome& Outcome() const { return outcome_; }

private:
    Platform& platform_;
    Logger& log_;
    RunOptions& options_;
    HostTable& table_;
    HostsDatabase& database_;
    JobOutcome outcome_;
};

// The title of the program's message boxes.
inline constexpr char kMessageTitle[] = "Ferrolin";

// Exit codes of a run.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitJobFailed = 1;
inline constexpr int kExitNothingDone = 2;  // no database, or none with a "Hosts" list

// Runs Form1 until it closes. An error of the show event is logged as a "FEIL:" line with the
// message's text and shown in a message box titled "Ferrolin" (on standard error where nobody
// sees a window), and the window stays until "O&k". Returns kExitSuccess after a complete run or
// "-help", kExitNothingDone after a run that ended early, kExitJobFailed after an error, a list
// not read whole for damage or a "-return" that could not add its entries to the database (the
// job's JobOutcome), or the platform's code when the window failed.
int RunForm1(Platform& platform, Logger& log, RunOptions& options, HostTable& table,
             HostsDatabase& database);

}  // namespace ferrolin
