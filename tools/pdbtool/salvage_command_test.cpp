// pdbtool salvage on damaged databases: what the list still reaches, what no link reaches, and
// what --include-unlinked takes of that.
#include <cstring>
#include <regex>
#include <sstream>

#include "tools/pdbtool/testing/pdbtool_test_fixture.h"

namespace ferrolin {
namespace {

using ::testing::HasSubstr;

class Salvage : public PdbToolFixture {
protected:
    Salvage() : new_(root_.Path("new.pdb")) {}

    // A database with the hosts 10.0.0.1 to 10.0.0.n, host-1 to host-n, in that order.
    void Fill(int n) {
        ASSERT_EQ(Run({"init", db_}).code, 0);
        for (int i = 1; i <= n; ++i) {
            const std::string number = std::to_string(i);
            ASSERT_EQ(Run({"hosts", "add", db_, "10.0.0." + number, "host-" + number}).code, 0);
        }
    }
    static std::string Line(int n) {
        return "10.0.0." + std::to_string(n) + "\thost-" + std::to_string(n) + "\t";
    }
    // The report with each record's time as "T".
    std::string Salvaged(const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments = {"salvage", db_, new_};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const std::string out = RunOk(arguments);
        return std::regex_replace(out,
                                  std::regex("modified [0-9]{4}-[0-9]{2}-[0-9]{2} "
                                             "[0-9]{2}:[0-9]{2}:[0-9]{2}"),
                                  "modified T");
    }
    std::string Unlinked(int n, const std::string& outcome) const {
        return db_ + ": position " + std::to_string(HostAt(n - 1)) +
               ", modified T, not linked: " + Line(n) + "  " + outcome + "\n";
    }
    // The new database's list, without positions, and its check.
    std::string NewList() {
        std::string listed;
        std::istringstream lines(RunOk({"hosts", "list", new_}));
        for (std::string line; std::getline(lines, line);) {
            listed += line.substr(line.find('\t') + 1) + "\n";
        }
        EXPECT_THAT(RunOk({"check", new_}), HasSubstr("no problems"));
        return listed;
    }
    void Restart() { static_cast<void>(platform_.fileSystem.RemoveFile(new_)); }

    static constexpr const char* kNotTaken = "not taken (--include-unlinked takes it)";
    std::string new_;
};

TEST_F(Salvage, ALinkCutTakesTheRecordsBeforeItAndTheRestOnlyWhenAsked) {
    Fill(5);
    // The Down link of the second record leads beyond the end of the file.
    PokeI32(HostAt(1) + 12, SizeWith(5) + 4096);
    const std::string damaged = Bytes();
    EXPECT_EQ(Salvaged(), db_ +
                              ": 2 records of the \"Hosts\" list reached; the list ends in a "
                              "damaged link\n" +
                              Unlinked(3, kNotTaken) + Unlinked(4, kNotTaken) +
                              Unlinked(5, kNotTaken) + new_ +
                              ": new database with 2 hosts in its \"Hosts\" list (2 reached, 0 "
                              "not linked)\n");
    EXPECT_EQ(NewList(), Line(1) + "\n" + Line(2) + "\n");
    Restart();
    EXPECT_EQ(Salvaged({"--include-unlinked"}),
              db_ + ": 2 records of the \"Hosts\" list reached; the list ends in a damaged link\n" +
                  Unlinked(3, "taken") + Unlinked(4, "taken") + Unlinked(5, "taken") + new_ +
                  ": new database with 5 hosts in its \"Hosts\" list (2 reached, 3 not linked)\n");
    EXPECT_EQ(NewList(),
              Line(1) + "\n" + Line(2) + "\n" + Line(3) + "\n" + Line(4) + "\n" + Line(5) + "\n");
    EXPECT_EQ(Bytes(), damaged);
}

TEST_F(Salvage, AFileCutShortKeepsItsWholeRecords) {
    Fill(4);
    // Cut inside the fourth record, behind its whole data block.
    root_.WriteBytes(db_, Bytes().substr(0, static_cast<std::size_t>(HostAt(3) + 100)));
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--include-unlinked"}}) {
        Restart();
        EXPECT_EQ(Salvaged(options),
                  db_ +
                      ": 3 records of the \"Hosts\" list reached; the list ends in a damaged "
                      "link\n" +
                      new_ +
                      ": new database with 3 hosts in its \"Hosts\" list (3 reached, 0 not "
                      "linked)\n");
        EXPECT_EQ(NewList(), Line(1) + "\n" + Line(2) + "\n" + Line(3) + "\n");
    }
}

TEST_F(Salvage, RemovedHostsComeBackOnlyWhenAskedAndNeverOverTheirAddressInTheList) {
    Fill(4);
    RunOk({"hosts", "remove", db_, "10.0.0.2"});
    RunOk({"hosts", "remove", db_, "10.0.0.4"});
    // 10.0.0.4 is back under a new name, in a record of its own.
    RunOk({"hosts", "add", db_, "10.0.0.4", "fourth"});
    const std::string listed = Line(1) + "\n" + Line(3) + "\n10.0.0.4\tfourth\t\n";
    EXPECT_EQ(Salvaged(), db_ + ": 3 records of the \"Hosts\" list reached\n" +
                              Unlinked(2, kNotTaken) + Unlinked(4, kNotTaken) + new_ +
                              ": new database with 3 hosts in its \"Hosts\" list (3 reached, 0 "
                              "not linked)\n");
    EXPECT_EQ(NewList(), listed);
    Restart();
    EXPECT_EQ(Salvaged({"--include-unlinked"}),
              db_ + ": 3 records of the \"Hosts\" list reached\n" + Unlinked(2, "taken") +
                  Unlinked(4, "not taken: the new list has 10.0.0.4 from position " +
                                  std::to_string(HostAt(4))) +
                  new_ +
                  ": new database with 4 hosts in its \"Hosts\" list (3 reached, 1 not linked)\n");
    EXPECT_EQ(NewList(), listed + Line(2) + "\n");
}

TEST_F(Salvage, OnlyWholeHostRecordsOfTheListCount) {
    Fill(6);
    for (const char* address : {"10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6"}) {
        RunOk({"hosts", "remove", db_, address});
    }
    // Unlinked all, each spoilt in one way but the last: its Pos, its signature, its ListTag,
    // its data block's size, and its address.
    PokeI32(HostAt(1) + 4, HostAt(1) + 1);
    Poke(HostAt(2) + 105, "X");
    PokeI32(HostAt(3) + 52, 7);
    PokeI32(HostAt(4) - 448, 16 + 431);
    Poke(HostAt(5) - 432 + 1, "300");
    EXPECT_EQ(Salvaged({"--include-unlinked"}),
              db_ + ": 1 record of the \"Hosts\" list reached\n" + new_ +
                  ": new database with 1 host in its \"Hosts\" list (1 reached, 0 not linked)\n");
}

TEST_F(Salvage, EachRecordIsListedWithTheTimeItWasLastWritten) {
    Fill(4);
    RunOk({"hosts", "remove", db_, "10.0.0.2"});
    RunOk({"hosts", "remove", db_, "10.0.0.3"});
    RunOk({"hosts", "remove", db_, "10.0.0.4"});
    const auto pokeTime = [this](std::int32_t position, double when) {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &when, 8);
        Poke(position + 80, bytes);
    };
    pokeTime(HostAt(1), 46391.381944444445);
    pokeTime(HostAt(2), 36525.99998842592);
    pokeTime(HostAt(3), 36585.0);
    const std::string out = RunOk({"salvage", db_, new_});
    EXPECT_THAT(out, HasSubstr(", modified 2027-01-04 09:10:00, not linked: " + Line(2)));
    EXPECT_THAT(out, HasSubstr(", modified 1999-12-31 23:59:59, not linked: " + Line(3)));
    EXPECT_THAT(out, HasSubstr(", modified 2000-02-29 00:00:00, not linked: " + Line(4)));
}

TEST_F(Salvage, WritesOnlyANewDatabaseAndReadsTheDamagedOneOnly) {
    Fill(2);
    root_.WriteBytes(new_, "an administrator's file");
    const std::string before = Bytes();
    ToolRun run = Run({"salvage", db_, new_});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err,
              "pdbtool: " + new_ + " exists already: salvage writes a new database only\n");
    EXPECT_EQ(root_.ReadBytes(new_), "an administrator's file");
    Restart();
    const std::string missing = root_.Path("missing.pdb");
    run = Run({"salvage", missing, new_});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "pdbtool: " + missing + ": no such database (pdbtool init creates one)\n");
    EXPECT_FALSE(root_.Exists(new_));
    settings_.Put("PELMORAN-SERVER", "CreateBackup", "1");
    Salvaged();
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(root_.Exists(db_ + ".backup"));
    EXPECT_EQ(Run({"salvage", db_}).code, 2);
    // A dry run reports and writes nothing.
    ASSERT_EQ(platform_.fileSystem.RemoveFile(new_), kErrorSuccess);
    const ToolRun dry = Run({"salvage", db_, new_, "--dry-run"});
    EXPECT_EQ(dry.code, 0);
    EXPECT_THAT(dry.out,
                ::testing::HasSubstr(new_ + ": would be a new database with 2 hosts in its "
                                            "\"Hosts\" list (2 reached, 0 not linked) (dry run: "
                                            "nothing was written)\n"));
    EXPECT_FALSE(root_.Exists(new_));
    EXPECT_EQ(Bytes(), before);
}

}  // namespace
}  // namespace ferrolin
