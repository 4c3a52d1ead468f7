#include "db/definition_block.h"

#include "db/byte_order.h"

namespace ferrolin {

DataPrefixBytes EncodeDefinitionBlockPrefix(const DefinitionBlockPrefix& prefix) {
    DataPrefixBytes bytes{};
    PutI32(bytes.data() + 0, prefix.BlockSize);
    PutI32(bytes.data() + 4, prefix.DefRecordSize);
    PutU16(bytes.data() + 8, prefix.FieldCount);
    PutU16(bytes.data() + 10, prefix.HasUntypedField);
    return bytes;
}

DefinitionBlockPrefix DecodeDefinitionBlockPrefix(const DataPrefixBytes& bytes) {
    DefinitionBlockPrefix prefix;
    prefix.BlockSize = GetI32(bytes.data() + 0);
    prefix.DefRecordSize = GetI32(bytes.data() + 4);
    prefix.FieldCount = GetU16(bytes.data() + 8);
    prefix.HasUntypedField = GetU16(bytes.data() + 10);
    return prefix;
}

FieldDefinitionBytes EncodeFieldDefinition(const FieldDefinition& field) {
    FieldDefinitionBytes bytes{};
    PutU16(bytes.data() + 0, field.FieldSize);
    PutU16(bytes.data() + 2, field.FieldType);
    PutU16(bytes.data() + 4, field.FieldLength);
    PutU16(bytes.data() + 8, field.DisplayWidth);
    bytes[11] = field.KeyField;
    field.FieldName.EncodeTo(bytes.data() + 12);
    return bytes;
}

FieldDefinition DecodeFieldDefinition(const FieldDefinitionBytes& bytes) {
    FieldDefinition field;
    field.FieldSize = GetU16(bytes.data() + 0);
    field.FieldType = GetU16(bytes.data() + 2);
    field.FieldLength = GetU16(bytes.data() + 4);
    field.DisplayWidth = GetU16(bytes.data() + 8);
    field.KeyField = bytes[11];
    field.FieldName.DecodeFrom(bytes.data() + 12);
    return field;
}

}  // namespace ferrolin
