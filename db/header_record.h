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
#include <string_view>

#include "db/short_string.h"

namespace ferrolin {

// The Name field, string[255]: its length byte and room for 255 characters.
inline constexpr std::int32_t kMaxNameLength = 255;
inline constexpr std::int32_t kNameFieldSize = kMaxNameLength + 1;
inline constexpr std::int32_t kHeaderRecordSize = kNameFieldSize + 8;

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

// The name held in a HeaderRecord's bytes, and a new name written into them (cut to 255
// characters; the room after it keeps its former bytes).
inline std::string_view HeaderName(const HeaderRecordBytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data() + header_offsets::kName + 1),
            bytes[header_offsets::kName]};
}
void SetHeaderName(HeaderRecordBytes& bytes, std::string_view name);
HeaderRecord DecodeHeaderRecord(const HeaderRecordBytes& bytes);
// The same into an existing header (no temporary).
void DecodeHeaderRecord(const HeaderRecordBytes& bytes, HeaderRecord& header);

}  // namespace ferrolin
