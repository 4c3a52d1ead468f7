// Form1, the usage window, and its show event, which does the whole job of a run.
#pragma once

#include "app/host_table.h"
#include "app/hosts_database.h"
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
    // opens the hosts database, resolves the hosts file's name (once, for reading and writing;
    // a detail line names it), reads it, the database's host records and the lines remembered
    // from the run before, merges them (MergeHosts), returns the local-only entries when asked
    // and closes the database, writes the remembered lines, the hosts file (and the Unix copy
    // when asked), each only when it changes, logs what changed (a detail line) and ends the
    // window. Without the database or its "Hosts" list it ends the window before anything is
    // written (EndedEarly). Throws HostsError when a step fails; the later steps do not run and
    // the window is not ended.
    void FormShow(MainWindow& sender);

    // True after a show event that ended the run before anything was written.
    bool EndedEarly() const { return endedEarly_; }
    // True after a show event whose "-return" could not write to the database (see
    // HostsDatabase::ReturnLocalHosts); the hosts files were still written.
    bool ReturnFailed() const { return returnFailed_; }

private:
    Platform& platform_;
    Logger& log_;
    RunOptions& options_;
    HostTable& table_;
    HostsDatabase& database_;
    bool endedEarly_ = false;
    bool returnFailed_ = false;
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
// "-help", kExitNothingDone after a run that ended early, kExitJobFailed after an error or a
// "-return" that could not add its entries to the database, or the platform's code when the
// window failed.
int RunForm1(Platform& platform, Logger& log, RunOptions& options, HostTable& table,
             HostsDatabase& database);

}  // namespace ferrolin
