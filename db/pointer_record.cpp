/*
 * Converts a PointerRecord to its 256-byte image and back. Encoding starts from the bytes kept in
 * Raw and lays the named fields over them; decoding stores the image in Raw first and reads the
 * fields from there. Both directions share one set of offset constants, so a field added to one
 * must be added to the other.
 */
#include "db/pointer_record.h"

#include "db/byte_order.h"

namespace ferrolin {

namespace po = pointer_offsets;

PointerRecordBytes EncodePointerRecord(const PointerRecord& record) {
    // Works on a copy: Raw keeps the old image and differs from the result once a field has
    // changed.
    PointerRecordBytes bytes = record.Raw;
    std::uint8_t* at = bytes.data();
    PutI32(at + po::kRecordSize, record.RecordSize);
    PutI32(at + po::kPos, record.Pos);
    PutI32(at + po::kUp, record.Up);
    PutI32(at + po::kDown, record.Down);
    PutI32(at + po::kLeft, record.Left);
    PutI32(at + po::kRight, record.Right);
    PutI32(at + po::kHeadDataPos, record.HeadDataPos);
    PutI32(at + po::kDataPos, record.DataPos);
    PutI32(at + po::kSourcePos, record.SourcePos);
    PutI32(at + po::kListTag, record.ListTag);
    PutI32(at + po::kFlags, record.Flags);
    PutI32(at + po::kHeaderPos, record.HeaderPos);
    PutDouble(at + po::kCreated, record.Created);
    PutDouble(at + po::kModified, record.Modified);
    record.Signature.EncodeTo(at + po::kSignature);
    return bytes;
}

PointerRecord DecodePointerRecord(const PointerRecordBytes& bytes) {
    PointerRecord record;
    // Raw comes first because DecodePointerFields reads from nothing else.
    record.Raw = bytes;
    DecodePointerFields(record);
    return record;
}

// Replaces the named fields, so changes to them that were not yet encoded are lost.
void DecodePointerFields(PointerRecord& record) {
    const std::uint8_t* at = record.Raw.data();
    record.RecordSize = GetI32(at + po::kRecordSize);
    record.Pos = GetI32(at + po::kPos);
    record.Up = GetI32(at + po::kUp);
    record.Down = GetI32(at + po::kDown);
    record.Left = GetI32(at + po::kLeft);
    record.Right = GetI32(at + po::kRight);
    record.HeadDataPos = GetI32(at + po::kHeadDataPos);
    record.DataPos = GetI32(at + po::kDataPos);
    record.SourcePos = GetI32(at + po::kSourcePos);
    record.ListTag = GetI32(at + po::kListTag);
    record.Flags = GetI32(at + po::kFlags);
    record.HeaderPos = GetI32(at + po::kHeaderPos);
    record.Created = GetDouble(at + po::kCreated);
    record.Modified = GetDouble(at + po::kModified);
    record.Signature.DecodeFrom(at + po::kSignature);
}

PointerRecord NewFileHeader() {
    PointerRecord header;
    header.RecordSize = kPointerRecordSize;
    // The signature has 31 characters and fills its field exactly, bytes 105 to 135.
    header.Signature.Assign(kFileSignature);
    return header;
}

}  // namespace ferrolin
