#include "app/hosts_database.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/file_content.h"
#include "app/host_entry.h"
#include "app/host_entry_check.h"
#include "app/host_names.h"
#include "app/hosts_error.h"
#include "app/hosts_list.h"
#include "app/hosts_writer.h"
#include "app/removal_rule.h"
#include "db/write_lock.h"
#include "platform/cp1252.h"

namespace ferrolin {

namespace {

std::string Text(std::string_view cp1252) {
    return std::string(cp1252);
}

// After a write that may have reached the list all the same.
std::string PerhapsNotReturned(std::int32_t count) {
    return Text(". Lokale oppføringer som kanskje ikke er lagt til i databasen: "_cp) +
           std::to_string(count) + ".";
}

std::string NotReturned(std::int32_t count) {
    return Text(". Lokale oppføringer som ikke er lagt til i databasen: "_cp) +
           std::to_string(count) + ".";
}

// Why a line of the PC's hosts file stays out of the central list, as pdbtool keeps it out;
// empty when it may go in. A loopback line or one of 0.0.0.0 would take the place of every
// PC's own line; a name that was cut, or that pdbtool would refuse, would reach every PC
// misread; and of an address on several of the PC's lines the list could hold only one, whose
// central entry would then take the place of all of them.
std::string NotReturnable(const HostEntry& entry, const PcLine* line, bool sharedAddress) {
    for (const std::string* field :
         {&entry.Address, &entry.HostName, &entry.FullName, &entry.Comment}) {
        if (HasControlCharacter(*field)) return Text("den har kontrolltegn"_cp);
    }
    if (!IsIpv4Address(entry.Address)) return Text("adressen er ingen IPv4-adresse"_cp);
    if (!EveryPcProblem(entry.Address).empty()) {
        return Text("adressen gjelder bare denne PC-en"_cp);
    }
    if (line != nullptr && line->putBack) {
        return Text("linjen kom tilbake etter at databasen fjernet den"_cp);
    }
    if (line != nullptr && !line->whole) {
        return Text("linjen eller et navn er for langt for databasen"_cp);
    }
    if (!HostEntryProblem(entry).empty() || !NewNameProblem(entry).empty()) {
        return Text("navnene kan ikke stå i databasen slik de står i linjen"_cp);
    }
    if (sharedAddress) return Text("adressen står på flere linjer i hostfilen"_cp);
    return {};
}

// For each local entry, why "-return" leaves it out (empty when it adds it); an entry that is a
// duplicate is left out as no local-only entry and gets no reason.
std::vector<std::string> ReturnRefusals(const HostTable& table) {
    const std::vector<const PcLine*> lines = LinesOfLocalEntries(table);
    std::unordered_map<std::string_view, int> lineCount;
    // Lines that give way or were dropped as removed stay out of the file: they share nothing.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (table.Origin[i] == kOriginHostsFile) ++lineCount[table.entries[i].Address];
    }
    std::vector<std::string> refusals(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (table.Origin[i] != kOriginHostsFile) continue;
        refusals[i] =
            NotReturnable(table.entries[i], lines[i], lineCount[table.entries[i].Address] > 1);
    }
    return refusals;
}

// An entry of the hosts file that "-return" adds: no duplicate, and one the list may hold.
bool Returnable(const HostTable& table, const std::vector<std::string>& refusals, std::size_t i) {
    return table.Origin[i] == kOriginHostsFile && refusals[i].empty();
}

// The local entries that "-return" has to add.
std::int32_t LocalOnlyCount(const HostTable& table) {
    const std::vector<std::string> refusals = ReturnRefusals(table);
    std::int32_t count = 0;
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        if (Returnable(table, refusals, i)) ++count;
    }
    return count;
}

// The address as a log line may show it: controls as "?".
std::string ShownInLog(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, '?');
    return text;
}

// An entry as a log line shows it: its hosts-file line in quotes, blanks for its tabs.
std::string ShownEntry(const HostEntry& entry) {
    std::string line = FormatHostLine(entry);
    std::replace(line.begin(), line.end(), '\t', ' ');
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return "\"" + ShownInLog(line) + "\"";
}

std::string Records(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " post" : " poster");
}

// Why the walk did not follow the link it ended at.
std::string EndWords(HostListEnd end) {
    switch (end) {
        case HostListEnd::Loop:
            return Text("fører tilbake i listen"_cp);
        case HostListEnd::Foreign:
            return Text("fører til en post i en annen liste"_cp);
        default:
            return Text("fører ikke til en hel post"_cp);
    }
}

// A write that failed with one of these reached nothing; after any other system error (a file
// server gone, a connection cut) the server may have stored it all the same.
bool WriteSurelyLost(std::int32_t error) {
    for (const WinError sure :
         {kErrorAccessDenied, kErrorWriteProtect, kErrorHandleDiskFull, kErrorDiskFull}) {
        if (WinErrorOf(error) == sure) return true;
    }
    return false;
}

}  // namespace

HostsDatabase::HostsDatabase(tDataArk& database, DatabaseServices services, FolderPath folderPath,
                             Logger& log, std::size_t listCapacity)
    : database_(database),
      services_(services),
      folderPath_(std::move(folderPath)),
      log_(log),
      listCapacity_(listCapacity) {}

void HostsDatabase::KeepListIn(FileSystem& fs, std::string file) {
    keptFs_ = &fs;
    keptFile_ = std::move(file);
}

void HostsDatabase::OpenHostsDatabase(RunOptions& options) {
    const std::string defaultDatabase = folderPath_("data\\pelmoran") + "hosts.pdb";
    if (options.DatabaseFileName.empty()) options.DatabaseFileName = defaultDatabase;
    kept_.reset();
    asRead_.reset();
    if (keptFs_ != nullptr) {
        std::string why;
        kept_ = UsableKeptList(options.DatabaseFileName, why);
        if (log_.Verbose()) {
            if (kept_) {
                log_.LogMessage(Text("Listen \"Hosts\" fra "_cp) + keptFile_ +
                                Text(" er brukt ("_cp) + std::to_string(kept_->records.size()) +
                                Text(" poster): databasen "_cp) + options.DatabaseFileName +
                                Text(" er uendret siden listen ble lest "_cp) +
                                database_.EngineClock().DateTimeText(kept_->readAt) + ".");
            } else {
                log_.LogMessage(Text("Listen \"Hosts\" leses fra databasen "_cp) +
                                options.DatabaseFileName + ": " + why + ".");
            }
        }
        if (kept_) {
            asRead_ = kept_;
            return;
        }
    }
    OpenDatabase(database_, services_, options.DatabaseFileName);
}

std::optional<KeptList> HostsDatabase::UsableKeptList(const std::string& databaseName,
                                                      std::string& why) {
    try {
        keptContent_ = ReadFileContent(*keptFs_, keptFile_);
    } catch (const HostsError& error) {
        why = Text("den lagrede listen kan ikke leses: "_cp) + error.what();
        return std::nullopt;
    }
    services_.settings.ResetSection();
    if (services_.settings.ReadBoolSetting("FullReadEveryRun")) {
        why = "FullReadEveryRun=1";
        return std::nullopt;
    }
    if (!keptContent_) {
        why = Text("ingen liste er lagret i "_cp) + keptFile_;
        return std::nullopt;
    }
    std::optional<KeptList> kept = DecodeKeptList(*keptContent_);
    const DateTime now = database_.EngineClock().Now();
    if (!kept) {
        why = Text("den lagrede listen i "_cp) + keptFile_ + Text(" er ikke hel"_cp);
    } else if (kept->database != databaseName) {
        why = Text("den lagrede listen er fra databasen "_cp) + kept->database;
    } else if (!(now >= kept->readAt && now - kept->readAt < kKeptListLifetime)) {
        why = Text("den lagrede listen ble lest "_cp) +
              database_.EngineClock().DateTimeText(kept->readAt) +
              Text(", og den leses helt minst en gang i døgnet"_cp);
    } else if (std::optional<std::string> changed = WhyNotAsKept(services_.files, *kept)) {
        why = *changed;
    } else {
        return kept;
    }
    return std::nullopt;
}

bool HostsDatabase::ReadDatabaseHosts(HostTable& table) {
    if (kept_) {
        // Kept only when whole: nothing read short, damaged or refused.
        rejected_ = 0;
        listDamaged_ = false;
        columnCutShort_ = false;
        for (const HostListRecord& record : kept_->records) {
            AddHostEntry(table, record.entry, kOriginDatabase);
        }
        if (kept_->records.empty()) {
            log_.Warning(Text("Listen \"Hosts\" i "_cp) + kept_->database + Text(" er tom."_cp));
        }
        return true;
    }
    const std::string& name = database_.FileName;
    database_.ClearReadFailure();
    rejected_ = 0;
    if (!FindHostsHeader(database_)) {
        if (!database_.IsOpen()) {
            const std::string why =
                database_.LastError() != 0
                    ? " (" + ErrorWords(WinErrorOf(database_.LastError()), systemText_) + ")"
                    : std::string();
            log_.Warning(Text("Databasen "_cp) + name + Text(" er ikke åpen"_cp) + why +
                         ". Ingen hostfil er skrevet.");
        } else if (database_.ReadFailure() != 0) {
            // The file is there but cannot be read: what it holds is not known.
            log_.Error("Databasen " + name + " kunne ikke leses: " +
                       ErrorWords(WinErrorOf(database_.ReadFailure()), systemText_) +
                       ". Ingen hostfil er skrevet.");
        } else {
            log_.Warning(Text("Databasen "_cp) + name +
                         Text(" har ingen liste \"Hosts\". Ingen hostfil er skrevet."_cp));
        }
        return false;
    }
    // A list that was never stamped cannot be proved unchanged later: read as it always was.
    tDatapointer& pointer = database_.Datapointer;
    const bool keepable = keptFs_ != nullptr && !(StampOf(pointer.Record) == HostListStamp{});
    std::int64_t size = -1;
    if (keepable) {
        // The stamp must be read before every byte of the list that is kept with it: the size
        // and the header again from the file, and every record after them.
        if (database_.AskFileSize(size) != kErrorSuccess) size = -1;
        database_.ReadFromFile(false);
        pointer.LoadPointer(pointer.Record.Pos);
    }
    const PointerRecord before = pointer.Record;
    std::vector<HostEntry> entries;
    HostList list = WalkHostList(database_, [&](const HostListRecord& record) {
        if (TakeRecord(record)) entries.push_back(record.entry);
    });
    if (list.ReadFailed()) {
        // Not damage: the rest of the list is there, only not at hand. Written now, the PC would
        // lose the central hosts not read and keep lines the list has replaced.
        log_.Error(
            Text("Listen \"Hosts\" i "_cp) + name + " kunne ikke leses videre fra posisjon " +
            std::to_string(list.endLink) + " etter " + Records(list.records.size()) + ": " +
            ErrorWords(WinErrorOf(list.readError), systemText_) + ". Ingen hostfil er skrevet.");
        return false;
    }
    for (const HostEntry& entry : entries) AddHostEntry(table, entry, kOriginDatabase);
    for (const std::int32_t position : list.unreadable) {
        log_.Error(Text("Vertsposten på posisjon "_cp) + std::to_string(position) + " i " + name +
                   Text(" har data som ikke kan leses; den er ikke brukt."_cp));
    }
    const std::int32_t lastWhole = list.records.empty() ? 0 : list.records.back().position;
    listDamaged_ = list.CutShort() || !list.unreadable.empty();
    // An entry left out, unread or refused, is no address the database lost.
    columnCutShort_ = listDamaged_ || rejected_ > 0;
    if (list.CutShort()) {
        const std::string from =
            lastWhole == 0 ? Text("overskriften på posisjon "_cp) + std::to_string(list.header)
                           : Text("posisjon "_cp) + std::to_string(lastWhole);
        log_.Error(Text("Listen \"Hosts\" i "_cp) + name + " er lest bare til " + from + " (" +
                   Records(list.records.size()) + Text("); lenken derfra til posisjon "_cp) +
                   std::to_string(list.endLink) + " " + EndWords(list.end) +
                   Text(", og resten av listen er ikke lest."_cp));
    } else if (lastWhole == 0) {
        log_.Warning(Text("Listen \"Hosts\" i "_cp) + name + Text(" er tom."_cp));
    }
    if (keepable && size >= 0) KeepWhenWhole(std::move(list), before, size);
    return true;
}

void HostsDatabase::KeepWhenWhole(HostList list, const PointerRecord& before, std::int64_t size) {
    const bool warned = std::any_of(list.records.begin(), list.records.end(), [](const auto& r) {
        return r.backLinkStale || r.payloadSize > kHostEntrySize;
    });
    // Settled when the list's bytes were read after it: a change that began since stamps the
    // list anew, never with this stamp again, so this list is the list for as long as the file
    // holds this stamp.
    if (columnCutShort_ || warned || !StampOf(before).Settled()) return;
    KeptList kept;
    kept.database = database_.FileName;
    kept.stamp = StampOf(before);
    kept.header = before.Pos;
    kept.first = before.Right;
    kept.fileSize = size;
    kept.readAt = database_.EngineClock().Now();
    kept.records = std::move(list.records);
    try {
        WriteWhenChanged(*keptFs_, keptFile_, EncodeKeptList(kept), keptContent_);
    } catch (const HostsError& error) {
        // Only a saving for later runs: they read the database as this one did.
        if (log_.Verbose()) log_.LogMessage(Text("Listen er ikke lagret: "_cp) + error.what());
    }
    asRead_ = std::move(kept);
}

bool HostsDatabase::TakeRecord(const HostListRecord& record) {
    if (record.payloadSize > kHostEntrySize) {
        log_.Warning(Text("Vertsposten på posisjon "_cp) + std::to_string(record.position) + " i " +
                     database_.FileName + " har " + std::to_string(record.payloadSize) +
                     Text(" byte; de første 432 er brukt."_cp));
    }
    if (record.backLinkStale) {
        log_.Warning(Text("Vertsposten på posisjon "_cp) + std::to_string(record.position) + " i " +
                     database_.FileName +
                     Text(" har en ugyldig lenke tilbake; den er lest likevel."_cp));
    }
    // A record that "pdbtool hosts add" would not take never reaches a PC: damaged bytes would
    // put a garbled name in every hosts file.
    if (const std::string problem = HostEntryProblem(record.entry); !problem.empty()) {
        ++rejected_;
        log_.Warning(Text("Vertsposten på posisjon "_cp) + std::to_string(record.position) + " i " +
                     database_.FileName + Text(" er ikke brukt: "_cp) + ShownInLog(problem) +
                     " (pdbtool check viser den).");
        return false;
    }
    return true;
}

bool HostsDatabase::KeepRemovedHosts() {
    return KeepRemovedHostsSetting(services_.settings);
}

bool HostsDatabase::ReturnAndCloseDatabase(const RunOptions& options, const HostTable& table) {
    const bool returned = !options.ReturnWanted || ReturnLocalHosts(table);
    // A run on the kept list opened the database only to return entries.
    if (!kept_ || database_.HasFile()) CloseDatabase(database_);
    return returned;
}

bool HostsDatabase::ReturnLocalHosts(const HostTable& table) {
    // Other PCs may append to the column at the same moment: writers take turns by the lock. A
    // read-only database is written by nobody here, and its file takes no write lock.
    // With nothing to return there is nothing to wait for.
    if (log_.Verbose()) LogLeftOut(table);
    WarnOfReplacedLocalEntries(table);
    const std::int32_t wanted = LocalOnlyCount(table);
    if (wanted == 0) return true;
    if (kept_ && !database_.HasFile()) OpenDatabase(database_, services_, kept_->database);
    std::optional<WriteLock> lock;
    if (database_.HasFile() && !database_.Engine().ReadOnly) {
        lock.emplace(database_);
        if (!lock->Held()) {
            log_.Error(Text("Fikk ikke skrivelåsen på databasen "_cp) + database_.FileName +
                       " (feil " + std::to_string(lock->Result().Code()) + ")" +
                       NotReturned(wanted));
            return false;
        }
    }
    const AppendOutcome outcome = AppendLocalHosts(table);
    if (outcome.readError != 0) {
        log_.Error(Text("Listen \"Hosts\" i "_cp) + database_.FileName +
                   Text(" kunne ikke leses under skrivelåsen: "_cp) +
                   ErrorWords(WinErrorOf(outcome.readError), systemText_) + NotReturned(wanted));
        return false;
    }
    if (outcome.unreadable) {
        log_.Error(Text("Listen \"Hosts\" i "_cp) + database_.FileName +
                   Text(" har poster som ikke kan leses"_cp) + NotReturned(wanted));
        return false;
    }
    // Entries a full list leaves out are not on the list either: as much a failure as a refusal.
    if (outcome.leftOut > 0) {
        log_.Error(Text("Listen \"Hosts\" i "_cp) + database_.FileName + Text(" er full med "_cp) +
                   std::to_string(listCapacity_) + Text(" poster; "_cp) +
                   std::to_string(outcome.leftOut) + Text(" oppføringer er ikke lagt til."_cp));
    }
    if (outcome.refused > 0) {
        const std::int32_t error = database_.LastError();
        const std::string why = database_.Engine().ReadOnly
                                    ? Text("den er skrivebeskyttet"_cp)
                                    : ErrorWords(WinErrorOf(error), systemText_);
        // A write cut off with the connection may still have reached the server: the next run
        // reads the list again and returns what is not there.
        const std::string unsure =
            !database_.Engine().ReadOnly && IsSystemError(error) && !WriteSurelyLost(error)
                ? Text(
                      "; forbindelsen kan være brutt, så oppføringene kan være kommet inn i "
                      "listen eller ikke, og neste kjøring med -return ser etter"_cp)
                : std::string();
        log_.Error(
            Text("Databasen "_cp) + database_.FileName + Text(" tok ikke imot nye poster ("_cp) +
            why + ")" + unsure +
            (unsure.empty() ? NotReturned(outcome.refused) : PerhapsNotReturned(outcome.refused)));
    }
    return outcome.leftOut == 0 && outcome.refused == 0;
}

void HostsDatabase::LogLeftOut(const HostTable& table) {
    const std::vector<std::string> refusals = ReturnRefusals(table);
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        const HostEntry& local = table.entries[i];
        const std::string& why = refusals[i];
        if (why.empty()) continue;
        log_.LogMessage(Text("Oppføringen "_cp) + ShownInLog(local.Address) +
                        Text(" i hostfilen legges ikke i databasen: "_cp) + why + ".");
    }
}

void HostsDatabase::WarnOfTakenAddress(const HostEntry& local, const HostEntry& central) {
    if (SameNames(local, central)) return;
    log_.Warning(Text("Oppføringen "_cp) + ShownEntry(local) +
                 Text(" i hostfilen er ikke lagt i databasen: listen har adressen allerede, "
                      "med andre navn: "_cp) +
                 ShownEntry(central) + Text(". Listens oppføring erstatter den lokale."_cp));
}

void HostsDatabase::WarnOfNamesElsewhere(const HostEntry& local,
                                         const std::vector<HostListRecord>& records) {
    for (const HostListRecord& record : records) {
        const HostEntry& central = record.entry;
        if (central.Address == local.Address) continue;
        for (const std::string& name : EntryNames(local)) {
            if (!HasName(central, name)) continue;
            log_.Warning(Text("Oppføringen "_cp) + ShownEntry(local) +
                         Text(" legges i databasen, men listen har navnet "_cp) + ShownInLog(name) +
                         Text(" under en annen adresse: "_cp) + ShownEntry(central) + ".");
            return;
        }
    }
}

void HostsDatabase::WarnOfReplacedLocalEntries(const HostTable& table) {
    std::unordered_map<std::string, const HostEntry*> central;
    for (std::int32_t i = table.LocalCount; i < table.Count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (table.Origin[at] == kOriginDatabase)
            central.emplace(table.entries[at].Address, &table.entries[at]);
    }
    const std::unordered_set<std::string> given(rememberedLines_.begin(), rememberedLines_.end());
    const std::vector<const PcLine*> lines = LinesOfLocalEntries(table);
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const HostEntry& local = table.entries[at];
        // A line the database gave on an earlier run is no entry of this PC's own.
        if (table.Origin[at] != kOriginDuplicate || given.contains(FormatHostLine(local))) continue;
        const auto found = central.find(local.Address);
        if (found == central.end() || !NotReturnable(local, lines[at], false).empty()) continue;
        WarnOfTakenAddress(local, *found->second);
    }
}

HostsDatabase::AppendOutcome HostsDatabase::AppendLocalHosts(const HostTable& table) {
    database_.ClearReadFailure();
    std::optional<HostList> list = ListUnderLock();
    if (!list) {
        return {0, 0, false, database_.ReadFailure()};
    }
    if (list->ReadFailed()) return {0, 0, false, list->readError};
    if (!list->unreadable.empty()) return {0, 0, true};
    std::unordered_map<std::string, const HostEntry*> stored;
    for (const HostListRecord& record : list->records) {
        stored.emplace(record.entry.Address, &record.entry);
    }
    std::int32_t left = 0;
    std::vector<HostEntry> entries;
    const std::vector<std::string> refusals = ReturnRefusals(table);
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        const HostEntry& local = table.entries[i];
        if (!Returnable(table, refusals, i)) continue;
        // Another PC may have returned the address meanwhile: with the same names that is this
        // PC's entry, with others the list's takes its place on the next run.
        if (const auto found = stored.find(local.Address); found != stored.end()) {
            WarnOfTakenAddress(local, *found->second);
            continue;
        }
        WarnOfNamesElsewhere(local, list->records);
        stored.emplace(local.Address, &local);
        // The room counts what other PCs added before this one took the lock.
        if (list->records.size() + entries.size() >= listCapacity_) {
            ++left;
            continue;
        }
        entries.push_back(local);
    }
    // Every write of a read-only database is refused, though the object may look as if it had
    // appended.
    const bool appended =
        AppendHostRecords(database_, *list, entries, kFlagsReturnedHost) == entries.size() &&
        !database_.Engine().ReadOnly;
    database_.ReadFromFile(false);
    const auto refused = static_cast<std::int32_t>(appended ? 0 : entries.size());
    if (appended) returned_ += static_cast<std::int32_t>(entries.size());
    return {refused, left, false};
}

std::optional<HostList> HostsDatabase::ListUnderLock() {
    // Each record read on its own from here: under the lock every byte read holds up the other
    // writers, and only two records are needed when nothing changed.
    database_.ReadFromFile(true);
    tDatapointer& pointer = database_.Datapointer;
    if (asRead_ && database_.IsOpen() && database_.FileName == asRead_->database &&
        database_.FileEnd() == asRead_->fileSize && pointer.LoadPointer(asRead_->header) == 0 &&
        pointer.Record.Right == asRead_->first && StampOf(pointer.Record) == asRead_->stamp) {
        if (log_.Verbose()) {
            log_.LogMessage(
                Text("Listen \"Hosts\" er uendret siden den ble lest; den leses ikke på nytt."_cp));
        }
        HostList list;
        list.header = asRead_->header;
        list.records = asRead_->records;
        return list;
    }
    // Everything is found again in the file: since the column was read, another writer may have
    // added to it, and the object's images of its records are those of before.
    database_.ReadFromFile(false);
    return ReadHostList(database_);
}

}  // namespace ferrolin
