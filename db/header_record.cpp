/*
 * Converts a HeaderRecord to and from its 264 file bytes one field at a time, so the struct's own
 * padding never reaches the file.
 */
#include "db/header_record.h"

#include <algorithm>

#include "db/byte_order.h"

namespace ferrolin {

namespace ho = header_offsets;

HeaderRecordBytes EncodeHeaderRecord(const HeaderRecord& header) {
    HeaderRecordBytes bytes{};
    PutU16(bytes.data() + ho::kLength, header.Length);
    PutU16(bytes.data() + ho::kReserved, header.Reserved);
    PutI32(bytes.data() + ho::kOwnerPos, header.OwnerPos);
    header.Name.EncodeTo(bytes.data() + ho::kName);
    return bytes;
}

// Leaves bytes 0 to 7 alone, which lets RewriteName keep Length and OwnerPos as read.
void SetHeaderName(HeaderRecordBytes& bytes, std::string_view name) {
    ShortString<255> text;
    text.Assign(name);
    bytes[ho::kName] = text.length;
    // "Data" fills bytes 9 to 12 only; the length byte 4 ends the name there.
    std::copy_n(text.room.begin(), text.length, bytes.begin() + ho::kName + 1);
}

HeaderRecord DecodeHeaderRecord(const HeaderRecordBytes& bytes) {
    HeaderRecord header;
    DecodeHeaderRecord(bytes, header);
    return header;
}

void DecodeHeaderRecord(const HeaderRecordBytes& bytes, HeaderRecord& header) {
    // Only the low half of the i32 length: 264 with Reserved 1 reads as 65800 in SoundLength.
    header.Length = GetU16(bytes.data() + ho::kLength);
    header.Reserved = GetU16(bytes.data() + ho::kReserved);
    header.OwnerPos = GetI32(bytes.data() + ho::kOwnerPos);
    header.Name.DecodeFrom(bytes.data() + ho::kName);
}

}  // namespace ferrolin
