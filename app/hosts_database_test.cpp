// The database stages of a run: opening the hosts database, reading its "Hosts" column behind the
// local entries, and "-return" writing the local-only entries back before closing it.
#include "app/hosts_database.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/hosts_error.h"
#include "app/testing/hosts_database_fixture.h"
#include "db/error_message_table.h"
#include "db/open_database.h"
#include "db/write_lock.h"
#include "platform/fakes/counting_file_system.h"
#include "platform/fakes/fault_injecting_file_system.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class HostsDatabaseTest : public HostsDatabaseFixture {
protected:
    // One run's stages on `table`: open, read, mark duplicates, then return (when asked) and
    // close. The result of the read.
    bool RunStages(HostTable& table, bool returnWanted, const std::string& fileName = "") {
        RunOptions options;
        options.DatabaseFileName = fileName;
        options.ReturnWanted = returnWanted;
        stages_->OpenHostsDatabase(options);
        if (!stages_->ReadDatabaseHosts(table)) return false;
        MarkDuplicates(table);
        EXPECT_TRUE(stages_->ReturnAndCloseDatabase(options, table));
        return true;
    }
    // Another PC on the default database: its own database object, with its own open file.
    std::unique_ptr<tDataArk> OpenOtherDatabase() {
        auto other = std::make_unique<tDataArk>(log_, engine_, clock_);
        OpenDatabase(*other, {files_, settings_}, defaultDatabase_);
        EXPECT_TRUE(other->IsOpen());
        return other;
    }
    std::vector<HostEntry> Entries(const HostTable& table) {
        return {table.entries.begin(), table.entries.begin() + table.Count};
    }
    std::string Origins(const HostTable& table) {
        return {table.Origin.begin(), table.Origin.begin() + table.Count};
    }
    // The lines logged so far that begin with `prefix`; the engine's own lines are not the
    // stages'.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : log_.lines) {
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        }
        return lines;
    }
    std::vector<std::string> Warnings() { return LinesStartingWith("ADVARSEL:"); }
    std::vector<HostEntry> StoredEntries(const std::string& fileName) {
        std::vector<HostEntry> entries;
        for (const StoredHost& host : StoredColumn(fileName)) entries.push_back(host.entry);
        return entries;
    }
};

TEST_F(HostsDatabaseTest, LocalEntriesFirstThenTheColumnTopToBottom) {
    const HostEntry a = Host("10.0.0.1", "a"), b = Host("10.0.0.2", "b");
    const HostEntry p = Host("10.1.0.1", "p", "p.example", "first"), q = Host("10.1.0.2", "q"),
                    r = Host("10.1.0.3", "r");
    BuildHostsDatabase(defaultDatabase_, {{p}, {q}, {r}});
    AddLocal(*table_, {a, b});
    RunOptions options;
    stages_->OpenHostsDatabase(options);
    EXPECT_EQ(options.DatabaseFileName, defaultDatabase_);
    ASSERT_TRUE(stages_->ReadDatabaseHosts(*table_));
    EXPECT_EQ(Origins(*table_), "HHPPP");
    EXPECT_THAT(Entries(*table_), ElementsAre(a, b, p, q, r));
    EXPECT_EQ(table_->LocalCount, 2);
    EXPECT_THAT(Warnings(), IsEmpty());
}

TEST_F(HostsDatabaseTest, TheDefaultFolderIsResolvedAlsoForANamedDatabase) {
    const std::string named = root_.Path("named.pdb");
    BuildHostsDatabase(named, {{Host("10.1.0.1", "p")}});
    ASSERT_TRUE(RunStages(*table_, false, named));
    EXPECT_TRUE(root_.Exists(root_.Path("data\\pelmoran")));
    EXPECT_FALSE(root_.Exists(defaultDatabase_));
    EXPECT_EQ(Origins(*table_), "P");
}

TEST_F(HostsDatabaseTest, PayloadsShorterLongerOrMissingFillTheEntryFromItsStart) {
    std::string longPayload(500, 'x');
    const HostEntryBytes bytes = EncodeHostEntry(Host("10.1.0.9", "long", "long.example", "c"));
    longPayload.replace(0, bytes.size(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Up to the end of the host name: the comment is missing.
    const HostEntryBytes named = EncodeHostEntry(Host("10.1.0.8", "short"));
    const std::string shortPayload(reinterpret_cast<const char*>(named.data()), 176);
    const std::vector<std::int32_t> positions = BuildHostsDatabase(
        defaultDatabase_, {HostRecord::WithoutData(), HostRecord::WithPayload(shortPayload),
                           HostRecord::WithPayload(longPayload)});
    ASSERT_TRUE(RunStages(*table_, false));
    // A record without data is an empty entry, which no PC gets.
    EXPECT_THAT(Entries(*table_), ElementsAre(Host("10.1.0.8", "short"),
                                              Host("10.1.0.9", "long", "long.example", "c")));
    EXPECT_EQ(Origins(*table_), "PP");
    const std::string at = "ADVARSEL: Vertsposten p\xE5 posisjon ";
    EXPECT_THAT(Warnings(),
                ElementsAre(at + std::to_string(positions[0]) + " i " + defaultDatabase_ +
                                " er ikke brukt: \"\" is not an IPv4 address (four numbers 0 to "
                                "255 separated by dots, without leading zeros, such as 10.0.0.21) "
                                "(pdbtool check viser den).",
                            at + std::to_string(positions[2]) + " i " + defaultDatabase_ +
                                " har 500 byte; de f\xF8rste 432 er brukt."));
    EXPECT_EQ(log_.WarningCount(), 2);
    EXPECT_EQ(log_.ErrorCount(), 0);
    EXPECT_EQ(stages_->RejectedCount(), 1);
    EXPECT_TRUE(stages_->ColumnCutShort());
    EXPECT_FALSE(stages_->ListDamaged());
}

TEST_F(HostsDatabaseTest, TheRunEndsWithoutADatabaseOrItsHostsHeader) {
    struct Case {
        const char* name;
        bool exists;
        bool autoCreate;
        std::string line;
    };
    const std::string notOpen =
        "ADVARSEL: Databasen " + defaultDatabase_ + " er ikke \xE5pen. Ingen hostfil er skrevet.";
    const std::string noHeader = "ADVARSEL: Databasen " + defaultDatabase_ +
                                 " har ingen liste \"Hosts\". Ingen hostfil er skrevet.";
    const std::vector<Case> cases = {
        {"missing", false, false, notOpen},
        {"created", false, true, noHeader},
        {"without Hosts", true, false, noHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(root_.NativePath(defaultDatabase_));
        if (c.exists) {
            BuildHostsDatabase(defaultDatabase_, {});
            // Renamed, so that the search finds no "Hosts".
            tDataArk db(log_, engine_, clock_);
            OpenDatabase(db, {files_, settings_}, defaultDatabase_);
            ASSERT_GT(db.HeaderObject.ScanForString("Hosts", true), 0);
            db.HeaderObject.WriteHeader("Other");
            CloseDatabase(db);
        }
        settings_.Put("PELMORAN-SERVER", "AutoCreateDatabase", c.autoCreate ? "1" : "0");
        const auto table = std::make_unique<HostTable>();
        AddLocal(*table, {Host("10.0.0.1", "a")});
        log_.lines.clear();
        EXPECT_FALSE(RunStages(*table, true));
        EXPECT_EQ(table->Count, 1);
        EXPECT_EQ(Warnings().back(), c.line);
        EXPECT_EQ(root_.Exists(defaultDatabase_), c.exists || c.autoCreate);
        CloseDatabase(database_);
    }
}

// A line that gave way or was dropped as removed shares its address with no line of the file: the
// PC's own line of that address is returned.
TEST_F(HostsDatabaseTest, AnAddressSharedOnlyWithADroppedLineIsReturned) {
    BuildHostsDatabase(defaultDatabase_, {{Host("10.1.0.1", "p")}});
    const auto table = std::make_unique<HostTable>();
    AddLocal(*table, {Host("10.0.0.99", "removed"), Host("10.0.0.99", "mine")});
    table->Origin[0] = kOriginDuplicate;
    ASSERT_TRUE(RunStages(*table, true));
    EXPECT_THAT(StoredEntries(defaultDatabase_),
                ElementsAre(Host("10.1.0.1", "p"), Host("10.0.0.99", "mine")));
}

// Two of the PC's own lines of one address stay out: the list holds one entry per address, whose
// central entry would then take the place of both lines.
TEST_F(HostsDatabaseTest, ReturnAddsTheLocalOnlyEntriesAtTheBottomOnce) {
    const HostEntry p = Host("10.1.0.1", "p"), q = Host("10.1.0.2", "q");
    BuildHostsDatabase(defaultDatabase_, {{p}, {q}});
    const HostEntry local = Host("10.0.0.1", "a", "a.example", "mine");
    const HostEntry beaten = Host("10.1.0.2", "q-local");
    const HostEntry older = Host("10.0.0.2", "old"), newer = Host("10.0.0.2", "new");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const auto table = std::make_unique<HostTable>();
        AddLocal(*table, {local, beaten, older, newer});
        ASSERT_TRUE(RunStages(*table, true));
        const std::vector<StoredHost> column = StoredColumn(defaultDatabase_);
        ASSERT_EQ(column.size(), 3u);
        EXPECT_THAT(StoredEntries(defaultDatabase_), ElementsAre(p, q, local));
        for (std::size_t i = 2; i < 3; ++i) {
            EXPECT_EQ(column[i].flags, kFlagsReturnedHost);
            EXPECT_EQ(column[i].listTag, kBuiltRecordListTag);
        }
    }
    EXPECT_FALSE(database_.IsOpen());
}

// With no local-only entry left, "-return" costs the file server nothing more than a plain run:
// no lock, nothing read again, nothing written.
TEST_F(HostsDatabaseTest, ReturnWithNothingToReturnLeavesTheFileAndItsLockAlone) {
    const HostEntry p = Host("10.1.0.1", "p"), q = Host("10.1.0.2", "q");
    BuildHostsDatabase(defaultDatabase_, {{p}, {q}});
    const std::string before = root_.ReadBytes(defaultDatabase_);
    CountingFileSystem counted(files_, defaultDatabase_);
    const FolderPath folderPath = [this](const std::string& name) {
        return root_.Path(name) + "\\";
    };
    std::vector<RoundTripCounts> runs;
    for (const bool returnWanted : {false, true}) {
        SCOPED_TRACE(returnWanted);
        tDataArk database(log_, engine_, clock_);
        HostsDatabase stages(database, {counted, settings_}, folderPath, log_);
        const auto table = std::make_unique<HostTable>();
        AddLocal(*table, {Host("10.1.0.2", "q-local"), Host("10.1.0.1", "p-local")});
        RunOptions options;
        options.DatabaseFileName = defaultDatabase_;
        options.ReturnWanted = returnWanted;
        counted.ResetCounts();
        stages.OpenHostsDatabase(options);
        ASSERT_TRUE(stages.ReadDatabaseHosts(*table));
        MarkDuplicates(*table);
        ASSERT_EQ(Origins(*table), "DDPP");
        EXPECT_TRUE(stages.ReturnAndCloseDatabase(options, *table));
        runs.push_back(counted.Counts());
        EXPECT_EQ(runs.back().locks, 0u);
        EXPECT_EQ(runs.back().writes, 0u);
        EXPECT_EQ(root_.ReadBytes(defaultDatabase_), before);
    }
    EXPECT_EQ(runs[1].RoundTrips(), runs[0].RoundTrips());
    EXPECT_EQ(runs[1].bytesRead, runs[0].bytesRead);
}

// The returned entries reach the file as one batch, every block and record in one write and the
// column's link to them in a second (between the two writes of the list's stamp), and read back
// as the list of the hosts file, in its order.
TEST_F(HostsDatabaseTest, ABatchOfReturnedEntriesReadsBackAsTheSameList) {
    const HostEntry p = Host("10.1.0.1", "p");
    BuildHostsDatabase(defaultDatabase_, {{p}});
    std::vector<HostEntry> locals;
    for (int i = 0; i < 10; ++i) {
        locals.push_back(Host("10.0.0." + std::to_string(i + 1), "pc-" + std::to_string(i),
                              "pc-" + std::to_string(i) + ".example", "local"));
    }
    CountingFileSystem counted(files_, defaultDatabase_);
    tDataArk database(log_, engine_, clock_);
    HostsDatabase stages(
        database, {counted, settings_},
        [this](const std::string& name) { return root_.Path(name) + "\\"; }, log_);
    AddLocal(*table_, locals);
    RunOptions options;
    options.DatabaseFileName = defaultDatabase_;
    options.ReturnWanted = true;
    stages.OpenHostsDatabase(options);
    ASSERT_TRUE(stages.ReadDatabaseHosts(*table_));
    MarkDuplicates(*table_);
    EXPECT_TRUE(stages.ReturnAndCloseDatabase(options, *table_));
    EXPECT_EQ(counted.Counts().writes, 4u);
    EXPECT_EQ(counted.Counts().locks, 1u);
    EXPECT_EQ(counted.Counts().unlocks, 1u);
    std::vector<HostEntry> expected = {p};
    expected.insert(expected.end(), locals.begin(), locals.end());
    EXPECT_EQ(StoredEntries(defaultDatabase_), expected);
    const std::vector<StoredHost> column = StoredColumn(defaultDatabase_);
    ASSERT_EQ(column.size(), 11u);
    for (std::size_t i = 1; i < column.size(); ++i) {
        EXPECT_EQ(column[i].flags, kFlagsReturnedHost);
        EXPECT_EQ(column[i].listTag, kBuiltRecordListTag);
    }
}

// "-return" leaves out what pdbtool keeps out of the central list: a line of the PC's own
// (loopback, 0.0.0.0) would replace every PC's line of it. The lines stay in the PC's file; a
// verbose log says which were left out, and why.
TEST_F(HostsDatabaseTest, ReturnLeavesOutLinesThatAreNoEntriesForEveryPc) {
    const HostEntry p = Host("10.1.0.1", "p");
    BuildHostsDatabase(defaultDatabase_, {{p}});
    struct Case {
        HostEntry entry;
        const char* why;  // nullptr: returned
    };
    const std::vector<Case> cases = {
        {Host("127.0.0.1", "localhost"), "adressen gjelder bare denne PC-en"},
        {Host("127.1.2.3", "other"), "adressen gjelder bare denne PC-en"},
        {Host("0.0.0.0", "blocked"), "adressen gjelder bare denne PC-en"},
        {Host("10.0.0.01", "zero"), "adressen er ingen IPv4-adresse"},
        {Host("10.0.0.3", "bell\x07"), "den har kontrolltegn"},
        {Host("10.0.0.4", "a", "", "tab\there"), "den har kontrolltegn"},
        {Host("10.0.0.5", "good"), nullptr},
        {Host("128.0.0.1", "near"), nullptr},
    };
    std::vector<HostEntry> locals;
    std::vector<HostEntry> stored = {p};
    std::vector<std::string> lines;
    for (const Case& c : cases) {
        locals.push_back(c.entry);
        if (c.why == nullptr) {
            stored.push_back(c.entry);
        } else {
            lines.push_back("Oppf\xF8ringen " + c.entry.Address +
                            " i hostfilen legges ikke i databasen: " + c.why + ".");
        }
    }
    log_.SetVerbose(true);
    AddLocal(*table_, locals);
    log_.lines.clear();
    ASSERT_TRUE(RunStages(*table_, true));
    EXPECT_THAT(StoredEntries(defaultDatabase_), ElementsAreArray(stored));
    EXPECT_THAT(LinesStartingWith("Oppf\xF8ringen "), ElementsAreArray(lines));
    EXPECT_EQ(log_.WarningCount(), 0);

    // Only lines of the PC's own: nothing to return, and not logged without verbose.
    log_.SetVerbose(false);
    const auto own = std::make_unique<HostTable>();
    AddLocal(*own, {Host("127.0.0.1", "localhost")});
    log_.lines.clear();
    ASSERT_TRUE(RunStages(*own, true));
    EXPECT_THAT(StoredEntries(defaultDatabase_), ElementsAreArray(stored));
    EXPECT_THAT(LinesStartingWith("Oppf\xF8ringen "), IsEmpty());
}

TEST_F(HostsDatabaseTest, ReturnIntoAnEmptyColumnStartsItBelowTheHeader) {
    BuildHostsDatabase(defaultDatabase_, {});
    AddLocal(*table_, {Host("10.0.0.1", "a"), Host("10.0.0.2", "b")});
    ASSERT_TRUE(RunStages(*table_, false));
    EXPECT_EQ(Origins(*table_), "HH");
    EXPECT_THAT(Warnings(),
                ElementsAre("ADVARSEL: Listen \"Hosts\" i " + defaultDatabase_ + " er tom."));
    EXPECT_THAT(StoredColumn(defaultDatabase_), IsEmpty());

    const auto table = std::make_unique<HostTable>();
    AddLocal(*table, {Host("10.0.0.1", "a"), Host("10.0.0.2", "b")});
    ASSERT_TRUE(RunStages(*table, true));
    const std::vector<StoredHost> column = StoredColumn(defaultDatabase_);
    ASSERT_EQ(column.size(), 2u);
    EXPECT_THAT(StoredEntries(defaultDatabase_),
                ElementsAre(Host("10.0.0.1", "a"), Host("10.0.0.2", "b")));
    for (const StoredHost& host : column) {
        EXPECT_EQ(host.flags, kFlagsReturnedHost);
        EXPECT_EQ(host.listTag, kBuiltHeaderListTag);
    }
}

// A database that may only be read takes nothing back: the stage fails and says how many entries
// stayed out and why, unless there was nothing to return.
TEST_F(HostsDatabaseTest, ReadOnlyDatabaseTakesNothingBackAndSaysSo) {
    BuildHostsDatabase(defaultDatabase_, {{Host("10.1.0.1", "p")}});
    const std::string before = root_.ReadBytes(defaultDatabase_);
    settings_.Put("PELMORAN-SERVER", "ReadOnlyDatabase", "1");
    struct Case {
        const char* name;
        std::vector<HostEntry> local;
        bool returned;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"two to return",
         {Host("10.0.0.1", "a"), Host("10.0.0.2", "b")},
         false,
         {"FEIL: Databasen " + defaultDatabase_ +
          " tok ikke imot nye poster (den er skrivebeskyttet). Lokale oppf\xF8ringer som ikke er "
          "lagt til i databasen: 2."}},
        {"only the database's own address", {Host("10.1.0.1", "old")}, true, {}},
        {"no local entry", {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = std::make_unique<HostTable>();
        AddLocal(*table, c.local);
        RunOptions options;
        options.ReturnWanted = true;
        stages_->OpenHostsDatabase(options);
        ASSERT_TRUE(stages_->ReadDatabaseHosts(*table));
        MarkDuplicates(*table);
        log_.lines.clear();
        EXPECT_EQ(stages_->ReturnAndCloseDatabase(options, *table), c.returned);
        EXPECT_EQ(LinesStartingWith("FEIL:"), c.errors);
        EXPECT_EQ(root_.ReadBytes(defaultDatabase_), before);
    }
}

// A column cut short by a crash or a lost connection, or damaged: each whole record is read once,
// and "-return" appends below the last of them. A link that leads to no record, or back into the
// column, the new record replaces; one to a record of another list it carries on, and that
// record keeps its own links.
TEST_F(HostsDatabaseTest, AColumnEndingInARefusedLinkIsReadToItsLastWholeRecord) {
    struct Case {
        const char* name;
        std::function<std::int32_t(std::int64_t size, const std::vector<std::int32_t>&)> down;
        bool carriedOn;
    };
    const std::vector<Case> cases = {
        {"beyond the end", [](std::int64_t size, auto&) { return std::int32_t(size + 4096); },
         false},
        {"cut short", [](std::int64_t size, auto&) { return std::int32_t(size - 100); }, false},
        {"back to the top", [](std::int64_t, auto& positions) { return positions[0]; }, false},
        {"to itself", [](std::int64_t, auto& positions) { return positions[2]; }, false},
        // To "Data", above the header: the first record below the file header.
        {"into another list",
         [this](std::int64_t, auto& positions) { return Field(Field(positions[0] + 16) + 8); },
         true},
    };
    const HostEntry p = Host("10.1.0.1", "p"), q = Host("10.1.0.2", "q"), r = Host("10.1.0.3", "r");
    const HostEntry local = Host("10.0.0.1", "a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int32_t> positions =
            BuildHostsDatabase(defaultDatabase_, {{p}, {q}, {r}});
        std::string bytes = root_.ReadBytes(defaultDatabase_);
        const std::int32_t down = c.down(static_cast<std::int64_t>(bytes.size()), positions);
        for (int i = 0; i < 4; ++i) {
            bytes[static_cast<std::size_t>(positions[2]) + 12 + static_cast<std::size_t>(i)] =
                static_cast<char>((down >> (8 * i)) & 0xFF);
        }
        root_.WriteBytes(defaultDatabase_, bytes);
        const std::string target =
            c.carriedOn ? bytes.substr(static_cast<std::size_t>(down), 256) : "";
        const auto table = std::make_unique<HostTable>();
        AddLocal(*table, {local});
        log_.lines.clear();
        ASSERT_TRUE(RunStages(*table, true));
        EXPECT_THAT(Entries(*table), ElementsAre(local, p, q, r));
        // How far the list was read, and the link it stopped at.
        const auto cutAfter = [this](std::int32_t position, std::size_t read, std::int32_t link) {
            return "FEIL: Listen \"Hosts\" i " + defaultDatabase_ + " er lest bare til posisjon " +
                   std::to_string(position) + " (" + std::to_string(read) +
                   " poster); lenken derfra til posisjon " + std::to_string(link) + " ";  // 3 or 4
        };
        ASSERT_THAT(LinesStartingWith("FEIL:"),
                    ElementsAre(StartsWith(cutAfter(positions[2], 3, down))));
        EXPECT_THAT(LinesStartingWith("FEIL:").front(),
                    EndsWith(", og resten av listen er ikke lest."));
        EXPECT_TRUE(stages_->ListDamaged());
        // The returned entry hangs below the last whole record.
        const std::int32_t added = Field(positions[2] + 12);
        const auto again = std::make_unique<HostTable>();
        log_.lines.clear();
        ASSERT_TRUE(RunStages(*again, false));
        EXPECT_THAT(Entries(*again), ElementsAre(p, q, r, local));
        if (c.carriedOn) {
            EXPECT_THAT(LinesStartingWith("FEIL:"),
                        ElementsAre(StartsWith(cutAfter(added, 4, down))));
            EXPECT_EQ(Field(added + 12), down);
            EXPECT_EQ(root_.ReadBytes(defaultDatabase_).substr(static_cast<std::size_t>(down), 256),
                      target);
        } else {
            EXPECT_THAT(LinesStartingWith("FEIL:"), IsEmpty());
            EXPECT_FALSE(stages_->ListDamaged());
            EXPECT_EQ(Field(added + 12), 0);
        }
    }
}

// A record whose back link is wrong (the second one's Up 0) is read with a warning, and "-return"
// appends below the true end of the column: nothing is cut off.
TEST_F(HostsDatabaseTest, ARecordWithAWrongBackLinkIsReadAndNothingIsCutOff) {
    const HostEntry p = Host("10.1.0.1", "p"), q = Host("10.1.0.2", "q"), r = Host("10.1.0.3", "r");
    const HostEntry local = Host("10.0.0.1", "a");
    const std::vector<std::int32_t> positions =
        BuildHostsDatabase(defaultDatabase_, {{p}, {q}, {r}});
    PutField(positions[1] + 8, 0);
    const std::string warning = "ADVARSEL: Vertsposten p\xE5 posisjon " +
                                std::to_string(positions[1]) + " i " + defaultDatabase_ +
                                " har en ugyldig lenke tilbake; den er lest likevel.";
    AddLocal(*table_, {local});
    log_.lines.clear();
    ASSERT_TRUE(RunStages(*table_, true));
    EXPECT_THAT(Entries(*table_), ElementsAre(local, p, q, r));
    EXPECT_THAT(Warnings(), ElementsAre(warning));
    EXPECT_EQ(Field(positions[1] + 8), 0);

    const auto again = std::make_unique<HostTable>();
    log_.lines.clear();
    ASSERT_TRUE(RunStages(*again, false));
    EXPECT_THAT(Entries(*again), ElementsAre(p, q, r, local));
    EXPECT_THAT(Warnings(), ElementsAre(warning));
    EXPECT_EQ(Field(Field(positions[2] + 12) + 8), positions[2]);
}

// A record whose data block lies at the end of the file is no entry: it is left out with a
// warning, and "-return" adds nothing to a list the program cannot read whole, where its new
// block would be that record's too.
TEST_F(HostsDatabaseTest, ARecordWhoseDataCannotBeReadIsLeftOutAndNothingIsReturned) {
    const HostEntry p = Host("10.1.0.1", "p"), q = Host("10.1.0.2", "q"), r = Host("10.1.0.3", "r");
    const std::vector<std::int32_t> positions =
        BuildHostsDatabase(defaultDatabase_, {{p}, {q}, {r}});
    PutField(positions[1] + 40,
             static_cast<std::int32_t>(root_.ReadBytes(defaultDatabase_).size()));
    const std::string bytes = root_.ReadBytes(defaultDatabase_);
    AddLocal(*table_, {Host("10.0.0.1", "a")});
    log_.lines.clear();
    RunOptions options;
    options.ReturnWanted = true;
    stages_->OpenHostsDatabase(options);
    ASSERT_TRUE(stages_->ReadDatabaseHosts(*table_));
    // What the table lacks may be in the database still.
    EXPECT_TRUE(stages_->ColumnCutShort());
    MarkDuplicates(*table_);
    EXPECT_FALSE(stages_->ReturnAndCloseDatabase(options, *table_));
    EXPECT_THAT(Entries(*table_), ElementsAre(Host("10.0.0.1", "a"), p, r));
    EXPECT_THAT(Warnings(), IsEmpty());
    EXPECT_TRUE(stages_->ListDamaged());
    EXPECT_THAT(
        LinesStartingWith("FEIL:"),
        ElementsAre("FEIL: Vertsposten p\xE5 posisjon " + std::to_string(positions[1]) + " i " +
                        defaultDatabase_ + " har data som ikke kan leses; den er ikke brukt.",
                    "FEIL: Listen \"Hosts\" i " + defaultDatabase_ +
                        " har poster som ikke kan leses. Lokale oppf\xF8ringer som ikke er "
                        "lagt til i databasen: 1."));
    EXPECT_EQ(root_.ReadBytes(defaultDatabase_), bytes);
}

// The column's first record cannot be read: the column is cut at the header, and "-return"
// starts it again as the header's first record, never below the header among the records of
// the level the header stands on. A link into another list goes on from the new record.
TEST_F(HostsDatabaseTest, AFirstRecordThatCannotBeReadIsReplacedByTheReturnedOnes) {
    struct Case {
        const char* name;
        std::function<void(std::int32_t header, std::int32_t first, std::int32_t size)> damage;
        bool carriedOn = false;
    };
    const std::vector<Case> cases = {
        {"link beyond the end", [this](std::int32_t header, std::int32_t,
                                       std::int32_t size) { PutField(header + 20, size + 4096); }},
        {"link cut short", [this](std::int32_t header, std::int32_t,
                                  std::int32_t size) { PutField(header + 20, size - 100); }},
        {"link into a record", [this](std::int32_t header, std::int32_t first,
                                      std::int32_t) { PutField(header + 20, first + 16); }},
        {"link back to the header", [this](std::int32_t header, std::int32_t,
                                           std::int32_t) { PutField(header + 20, header); }},
        {"record misplaced", [this](std::int32_t, std::int32_t first,
                                    std::int32_t) { PutField(first + 4, first + 256); }},
        // To "Data", above the header: a record of another list, whose own links stay.
        {"link into another list",
         [this](std::int32_t header, std::int32_t, std::int32_t) {
             PutField(header + 20, Field(header + 8));
         },
         true},
    };
    const HostEntry local = Host("10.0.0.1", "a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int32_t> positions = BuildHostsDatabase(
            defaultDatabase_, {{Host("10.1.0.1", "p")}, {Host("10.1.0.2", "q")}});
        const std::int32_t header = Field(positions[0] + 16);  // the first record's Left
        const std::int32_t headerDown = Field(header + 12);
        c.damage(header, positions[0],
                 static_cast<std::int32_t>(root_.ReadBytes(defaultDatabase_).size()));
        const std::string dataBefore = root_.ReadBytes(defaultDatabase_);
        const auto table = std::make_unique<HostTable>();
        AddLocal(*table, {local});
        log_.lines.clear();
        ASSERT_TRUE(RunStages(*table, true));
        EXPECT_THAT(Entries(*table), ElementsAre(local));
        EXPECT_THAT(LinesStartingWith("FEIL:"),
                    ElementsAre(StartsWith("FEIL: Listen \"Hosts\" i " + defaultDatabase_ +
                                           " er lest bare til overskriften p\xE5 posisjon " +
                                           std::to_string(header) +
                                           " (0 poster); lenken derfra "
                                           "til posisjon ")));
        EXPECT_EQ(Field(header + 12), headerDown);

        const std::int32_t added = Field(header + 20);
        const auto again = std::make_unique<HostTable>();
        log_.lines.clear();
        ASSERT_TRUE(RunStages(*again, false));
        EXPECT_THAT(Entries(*again), ElementsAre(local));
        const std::vector<StoredHost> column = StoredColumn(defaultDatabase_);
        ASSERT_FALSE(column.empty());
        EXPECT_EQ(column[0].position, added);
        EXPECT_EQ(column[0].listTag, kBuiltHeaderListTag);
        if (c.carriedOn) {
            EXPECT_THAT(LinesStartingWith("FEIL:"),
                        ElementsAre(StartsWith("FEIL: Listen \"Hosts\" i " + defaultDatabase_ +
                                               " er lest bare til posisjon " +
                                               std::to_string(added) + " (1 post); ")));
            // "Data" above the header, untouched.
            const auto data = static_cast<std::size_t>(Field(header + 8));
            EXPECT_EQ(Field(added + 12), static_cast<std::int32_t>(data));
            EXPECT_EQ(root_.ReadBytes(defaultDatabase_).substr(data, 256),
                      dataBefore.substr(data, 256));
        } else {
            EXPECT_THAT(Warnings(), IsEmpty());
            EXPECT_EQ(column.size(), 1u);
        }
    }
}

// Another PC holds the write lock for longer than this one waits for it: nothing is written,
// the log says so, and the stage reports it. The next return, with the lock free, adds the
// entries.
TEST_F(HostsDatabaseTest, ReturnWithoutTheWriteLockAddsNothingAndSaysSo) {
    const HostEntry p = Host("10.1.0.1", "p"), local = Host("10.0.0.1", "a");
    BuildHostsDatabase(defaultDatabase_, {{p}});
    const std::string before = root_.ReadBytes(defaultDatabase_);
    engine_.WriteLockWait = {3, std::chrono::milliseconds(1)};
    const std::unique_ptr<tDataArk> other = OpenOtherDatabase();
    WriteLock held(*other, {1, std::chrono::milliseconds(0)});
    ASSERT_TRUE(held.Held());

    AddLocal(*table_, {local});
    RunOptions options;
    options.ReturnWanted = true;
    stages_->OpenHostsDatabase(options);
    ASSERT_TRUE(stages_->ReadDatabaseHosts(*table_));
    MarkDuplicates(*table_);
    log_.lines.clear();
    EXPECT_FALSE(stages_->ReturnAndCloseDatabase(options, *table_));
    EXPECT_FALSE(database_.IsOpen());
    EXPECT_THAT(LinesStartingWith("FEIL:"),
                ElementsAre("FEIL: Fikk ikke skrivel\xE5sen p\xE5 databasen " + defaultDatabase_ +
                            " (feil 33). Lokale oppf\xF8ringer som ikke er lagt til i databasen: "
                            "1."));
    EXPECT_EQ(log_.ErrorCount(), 1);
    EXPECT_EQ(root_.ReadBytes(defaultDatabase_), before);

    // With nothing to return there is no lock to wait for, and nothing failed.
    const auto same = std::make_unique<HostTable>();
    AddLocal(*same, {p});
    stages_->OpenHostsDatabase(options);
    ASSERT_TRUE(stages_->ReadDatabaseHosts(*same));
    MarkDuplicates(*same);
    log_.lines.clear();
    EXPECT_TRUE(stages_->ReturnAndCloseDatabase(options, *same));
    EXPECT_THAT(LinesStartingWith("FEIL:"), ElementsAre());

    ASSERT_EQ(held.Release(), kErrorSuccess);
    const auto table = std::make_unique<HostTable>();
    AddLocal(*table, {local});
    ASSERT_TRUE(RunStages(*table, true));
    EXPECT_THAT(StoredEntries(defaultDatabase_), ElementsAre(p, local));
    CloseDatabase(*other);
}

// Between this PC's read and its return, another PC returns its own entries, one of them with
// an address this PC returns too: this PC appends below the other's records, and only what the
// column still lacks.
TEST_F(HostsDatabaseTest, EntriesAnotherPcReturnedMeanwhileAreBuiltOnNotAddedAgain) {
    const HostEntry p = Host("10.1.0.1", "p");
    const std::vector<std::int32_t> positions = BuildHostsDatabase(defaultDatabase_, {{p}});
    const HostEntry shared = Host("10.0.0.1", "shared"), mine = Host("10.0.0.2", "mine");
    const HostEntry theirs = Host("10.0.0.3", "theirs"), sharedThere = Host("10.0.0.1", "there");
    AddLocal(*table_, {shared, mine});
    RunOptions options;
    options.ReturnWanted = true;
    stages_->OpenHostsDatabase(options);
    ASSERT_TRUE(stages_->ReadDatabaseHosts(*table_));
    MarkDuplicates(*table_);
    {
        tDataArk otherDatabase(log_, engine_, clock_);
        HostsDatabase other(
            otherDatabase, {files_, settings_},
            [this](const std::string& name) { return root_.Path(name) + "\\"; }, log_);
        const auto table = std::make_unique<HostTable>();
        AddLocal(*table, {theirs, sharedThere});
        RunOptions otherOptions;
        otherOptions.ReturnWanted = true;
        other.OpenHostsDatabase(otherOptions);
        ASSERT_TRUE(other.ReadDatabaseHosts(*table));
        MarkDuplicates(*table);
        ASSERT_TRUE(other.ReturnAndCloseDatabase(otherOptions, *table));
    }
    log_.lines.clear();
    EXPECT_TRUE(stages_->ReturnAndCloseDatabase(options, *table_));
    // This PC's line of the address the other PC took is not added: it is told, with both.
    EXPECT_THAT(Warnings(), ElementsAre("ADVARSEL: Oppf\xF8ringen \"10.0.0.1 shared\" i "
                                        "hostfilen er ikke lagt i databasen: listen har adressen "
                                        "allerede, med andre navn: \"10.0.0.1 there\". "
                                        "Listens oppf\xF8ring erstatter den lokale."));

    EXPECT_THAT(StoredEntries(defaultDatabase_), ElementsAre(p, theirs, sharedThere, mine));
    // Each record's back link names the one above it, the first one's the header.
    const std::vector<StoredHost> column = StoredColumn(defaultDatabase_);
    ASSERT_EQ(column.size(), 4u);
    EXPECT_EQ(column[0].position, positions[0]);
    for (std::size_t i = 1; i < column.size(); ++i) {
        EXPECT_EQ(Field(column[i].position + 8), column[i - 1].position) << i;
        EXPECT_EQ(column[i].flags, kFlagsReturnedHost);
        EXPECT_EQ(column[i].listTag, kBuiltRecordListTag);
    }
    EXPECT_EQ(Field(column[3].position + 12), 0);
}

TEST_F(HostsDatabaseTest, ARecordBeyondTheTablesCapacityStopsTheJob) {
    BuildHostsDatabase(defaultDatabase_, {{Host("10.1.0.1", "p")}, {Host("10.1.0.2", "q")}});
    std::vector<HostEntry> local;
    for (int i = 0; i < kHostTableCapacity - 1; ++i) {
        local.push_back(Host("10.0.0." + std::to_string(i), "h"));
    }
    AddLocal(*table_, local);
    RunOptions options;
    stages_->OpenHostsDatabase(options);
    EXPECT_THROW(stages_->ReadDatabaseHosts(*table_), HostsError);
    EXPECT_EQ(table_->Count, kHostTableCapacity);
}

// Two PCs return one address under different names, one after the other: the second is told,
// once, with both entries, and adds nothing; a returned name that the list holds under another
// address is told too, and the entry is added all the same.
TEST_F(HostsDatabaseTest, ReturnTellsOfAnAddressOrANameThatTheListHoldsForAnotherPc) {
    const HostEntry first = Host("10.0.0.7", "alpha", "alpha.example");
    BuildHostsDatabase(defaultDatabase_, {{first}});
    const HostEntry second = Host("10.0.0.7", "beta");
    const HostEntry sameName = Host("10.0.0.8", "ALPHA");
    const HostEntry aliased = Host("10.0.0.9", "gamma", "gamma.example alpha.example");
    AddLocal(*table_, {second, sameName, aliased});
    ASSERT_TRUE(RunStages(*table_, true));
    const std::string line = "ADVARSEL: Oppf\xF8ringen ";
    EXPECT_THAT(Warnings(),
                ElementsAre(line + "\"10.0.0.7 beta\" i hostfilen er ikke lagt i databasen: "
                                   "listen har adressen allerede, med andre navn: "
                                   "\"10.0.0.7 alpha alpha.example\". Listens oppf\xF8ring "
                                   "erstatter den lokale.",
                            line + "\"10.0.0.8 ALPHA\" legges i databasen, men listen har "
                                   "navnet ALPHA under en annen adresse: "
                                   "\"10.0.0.7 alpha alpha.example\".",
                            line + "\"10.0.0.9 gamma gamma.example alpha.example\" legges i "
                                   "databasen, men listen har navnet alpha.example under en annen "
                                   "adresse: \"10.0.0.7 alpha alpha.example\"."));
    EXPECT_THAT(StoredEntries(defaultDatabase_), ElementsAre(first, sameName, aliased));
    // The same names in another order and case are no conflict.
    const auto table = std::make_unique<HostTable>();
    AddLocal(*table, {Host("10.0.0.7", "ALPHA", "Alpha.Example")});
    log_.lines.clear();
    ASSERT_TRUE(RunStages(*table, true));
    EXPECT_THAT(Warnings(), IsEmpty());
    // A line that the database gave on an earlier run is no entry of the PC's own.
    const auto again = std::make_unique<HostTable>();
    AddLocal(*again, {second});
    stages_->SetRememberedLines({"10.0.0.7\tbeta\t"});
    log_.lines.clear();
    ASSERT_TRUE(RunStages(*again, true));
    EXPECT_THAT(Warnings(), IsEmpty());
}

// A database large enough that the engine reads it in several pieces, so that a file server
// can go away in the middle of the list.
class FailingReadsTest : public HostsDatabaseTest {
protected:
    FailingReadsTest() : faults_(files_) {
        std::vector<HostRecord> records;
        for (int i = 0; i < 1600; ++i) {
            records.push_back(
                {Host("10.2." + std::to_string(i / 256) + "." + std::to_string(i % 256),
                      "h" + std::to_string(i))});
        }
        BuildHostsDatabase(defaultDatabase_, records);
        stages_ = std::make_unique<HostsDatabase>(
            database_, DatabaseServices{faults_, settings_},
            [this](const std::string& name) { return root_.Path(name) + "\\"; }, log_);
        stages_->SetSystemText([](WinError error) {
            return error == kErrorIoDevice ? std::string("I/O-enhetsfeil") : std::string();
        });
    }
    FaultInjectingFileSystem faults_;
};

// What a read of the list that the system failed leaves is not the list: the run ends there,
// the table as it was, with the system's error in the log; the words come from the engine's
// table, or from the system where the table has none.
TEST_F(FailingReadsTest, AReadThatFailsMidListEndsTheRunWithTheSystemsError) {
    struct Case {
        WinError error;
        std::string words;
    };
    for (const Case& c :
         {Case{kErrorNetNameDeleted,
               std::string(ErrorMessageText(kErrorNetNameDeleted.Code())) + " (feil 64)"},
          Case{kErrorIoDevice, "I/O-enhetsfeil (feil 1117)"}, Case{WinError{1999}, "feil 1999"}}) {
        SCOPED_TRACE(c.error.Code());
        const auto table = std::make_unique<HostTable>();
        AddLocal(*table, {Host("10.0.0.1", "a")});
        RunOptions options;
        stages_->OpenHostsDatabase(options);
        ASSERT_TRUE(database_.IsOpen());
        faults_.FailReadsOf(defaultDatabase_, 600000, c.error);
        log_.lines.clear();
        EXPECT_FALSE(stages_->ReadDatabaseHosts(*table));
        EXPECT_EQ(table->Count, 1);
        const std::vector<std::string> errors = LinesStartingWith("FEIL:");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], StartsWith("FEIL: Listen \"Hosts\" i " + defaultDatabase_ +
                                          " kunne ikke leses videre fra posisjon "));
        EXPECT_THAT(errors[0], EndsWith(" poster: " + c.words + ". Ingen hostfil er skrevet."));
        EXPECT_FALSE(stages_->ListDamaged());
        CloseDatabase(database_);
        faults_.ClearFaults();
    }
}

// A list whose read the system failed is changed by nobody: an append would replace the link to
// what was not read, a removal would relink around records not known.
TEST_F(FailingReadsTest, NoWriterChangesAListWhoseReadFailed) {
    OpenDatabase(database_, {faults_, settings_}, defaultDatabase_);
    ASSERT_TRUE(database_.IsOpen());
    WriteLock lock(database_);
    ASSERT_TRUE(lock.Held());
    faults_.FailReadsOf(defaultDatabase_, 600000, kErrorNetNameDeleted);
    std::optional<HostList> list = ReadHostList(database_);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->ReadFailed());
    EXPECT_EQ(list->readError, 64);
    EXPECT_GT(list->records.size(), 100u);
    EXPECT_LT(list->records.size(), 1600u);
    const std::string before = root_.ReadBytes(defaultDatabase_);
    EXPECT_EQ(AppendHostRecords(database_, *list, {Host("10.0.0.1", "a")}), 0u);
    EXPECT_FALSE(RemoveHostRecord(database_, *list, 0));
    EXPECT_EQ(root_.ReadBytes(defaultDatabase_), before);
}

// The file cannot be read at all once open: named as what it is, not as a missing list.
TEST_F(FailingReadsTest, AFileThatCannotBeReadIsNamedAsSuch) {
    faults_.FailReadsOf(defaultDatabase_, 0, kErrorIoDevice);
    RunOptions options;
    stages_->OpenHostsDatabase(options);
    EXPECT_FALSE(stages_->ReadDatabaseHosts(*table_));
    EXPECT_EQ(table_->Count, 0);
    EXPECT_THAT(
        log_.lines,
        ::testing::Contains(::testing::AnyOf(
            "FEIL: Databasen " + defaultDatabase_ +
                " kunne ikke leses: I/O-enhetsfeil (feil 1117). Ingen hostfil er skrevet.",
            "ADVARSEL: Databasen " + defaultDatabase_ +
                " er ikke \xE5pen (I/O-enhetsfeil (feil 1117)). Ingen hostfil er skrevet.")));
    EXPECT_THAT(LinesStartingWith("ADVARSEL: Databasen " + defaultDatabase_ + " har ingen"),
                IsEmpty());
}

// Under the write lock "-return" reads the list again; when that read fails, the end of the list
// is not known, and nothing is appended: an append would cut off what was not read.
TEST_F(FailingReadsTest, AReturnWhoseReadFailsWritesNothing) {
    AddLocal(*table_, {Host("10.0.0.1", "a")});
    RunOptions options;
    options.ReturnWanted = true;
    stages_->OpenHostsDatabase(options);
    ASSERT_TRUE(stages_->ReadDatabaseHosts(*table_));
    MarkDuplicates(*table_);
    const std::string before = root_.ReadBytes(defaultDatabase_);
    faults_.FailReadsOf(defaultDatabase_, 600000, kErrorNetNameDeleted);
    log_.lines.clear();
    EXPECT_FALSE(stages_->ReturnAndCloseDatabase(options, *table_));
    EXPECT_EQ(root_.ReadBytes(defaultDatabase_), before);
    EXPECT_THAT(
        LinesStartingWith("FEIL:"),
        ElementsAre("FEIL: Listen \"Hosts\" i " + defaultDatabase_ +
                    " kunne ikke leses under skrivel\xE5sen: " + std::string(ErrorMessageText(64)) +
                    " (feil 64). Lokale oppf\xF8ringer som ikke er lagt til i databasen: 1."));
}

// A write cut off with the connection may have reached the server: the log says that the entries
// may or may not be in the list. A full disk stored nothing, and says only that.
TEST_F(FailingReadsTest, AReturnWhoseWriteFailsSaysWhetherItMayHaveArrived) {
    struct Case {
        WinError error;
        bool unsure;
    };
    for (const Case c : {Case{kErrorNetNameDeleted, true}, Case{kErrorDiskFull, false}}) {
        SCOPED_TRACE(c.error.Code());
        const auto table = std::make_unique<HostTable>();
        AddLocal(*table, {Host("10.0.0." + std::to_string(c.error.Code() % 250), "a")});
        RunOptions options;
        options.ReturnWanted = true;
        stages_->OpenHostsDatabase(options);
        ASSERT_TRUE(stages_->ReadDatabaseHosts(*table));
        MarkDuplicates(*table);
        faults_.FailWrite(1, c.error, 0, true);
        log_.lines.clear();
        EXPECT_FALSE(stages_->ReturnAndCloseDatabase(options, *table));
        const std::vector<std::string> errors = LinesStartingWith("FEIL: Databasen");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].find("kan v\xE6re kommet inn i listen eller ikke") != std::string::npos,
                  c.unsure)
            << errors[0];
        const std::string ending = c.unsure ? ". Lokale oppf\xF8ringer som kanskje ikke er lagt "
                                              "til i databasen: 1."
                                            : ". Lokale oppf\xF8ringer som ikke er lagt til i "
                                              "databasen: 1.";
        EXPECT_TRUE(errors[0].ends_with(ending)) << errors[0];
        faults_.ClearFaults();
    }
}

}  // namespace
}  // namespace ferrolin
