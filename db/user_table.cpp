#include "db/user_table.h"

#include <array>
#include <string_view>

#include "db/definitions.h"

namespace ferrolin {

namespace {

struct FieldRow {
    std::string_view name;
    std::uint16_t size;
    std::uint16_t type;
    std::uint16_t length;
    std::uint16_t displayWidth;
    std::uint8_t keyField;
};

// "e-post" and "Domene" take 63 bytes for 64 characters; stored files carry these values.
constexpr std::array<FieldRow, 10> kUserFields = {{
    {"Brukernavn", 32, kFieldTypeText, 31, 15, 1},
    {"Gruppe", 32, kFieldTypeText, 31, 15, 0},
    {"Full Navn", 64, kFieldTypeText, 63, 30, 0},
    {"Passord", 32, kFieldTypeText, 31, 10, 0},
    {"e-post", 63, kFieldTypeText, 64, 25, 0},
    {"Domene", 63, kFieldTypeText, 64, 20, 0},
    {"Bruker ID", 4, kFieldTypeNumber, 8, 8, 0},
    {"Sist replikert", 8, kFieldTypeDateTime, 14, 14, 0},
    {"Start replikering", 8, kFieldTypeDateTime, 14, 14, 0},
    {"Repliker Mappe", 128, kFieldTypeText, 127, 30, 0},
}};

}  // namespace

void DefineUserTable(tDataArk& database) {
    database.PushPos();
    BeginDefinitions(database, kUserTableName);
    // One entry, changed row by row: a shorter name leaves the end of a longer one in its room.
    FieldDefinition field;
    for (const FieldRow& row : kUserFields) {
        field.FieldName.Assign(row.name);
        field.FieldSize = row.size;
        field.FieldType = row.type;
        field.FieldLength = row.length;
        field.DisplayWidth = row.displayWidth;
        field.KeyField = row.keyField;
        AddDefinition(database, EncodeFieldDefinition(field));
    }
    EndDefinitions(database);
    database.PopPos();
}

}  // namespace ferrolin
