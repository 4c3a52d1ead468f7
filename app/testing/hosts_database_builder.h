// Hosts databases for tests, built and read back through the engine's own operations: a new,
// seeded database with a "Hosts" header below "Data" and the records of its column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/host_entry.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace ferrolin {

// The ListTags the built header and records carry.
inline constexpr std::int32_t kBuiltHeaderListTag = 3;
inline constexpr std::int32_t kBuiltRecordListTag = 7;

// One record of a "Hosts" column to build: its entry as the payload, or a payload of its own, or
// no data at all.
struct HostRecord {
    HostRecord(const HostEntry& hostEntry) : entry(hostEntry) {}  // NOLINT: a record from an entry
    static HostRecord WithoutData();
    static HostRecord WithPayload(std::string bytes);

    HostEntry entry;
    bool hasPayload = true;
    std::string payload;  // when not empty, the payload instead of the entry's 432 bytes
};

// A record of a "Hosts" column as stored.
struct StoredHost {
    std::int32_t position = 0;
    HostEntry entry;
    std::int32_t flags = 0;
    std::int32_t listTag = 0;
};

// Creates `fileName` (which must not exist) with `records` in its "Hosts" column, in order. The
// positions of the records. Throws std::runtime_error when the database cannot be created.
std::vector<std::int32_t> BuildHostsDatabase(FileSystem& files, Clock& clock,
                                             const std::string& fileName,
                                             const std::vector<HostRecord>& records);

// The records of the "Hosts" column of `fileName`, top to bottom (at most 1000), read-only;
// empty without the database or its header.
std::vector<StoredHost> StoredHostColumn(FileSystem& files, Clock& clock,
                                         const std::string& fileName);

}  // namespace ferrolin
