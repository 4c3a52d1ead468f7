// All host entries of one run: first the lines of the PC's hosts file, then the host records of
// the database, each with the origin that tells where it came from.
#pragma once

#include <cstdint>
#include <vector>

#include "app/host_entry.h"

namespace ferrolin {

inline constexpr char kOriginHostsFile = 'H';
inline constexpr char kOriginDatabase = 'P';
inline constexpr char kOriginDuplicate = 'D';  // neither written nor returned to the database

// The most entries a run writes (those that are not 'D').
inline constexpr std::int32_t kHostTableLimit = 10000;
// The most entries the table holds while it is filled: a hosts file that the program wrote from
// the database holds the database's entries once more, which then become 'D'.
inline constexpr std::int32_t kHostTableCapacity = 2 * kHostTableLimit;

struct HostTable {
    std::vector<HostEntry> entries;  // Count of them, in their order of arrival
    std::vector<char> Origin;        // one per entry
    std::int32_t Count = 0;          // entries in use: indices 0..Count-1
    std::int32_t LocalCount = 0;     // of them read from the hosts file: indices 0..LocalCount-1
};

// Puts `entry` at index Count with `origin` and counts it. Throws HostsError when the table
// already holds kHostTableCapacity entries; the table is then unchanged.
void AddHostEntry(HostTable& table, const HostEntry& entry, char origin);

// Gives Origin 'D' to every entry whose Address occurs again further on in the table (compared
// byte for byte), so that of several entries with one address only the last one stays. Entries
// that are 'D' already take no part: they neither give way nor make another entry give way.
void MarkDuplicates(HostTable& table);

// The entries that are not 'D'.
std::int32_t WrittenCount(const HostTable& table);

// Throws HostsError when more than kHostTableLimit entries are not 'D'.
void CheckWrittenLimit(const HostTable& table);

}  // namespace ferrolin
