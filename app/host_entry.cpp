/*
 * Converts a HostEntry to its fixed-size byte form and back. Both directions walk the same table,
 * kFields, so a change of layout made there reaches the encoder and the decoder together.
 */
#include "app/host_entry.h"

#include <algorithm>

namespace ferrolin {

namespace {

// The width leaves out the length byte at the offset, so a field takes width + 1 bytes: FullName,
// at 16 with width 127, ends at 143, just before HostName at 144.
struct FieldLayout {
    std::string HostEntry::*field;
    std::size_t offset;
    std::size_t width;
};

constexpr FieldLayout kFields[] = {
    {&HostEntry::Address, kAddressOffset, kAddressWidth},
    {&HostEntry::FullName, kFullNameOffset, kFullNameWidth},
    {&HostEntry::HostName, kHostNameOffset, kHostNameWidth},
    {&HostEntry::Comment, kCommentOffset, kCommentWidth},
};

}  // namespace

HostEntryBytes EncodeHostEntry(const HostEntry& entry) {
    HostEntryBytes bytes{};
    for (const FieldLayout& layout : kFields) {
        const std::string& text = entry.*layout.field;
        const std::size_t length = std::min(text.size(), layout.width);
        // No width exceeds 255, so the cut length fits into one byte.
        bytes[layout.offset] = static_cast<unsigned char>(length);
        std::copy_n(text.begin(), length,
                    bytes.begin() + static_cast<std::ptrdiff_t>(layout.offset + 1));
    }
    return bytes;
}

HostEntry DecodeHostEntry(std::string_view payload) {
    // As if the payload were copied over an empty entry: what it lacks reads as zero bytes.
    HostEntryBytes bytes{};
    std::copy_n(payload.begin(), std::min(payload.size(), bytes.size()), bytes.begin());
    HostEntry entry;
    for (const FieldLayout& layout : kFields) {
        // Without the cut, a length byte of 200 in Address would read on into FullName.
        const std::size_t length = std::min(std::size_t{bytes[layout.offset]}, layout.width);
        const auto* text = reinterpret_cast<const char*>(bytes.data() + layout.offset + 1);
        entry.*layout.field = std::string(text, length);
    }
    return entry;
}

}  // namespace ferrolin
