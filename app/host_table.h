// All host entries of one run: first the entries of the PC's hosts file, then the host records of
// the database, each with the origin that tells where it came from; and the PC's hosts file
// itself, line by line, so that what is no entry of the program's is written back as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/host_entry.h"

namespace ferrolin {

inline constexpr char kOriginHostsFile = 'H';
inline constexpr char kOriginDatabase = 'P';
inline constexpr char kOriginDuplicate = 'D';  // neither written nor returned to the database

// The most entries of the central list that a run writes (the capacity of the "Hosts" list), and
// the most of the PC's own; lines of the PC's that are no entry are not counted.
inline constexpr std::int32_t kCentralEntryLimit = 10000;
inline constexpr std::int32_t kOwnEntryLimit = 10000;
// The most entries a run writes (those that are not 'D').
inline constexpr std::int32_t kHostTableLimit = kCentralEntryLimit + kOwnEntryLimit;
// The most entries the table holds while it is filled: a hosts file that the program wrote from
// the database holds the database's entries once more, which then become 'D'.
inline constexpr std::int32_t kHostTableCapacity = 2 * kHostTableLimit;

// What a line of the PC's hosts file is to the run.
enum class PcLineKind {
    Entry,          // an IPv4 entry: its own entry in the table, which a central entry may displace
    DisabledEntry,  // "#" directly followed by an IPv4 entry: counted as an entry, never merged
    Kept,           // anything else (comments, blank lines, IPv6, controls): never an entry
};

struct PcLine {
    std::string text;  // as the file holds it, without its line end
    PcLineKind kind = PcLineKind::Kept;
    std::int32_t entry = -1;  // the index of its entry in the table (kind Entry), else -1
    bool whole = false;       // kind Entry: every name and the comment fit their fields uncut
    bool putBack = false;     // a line of the PC's put back after the database lost its entry
};

struct HostTable {
    std::vector<HostEntry> entries;  // Count of them, in their order of arrival
    std::vector<char> Origin;        // one per entry
    std::int32_t Count = 0;          // entries in use: indices 0..Count-1
    std::int32_t LocalCount = 0;     // of them read from the hosts file: indices 0..LocalCount-1
    // The PC's hosts file in line order (empty when the table was filled without one); a local
    // entry that no line names is written in the program's form.
    std::vector<PcLine> pcLines;
    bool byteOrderMark = false;  // the file began with a UTF-8 byte-order mark, which stays
};

// Puts `entry` at index Count with `origin` and counts it. Throws HostsError when the table
// already holds kHostTableCapacity entries; the table is then unchanged.
void AddHostEntry(HostTable& table, const HostEntry& entry, char origin);

// Gives Origin 'D' to every database entry whose Address occurs again further on among the
// database entries (compared byte for byte), so that of several records of one address only the
// lowest in the column stays, and to every local entry whose Address a database entry has. The
// PC's own entries never displace one another. Entries that are 'D' already take no part.
void MarkDuplicates(HostTable& table);

// The entries that are not 'D'.
std::int32_t WrittenCount(const HostTable& table);

// The PC's own entries that are written: local entries that are not 'D', and disabled entries.
std::int32_t OwnWrittenCount(const HostTable& table);

// Throws HostsError when more than kHostTableLimit entries (those that are not 'D', and disabled
// ones) are written, or more than
// kOwnEntryLimit of the PC's own entries are written.
void CheckWrittenLimit(const HostTable& table);

// For each local entry, the line of the PC's file that it was read from (nullptr when none).
std::vector<const PcLine*> LinesOfLocalEntries(const HostTable& table);

}  // namespace ferrolin
