// All host entries of one run: first the lines of the PC's hosts file, then the host records of
// the database, each with the origin that tells where it came from.
#pragma once

#include <array>
#include <cstdint>

#include "app/host_entry.h"

namespace ferrolin {

inline constexpr char kOriginHostsFile = 'H';
inline constexpr char kOriginDatabase = 'P';
inline constexpr char kOriginDuplicate = 'D';  // neither written nor returned to the database

inline constexpr std::int32_t kHostTableCapacity = 200;

struct HostTable {
    std::array<HostEntry, kHostTableCapacity> entries{};
    std::array<char, kHostTableCapacity> Origin{};  // a zero byte for an entry not in use
    std::int32_t Count = 0;                         // entries in use: indices 0..Count-1
    std::int32_t LocalCount = 0;  // of them read from the hosts file: indices 0..LocalCount-1
};

// Puts `entry` at index Count with `origin` and counts it. Throws HostsError when the table
// already holds kHostTableCapacity entries; the table is then unchanged.
void AddHostEntry(HostTable& table, const HostEntry& entry, char origin);

// Gives Origin 'D' to every entry whose Address occurs again further on in the table (compared
// byte for byte), so that of several entries with one address only the last one stays.
void MarkDuplicates(HostTable& table);

}  // namespace ferrolin
