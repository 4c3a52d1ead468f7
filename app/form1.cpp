#include "app/form1.h"

#include <exception>

#include "app/hosts_error.h"
#include "app/hosts_file_name.h"
#include "app/usage_window.h"

namespace ferrolin {

namespace {

// The error's text, with the system's own words for an error number that the engine's table has no
// text for.
std::string MessageOf(const std::exception& error, Process& process) {
    const auto* hostsError = dynamic_cast<const HostsError*>(&error);
    if (hostsError == nullptr) return error.what();
    return WithSystemText(error.what(), hostsError->Error(),
                          [&process](WinError code) { return process.ErrorMessage(code); });
}

}  // namespace

TForm1::TForm1(Platform& platform, Logger& log, RunOptions& options, HostTable& table,
               HostsDatabase& database)
    : platform_(platform), log_(log), options_(options), table_(table), database_(database) {}

void TForm1::FormShow(MainWindow& sender) {
    const std::vector<std::string> arguments = platform_.process.Arguments();
    if (IsHelpRequest(arguments)) return;
    options_ = ReadOptions(arguments, platform_.fileSystem);
    FileSystem& fs = platform_.fileSystem;
    if (!options_.MissingDatabaseName.empty()) {
        // A mistyped option or an unreachable share would otherwise switch databases silently.
        log_.Warning("Databasefilen " + options_.MissingDatabaseName +
                     " finnes ikke. Standarddatabasen brukes.");
    }

    // One name for reading and writing: the file read is the file rewritten.
    const std::string hostsFile = GetHostsFileName(fs, platform_.registry, platform_.process);
    outcome_ = RunJob(platform_, log_, options_, hostsFile, table_, database_);
    sender.Terminate();
}

int RunForm1(Platform& platform, Logger& log, RunOptions& options, HostTable& table,
             HostsDatabase& database) {
    TForm1 form(platform, log, options, table, database);
    bool failed = false;
    const int windowResult =
        platform.ui.RunMainWindow(UsageWindowLayout(), [&](MainWindow& window) {
            try {
                form.FormShow(window);
            } catch (const std::exception& error) {
                failed = true;
                const std::string message = MessageOf(error, platform.process);
                log.Error(message);
                platform.ui.ShowMessage(kMessageTitle, message);
                // Nobody reads a usage text after an error where there is no desktop: the message
                // alone goes to standard error.
                if (!platform.ui.HasDisplay()) window.Terminate();
            }
        });
    if (windowResult != 0) return windowResult;
    const JobOutcome& outcome = form.Outcome();
    if (failed || outcome.returnFailed || outcome.listDamaged) return kExitJobFailed;
    return outcome.endedEarly ? kExitNothingDone : kExitSuccess;
}

}  // namespace ferrolin
