#include "db/definitions.h"

#include <limits>
#include <string>
#include <vector>

#include "db/index_block.h"
#include "db/pointer_record.h"

namespace ferrolin {

namespace {

// Adds `name` directly after the first child of the list `listName`, or as its first child when
// it has none yet. False, with nothing added, when the list is missing.
bool AddAfterFirstChild(tDataArk& database, std::string_view listName, std::string_view name) {
    if (database.HeaderObject.ScanForString(listName, true) < 1) return false;
    const std::uint8_t direction =
        database.Datapointer.GoRight() == 0 ? kDirectionDown : kDirectionRight;
    database.HeaderObject.AddHeader(direction, name);
    return true;
}

// Fills the room from the end of the file `end` up to `until` with zeros: 0, or the result of
// the write. No write starts beyond the end of the file.
std::int32_t FillUpTo(tDataArk& database, std::int32_t end, std::int64_t until) {
    if (end >= until) return 0;
    const std::vector<std::uint8_t> fill(static_cast<std::size_t>(until - end), 0);
    return database.WriteBlock(fill.data(), static_cast<std::int32_t>(fill.size()));
}

}  // namespace

std::int32_t AddIndex(tDataArk& database, std::string_view name) {
    database.PushPos();
    if (!AddAfterFirstChild(database, "Index", name)) {
        database.PopPos();
        return -1;
    }
    const IndexPayloadBytes payload = NewIndexPayload();
    database.WriteData(payload);
    database.Datapointer.Record.Flags = kFlagIndexBlock;
    database.Datapointer.SavePointer();
    database.PopPos();
    return 0;
}

std::int32_t BeginDefinitions(tDataArk& database, std::string_view tableName) {
    database.DefinitionsPos = 0;
    if (!AddAfterFirstChild(database, "Definitions", tableName)) return -1;
    // FileEnd leaves the file positioned at the end, where the prefix goes.
    const std::int32_t blockPos = database.FileEnd();
    if (blockPos < 0) return -1;
    PointerRecord& record = database.Datapointer.Record;
    record.DataPos = blockPos;
    record.Flags = kFlagDefinitionBlock;
    database.DefinitionsPos = blockPos;
    database.DefinitionsPrefix = EncodeDefinitionBlockPrefix(DefinitionBlockPrefix{});
    return database.WriteBlock(database.DefinitionsPrefix.data(), kDataPrefixSize);
}

std::int32_t AddDefinition(tDataArk& database, const FieldDefinitionBytes& entry) {
    if (database.DefinitionsPos <= 0) return -1;
    DefinitionBlockPrefix prefix = DecodeDefinitionBlockPrefix(database.DefinitionsPrefix);
    if (prefix.FieldCount == std::numeric_limits<std::uint16_t>::max()) return -1;
    // The entry's place follows from the prefix, not from where the last write stopped, so a
    // refused or failed write does not shift the entries after it.
    const std::int64_t entryPos =
        static_cast<std::int64_t>(database.DefinitionsPos) + prefix.BlockSize;
    const std::int32_t end = database.FileEnd();
    if (end < 0 || end > entryPos || entryPos > std::numeric_limits<std::int32_t>::max()) {
        return -1;
    }
    // A write cut short left the file short of this entry's place: the rest of the room before
    // it is filled first.
    FillUpTo(database, end, entryPos);
    database.WriteBlock(entry.data(), kFieldDefinitionSize);
    const FieldDefinition field = DecodeFieldDefinition(entry);
    ++prefix.FieldCount;
    prefix.BlockSize += kFieldDefinitionSize;
    prefix.DefRecordSize += field.FieldSize;
    if (field.FieldType == kFieldTypeUntyped) prefix.HasUntypedField = 1;
    database.DefinitionsPrefix = EncodeDefinitionBlockPrefix(prefix);
    return 0;
}

std::int32_t EndDefinitions(tDataArk& database) {
    const std::int32_t blockPos = database.DefinitionsPos;
    database.DefinitionsPos = 0;
    if (blockPos <= 0 || database.Datapointer.Record.DataPos != blockPos) return -1;
    // After the last entry's write cut short the block would end beyond the file: its room is
    // filled before the record points at it, and the record is not stored when that fails.
    const DefinitionBlockPrefix prefix = DecodeDefinitionBlockPrefix(database.DefinitionsPrefix);
    const std::int32_t end = database.FileEnd();
    if (end < 0) return -1;
    if (FillUpTo(database, end, std::int64_t{blockPos} + prefix.BlockSize) != 0 &&
        !database.Engine().ReadOnly) {
        return -1;
    }
    database.Datapointer.SavePointer();
    if (database.PrepareData() < 0) return -1;
    database.WriteBlock(database.DefinitionsPrefix.data(), kDataPrefixSize);
    return 0;
}

}  // namespace ferrolin
