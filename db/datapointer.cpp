#include "db/datapointer.h"

#include <algorithm>
#include <string>

#include "db/byte_order.h"
#include "db/data_ark.h"
#include "db/report_codes.h"

namespace ferrolin {

tDatapointer::tDatapointer(tDataArk& owner)
    : Owner(owner), Filter([this] { return AcceptAll(); }) {}

void tDatapointer::SetUp() {
    setUp_ = true;
    // Should the FileHeader not load, the cursor holds no record rather than one of a former file.
    Record = PointerRecord{};
    fromFile_ = false;
    LoadPointer(0);
    Direction = kDirectionDown;
    Filter = [this] { return AcceptAll(); };
    FollowLinks = false;
    LastAccepted = 0;
}

std::int32_t tDatapointer::LoadPointer(std::int32_t position) {
    if (!setUp_) return -1;
    // Never read at a position the file was not moved to: that would load some other record.
    if (!Owner.PositionAllowed(position, "record")) return -kPointerRecordSize;
    if (SeekPos(position) < 0) return -kPointerRecordSize;
    const std::int32_t result = Owner.ReadBlock(incoming_.data(), kPointerRecordSize);
    if (result != 0) return AfterShortLoad(position, result);
    // Every store goes to the record's own Pos: a record that is not where it says it is would
    // be written over some other structure, so it is never taken. The former image stays.
    const std::int32_t claimed = GetI32(incoming_.data() + pointer_offsets::kPos);
    if (claimed != position) {
        Owner.RefuseDamage(code_position::kRecordMisplaced,
                           "record at " + std::to_string(position) + " claims position " +
                               std::to_string(claimed));
        return -kPointerRecordSize;
    }
    Record.Raw = incoming_;
    DecodePointerFields(Record);
    fromFile_ = true;
    FollowWhenLink();
    return 0;
}

std::int32_t tDatapointer::AfterShortLoad(std::int32_t position, std::int32_t result) {
    const PointerRecord former = Record;
    // The bytes that arrived replace the start of the former image.
    const auto arrived = static_cast<std::size_t>(std::max(Owner.Transferred(), 0));
    Record.Raw = EncodePointerRecord(Record);
    std::copy_n(incoming_.begin(), arrived, Record.Raw.begin());
    Owner.RefuseShortRead("record", position);
    DecodePointerFields(Record);
    // A short read has been reported already.
    if (Record.Pos != position) {
        Record = former;
        return result;
    }
    // The image is partly the former record's.
    fromFile_ = false;
    FollowWhenLink();
    return result;
}

void tDatapointer::FollowWhenLink() {
    if (Record.Flags == kFlagLinkRecord && FollowLinks && Owner.LinkFollower) {
        Owner.LinkFollower(true);
    }
}

std::int32_t tDatapointer::StorePointer(std::int32_t position) {
    if (!setUp_) return -1;
    if (SeekPos(position) < 0) return -kPointerRecordSize;
    // Only an image of a record of this file is stored, and only where it fits. Read-only, the
    // write is refused anyway, with its own result.
    if (!Owner.engine_.ReadOnly && (!FromFile() || !Owner.RecordFitsAt(position, true))) {
        return -kPointerRecordSize;
    }
    Record.Modified = Owner.clock_.Now();
    const PointerRecordBytes bytes = EncodePointerRecord(Record);
    return Owner.WriteBlock(bytes.data(), kPointerRecordSize);
}

bool tDatapointer::FromFile() {
    if (fromFile_) return true;
    Owner.RefuseDamage(code_position::kOutsideFile,
                       "record not read from the file at " + std::to_string(Record.Pos));
    return false;
}

bool tDatapointer::CurrentRecordStorable() {
    return Owner.engine_.ReadOnly || (FromFile() && Owner.RecordFitsAt(Record.Pos, false));
}

std::int32_t tDatapointer::SavePointer() {
    if (!setUp_) return -1;
    Record.Signature.Assign(kFileSignature);
    StorePointer(Record.Pos);
    return 0;
}

// Appends a new record N linked from the current record P through `forward`, between P and its
// former neighbour, whose `back` link is then repaired. The writes come in this order: N, P with
// its link to N, the neighbour. The repair loads records directly, so no filter can turn it
// into more than one step; it touches the neighbour only when that was read whole.
// A neighbour that is not a whole record inside the file (what an insertion cut short leaves
// behind: the link written, the record not) counts as none: N would otherwise be taken for it.
// 0, or -1 when the end of the file could not be found, the current record is not in the file or
// N could not be written whole (nothing inserted; P stays current). N holds `fields` from its
// first write on.
std::int32_t tDatapointer::Insert(Link forward, Link back, std::uint8_t repairDirection,
                                  const NewRecordFields& fields) {
    const std::int32_t current = Record.Pos;
    // A Down given for N replaces the neighbour: nothing is put between or repaired.
    std::int32_t neighbour = fields.down ? 0 : Record.*forward;
    const std::int32_t created = Owner.FileEnd();
    if (created < 0) return -1;
    // A current record that is not a whole record inside the file (its store failed, or the
    // file was cut) would be written where the new record goes. Read-only, nothing is written.
    if (!CurrentRecordStorable()) return -1;
    if (neighbour != 0 && (neighbour < kPointerRecordSize ||
                           std::int64_t{neighbour} + kPointerRecordSize > created)) {
        // Read-only, the image may name records whose writes were refused: no damage then.
        if (!Owner.engine_.ReadOnly) {
            Owner.RefuseDamage(code_position::kOutsideFile,
                               "neighbour outside the file at " + std::to_string(neighbour) +
                                   " dropped from " + std::to_string(current));
        }
        neighbour = 0;
    }
    const PointerRecord former = Record;
    PointerRecord linking = Record;
    linking.*forward = created;
    Record = PointerRecord{};
    fromFile_ = true;  // appended now
    Record.Pos = created;
    Record.*back = current;
    Record.*forward = neighbour;
    if (fields.down) Record.Down = *fields.down;
    Record.RecordSize = kPointerRecordSize;
    if (fields.dataPos != 0) {
        Record.DataPos = fields.dataPos;
        Record.Flags = AddToFlags(Record.Flags, kFlagDataAdded);
    }
    Record.ListTag = fields.listTag;
    if (fields.flags) Record.Flags = *fields.flags;
    Record.Created = Owner.clock_.Now();
    Record.Signature.Assign(kFileSignature);
    // N reaches the file whole before any link to it: a write that fails or is cut short leaves
    // P as it was, and what was written of N lies beyond every link.
    if (StorePointer(created) != 0 && !Owner.engine_.ReadOnly) {
        Record = former;
        return -1;
    }
    const PointerRecord inserted = Record;
    Record = linking;
    SavePointer();
    Record = inserted;
    if (neighbour > 0) {
        if (LoadPointer(neighbour) == 0) {
            Record.*back = created;
            SavePointer();
            Direction = repairDirection;
            // The vertical repair ends with the step up to the new record.
            if (forward == &PointerRecord::Down) LastAccepted = created;
            // Read-only, the new record never reached the file: keep its image.
            if (LoadPointer(created) != 0) Record = inserted;
        } else {
            Record = inserted;
        }
    }
    return 0;
}

std::int32_t tDatapointer::NewAbove() {
    if (!setUp_) return -1;
    const PointerRecord below = Record;
    // The record that leads to C: the one above it, or the one it is the first child of.
    const bool first = below.Up == 0;
    const std::int32_t parent = first ? below.Left : below.Up;
    if (parent <= 0 || (first && below.Left == 0)) return -1;
    const std::int32_t created = Owner.FileEnd();
    if (created < 0 || !CurrentRecordStorable()) return -1;
    Record = PointerRecord{};
    fromFile_ = true;  // appended now
    Record.Pos = created;
    Record.Up = below.Up;
    Record.Left = below.Left;
    Record.Down = below.Pos;
    Record.RecordSize = kPointerRecordSize;
    Record.Created = Owner.clock_.Now();
    Record.Signature.Assign(kFileSignature);
    if (StorePointer(created) != 0 && !Owner.engine_.ReadOnly) {
        Record = below;
        return -1;
    }
    const PointerRecord inserted = Record;
    // Only now does the list lead to the new record; C's back links follow.
    if (LoadPointer(parent) == 0) {
        (first ? Record.Right : Record.Down) = created;
        SavePointer();
    }
    Record = below;
    Record.Up = created;
    Record.Left = 0;
    SavePointer();
    Record = inserted;
    return 0;
}

std::int32_t tDatapointer::InsertDown(const NewRecordFields& fields) {
    const std::int32_t result =
        Insert(&PointerRecord::Down, &PointerRecord::Up, kDirectionUp, fields);
    if (result == 0 && Owner.log_.Verbose()) {
        Owner.log_.LogMessage("PELAPI: Datapointer.NewDown pos: " + std::to_string(Record.Pos));
    }
    return result;
}

std::int32_t tDatapointer::InsertInDirection(const NewRecordFields& fields) {
    switch (Direction) {
        case kDirectionDown:
            return InsertDown(fields);
        case kDirectionLeft:
            return Insert(&PointerRecord::Left, &PointerRecord::Right, kDirectionRight, fields);
        case kDirectionRight:
            return Insert(&PointerRecord::Right, &PointerRecord::Left, kDirectionLeft, fields);
        default:
            return -1;
    }
}

std::int32_t tDatapointer::NewDown() {
    if (!setUp_) return -1;
    return InsertDown({});
}

std::int32_t tDatapointer::NewRight() {
    if (!setUp_) return -1;
    return Insert(&PointerRecord::Right, &PointerRecord::Left, kDirectionLeft, {});
}

std::int32_t tDatapointer::NewLeft() {
    if (!setUp_) return -1;
    return Insert(&PointerRecord::Left, &PointerRecord::Right, kDirectionRight, {});
}

std::int32_t tDatapointer::NewInDirection() {
    if (!setUp_) return -1;
    return InsertInDirection({});
}

std::int32_t tDatapointer::NewInDirectionWithData(std::int32_t dataPos) {
    if (!setUp_) return -1;
    NewRecordFields fields;
    fields.dataPos = dataPos;
    return InsertInDirection(fields);
}

std::int32_t tDatapointer::NewInDirectionWith(const NewRecordFields& fields) {
    if (!setUp_) return -1;
    return InsertInDirection(fields);
}

// One unfiltered move along `link`; without a link -1 and, verbose, the line `missingLine` + Pos.
std::int32_t tDatapointer::Step(Link link, std::uint8_t direction, const char* missingLine) {
    std::int32_t result = -1;
    if (Record.*link != 0) {
        result = LoadPointer(Record.*link);
    } else if (Owner.log_.Verbose()) {
        Owner.log_.LogMessage(missingLine + std::to_string(Record.Pos));
    }
    Direction = direction;
    return result;
}

std::int32_t tDatapointer::GoLeft() {
    if (!setUp_) return -1;
    return Step(&PointerRecord::Left, kDirectionLeft, "PELAPI: There is no pointer left from pos ");
}

std::int32_t tDatapointer::GoRight() {
    if (!setUp_) return -1;
    return Step(&PointerRecord::Right, kDirectionRight,
                "PELAPI: There is no pointer right from pos ");
}

// A move along `link` that passes over the records Filter refuses, stopping on the first accepted
// one or the last of the chain. Bounded: a chain longer than the file can hold is a cycle.
std::int32_t tDatapointer::Walk(Link link, std::uint8_t direction, const char* missingLine,
                                bool downward) {
    const std::int32_t result = Step(link, direction, missingLine);
    std::int64_t limit = -1;
    std::int64_t steps = 0;
    while (!Filter() && Record.*link != 0) {
        if (limit < 0) limit = Owner.RecordLimit();
        if (!Owner.WithinRecordLimit(++steps, limit)) {
            Owner.RefuseDamage(code_position::kLinkCycle,
                               "links form a cycle at " + std::to_string(Record.Pos));
            return -1;
        }
        const std::int32_t further = LoadPointer(Record.*link);
        if (further != 0) return further;
    }
    LastAccepted = Record.Pos;
    if (Record.*link == 0 && !Filter()) {
        LoadPointer(Record.Pos);
        if (downward) return -1;
    }
    return result;
}

std::int32_t tDatapointer::GoDown() {
    if (!setUp_) return -1;
    return Walk(&PointerRecord::Down, kDirectionDown, "PELAPI: There is no pointer down from pos ",
                true);
}

std::int32_t tDatapointer::GoUp() {
    if (!setUp_) return -1;
    return Walk(&PointerRecord::Up, kDirectionUp, "PELAPI: There is no pointer up from pos ",
                false);
}

std::int32_t tDatapointer::GoLast() {
    if (!setUp_) return -1;
    std::int32_t result = -1;
    std::int64_t limit = Record.Down != 0 ? Owner.RecordLimit() : 0;
    std::int64_t steps = 0;
    while (Record.Down != 0) {
        if (!Owner.WithinRecordLimit(++steps, limit)) {
            Owner.RefuseDamage(code_position::kLinkCycle,
                               "links form a cycle at " + std::to_string(Record.Pos));
            result = -1;
            break;
        }
        result = LoadPointer(Record.Down);
        if (result != 0) break;
    }
    Direction = kDirectionUp;
    return result;
}

}  // namespace ferrolin
