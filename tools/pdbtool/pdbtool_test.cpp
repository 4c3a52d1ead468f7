// The companion tool's commands on real database files: creating, filling, listing, removing,
// dumping, and its command line.
#include "tools/pdbtool/pdbtool.h"

#include <iostream>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <sstream>

#include "db/open_database.h"
#include "db/write_lock.h"
#include "tools/pdbtool/testing/pdbtool_test_fixture.h"
#include "tools/pdbtool/tool_log.h"
#include "tools/pdbtool/tool_version.h"
#include "tools/pdbtool/usage_texts.h"

namespace ferrolin {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs command lines of the tool on real database files and compares exit codes, output, messages
// and stored bytes with exact expectations. A test that needs a list calls Init first, which
// creates the database named by db_, then fills it through the tool's own commands, so the order
// of the adds decides where records lie. Damage is written straight into link fields with PokeI32,
// and RecordAt reads fields back. Settings go into the shared settings_ before the run they are to
// affect. Lines splits output for the tests that look at single lines; a final line end gives no
// empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The tests work out positions instead of reading them back: a record is appended right behind its
// data block, so the nth one lies at a place fixed by n. This holds only while plain adds follow
// each other. A --replace appends a block as well, so a record added after it would no longer lie
// at HostAt(n).
class PdbTool : public PdbToolFixture {
protected:
    // Must return void, because ASSERT_EQ leaves the function with a plain return when it fails.
    // That ends Init alone; the calling test goes on, so its later expectations may fail as a
    // consequence.
    void Init() {
        ASSERT_EQ(RunOk({"init", db_}), db_ + ": new database with an empty \"Hosts\" list\n");
    }
    // The position of the nth host record appended to a new database (n from 0), as text.
    static std::string At(int n) { return std::to_string(HostAt(n)); }
};

TEST_F(PdbTool, InitCreatesASeededDatabaseWithAnEmptyHostsListFirstInData) {
    Init();
    // The same size appears as a number in the check output below, so kInitSize has to be 21204.
    // If the seed content changes, the constant, this text and the fixed positions such as 20684
    // for the "Hosts" header have to change together.
    EXPECT_EQ(Bytes().size(), static_cast<std::size_t>(kInitSize));
    EXPECT_EQ(RunOk({"hosts", "list", db_}), "");
    EXPECT_EQ(RunOk({"check", db_}), db_ + ": 38 records, 21204 bytes, no problems\n");
    const std::vector<std::string> dump = Lines(RunOk({"dump", db_}));
    // The file header counts as a record here: dump prints one line for it and one for each of the
    // 37 others, which gives the 38 that check reports. Later tests build on this number, so four
    // hosts make 42.
    ASSERT_EQ(dump.size(), 38u);
    EXPECT_EQ(dump[0], "0  (file header)");
    EXPECT_EQ(dump[1], "  256  \"System\"  Flags 1  no data");
    EXPECT_THAT(dump, testing::Contains("      19508  \"Database Bruker\"  Flags 4  640 bytes"));
    EXPECT_THAT(dump, testing::Contains("      9616  \"Standard\"  Flags 32  1036 bytes"));
    // The last three lines show that dump follows links and not file positions: "Data" at 18468 is
    // followed by "Hosts" at 20684 and only then by 18988. The indentation is the depth, so both
    // are children of "Data", with "Hosts" as the first.
    EXPECT_THAT(
        std::vector<std::string>(dump.end() - 3, dump.end()),
        ElementsAre("  18468  \"Data\"  Flags 1  no data", "    20684  \"Hosts\"  Flags 1  no data",
                    "    18988  \"** Ingen data (denne linjen kan endres elles slettes) **\""
                    "  Flags 1  no data"));
}

TEST_F(PdbTool, InitLeavesEveryOtherFileAlone) {
    Init();
    const std::string database = Bytes();
    // A second init must fail with 1 and not start afresh, since the list may hold entries by
    // then. The byte comparison below proves that not even a header field was touched.
    ToolRun again = Run({"init", db_});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err, "pdbtool: " + db_ + " has a \"Hosts\" list already\n");
    EXPECT_EQ(Bytes(), database);

    // With the blanks the file has 338 bytes, which reaches beyond position 256, where the first
    // record of a database lies. It is therefore refused for what it holds and not merely for
    // being short. The empty file covers the other end: it gets the same refusal and is not filled
    // as if it were new.
    const std::string hosts = "127.0.0.1 localhost\r\n10.0.0.1 server\r\n";
    root_.WriteBytes(root_.Path("hosts"), hosts + std::string(300, ' '));
    root_.WriteBytes(root_.Path("empty"), "");
    for (const std::string& file : {root_.Path("hosts"), root_.Path("empty")}) {
        const std::string before = root_.ReadBytes(file);
        const ToolRun run = Run({"init", file});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "pdbtool: " + file + ": not a database (its file header is missing)\n");
        EXPECT_EQ(root_.ReadBytes(file), before);
    }
}

TEST_F(PdbTool, InitAddsTheHostsListToADatabaseThatLacksOne) {
    // Starts from a database that is whole except for the list, so that init takes its other path:
    // it adds the header record and leaves the rest. The result has the size of a newly created
    // database, and the message differs from that of a creation.
    CreateWithoutList();
    const ToolRun list = Run({"hosts", "list", db_});
    EXPECT_EQ(list.code, 1);
    EXPECT_EQ(list.err,
              "pdbtool: " + db_ + " has no \"Hosts\" list (pdbtool init adds one to a database)\n");
    EXPECT_EQ(RunOk({"init", db_}), db_ + ": empty \"Hosts\" list added\n");
    EXPECT_EQ(Bytes().size(), static_cast<std::size_t>(kInitSize));
    EXPECT_EQ(RunOk({"hosts", "list", db_}), "");
}

TEST_F(PdbTool, InitCreatesNothingWhileTheSettingsMakeDatabasesReadOnly) {
    // The setting has to be in place before init runs, because the engine takes it from the
    // settings while it opens the file. The refusal must come before the file is created, or an
    // empty file would be left behind that init itself then refuses as no database.
    settings_.Put("PELMORAN-SERVER", "ReadOnlyDatabase", "1");
    const ToolRun run = Run({"init", db_});
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.err, HasSubstr("ReadOnlyDatabase"));
    EXPECT_FALSE(root_.Exists(db_));
}

TEST_F(PdbTool, AddedAndImportedHostsListInColumnOrder) {
    Init();
    EXPECT_EQ(RunOk({"hosts", "add", db_, "10.0.0.1", "alpha", "alpha.example", "--comment",
                     "file server"}),
              "added 10.0.0.1 at position " + At(0) + "\n");
    EXPECT_EQ(RunOk({"hosts", "add", db_, "10.0.0.2", "", "beta.example"}),
              "added 10.0.0.2 at position " + At(1) + "\n");
    // Of two lines with one address the later one counts, 10.0.0.1 is in the list already.
    root_.WriteBytes(root_.Path("hosts"),
                     "# central hosts\r\n"
                     "10.0.0.1 other\r\n"
                     "10.0.0.3 gamma # old\r\n"
                     "\r\n"
                     "\t10.0.0.4\tdelta\tdelta.example\r\n"
                     "10.0.0.3 gamma gamma.example # new\r\n");
    EXPECT_EQ(RunOk({"hosts", "import", db_, root_.Path("hosts")}),
              "encoding: UTF-8 without a byte-order mark\n"
              "line 1: comment\n"
              "line 2: 10.0.0.1 is in the list already (position " +
                  At(0) +
                  ")\n"
                  "line 3: 10.0.0.3 is a duplicate: line 6 has the same address and counts\n"
                  "line 4: blank\n"
                  "line 5: 10.0.0.4 added\n"
                  "line 6: 10.0.0.3 added\n"
                  "2 added, 1 in the list already, 1 duplicate, 0 refused, 1 comment, 1 blank "
                  "line, 0 disabled entries\n");
    EXPECT_EQ(RunOk({"hosts", "list", db_}),
              At(0) + "\t10.0.0.1\talpha\talpha.example\t# file server\n" + At(1) +
                  "\t10.0.0.2\t\tbeta.example\n" + At(2) + "\t10.0.0.4\tdelta\tdelta.example\n" +
                  At(3) + "\t10.0.0.3\tgamma\tgamma.example\t# new\n");
    // As -return appends: the first below the header, each later one below the one before, all
    // with the ListTag of the record above.
    const PointerRecord header = RecordAt(20684);
    // Right of the header leads to the first record and Left of that record leads back. From there
    // on the records are chained by Down, with 0 after the last. Every walk of the list relies on
    // this shape.
    EXPECT_EQ(header.Right, HostAt(0));
    EXPECT_EQ(RecordAt(HostAt(0)).Left, 20684);
    for (int n = 0; n < 4; ++n) {
        const PointerRecord record = RecordAt(HostAt(n));
        EXPECT_EQ(record.Flags, 2) << n;
        EXPECT_EQ(record.ListTag, header.ListTag) << n;
        EXPECT_EQ(record.Down, n < 3 ? HostAt(n + 1) : 0) << n;
        // The record's block lies before it, so no link ever leads to a record without one.
        EXPECT_EQ(record.DataPos, HostAt(n) - kHostBlockSize) << n;
    }
    EXPECT_EQ(RunOk({"check", db_}),
              db_ + ": 42 records, " + std::to_string(SizeWith(4)) + " bytes, no problems\n");
}

TEST_F(PdbTool, AppendedRecordsTakeTheListTagOfTheRecordAbove) {
    // The header and the first record are given different tags, 7 and 41, so that the second add
    // shows which one it copies. It takes 41 from the record above it; a 7 would mean that the
    // header was used for every record.
    Init();
    RunOk({"hosts", "add", db_, "10.0.0.1", "alpha"});
    PokeI32(20684 + 52, 7);       // the header's ListTag: the first record took the old one
    PokeI32(HostAt(0) + 52, 41);  // the first record's ListTag
    RunOk({"hosts", "add", db_, "10.0.0.2", "beta"});
    EXPECT_EQ(RecordAt(HostAt(0)).ListTag, 41);
    EXPECT_EQ(RecordAt(HostAt(1)).ListTag, 41);

    // The helpers follow db_, so from here on they work on the new file. In an empty list the
    // header itself is the record above, and the first host takes its 7.
    db_ = root_.Path("second.pdb");
    RunOk({"init", db_});
    PokeI32(20684 + 52, 7);
    RunOk({"hosts", "add", db_, "10.0.0.1", "alpha"});
    EXPECT_EQ(RecordAt(HostAt(0)).ListTag, 7);
}

// Without --replace a known address is an error and leaves the bytes alone, so a script cannot
// overwrite an entry by accident. With it the record stays where it is, its links included, and
// only gets new data.
TEST_F(PdbTool, AnAddressInTheListAlreadyIsRefusedUnlessReplaced) {
    Init();
    RunOk({"hosts", "add", db_, "10.0.0.1", "alpha"});
    const std::string before = Bytes();
    const ToolRun again = Run({"hosts", "add", db_, "10.0.0.1", "other"});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err, "pdbtool: 10.0.0.1 is in the \"Hosts\" list already, at position " +
                             At(0) + " (--replace gives it the new names)\n");
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(RunOk({"hosts", "add", db_, "10.0.0.1", "other", "other.example", "--replace"}),
              "replaced 10.0.0.1 at position " + At(0) + "\n");
    EXPECT_EQ(RunOk({"hosts", "list", db_}), At(0) + "\t10.0.0.1\tother\tother.example\n");
    EXPECT_EQ(RecordAt(HostAt(0)).Flags, 2);  // still a host record, not a second data kind
    // A replacement grows the file by one new data block, 448 bytes in all, and by no record. The
    // old block is not reused, which keeps the rule that the file only grows.
    EXPECT_EQ(Bytes().size(), before.size() + 16 + 432);
}

// One entry that "hosts add" must turn down. The message is what stands between the "pdbtool: "
// prefix and the usage text; the loop that runs the cases adds both.
struct RefusedEntry {
    std::vector<std::string> arguments;  // after "hosts add FILE"
    std::string message;
};

// Written out here instead of taken from the tool's own texts, so a changed usage text has to be
// changed here too. It follows every refusal of an entry, as these end with the usage exit code 2.
const char kAddUsage[] =
    "Usage: pdbtool hosts add DATABASE ADDRESS HOSTNAME [FULLNAME] [--alias NAME]...\n"
    "       [--comment TEXT] [--replace] [--force] [--dry-run]\n";

// An entry is checked as a whole before the database is changed, and one that is too long is
// refused instead of shortened, since a cut name would be a different name. The closing part takes
// values of exactly the greatest length, so both sides of each limit for names are tested.
TEST_F(PdbTool, EntriesThatDoNotFitAreRefusedNotCut) {
    Init();
    const std::string before = Bytes();
    const std::string loopback =
        " is a loopback address: its central entry would replace the line of ";
    // Several cases stand one step beyond a limit. Aliases share the room of the full name:
    // "a.example" has 9 characters, a separator 1 and the alias 118, which makes 128 where 127
    // fit. The last case has a comment of 240, within its own limit of 255, but address, names and
    // comment alone come to 8 + 1 + 9 + 240 = 258 characters, too many for one line.
    const std::vector<RefusedEntry> cases = {
        {{"1.2.3", "a"}, "ADDRESS: " + NotIpv4("1.2.3")},
        {{"192.168.100.1000", "a"}, "ADDRESS: " + NotIpv4("192.168.100.1000")},
        {{"1.2.3.4.5", "a"}, "ADDRESS: " + NotIpv4("1.2.3.4.5")},
        {{"10.0.0.256", "a"}, "ADDRESS: " + NotIpv4("10.0.0.256")},
        {{"999.1.1.1", "a"}, "ADDRESS: " + NotIpv4("999.1.1.1")},
        {{"abcdefg", "a"}, "ADDRESS: " + NotIpv4("abcdefg")},
        {{"10.0.0.01", "a"}, "ADDRESS: " + NotIpv4("10.0.0.01")},
        {{"10.0.0.1.", "a"}, "ADDRESS: " + NotIpv4("10.0.0.1.")},
        {{"10.0..1", "a"}, "ADDRESS: " + NotIpv4("10.0..1")},
        {{"10.0.0.1 x", "a"}, "ADDRESS: " + NotIpv4("10.0.0.1 x")},
        {{"#10.0.0.1", "a"}, "ADDRESS: " + NotIpv4("#10.0.0.1")},
        {{"-10.0.0.1", "a"}, "ADDRESS: " + NotIpv4("-10.0.0.1")},
        {{"127.0.0.1", "", "telemetry.example.net"},
         "127.0.0.1" + loopback +
             "127.0.0.1 in every PC's hosts file (localhost too); --force adds it all the same"},
        {{"127.1.2.3", "x"},
         "127.1.2.3" + loopback +
             "127.1.2.3 in every PC's hosts file; --force adds it all the same"},
        {{"0.0.0.0", "ads"},
         "0.0.0.0 is the address of no host: its central entry would replace the line of 0.0.0.0 "
         "in every PC's hosts file; --force adds it all the same"},
        {{"10.0.0.1", std::string(32, 'h')}, "the host name has 32 characters; at most 31 fit"},
        {{"10.0.0.1", "a.example"},
         "the host name must not hold a dot, a blank or \"#\" (a name with a dot is a full name: "
         "give it as FULLNAME)"},
        {{"10.0.0.1", "a b"},
         "the host name must not hold a dot, a blank or \"#\" (a name with a dot is a full name: "
         "give it as FULLNAME)"},
        {{"10.0.0.1", "a", "example"},
         "FULLNAME must hold a dot (a name without one is a host name; an alias without one goes "
         "with --alias)"},
        {{"10.0.0.1", "", "--alias", "example"},
         "the full name must hold a dot (a name without one is a host name)"},
        {{"10.0.0.1", "a", "--alias", "b c"},
         "--alias \"b c\": an alias is one name, without blanks"},
        {{"10.0.0.1", "a", "a.example", "--alias", std::string(118, 'b')},
         "the full name has 128 characters; at most 127 fit"},
        {{"10.0.0.1", "a", "a.example", "--alias", "k\xf8k"},
         "the full name must be ASCII, as a DNS name is (an international name in its xn-- form)"},
        {{"10.0.0.1", "a", std::string(124, 'f') + ".com"},
         "the full name has 128 characters; at most 127 fit"},
        {{"10.0.0.1", ""}, "the entry needs a name"},
        {{"10.0.0.1", "a\tb"}, "the entry must not hold tabs or other controls"},
        {{"10.0.0.1", "a", "--comment", std::string(256, 'c')},
         "the comment has 256 characters; at most 255 fit"},
        {{"10.0.0.1", "a", "--comment", "ends in a blank "},
         "the hosts-file line of this entry would not read back the same (a line holds at most "
         "255 characters, and a comment cannot end in a blank)"},
        {{"10.0.0.1", "a", "a.example", "--comment", std::string(240, 'c')},
         "the hosts-file line of this entry would not read back the same (a line holds at most "
         "255 characters, and a comment cannot end in a blank)"},
    };
    for (const RefusedEntry& entry : cases) {
        std::vector<std::string> arguments = {"hosts", "add", db_};
        arguments.insert(arguments.end(), entry.arguments.begin(), entry.arguments.end());
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.code, 2) << entry.message;
        EXPECT_EQ(run.err, "pdbtool: " + entry.message + "\n" + kAddUsage);
    }
    // One comparison after the loop is enough, because each refused entry must leave the file as
    // it was and a single write would show here.
    EXPECT_EQ(Bytes(), before);
    // The longest values that fit are taken whole; --force takes a loopback address.
    const std::string longest = std::string(123, 'f') + ".com";
    RunOk({"hosts", "add", db_, "192.168.100.100", std::string(31, 'h'), longest});
    RunOk({"hosts", "add", db_, "127.0.0.2", "", "telemetry.example.net", "--force"});
    RunOk({"hosts", "add", db_, "0.0.0.1", "zero"});
    EXPECT_EQ(RunOk({"hosts", "list", db_}),
              At(0) + "\t192.168.100.100\t" + std::string(31, 'h') + "\t" + longest + "\n" + At(1) +
                  "\t127.0.0.2\t\ttelemetry.example.net\n" + At(2) + "\t0.0.0.1\tzero\t\n");
}

TEST_F(PdbTool, ArgumentsInTheWrongOrderAreNamed) {
    Init();
    const std::string before = Bytes();
    // An address in the place of DATABASE could be a file name too, and would then end in "no such
    // database". The tool recognises it as an address and names the wrong order instead, with 2
    // for a usage error and not 1.
    const ToolRun run = Run({"hosts", "add", "10.0.0.37", "h1", db_});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err,
              "pdbtool: the arguments are in the wrong order: DATABASE comes first, then ADDRESS "
              "and HOSTNAME (\"10.0.0.37\" is an address)\n" +
                  std::string(kAddUsage));
    // Here DATABASE is in its place and only the other two are exchanged, so the usual check of
    // ADDRESS finds "h1" and no special message is needed.
    const ToolRun swapped = Run({"hosts", "add", db_, "h1", "10.0.0.37"});
    EXPECT_EQ(swapped.code, 2);
    EXPECT_EQ(swapped.err, "pdbtool: ADDRESS: " + NotIpv4("h1") + "\n" + kAddUsage);
    EXPECT_EQ(Bytes(), before);
}

// One name under two addresses is allowed, as opposed to one address twice, so the add succeeds
// with 0 and the doubt goes to standard error. Names are compared without regard to case: "MAIL"
// meets "mail". The host name and the full name are each looked up and each give a warning.
TEST_F(PdbTool, ANameUnderAnotherAddressIsAddedWithAWarning) {
    Init();
    RunOk({"hosts", "add", db_, "10.0.0.1", "mail", "mail.example.org"});
    const ToolRun run = Run({"hosts", "add", db_, "10.0.0.2", "MAIL", "Mail.Example.org"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "added 10.0.0.2 at position " + At(1) + "\n");
    // Begins with the quotation mark that closes the name, so that both warnings below can share
    // it.
    const std::string under = "\" is in the list under 10.0.0.1 already (position " + At(0) + ")\n";
    EXPECT_EQ(run.err, "pdbtool: warning: the name \"MAIL" + under +
                           "pdbtool: warning: the name \"Mail.Example.org" + under);
    // Its own record does not count against a replacement.
    RunOk({"hosts", "add", db_, "10.0.0.5", "solo"});
    EXPECT_EQ(RunOk({"hosts", "add", db_, "10.0.0.5", "SOLO", "--replace"}),
              "replaced 10.0.0.5 at position " + At(2) + "\n");
}

TEST_F(PdbTool, RemovingRelinksTheNeighboursAndTheFileOnlyGrows) {
    Init();
    for (const char* address : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}) {
        RunOk({"hosts", "add", db_, address, std::string("h") + address[7]});
    }
    const std::size_t size = Bytes().size();
    // The removals take a middle record first, then the first and then the last, because each
    // changes other links: Down and Up of two neighbours, Right of the header and Left of the new
    // first record, or only the Down of the record above.
    EXPECT_EQ(RunOk({"hosts", "remove", db_, "10.0.0.2"}),
              "removed 10.0.0.2 at position " + At(1) + "\n");
    EXPECT_EQ(RunOk({"check", db_}),
              db_ + ": 41 records, " + std::to_string(size) + " bytes, no problems\n");
    EXPECT_EQ(RunOk({"hosts", "remove", db_, "10.0.0.1"}),
              "removed 10.0.0.1 at position " + At(0) + "\n");
    EXPECT_EQ(RunOk({"hosts", "remove", db_, "10.0.0.4"}),
              "removed 10.0.0.4 at position " + At(3) + "\n");
    EXPECT_EQ(RunOk({"hosts", "list", db_}), At(2) + "\t10.0.0.3\th3\t\n");
    // The bytes of removed records stay in the file, no longer linked. That is why check counts 39
    // records, 38 and the one left, while the size is still that of four hosts.
    EXPECT_EQ(Bytes().size(), size);
    const PointerRecord left = RecordAt(HostAt(2));
    EXPECT_EQ(left.Left, 20684);
    EXPECT_EQ(left.Up, 0);
    EXPECT_EQ(left.Down, 0);
    EXPECT_EQ(RunOk({"check", db_}),
              db_ + ": 39 records, " + std::to_string(size) + " bytes, no problems\n");
    RunOk({"hosts", "remove", db_, "10.0.0.3"});
    // With the last record gone the header must say 0. A position left here would lead the next
    // walk into a removed record, whose old content is still in the file.
    EXPECT_EQ(RecordAt(20684).Right, 0);
    EXPECT_EQ(RunOk({"hosts", "list", db_}), "");
    const ToolRun missing = Run({"hosts", "remove", db_, "10.0.0.3"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "pdbtool: 10.0.0.3 is not in the \"Hosts\" list of " + db_ +
                               " (neither an address nor a name of it)\n");
    // A record added after the list was emptied is its first again.
    RunOk({"hosts", "add", db_, "10.0.0.5", "h"});
    // The new record lies at the fifth place although it is the only one in the list, because the
    // room of the four removed records is not used again.
    EXPECT_EQ(RunOk({"hosts", "list", db_}), At(4) + "\t10.0.0.5\th\t\n");
}

TEST_F(PdbTool, AListCutShortShowsItsWholeRecordsAndAnAddReplacesTheDamagedLink) {
    // One way in which the chain can break. With two records the bad link is the Down of the
    // second; with none it is the Right of the header, as there is no record to carry it.
    struct Damage {
        const char* what;
        int records;        // whole records before the damage
        std::int32_t link;  // the link behind the last of them
    };
    const std::int32_t first = HostAt(0);
    const std::int32_t second = HostAt(1);
    // The links fall into two kinds. Some leave the file, at 1000000 or below zero. The others
    // lead to a real record that was already passed, where a walk without a check would go round
    // for ever.
    const Damage damages[] = {
        {"past the end of the file", 2, 1000000},
        {"back to the first record", 2, first},
        {"to the record itself", 2, second},
        {"to the header", 2, 20684},
        {"below zero", 2, -kPointerRecordSize},
        {"of an empty list past the end", 0, 1000000},
        {"of an empty list below zero", 0, -kPointerRecordSize},
        {"of an empty list to the header", 0, 20684},
    };
    int files = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // A new file for each case, because the add at the end of the loop repairs the link and
        // would hide the damage of the next case.
        db_ = root_.Path("damaged" + std::to_string(++files) + ".pdb");
        Init();
        const std::string warning = "pdbtool: warning: the \"Hosts\" list of " + db_ +
                                    " ends in a damaged link after its last whole record; "
                                    "pdbtool check tells more\n";
        std::string listed;
        for (int n = 0; n < damage.records; ++n) {
            const std::string address = "10.0.0." + std::to_string(n + 1);
            const std::string name = "h" + std::to_string(n + 1);
            RunOk({"hosts", "add", db_, address, name});
            listed += At(n) + "\t" + address + "\t" + name + "\t\n";
        }
        if (damage.records == 0) {
            PokeI32(20684 + pointer_offsets::kRight, damage.link);
        } else {
            PokeI32(second + pointer_offsets::kDown, damage.link);
        }
        const ToolRun list = Run({"hosts", "list", db_});
        // What could be read is still printed, and the 1 tells a script that the list may not be
        // complete. Compare a wrong back link, where no record is lost and list returns 0.
        EXPECT_EQ(list.code, 1);  // what was read, and what was not
        EXPECT_EQ(list.out, listed);
        EXPECT_EQ(list.err, warning);

        // The add treats the last whole record as the end of the list and writes its link over the
        // damaged one. It succeeds with 0, and the check below finds nothing left to report.
        // Whatever lay behind the bad link stays out of the list.
        const ToolRun add = Run({"hosts", "add", db_, "10.0.0.9", "new"});
        EXPECT_EQ(add.code, 0);
        EXPECT_EQ(add.out, "added 10.0.0.9 at position " + At(damage.records) + "\n");
        // Open for writing, the engine reports a link outside the file it is asked to follow.
        const std::string report =
            "pdbtool: the database engine reported: The data is invalid (error 13) on " + db_ +
            ", task \"record outside the file at 1000000\", code position 15\n";
        // Only the link beyond the end makes the engine report; links below zero or to a known
        // record are found by the tool's own walk and give the warning alone. The order counts
        // too: the engine's report comes before the warning.
        EXPECT_EQ(add.err, (damage.link == 1000000 ? report : "") + warning);
        EXPECT_EQ(RunOk({"hosts", "list", db_}),
                  listed + At(damage.records) + "\t10.0.0.9\tnew\t\n");
        // 39 stands for the 38 records of a new database and the one just added. After the damage
        // with two records this gives 41.
        EXPECT_EQ(RunOk({"check", db_}),
                  db_ + ": " + std::to_string(39 + damage.records) + " records, " +
                      std::to_string(SizeWith(damage.records + 1)) + " bytes, no problems\n");
    }
}

// A record whose back link is wrong is still the list's: listed and warned of, kept when a
// record is added below the list or one above it is removed, and reported by check.
TEST_F(PdbTool, ARecordWithAWrongBackLinkIsKeptAndReported) {
    Init();
    std::string listed;
    for (int n = 0; n < 3; ++n) {
        const std::string address = "10.0.0." + std::to_string(n + 1);
        const std::string name = "h" + std::to_string(n + 1);
        RunOk({"hosts", "add", db_, address, name});
        listed += At(n) + "\t" + address + "\t" + name + "\t\n";
    }
    // Down links are left whole and only the Up of the second record is cleared. The list is read
    // by way of Down, so all three entries still appear and list returns 0, with a warning.
    PokeI32(HostAt(1) + pointer_offsets::kUp, 0);
    const std::string warning = "pdbtool: warning: the \"Hosts\" list of " + db_ +
                                " has a record at position " + At(1) +
                                " whose back link does not name the record above it; pdbtool "
                                "check tells more\n";
    const ToolRun list = Run({"hosts", "list", db_});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, listed);
    EXPECT_EQ(list.err, warning);
    // check names the record above as the place of the problem, since it compares a Down with the
    // Up found at its end. The damaged record is the one given after "Down".
    const std::string problem =
        db_ + ": position " + At(0) + ": Down " + At(1) + ", but the Up of that record is 0\n";
    const ToolRun check = Run({"check", db_});
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(check.out, problem + db_ + ": 41 records, " + std::to_string(SizeWith(3)) +
                             " bytes, 1 problem\n");

    const ToolRun add = Run({"hosts", "add", db_, "10.0.0.9", "new"});
    EXPECT_EQ(add.code, 0);
    EXPECT_EQ(add.out, "added 10.0.0.9 at position " + At(3) + "\n");
    EXPECT_EQ(add.err, warning);
    listed += At(3) + "\t10.0.0.9\tnew\t\n";
    EXPECT_EQ(Run({"hosts", "list", db_}).out, listed);
    // The new record hangs below the third one, which is the true end of the list. The wrong back
    // link in the middle does not shorten the walk.
    EXPECT_EQ(RecordAt(HostAt(3)).Up, HostAt(2));

    // Removing the record above gives the damaged one the back link it should have had.
    const ToolRun remove = Run({"hosts", "remove", db_, "10.0.0.1"});
    EXPECT_EQ(remove.code, 0);
    EXPECT_EQ(remove.err, warning);
    EXPECT_EQ(RecordAt(HostAt(1)).Left, 20684);
    // Drops the first line, which belonged to the removed 10.0.0.1. In the count below, 38 + 4 - 1
    // gives 41 records, while the size is still that of four.
    EXPECT_EQ(RunOk({"hosts", "list", db_}), listed.substr(listed.find('\n') + 1));
    EXPECT_EQ(RunOk({"check", db_}),
              db_ + ": 41 records, " + std::to_string(SizeWith(4)) + " bytes, no problems\n");
}

// A record whose data block lies at the end of the file is no entry: the list leaves it out with
// a warning, and no writer changes the list, where an append would place its new block there too.
TEST_F(PdbTool, ARecordWhoseDataCannotBeReadIsLeftOutAndNoWriterChangesTheList) {
    Init();
    for (int n = 0; n < 3; ++n) {
        RunOk(
            {"hosts", "add", db_, "10.0.0." + std::to_string(n + 1), "h" + std::to_string(n + 1)});
    }
    // Points the second record at the first byte behind the file. If an add were allowed, its
    // block would land exactly there, and the damaged record would suddenly show the data of the
    // new entry.
    PokeI32(HostAt(1) + pointer_offsets::kDataPos, SizeWith(3));
    const std::string bytes = Bytes();
    const std::string warning = "pdbtool: warning: the \"Hosts\" list of " + db_ +
                                " has a record at position " + At(1) +
                                " whose data cannot be read; it is left out; pdbtool check tells "
                                "more\n";
    // The walk goes on past the unreadable record, because its links are sound: the first and the
    // third are listed. The exit code is 1, as an entry is missing from the output.
    const ToolRun list = Run({"hosts", "list", db_});
    EXPECT_EQ(list.code, 1);
    EXPECT_EQ(list.out, At(0) + "\t10.0.0.1\th1\t\n" + At(2) + "\t10.0.0.3\th3\t\n");
    EXPECT_EQ(list.err, warning);

    const std::string refusal = "pdbtool: the \"Hosts\" list of " + db_ +
                                " has a record at position " + At(1) +
                                " whose data cannot be read; pdbtool check tells more: nothing "
                                "was written\n";
    root_.WriteBytes(root_.Path("more.txt"), "10.0.0.8 h8\r\n");
    const std::vector<std::vector<std::string>> writers = {
        {"hosts", "add", db_, "10.0.0.9", "new"},
        {"hosts", "remove", db_, "10.0.0.1"},
        {"hosts", "import", db_, root_.Path("more.txt")},
    };
    for (const std::vector<std::string>& writer : writers) {
        SCOPED_TRACE(writer[1]);
        const ToolRun run = Run(writer);
        EXPECT_EQ(run.code, 1);
        // Only the end of the messages is compared, so a command may say something of its own
        // before. The warning comes from reading the list and the refusal from the writer that
        // then gives up.
        EXPECT_THAT(run.err, EndsWith(warning + refusal));
        EXPECT_EQ(Bytes(), bytes);
    }
    EXPECT_EQ(Run({"check", db_}).code, 1);
}

// A removal stopped between its two stores leaves a list that reads right: check says so as a
// note, not as damage, and the removal run again completes it.
TEST_F(PdbTool, CheckNotesARemovalCutShortAndTheRemovalRunAgainCompletesIt) {
    // removed counts from 0 and must not be the last record, since the damage is made in the
    // record below it.
    struct Case {
        const char* what;
        int removed;  // the record whose removal stopped after its first store
    };
    const Case cases[] = {{"the first record", 0}, {"a middle record", 1}};
    int files = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db_ = root_.Path("cut" + std::to_string(++files) + ".pdb");
        Init();
        std::string listed;
        for (int n = 0; n < 3; ++n) {
            const std::string address = "10.0.0." + std::to_string(n + 1);
            RunOk({"hosts", "add", db_, address, "h" + std::to_string(n + 1)});
            if (n != c.removed)
                listed += At(n) + "\t" + address + "\th" + std::to_string(n + 1) + "\t\n";
        }
        const std::int32_t below = HostAt(c.removed + 1);
        // Imitates the first of the two stores, which gives the record below its new back links;
        // the link from above still leads to the removed record. Below the first record both Left
        // and Up have to change, as the record is to become the first itself. With Up 0 alone, the
        // test of the wrong back link gets a problem from check.
        if (c.removed == 0) {
            PokeI32(below + pointer_offsets::kLeft, 20684);
            PokeI32(below + pointer_offsets::kUp, 0);
        } else {
            PokeI32(below + pointer_offsets::kUp, HostAt(c.removed - 1));
        }
        const ToolRun check = Run({"check", db_});
        // A note leaves the exit code at 0 and the number of problems at none. The record still
        // counts, 38 + 3 = 41, because the link from above has not been moved yet; after the
        // second removal it is 40.
        EXPECT_EQ(check.code, 0);
        EXPECT_EQ(check.out, db_ + ": note: position " + At(c.removed) +
                                 ": a removal of this record was cut short (the record below "
                                 "already names the one above); run it again\n" +
                                 db_ + ": 41 records, " + std::to_string(SizeWith(3)) +
                                 " bytes, no problems\n");
        const std::string address = "10.0.0." + std::to_string(c.removed + 1);
        // The walk sees the record below as stale: a warning, and the removal done.
        EXPECT_EQ(Run({"hosts", "remove", db_, address}).code, 0);
        EXPECT_EQ(RunOk({"hosts", "list", db_}), listed);
        EXPECT_EQ(RunOk({"check", db_}),
                  db_ + ": 40 records, " + std::to_string(SizeWith(3)) + " bytes, no problems\n");
    }
}

TEST_F(PdbTool, TheListNeverGrowsBeyondWhatTheProgramCanTake) {
    Init();
    std::string hosts;
    for (int n = 0; n <= 10000; ++n) {
        hosts += "10.1." + std::to_string(n / 100) + "." + std::to_string(n % 100) + " h\r\n";
    }
    root_.WriteBytes(root_.Path("hosts"), hosts);
    const ToolRun tooMany = Run({"hosts", "import", db_, root_.Path("hosts")});
    EXPECT_EQ(tooMany.code, 1);
    EXPECT_EQ(tooMany.err, "pdbtool: the \"Hosts\" list of " + db_ +
                               " would hold 10001 records; it holds at most 10000, all of which "
                               "every PC writes beside its own entries: nothing was written\n");
    // An import that would go over the limit writes nothing at all. Filling the list up to 10000
    // and leaving out the rest would leave it to chance which PCs' names are missing.
    EXPECT_EQ(Bytes().size(), static_cast<std::size_t>(kInitSize));
    // The last "10.1." begins the last line, so cutting there leaves exactly 10000 entries. That
    // number must pass, and the next single add must fail: the limit is the same for both
    // commands.
    root_.WriteBytes(root_.Path("hosts"), hosts.substr(0, hosts.rfind("10.1.")));
    EXPECT_EQ(
        Lines(RunOk({"hosts", "import", db_, root_.Path("hosts")})).back(),
        "10000 added, 0 in the list already, 0 duplicates, 0 refused, 0 comments, 0 blank lines, "
        "0 disabled entries");
    const ToolRun oneMore = Run({"hosts", "add", db_, "10.2.0.1", "h"});
    EXPECT_EQ(oneMore.code, 1);
    EXPECT_THAT(oneMore.err, HasSubstr("would hold 10001 records"));
    EXPECT_EQ(Lines(RunOk({"hosts", "list", db_})).size(), 10000u);
}

// A settings file that exists and cannot be read may hold ReadOnlyDatabase=1: every command that
// writes refuses, with nothing written; reading commands go on with the defaults and a warning.
TEST_F(PdbTool, WithUnreadableSettingsWritesAreRefusedAndReadsWarn) {
    Init();
    RunOk({"hosts", "add", db_, "10.0.0.11", "eleven"});
    const std::string before = Bytes();
    const std::string ini = "C:\\Users\\kari\\TARVOLEN.INI";
    const std::string warning =
        "pdbtool: warning: cannot read " + ini + " (error 13); the defaults are used\n";
    root_.WriteBytes(root_.Path("hosts"), "10.0.0.13 thirteen\r\n");
    // remove is given a name here, which it takes as well as an address. Both init cases matter:
    // one would change an existing file, the other create one. salvage only reads its first file
    // but writes the second, so it is refused too.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"hosts", "add", db_, "10.0.0.12", "twelve"},
          {"hosts", "import", db_, root_.Path("hosts")},
          {"hosts", "remove", db_, "eleven"},
          {"init", db_},
          {"init", root_.Path("new.pdb")},
          {"salvage", db_, root_.Path("new.pdb")}}) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        const ToolRun run = RunUnreadableSettings(command, ini, kErrorInvalidData);
        EXPECT_EQ(run.code, 2);
        // The warning comes first, then the refusal. The exit code is 2 and not the 1 of a
        // database known to be read-only, as the tool could not find out whether writing is
        // allowed.
        EXPECT_EQ(run.err.substr(0, warning.size()), warning);
        EXPECT_THAT(run.err, HasSubstr(ini + " cannot be read, and the settings in it may forbid "
                                             "writing (ReadOnlyDatabase): nothing was written"));
        EXPECT_EQ(Bytes(), before);
    }
    EXPECT_FALSE(root_.Exists(root_.Path("new.pdb")));
    const ToolRun list = RunUnreadableSettings({"hosts", "list", db_}, ini, kErrorInvalidData);
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.err, warning);
    EXPECT_THAT(list.out, HasSubstr("10.0.0.11\televen\t"));
}

TEST_F(PdbTool, WritesAreRefusedWhereTheProgramWouldHaveThemRefused) {
    Init();
    const std::string before = Bytes();
    settings_.Put("PELMORAN-SERVER", "ReadOnlyDatabase", "1");
    // The list is empty, so remove would also have nothing to remove. That it still names the
    // read-only state shows that this is checked before the address is looked up.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"hosts", "add", db_, "10.0.0.1", "a"},
          std::vector<std::string>{"hosts", "remove", db_, "10.0.0.1"},
          std::vector<std::string>{"hosts", "import", db_, root_.Path("hosts")}}) {
        root_.WriteBytes(root_.Path("hosts"), "10.0.0.9 z\r\n");
        const ToolRun run = Run(command);
        EXPECT_EQ(run.code, 1) << command[1];
        EXPECT_THAT(run.err, HasSubstr(" is read-only (the setting ReadOnlyDatabase, or no right "
                                       "to write the file): nothing was written\n"));
    }
    EXPECT_EQ(Bytes(), before);
    // Reading needs no right to write.
    EXPECT_EQ(RunOk({"hosts", "list", db_}), "");
}

TEST_F(PdbTool, AFileThatMayOnlyBeReadIsReadButNotWritten) {
    Init();
    // The same refusal by another road: no setting is involved, only the file's own read-only
    // mark. list and check must not ask for more than the right to read.
    root_.SetReadOnly(db_, true);
    const std::string before = Bytes();
    const ToolRun run = Run({"hosts", "add", db_, "10.0.0.1", "a"});
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.err, HasSubstr("is read-only"));
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(RunOk({"check", db_}), db_ + ": 38 records, 21204 bytes, no problems\n");
    // Takes the mark off again, because Windows will not delete a file that has it.
    root_.SetReadOnly(db_, false);
}

// A pipe as the database would hold the first read for ever: every command refuses it at once.
TEST_F(PdbTool, ADatabaseThatIsNoFileIsRefusedAtOnce) {
    std::vector<std::string> names = {root_.Path("folder.pdb")};
    root_.MakeFolder(names[0]);
#ifndef _WIN32
    // Opening a named pipe for reading waits until someone opens it for writing, and here nobody
    // does. A command that opened the path before looking at its kind would hang the test instead
    // of failing it.
    names.push_back(root_.Path("pipe.pdb"));
    ASSERT_EQ(mkfifo(root_.NativePath(names[1]).c_str(), 0666), 0);
#endif
    for (const std::string& name : names) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"check", name}, std::vector<std::string>{"init", name},
              std::vector<std::string>{"hosts", "list", name},
              std::vector<std::string>{"hosts", "add", name, "10.0.0.1", "a"}}) {
            SCOPED_TRACE(name + " " + command[0]);
            const ToolRun run = Run(command);
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.err, "pdbtool: " + name +
                                   ": not a file (a folder, a pipe or a device is never a "
                                   "database)\n");
        }
    }
}

TEST_F(PdbTool, AWriteWaitsForTheLockThatTheProgramsWritersTake) {
    Init();
    ToolLog log(std::cerr, false);
    DatabaseEngine engine;
    // A second user of the same database, opened through the engine itself and not through the
    // tool, so the lock is the one that the program's own writers take.
    tDataArk other(log, engine, platform_.clock);
    OpenDatabase(other, DatabaseServices{platform_.fileSystem, settings_}, db_);
    ASSERT_TRUE(other.IsOpen());
    {
        // The inner block sets how long the lock is held: it is given up as held goes out of
        // scope, and the add after the block can then succeed. Moving that add inside would make
        // it fail like the two others.
        WriteLock held(other);
        ASSERT_TRUE(held.Held());
        const std::string before = Bytes();
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"hosts", "add", db_, "10.0.0.1", "a"},
              std::vector<std::string>{"hosts", "remove", db_, "10.0.0.1"}}) {
            const ToolRun run = Run(command);
            EXPECT_EQ(run.code, 1) << command[1];
            EXPECT_EQ(run.err, "pdbtool: cannot take the write lock of " + db_ +
                                   ": another program kept writing it; nothing was written\n");
        }
        EXPECT_EQ(Bytes(), before);
        // Readers are not held up.
        EXPECT_EQ(RunOk({"hosts", "list", db_}), "");
    }
    EXPECT_EQ(RunOk({"hosts", "add", db_, "10.0.0.1", "a"}),
              "added 10.0.0.1 at position " + At(0) + "\n");
    CloseDatabase(other);
}

TEST_F(PdbTool, ReadingCommandsChangeNothingAndCreateNothing) {
    Init();
    RunOk({"hosts", "add", db_, "10.0.0.1", "a"});
    // Set only after the first add, because an add is a writing command and would already have
    // made a backup. So the missing file further down can be laid to the reading commands.
    settings_.Put("PELMORAN-SERVER", "CreateBackup", "1");
    const std::string before = Bytes();
    RunOk({"hosts", "list", db_});
    RunOk({"dump", db_});
    RunOk({"check", db_});
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(root_.Exists(db_ + ".backup"));
    const std::string missing = root_.Path("missing.pdb");
    for (const char* command : {"list", "add", "remove"}) {
        std::vector<std::string> arguments = {"hosts", command, missing};
        // Gives each command the operands it needs. With too few, the run would end as a usage
        // error with 2 before the missing database is noticed.
        if (std::string(command) != "list") arguments.push_back("10.0.0.1");
        if (std::string(command) == "add") arguments.push_back("a");
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.code, 1) << command;
        EXPECT_EQ(run.err,
                  "pdbtool: " + missing + ": no such database (pdbtool init creates one)\n");
    }
    EXPECT_FALSE(root_.Exists(missing));
    // A database that is opened for a change is backed up as the settings ask.
    RunOk({"hosts", "add", db_, "10.0.0.2", "b"});
    // The backup equals the bytes from before the add, so the copy is made before the first change
    // and not after it.
    EXPECT_EQ(root_.ReadBytes(db_ + ".backup"), before);
}

TEST_F(PdbTool, ImportReportsAHostsFileItCannotReadInEnglish) {
    Init();
    const std::string missing = root_.Path("no-such-hosts");
    const ToolRun run = Run({"hosts", "import", db_, missing});
    EXPECT_EQ(run.code, 1);
    // The 2 in the message is the system's number for a missing file. The exit code is 1, since
    // the command line itself was right.
    EXPECT_EQ(run.err, "pdbtool: cannot read " + missing +
                           ": The system cannot find the file specified (error 2)\n");
    EXPECT_EQ(Bytes().size(), static_cast<std::size_t>(kInitSize));
}

// A command line that cannot be taken and what standard error must say to it. The message is given
// without the "pdbtool: " prefix and the usage that follows.
struct UsageCase {
    std::vector<std::string> arguments;
    std::string message;
    std::string command;  // whose usage follows the message; none: the pointer to help
};

TEST_F(PdbTool, UsageErrorsExitWith2AndSayWhatWasExpectedWhere) {
    // Names such as "f" stand for no existing database, yet the messages speak only of the
    // arguments: the command line is judged in full before a file is opened. --verbose alone
    // counts as no command, since it only changes how another one runs.
    const std::vector<UsageCase> cases = {
        {{}, "missing command", ""},
        {{"--verbose"}, "missing command", ""},
        {{"bogus"}, "unknown command \"bogus\"", ""},
        {{"hosts"}, "hosts: missing command (list, find, add, move, import, remove)", "hosts"},
        {{"hosts", "bogus", "x"}, "unknown command \"hosts bogus\"", "hosts"},
        {{"init"}, "init: DATABASE is required", "init"},
        {{"check", "a", "b"}, "check: The following argument was not expected: b", "check"},
        {{"hosts", "add", "f", "10.0.0.1"}, "hosts add: HOSTNAME is required", "hosts add"},
        {{"hosts", "add", "f", "10.0.0.1", "a", "b.c", "d"},
         "hosts add: The following argument was not expected: d",
         "hosts add"},
        {{"hosts", "add", "f", "10.0.0.1", "a", "--bogus"},
         "hosts add: The following argument was not expected: --bogus",
         "hosts add"},
        {{"hosts", "add", "f", "10.0.0.1", "a", "--comment"},
         "hosts add: --comment: 1 required TEXT missing",
         "hosts add"},
        {{"dump", "--replace", "f"},
         "dump: The following argument was not expected: --replace",
         "dump"},
        {{"hosts", "import", "f"}, "hosts import: HOSTSFILE is required", "hosts import"},
        {{"hosts", "list", "f", "--format", "xml"},
         "hosts list: --format: xml not in {tsv,csv,json,hosts}",
         "hosts list"},
        {{"hosts", "list", "--dry-run", "f"},
         "hosts list: The following argument was not expected: --dry-run",
         "hosts list"},
        {{"help", "bogus"}, "no help for \"bogus\"", "help"},
    };
    for (const UsageCase& usage : cases) {
        const ToolRun run = Run(usage.arguments);
        EXPECT_EQ(run.code, 2) << usage.message;
        EXPECT_EQ(run.out, "");
        const std::string after = usage.command.empty() ? "(pdbtool help lists the commands)\n"
                                                        : CommandUsage(usage.command);
        // The expected text comes from the same function that the tool's usage texts are compared
        // with, so an empty answer could match an empty one. This line makes sure that there is a
        // usage and that it belongs to the command.
        if (!usage.command.empty()) {
            EXPECT_THAT(after, StartsWith("Usage: pdbtool " + usage.command)) << usage.message;
        }
        EXPECT_EQ(run.err, "pdbtool: " + usage.message + "\n" + after);
    }
    EXPECT_FALSE(root_.Exists(root_.Path("f")));
}

TEST_F(PdbTool, HelpOfEveryCommandGoesToStandardOutput) {
    EXPECT_EQ(RunOk({"help"}), kToolUsage);
    EXPECT_EQ(RunOk({"--help"}), kToolUsage);
    EXPECT_EQ(RunOk({"-h"}), kToolUsage);
    EXPECT_EQ(RunOk({"hosts", "--help"}), CommandHelp("hosts"));
    EXPECT_EQ(RunOk({"help", "hosts"}), CommandHelp("hosts"));
    struct Named {
        std::vector<std::string> words;  // the command's words
        // Empty for a command of one word, which has no shorter form; the loop then leaves out
        // that check.
        std::string shortName;           // what "help" takes for it too
    };
    const std::vector<Named> commands = {
        {{"init"}, ""},
        {{"dump"}, ""},
        {{"check"}, ""},
        {{"help"}, ""},
        {{"preview"}, ""},
        {{"hosts", "list"}, "list"},
        {{"hosts", "add"}, "add"},
        {{"hosts", "import"}, "import"},
        {{"hosts", "remove"}, "remove"},
    };
    for (const Named& command : commands) {
        std::string name;
        for (const std::string& word : command.words) name += (name.empty() ? "" : " ") + word;
        const std::string help = CommandHelp(name);
        EXPECT_THAT(help, StartsWith("Usage: pdbtool " + name)) << name;
        // The blanks around the name tie it to an entry in the list of commands, so that a mere
        // mention inside a longer word does not count.
        EXPECT_THAT(kToolUsage, HasSubstr("  " + name + " ")) << name;
        std::vector<std::string> asked = {"help"};
        asked.insert(asked.end(), command.words.begin(), command.words.end());
        EXPECT_EQ(RunOk(asked), help) << name;
        std::vector<std::string> flag = command.words;
        flag.push_back("--help");
        EXPECT_EQ(RunOk(flag), help) << name;
        flag.back() = "-h";
        EXPECT_EQ(RunOk(flag), help) << name;
        if (!command.shortName.empty()) {
            EXPECT_EQ(RunOk({"help", command.shortName}), help) << name;
        }
    }
    // Help is given before the operands are missed.
    EXPECT_EQ(RunOk({"hosts", "add", "--help", "only-one"}), CommandHelp("hosts add"));
}

TEST_F(PdbTool, VersionIsTheProjectsVersion) {
    // The literals are joined by the compiler, so FERROLIN_VERSION has to be a string literal and
    // not a variable.
    EXPECT_EQ(RunOk({"--version"}), "pdbtool " FERROLIN_VERSION "\n");
    EXPECT_EQ(RunOk({"--verbose", "--version"}), "pdbtool " FERROLIN_VERSION "\n");
    // The numbers of the Windows version information are the same version.
    EXPECT_EQ(std::to_string(FERROLIN_VERSION_MAJOR) + "." +
                  std::to_string(FERROLIN_VERSION_MINOR) + "." +
                  std::to_string(FERROLIN_VERSION_PATCH),
              FERROLIN_VERSION);
}

TEST_F(PdbTool, VerboseShowsTheEnginesLog) {
    Init();
    // The quiet run first proves that standard error is empty on a sound database. What the second
    // run shows there is therefore due to --verbose alone.
    const ToolRun quiet = Run({"hosts", "list", db_});
    EXPECT_EQ(quiet.err, "");
    const ToolRun verbose = Run({"--verbose", "hosts", "list", db_});
    EXPECT_EQ(verbose.code, 0);
    EXPECT_THAT(verbose.err, HasSubstr("PELAPI: Database filename is set to " + db_ + "\n"));
}

// pdbtool speaks English: a failure the engine reports is told in English, with its number, file
// and task; the engine's own Norwegian line goes to standard error only with --verbose.
TEST_F(PdbTool, TheEnginesOwnLinesGoToStandardErrorOnlyWithVerbose) {
    Init();
    RunOk({"hosts", "add", db_, "10.0.0.1", "a"});
    PokeI32(HostAt(0) + pointer_offsets::kDown, 1000000);
    const ToolRun quiet = Run({"hosts", "add", db_, "10.0.0.2", "b"});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_THAT(
        quiet.err,
        HasSubstr("pdbtool: the database engine reported: The data is invalid (error 13) on " +
                  db_ + ", task \"record outside the file at 1000000\", code position 15\n"));
    EXPECT_THAT(quiet.err, Not(HasSubstr("PELAPI")));
    // The add before this one replaced the damaged link of the first record with a good one, so
    // the damage has to be made anew, now in the second record, which has become the last.
    PokeI32(HostAt(1) + pointer_offsets::kDown, 1000000);
    const ToolRun verbose = Run({"--verbose", "hosts", "add", db_, "10.0.0.3", "c"});
    EXPECT_EQ(verbose.code, 0);
    EXPECT_THAT(verbose.err,
                HasSubstr("PELAPI: ERROR 13 Feil i data FILENAME:" + db_ +
                          " TASK:record outside the file at 1000000 CODE POSITION:15\n"));
    // With --verbose the engine's own line takes the place of the English report, so one failure
    // is not told twice.
    EXPECT_THAT(verbose.err, Not(HasSubstr("pdbtool: the database engine reported")));
}

}  // namespace
}  // namespace ferrolin
