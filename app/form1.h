// Form1, the usage window, and its show event, which does the whole job of a run.
#pragma once

#include "app/host_table.h"
#include "app/run_options.h"
#include "platform/platform.h"

namespace ferrolin {

class TForm1 final {
public:
    // The form works on the run's options and host table, which its owner keeps for the run.
    TForm1(Platform& platform, RunOptions& options, HostTable& table);

    // The show event: with "-help" first it does nothing, so the window stays; otherwise it reads
    // the options and the hosts file, marks duplicates, writes the hosts file (and the Unix copy
    // when asked) and ends the window. Throws HostsError when a step fails; the later steps do
    // not run and the window is not ended.
    void FormShow(MainWindow& sender);

private:
    Platform& platform_;
    RunOptions& options_;
    HostTable& table_;
};

// Exit codes of a run.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitJobFailed = 1;

// Runs Form1 until it closes. An error of the show event is shown in a message box titled
// "Ferrolin" and the window stays until "O&k". Returns kExitSuccess after a complete run or
// "-help", kExitJobFailed after an error, or the platform's code when the window failed.
int RunForm1(Platform& platform, RunOptions& options, HostTable& table);

}  // namespace ferrolin
