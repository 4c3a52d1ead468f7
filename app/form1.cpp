#include "app/form1.h"

#include <exception>

#include "app/hosts_file_name.h"
#include "app/hosts_reader.h"
#include "app/hosts_writer.h"
#include "app/usage_window.h"

namespace ferrolin {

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
        log_.LogMessage("ADVARSEL: Databasefilen " + options_.MissingDatabaseName +
                        " finnes ikke. Standarddatabasen brukes.");
    }

    database_.OpenHostsDatabase(options_);
    // One name for reading and writing: the file read is the file rewritten.
    const std::string hostsFile = GetHostsFileName(fs, platform_.registry, platform_.process);
    if (log_.Verbose()) log_.LogMessage("HOSTFIL: " + hostsFile);
    ReadHostsFile(fs, hostsFile, table_);
    if (!database_.ReadDatabaseHosts(table_)) {
        endedEarly_ = true;
        sender.Terminate();
        return;
    }
    MarkDuplicates(table_);
    // The database is closed before either hosts file is written. Entries that could not be
    // returned fail the run, but the hosts files are written all the same.
    returnFailed_ = !database_.ReturnAndCloseDatabase(options_, table_);
    WriteHostsFile(fs, table_, hostsFile);
    if (options_.UnixWanted) {
        RefuseDatabaseAsUnixFile(fs, options_.UnixFileName);
        WriteUnixHostsFile(fs, table_, options_.UnixFileName);
    }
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
                log.LogMessage(std::string("FEIL: ") + error.what());
                platform.ui.ShowMessage("Ferrolin", error.what());
            }
        });
    if (windowResult != 0) return windowResult;
    if (failed || form.ReturnFailed()) return kExitJobFailed;
    return form.EndedEarly() ? kExitNothingDone : kExitSuccess;
}

}  // namespace ferrolin
