// "pdbtool preview": the file Ferrolin would write on a PC, and the changes to the PC's file.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/host_entry.h"
#include "app/host_table.h"
#include "app/hosts_database.h"
#include "app/hosts_job.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "textfile/testing/recording_logger.h"
#include "tools/pdbtool/testing/pdbtool_test_fixture.h"

namespace ferrolin {
namespace {

class Preview : public PdbToolFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(Run({"init", db_}).code, 0);
        RunOk({"hosts", "add", db_, "10.0.0.2", "gateway", "gateway.example.org", "--comment",
               "to the internet"});
        RunOk({"hosts", "add", db_, "10.0.0.21", "mail"});
    }
    std::string Pc(const std::string& content) {
        const std::string path = root_.Path("pc-hosts");
        root_.WriteBytes(path, content);
        return path;
    }
    // The program's job on the PC whose hosts file is `hostsFile`, with the database at db_; the
    // hosts file afterwards.
    std::string Job(const std::string& hostsFile) {
        RecordingLogger log;
        DatabaseEngine engine;
        tDataArk ark(log, engine, platform_.clock);
        HostsDatabase stages(
            ark, {platform_.fileSystem, settings_},
            [this](const std::string& name) {
                root_.MakeFolder(root_.Path(name));
                return root_.Path(name) + "\\";
            },
            log);
        RunOptions options;
        options.DatabaseFileName = db_;
        const auto table = std::make_unique<HostTable>();
        // The hosts file is what the preview must show; how the run ended is not compared.
        static_cast<void>(RunJob(platform_, log, options, hostsFile, *table, stages));
        return root_.ReadBytes(hostsFile);
    }
};

// The PC's own lines stay as they stand, of one address too; only a central entry displaces one.
// The file is shown with the CR LF line ends the run writes; the changes after it end in LF.
TEST_F(Preview, ShowsTheFileWrittenAndEachLineAddedOrReplaced) {
    const std::string pc =
        Pc("# this PC\r\n"
           "127.0.0.1\tlocalhost\t\r\n"
           "10.0.0.2 old-gateway\r\n"
           "10.0.0.7 scanner\r\n"
           "10.0.0.9\tnas\t\r\n"
           "10.0.0.7 scanner scanner.example.org\r\n");
    const std::string before = root_.ReadBytes(pc);
    const std::string database = Bytes();
    const ToolRun run = Run({"preview", db_, pc});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "# this PC\r\n"
              "127.0.0.1\tlocalhost\t\r\n"
              "10.0.0.7 scanner\r\n"
              "10.0.0.9\tnas\t\r\n"
              "10.0.0.7 scanner scanner.example.org\r\n"
              "10.0.0.2\tgateway\tgateway.example.org\t# to the internet\r\n"
              "10.0.0.21\tmail\t\r\n"
              "changes to " +
                  pc +
                  ":\n"
                  "~ 10.0.0.2 old-gateway\n"
                  "  replaced by the database: 10.0.0.2\tgateway\tgateway.example.org\t# to the "
                  "internet\n"
                  "+ 10.0.0.21\tmail\t\n"
                  "1 added, 1 replaced by the database, 0 rewritten, 0 dropped\n");
    EXPECT_EQ(root_.ReadBytes(pc), before);
    EXPECT_EQ(Bytes(), database);
}

// A PC where the program ran before: its hosts file holds what the list gave, remembered beside
// it; then a host was removed from the list.
TEST_F(Preview, AHostRemovedFromTheListLeavesThePcAsInTheProgram) {
    RunOk({"hosts", "add", db_, "10.0.0.30", "old-printer"});
    const std::string given =
        "10.0.0.2\tgateway\tgateway.example.org\t# to the internet\r\n"
        "10.0.0.21\tmail\t\r\n"
        "10.0.0.30\told-printer\t\r\n";
    const std::string pc = Pc("127.0.0.1\tlocalhost\t\r\n10.0.0.31\tmy-printer\t\r\n" + given);
    root_.WriteBytes(pc + ".ferrolin", given);
    RunOk({"hosts", "remove", db_, "old-printer"});
    const std::string removed =
        "127.0.0.1\tlocalhost\t\r\n"
        "10.0.0.31\tmy-printer\t\r\n"
        "10.0.0.2\tgateway\tgateway.example.org\t# to the internet\r\n"
        "10.0.0.21\tmail\t\r\n"
        "changes to " +
        pc +
        ":\n"
        "- 10.0.0.30\told-printer\t\n"
        "0 added, 0 replaced by the database, 0 rewritten, 1 dropped\n";
    const ToolRun run = Run({"preview", db_, pc});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, removed);

    // The line stays without what the last run remembered, and with KeepRemovedHosts.
    const std::string kept =
        "127.0.0.1\tlocalhost\t\r\n"
        "10.0.0.31\tmy-printer\t\r\n"
        "10.0.0.30\told-printer\t\r\n"
        "10.0.0.2\tgateway\tgateway.example.org\t# to the internet\r\n"
        "10.0.0.21\tmail\t\r\n";
    settings_.Put("STANDARD", "KeepRemovedHosts", "1");
    const ToolRun keep = Run({"preview", db_, pc});
    EXPECT_EQ(keep.code, 1);  // the lines keep their order only after the program wrote them
    EXPECT_EQ(keep.out.substr(0, kept.size()), kept);
    settings_.Put("STANDARD", "KeepRemovedHosts", "");
    ASSERT_EQ(platform_.fileSystem.RemoveFile(pc + ".ferrolin"), kErrorSuccess);
    const ToolRun first = Run({"preview", db_, pc});
    EXPECT_EQ(first.out.substr(0, kept.size()), kept);
    EXPECT_EQ(Run({"preview", db_, pc}).err, "");
}

// The PC's own line that a central entry took the place of comes back in the preview as in the
// run, once the list has lost that entry.
TEST_F(Preview, AKeptAsideLineComesBackAsInTheProgram) {
    RunOk({"hosts", "add", db_, "10.0.0.30", "printer"});
    const std::string given =
        "10.0.0.2\tgateway\tgateway.example.org\t# to the internet\r\n"
        "10.0.0.21\tmail\t\r\n"
        "10.0.0.30\tprinter\t\r\n";
    const std::string pc = Pc("# printers\r\n" + given);
    root_.WriteBytes(pc + ".ferrolin", given);
    root_.WriteBytes(pc + ".ferrolin-own", "<# printers\r\n>10.0.0.30 my-printer\r\n");
    RunOk({"hosts", "remove", db_, "printer"});
    const ToolRun run = Run({"preview", db_, pc});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.substr(0, run.out.find("changes to ")),
              "# printers\r\n"
              "10.0.0.30 my-printer\r\n"
              "10.0.0.2\tgateway\tgateway.example.org\t# to the internet\r\n"
              "10.0.0.21\tmail\t\r\n");

    root_.WriteBytes(pc + ".ferrolin-own", "garbage\r\n");
    const ToolRun damaged = Run({"preview", db_, pc});
    EXPECT_EQ(damaged.err, "pdbtool: warning: " + pc +
                               ".ferrolin-own is not as Ferrolin writes it; no line of the PC's "
                               "own is replaced\n");
}

// A remembered line whose host the list lost goes in the preview exactly when it goes in the run:
// with what the last run remembered and the whole list; not when an entry may be missing from what
// was read of the list (a link to no record, a record that cannot be read, a record that "hosts
// add" would refuse), not on a PC's first run, not with KeepRemovedHosts.
TEST_F(Preview, DropsWhatTheRunDrops) {
    RunOk({"hosts", "add", db_, "10.0.0.40", "scanner"});
    const std::string given =
        "10.0.0.2\tgateway\tgateway.example.org\t# to the internet\r\n"
        "10.0.0.21\tmail\t\r\n"
        "10.0.0.30\told-printer\t\r\n"
        "10.0.0.40\tscanner\t\r\n";
    const std::string pc = "127.0.0.1\tlocalhost\t\r\n" + given;
    const std::string whole = Bytes();
    struct Case {
        const char* name;
        bool remembered;
        const char* keep;
        std::function<void()> damage;
        bool drops;
    };
    const std::vector<Case> cases = {
        {"the whole list", true, "", [] {}, true},
        {"a PC's first run", false, "", [] {}, false},
        {"KeepRemovedHosts", true, "1", [] {}, false},
        {"the list cut short", true, "",
         [this] { PokeI32(HostAt(1) + pointer_offsets::kDown, SizeWith(3) + 4096); }, false},
        {"a record that cannot be read", true, "",
         [this] { PokeI32(HostAt(2) + pointer_offsets::kDataPos, SizeWith(3)); }, false},
        {"a record that hosts add would refuse", true, "",
         [this] { Poke(HostAt(2) - kHostEntrySize + kAddressOffset + 1, "x"); }, false},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.name);
        root_.WriteBytes(db_, whole);
        c.damage();
        settings_.Put("STANDARD", "KeepRemovedHosts", c.keep);
        const std::string previewed = root_.Path("pc" + std::to_string(n) + "\\hosts");
        const std::string run = root_.Path("run" + std::to_string(n) + "\\hosts");
        for (const std::string& hosts : {previewed, run}) {
            root_.WriteBytes(hosts, pc);
            if (c.remembered) root_.WriteBytes(hosts + ".ferrolin", given);
        }
        const std::string out = Run({"preview", db_, previewed}).out;
        const std::string shown = out.substr(0, out.find("changes to "));
        EXPECT_EQ(shown.find("old-printer") == std::string::npos, c.drops) << shown;
        EXPECT_EQ(Job(run), shown);
    }
}

TEST_F(Preview, AFileThatHoldsItsLinesAlreadyStaysWhateverItsLineEnds) {
    const std::string written =
        "127.0.0.1\tlocalhost\t\r\n"
        "10.0.0.2\tgateway\tgateway.example.org\t# to the internet\r\n"
        "10.0.0.21\tmail\t\r\n";
    const ToolRun same = Run({"preview", db_, Pc(written)});
    EXPECT_EQ(same.code, 0);
    EXPECT_THAT(same.out, testing::EndsWith(":\nnothing would change\n"));

    std::string unix = written;
    for (std::size_t at; (at = unix.find('\r')) != std::string::npos;) unix.erase(at, 1);
    const ToolRun ends = Run({"preview", db_, Pc(unix)});
    EXPECT_EQ(ends.code, 0);
    EXPECT_THAT(ends.out, testing::EndsWith(":\nnothing would change\n"));

    // An empty PC file gets the list alone.
    const ToolRun empty = Run({"preview", db_, Pc("")});
    EXPECT_EQ(empty.code, 1);
    EXPECT_THAT(empty.out, testing::EndsWith("+ 10.0.0.2\tgateway\tgateway.example.org\t# to the "
                                             "internet\n+ 10.0.0.21\tmail\t\n2 added, 0 replaced "
                                             "by the database, 0 rewritten, 0 dropped\n"));
}

TEST_F(Preview, SaysInEnglishWhatStopsIt) {
    const std::string missing = root_.Path("no-such-hosts");
    const ToolRun run = Run({"preview", db_, missing});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "pdbtool: cannot open " + missing +
                           ": The system cannot find the file specified (error 2)\n");
    std::string many;
    // One entry of the PC's own more than the program writes.
    for (int n = 0; n <= kOwnEntryLimit; ++n) {
        many += "10.1." + std::to_string(n / 250) + "." + std::to_string(n % 250) + " h\r\n";
    }
    const ToolRun utf16 = Run({"preview", db_,
                               Pc(std::string("\xFF\xFE"
                                              "1\0000\000",
                                              6))});
    EXPECT_EQ(utf16.code, 1);
    EXPECT_EQ(utf16.err, "pdbtool: " + root_.Path("pc-hosts") +
                             ": Ferrolin would stop there and write nothing (the file is saved as "
                             "UTF-16; it must be ANSI or UTF-8)\n");
    const ToolRun full = Run({"preview", db_, Pc(many)});
    EXPECT_EQ(full.code, 1);
    EXPECT_EQ(
        full.err,
        "pdbtool: the hosts file holds more than 10000 entries of its own to write, the hosts "
        "file and the list more than 20000, or more than 40000 together: Ferrolin would stop "
        "there and write nothing\n");
}

}  // namespace
}  // namespace ferrolin
