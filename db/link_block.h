// The LinkBlock (the DataBlock of a record with Flags 640): a payload of 640 bytes that sends the
// reader to another database file. Only these fields are read (offsets within the payload):
//     4 i32 TargetPos      the PointerRecord to load in the target file
//   100 i32 LinkMode       bit 7: follow on load; low 7 bits: 0 = TargetPos, else TargetHeader
//   128 string[255] TargetFile
//   512 string[127] TargetHeader
#pragma once

#include <array>
#include <cstdint>

#include "db/short_string.h"

namespace ferrolin {

inline constexpr std::int32_t kLinkPayloadSize = 640;
inline constexpr std::int32_t kLinkFollowOnLoad = 128;

namespace link_offsets {
inline constexpr std::size_t kTargetPos = 4, kLinkMode = 100, kTargetFile = 128,
                             kTargetHeader = 512;
}

using LinkPayloadBytes = std::array<std::uint8_t, kLinkPayloadSize>;

struct LinkBlock {
    std::int32_t TargetPos = 0;
    std::int32_t LinkMode = 0;
    ShortString<255> TargetFile;
    ShortString<127> TargetHeader;
};

// Encoding writes the four fields over `payload` and leaves its other bytes as they are.
void EncodeLinkBlock(const LinkBlock& link, LinkPayloadBytes& payload);
LinkBlock DecodeLinkBlock(const LinkPayloadBytes& payload);

}  // namespace ferrolin
