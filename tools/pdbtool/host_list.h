// The hosts list of a database: the record named "Hosts" and the column of host records that
// hangs to its right (the first one its Right, each further one the Down of the one above), each
// with one HostEntry as its payload. Every change goes through the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/host_entry.h"
#include "db/data_ark.h"

namespace ferrolin {

inline constexpr char kHostsHeaderName[] = "Hosts";

struct HostRecord {
    std::int32_t position = 0;
    HostEntry entry;
};

struct HostList {
    std::int32_t header = 0;  // the position of "Hosts"
    std::vector<HostRecord> records;
    // A link behind the last whole record leads nowhere whole: the engine refused it, it leads
    // back to the header or a record already read, or it lies below zero.
    bool cutShort = false;

    // The first record whose Address equals `address` byte for byte; nullptr when none does.
    const HostRecord* Find(const std::string& address) const;
};

// Finds "Hosts" and reads its column top to bottom, each record once, with the program's own
// walk. Nothing when the database has no "Hosts".
std::optional<HostList> ReadHostList(tDataArk& database);

// Appends a record with `entry` below the last record of the column (as the first record of an
// empty column), with the ListTag of the record above it (of the header); `column` then holds it.
// A column cut short loses the damaged link behind its last whole record to the new one.
// Its position.
std::int32_t AppendHostRecord(tDataArk& database, HostList& column, const HostEntry& entry);

// Gives the record at `position` a new payload `entry`; its Flags stay what they were.
void ReplaceHostRecord(tDataArk& database, std::int32_t position, const HostEntry& entry);

// Takes the record `index` of the column out by relinking its neighbours in place: the record
// above it (or the header) then leads to the one below it, as the column was read (so a link
// that the walk refused behind the last record goes too). The record stays in the file.
void UnlinkHostRecord(tDataArk& database, const HostList& column, std::size_t index);

}  // namespace ferrolin
