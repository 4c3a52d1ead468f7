#include "app/form1.h"

#include <exception>

#include "app/hosts_reader.h"
#include "app/hosts_writer.h"
#include "app/usage_window.h"

namespace ferrolin {

TForm1::TForm1(Platform& platform, RunOptions& options, HostTable& table)
    : platform_(platform), options_(options), table_(table) {}

void TForm1::FormShow(MainWindow& sender) {
    const std::vector<std::string> arguments = platform_.process.Arguments();
    if (IsHelpRequest(arguments)) return;
    options_ = ReadOptions(arguments, platform_.fileSystem);
    FileSystem& fs = platform_.fileSystem;

    // Database stage 1 (resolve and open the hosts database) comes here, before the local file.
    ReadHostsFile(fs, table_);
    // Database stage 2 (its host records behind the local entries; a database without "Hosts"
    // ends the run here) comes here.
    MarkDuplicates(table_);
    // Database stage 3 ("-return", then closing the database) comes here, before any writing.
    WriteHostsFile(fs, table_);
    if (options_.UnixWanted) WriteUnixHostsFile(fs, table_, options_.UnixFileName);
    sender.Terminate();
}

int RunForm1(Platform& platform, RunOptions& options, HostTable& table) {
    TForm1 form(platform, options, table);
    bool failed = false;
    const int windowResult = platform.ui.RunMainWindow(UsageWindowLayout(), [&](MainWindow& window) {
        try {
            form.FormShow(window);
        } catch (const std::exception& error) {
            failed = true;
            platform.ui.ShowMessage("Ferrolin", error.what());
        }
    });
    if (windowResult != 0) return windowResult;
    return failed ? kExitJobFailed : kExitSuccess;
}

}  // namespace ferrolin
