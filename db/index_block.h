// The IndexBlock (the DataBlock of a record with Flags 32): BlockSize 1052 and a payload of 1036
// bytes whose first i32 is 1036, the payload's own length; the other 1032 bytes are zero.
#pragma once

#include <array>
#include <cstdint>

#include "db/byte_order.h"
#include "db/data_block.h"

namespace ferrolin {

inline constexpr std::int32_t kIndexPayloadSize = 1036;
inline constexpr std::int32_t kIndexBlockSize = kIndexPayloadSize + kDataPrefixSize;

using IndexPayloadBytes = std::array<std::uint8_t, kIndexPayloadSize>;

inline IndexPayloadBytes NewIndexPayload() {
    IndexPayloadBytes payload{};
    PutI32(payload.data(), kIndexPayloadSize);
    return payload;
}

}  // namespace ferrolin
