#include "app/testing/hosts_database_builder.h"

#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/database_options.h"
#include "db/open_database.h"
#include "platform/fakes/memory_settings_store.h"
#include "textfile/testing/discarding_logger.h"

namespace ferrolin {

namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// The cleared flag is tested first when the database is built, so the empty entry is never
// written.
HostRecord HostRecord::WithoutData() {
    HostRecord record{HostEntry{}};
    record.hasPayload = false;
    return record;
}

HostRecord HostRecord::WithPayload(std::string bytes) {
    HostRecord record{HostEntry{}};
    record.payload = std::move(bytes);
    return record;
}

std::vector<std::int32_t> BuildHostsDatabase(FileSystem& files, Clock& clock,
                                             const std::string& fileName,
                                             const std::vector<HostRecord>& records) {
    MemorySettingsStore settings;
    settings.Put(kEngineSection, kAutoCreateDatabaseKey, "1");
    DiscardingLogger log;
    DatabaseEngine engine;
    tDataArk db(log, engine, clock);
    OpenDatabase(db, {files, settings}, fileName);
    // A new database opens on the placeholder right of "Data".
    if (!db.IsOpen() || db.Datapointer.GoLeft() != 0) {
        throw std::runtime_error("cannot create the database " + fileName);
    }
    tDatapointer& pointer = db.Datapointer;
    db.HeaderObject.AddHeader(kDirectionDown, "Hosts");
    pointer.Record.ListTag = kBuiltHeaderListTag;
    pointer.SavePointer();
    std::vector<std::int32_t> positions;
    std::uint8_t direction = kDirectionRight;
    for (const HostRecord& record : records) {
        pointer.Direction = direction;
        if (!record.hasPayload) {
            pointer.NewInDirection();
        } else if (!record.payload.empty()) {
            db.AppendData(Bytes(record.payload));
        } else {
            const HostEntryBytes bytes = EncodeHostEntry(record.entry);
            db.AppendData(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
        }
        pointer.Record.ListTag = kBuiltRecordListTag;
        pointer.SavePointer();
        positions.push_back(pointer.Record.Pos);
        direction = kDirectionDown;
    }
    CloseDatabase(db);
    return positions;
}

std::vector<StoredHost> StoredHostColumn(FileSystem& files, Clock& clock,
                                         const std::string& fileName) {
    MemorySettingsStore settings;
    settings.Put(kEngineSection, kReadOnlyDatabaseKey, "1");
    DiscardingLogger log;
    DatabaseEngine engine;
    tDataArk db(log, engine, clock);
    OpenDatabase(db, {files, settings}, fileName);
    std::vector<StoredHost> column;
    if (db.HeaderObject.ScanForString("Hosts", true) <= 0) return column;
    tDatapointer& pointer = db.Datapointer;
    std::int32_t next = pointer.Record.Right;
    while (next > 0 && column.size() < 1000 && pointer.LoadPointer(next) == 0) {
        HostEntryBytes bytes{};
        // A record without data reads as an empty entry.
        static_cast<void>(db.ReadData(bytes));
        const std::string_view payload(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        column.push_back(
            {next, DecodeHostEntry(payload), pointer.Record.Flags, pointer.Record.ListTag});
        next = pointer.Record.Down;
    }
    CloseDatabase(db);
    return column;
}

}  // namespace ferrolin
