#include "app/form1.h"

#include <exception>

#include "app/file_content.h"
#include "app/host_merge.h"
#include "app/hosts_error.h"
#include "app/hosts_file_name.h"
#include "app/hosts_reader.h"
#include "app/hosts_writer.h"
#include "app/job_summary.h"
#include "app/kept_aside.h"
#include "app/kept_list.h"
#include "app/remembered_hosts.h"
#include "app/usage_window.h"

namespace ferrolin {

namespace {

// What the database gave is an aid: a PC whose remembered file cannot be read or written still
// gets its hosts file, and only drops nothing as removed.
struct RememberedFile {
    std::optional<std::string> content;  // none on a PC's first run, or when it cannot be read
    bool unreadable = false;             // then it is kept as it is for a later run
};

RememberedFile ReadRememberedFile(FileSystem& fs, Logger& log, const std::string& path) {
    try {
        return {ReadFileContent(fs, path), false};
    } catch (const HostsError& error) {
        log.LogMessage(std::string("ADVARSEL: ") + error.what());
        return {std::nullopt, true};
    }
}

void WriteRememberedLines(FileSystem& fs, Logger& log, const std::string& path,
                          const std::vector<std::string>& lines,
                          const std::optional<std::string>& current) {
    try {
        WriteWhenChanged(fs, path, RememberedContent(lines), current);
    } catch (const HostsError& error) {
        log.LogMessage(std::string("ADVARSEL: ") + error.what());
    }
}

constexpr char kKeptAsideNotOurs[] =
    " er ikke slik programmet skriver den; ingen egen linje er erstattet.";

// The PC's own lines kept aside; when the file cannot be read or is not one of ours, it is kept
// as it is and no own line is taken out of the hosts file.
KeptAsideFile ReadKeptAside(FileSystem& fs, Logger& log, const std::string& path) {
    KeptAsideFile file = ReadKeptAsideFile(fs, path);
    if (file.error) log.LogMessage(std::string("ADVARSEL: ") + file.error->what());
    if (file.notOurs) {
        log.LogMessage("ADVARSEL: " + path + kKeptAsideNotOurs);
    }
    return file;
}

// True when the file holds what is kept aside (none is made for nothing).
bool WriteKeptAside(FileSystem& fs, Logger& log, const std::string& path, const KeptAside& kept,
                    const std::optional<std::string>& current) {
    const std::string content = KeptAsideContent(kept);
    if (!current && content.empty()) return true;
    try {
        WriteWhenChanged(fs, path, content, current);
        return true;
    } catch (const HostsError& error) {
        log.LogMessage(std::string("ADVARSEL: ") + error.what());
        return false;
    }
}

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
        log_.LogMessage("ADVARSEL: Databasefilen " + options_.MissingDatabaseName +
                        " finnes ikke. Standarddatabasen brukes.");
    }

    // One name for reading and writing: the file read is the file rewritten.
    const std::string hostsFile = GetHostsFileName(fs, platform_.registry, platform_.process);
    // The list of the last full read, kept beside the hosts file, spares reading the database
    // while the database shows no change since.
    database_.KeepListIn(fs, KeptListFileName(hostsFile));
    database_.OpenHostsDatabase(options_);
    if (log_.Verbose()) {
        log_.LogMessage("HOSTFIL: " + hostsFile);
        for (const std::string& unread : UnreadHostsFiles(fs, platform_.process, hostsFile)) {
            log_.LogMessage("HOSTFIL: " + unread + " leses ikke av Windows og er ikke endret.");
        }
    }
    const std::vector<std::string> hostsLines = ReadHostsLines(fs, hostsFile);
    HostTable column;
    if (!database_.ReadDatabaseHosts(column)) {
        endedEarly_ = true;
        sender.Terminate();
        return;
    }
    // Without what the last run remembered (a PC's first run), after a column that was cut
    // short, or when the settings say so, no line is dropped as removed.
    const std::string rememberedFile = RememberedFileName(hostsFile);
    const RememberedFile remembered = ReadRememberedFile(fs, log_, rememberedFile);
    const bool dropRemoved =
        remembered.content && !database_.ColumnCutShort() && !database_.KeepRemovedHosts();
    const std::vector<std::string> rememberedLines =
        remembered.content ? RememberedLines(*remembered.content) : std::vector<std::string>{};
    const std::string keptFile = KeptAsideFileName(hostsFile);
    const KeptAsideFile kept = ReadKeptAside(fs, log_, keptFile);
    HostMerge merge =
        MergeHosts(hostsLines, column.entries, rememberedLines, dropRemoved, kept.kept);
    // The PC's own lines that go out of the hosts file are kept before it changes; where they
    // cannot be, none goes out.
    if (merge.kept && !WriteKeptAside(fs, log_, keptFile, *merge.kept, kept.content)) {
        merge = MergeHosts(hostsLines, column.entries, rememberedLines, dropRemoved, std::nullopt);
    }
    table_ = std::move(merge.table);
    database_.SetRememberedLines(merge.remembered);
    // The database is closed before either hosts file is written. Entries that could not be
    // returned fail the run, but the hosts files are written all the same.
    returnFailed_ = !database_.ReturnAndCloseDatabase(options_, table_);
    // Remembered before the hosts file changes, so that a run that dies in between still knows
    // every line of either hosts file that the database gave.
    // A file that could not be read keeps what it remembers: this run did not see it.
    if (!remembered.unreadable) {
        WriteRememberedLines(fs, log_, rememberedFile, merge.remembered, remembered.content);
    }
    const bool changed = WriteHostsFile(fs, table_, hostsFile, log_);
    if (options_.UnixWanted) {
        RefuseDatabaseAsUnixFile(fs, options_.UnixFileName);
        WriteUnixHostsFile(fs, table_, options_.UnixFileName);
    }
    const std::string summary = JobSummaryLine(
        hostsFile, SummarizeJob(table_, merge.removed, database_.ReturnedCount(), changed));
    if (log_.Verbose()) log_.LogMessage(summary);
    log_.ReportRun(summary);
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
                log.LogMessage("FEIL: " + message);
                platform.ui.ShowMessage(kMessageTitle, message);
                // Nobody reads a usage text after an error where there is no desktop: the message
                // alone goes to standard error.
                if (!platform.ui.HasDisplay()) window.Terminate();
            }
        });
    if (windowResult != 0) return windowResult;
    if (failed || form.ReturnFailed() || database.ListDamaged()) return kExitJobFailed;
    return form.EndedEarly() ? kExitNothingDone : kExitSuccess;
}

}  // namespace ferrolin
