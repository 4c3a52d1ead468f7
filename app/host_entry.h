// One host entry: an address with its names and comment. Also the payload of a host record in
// the hosts database, 432 bytes of four short strings (a length byte, then the text):
//     offset   0, 16 bytes  Address   (0..15 characters)
//     offset  16, 128 bytes FullName  (0..127 characters, a name with a dot)
//     offset 144, 32 bytes  HostName  (0..31 characters, a name without a dot)
//     offset 176, 256 bytes Comment   (0..255 characters, without the "#")
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace ferrolin {

inline constexpr std::size_t kAddressWidth = 15;
inline constexpr std::size_t kFullNameWidth = 127;
inline constexpr std::size_t kHostNameWidth = 31;
inline constexpr std::size_t kCommentWidth = 255;

inline constexpr std::size_t kAddressOffset = 0;
inline constexpr std::size_t kFullNameOffset = 16;
inline constexpr std::size_t kHostNameOffset = 144;
inline constexpr std::size_t kCommentOffset = 176;
inline constexpr std::size_t kHostEntrySize = 432;

// The fields never hold more characters than their widths; the code that fills them cuts.
struct HostEntry {
    std::string Address;
    std::string FullName;
    std::string HostName;
    std::string Comment;

    bool operator==(const HostEntry&) const = default;
};

using HostEntryBytes = std::array<unsigned char, kHostEntrySize>;

// The 432-byte form. Bytes after each field's text are zero.
HostEntryBytes EncodeHostEntry(const HostEntry& entry);

// Reads an entry from a payload. A payload shorter than 432 bytes fills the start of an empty
// entry (the missing bytes read as zero); bytes beyond 432 are ignored. A length byte larger than
// its field's width is cut to the width.
HostEntry DecodeHostEntry(std::string_view payload);

}  // namespace ferrolin
