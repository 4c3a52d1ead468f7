/*
 * Converts the prefix and the entries of a DefinitionBlock between structs and fixed-size byte
 * images, without file access or kept state. AddDefinition in definitions.cpp decodes the stored
 * prefix, counts an entry in it and encodes it again, so both halves of a pair must use the same
 * offsets.
 */
#include "db/definition_block.h"

#include "db/byte_order.h"

namespace ferrolin {

namespace dfo = definition_offsets;
namespace fo = field_offsets;

// Starting from zeros leaves the reserved bytes 12 to 15 at 0. After one entry with FieldSize 8
// the prefix holds BlockSize 80 (16 + 64), DefRecordSize 8 and FieldCount 1.
DataPrefixBytes EncodeDefinitionBlockPrefix(const DefinitionBlockPrefix& prefix) {
    DataPrefixBytes bytes{};
    PutI32(bytes.data() + dfo::kBlockSize, prefix.BlockSize);
    PutI32(bytes.data() + dfo::kDefRecordSize, prefix.DefRecordSize);
    PutU16(bytes.data() + dfo::kFieldCount, prefix.FieldCount);
    PutU16(bytes.data() + dfo::kHasUntypedField, prefix.HasUntypedField);
    return bytes;
}

// Takes the values as they stand: BlockSize is not compared with FieldCount.
DefinitionBlockPrefix DecodeDefinitionBlockPrefix(const DataPrefixBytes& bytes) {
    DefinitionBlockPrefix prefix;
    prefix.BlockSize = GetI32(bytes.data() + dfo::kBlockSize);
    prefix.DefRecordSize = GetI32(bytes.data() + dfo::kDefRecordSize);
    prefix.FieldCount = GetU16(bytes.data() + dfo::kFieldCount);
    prefix.HasUntypedField = GetU16(bytes.data() + dfo::kHasUntypedField);
    return prefix;
}

FieldDefinitionBytes EncodeFieldDefinition(const FieldDefinition& field) {
    FieldDefinitionBytes bytes{};
    PutU16(bytes.data() + fo::kFieldSize, field.FieldSize);
    PutU16(bytes.data() + fo::kFieldType, field.FieldType);
    PutU16(bytes.data() + fo::kFieldLength, field.FieldLength);
    PutU16(bytes.data() + fo::kDisplayWidth, field.DisplayWidth);
    bytes[fo::kKeyField] = field.KeyField;
    // Only a pointer is passed, so the encoded name has to fit the 52 bytes from offset 12 to 64.
    field.FieldName.EncodeTo(bytes.data() + fo::kFieldName);
    return bytes;
}

FieldDefinition DecodeFieldDefinition(const FieldDefinitionBytes& bytes) {
    FieldDefinition field;
    field.FieldSize = GetU16(bytes.data() + fo::kFieldSize);
    field.FieldType = GetU16(bytes.data() + fo::kFieldType);
    field.FieldLength = GetU16(bytes.data() + fo::kFieldLength);
    field.DisplayWidth = GetU16(bytes.data() + fo::kDisplayWidth);
    field.KeyField = bytes[fo::kKeyField];
    field.FieldName.DecodeFrom(bytes.data() + fo::kFieldName);
    return field;
}

}  // namespace ferrolin
