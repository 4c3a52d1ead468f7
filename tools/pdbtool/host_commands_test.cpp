// The "hosts" commands as an administrator uses them on a real hosts file: an import that
// reports each line, a dry run, the forms of the list and its export and import, removal by name,
// and the host records in a dump.
#include <gmock/gmock.h>

#include "tools/pdbtool/testing/pdbtool_test_fixture.h"

namespace ferrolin {
namespace {

using ::testing::HasSubstr;

// Every test drives the tool through Run or RunOk and compares its output, so the expected texts
// are exact down to blanks, tabs and line ends. SetUp prepares only the database that db_ names at
// the start. A test that points db_ at another path has to run "init" there itself before it uses
// any other command.
class HostCommands : public PdbToolFixture {
protected:
    // ASSERT rather than EXPECT: a fatal failure here keeps googletest from running the test body
    // against a database that was not made.
    void SetUp() override { ASSERT_EQ(Run({"init", db_}).code, 0); }
    // The position of a host record as the tool prints it, with n counting from 0 in the order of
    // adding. Removing a record does not renumber the others, so At(1) still names the second
    // record after the first is gone.
    static std::string At(int n) { return std::to_string(HostAt(n)); }
    // The path is the same for every call, so a second call in one test writes to the file of the
    // first. The content brings its own line ends.
    std::string WriteHosts(const std::string& content) {
        const std::string path = root_.Path("hosts");
        root_.WriteBytes(path, content);
        return path;
    }
};

// An administrator's file with what such files hold: comments, a disabled entry, a wrong
// address, a name too long, a duplicate, a loopback line, an entry the list has.
const char kOfficeHosts[] =
    "# office hosts\r\n"
    "127.0.0.1 localhost\r\n"
    "10.0.0.1 files files.example.org\r\n"
    "#10.0.0.60 disabled\r\n"
    "10.0.0.300 broken\r\n"
    "10.0.0.61 toolonghostnamewithmorethanthirtyone\r\n"
    "10.0.0.20 intranet # old\r\n"
    "\r\n"
    "10.0.0.21 mail mail.example.org\r\n"
    "10.0.0.20 intranet intranet.example.org # new\r\n"
    "10.0.0.22 FILES\r\n";

const char kOfficeReport[] =
    "encoding: UTF-8 without a byte-order mark\n"
    "line 1: comment\n"
    "line 2: refused: 127.0.0.1 is a loopback address: its central entry would replace the line "
    "of 127.0.0.1 in every PC's hosts file (localhost too); --force adds it all the same\n"
    "line 3: 10.0.0.1 is in the list already (position 21652)\n"
    "line 4: disabled entry (not imported)\n"
    "line 5: refused: \"10.0.0.300\" is not an IPv4 address (four numbers 0 to 255 separated by "
    "dots, without leading zeros, such as 10.0.0.21)\n"
    "line 6: refused: the host name has 36 characters; at most 31 fit\n"
    "line 7: 10.0.0.20 is a duplicate: line 10 has the same address and counts\n"
    "line 8: blank\n"
    "line 9: 10.0.0.21 added\n"
    "line 10: 10.0.0.20 added\n"
    "line 11: 10.0.0.22 added (warning: the name \"FILES\" is in the list under 10.0.0.1 already "
    "(position 21652))\n";

TEST_F(HostCommands, ImportReportsEveryLineAddsWhatItAcceptsAndFailsForTheRefused) {
    RunOk({"hosts", "add", db_, "10.0.0.1", "files"});
    const std::string hosts = WriteHosts(kOfficeHosts);
    const ToolRun dry = Run({"hosts", "import", db_, hosts, "--dry-run"});
    EXPECT_EQ(dry.code, 1);
    // Each of the 11 lines falls under exactly one count: 3 + 1 + 1 + 3 + 1 + 1 + 1 = 11.
    EXPECT_EQ(dry.out, std::string(kOfficeReport) +
                           "3 added, 1 in the list already, 1 duplicate, 3 refused, 1 comment, 1 "
                           "blank line, 1 disabled entry (dry run: nothing was written)\n");
    EXPECT_EQ(dry.err, "pdbtool: 3 lines of " + hosts + " would be refused\n");
    EXPECT_EQ(Bytes().size(), static_cast<std::size_t>(SizeWith(1)));

    const ToolRun import = Run({"hosts", "import", db_, hosts});
    EXPECT_EQ(import.code, 1);
    EXPECT_EQ(import.out, std::string(kOfficeReport) +
                              "3 added, 1 in the list already, 1 duplicate, 3 refused, 1 "
                              "comment, 1 blank line, 1 disabled entry\n");
    EXPECT_EQ(import.err, "pdbtool: 3 lines of " + hosts + " refused\n");
    EXPECT_EQ(RunOk({"hosts", "list", db_, "--format", "hosts"}),
              "10.0.0.1\tfiles\t\r\n"
              "10.0.0.21\tmail\tmail.example.org\r\n"
              "10.0.0.20\tintranet\tintranet.example.org\t# new\r\n"
              "10.0.0.22\tFILES\t\r\n");

    // With --force the loopback line goes in; everything else is there now.
    const ToolRun forced = Run({"hosts", "import", db_, hosts, "--force"});
    // Still a failure, since --force lifts only the refusal of the loopback address; the wrong
    // address and the long name stay refused.
    EXPECT_EQ(forced.code, 1);
    EXPECT_THAT(forced.out, HasSubstr("line 2: 127.0.0.1 added\n"));
    EXPECT_THAT(forced.out,
                HasSubstr("1 added, 4 in the list already, 1 duplicate, 2 refused, 1 comment, "
                          "1 blank line, 1 disabled entry\n"));
}

TEST_F(HostCommands, ADryRunLeavesEveryByteAsItWas) {
    // With this setting on, the check below that no ".backup" file exists says something about the
    // dry run.
    settings_.Put("PELMORAN-SERVER", "CreateBackup", "1");
    const std::string before = Bytes();
    const std::string hosts = WriteHosts("10.0.0.1 a\r\n10.0.0.2 b\r\n");
    EXPECT_EQ(RunOk({"hosts", "import", db_, hosts, "--dry-run"}),
              "encoding: UTF-8 without a byte-order mark\nline 1: 10.0.0.1 added\nline 2: 10.0.0.2 "
              "added\n2 added, 0 in the list already, 0 duplicates, 0 refused, 0 comments, 0 blank "
              "lines, 0 disabled entries (dry run: nothing was written)\n");
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(root_.Exists(db_ + ".backup"));
    // Nor does it need the right to write.
    root_.SetReadOnly(db_, true);
    // EXPECT goes on after a failure, so the read-only mark is taken off again in either case.
    EXPECT_EQ(Run({"hosts", "import", db_, hosts, "--dry-run"}).code, 0);
    root_.SetReadOnly(db_, false);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(HostCommands, TheHostsExportIsTakenBackUnchanged) {
    // The lines cover the shapes an entry can have: both names, a lone name with a dot (which
    // becomes the full name and leaves the host name empty), a lone name without one, a comment
    // with two leading blanks and Windows-1252 letters, and long fields, with a host name of 31
    // characters and a full name of 123 + 4 = 127.
    const std::string hosts = WriteHosts(
        "10.0.0.1 alpha alpha.example.org # file server\r\n"
        "10.0.0.2\t\tbeta.example.org\r\n"
        "10.0.0.3 gamma\r\n"
        "10.0.0.4 kitchen.example #  \xe6\xf8\xe5, \"quoted\"\r\n"
        "10.10.100.200 " +
        std::string(31, 'h') + " " + std::string(123, 'f') + ".com\r\n");
    RunOk({"hosts", "import", db_, hosts});
    const std::string exported = RunOk({"hosts", "list", db_, "--format", "hosts"});
    // The tab after the host name is written even when no full name follows, as for gamma, and an
    // empty host name shows as two tabs in a row. The tab before a comment appears only with a
    // comment.
    EXPECT_EQ(exported,
              "10.0.0.1\talpha\talpha.example.org\t# file server\r\n"
              "10.0.0.2\t\tbeta.example.org\r\n"
              "10.0.0.3\tgamma\t\r\n"
              "10.0.0.4\t\tkitchen.example\t#  \xe6\xf8\xe5, \"quoted\"\r\n"
              "10.10.100.200\t" +
                  std::string(31, 'h') + "\t" + std::string(123, 'f') + ".com\r\n");
    // This form includes the positions, so the last comparison also requires the rebuilt database
    // to place its records where the first one did.
    const std::string tsv = RunOk({"hosts", "list", db_});

    db_ = root_.Path("rebuilt.pdb");
    RunOk({"init", db_});
    const ToolRun back = Run({"hosts", "import", db_, WriteHosts(exported)});
    EXPECT_EQ(back.code, 0);
    EXPECT_THAT(back.out, HasSubstr("5 added, 0 in the list already, 0 duplicates, 0 refused"));
    EXPECT_EQ(RunOk({"hosts", "list", db_, "--format", "hosts"}), exported);
    EXPECT_EQ(RunOk({"hosts", "list", db_}), tsv);
}

TEST_F(HostCommands, TheListInCsvAndJson) {
    // The bytes E6 80 are two Windows-1252 characters, which csv and json must give in UTF-8 as C3
    // A6 and E2 82 AC. The comma and the quotes in the comment make the csv cell need quoting.
    RunOk({"hosts", "add", db_, "10.0.0.1", "alpha", "alpha.example", "--comment",
           "a, \"b\" \xe6\x80"});
    RunOk({"hosts", "add", db_, "10.0.0.2", "", "beta.example"});
    // Inside the quoted cell each quote is doubled. Empty fields stay as empty cells, so the
    // second row ends in a comma.
    EXPECT_EQ(RunOk({"hosts", "list", db_, "--format", "csv"}),
              "\xef\xbb\xbfposition,address,hostname,fullname,comment\n" + At(0) +
                  ",10.0.0.1,alpha,alpha.example,\"a, \"\"b\"\" \xc3\xa6\xe2\x82\xac\"\n" + At(1) +
                  ",10.0.0.2,,beta.example,\n");
    // The position is a JSON number while the other fields are strings, and an empty field is
    // written as "" instead of being left out.
    EXPECT_EQ(RunOk({"hosts", "list", db_, "--format", "json"}),
              "[\n"
              "  {\n"
              "    \"position\": " +
                  At(0) +
                  ",\n"
                  "    \"address\": \"10.0.0.1\",\n"
                  "    \"hostname\": \"alpha\",\n"
                  "    \"fullname\": \"alpha.example\",\n"
                  "    \"comment\": \"a, \\\"b\\\" \xc3\xa6\xe2\x82\xac\"\n"
                  "  },\n"
                  "  {\n"
                  "    \"position\": " +
                  At(1) +
                  ",\n"
                  "    \"address\": \"10.0.0.2\",\n"
                  "    \"hostname\": \"\",\n"
                  "    \"fullname\": \"beta.example\",\n"
                  "    \"comment\": \"\"\n"
                  "  }\n"
                  "]\n");
    // An empty list must still be a valid document in each form: an empty array, a heading line
    // alone, or no output at all.
    db_ = root_.Path("empty.pdb");
    RunOk({"init", db_});
    EXPECT_EQ(RunOk({"hosts", "list", db_, "--format", "json"}), "[]\n");
    EXPECT_EQ(RunOk({"hosts", "list", db_, "--format", "csv"}),
              "\xef\xbb\xbfposition,address,hostname,fullname,comment\n");
    EXPECT_EQ(RunOk({"hosts", "list", db_, "--format", "hosts"}), "");
}

// A csv cell that a spreadsheet would take for a formula is given a leading ' inside its quotes;
// the other formats show the text as it is.
TEST_F(HostCommands, CsvCellsThatLookLikeFormulasAreNotRun) {
    // The comment as given to "hosts add", then the whole csv cell with its outer quotes, then the
    // text between the quotes of the JSON string.
    struct Case {
        const char* comment;
        const char* cell;
        const char* json;
    };
    // Only the first character decides: "+1" becomes "'+1" in quotes, while "a=b" stays bare
    // because its "=" is not in front.
    const Case cases[] = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", "=HYPERLINK(\\\"x\\\")"},
        {"+1", "\"'+1\"", "+1"},
        {"-1", "\"'-1\"", "-1"},
        {"@SUM(1)", "\"'@SUM(1)\"", "@SUM(1)"},
        {"|calc", "\"'|calc\"", "|calc"},
        {"a=b", "a=b", "a=b"},
        // A leading ' of the text itself is kept: the import takes exactly one off.
        {"'=1", "\"''=1\"", "'=1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        // A fresh database for each case, so the address is free and the record is at At(0) every
        // time.
        db_ = root_.Path("formula" + std::to_string(++n) + ".pdb");
        RunOk({"init", db_});
        // Joined with "=", a comment such as "-1" does not stand as an argument of its own that
        // begins with a dash.
        RunOk({"hosts", "add", db_, "10.0.0.1", "alpha", std::string("--comment=") + c.comment});
        EXPECT_EQ(RunOk({"hosts", "list", db_, "--format", "csv"}),
                  "\xef\xbb\xbfposition,address,hostname,fullname,comment\n" + At(0) +
                      ",10.0.0.1,alpha,," + c.cell + "\n");
        EXPECT_THAT(RunOk({"hosts", "list", db_}), HasSubstr(std::string("# ") + c.comment));
        EXPECT_THAT(RunOk({"hosts", "list", db_, "--format", "json"}),
                    HasSubstr(std::string("\"comment\": \"") + c.json + "\""));
    }
}

TEST_F(HostCommands, RemoveTakesAHostNameOrAFullNameAsWellAsAnAddress) {
    RunOk({"hosts", "add", db_, "10.0.0.1", "mail", "mail.example.org"});
    RunOk({"hosts", "add", db_, "10.0.0.2", "files"});
    // A name held under another address does not stop an add, so this succeeds and sets up the
    // ambiguous name.
    EXPECT_EQ(Run({"hosts", "add", db_, "10.0.0.3", "MAIL"}).code, 0);
    RunOk({"hosts", "add", db_, "10.0.0.4", "", "files.example.org"});
    // A name of two records: refused with both named, nothing written.
    const std::string before = Bytes();
    // "Mail" is written like neither record, so both matches rest on ignoring case; the message
    // shows each name as it is stored.
    const ToolRun ambiguous = Run({"hosts", "remove", db_, "Mail"});
    EXPECT_EQ(ambiguous.code, 1);
    EXPECT_EQ(ambiguous.err, "pdbtool: Mail matches 2 records: 10.0.0.1 (mail, position " + At(0) +
                                 "), 10.0.0.3 (MAIL, position " + At(2) +
                                 "); nothing was removed (--all removes them all)\n");
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(RunOk({"hosts", "remove", db_, "Mail", "--all", "--dry-run"}),
              "would remove 10.0.0.1 at position " + At(0) +
                  " (dry run: nothing was written)\nwould remove 10.0.0.3 at position " + At(2) +
                  " (dry run: nothing was written)\n");
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(
        RunOk({"hosts", "remove", db_, "Mail", "--all"}),
        "removed 10.0.0.1 at position " + At(0) + "\nremoved 10.0.0.3 at position " + At(2) + "\n");
    EXPECT_EQ(RunOk({"hosts", "remove", db_, "files.example.org"}),
              "removed 10.0.0.4 at position " + At(3) + "\n");
    // The removals took out the first, an inner and the last record of the column, so the one left
    // shows that the links were mended in each of these places.
    EXPECT_EQ(RunOk({"hosts", "list", db_}), At(1) + "\t10.0.0.2\tfiles\t\n");
    // A name is no part of another one.
    EXPECT_EQ(Run({"hosts", "remove", db_, "file"}).code, 1);
    EXPECT_EQ(RunOk({"check", db_}).find("no problems") != std::string::npos, true);
}

// A data block whose size field is the lowest 32-bit number: the dump shows the record, and the
// payload size is worked out without overflow.
TEST_F(HostCommands, DumpShowsARecordWhoseBlockSizeIsTheLowestNumber) {
    RunOk({"hosts", "add", db_, "10.0.0.1", "alpha"});
    // The data block lies directly in front of its host record, and its size field comes first in
    // it. Subtracting anything from INT32_MIN in 32 bits would overflow, which is undefined for
    // signed numbers.
    PokeI32(HostAt(0) - kHostBlockSize, INT32_MIN);
    // Run and not RunOk, as the test makes no demand on the exit code for a damaged file.
    const ToolRun dump = Run({"dump", db_});
    EXPECT_THAT(dump.out, HasSubstr("\n      " + At(0) + "  (no name)  Flags 2  "));
}

TEST_F(HostCommands, DumpShowsTheFieldsOfEachHostRecord) {
    RunOk({"hosts", "add", db_, "10.0.0.1", "alpha", "alpha.example", "--comment", "file server"});
    RunOk({"hosts", "add", db_, "10.0.0.2", "beta"});
    const std::string dump = RunOk({"dump", db_});
    // Both payloads have 432 bytes however short the texts are, since an entry has a fixed size.
    // Fields that are empty are left out, so beta shows neither a full name nor a comment.
    EXPECT_THAT(dump, HasSubstr("\n    20684  \"Hosts\"  Flags 1  no data\n      " + At(0) +
                                "  (no name)  Flags 2  432 bytes  address 10.0.0.1, host name "
                                "\"alpha\", full name \"alpha.example\", comment \"file "
                                "server\"\n      " +
                                At(1) +
                                "  (no name)  Flags 2  432 bytes  address 10.0.0.2, host name "
                                "\"beta\"\n"));
}

}  // namespace
}  // namespace ferrolin
