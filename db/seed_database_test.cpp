// The skeleton of a new database, its index and its table definitions, as bytes in the file.
#include "db/seed_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/byte_order.h"
#include "db/definitions.h"
#include "db/index_block.h"
#include "db/testing/database_fixture.h"
#include "db/testing/open_database_fixture.h"
#include "platform/fakes/memory_settings_store.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Reads a 32-bit number from bytes taken from the file. The offset is not checked against the
// length, so the tests compare the block's size first.
std::int32_t I32(const std::string& bytes, std::size_t at) {
    return GetI32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}
std::uint16_t U16(const std::string& bytes, std::size_t at) {
    return GetU16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}

// Starts from a file that holds only its FileHeader and fixes the engine and settings values that
// go into the version lines, so that the text can be compared in full. The helpers read names and
// links back from the file, except Find, which uses the engine's own search.
class Seeding : public DatabaseFixture {
protected:
    Seeding() {
        engine_.ProgramPath = "C:\\Programmer\\Ferrolin\\ferrolin.exe";
        engine_.UserName = "kari";
        engine_.OsDescription = "Windows NT/2000/XP 5.1.2600";
        settings_.Put("STANDARD", "FulltNavn", "Kari Nordmann");
        settings_.Put("STANDARD", "Firma_Navn", "Nordmann AS");
    }

    // The name of the record at `position`, read from the file.
    std::string NameAt(std::int32_t position) {
        const PointerRecord record = RecordAt(position);
        // A HeaderPos of 0 means that the record has no name.
        if (record.HeaderPos == 0) return "";
        const std::string header = Bytes(record.HeaderPos, kHeaderRecordSize);
        // Byte 8 holds the name's length and the text starts at byte 9: for "System" that is 6 and
        // bytes 9 to 14. The cast keeps lengths above 127, such as a name cut to 255, from turning
        // negative where char is signed.
        return header.substr(9, static_cast<unsigned char>(header[8]));
    }

    // The tree below `first` as the file holds it: one line per record, "name flags", indented by
    // two blanks per level (Right is the first child, Down the next sibling).
    void Outline(std::int32_t first, int depth, std::vector<std::string>& lines) {
        // The limit of 100 lines is shared by all levels, and a line is added before each descent,
        // so links that form a circle end the walk too, both down and right.
        for (std::int32_t at = first; at != 0 && lines.size() < 100; at = RecordAt(at).Down) {
            const PointerRecord record = RecordAt(at);
            const std::string indent(2 * static_cast<std::size_t>(depth), ' ');
            lines.push_back(indent + NameAt(at) + " " + std::to_string(record.Flags));
            Outline(record.Right, depth + 1, lines);
        }
    }
    // Starts below the root, which has no line of its own.
    std::vector<std::string> Outline() {
        std::vector<std::string> lines;
        Outline(RecordAt(0).Down, 0, lines);
        return lines;
    }

    // The position of the first record named `name`, through the engine's search.
    std::int32_t Find(const std::string& name) {
        // Returns -1 when nothing matches. A hit becomes the current record, which callers use to
        // go on from it.
        return ark_.HeaderObject.ScanForString(name, true);
    }

    std::vector<std::string> VersionLines() {
        std::vector<std::string> lines;
        // System lies at 256, directly behind the FileHeader, and its first child is Version.
        const std::int32_t version = RecordAt(256).Right;
        // Stops at 20 lines, so that a circular list gives a wrong result instead of an endless
        // loop.
        for (std::int32_t at = RecordAt(version).Right; at != 0 && lines.size() < 20;
             at = RecordAt(at).Down) {
            lines.push_back(NameAt(at));
        }
        return lines;
    }

    MemorySettingsStore settings_;
};

// In the order in which they are stored. Tests replace entries by index: 5 is the author, 6 the
// company and 8 the file name.
const std::vector<std::string> kVersionLines = {
    "Tarvolen Pelmoran 1.7.1 10.01.2011",
    "Build: 30.01.2011 #364",
    "Create Mode: Enbruker",
    "Program file: C:\\Programmer\\Ferrolin\\ferrolin.exe",
    "Username: kari",
    "Author: Kari Nordmann",
    "Company: Nordmann AS",
    "Created: 22.12.2024 10:00:00",
    "",  // the file name, set in the test
    "OS: Windows NT/2000/XP 5.1.2600",
};

// A named record takes 520 bytes, 256 for itself and 264 for its name. Eighteen of them come
// before "Standard": 256 + 18 * 520 = 9616. Its 1052-byte index block starts at 10136 and ends at
// 11188; sixteen more records lead to the user table at 19508. That table's 656-byte block starts
// at 20028 and ends the file at 20684.
TEST_F(Seeding, ANewDatabaseHasTheWholeSkeletonAtItsKnownPositions) {
    SeedDatabase(ark_, settings_);
    EXPECT_EQ(FileSize(), 20684);
    EXPECT_EQ(RecordAt(0).Down, 256);
    EXPECT_EQ(NameAt(256), "System");
    // The block flag replaces the 1 that a plain header carries: 32 here, not 33.
    EXPECT_EQ(RecordAt(9616).Flags, 32);
    EXPECT_EQ(NameAt(9616), "Standard");
    EXPECT_EQ(RecordAt(9616).DataPos, 10136);
    EXPECT_EQ(NameAt(19508), "Database Bruker");
    EXPECT_EQ(RecordAt(19508).DataPos, 20028);
    EXPECT_EQ(RecordAt(19508).Flags, 4);

    std::vector<std::string> expected = {"System 1", "  Version 1"};
    // Takes each line by value, because the empty entry is filled in here and the shared list must
    // stay as it is.
    for (std::string line : kVersionLines) {
        if (line.empty()) line = "Original File Name: " + fileName_;
        expected.push_back("    " + line + " 1");
    }
    // The outline follows the links and not the order of writing: "Database Bruker" is written
    // last of all but stands under "Definitions".
    for (const char* line : {"  Definitions 1",
                             "    User 1",
                             "    Database Bruker 4",
                             "  Programs 1",
                             "    User 1",
                             "  Index 1",
                             "    User 1",
                             "    Standard 32",
                             "  Deleted 1",
                             "    User 1",
                             "  SystemRegister 1",
                             "    User 1",
                             "  Services 1",
                             "    User 1",
                             "  Filelinks 1",
                             "    User 1",
                             "  Documents 1",
                             "    User 1",
                             "  Users 1",
                             "    Administrators 1",
                             "  Replicate 1",
                             "    User 1",
                             "Data 1",
                             "  ** Ingen data (denne linjen kan endres elles slettes) ** 1"}) {
        expected.push_back(line);
    }
    EXPECT_THAT(Outline(), ElementsAreArray(expected));
}

// Opening a database continues from this state, so a leftover stack entry or another current
// record would carry over into it.
TEST_F(Seeding, LeavesThePlaceholderCurrentAndTheStackEmpty) {
    SeedDatabase(ark_, settings_);
    EXPECT_EQ(ark_.PosStack.top, 0);
    EXPECT_EQ(ark_.HeaderObject.ReadHeader(), kDataPlaceholderName);
    // What opening a database does next: the first record right of "Data".
    ASSERT_GT(Find("Data"), 0);
    ASSERT_EQ(ark_.Datapointer.GoRight(), 0);
    EXPECT_EQ(ark_.HeaderObject.ReadHeader(),
              "** Ingen data (denne linjen kan endres elles slettes) **");
}

TEST_F(Seeding, WithoutSystemRecordsOnlyTheVersionLinesAndData) {
    engine_.AutoCreateRecords = 1;
    SeedDatabase(ark_, settings_);
    // Fourteen records of 520 bytes behind the 256-byte FileHeader: System, Version, its ten
    // lines, Data and the placeholder.
    EXPECT_EQ(FileSize(), 7536);
    EXPECT_EQ(NameAt(RecordAt(256).Down), "Data");
    // Data ends the top level.
    EXPECT_EQ(RecordAt(RecordAt(256).Down).Down, 0);
    EXPECT_EQ(Find("Definitions"), -1);
    EXPECT_EQ(Find("Index"), -1);
    EXPECT_EQ(Outline().size(), 14u);
    EXPECT_EQ(ark_.PosStack.top, 0);
    EXPECT_EQ(ark_.HeaderObject.ReadHeader(), kDataPlaceholderName);
}

TEST_F(Seeding, VersionLinesNameTheEngineTheCreatorAndTheFile) {
    settings_.Put("STANDARD", "FulltNavn", "");
    settings_.Put("STANDARD", "Firma_Navn", "");
    // The same setting in another section must not be picked up.
    settings_.Put("PELMORAN-SERVER", "FulltNavn", "not from here");
    engine_.AutoCreateRecords = 1;
    SeedDatabase(ark_, settings_);
    std::vector<std::string> expected = kVersionLines;
    // An empty setting leaves the label with its trailing blank; the line is not dropped.
    expected[5] = "Author: ";
    expected[6] = "Company: ";
    expected[8] = "Original File Name: " + fileName_;
    EXPECT_THAT(VersionLines(), ElementsAreArray(expected));
}

// The label counts towards the 255 characters: "Program file: " has 14 and the drive 3, which
// leaves 238; "Author: " leaves 247 of 300, and "OS: " leaves 251 of 252, a cut of a single
// character.
TEST_F(Seeding, LongVersionLinesAreCutTo255Characters) {
    engine_.ProgramPath = "C:\\" + std::string(300, 'p');
    engine_.OsDescription = std::string(252, 'o');
    settings_.Put("STANDARD", "FulltNavn", std::string(300, 'a'));
    engine_.AutoCreateRecords = 1;
    SeedDatabase(ark_, settings_);
    const std::vector<std::string> lines = VersionLines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[3], "Program file: C:\\" + std::string(238, 'p'));
    EXPECT_EQ(lines[5], "Author: " + std::string(247, 'a'));
    EXPECT_EQ(lines[9], "OS: " + std::string(251, 'o'));
    // The same size as with short lines, since a name takes 264 bytes whatever its length.
    EXPECT_EQ(FileSize(), 7536);
}

// Writes are refused but the sequence still runs to its end, so pushes and pops must balance even
// when no record was stored.
TEST_F(Seeding, AReadOnlyDatabaseKeepsOnlyItsFileHeader) {
    const std::string before = Bytes(0);
    ASSERT_EQ(before.size(), 256u);
    for (const std::int32_t records : {0, 1}) {
        engine_.ReadOnly = true;
        engine_.AutoCreateRecords = records;
        // Each round starts on the root, as SeedDatabase requires, whatever the round before left
        // current.
        ark_.Datapointer.LoadPointer(0);
        SeedDatabase(ark_, settings_);
        EXPECT_EQ(Bytes(0), before) << "AutoCreateRecords " << records;
        EXPECT_EQ(ark_.PosStack.top, 0);
    }
}

TEST_F(Seeding, TheIndexBlockIsEmptyWithItsOwnLength) {
    SeedDatabase(ark_, settings_);
    const std::string block = Bytes(10136, kIndexBlockSize);
    ASSERT_EQ(block.size(), 1052u);
    // Two lengths are stored: 1052 for the whole block with its 16-byte prefix, and 1036 at offset
    // 16 for what follows the prefix, itself included: 4 + 1032.
    EXPECT_EQ(I32(block, 0), 1052);
    EXPECT_EQ(block.substr(4, 12), std::string(12, '\0'));
    EXPECT_EQ(I32(block, 16), 1036);
    EXPECT_EQ(block.substr(20), std::string(1032, '\0'));
}

// The expected values of one 64-byte field entry; the name's length is kept beside it in the table
// of rows.
struct FieldRow {
    std::string room;  // the name's 10 first room bytes, what earlier names left included
    std::uint16_t size, type, length, width;
    std::uint8_t key;
};

// Ten entries of 64 bytes behind a 16-byte prefix make 656. The prefix holds that size, then 434,
// the sum of the ten field sizes, then the number of fields.
TEST_F(Seeding, TheUserTableHasItsTenFieldsByteForByte) {
    SeedDatabase(ark_, settings_);
    const std::string block = Bytes(20028);
    ASSERT_EQ(block.size(), 656u);
    EXPECT_EQ(block.substr(0, 16),
              std::string("\x90\x02\0\0\xb2\x01\0\0\x0a\0\0\0\0\0\0\0", 16));  // 656 434 10 0
    // A shorter name leaves the tail of earlier ones behind it: the 9 characters of "Full Navn"
    // are followed by the last "n" of "Gruppenavn", and "Passord" then leaves "vnn" standing. The
    // length byte tells where the real name ends.
    const std::vector<std::pair<std::size_t, FieldRow>> rows = {
        {10, {"Brukernavn", 32, 16, 31, 15, 1}}, {6, {"Gruppenavn", 32, 16, 31, 15, 0}},
        {9, {"Full Navnn", 64, 16, 63, 30, 0}},  {7, {"Passordvnn", 32, 16, 31, 10, 0}},
        {6, {"e-postdvnn", 63, 16, 64, 25, 0}},  {6, {"Domenedvnn", 63, 16, 64, 20, 0}},
        {9, {"Bruker IDn", 4, 5, 8, 8, 0}},      {14, {"Sist repli", 8, 43, 14, 14, 0}},
        {17, {"Start repl", 8, 43, 14, 14, 0}},  {14, {"Repliker M", 128, 16, 127, 30, 0}},
    };
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // Entry `index` starts at 16 + 64 * index, so the tenth starts at 592 and ends with the
        // block at 656.
        const std::string entry = block.substr(16 + 64 * index, 64);
        const auto& [nameLength, row] = rows[index];
        SCOPED_TRACE("field " + std::to_string(index + 1));
        EXPECT_EQ(U16(entry, 0), row.size);
        EXPECT_EQ(U16(entry, 2), row.type);
        EXPECT_EQ(U16(entry, 4), row.length);
        EXPECT_EQ(U16(entry, 6), 0);
        EXPECT_EQ(U16(entry, 8), row.width);
        EXPECT_EQ(entry[10], '\0');
        EXPECT_EQ(static_cast<std::uint8_t>(entry[11]), row.key);
        EXPECT_EQ(static_cast<std::size_t>(entry[12]), nameLength);
        EXPECT_EQ(entry.substr(13, 10), row.room);
    }
    // The longest name, "Start replikering", is the last to reach into the room; beyond it zeros.
    EXPECT_EQ(block.substr(16 + 64 * 9 + 13, 51), "Repliker Mappeing" + std::string(34, '\0'));
}

// A new table is linked in as the first one behind "User" and pushes the earlier table down, so
// the links on both sides are checked.
TEST_F(Seeding, ALaterTableLandsDirectlyAfterUser) {
    SeedDatabase(ark_, settings_);
    const std::int32_t user = RecordAt(Find("Definitions")).Right;
    const std::int32_t userTable = RecordAt(user).Down;
    ASSERT_EQ(NameAt(userTable), "Database Bruker");
    // The record and its name take 520 bytes at the old end of the file; the table's block begins
    // right behind them.
    const std::int64_t blockPos = FileSize() + 520;
    EXPECT_EQ(BeginDefinitions(ark_, "Kunder"), 0);
    FieldDefinition field;
    field.FieldSize = 12;
    field.FieldType = kFieldTypeUntyped;
    field.FieldName.Assign("Kode");
    EXPECT_EQ(AddDefinition(ark_, EncodeFieldDefinition(field)), 0);
    EXPECT_EQ(EndDefinitions(ark_), 0);

    const std::int32_t table = RecordAt(user).Down;
    EXPECT_EQ(NameAt(table), "Kunder");
    EXPECT_EQ(RecordAt(table).Down, userTable);
    EXPECT_EQ(RecordAt(userTable).Up, table);
    EXPECT_EQ(RecordAt(table).Flags, 4);
    EXPECT_EQ(RecordAt(table).DataPos, blockPos);
    EXPECT_EQ(FileSize(), blockPos + 16 + 64);
    const std::string block = Bytes(blockPos);
    // 0x50 is 80, the prefix and one entry; 0x0c is 12, the size of the only field; the 1 at
    // offset 8 is the number of fields.
    EXPECT_EQ(block.substr(0, 16), std::string("\x50\0\0\0\x0c\0\0\0\x01\0\x01\0\0\0\0\0", 16));
    EXPECT_EQ(block.substr(16 + 12, 5), "\x04Kode");
}

// Both calls must refuse when no table was begun, and again after a begin that failed, so a failed
// begin leaves no half-started table behind.
TEST_F(Seeding, DefinitionsWithoutATableUnderConstructionWriteNothing) {
    engine_.AutoCreateRecords = 1;
    SeedDatabase(ark_, settings_);
    const std::string before = Bytes(0);
    const FieldDefinitionBytes entry{};
    EXPECT_EQ(AddDefinition(ark_, entry), -1);
    EXPECT_EQ(EndDefinitions(ark_), -1);
    // No "Definitions" to put a table under, and no "Index" for an index.
    EXPECT_EQ(BeginDefinitions(ark_, "Kunder"), -1);
    EXPECT_EQ(AddDefinition(ark_, entry), -1);
    EXPECT_EQ(EndDefinitions(ark_), -1);
    EXPECT_EQ(AddIndex(ark_, "Navn"), -1);
    EXPECT_EQ(Bytes(0), before);
    EXPECT_EQ(ark_.PosStack.top, 0);
}

// Entries are written in sequence behind the block's prefix, so a table can take one only while
// its block is still the last thing in the file.
TEST_F(Seeding, AnEntryNeverOverwritesWhatWasAppendedBehindTheBlock) {
    SeedDatabase(ark_, settings_);
    ASSERT_EQ(BeginDefinitions(ark_, "Kunder"), 0);
    const std::int32_t table = ark_.Datapointer.Record.Pos;
    // Keeps the table current across the insertion, so that the refusal comes from the file's
    // growth and not from standing on another record.
    ark_.PushPos();
    Add(1, "Noe annet");  // breaks the sequence: something follows the prefix now
    ark_.PopPos();
    const std::string before = Bytes(0);
    EXPECT_EQ(AddDefinition(ark_, FieldDefinitionBytes{}), -1);
    EXPECT_EQ(Bytes(0), before);
    EXPECT_EQ(ark_.Datapointer.Record.Pos, table);
}

// The first entry fails after 10 bytes, yet the call returns 0 and the entry keeps its place. The
// second must therefore land at 64 bytes behind the prefix and not directly after the 10.
TEST_F(Seeding, AFailedWriteDoesNotShiftTheEntriesAfterIt) {
    SeedDatabase(ark_, settings_);
    ASSERT_EQ(BeginDefinitions(ark_, "Kunder"), 0);
    const std::int32_t blockPos = ark_.DefinitionsPos;
    FieldDefinition field;
    field.FieldSize = 1;
    field.FieldType = kFieldTypeText;
    files_.FailWrite(1, kErrorDiskFull, 10);
    field.FieldName.Assign("En");
    EXPECT_EQ(AddDefinition(ark_, EncodeFieldDefinition(field)), 0);
    field.FieldName.Assign("To");
    EXPECT_EQ(AddDefinition(ark_, EncodeFieldDefinition(field)), 0);
    EXPECT_EQ(EndDefinitions(ark_), 0);
    // Offset 12 within the second entry is its name's length byte, followed by the name.
    EXPECT_EQ(Bytes(blockPos + 16 + 64 + 12, 3), "\x02To");
    const std::string prefix = Bytes(blockPos, 16);
    // Both entries count, the failed one too: 16 + 128 = 144 bytes, field sizes 1 + 1 = 2, and two
    // fields.
    EXPECT_EQ(I32(prefix, 0), 16 + 2 * 64);
    EXPECT_EQ(I32(prefix, 4), 2);
    EXPECT_EQ(U16(prefix, 8), 2);
    // 112 is the Windows error code for a full disk.
    EXPECT_THAT(NewLogLines(), testing::Contains(testing::HasSubstr("PELAPI: ERROR 112 ")));
}

class SeedingOnOpen : public OpenDatabaseFixture {};

// Seeds through the real open instead of a direct call, once with and once without the system
// records, each time in a new file.
TEST_F(SeedingOnOpen, ANewDatabaseHasItsKnownSizeAndStandsOnThePlaceholder) {
    Setting("AutoCreateDatabase", "1");
    // Read from the standard section, where the open leaves the settings before it seeds.
    settings_.Put("STANDARD", "FulltNavn", "Kari Nordmann");
    // Would show up in the author line if the open left the settings in the server's section.
    settings_.Put("PELMORAN-SERVER", "FulltNavn", "not from here");
    for (const std::string records : {"0", "1"}) {
        SCOPED_TRACE("AutoCreateRecords " + records);
        const std::string name = root_.Path("new" + records + ".pdb");
        Setting("AutoCreateRecords", records);
        Open(name);
        EXPECT_EQ(CurrentName(), kDataPlaceholderName);
        EXPECT_EQ(ark_.PosStack.top, 0);
        EXPECT_GT(ark_.HeaderObject.ScanForString("Author: Kari Nordmann", true), 0);
        // "Definitions" may be found only when AutoCreateRecords is 0.
        EXPECT_EQ(ark_.HeaderObject.ScanForString("Definitions", true) > 0, records == "0");
        Close();
        EXPECT_EQ(FileBytes(name).size(), records == "0" ? 20684u : 7536u);
    }
}

// The last entry's write cut short: the block's room is filled at the end, so the record never
// points at a block that ends beyond the file; when even that fails, the record is not stored.
TEST_F(Seeding, ABlockWhoseLastEntryWasCutShortIsFilledBeforeTheRecordPointsAtIt) {
    for (const bool fillFails : {false, true}) {
        SCOPED_TRACE(fillFails);
        ark_.Datapointer.LoadPointer(0);
        // Only the first round seeds; the second goes back to the root and begins another table in
        // the same database.
        if (!fillFails) SeedDatabase(ark_, settings_);
        ASSERT_EQ(BeginDefinitions(ark_, "Kunder"), 0);
        const std::int32_t table = ark_.Datapointer.Record.Pos;
        const std::int32_t blockPos = ark_.DefinitionsPos;
        // Write 1 is the entry, of which 10 bytes arrive. Write 2 is the filling done by
        // EndDefinitions, which fails in the second round only.
        files_.FailWrite(1, kErrorDiskFull, 10);
        if (fillFails) files_.FailWrite(2, kErrorDiskFull);
        EXPECT_EQ(AddDefinition(ark_, FieldDefinitionBytes{}), 0);
        EXPECT_EQ(EndDefinitions(ark_), fillFails ? -1 : 0);
        files_.ClearFaults();
        // Filled, the block ends at its full 16 + 64 bytes. Otherwise the file ends after the 10
        // bytes that arrived, and the record keeps DataPos 0 instead of pointing at a block that
        // is cut off.
        EXPECT_EQ(FileSize(), fillFails ? blockPos + 16 + 10 : blockPos + 16 + 64);
        EXPECT_EQ(RecordAt(table).DataPos, fillFails ? 0 : blockPos);
    }
}

}  // namespace
}  // namespace ferrolin
