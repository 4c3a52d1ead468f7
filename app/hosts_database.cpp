#include "app/hosts_database.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "app/host_column.h"
#include "app/host_entry.h"
#include "platform/cp1252.h"

namespace ferrolin {

namespace {

constexpr char kHostsHeader[] = "Hosts";
// Room for one payload: host records hold 432 bytes; a longer one is read whole up to this.
constexpr std::size_t kPayloadRoom = 64 * 1024;

std::string Text(std::string_view cp1252) {
    return std::string(cp1252);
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
    const std::int32_t length = database_.ReadData(payload);
    const auto size = static_cast<std::size_t>(std::max(length, 0));
    if (size > kHostEntrySize) {
        log_.LogMessage(Text("ADVARSEL: Vertsposten på posisjon "_cp) +
                        std::to_string(database_.Datapointer.Record.Pos) + " i " +
                        database_.FileName + " har " + std::to_string(size) +
                        Text(" byte; de første 432 er brukt."_cp));
    }
    const std::string_view bytes(reinterpret_cast<const char*>(payload.data()),
                                 std::min(size, kHostEntrySize));
    AddHostEntry(table, DecodeHostEntry(bytes), kOriginDatabase);
}

void HostsDatabase::ReturnAndCloseDatabase(const RunOptions& options, const HostTable& table) {
    if (options.ReturnWanted) ReturnLocalHosts(table);
    CloseDatabase(database_);
}

void HostsDatabase::ReturnLocalHosts(const HostTable& table) {
    if (database_.HeaderObject.ScanForString(kHostsHeader, true) <= 0) return;
    tDatapointer& pointer = database_.Datapointer;
    // The last whole record of the column is current afterwards, or the header of an empty one,
    // which then gets the first new record as its right neighbour.
    const HostColumn column = WalkHostColumn(database_, [] {});
    const std::int32_t listTag = pointer.Record.ListTag;
    std::uint8_t direction = column.empty ? kDirectionRight : kDirectionDown;
    bool first = true;
    for (std::int32_t i = 0; i < table.LocalCount; ++i) {
        if (table.Origin[static_cast<std::size_t>(i)] != kOriginHostsFile) continue;
        if (first && column.broken) {
            // The link the walk could not follow goes: the new records take its place, and no
            // insertion "repairs" a record it leads to.
            (column.empty ? pointer.Record.Right : pointer.Record.Down) = 0;
            pointer.SavePointer();
        }
        first = false;
        const HostEntryBytes entry = EncodeHostEntry(table.entries[static_cast<std::size_t>(i)]);
        // The first record of an empty column goes right of the header, every other one below.
        pointer.Direction = direction;
        database_.AppendData(std::span<const std::uint8_t>(entry.data(), entry.size()));
        pointer.Record.ListTag = listTag;
        pointer.Record.Flags = kFlagsReturnedHost;
        pointer.SavePointer();
        direction = kDirectionDown;
    }
}

}  // namespace ferrolin
