// The "Hosts" list as the last full read of the database found it, kept beside the hosts file in
// "<hosts file>.ferrolin-list" with what identifies the state it was read in: a run that finds
// the database in that state takes the list from there and reads nothing more of the database
// than the header's record. The file is the PC's own, written only after a full
// read, and taken only when it is whole; it is binary, little-endian:
//     0  8 bytes  "FRLLIST1"
//     8  u32      length of the whole file
//    12  u32      FNV-1a of every byte from offset 16 to the end
//    16  u32 ×2   stamp id (low, high)       24 u32  stamp state
//    28  i32      position of "Hosts"        32 i32  its Right (the first record; 0: none)
//    36  u32 ×2   database file's size (low, high), for a return to prove it unchanged
//    44  8 bytes  when it was read (a date-time, IEEE-754 double)
//    52  u32      number of records
//    56  u16      length of the database's name, then its bytes
//    then per record: i32 position, u32 payload length, and Address, FullName, HostName and
//    Comment, each a length byte and its bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/hosts_list.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace ferrolin {

struct KeptList {
    std::string database;  // the database file's name, as the run gave it
    HostListStamp stamp;
    std::int32_t header = 0;
    std::int32_t first = 0;
    std::int64_t fileSize = 0;
    DateTime readAt = 0.0;
    std::vector<HostListRecord> records;
};

// "c:\windows\hosts.ferrolin-list" for "c:\windows\hosts".
std::string KeptListFileName(const std::string& hostsFileName);

std::string EncodeKeptList(const KeptList& kept);
// Nothing unless `content` is one whole kept list, as EncodeKeptList wrote it.
std::optional<KeptList> DecodeKeptList(std::string_view content);

// Why the database `kept.database` may no longer hold the kept list; nothing when it holds it:
// its "Hosts" header is where it was, with the same first record and the same settled stamp.
// Opens the file for reading (shared with its writers), reads the header's 256 bytes and closes
// it: three calls of the file, nothing else. (Its size is not asked: every change of this version
// shows in the stamp, and a run's one more call would be a logon's.)
std::optional<std::string> WhyNotAsKept(FileSystem& fs, const KeptList& kept);

// How long a kept list serves: changes that older versions make, which write no stamp, are read
// at the latest when it is this old.
inline constexpr DateTime kKeptListLifetime = 1.0;  // a day

}  // namespace ferrolin
