// The two special payloads of a database's system branch: the empty IndexBlock of an index under
// "Index", and the DefinitionBlock of a table under "Definitions", built one FieldDefinition at a
// time (layouts in index_block.h and definition_block.h).
//
// BeginDefinitions, any number of AddDefinition and EndDefinitions follow one another with no
// other operation on the same database in between: one block is under construction at a time,
// and the Datapointer stays on its record. Like every engine operation they report and count
// their failed writes through WriteBlock and never throw.
#pragma once

#include <cstdint>
#include <string_view>

#include "db/data_ark.h"
#include "db/definition_block.h"

namespace ferrolin {

// Adds the record `name` (cut to 255 characters) directly after the first child of "Index", with
// an empty IndexBlock and Flags 32. 0; -1, with nothing written, when the database has no
// "Index". The current record and the position stack are as they were before.
std::int32_t AddIndex(tDataArk& database, std::string_view name);

// Adds the record `tableName` directly after the first child of "Definitions" (so each later
// table comes ahead of the ones defined before it), points it at the end of the file with Flags 4
// (in its image; EndDefinitions stores it) and appends a prefix with BlockSize 16. The result of
// the prefix write; -1, with nothing written, when the database has no "Definitions". The new
// record is current.
std::int32_t BeginDefinitions(tDataArk& database, std::string_view tableName);

// Appends one entry to the block under construction and counts it in DefinitionsPrefix, also
// when the write is refused or fails. 0; -1, with nothing written or counted, when no block is
// under construction, the block holds 65,535 entries already, or something else has been appended
// behind it (the entry would overwrite it).
std::int32_t AddDefinition(tDataArk& database, const FieldDefinitionBytes& entry);

// Stores the table's record and rewrites the block's prefix in place with its final values; the
// block is then complete. When the file ends before the block's last entry (its write was cut
// short), the rest of the block is filled with zeros first. 0; -1, with nothing written, when no
// block is under construction or the current record is not the one it belongs to; -1 with the
// record not stored when that filling fails.
std::int32_t EndDefinitions(tDataArk& database);

}  // namespace ferrolin
