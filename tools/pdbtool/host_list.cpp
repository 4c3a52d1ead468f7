#include "tools/pdbtool/host_list.h"

#include <string_view>

#include "app/host_column.h"
#include "db/pointer_record.h"

namespace ferrolin {

namespace {

HostEntry ReadEntry(tDataArk& database) {
    std::vector<std::uint8_t> payload(kHostEntrySize);
    const std::int32_t length = database.ReadData(payload);
    const auto delivered = static_cast<std::size_t>(std::max(length, 0));
    return DecodeHostEntry(
        std::string_view(reinterpret_cast<const char*>(payload.data()), delivered));
}

}  // namespace

const HostRecord* HostList::Find(const std::string& address) const {
    for (const HostRecord& record : records) {
        if (record.entry.Address == address) return &record;
    }
    return nullptr;
}

std::optional<HostList> ReadHostList(tDataArk& database) {
    if (database.HeaderObject.ScanForString(kHostsHeaderName, true) < 1) return std::nullopt;
    tDatapointer& pointer = database.Datapointer;
    HostList list;
    list.header = pointer.Record.Pos;
    const HostColumn column = WalkHostColumn(database, [&] {
        list.records.push_back({pointer.Record.Pos, ReadEntry(database)});
    });
    // The walk leaves the last whole record current, or the header of an empty list. A link
    // behind it leads nowhere whole: one the walk refused, or one below zero, its end too.
    const std::int32_t next = column.empty ? pointer.Record.Right : pointer.Record.Down;
    list.cutShort = column.broken || next != 0;
    return list;
}

std::int32_t AppendHostRecord(tDataArk& database, HostList& column, const HostEntry& entry) {
    tDatapointer& pointer = database.Datapointer;
    const bool empty = column.records.empty();
    pointer.LoadPointer(empty ? column.header : column.records.back().position);
    const std::int32_t listTag = pointer.Record.ListTag;
    if (column.cutShort) {
        // The damaged link goes: the new record takes its place, and the insertion does not
        // "repair" a record it leads to (which could close a cycle).
        (empty ? pointer.Record.Right : pointer.Record.Down) = 0;
        column.cutShort = false;
    }
    pointer.Direction = empty ? kDirectionRight : kDirectionDown;
    const HostEntryBytes bytes = EncodeHostEntry(entry);
    database.AppendData(bytes);
    pointer.Record.ListTag = listTag;
    pointer.SavePointer();
    column.records.push_back({pointer.Record.Pos, entry});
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

void UnlinkHostRecord(tDataArk& database, const HostList& column, std::size_t index) {
    tDatapointer& pointer = database.Datapointer;
    // The record below as the walk read it; a link the walk refused is dropped with the record.
    const std::int32_t below =
        index + 1 < column.records.size() ? column.records[index + 1].position : 0;
    // The forward link first: once it is stored, readers no longer reach the record.
    if (index == 0) {
        pointer.LoadPointer(column.header);
        pointer.Record.Right = below;
    } else {
        pointer.LoadPointer(column.records[index - 1].position);
        pointer.Record.Down = below;
    }
    pointer.SavePointer();
    if (below == 0) return;
    pointer.LoadPointer(below);
    if (index == 0) {
        pointer.Record.Left = column.header;
        pointer.Record.Up = 0;
    } else {
        pointer.Record.Up = column.records[index - 1].position;
    }
    pointer.SavePointer();
}

}  // namespace ferrolin
