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

#include "app/host_entry.h"
#include "app/host_entry_check.h"
#include "app/hosts_list.h"
#include "db/write_lock.h"
#include "platform/cp1252.h"

namespace ferrolin {

namespace {

std::string Text(std::string_view cp1252) {
    return std::string(cp1252);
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
    if (!HostEntryProblem(entry).empty()) {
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

}  // namespace

HostsDatabase::HostsDatabase(tDataArk& database, DatabaseServices services, FolderPath folderPath,
                             Logger& log, std::size_t listCapacity)
    : database_(database),
      services_(services),
      folderPath_(std::move(folderPath)),
      log_(log),
      listCapacity_(listCapacity) {}

void HostsDatabase::OpenHostsDatabase(RunOptions& options) {
    const std::string defaultDatabase = folderPath_("data\\pelmoran") + "hosts.pdb";
    if (options.DatabaseFileName.empty()) options.DatabaseFileName = defaultDatabase;
    OpenDatabase(database_, services_, options.DatabaseFileName);
}

bool HostsDatabase::ReadDatabaseHosts(HostTable& table) {
    const std::string& name = database_.FileName;
    if (!FindHostsHeader(database_)) {
        if (!database_.IsOpen()) {
            log_.LogMessage(Text("ADVARSEL: Databasen "_cp) + name +
                            Text(" er ikke åpen. Ingen hostfil er skrevet."_cp));
        } else {
            log_.LogMessage(Text("ADVARSEL: Databasen "_cp) + name +
                            Text(" har ingen liste \"Hosts\". Ingen hostfil er skrevet."_cp));
        }
        return false;
    }
    const HostList list = WalkHostList(
        database_, [&](const HostListRecord& record) { AddRecordEntry(table, record); });
    for (const std::int32_t position : list.unreadable) {
        log_.LogMessage(Text("ADVARSEL: Vertsposten på posisjon "_cp) + std::to_string(position) +
                        " i " + name + Text(" har data som ikke kan leses; den er ikke brukt."_cp));
    }
    const std::int32_t lastWhole = list.records.empty() ? 0 : list.records.back().position;
    // An entry left out unread is no address the database lost.
    columnCutShort_ = list.CutShort() || !list.unreadable.empty();
    if (list.CutShort()) {
        log_.LogMessage(Text("ADVARSEL: Listen \"Hosts\" i "_cp) + name +
                        Text(" har en ugyldig lenke etter posisjon "_cp) +
                        std::to_string(lastWhole) + Text("; resten av listen er ikke lest."_cp));
    } else if (lastWhole == 0) {
        log_.LogMessage(Text("ADVARSEL: Listen \"Hosts\" i "_cp) + name + Text(" er tom."_cp));
    }
    return true;
}

void HostsDatabase::AddRecordEntry(HostTable& table, const HostListRecord& record) {
    if (record.payloadSize > kHostEntrySize) {
        log_.LogMessage(Text("ADVARSEL: Vertsposten på posisjon "_cp) +
                        std::to_string(record.position) + " i " + database_.FileName + " har " +
                        std::to_string(record.payloadSize) +
                        Text(" byte; de første 432 er brukt."_cp));
    }
    if (record.backLinkStale) {
        log_.LogMessage(Text("ADVARSEL: Vertsposten på posisjon "_cp) +
                        std::to_string(record.position) + " i " + database_.FileName +
                        Text(" har en ugyldig lenke tilbake; den er lest likevel."_cp));
    }
    AddHostEntry(table, record.entry, kOriginDatabase);
}

bool HostsDatabase::KeepRemovedHosts() {
    services_.settings.ResetSection();
    return services_.settings.ReadBoolSetting("KeepRemovedHosts");
}

bool HostsDatabase::ReturnAndCloseDatabase(const RunOptions& options, const HostTable& table) {
    const bool returned = !options.ReturnWanted || ReturnLocalHosts(table);
    CloseDatabase(database_);
    return returned;
}

bool HostsDatabase::ReturnLocalHosts(const HostTable& table) {
    // Other PCs may append to the column at the same moment: writers take turns by the lock. A
    // read-only database is written by nobody here, and its file takes no write lock.
    // With nothing to return there is nothing to wait for.
    if (log_.Verbose()) LogLeftOut(table);
    const std::int32_t wanted = LocalOnlyCount(table);
    if (wanted == 0) return true;
    std::optional<WriteLock> lock;
    if (database_.HasFile() && !database_.Engine().ReadOnly) {
        lock.emplace(database_);
        if (!lock->Held()) {
            log_.LogMessage(Text("FEIL: Fikk ikke skrivelåsen på databasen "_cp) +
                            database_.FileName + " (feil " + std::to_string(lock->Result()) + ")" +
                            NotReturned(wanted));
            return false;
        }
    }
    const AppendOutcome outcome = AppendLocalHosts(table);
    if (outcome.unreadable) {
        log_.LogMessage(Text("FEIL: Listen \"Hosts\" i "_cp) + database_.FileName +
                        Text(" har poster som ikke kan leses"_cp) + NotReturned(wanted));
        return false;
    }
    // Entries a full list leaves out are not on the list either: as much a failure as a refusal.
    if (outcome.leftOut > 0) {
        log_.LogMessage(Text("FEIL: Listen \"Hosts\" i "_cp) + database_.FileName +
                        Text(" er full med "_cp) + std::to_string(listCapacity_) +
                        Text(" poster; "_cp) + std::to_string(outcome.leftOut) +
                        Text(" oppføringer er ikke lagt til."_cp));
    }
    if (outcome.refused > 0) {
        const std::string why = database_.Engine().ReadOnly
                                    ? Text("den er skrivebeskyttet"_cp)
                                    : "feil " + std::to_string(database_.IoError);
        log_.LogMessage(Text("FEIL: Databasen "_cp) + database_.FileName +
                        Text(" tok ikke imot nye poster ("_cp) + why + ")" +
                        NotReturned(outcome.refused));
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

HostsDatabase::AppendOutcome HostsDatabase::AppendLocalHosts(const HostTable& table) {
    // Everything is found again in the file: since the column was read, another writer may have
    // added to it, and the object's images of its records are those of before.
    std::optional<HostList> list = ReadHostList(database_);
    if (!list) return {};
    if (!list->unreadable.empty()) return {0, 0, true};
    std::unordered_set<std::string> storedAddresses;
    for (const HostListRecord& record : list->records) storedAddresses.insert(record.entry.Address);
    std::int32_t left = 0;
    std::vector<HostEntry> entries;
    const std::vector<std::string> refusals = ReturnRefusals(table);
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        const HostEntry& local = table.entries[i];
        if (!Returnable(table, refusals, i)) continue;
        // Another PC with the same line may have returned it meanwhile.
        if (!storedAddresses.insert(local.Address).second) continue;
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
    const auto refused = static_cast<std::int32_t>(appended ? 0 : entries.size());
    if (appended) returned_ += static_cast<std::int32_t>(entries.size());
    return {refused, left, false};
}

}  // namespace ferrolin
