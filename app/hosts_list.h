// The "Hosts" list of a hosts database: the header record named "Hosts" and the column of host
// records that hangs to its right (the first one its Right, each further one the Down of the one
// above), each with one HostEntry as its payload. The one place that walks, appends to, replaces
// in and removes from the list; the program and pdbtool both go through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/host_entry.h"
#include "app/host_table.h"
#include "db/data_ark.h"

namespace ferrolin {

inline constexpr char kHostsHeaderName[] = "Hosts";

// The most records the list may hold: every PC reads them all into its host table, so one more
// would end every run there.
inline constexpr std::size_t kHostListCapacity = kHostTableCapacity;

// Flags of a record that "-return" added from a PC's hosts file.
inline constexpr std::int32_t kFlagsReturnedHost = 10;

struct HostListRecord {
    std::int32_t position = 0;
    HostEntry entry;
    std::size_t payloadSize = 0;  // the whole payload's length; 0 without one
};

struct HostList {
    std::int32_t header = 0;  // the position of "Hosts"
    std::vector<HostListRecord> records;
    // The link behind the last whole record (or the header's Right, for an empty list) leads to
    // no record the walk could take: the engine refused it, it leads back to the header or to a
    // record already read, into another list, or below zero.
    bool cutShort = false;

    // The first record whose Address equals `address` byte for byte; nullptr when none does.
    const HostListRecord* Find(const std::string& address) const;
};

// Finds the header "Hosts" from the top: true with it current; false (the former position
// current again) when the database has none or is not open.
bool FindHostsHeader(tDataArk& database);

// Walks the list of the header "Hosts", which must be current, top to bottom, calling `visit`
// with each whole record (its entry is the first 432 bytes of its payload), once each, the
// record current. It stops at a link that the engine cannot load (beyond the end of the file,
// cut short), that leads back to the header or to a record already visited, below zero, or to a
// record of another list: one whose back link (Left for the first record, Up for each further
// one) does not name the record the link came from, as every insertion of the engine sets it.
// The last whole record, or the header, is current afterwards.
HostList WalkHostList(tDataArk& database, const std::function<void(const HostListRecord&)>& visit);

// FindHostsHeader and WalkHostList; nothing when the database has no "Hosts".
std::optional<HostList> ReadHostList(tDataArk& database);

// Appends a record with `entry` below the last record of `list` (as the first record of an empty
// one), with the ListTag of the record above it (of the header) and, when given, `flags`; `list`
// then holds it, and it is current. A list cut short loses the link behind its last whole record
// to the new one: it leads to no record of the list. Its position; 0 when the engine refused the
// insertion (reported by the engine; `list` and the file as they were).
std::int32_t AppendHostRecord(tDataArk& database, HostList& list, const HostEntry& entry,
                              std::optional<std::int32_t> flags = std::nullopt);

// Gives the record at `position` a new payload `entry`; its Flags stay what they were.
void ReplaceHostRecord(tDataArk& database, std::int32_t position, const HostEntry& entry);

// Takes the record `index` of `list` out by relinking its neighbours in place: the record above
// it (or the header) then leads to the one below it, as the list was read. The record stays in
// the file. `list` is stale afterwards: read it again.
void RemoveHostRecord(tDataArk& database, const HostList& list, std::size_t index);

}  // namespace ferrolin
