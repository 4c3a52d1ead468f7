// "pdbtool preview": the file Ferrolin would write on a PC, and the changes to the PC's file.
#include <gmock/gmock.h>

#include "app/host_table.h"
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
