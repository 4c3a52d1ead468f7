#include "db/header_object.h"

#include <string>

#include "db/byte_order.h"
#include "db/data_ark.h"
#include "db/report_codes.h"

namespace ferrolin {

namespace {
// Names are passed as string[255]: a longer text stands for its first 255 characters.
std::string_view AsName(std::string_view text) {
    return text.substr(0, static_cast<std::size_t>(kMaxNameLength));
}
}  // namespace

// The state of one ScanForString, shared by every level of FindHeader.
struct tHeaderObject::Search {
    std::string_view name;
    std::int32_t result = -1;
    std::int32_t state = 0;
    std::int64_t visits = 0;
    std::int64_t limit = 0;
    bool stackFullReported = false;
    bool aborted = false;  // a cycle was found: every level stops
};

tHeaderObject::tHeaderObject(tDataArk& ark) : Owner(&ark), ark_(ark) {}

void tHeaderObject::SetUp() {
    Owner = &ark_;
}

void tHeaderObject::Release() {
    Owner = nullptr;
}

bool tHeaderObject::Usable() const {
    return Owner != nullptr && Owner->IsOpen();
}

bool tHeaderObject::LoadImage(std::int32_t headerPos, bool lengthFirst) {
    tDataArk& ark = *Owner;
    if (!ark.PositionAllowed(headerPos, "header")) return false;
    if (ark.Datapointer.SeekPos(headerPos) < 0) return false;
    if (lengthFirst) {
        std::uint8_t lengthBytes[4] = {};
        if (ark.ReadBlock(lengthBytes, 4) != 0) {
            ark.RefuseShortRead("header", headerPos);
            return false;
        }
        if (!SoundLength(GetI32(lengthBytes), headerPos)) return false;
        ark.Datapointer.SeekPos(headerPos);
    }
    if (ark.ReadBlock(Image.data(), kHeaderRecordSize) != 0) {
        ark.RefuseShortRead("header", headerPos);
        return false;
    }
    return lengthFirst || SoundLength(GetI32(Image.data()), headerPos);
}

bool tHeaderObject::SoundLength(std::int32_t length, std::int32_t headerPos) {
    if (length == kHeaderRecordSize) return true;
    Owner->RefuseDamage(
        code_position::kBadHeaderLength,
        "bad header length " + std::to_string(length) + " at " + std::to_string(headerPos));
    return false;
}

// A record whose header cannot be read whole counts as having no name.
std::string_view tHeaderObject::CurrentName() {
    const std::int32_t headerPos = Owner->Datapointer.Record.HeaderPos;
    if (headerPos == 0 || !LoadImage(headerPos, true)) return {};
    return HeaderName(Image);
}

std::string tHeaderObject::ReadHeader() {
    if (!Usable()) return {};
    return std::string(CurrentName());
}

void tHeaderObject::WriteHeader(std::string_view name) {
    if (!Usable()) return;
    name = AsName(name);
    tDataArk& ark = *Owner;
    PointerRecord& record = ark.Datapointer.Record;
    // A header is written only for a record that can be stored with it.
    if (!ark.Datapointer.CurrentRecordStorable()) return;
    if (record.HeaderPos != 0) {
        RewriteName(name);
    } else if (!name.empty()) {
        const std::int32_t headerPos = ark.FileEnd();
        if (headerPos < 0) return;
        record.HeaderPos = headerPos;
        record.Flags = AddToFlags(record.Flags, kFlagHeaderAdded);
        static_assert(NameCapacity + 8 == kHeaderRecordSize, "a header fills its image");
        const auto length = static_cast<std::uint16_t>(NameCapacity + 8);
        PutU16(Image.data() + header_offsets::kLength, length);
        PutU16(Image.data() + header_offsets::kReserved, 0);
        PutI32(Image.data() + header_offsets::kOwnerPos, record.Pos);
        SetHeaderName(Image, name);
        if (ark.log_.Verbose()) {
            ark.log_.LogMessage("PELAPI: creating header \"" + std::string(name) + "\" at offset " +
                                std::to_string(headerPos));
        }
        // A record never names a header that did not reach the file whole.
        if (ark.WriteBlock(Image.data(), length) != 0 && !ark.engine_.ReadOnly) {
            record.HeaderPos = 0;
            record.Flags = AddToFlags(record.Flags, -kFlagHeaderAdded);
            return;
        }
    }
    ark.Datapointer.SavePointer();
}

// Rewrites the name of an existing header in place, Length and OwnerPos as read (in one read of
// the whole record). A header that cannot be read whole, or is not 264 bytes long, is not written
// over: it may be something else.
void tHeaderObject::RewriteName(std::string_view name) {
    tDataArk& ark = *Owner;
    const std::int32_t headerPos = ark.Datapointer.Record.HeaderPos;
    if (!LoadImage(headerPos, false)) return;
    SetHeaderName(Image, name);
    if (ark.Datapointer.SeekPos(headerPos) < 0) return;
    ark.WriteBlock(Image.data(), kHeaderRecordSize);
}

void tHeaderObject::AddHeader(std::uint8_t direction, std::string_view name) {
    if (!Usable()) return;
    Owner->Datapointer.Direction = direction;
    const bool inserts =
        direction == kDirectionDown || direction == kDirectionLeft || direction == kDirectionRight;
    // The name of a record that could not be inserted must not replace the current one's.
    if (Owner->Datapointer.NewInDirection() < 0 && inserts) return;
    WriteHeader(name);
}

void tHeaderObject::AddUserChild() {
    if (!Usable()) return;
    AddHeader(kDirectionRight, "User");
    Owner->Datapointer.GoLeft();
}

std::int32_t tHeaderObject::ScanForString(std::string_view name, bool fromTop) {
    if (!Usable()) return -1;
    tDataArk& ark = *Owner;
    Search search;
    search.name = AsName(name);
    // Without its own slot the search could not come back to where it started.
    if (!ark.SavePos()) {
        ark.RefuseStackFull("position stack full: search for \"" + std::string(search.name) +
                            "\" refused");
        return -1;
    }
    const PointerRecord start = ark.Datapointer.Record;
    search.limit = ark.RecordLimit();
    if (fromTop) {
        search.state = ark.Datapointer.LoadPointer(0) == 0 ? ark.Datapointer.GoDown() : -1;
    }
    FindHeader(search);
    if (search.result > 0) {
        ark.DropPos();
        ark.Datapointer.LoadPointer(search.result);
        return search.result;
    }
    // A start record that cannot be loaded again (its image named no place in the file) is put
    // back as it was.
    if (ark.PopPos() != start.Pos) ark.Datapointer.Record = start;
    if (ark.log_.Verbose()) {
        ark.log_.LogMessage("PELAPI: ScanForString Failed. Search: " + std::string(search.name));
    }
    return -1;
}

// Depth first, pre-order: a record, the whole branch on its Right, then its Down neighbour.
// A branch is entered only with a free stack slot, so the stack stays balanced and the nesting
// bounded; the visits are bounded by the number of records the file can hold.
void tHeaderObject::FindHeader(Search& search) {
    tDatapointer& pointer = Owner->Datapointer;
    while (search.state >= 0 && search.result < 1 && !search.aborted) {
        if (!Owner->WithinRecordLimit(++search.visits, search.limit)) {
            Owner->RefuseDamage(code_position::kLinkCycle,
                                "links form a cycle at " + std::to_string(pointer.Record.Pos));
            search.aborted = true;
            return;
        }
        if (CurrentName() == search.name) {
            search.result = pointer.Record.Pos;
            return;
        }
        if (pointer.Record.Right > 0) {
            if (!Owner->SavePos()) {
                if (!search.stackFullReported) {
                    Owner->RefuseStackFull("position stack full: branch at " +
                                           std::to_string(pointer.Record.Pos) + " skipped");
                    search.stackFullReported = true;
                }
            } else {
                if (pointer.GoRight() == 0) FindHeader(search);
                Owner->PopPos();
            }
        }
        if (search.result < 1 && !search.aborted) {
            search.state = pointer.Record.Down > 0 ? pointer.GoDown() : -1;
        }
    }
}

}  // namespace ferrolin
