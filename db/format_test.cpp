/*
 * Pins the stored byte layout of the database's records and blocks, so that a change to an encoder
 * that would make existing files unreadable fails here. Most tests fill a struct, encode it and
 * read the bytes back at fixed offsets with GetI32, GetU16 and GetDouble, then decode it again.
 * The byte order helpers are therefore tested first, against single bytes. Other tests cover what
 * must survive a rewrite: reserved bytes, and the rest of a longer name behind a shorter one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/byte_order.h"
#include "db/data_block.h"
#include "db/definition_block.h"
#include "db/header_record.h"
#include "db/index_block.h"
#include "db/link_block.h"
#include "db/pointer_record.h"

namespace ferrolin {
namespace {

TEST(ByteOrder, IsLittleEndianWhateverTheHost) {
    std::uint8_t bytes[8] = {};
    PutI32(bytes, 0x01020304);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    // In two's complement -2 is 0xFFFFFFFE, so the lowest byte comes first as 0xFE and the sign
    // fills the others.
    PutI32(bytes, -2);
    EXPECT_EQ(bytes[0], 0xFE);
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(GetI32(bytes), -2);
    // 264 is 0x0108: 8 in the low byte and 1 in the high one.
    PutU16(bytes, 264);
    EXPECT_EQ(bytes[0], 0x08);
    EXPECT_EQ(bytes[1], 0x01);
    PutDouble(bytes, 1.0);  // 0x3FF0000000000000
    EXPECT_EQ(bytes[7], 0x3F);
    EXPECT_EQ(bytes[6], 0xF0);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(GetDouble(bytes), 1.0);
}

TEST(FileHeader, IsTheSignatureInZeros) {
    const PointerRecordBytes bytes = EncodePointerRecord(NewFileHeader());
    PointerRecordBytes expected{};
    expected[0] = 0x00;
    expected[1] = 0x01;  // 256
    // The signature is stored as a length byte at 104 and its 31 characters from 105 on.
    expected[104] = 31;
    std::memcpy(expected.data() + 105, "PELMORAN-POINTER-RECORD-K271804", 31);
    EXPECT_EQ(bytes, expected);
}

TEST(PointerRecord, EveryFieldAtItsOffset) {
    PointerRecord record;
    record.RecordSize = 256;
    // The positions differ from one another, so two fields swapped in the encoder show up as wrong
    // values at their offsets.
    record.Pos = 0x11;
    record.Up = 0x22;
    record.Down = 0x33;
    record.Left = 0x44;
    record.Right = 0x55;
    record.HeadDataPos = 0x66;
    record.DataPos = 0x77;
    record.SourcePos = 0x88;
    record.ListTag = -7;
    record.Flags = 640;
    record.HeaderPos = 0x99;
    record.Created = 2.5;
    record.Modified = -1.25;
    record.Signature.Assign("AB");
    const PointerRecordBytes bytes = EncodePointerRecord(record);
    struct Field {
        std::size_t offset;
        std::int32_t value;
    };
    const Field fields[] = {{0, 256},   {4, 0x11},  {8, 0x22},  {12, 0x33}, {16, 0x44}, {20, 0x55},
                            {32, 0x66}, {40, 0x77}, {44, 0x88}, {52, -7},   {64, 640},  {68, 0x99}};
    for (const Field& field : fields) {
        EXPECT_EQ(GetI32(bytes.data() + field.offset), field.value) << "offset " << field.offset;
    }
    EXPECT_EQ(GetDouble(bytes.data() + 72), 2.5);
    EXPECT_EQ(GetDouble(bytes.data() + 80), -1.25);
    EXPECT_EQ(bytes[104], 2);
    EXPECT_EQ(bytes[105], 'A');
    EXPECT_EQ(bytes[106], 'B');
    // The first and last byte of each reserved range: 24 to 31, 36 to 39, 48 to 51, 56 to 63, 88
    // to 103 and 136 to 255. A neighbouring field written too wide would reach into one of them.
    for (std::size_t reserved : {24u, 31u, 36u, 39u, 48u, 51u, 56u, 63u, 88u, 103u, 136u, 255u}) {
        EXPECT_EQ(bytes[reserved], 0) << "reserved byte " << reserved;
    }
    const PointerRecord decoded = DecodePointerRecord(bytes);
    // Encoding the decoded record again compares the whole record at once, including fields not
    // checked one by one.
    EXPECT_EQ(EncodePointerRecord(decoded), bytes);
    EXPECT_EQ(decoded.Flags, 640);
    EXPECT_EQ(decoded.Signature.View(), "AB");
}

TEST(PointerRecord, ReservedBytesAndSignatureRoomSurviveARoundTrip) {
    PointerRecordBytes bytes{};
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // 7 is odd, so the byte values do not repeat within 256 positions; a reserved byte that is
        // cleared or moved then differs from the input.
        bytes[index] = static_cast<std::uint8_t>(index * 7 + 3);
    }
    // The pattern would put 219 here (104 * 7 + 3 modulo 256), more than the room of 31.
    bytes[104] = 3;  // a short signature with room bytes behind it
    PointerRecord record = DecodePointerRecord(bytes);
    EXPECT_EQ(EncodePointerRecord(record), bytes);
    record.Down = 1000;
    const PointerRecordBytes changed = EncodePointerRecord(record);
    EXPECT_EQ(GetI32(changed.data() + 12), 1000);
    // These offsets lie in reserved ranges: changing Down must rewrite bytes 12 to 15 and leave
    // them as they were read.
    for (std::size_t index : {24u, 40u + 8u, 100u, 140u, 255u}) {
        EXPECT_EQ(changed[index], bytes[index]);
    }
}

TEST(ShortString, LongTextIsCutAndDamagedLengthCapped) {
    ShortString<31> text;
    text.Assign(std::string(40, 'x'));
    EXPECT_EQ(text.length, 31);
    // One length byte and 31 bytes of room. A length of 200 taken as it stands would make View
    // reach far beyond them.
    std::uint8_t stored[32] = {};
    stored[0] = 200;  // more than the room
    text.DecodeFrom(stored);
    EXPECT_EQ(text.View().size(), 31u);
}

TEST(HeaderRecord, LayoutIs264BytesWithTheNameAtEight) {
    HeaderRecord header;
    header.Length = 264;
    header.OwnerPos = 256;
    // The longest name fills the record to its end: 8 bytes of fields, the length byte at 8 and
    // 255 letters up to offset 263.
    header.Name.Assign(std::string(255, 'n'));
    const HeaderRecordBytes bytes = EncodeHeaderRecord(header);
    EXPECT_EQ(bytes.size(), 264u);
    EXPECT_EQ(GetI32(bytes.data()), 264);  // Length and the reserved u16 read together
    EXPECT_EQ(GetI32(bytes.data() + 4), 256);
    EXPECT_EQ(bytes[8], 255);
    EXPECT_EQ(bytes[9], 'n');
    EXPECT_EQ(bytes[263], 'n');
    const HeaderRecord decoded = DecodeHeaderRecord(bytes);
    EXPECT_EQ(decoded.Name.View(), std::string(255, 'n'));
    EXPECT_EQ(decoded.OwnerPos, 256);
}

TEST(HeaderRecord, AShorterNameLeavesTheOldRoomBehind) {
    HeaderRecord header;
    header.Name.Assign("Hosts");
    // Only the length and the first two letters change, so "sts" stays in the room and is encoded
    // with it, while View stops after 2 letters.
    header.Name.Assign("Ho");
    const HeaderRecordBytes bytes = EncodeHeaderRecord(header);
    EXPECT_EQ(bytes[8], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 9), 5), "Hosts");
    EXPECT_EQ(DecodeHeaderRecord(bytes).Name.View(), "Ho");
}

TEST(DataBlockPrefix, SizeFirstThenTwelveReservedBytes) {
    DataBlockPrefix prefix;
    // BlockSize counts the prefix itself: 448 stored, less the 16 bytes of the prefix, gives the
    // payload of 432.
    prefix.BlockSize = 432 + 16;
    // The last reserved byte, at offset 4 + 11 = 15, shows that the reserved bytes are carried
    // along and not cleared.
    prefix.Reserved[11] = 9;
    const DataPrefixBytes bytes = EncodeDataBlockPrefix(prefix);
    EXPECT_EQ(GetI32(bytes.data()), 448);
    EXPECT_EQ(bytes[15], 9);
    EXPECT_EQ(DecodeDataBlockPrefix(bytes).PayloadSize(), 432);
}

TEST(DefinitionBlock, PrefixAndFieldDefinitionLayout) {
    DefinitionBlockPrefix prefix;
    // A prefix of 16 bytes and 64 for each of the three field definitions, 208 together.
    prefix.BlockSize = 16 + 64 * 3;
    prefix.DefRecordSize = 300;
    prefix.FieldCount = 3;
    prefix.HasUntypedField = 1;
    const DataPrefixBytes bytes = EncodeDefinitionBlockPrefix(prefix);
    EXPECT_EQ(GetI32(bytes.data()), 208);
    EXPECT_EQ(GetI32(bytes.data() + 4), 300);
    EXPECT_EQ(GetU16(bytes.data() + 8), 3);
    EXPECT_EQ(GetU16(bytes.data() + 10), 1);
    EXPECT_EQ(GetI32(bytes.data() + 12), 0);
    EXPECT_EQ(DecodeDefinitionBlockPrefix(bytes).DefRecordSize, 300);

    FieldDefinition field;
    field.FieldSize = 256;
    field.FieldType = kFieldTypeText;
    field.FieldLength = 255;
    field.DisplayWidth = 40;
    field.KeyField = 1;
    field.FieldName.Assign("Navn");
    const FieldDefinitionBytes entry = EncodeFieldDefinition(field);
    EXPECT_EQ(GetU16(entry.data()), 256);
    // Ties kFieldTypeText to the stored number 16; another value would change the meaning of
    // existing files.
    EXPECT_EQ(GetU16(entry.data() + 2), 16);
    EXPECT_EQ(GetU16(entry.data() + 4), 255);
    EXPECT_EQ(GetU16(entry.data() + 6), 0);
    EXPECT_EQ(GetU16(entry.data() + 8), 40);
    // KeyField is a single byte at 11, so the byte before it must stay zero.
    EXPECT_EQ(entry[10], 0);
    EXPECT_EQ(entry[11], 1);
    EXPECT_EQ(entry[12], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.data() + 13), 4), "Navn");
    EXPECT_EQ(DecodeFieldDefinition(entry).FieldName.View(), "Navn");
}

TEST(IndexBlock, PayloadStartsWithItsOwnLength) {
    const IndexPayloadBytes payload = NewIndexPayload();
    EXPECT_EQ(kIndexBlockSize, 1052);
    // The payload's length leaves out the block prefix: 1052 - 16 = 1036.
    EXPECT_EQ(GetI32(payload.data()), 1036);
    // ASSERT ends the test at the first byte that is not zero, instead of reporting up to a
    // thousand of them.
    for (std::size_t index = 4; index < payload.size(); ++index) ASSERT_EQ(payload[index], 0);
}

TEST(LinkBlock, FieldsAtTheirPayloadOffsets) {
    LinkPayloadBytes payload{};
    payload[0] = 0xAA;  // a byte the engine does not read
    LinkBlock link;
    link.TargetPos = 776;
    link.LinkMode = 128 | 1;
    link.TargetFile.Assign("other.pdb");
    link.TargetHeader.Assign("Hosts");
    // Encodes into the payload it is given and touches only its own fields, so a block that is
    // read, changed and written back keeps its other bytes.
    EncodeLinkBlock(link, payload);
    EXPECT_EQ(payload[0], 0xAA);
    EXPECT_EQ(GetI32(payload.data() + 4), 776);
    EXPECT_EQ(GetI32(payload.data() + 100), 129);
    // Each name starts with its length byte: 9 for "other.pdb" at 128, 5 for "Hosts" at 512, with
    // the letters right behind.
    EXPECT_EQ(payload[128], 9);
    EXPECT_EQ(payload[512], 5);
    EXPECT_EQ(payload[513], 'H');
    const LinkBlock decoded = DecodeLinkBlock(payload);
    EXPECT_EQ(decoded.TargetFile.View(), "other.pdb");
    EXPECT_EQ(decoded.TargetHeader.View(), "Hosts");
    EXPECT_EQ(decoded.TargetPos, 776);
}

}  // namespace
}  // namespace ferrolin

namespace ferrolin {
namespace {

// Unlike the tests through HeaderRecord, this one changes the name directly in the encoded bytes;
// the layout and the cut at 255 letters must be the same.
TEST(HeaderRecord, NamesAreReadAndWrittenInPlace) {
    HeaderRecordBytes bytes{};
    SetHeaderName(bytes, "Hosts");
    SetHeaderName(bytes, "Ho");
    EXPECT_EQ(HeaderName(bytes), "Ho");
    EXPECT_EQ(bytes[8], 2);
    EXPECT_EQ(bytes[11], 's');  // the longer name's end stays behind
    SetHeaderName(bytes, std::string(300, 'z'));
    EXPECT_EQ(HeaderName(bytes).size(), 255u);
    EXPECT_EQ(bytes[263], 'z');
}

}  // namespace
}  // namespace ferrolin
