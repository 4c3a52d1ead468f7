// The DefinitionBlock (the DataBlock of a record with Flags 4): the field definitions of a table.
//
// Prefix, 16 bytes (little-endian):
//     0 i32 BlockSize        16 + 64 * FieldCount
//     4 i32 DefRecordSize    sum of FieldSize over all entries
//     8 u16 FieldCount
//    10 u16 HasUntypedField  1 when an entry has FieldType 0
//    12 reserved (4)
// followed by FieldCount FieldDefinitions of 64 bytes:
//     0 u16 FieldSize   2 u16 FieldType   4 u16 FieldLength   6 reserved (2)
//     8 u16 DisplayWidth   10 reserved (1)   11 byte KeyField
//    12 string[51] FieldName
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "db/data_block.h"
#include "db/short_string.h"

namespace ferrolin {

inline constexpr std::int32_t kFieldDefinitionSize = 64;

namespace definition_offsets {
inline constexpr std::size_t kBlockSize = 0, kDefRecordSize = 4, kFieldCount = 8,
                             kHasUntypedField = 10;
}

namespace field_offsets {
inline constexpr std::size_t kFieldSize = 0, kFieldType = 2, kFieldLength = 4, kDisplayWidth = 8,
                             kKeyField = 11, kFieldName = 12;
}

// Field types of the seeded definitions; 0 marks an untyped field.
inline constexpr std::uint16_t kFieldTypeUntyped = 0;
inline constexpr std::uint16_t kFieldTypeNumber = 5;
inline constexpr std::uint16_t kFieldTypeText = 16;
inline constexpr std::uint16_t kFieldTypeDateTime = 43;

struct DefinitionBlockPrefix {
    std::int32_t BlockSize = kDataPrefixSize;
    std::int32_t DefRecordSize = 0;
    std::uint16_t FieldCount = 0;
    std::uint16_t HasUntypedField = 0;
};

using FieldDefinitionBytes = std::array<std::uint8_t, kFieldDefinitionSize>;

struct FieldDefinition {
    std::uint16_t FieldSize = 0;
    std::uint16_t FieldType = 0;
    std::uint16_t FieldLength = 0;
    std::uint16_t DisplayWidth = 0;
    std::uint8_t KeyField = 0;
    ShortString<51> FieldName;
};

DataPrefixBytes EncodeDefinitionBlockPrefix(const DefinitionBlockPrefix& prefix);
DefinitionBlockPrefix DecodeDefinitionBlockPrefix(const DataPrefixBytes& bytes);

FieldDefinitionBytes EncodeFieldDefinition(const FieldDefinition& field);
FieldDefinition DecodeFieldDefinition(const FieldDefinitionBytes& bytes);

}  // namespace ferrolin
