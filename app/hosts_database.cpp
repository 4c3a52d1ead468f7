#include "app/hosts_database.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/host_column.h"
#include "app/host_entry.h"
#include "db/write_lock.h"
#include "platform/cp1252.h"

namespace ferrolin {

namespace {

constexpr char kHostsHeader[] = "Hosts";
// Room for one payload: host records hold 432 bytes; a longer one is read whole up to this.
constexpr std::size_t kPayloadRoom = std::size_t{64} * 1024;

std::string Text(std::string_view cp1252) {
    return std::string(cp1252);
}

// The entry of the current record: the first 432 bytes of its payload, read into `payload`.
// `size` is the whole payload's length, 0 without one.
HostEntry CurrentRecordEntry(tDataArk& database, std::vector<std::uint8_t>& payload,
                             std::size_t& size) {
    const std::int32_t length = database.ReadData(payload);
    size = static_cast<std::size_t>(std::max(length, 0));
    const std::string_view bytes(reinterpret_cast<const char*>(payload.data()),
                                 std::min(size, kHostEntrySize));
    return DecodeHostEntry(bytes);
}

}  // namespace

HostsDatabase::HostsDatabase(tDataArk& database, DatabaseServices services, FolderPath folderPath,
                             Logger& log)
    : database_(database), services_(services), folderPath_(std::move(folderPath)), log_(log) {}

void HostsDatabase::OpenHostsDatabase(RunOptions& options) {
    const std::string defaultDatabase = folderPath_("data\\pelmoran") + "hosts.pdb";
    if (options.DatabaseFileName.empty()) options.DatabaseFileName = defaultDatabase;
    OpenDatabase(database_, services_, options.DatabaseFileName);
}

bool HostsDatabase::ReadDatabaseHosts(HostTable& table) {
    const std::string& name = database_.FileName;
    if (database_.HeaderObject.ScanForString(kHostsHeader, true) <= 0) {
        if (!database_.IsOpen()) {
            log_.LogMessage(Text("ADVARSEL: Databasen "_cp) + name +
                            Text(" er ikke åpen. Ingen hostfil er skrevet."_cp));
        } else {
            log_.LogMessage(Text("ADVARSEL: Databasen "_cp) + name +
                            Text(" har ingen liste \"Hosts\". Ingen hostfil er skrevet."_cp));
        }
        return false;
    }
    std::vector<std::uint8_t> payload(kPayloadRoom);
    const HostColumn column = WalkHostColumn(database_, [&] { AddRecordEntry(table, payload); });
    if (column.broken) {
        log_.LogMessage(Text("ADVARSEL: Listen \"Hosts\" i "_cp) + name +
                        Text(" har en ugyldig lenke etter posisjon "_cp) +
                        std::to_string(column.empty ? 0 : column.lastWhole) +
                        Text("; resten av listen er ikke lest."_cp));
    } else if (column.empty) {
        log_.LogMessage(Text("ADVARSEL: Listen \"Hosts\" i "_cp) + name + Text(" er tom."_cp));
    }
    return true;
}

void HostsDatabase::AddRecordEntry(HostTable& table, std::vector<std::uint8_t>& payload) {
    std::size_t size = 0;
    const HostEntry entry = CurrentRecordEntry(database_, payload, size);
    if (size > kHostEntrySize) {
        log_.LogMessage(Text("ADVARSEL: Vertsposten på posisjon "_cp) +
                        std::to_string(database_.Datapointer.Record.Pos) + " i " +
                        database_.FileName + " har " + std::to_string(size) +
                        Text(" byte; de første 432 er brukt."_cp));
    }
    AddHostEntry(table, entry, kOriginDatabase);
}

bool HostsDatabase::ReturnAndCloseDatabase(const RunOptions& options, const HostTable& table) {
    const bool returned = !options.ReturnWanted || ReturnLocalHosts(table);
    CloseDatabase(database_);
    return returned;
}

bool HostsDatabase::ReturnLocalHosts(const HostTable& table) {
    // Other PCs may append to the column at the same moment: writers take turns by the lock. A
    // read-only database is written by nobody here, and its file takes no write lock.
    std::optional<WriteLock> lock;
    if (database_.HasFile() && !database_.Engine().ReadOnly) {
        lock.emplace(database_);
        if (!lock->Held()) {
            log_.LogMessage(Text("FEIL: Fikk ikke skrivelåsen på databasen "_cp) +
                            database_.FileName + " (feil " + std::to_string(lock->Result()) +
                            Text("). Ingen verter er lagt til i databasen."_cp));
            return false;
        }
    }
    AppendLocalHosts(table);
    return true;
}

void HostsDatabase::AppendLocalHosts(const HostTable& table) {
    // Everything is found again in the file: since the column was read, another writer may have
    // added to it, and the object's images of its records are those of before.
    if (database_.HeaderObject.ScanForString(kHostsHeader, true) <= 0) return;
    tDatapointer& pointer = database_.Datapointer;
    std::vector<std::uint8_t> payload(kPayloadRoom);
    std::unordered_set<std::string> storedAddresses;
    // The last whole record of the column is current afterwards, or the header of an empty one,
    // which then gets the first new record as its right neighbour.
    const HostColumn column = WalkHostColumn(database_, [&] {
        std::size_t size = 0;
        storedAddresses.insert(CurrentRecordEntry(database_, payload, size).Address);
    });
    const std::int32_t listTag = pointer.Record.ListTag;
    std::uint8_t direction = column.empty ? kDirectionRight : kDirectionDown;
    bool first = true;
    for (std::int32_t i = 0; i < table.LocalCount; ++i) {
        const HostEntry& local = table.entries[static_cast<std::size_t>(i)];
        if (table.Origin[static_cast<std::size_t>(i)] != kOriginHostsFile) continue;
        // Another PC with the same line may have returned it meanwhile.
        if (!storedAddresses.insert(local.Address).second) continue;
        if (first && column.broken) {
            // The link the walk could not follow goes: the new records take its place, and no
            // insertion "repairs" a record it leads to.
            (column.empty ? pointer.Record.Right : pointer.Record.Down) = 0;
            pointer.SavePointer();
        }
        first = false;
        const HostEntryBytes entry = EncodeHostEntry(local);
        // The first record of an empty column goes right of the header, every other one below.
        pointer.Direction = direction;
        const std::int32_t last = pointer.Record.Pos;
        database_.AppendData(std::span<const std::uint8_t>(entry.data(), entry.size()));
        // An insertion that failed leaves the last record current: it keeps its own marks.
        if (pointer.Record.Pos == last) continue;
        pointer.Record.ListTag = listTag;
        pointer.Record.Flags = kFlagsReturnedHost;
        pointer.SavePointer();
        direction = kDirectionDown;
    }
}

}  // namespace ferrolin
