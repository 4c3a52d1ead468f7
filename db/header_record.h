// The HeaderRecord, the 264-byte name of a PointerRecord.
//
// Offsets (little-endian):
//     0 u16 Length (264; bytes 0..3 read as an i32 give the record's length)
//     2 u16 reserved (0)
//     4 i32 OwnerPos   the Pos of the named record when the header was created
//     8 string[255] Name (length byte at 8, text at 9..263)
#pragma once

#include <array>
#include <cstdint>

#include "db/short_string.h"

namespace ferrolin {

inline constexpr std::int32_t kNameCapacity = 256;
inline constexpr std::int32_t kHeaderRecordSize = kNameCapacity + 8;

namespace header_offsets {
inline constexpr std::size_t kLength = 0, kReserved = 2, kOwnerPos = 4, kName = 8;
}

using HeaderRecordBytes = std::array<std::uint8_t, kHeaderRecordSize>;

struct HeaderRecord {
    std::uint16_t Length = 0;
    std::uint16_t Reserved = 0;
    std::int32_t OwnerPos = 0;
    ShortString<255> Name;
};

HeaderRecordBytes EncodeHeaderRecord(const HeaderRecord& header);
HeaderRecord DecodeHeaderRecord(const HeaderRecordBytes& bytes);
// The same into an existing header (no temporary).
void DecodeHeaderRecord(const HeaderRecordBytes& bytes, HeaderRecord& header);

}  // namespace ferrolin
