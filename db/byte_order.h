// Little-endian reading and writing of the database file's fields, independent of the host's
// byte order and of any struct layout.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ferrolin {

// The casts keep the low byte of each shift, so 0x1234 is stored as 34 12. `at` must have room for
// both bytes; nothing here checks it.
inline void PutU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline std::uint16_t GetU16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline void PutU32(std::uint8_t* at, std::uint32_t value) {
    for (int index = 0; index < 4; ++index) {
        at[index] = static_cast<std::uint8_t>(value >> (8 * index));
    }
}

inline std::uint32_t GetU32(const std::uint8_t* at) {
    // Each byte is widened to unsigned before its shift. Left as it is, it would promote to signed
    // int, and a top byte of 0x80 or more would land in the sign bit.
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

inline void PutI32(std::uint8_t* at, std::int32_t value) {
    PutU32(at, static_cast<std::uint32_t>(value));
}

inline std::int32_t GetI32(const std::uint8_t* at) {
    return static_cast<std::int32_t>(GetU32(at));
}

inline void PutDouble(std::uint8_t* at, double value) {
    // The bit pattern is stored, not a converted number, so -0.0 and NaN come back from GetDouble
    // unchanged. The low half goes first, which makes all eight bytes little-endian.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    PutU32(at, static_cast<std::uint32_t>(bits));
    PutU32(at + 4, static_cast<std::uint32_t>(bits >> 32));
}

inline double GetDouble(const std::uint8_t* at) {
    // The high half must be 64 bits wide before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    const std::uint64_t bits = GetU32(at) | (static_cast<std::uint64_t>(GetU32(at + 4)) << 32);
    return std::bit_cast<double>(bits);
}

}  // namespace ferrolin
