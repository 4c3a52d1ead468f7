// The three database stages of a run: open the hosts database, add its host records to the host
// table behind the local entries, and, with "-return", add the local-only entries to it before
// closing it. One object for the run, on the program's one database object.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/host_table.h"
#include "app/hosts_error.h"
#include "app/hosts_list.h"
#include "app/kept_list.h"
#include "app/run_options.h"
#include "db/data_ark.h"
#include "db/open_database.h"
#include "textfile/logger.h"

namespace ferrolin {

// The path of a named folder, ending in a backslash; the folder exists afterwards.
using FolderPath = std::function<std::string(const std::string& name)>;

class HostsDatabase final {
public:
    // Everything given must outlive this object. `listCapacity` other than the product's is for
    // tests only.
    HostsDatabase(tDataArk& database, DatabaseServices services, FolderPath folderPath, Logger& log,
                  std::size_t listCapacity = kHostListCapacity);

    // Keeps the list of every full read in `file` (KeptListFileName of the hosts file) on `fs`,
    // and lets OpenHostsDatabase take the list from there. Without this call nothing is kept.
    void KeepListIn(FileSystem& fs, std::string file);

    // Resolves the default database, the folder "data\pelmoran" and "hosts.pdb" (in every run, so
    // the folder exists afterwards), makes it the database when `options` name none, and opens
    // the database. The outcome shows itself in ReadDatabaseHosts. With a kept list (KeepListIn)
    // that is whole, of this database, younger than a day, not refused by [STANDARD]
    // FullReadEveryRun, and whose state the database still has (WhyNotAsKept), it takes that
    // list instead and opens nothing; a detail line says whether the kept list is used, and why.
    void OpenHostsDatabase(RunOptions& options);

    // True when this run took the kept list in place of reading the database.
    bool UsedKeptList() const { return kept_.has_value(); }

    // Adds each record of the "Hosts" column to `table`, top to bottom, with origin "P" (those of
    // the kept list, when OpenHostsDatabase took it; the column is then not read). After a full
    // read whose list was whole and whose stamp was settled when the reading began, that list is
    // kept (KeepListIn) with the stamp. False,
    // with the table unchanged and one line in the log saying why, when the run must end here:
    // the database is not open, has no "Hosts" header, or could not be read (a "FEIL:" line with
    // the system's error: a file server gone mid-list leaves nothing known of the rest). An
    // empty column adds nothing (a warning); a column that ends in a link the walk does not
    // take is read to its last whole record, and a record whose data cannot be read is left
    // out (a "FEIL:" line each, ListDamaged); a record whose entry "pdbtool hosts add" would not
    // take is left out (a warning); a record with a stale back link is read (a warning). Of a
    // payload longer than an entry its first 432 bytes are taken (a warning). Throws HostsError
    // when the table is full.
    bool ReadDatabaseHosts(HostTable& table);

    // True after a ReadDatabaseHosts whose column ended at a link it could not follow, or held a
    // record it could not read or did not take: entries may be missing, so what the table lacks
    // tells nothing about what the database holds.
    bool ColumnCutShort() const { return columnCutShort_; }
    // True after a ReadDatabaseHosts that could not read the list whole for damage (a "FEIL:"
    // line says how far it got): the hosts files are written with what was read, and the run
    // fails.
    bool ListDamaged() const { return listDamaged_; }
    // The records that ReadDatabaseHosts left out because "pdbtool hosts add" would not take
    // their entries (a warning each).
    std::int32_t RejectedCount() const { return rejected_; }

    // The system's own text for an error number, for the log lines; without it, numbers only
    // where the engine's table has no text.
    void SetSystemText(SystemTextFunction systemText) { systemText_ = std::move(systemText); }
    // The hosts-file lines that the database gave on earlier runs (the remembered lines): a local
    // line that is one of them is no entry of the PC's own that "-return" tells about.
    void SetRememberedLines(std::vector<std::string> lines) { rememberedLines_ = std::move(lines); }

    // [STANDARD] KeepRemovedHosts: the lines the database gave stay on the PC when the database
    // removes them.
    bool KeepRemovedHosts();

    // With ReturnWanted, ReturnLocalHosts; then closes the database. False when local entries
    // were to be returned and could not all be (ReturnLocalHosts); the database is closed all the
    // same. After the kept list was taken, the database is opened only for entries to return.
    bool ReturnAndCloseDatabase(const RunOptions& options, const HostTable& table);

    // Appends each local entry of `table` that is not a duplicate ("H") and whose address the
    // "Hosts" column does not hold below the last whole record of the column, in table order,
    // with Flags 10 and the ListTag of that record; into an empty column the first one goes as
    // the header's first record, with the header's ListTag (AppendHostRecord). No more than the
    // list's capacity: the entries beyond it are left out. All of it under the database's write
    // lock, with the header and the column found again in the file once the lock is held, since
    // other PCs may have added to it since it was read. False, with an error line in the log that
    // says why and how many entries were not added, when the lock could not be had within the
    // engine's WriteLockWait (nothing written), the engine refused an insertion (a read-only
    // database takes no lock, and the engine refuses every write to it) or the list's capacity
    // left entries out (those that fit are added). True without a local entry to add (no lock is
    // taken then) and without a "Hosts" header (nothing written). Under the lock, the list read
    // this run (or kept) is taken again when the file's size, the header's first record and the
    // list's settled stamp are still those it was read with: then only the header's record and
    // the last record are read, each on its own; otherwise the whole list is read again.
    bool ReturnLocalHosts(const HostTable& table);

    // The records that ReturnLocalHosts added to the database.
    std::int32_t ReturnedCount() const { return returned_; }

    HostsDatabase(const HostsDatabase&) = delete;
    HostsDatabase& operator=(const HostsDatabase&) = delete;

private:
    // False, with a warning, for a record whose entry is not to reach a PC; warnings for a long
    // payload and a stale back link.
    bool TakeRecord(const HostListRecord& record);
    // The warning for a local entry whose address the list holds under other names.
    void WarnOfTakenAddress(const HostEntry& local, const HostEntry& central);
    // The warning for a returned entry with a name that `records` hold under another address.
    void WarnOfNamesElsewhere(const HostEntry& local, const std::vector<HostListRecord>& records);
    // WarnOfTakenAddress for each of the PC's own entries that a record read this run replaces.
    void WarnOfReplacedLocalEntries(const HostTable& table);
    // One line for each entry of the hosts file that "-return" leaves out of the list, saying why.
    void LogLeftOut(const HostTable& table);
    struct AppendOutcome {
        std::int32_t refused = 0;  // insertions the engine refused
        std::int32_t leftOut = 0;  // entries beyond the list's capacity
        bool unreadable = false;  // the list has records whose data cannot be read: nothing written
        std::int32_t readError = 0;  // the system's error of a read of the list: nothing written
    };
    // The body of ReturnLocalHosts, with the lock held.
    AppendOutcome AppendLocalHosts(const HostTable& table);
    // The kept list when OpenHostsDatabase may take it; otherwise nothing, and why in `why`.
    std::optional<KeptList> UsableKeptList(const std::string& databaseName, std::string& why);
    // After a full read of `list`, begun with `before`, the header's record read from the file
    // before any of the list's records: keeps it when it is whole and its stamp settled.
    void KeepWhenWhole(HostList list, const PointerRecord& before, std::int64_t size);
    // Under the write lock: the list as this run has it, when the file shows nothing changed
    // since it was read; else the list read again from the file.
    std::optional<HostList> ListUnderLock();

    tDataArk& database_;
    DatabaseServices services_;
    FolderPath folderPath_;
    Logger& log_;
    std::size_t listCapacity_;
    bool columnCutShort_ = false;
    bool listDamaged_ = false;
    std::int32_t rejected_ = 0;
    SystemTextFunction systemText_;
    std::vector<std::string> rememberedLines_;
    std::int32_t returned_ = 0;
    FileSystem* keptFs_ = nullptr;
    std::string keptFile_;
    std::optional<std::string> keptContent_;  // the kept file as OpenHostsDatabase read it
    std::optional<KeptList> kept_;            // taken in place of the database's list
    // The list this run has and the state it was read in, when that state may be proved again
    // under the write lock (a settled stamp); fileSize aside, `records` are the list's.
    std::optional<KeptList> asRead_;
};

}  // namespace ferrolin
