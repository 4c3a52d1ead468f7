#include "app/hosts_list.h"

#include <algorithm>
#include <cassert>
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

// Why the list does not take the record that `link` leads to; nothing when it does, with the
// record current. A back link that names no record, or one the list has taken, is the list's
// own: a removal that has moved only one of its two links leaves one such. Any other names a
// record of another list, and so does a back link of 0 in the first record below the file
// header, whose Up is 0 because it names the file header.
std::optional<HostListEnd> Refusal(tDataArk& database,
                                   const std::unordered_set<std::int32_t>& taken,
                                   std::int32_t link) {
    if (taken.contains(link)) return HostListEnd::Loop;
    tDatapointer& pointer = database.Datapointer;
    if (link < 0 || pointer.LoadPointer(link) != 0) return HostListEnd::Unreadable;
    const auto ours = [&](std::int32_t back) { return back == 0 || taken.contains(back); };
    if (!ours(pointer.Record.Up) || !ours(pointer.Record.Left)) return HostListEnd::Foreign;
    if (pointer.Record.Up == 0 && pointer.Record.Left == 0) {
        const bool topLevel = pointer.LoadPointer(0) == 0 && pointer.Record.Down == link;
        if (topLevel) return HostListEnd::Foreign;
        if (pointer.LoadPointer(link) != 0) return HostListEnd::Unreadable;
    }
    return std::nullopt;
}

// SavePointer that tells whether the record reached the file.
bool StoreCurrent(tDatapointer& pointer) {
    pointer.Record.Signature.Assign(kFileSignature);
    return pointer.StorePointer(pointer.Record.Pos) == 0;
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
    std::unordered_set<std::int32_t> taken{list.header};
    std::int32_t from = list.header;
    std::int32_t link = pointer.Record.Right;
    while (link != 0) {
        const std::optional<HostListEnd> refused = Refusal(database, taken, link);
        if (refused) {
            list.end = *refused;
            list.endLink = link;
            pointer.LoadPointer(from);
            break;
        }
        HostListRecord record = CurrentRecord(database, payload);
        const PointerRecord& current = pointer.Record;
        record.backLinkStale = from == list.header ? current.Left != from : current.Up != from;
        taken.insert(link);
        from = link;
        link = current.Down;
        visit(record);
        list.records.push_back(std::move(record));
    }
    return list;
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
    if (entries.empty()) return 0;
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

void ReplaceHostRecord(tDataArk& database, std::int32_t position, const HostEntry& entry) {
    tDatapointer& pointer = database.Datapointer;
    if (pointer.LoadPointer(position) != 0) return;
    const HostEntryBytes bytes = EncodeHostEntry(entry);
    database.WriteDataWithFlags(bytes, pointer.Record.Flags);
}

bool RemoveHostRecord(tDataArk& database, const HostList& list, std::size_t index) {
    assert(index < list.records.size());
    tDatapointer& pointer = database.Datapointer;
    const std::int32_t above = index == 0 ? list.header : list.records[index - 1].position;
    if (pointer.LoadPointer(list.records[index].position) != 0) return false;
    const std::int32_t onward = pointer.Record.Down;
    if (index + 1 < list.records.size()) {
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
    return StoreCurrent(pointer);
}

}  // namespace ferrolin
