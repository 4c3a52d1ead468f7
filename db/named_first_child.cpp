/*
 * Builds the new pointer record and its header record in memory, appends both with one write, then
 * relinks the tree through single-record stores. The shared state is the database's Datapointer,
 * whose current record moves from the former first child to the parent and at last to the new
 * record; the parent is copied first so that every later step can find it again.
 */
#include "db/named_first_child.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "db/header_record.h"
#include "db/pointer_record.h"

namespace ferrolin {

namespace {

bool Store(tDatapointer& pointer) {
    pointer.Record.Signature.Assign(kFileSignature);
    return pointer.StorePointer(pointer.Record.Pos) == 0;
}

}  // namespace

std::int32_t InsertNamedFirstChild(tDataArk& database, std::string_view name) {
    assert(!name.empty());
    tDatapointer& pointer = database.Datapointer;
    const PointerRecord parent = pointer.Record;
    const bool readOnly = database.Engine().ReadOnly;
    if (!pointer.IsSetUp() || !pointer.CurrentRecordStorable()) return -1;
    // Reading the former first child before anything is written stops a broken link here, with the
    // file unchanged.
    if (parent.Right != 0 && pointer.LoadPointer(parent.Right) != 0) {
        pointer.LoadPointer(parent.Pos);
        return -1;
    }
    const std::int32_t created = database.FileEnd();
    // The position just past both records must still fit in 32 bits; a negative one means the end
    // was not found.
    if (created < 0 || created > INT32_MAX - kPointerRecordSize - kHeaderRecordSize) {
        pointer.LoadPointer(parent.Pos);
        return -1;
    }

    PointerRecord record;
    record.RecordSize = kPointerRecordSize;
    record.Pos = created;
    record.Left = parent.Pos;
    // Children hang on the parent's Right and follow each other through Down, so the former first
    // child comes next, or 0 ends the list.
    record.Down = parent.Right;
    record.HeaderPos = created + kPointerRecordSize;
    record.Flags = kFlagHeaderAdded;
    record.Created = database.EngineClock().Now();
    record.Modified = record.Created;
    record.Signature.Assign(kFileSignature);
    HeaderRecord header;
    header.Length = static_cast<std::uint16_t>(kHeaderRecordSize);
    header.OwnerPos = created;
    header.Name.Assign(name.substr(0, kMaxNameLength));
    const PointerRecordBytes recordBytes = EncodePointerRecord(record);
    const HeaderRecordBytes headerBytes = EncodeHeaderRecord(header);
    std::vector<std::uint8_t> bytes(recordBytes.begin(), recordBytes.end());
    bytes.insert(bytes.end(), headerBytes.begin(), headerBytes.end());
    if (pointer.SeekPos(created) < 0 ||
        (database.WriteBlock(bytes.data(), static_cast<std::int32_t>(bytes.size())) != 0 &&
         !readOnly)) {
        pointer.LoadPointer(parent.Pos);
        return -1;
    }

    // The former first child's back link first: no walk from the top follows it, so until P
    // leads to the new record the tree reads as it was.
    if (parent.Right != 0) {
        if (pointer.LoadPointer(parent.Right) != 0) return -1;
        pointer.Record.Up = created;
        if (!Store(pointer) && !readOnly) {
            pointer.LoadPointer(parent.Pos);
            return -1;
        }
    }
    if (pointer.LoadPointer(parent.Pos) != 0) return -1;
    pointer.Record.Right = created;
    if (!Store(pointer) && !readOnly) return -1;
    if (readOnly) {
        // The refused writes left nothing in the file to load, so the new record becomes current
        // from memory.
        pointer.Record = record;
        return 0;
    }
    return pointer.LoadPointer(created) == 0 ? 0 : -1;
}

}  // namespace ferrolin
