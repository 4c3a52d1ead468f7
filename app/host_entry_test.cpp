/*
 * Checks the fixed 432-byte form of a host entry in both directions. The expected bytes come from
 * Layout, which builds them without EncodeHostEntry, so a mistake in encoding cannot hide behind a
 * matching one in decoding. The decoding tests then alter, shorten or extend such an image and
 * state the entry that must still come out.
 */
#include "app/host_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "app/host_entry_print.h"

namespace ferrolin {
namespace {

std::string AsText(const HostEntryBytes& bytes) {
    // The size is passed along because the image holds zero bytes; built from the pointer alone,
    // the string would end at the first one.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The expected 432 bytes, built field by field at the layout's offsets.
std::string Layout(const std::string& address, const std::string& fullName,
                   const std::string& hostName, const std::string& comment) {
    std::string bytes(432, '\0');
    auto put = [&bytes](std::size_t offset, const std::string& text) {
        // One length byte, then the characters: "note" at 176 puts 4 in byte 176 and its text in
        // bytes 177 to 180.
        bytes[offset] = static_cast<char>(text.size());
        bytes.replace(offset + 1, text.size(), text);
    };
    // Each offset leaves room for the length byte and the full field before it: 1 + 15 = 16, 16 +
    // 1 + 127 = 144, 144 + 1 + 31 = 176, and 176 + 1 + 255 = 432.
    put(0, address);
    put(16, fullName);
    put(144, hostName);
    put(176, comment);
    return bytes;
}

TEST(HostEntryLayout, EncodesEachFieldAtItsOffsetWithZeroPadding) {
    const HostEntry entry{"10.0.0.1", "alpha.example", "alpha", "note"};
    const HostEntryBytes bytes = EncodeHostEntry(entry);
    ASSERT_EQ(bytes.size(), 432u);
    EXPECT_EQ(AsText(bytes), Layout("10.0.0.1", "alpha.example", "alpha", "note"));
}

TEST(HostEntryLayout, FullWidthFieldsFillTheirRoomExactly) {
    const HostEntry entry{std::string(15, 'a'), std::string(127, 'f'), std::string(31, 'h'),
                          std::string(255, 'c')};
    const std::string bytes = AsText(EncodeHostEntry(entry));
    EXPECT_EQ(bytes, Layout(entry.Address, entry.FullName, entry.HostName, entry.Comment));
    // The cast matters where char is signed: the byte would otherwise compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(bytes[176]), 255u);
    EXPECT_EQ(DecodeHostEntry(bytes), entry);
}

TEST(HostEntryLayout, EmptyEntryIsAllZero) {
    EXPECT_EQ(AsText(EncodeHostEntry(HostEntry{})), std::string(432, '\0'));
}

TEST(HostEntryLayout, DecodeUsesOnlyTheCountedCharacters) {
    std::string bytes = Layout("1.2.3.4", "x.example", "x", "");
    bytes.replace(1 + 7, 3, "!!!");  // remnants of a longer address stored earlier
    EXPECT_EQ(DecodeHostEntry(bytes), (HostEntry{"1.2.3.4", "x.example", "x", ""}));
}

TEST(HostEntryLayout, DecodeCutsLengthBytesToFieldAndPayload) {
    std::string bytes = Layout("1.2.3.4", "", "", "");
    bytes[0] = static_cast<char>(200);  // claims more than the 15 characters of the field
    EXPECT_EQ(DecodeHostEntry(bytes).Address.size(), 15u);

    // A short payload fills the start of an empty entry; what it lacks reads as zero bytes.
    const std::string shortPayload = Layout("10.0.0.9", "a.b", "host", "note").substr(0, 147);
    // The 147 bytes end two characters into the host name (bytes 145 and 146), while its length
    // byte at 144 still says 4.
    EXPECT_EQ(DecodeHostEntry(shortPayload),
              (HostEntry{"10.0.0.9", "a.b", std::string("ho\0\0", 4), ""}));
    EXPECT_EQ(DecodeHostEntry(""), HostEntry{});
}

TEST(HostEntryLayout, DecodeIgnoresBytesBeyondTheEntry) {
    const std::string bytes = Layout("10.1.1.1", "", "gw", "") + "trailing";
    EXPECT_EQ(DecodeHostEntry(bytes), (HostEntry{"10.1.1.1", "", "gw", ""}));
}

}  // namespace
}  // namespace ferrolin
