// The database stages of a run: opening the hosts database, reading its "Hosts" column behind the
// local entries, and "-return" writing the local-only entries back before closing it.
#include "app/hosts_database.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/hosts_database_fixture.h"
#include "app/hosts_error.h"
#include "db/open_database.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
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
        stages_->ReturnAndCloseDatabase(options, table);
        return true;
    }
    std::vector<HostEntry> Entries(const HostTable& table) {
        return {table.entries.begin(), table.entries.begin() + table.Count};
    }
    std::string Origins(const HostTable& table) {
        return {table.Origin.begin(), table.Origin.begin() + table.Count};
    }
    // The warning lines logged so far; the engine's own lines are not the stages'.
    std::vector<std::string> Warnings() {
        std::vector<std::string> warnings;
        for (const std::string& line : log_.lines) {
            if (line.rfind("ADVARSEL:", 0) == 0) warnings.push_back(line);
        }
        return warnings;
    }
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
    EXPECT_EQ(log_.WarningCount, 1);
    EXPECT_EQ(log_.ErrorCount, 0);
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
        ASSERT_EQ(column.size(), 4u);
        EXPECT_THAT(StoredEntries(defaultDatabase_), ElementsAre(p, q, local, newer));
        for (std::size_t i = 2; i < 4; ++i) {
            EXPECT_EQ(column[i].flags, kFlagsReturnedHost);
            EXPECT_EQ(column[i].listTag, kBuiltRecordListTag);
        }
    }
    EXPECT_FALSE(database_.IsOpen());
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

TEST_F(HostsDatabaseTest, ReadOnlyDatabaseTakesNothingBack) {
    BuildHostsDatabase(defaultDatabase_, {{Host("10.1.0.1", "p")}});
    const std::string before = root_.ReadBytes(defaultDatabase_);
    settings_.Put("PELMORAN-SERVER", "ReadOnlyDatabase", "1");
    AddLocal(*table_, {Host("10.0.0.1", "a")});
    ASSERT_TRUE(RunStages(*table_, true));
    EXPECT_EQ(Origins(*table_), "HP");
    EXPECT_EQ(root_.ReadBytes(defaultDatabase_), before);
}

// A column cut short by a crash or a lost connection: each whole record is read once, and
// "-return" appends below the last of them.
TEST_F(HostsDatabaseTest, AColumnEndingInARefusedLinkIsReadToItsLastWholeRecord) {
    struct Case {
        const char* name;
        std::function<std::int32_t(std::int64_t size, const std::vector<std::int32_t>&)> down;
    };
    const std::vector<Case> cases = {
        {"beyond the end", [](std::int64_t size, auto&) { return std::int32_t(size + 4096); }},
        {"cut short", [](std::int64_t size, auto&) { return std::int32_t(size - 100); }},
        {"back to the top", [](std::int64_t, auto& positions) { return positions[0]; }},
        {"to itself", [](std::int64_t, auto& positions) { return positions[2]; }},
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
            bytes[static_cast<std::size_t>(positions[2] + 12 + i)] =
                static_cast<char>((down >> (8 * i)) & 0xFF);
        }
        root_.WriteBytes(defaultDatabase_, bytes);
        const auto table = std::make_unique<HostTable>();
        AddLocal(*table, {local});
        log_.lines.clear();
        ASSERT_TRUE(RunStages(*table, true));
        EXPECT_THAT(Entries(*table), ElementsAre(local, p, q, r));
        EXPECT_EQ(Warnings().back(), "ADVARSEL: Listen \"Hosts\" i " + defaultDatabase_ +
                                         " har en ugyldig lenke etter posisjon " +
                                         std::to_string(positions[2]) +
                                         "; resten av listen er ikke lest.");
        // The returned entry hangs below the last whole record, in place of the broken link.
        const auto again = std::make_unique<HostTable>();
        log_.lines.clear();
        ASSERT_TRUE(RunStages(*again, false));
        EXPECT_THAT(Entries(*again), ElementsAre(p, q, r, local));
        EXPECT_THAT(Warnings(), IsEmpty());
    }
}

TEST_F(HostsDatabaseTest, TheEntryThatWouldBeThe201stStopsTheJob) {
    BuildHostsDatabase(defaultDatabase_, {{Host("10.1.0.1", "p")}, {Host("10.1.0.2", "q")}});
    std::vector<HostEntry> local;
    for (int i = 0; i < 199; ++i) local.push_back(Host("10.0.0." + std::to_string(i), "h"));
    AddLocal(*table_, local);
    RunOptions options;
    stages_->OpenHostsDatabase(options);
    EXPECT_THROW(stages_->ReadDatabaseHosts(*table_), HostsError);
    EXPECT_EQ(table_->Count, 200);
}

}  // namespace
}  // namespace ferrolin
