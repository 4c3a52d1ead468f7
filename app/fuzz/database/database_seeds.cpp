#include "app/fuzz/database/database_seeds.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "app/host_entry.h"
#include "db/byte_order.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/database_options.h"
#include "db/open_database.h"
#include "db/pointer_record.h"
#include "platform/fakes/fixed_clock.h"
#include "platform/fakes/memory_file_system.h"
#include "platform/fakes/memory_settings_store.h"
#include "textfile/testing/discarding_logger.h"

namespace ferrolin {

namespace {

// A hosts database as the application finds it: created and seeded by the open (the short
// skeleton, so that it fits the fuzzer's inputs), with a "Hosts" header below "Data" whose column
// holds a host of the local hosts file the fuzzer returns, a record without data and another host.
std::vector<std::uint8_t> HostsDatabaseSeed(std::vector<std::int32_t>* column = nullptr) {
    const std::string name = "C:\\hosts.pdb";
    MemoryFileSystem files;
    MemorySettingsStore settings;
    settings.Put(kEngineSection, kAutoCreateDatabaseKey, "1");
    settings.Put(kEngineSection, kAutoCreateRecordsKey, "1");
    DiscardingLogger log;
    FixedClock clock(46378.5, kOneSecond, "22.12.2026 10:00:00");
    DatabaseEngine engine;
    tDataArk db(log, engine, clock);
    OpenDatabase(db, {files, settings}, name);
    // A new database opens on the placeholder right of "Data".
    if (!db.IsOpen() || db.Datapointer.GoLeft() != 0) {
        throw std::runtime_error("the hosts database seed cannot be created");
    }
    tDatapointer& pointer = db.Datapointer;
    db.HeaderObject.AddHeader(kDirectionDown, "Hosts");
    const auto append = [&](std::uint8_t direction, const HostEntry& entry) {
        const HostEntryBytes bytes = EncodeHostEntry(entry);
        pointer.Direction = direction;
        db.AppendData(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    };
    append(kDirectionRight, {"10.0.0.1", "server.example.com", "server", "file server"});
    if (column != nullptr) column->push_back(pointer.Record.Pos);
    pointer.Direction = kDirectionDown;
    pointer.NewInDirection();
    if (column != nullptr) column->push_back(pointer.Record.Pos);
    append(kDirectionDown, {"10.0.0.2", "", "printer", ""});
    if (column != nullptr) column->push_back(pointer.Record.Pos);
    CloseDatabase(db);

    std::unique_ptr<BinaryFile> file;
    std::int64_t size = 0;
    if (files.OpenBinary(name, BinaryOpenMode::Read, file) != kErrorSuccess ||
        file->Size(size) != kErrorSuccess) {
        throw std::runtime_error("the hosts database seed cannot be opened");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::uint32_t read = 0;
    if (file->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), read) != kErrorSuccess ||
        read != bytes.size()) {
        throw std::runtime_error("the hosts database seed cannot be read");
    }
    return bytes;
}

std::vector<std::uint8_t> With(std::vector<std::uint8_t> bytes, std::size_t position,
                               std::int32_t value) {
    PutI32(bytes.data() + position, value);
    return bytes;
}

}  // namespace

std::vector<SeedDatabase> DatabaseSeeds() {
    std::vector<SeedDatabase> seeds = SeedDatabases();
    std::vector<std::int32_t> column;
    const std::vector<std::uint8_t> hosts = HostsDatabaseSeed(&column);
    // The column's second record with a back link of 0: damage to report, never a reason to cut
    // the records below it off.
    seeds.push_back(
        {"damaged-back-link.pdb",
         With(hosts, static_cast<std::size_t>(column.at(1)) + pointer_offsets::kUp, 0)});
    // A FileHeader whose Down is 8: the 8 in its own Down field is the Pos of a "record" at 8,
    // whose Down (the FileHeader's Left) leads on to the first real record.
    seeds.push_back(
        {"damaged-down-inside-file-header.pdb",
         With(With(hosts, pointer_offsets::kDown, 8), 8 + pointer_offsets::kDown, 256)});
    // Last: the tests take it from there.
    seeds.push_back({"hosts-database.pdb", hosts});
    return seeds;
}

}  // namespace ferrolin
