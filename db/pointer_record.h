// The PointerRecord, the 256-byte node of the database file, and the FileHeader, the record at
// position 0 that is written when a file is created.
//
// Offsets (little-endian; i32 = signed 32-bit, dt = 8-byte double in the OLE date encoding):
//     0 i32 RecordSize (256)      4 i32 Pos          8 i32 Up          12 i32 Down
//    16 i32 Left                 20 i32 Right       24 reserved (8)
//    32 i32 HeadDataPos          36 reserved (4)    40 i32 DataPos     44 i32 SourcePos
//    48 reserved (4)             52 i32 ListTag     56 reserved (8)
//    64 i32 Flags                68 i32 HeaderPos   72 dt Created      80 dt Modified
//    88 reserved (16)           104 string[31] Signature (length byte at 104, text at 105..135)
//   136 reserved (120)
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "db/short_string.h"
#include "platform/clock.h"

namespace ferrolin {

inline constexpr std::int32_t kPointerRecordSize = 256;
inline constexpr std::string_view kFileSignature = "PELMORAN-POINTER-RECORD-K271804";

// Values of `Flags`: 1 and 2 are added, the others assigned.
inline constexpr std::int32_t kFlagHeaderAdded = 1;
inline constexpr std::int32_t kFlagDataAdded = 2;
inline constexpr std::int32_t kFlagDefinitionBlock = 4;
inline constexpr std::int32_t kFlagLocalHost = 10;
inline constexpr std::int32_t kFlagIndexBlock = 32;
inline constexpr std::int32_t kFlagLinkRecord = 640;

// `flags` + `value` as the field's 32 bits: adding to a field at its largest value wraps round
// (the addition is on the bits, whatever the file held) instead of overflowing.
constexpr std::int32_t AddToFlags(std::int32_t flags, std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(flags) +
                                     static_cast<std::uint32_t>(value));
}

namespace pointer_offsets {
inline constexpr std::size_t kRecordSize = 0, kPos = 4, kUp = 8, kDown = 12, kLeft = 16,
                             kRight = 20, kHeadDataPos = 32, kDataPos = 40, kSourcePos = 44,
                             kListTag = 52, kFlags = 64, kHeaderPos = 68, kCreated = 72,
                             kModified = 80, kSignature = 104;
}

using PointerRecordBytes = std::array<std::uint8_t, kPointerRecordSize>;

struct PointerRecord {
    std::int32_t RecordSize = 0;
    std::int32_t Pos = 0;
    std::int32_t Up = 0;
    std::int32_t Down = 0;
    std::int32_t Left = 0;
    std::int32_t Right = 0;
    std::int32_t HeadDataPos = 0;
    std::int32_t DataPos = 0;
    std::int32_t SourcePos = 0;
    std::int32_t ListTag = 0;
    std::int32_t Flags = 0;
    std::int32_t HeaderPos = 0;
    DateTime Created = 0.0;
    DateTime Modified = 0.0;
    ShortString<31> Signature;
    // The record's bytes as last decoded: the reserved bytes live here and are carried unchanged
    // into the next encoding. All zero in a new record.
    PointerRecordBytes Raw{};
};

PointerRecordBytes EncodePointerRecord(const PointerRecord& record);
PointerRecord DecodePointerRecord(const PointerRecordBytes& bytes);
// The fields of `record` from its own Raw bytes.
void DecodePointerFields(PointerRecord& record);

// The FileHeader of a new file: 256 zero bytes except `RecordSize` = 256 and the signature.
PointerRecord NewFileHeader();

}  // namespace ferrolin
