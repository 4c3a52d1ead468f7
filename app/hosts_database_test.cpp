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
#include "db/open_database.h"
#include "db/write_lock.h"
#include "platform/fakes/counting_file_system.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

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
    const std::string addressOnly = std::string(1, '\x08') + "10.1.0.8";
    const std::vector<std::int32_t> positions = BuildHostsDatabase(
        defaultDatabase_, {HostRecord::WithoutData(), HostRecord::WithPayload(addressOnly),
                           HostRecord::WithPayload(longPayload)});
    ASSERT_TRUE(RunStages(*table_, false));
    EXPECT_THAT(Entries(*table_), ElementsAre(HostEntry{}, Host("10.1.0.8", ""),
                                              Host("10.1.0.9", "long", "long.example", "c")));
    EXPECT_EQ(Origins(*table_), "PPP");
    EXPECT_THAT(Warnings(), ElementsAre("ADVARSEL: Vertsposten p\xE5 posisjon " +
                                        std::to_string(positions[2]) + " i " + defaultDatabase_ +
                                        " har 500 byte; de f\xF8rste 432 er brukt."));
    EXPECT_EQ(log_.WarningCount(), 1);
    EXPECT_EQ(log_.ErrorCount(), 0);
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
// column's link to them in a second, and read back as the list of the hosts file, in its order.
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
    EXPECT_EQ(counted.Counts().writes, 2u);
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
        const auto cutAfter = [this](std::int32_t position) {
            return "ADVARSEL: Listen \"Hosts\" i " + defaultDatabase_ +
                   " har en ugyldig lenke etter posisjon " + std::to_string(position) +
                   "; resten av listen er ikke lest.";
        };
        EXPECT_EQ(Warnings().back(), cutAfter(positions[2]));
        // The returned entry hangs below the last whole record.
        const std::int32_t added = Field(positions[2] + 12);
        const auto again = std::make_unique<HostTable>();
        log_.lines.clear();
        ASSERT_TRUE(RunStages(*again, false));
        EXPECT_THAT(Entries(*again), ElementsAre(p, q, r, local));
        if (c.carriedOn) {
            EXPECT_THAT(Warnings(), ElementsAre(cutAfter(added)));
            EXPECT_EQ(Field(added + 12), down);
            EXPECT_EQ(root_.ReadBytes(defaultDatabase_).substr(static_cast<std::size_t>(down), 256),
                      target);
        } else {
            EXPECT_THAT(Warnings(), IsEmpty());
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
    EXPECT_THAT(Warnings(), ElementsAre("ADVARSEL: Vertsposten p\xE5 posisjon " +
                                        std::to_string(positions[1]) + " i " + defaultDatabase_ +
                                        " har data som ikke kan leses; den er ikke brukt."));
    EXPECT_THAT(LinesStartingWith("FEIL:"),
                ElementsAre("FEIL: Listen \"Hosts\" i " + defaultDatabase_ +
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
        EXPECT_THAT(Warnings(), ElementsAre("ADVARSEL: Listen \"Hosts\" i " + defaultDatabase_ +
                                            " har en ugyldig lenke etter posisjon 0; resten av "
                                            "listen er ikke lest."));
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
            EXPECT_THAT(Warnings(),
                        ElementsAre("ADVARSEL: Listen \"Hosts\" i " + defaultDatabase_ +
                                    " har en ugyldig lenke etter posisjon " +
                                    std::to_string(added) + "; resten av listen er ikke lest."));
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
    EXPECT_TRUE(stages_->ReturnAndCloseDatabase(options, *table_));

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

}  // namespace
}  // namespace ferrolin
