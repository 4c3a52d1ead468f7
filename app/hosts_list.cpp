#include "app/hosts_list.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <random>
#include <string_view>
#include <unordered_set>

#include "db/byte_order.h"
#include "db/error_state_guard.h"
#include "db/named_first_child.h"
#include "db/pointer_record.h"
#include "db/report_codes.h"

namespace ferrolin {

namespace {

// Room for one payload: host records hold 432 bytes; a longer one is read whole up to this, so
// that reading it is no engine error.
constexpr std::size_t kPayloadRoom = std::size_t{64} * 1024;

// The current record as a host record: its entry is the first 432 bytes of its payload. Nothing
// when its data could not be read (reported by the engine); `systemError` then holds the
// system's error when that was the reason.
std::optional<HostListRecord> CurrentRecord(tDataArk& database, std::vector<std::uint8_t>& payload,
                                            std::int32_t& systemError) {
    HostListRecord record;
    record.position = database.Datapointer.Record.Pos;
    ErrorStateGuard guard(database);
    const std::int32_t length = database.ReadData(payload);
    const std::int32_t error = database.LastError();
    systemError = IsSystemError(error) ? error : 0;
    // A read-only engine reports no short read, and delivers nothing; no host record is written
    // with an empty payload. A record without data (-1) is an empty entry.
    if (error != 0 || length == 0) {
        guard.Keep();
        return std::nullopt;
    }
    record.payloadSize = static_cast<std::size_t>(std::max(length, 0));
    const std::string_view bytes(reinterpret_cast<const char*>(payload.data()),
                                 std::min(record.payloadSize, kHostEntrySize));
    record.entry = DecodeHostEntry(bytes);
    return record;
}

// Why the list does not take the record that `link` leads to; nothing when it does, with the
// record current. A back link of 0, or one that names a record the list has taken or no record
// at all, is the list's own: a removal that has moved only one of its two links leaves one
// such, and damage another. One that names a record elsewhere is another list's, and so is a
// record of `above`.
// A load that fails with a system error ends the list as ReadFailed (`systemError` its number).
std::optional<HostListEnd> Refusal(tDataArk& database,
                                   const std::unordered_set<std::int32_t>& taken,
                                   const std::unordered_set<std::int32_t>& above, std::int32_t link,
                                   std::int32_t& systemError) {
    if (taken.contains(link)) return HostListEnd::Loop;
    if (above.contains(link)) return HostListEnd::Foreign;
    tDatapointer& pointer = database.Datapointer;
    if (link < 0) return HostListEnd::Unreadable;
    {
        ErrorStateGuard guard(database);
        const std::int32_t loaded = pointer.LoadPointer(link);
        systemError = IsSystemError(database.LastError()) ? database.LastError() : 0;
        if (systemError != 0 || loaded != 0) {
            guard.Keep();
            return systemError != 0 ? HostListEnd::ReadFailed : HostListEnd::Unreadable;
        }
    }
    const std::int32_t up = pointer.Record.Up;
    const std::int32_t left = pointer.Record.Left;
    bool moved = false;
    const auto foreign = [&](std::int32_t back) {
        if (back == 0 || taken.contains(back)) return false;
        moved = true;
        return back > 0 && pointer.LoadPointer(back) == 0;
    };
    if (foreign(up) || foreign(left)) return HostListEnd::Foreign;
    if (moved && pointer.LoadPointer(link) != 0) {
        systemError = IsSystemError(database.LastError()) ? database.LastError() : 0;
        return systemError != 0 ? HostListEnd::ReadFailed : HostListEnd::Unreadable;
    }
    return std::nullopt;
}

// The records on the way from the file header to `header`, as its back links name them, and the
// first record below the file header: never records of its list, whatever their own back links
// hold. Taken in, the link from one of them on towards `header` would end the list as a loop, and
// an append would replace it, leaving `header` and its list unreachable. `header` is current
// again afterwards.
std::unordered_set<std::int32_t> RecordsAbove(tDatapointer& pointer, std::int32_t header) {
    std::unordered_set<std::int32_t> above;
    if (pointer.LoadPointer(0) == 0 && pointer.Record.Down > 0) above.insert(pointer.Record.Down);
    std::int32_t position = header;
    while (pointer.LoadPointer(position) == 0) {
        const std::int32_t back = pointer.Record.Up != 0 ? pointer.Record.Up : pointer.Record.Left;
        if (back <= 0 || back == header || !above.insert(back).second) break;
        position = back;
    }
    pointer.LoadPointer(header);
    return above;
}

// SavePointer that tells whether the record reached the file.
bool StoreCurrent(tDatapointer& pointer) {
    pointer.Record.Signature.Assign(kFileSignature);
    return pointer.StorePointer(pointer.Record.Pos) == 0;
}

// A random id of 64 bits, never 0. Should the system give no random numbers, the clock's ticks
// and a stack address, which tell two changes apart all the same.
std::uint64_t FreshStampId() {
    std::uint64_t id = 0;
    try {
        std::random_device random;
        id = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    } catch (const std::exception&) {
        const int here = 0;
        id = static_cast<std::uint64_t>(
                 std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
             (reinterpret_cast<std::uintptr_t>(&here) << 20);
    }
    return id != 0 ? id : 1;
}

}  // namespace

bool IsSystemError(std::int32_t ioError) {
    return ioError != 0 && ioError != kDamagedContent && ioError != kStackOverflow;
}

HostListStamp StampOf(const PointerRecord& header) {
    const std::uint8_t* at = header.Raw.data() + kStampOffset;
    HostListStamp stamp;
    stamp.id = GetU32(at) | static_cast<std::uint64_t>(GetU32(at + 4)) << 32;
    stamp.state = GetU32(at + 8);
    return stamp;
}

HostListChange::HostListChange(tDataArk& database, std::int32_t header)
    : database_(database), header_(header) {
    began_ = Write(HostListStamp::kChanging);
}

HostListChange::~HostListChange() {
    if (began_) Write(HostListStamp::kSettled);
}

bool HostListChange::Write(std::uint32_t state) {
    const std::uint64_t id = FreshStampId();
    std::array<std::uint8_t, kStampSize> bytes{};
    PutU32(bytes.data(), static_cast<std::uint32_t>(id));
    PutU32(bytes.data() + 4, static_cast<std::uint32_t>(id >> 32));
    PutU32(bytes.data() + 8, state);
    tDatapointer& pointer = database_.Datapointer;
    // The image of the header, should it be stored later, carries the stamp as the file has it.
    if (pointer.Record.Pos == header_) {
        std::copy(bytes.begin(), bytes.end(), pointer.Record.Raw.begin() + kStampOffset);
    }
    const std::int32_t at = header_ + static_cast<std::int32_t>(kStampOffset);
    return header_ > 0 && pointer.SeekPos(at) == at &&
           database_.WriteBlock(bytes.data(), static_cast<std::int32_t>(kStampSize)) == 0;
}

const HostListRecord* HostList::Find(const std::string& address) const {
    for (const HostListRecord& record : records) {
        if (record.entry.Address == address) return &record;
    }
    return nullptr;
}

bool FindHostsHeader(tDataArk& database) {
    return database.HeaderObject.ScanForString(kHostsHeaderName, true) > 0;
}

HostList WalkHostList(tDataArk& database, const std::function<void(const HostListRecord&)>& visit) {
    tDatapointer& pointer = database.Datapointer;
    std::vector<std::uint8_t> payload(kPayloadRoom);
    HostList list;
    list.header = pointer.Record.Pos;
    std::unordered_set<std::int32_t> taken{list.header};
    std::int32_t from = list.header;
    std::int32_t link = pointer.Record.Right;
    const std::unordered_set<std::int32_t> above = RecordsAbove(pointer, list.header);
    const auto endAt = [&](HostListEnd end, std::int32_t endLink, std::int32_t systemError) {
        list.end = end;
        list.endLink = endLink;
        list.readError = systemError;
        pointer.LoadPointer(from);
    };
    while (link != 0) {
        std::int32_t systemError = 0;
        const std::optional<HostListEnd> refused =
            Refusal(database, taken, above, link, systemError);
        if (refused) {
            endAt(*refused, link, systemError);
            break;
        }
        std::optional<HostListRecord> record = CurrentRecord(database, payload, systemError);
        if (systemError != 0) {
            endAt(HostListEnd::ReadFailed, link, systemError);
            break;
        }
        const PointerRecord& current = pointer.Record;
        const bool stale = from == list.header ? current.Left != from : current.Up != from;
        taken.insert(link);
        from = link;
        link = current.Down;
        if (!record) {
            list.unreadable.push_back(from);
            continue;
        }
        record->backLinkStale = stale;
        visit(*record);
        list.records.push_back(std::move(*record));
    }
    return list;
}

HostsListAdded AddHostsList(tDataArk& database) {
    if (database.HeaderObject.ScanForString("Data", true) < 1) return HostsListAdded::NoDataBranch;
    return InsertNamedFirstChild(database, kHostsHeaderName) == 0 ? HostsListAdded::Added
                                                                  : HostsListAdded::Refused;
}

std::optional<HostList> ReadHostList(tDataArk& database) {
    if (!FindHostsHeader(database)) return std::nullopt;
    return WalkHostList(database, [](const HostListRecord&) {});
}

std::int32_t AppendHostRecord(tDataArk& database, HostList& list, const HostEntry& entry,
                              std::optional<std::int32_t> flags) {
    return AppendHostRecords(database, list, {entry}, flags) == 1 ? list.records.back().position
                                                                  : 0;
}

std::size_t AppendHostRecords(tDataArk& database, HostList& list,
                              const std::vector<HostEntry>& entries,
                              std::optional<std::int32_t> flags) {
    if (entries.empty() || !list.unreadable.empty() || list.ReadFailed()) return 0;
    const HostListChange change(database, list.header);
    if (!change.Began()) return 0;
    tDatapointer& pointer = database.Datapointer;
    const bool empty = list.records.empty();
    const std::int32_t above = empty ? list.header : list.records.back().position;
    if (pointer.LoadPointer(above) != 0) return 0;
    pointer.Direction = empty ? kDirectionRight : kDirectionDown;
    std::vector<std::vector<std::uint8_t>> payloads;
    for (const HostEntry& entry : entries) {
        const HostEntryBytes bytes = EncodeHostEntry(entry);
        payloads.emplace_back(bytes.begin(), bytes.end());
    }
    ChainMarks marks;
    marks.ListTag = pointer.Record.ListTag;
    marks.Flags = flags;
    // Never repaired: a record of another list keeps its own links, and the last new record
    // carries the link to it on. Any other link the list ended in the new records replace.
    marks.LastDown = list.end == HostListEnd::Foreign ? list.endLink : 0;
    std::vector<std::int32_t> positions;
    if (pointer.AppendChain(payloads, marks, positions) != 0) return 0;
    if (list.end != HostListEnd::Foreign) {
        list.end = HostListEnd::Clean;
        list.endLink = 0;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        list.records.push_back({positions[i], entries[i], kHostEntrySize, false});
    }
    return entries.size();
}

void ReplaceHostRecord(tDataArk& database, const HostList& list, std::int32_t position,
                       const HostEntry& entry) {
    const HostListChange change(database, list.header);
    if (!change.Began()) return;
    tDatapointer& pointer = database.Datapointer;
    if (pointer.LoadPointer(position) != 0) return;
    const HostEntryBytes bytes = EncodeHostEntry(entry);
    database.WriteDataWithFlags(bytes, pointer.Record.Flags);
}

bool RemoveHostRecord(tDataArk& database, HostList& list, std::size_t index) {
    assert(index < list.records.size());
    if (!list.unreadable.empty() || list.ReadFailed()) return false;
    const HostListChange change(database, list.header);
    if (!change.Began()) return false;
    tDatapointer& pointer = database.Datapointer;
    const std::int32_t above = index == 0 ? list.header : list.records[index - 1].position;
    const bool last = index + 1 == list.records.size();
    // The link the walk followed, not the record's own Down: a Down that leads back into the
    // list, or to no record, ends it; one to another list's record goes on from the record above.
    const std::int32_t onward = !last ? list.records[index + 1].position
                                : list.end == HostListEnd::Foreign ? list.endLink
                                                                   : 0;
    if (!last) {
        if (pointer.LoadPointer(list.records[index + 1].position) != 0) return false;
        if (index == 0) {
            pointer.Record.Left = list.header;
            pointer.Record.Up = 0;
        } else {
            pointer.Record.Up = above;
        }
        // Should the record below keep its old back link, the link above must not move: a
        // record whose back link names a record outside the list is not the list's.
        if (!StoreCurrent(pointer)) return false;
    }
    if (pointer.LoadPointer(above) != 0) return false;
    (index == 0 ? pointer.Record.Right : pointer.Record.Down) = onward;
    if (!StoreCurrent(pointer)) return false;
    list.records.erase(list.records.begin() + static_cast<std::ptrdiff_t>(index));
    if (!last) list.records[index].backLinkStale = false;
    return true;
}

}  // namespace ferrolin
