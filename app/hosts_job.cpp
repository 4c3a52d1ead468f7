#include "app/hosts_job.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/file_content.h"
#include "app/host_merge.h"
#include "app/hosts_error.h"
#include "app/hosts_file_name.h"
#include "app/hosts_reader.h"
#include "app/hosts_writer.h"
#include "app/kept_aside.h"
#include "app/kept_list.h"
#include "app/remembered_hosts.h"
#include "app/removal_rule.h"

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
        log.Warning(error.what());
        return {std::nullopt, true};
    }
}

void WriteRememberedLines(FileSystem& fs, Logger& log, const std::string& path,
                          const std::vector<std::string>& lines,
                          const std::optional<std::string>& current) {
    try {
        WriteWhenChanged(fs, path, RememberedContent(lines), current);
    } catch (const HostsError& error) {
        log.Warning(error.what());
    }
}

constexpr char kKeptAsideNotOurs[] =
    " er ikke slik programmet skriver den; ingen egen linje er erstattet.";

// The PC's own lines kept aside; when the file cannot be read or is not one of ours, it is kept
// as it is and no own line is taken out of the hosts file.
KeptAsideFile ReadKeptAside(FileSystem& fs, Logger& log, const std::string& path) {
    KeptAsideFile file = ReadKeptAsideFile(fs, path);
    if (file.error) log.Warning(file.error->what());
    if (file.notOurs) {
        log.Warning(path + kKeptAsideNotOurs);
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
        log.Warning(error.what());
        return false;
    }
}

}  // namespace

JobOutcome RunJob(Platform& platform, Logger& log, RunOptions& options,
                  const std::string& hostsFile, HostTable& table, HostsDatabase& database) {
    FileSystem& fs = platform.fileSystem;
    // The list of the last full read, kept beside the hosts file, spares reading the database
    // while the database shows no change since.
    database.KeepListIn(fs, KeptListFileName(hostsFile));
    database.OpenHostsDatabase(options);
    if (log.Verbose()) {
        log.LogMessage("HOSTFIL: " + hostsFile);
        for (const std::string& unread : UnreadHostsFiles(fs, platform.process, hostsFile)) {
            log.LogMessage("HOSTFIL: " + unread + " leses ikke av Windows og er ikke endret.");
        }
    }
    const std::vector<std::string> hostsLines = ReadHostsLines(fs, hostsFile);
    HostTable column;
    JobOutcome outcome;
    const bool read = database.ReadDatabaseHosts(column);
    outcome.listDamaged = database.ListDamaged();
    if (!read) {
        outcome.endedEarly = true;
        return outcome;
    }
    const std::string rememberedFile = RememberedFileName(hostsFile);
    const RememberedFile remembered = ReadRememberedFile(fs, log, rememberedFile);
    const bool dropRemoved = MayDropRemovedLines(
        {remembered.content.has_value(), database.ColumnCutShort(), database.KeepRemovedHosts()});
    const std::vector<std::string> rememberedLines =
        remembered.content ? RememberedLines(*remembered.content) : std::vector<std::string>{};
    const std::string keptFile = KeptAsideFileName(hostsFile);
    const KeptAsideFile kept = ReadKeptAside(fs, log, keptFile);
    HostMerge merge =
        MergeHosts(hostsLines, column.entries, rememberedLines, dropRemoved, kept.kept);
    // The PC's own lines that go out of the hosts file are kept before it changes; where they
    // cannot be, none goes out.
    if (merge.kept && !WriteKeptAside(fs, log, keptFile, *merge.kept, kept.content)) {
        merge = MergeHosts(hostsLines, column.entries, rememberedLines, dropRemoved, std::nullopt);
    }
    table = std::move(merge.table);
    database.SetRememberedLines(merge.remembered);
    // The database is closed before either hosts file is written. Entries that could not be
    // returned fail the run, but the hosts files are written all the same.
    outcome.returnFailed = !database.ReturnAndCloseDatabase(options, table);
    // Remembered before the hosts file changes, so that a run that dies in between still knows
    // every line of either hosts file that the database gave.
    // A file that could not be read keeps what it remembers: this run did not see it.
    if (!remembered.unreadable) {
        WriteRememberedLines(fs, log, rememberedFile, merge.remembered, remembered.content);
    }
    const bool changed = WriteHostsFile(fs, table, hostsFile, log);
    if (options.UnixWanted) {
        RefuseDatabaseAsUnixFile(fs, options.UnixFileName);
        WriteUnixHostsFile(fs, table, options.UnixFileName);
    }
    outcome.summary = SummarizeJob(table, merge.removed, database.ReturnedCount(), changed);
    const std::string summary = JobSummaryLine(hostsFile, outcome.summary);
    if (log.Verbose()) log.LogMessage(summary);
    log.ReportRun(summary);
    return outcome;
}

}  // namespace ferrolin
