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
#include "db/pointer_record.h"

namespace ferrolin {

inline constexpr char kHostsHeaderName[] = "Hosts";

// The most records the list may hold: every PC writes them all into its hosts file beside its
// own entries, and takes no more of the list's.
inline constexpr std::size_t kHostListCapacity = static_cast<std::size_t>(kCentralEntryLimit);

// Flags of a record that "-return" added from a PC's hosts file.
inline constexpr std::int32_t kFlagsReturnedHost = 10;

struct HostListRecord {
    std::int32_t position = 0;
    HostEntry entry;
    std::size_t payloadSize = 0;  // the whole payload's length; 0 without one
    // Its back link (Left for the first record, Up for each further one) does not name the record
    // above it: damaged, or left by a removal that another writer is doing or that was cut short.
    bool backLinkStale = false;
};

// How a list ends behind its last whole record (or the header's Right, for an empty list).
enum class HostListEnd {
    Clean,       // a link of 0
    Unreadable,  // to no whole record: below zero, beyond the end of the file, cut short, or
                 // not at its own position
    Loop,        // back to the header or to a record already read
    Foreign,     // to a whole record whose back links name records of another list
    ReadFailed,  // the system reported an error reading it (a file server gone): what lies
                 // behind is not known, so nobody changes such a list
};

// True when `ioError`, the engine's IoError after a step, is an error the system reported for a
// read or a write, rather than the engine's refusal of damaged content (or none).
bool IsSystemError(std::int32_t ioError);

struct HostList {
    std::int32_t header = 0;  // the position of "Hosts"
    std::vector<HostListRecord> records;
    HostListEnd end = HostListEnd::Clean;
    std::int32_t endLink = 0;  // the link behind the last whole record
    // With ReadFailed: the system's error number (IoError) of the read that failed.
    std::int32_t readError = 0;
    // Records of the list whose data could not be read: no entries, and not in `records`. Nobody
    // changes such a list: its records' links are not all in `records`.
    std::vector<std::int32_t> unreadable;

    // The link behind the last whole record leads to no record of the list: damage.
    bool CutShort() const { return end != HostListEnd::Clean; }
    // The walk stopped because the system could not read the file: not damage, and nothing is
    // known of the rest of the list.
    bool ReadFailed() const { return end == HostListEnd::ReadFailed; }
    // The first record whose Address equals `address` byte for byte; nullptr when none does.
    const HostListRecord* Find(const std::string& address) const;
};

// What tells one state of the list from every other, kept in bytes 136..147 of the header's
// record, which the record layout leaves to its users and every store carries unchanged: an id
// (8 bytes, little-endian) and a state (4 bytes). Every change that this module makes to the
// list rewrites them in place, before its first write (changing) and after its last (settled),
// each time with a fresh random id, so that a list read between two reads of the same settled
// stamp is the list as it stood at both. A header never stamped (made by an older version, or a
// new one) holds zeros.
struct HostListStamp {
    static constexpr std::uint32_t kChanging = 1;
    static constexpr std::uint32_t kSettled = 2;

    std::uint64_t id = 0;
    std::uint32_t state = 0;

    bool Settled() const { return state == kSettled && id != 0; }
    bool operator==(const HostListStamp&) const = default;
};

inline constexpr std::size_t kStampOffset = 136;  // in the header's record
inline constexpr std::size_t kStampSize = 12;

// The stamp in the bytes of a header's record as read.
HostListStamp StampOf(const PointerRecord& header);

// One change of the list of the header at `header`: stamps it changing when made and settled
// when it ends, each stamp written in place and into the Datapointer's image when that is the
// header. Every writer of the list makes one around its writes (the functions below do) and
// holds the write lock meanwhile.
class HostListChange final {
public:
    HostListChange(tDataArk& database, std::int32_t header);
    ~HostListChange();
    // False when the changing stamp could not be written (reported by the engine): then write
    // nothing, or a reader could take the changed list for the one it kept.
    bool Began() const { return began_; }

    HostListChange(const HostListChange&) = delete;
    HostListChange& operator=(const HostListChange&) = delete;

private:
    bool Write(std::uint32_t state);

    tDataArk& database_;
    std::int32_t header_;
    bool began_ = false;
};

enum class HostsListAdded {
    Added,         // the list is there, empty, and its header current
    NoDataBranch,  // the database has no "Data" record to hold it: nothing written
    Refused,       // the engine refused a write (reported): the database reads as it did
};

// Adds an empty "Hosts" list to a database that has none: its header goes first in the branch
// "Data", above the records the branch holds, where every search for it finds it right after
// "Data" without reading the rest of the branch. The header and its name are appended whole
// first and then linked (InsertNamedFirstChild), so that a process that dies on the way leaves
// the database without the list or with it, and a run that comes after adds it once.
// REQUIRES: the database has no "Hosts" list; the caller holds the write lock.
HostsListAdded AddHostsList(tDataArk& database);

// Finds the header "Hosts" from the top: true with it current; false (the former position
// current again) when the database has none or is not open.
bool FindHostsHeader(tDataArk& database);

// Walks the list of the header "Hosts", which must be current, top to bottom, calling `visit`
// with each record it takes (its entry is the first 432 bytes of its payload), once each, the
// record current. It takes each record that a link leads to and the engine loads whole, when
// each of its back links (Up, Left) is 0 or names the header, a record already taken or no
// record, and it is none of the records on the way from the file header to "Hosts" (the file
// header's first record and those that the back links of "Hosts" name): a back link that does not
// name the one the link came from is stale, left by a removal between its two stores or damaged,
// and the record is still the list's. A record whose data cannot be read is taken but not visited
// (`unreadable`). It ends at the first link it does not take (`end`), and at the first read that
// fails with a system error (ReadFailed, the record of that read not taken). The last record
// taken, or the header, is current afterwards.
HostList WalkHostList(tDataArk& database, const std::function<void(const HostListRecord&)>& visit);

// FindHostsHeader and WalkHostList; nothing when the database has no "Hosts".
std::optional<HostList> ReadHostList(tDataArk& database);

// Appends a record with `entry` below the last record of `list` (as the first record of an empty
// one), written whole in one store with the ListTag of the record above it (of the header) and,
// when given, `flags` as its Flags; then the record above links to it. `list` then holds it, and
// it is current. The link the list ended in is not repaired: one to a record of another list goes
// on from the new record, whose Down it becomes; one that leads to no record, or back into the
// list, the new record replaces (it loses no record). The caller holds the write lock and keeps
// the list within its capacity. The new record's position; 0 when the engine refused the
// insertion (reported by the engine; `list` and the list in the file as they were) or `list` has
// unreadable records or ReadFailed (nothing written).
std::int32_t AppendHostRecord(tDataArk& database, HostList& list, const HostEntry& entry,
                              std::optional<std::int32_t> flags = std::nullopt);
// AppendHostRecord for several entries at once, in order, the last one current: each record with
// its data in one write of them all, and only then the link to the first one, so that the list
// holds all of them or none. The number appended: all, or 0 (`list` and its links as they were;
// what a failed write put in the file lies beyond every link; nothing written when `list` has
// unreadable records or ReadFailed).
std::size_t AppendHostRecords(tDataArk& database, HostList& list,
                              const std::vector<HostEntry>& entries,
                              std::optional<std::int32_t> flags = std::nullopt);

// Gives the record at `position` of `list` a new payload `entry` in one store of the record; its
// Flags stay what they were.
void ReplaceHostRecord(tDataArk& database, const HostList& list, std::int32_t position,
                       const HostEntry& entry);

// Takes the record `index` of `list` out, in two stores: first the record below it names the
// record above it (the header, for the first record) as its back link, then the record above
// leads on to what the removed record leads to. A walk between the two reads the old list; a
// store that fails ends it there (false; reported by the engine). The record stays in the file.
// False with nothing written when `list` has unreadable records or ReadFailed, or the change's
// stamp could not be written.
// Once both are stored, `list` no longer holds the record; after a failure it is stale: read it
// again.
// REQUIRES: `index` < list.records.size().
bool RemoveHostRecord(tDataArk& database, HostList& list, std::size_t index);

}  // namespace ferrolin
