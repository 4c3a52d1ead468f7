// The DataBlock: a 16-byte prefix followed by the payload of a PointerRecord.
//
// Offsets (little-endian):
//     0 i32 BlockSize  payload length + 16
//     4 reserved (12)  zero in a plain DataBlock; a DefinitionBlock uses them
//    16 payload (BlockSize - 16 bytes)
//
// Two-piece data: a record with a positive HeadDataPos holds the payload of the block at
// HeadDataPos followed by the payload of the block at DataPos; the first piece is at most
// kMaxFirstPiece bytes.
#pragma once

#include <array>
#include <cstdint>

namespace ferrolin {

inline constexpr std::int32_t kDataPrefixSize = 16;
inline constexpr std::int32_t kMaxFirstPiece = 262144;

using DataPrefixBytes = std::array<std::uint8_t, kDataPrefixSize>;

struct DataBlockPrefix {
    std::int32_t BlockSize = 0;
    std::array<std::uint8_t, 12> Reserved{};

    // The payload length the prefix claims; negative for a damaged prefix.
    std::int32_t PayloadSize() const { return BlockSize - kDataPrefixSize; }
};

DataPrefixBytes EncodeDataBlockPrefix(const DataBlockPrefix& prefix);
DataBlockPrefix DecodeDataBlockPrefix(const DataPrefixBytes& bytes);

}  // namespace ferrolin
