#include "app/hosts_list.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "db/pointer_record.h"

namespace ferrolin {

namespace {

// Room for one payload: host records hold 432 bytes; a longer one is read whole up to this, so
// that reading it is no engine error.
constexpr std::size_t kPayloadRoom = std::size_t{64} * 1024;

// The current record as a host record: its entry is the first 432 bytes of its payload.
HostListRecord CurrentRecord(tDataArk& database, std::vector<std::uint8_t>& payload) {
    HostListRecord record;
    record.position = database.Datapointer.Record.Pos;
    const std::int32_t length = database.ReadData(payload);
    record.payloadSize = static_cast<std::size_t>(std::max(length, 0));
    const std::string_view bytes(reinterpret_cast<const char*>(payload.data()),
                                 std::min(record.payloadSize, kHostEntrySize));
    record.entry = DecodeHostEntry(bytes);
    return record;
}

}  // namespace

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
    const auto take = [&] {
        HostListRecord record = CurrentRecord(database, payload);
        visit(record);
        list.records.push_back(std::move(record));
    };
    std::int32_t position = pointer.Record.Right;
    if (position == 0) return list;
    // A first link back to the header would read the header and the column it stands in; one to
    // a record that does not name the header as its left neighbour leads into another list.
    if (position < 0 || position == list.header || pointer.GoRight() != 0 ||
        pointer.Record.Left != list.header) {
        list.cutShort = true;
        pointer.LoadPointer(list.header);
        return list;
    }
    std::unordered_set<std::int32_t> seen{list.header, position};
    while (true) {
        take();
        const std::int32_t next = pointer.Record.Down;
        if (next == 0) break;
        // A link back into the column, one the engine cannot load, or one to a record that does
        // not name this one as its up neighbour (a record of another list) ends it here.
        if (next < 0 || !seen.insert(next).second || pointer.GoDown() != 0 ||
            pointer.Record.Up != position) {
            list.cutShort = true;
            pointer.LoadPointer(position);
            break;
        }
        position = next;
    }
    return list;
}

std::optional<HostList> ReadHostList(tDataArk& database) {
    if (!FindHostsHeader(database)) return std::nullopt;
    return WalkHostList(database, [](const HostListRecord&) {});
}

std::int32_t AppendHostRecord(tDataArk& database, HostList& list, const HostEntry& entry,
                              std::optional<std::int32_t> flags) {
    tDatapointer& pointer = database.Datapointer;
    const bool empty = list.records.empty();
    pointer.LoadPointer(empty ? list.header : list.records.back().position);
    const std::int32_t above = pointer.Record.Pos;
    const std::int32_t listTag = pointer.Record.ListTag;
    if (list.cutShort) {
        // The damaged link goes: the new record takes its place, and the insertion does not
        // "repair" a record it leads to (which could close a cycle or change another list).
        (empty ? pointer.Record.Right : pointer.Record.Down) = 0;
        pointer.SavePointer();
        list.cutShort = false;
    }
    pointer.Direction = empty ? kDirectionRight : kDirectionDown;
    const HostEntryBytes bytes = EncodeHostEntry(entry);
    database.AppendData(bytes);
    // A refused insertion leaves the record above current, with its own marks.
    if (pointer.Record.Pos == above) return 0;
    pointer.Record.ListTag = listTag;
    if (flags) pointer.Record.Flags = *flags;
    pointer.SavePointer();
    list.records.push_back({pointer.Record.Pos, entry, bytes.size()});
    return pointer.Record.Pos;
}

void ReplaceHostRecord(tDataArk& database, std::int32_t position, const HostEntry& entry) {
    tDatapointer& pointer = database.Datapointer;
    pointer.LoadPointer(position);
    // A data write adds to Flags; the record stays the kind of record it was.
    const std::int32_t flags = pointer.Record.Flags;
    const HostEntryBytes bytes = EncodeHostEntry(entry);
    database.WriteData(bytes);
    pointer.Record.Flags = flags;
    pointer.SavePointer();
}

void RemoveHostRecord(tDataArk& database, const HostList& list, std::size_t index) {
    tDatapointer& pointer = database.Datapointer;
    // The record below as the walk read it; a link the walk refused is dropped with the record.
    const std::int32_t below =
        index + 1 < list.records.size() ? list.records[index + 1].position : 0;
    // The forward link first: once it is stored, readers no longer reach the record.
    if (index == 0) {
        pointer.LoadPointer(list.header);
        pointer.Record.Right = below;
    } else {
        pointer.LoadPointer(list.records[index - 1].position);
        pointer.Record.Down = below;
    }
    pointer.SavePointer();
    if (below == 0) return;
    pointer.LoadPointer(below);
    if (index == 0) {
        pointer.Record.Left = list.header;
        pointer.Record.Up = 0;
    } else {
        pointer.Record.Up = list.records[index - 1].position;
    }
    pointer.SavePointer();
}

}  // namespace ferrolin
