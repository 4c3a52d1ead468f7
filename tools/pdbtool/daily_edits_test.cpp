// The edits of an administrator's day: a host moved to a new address in one step, a removal that
// asks before it takes more than one record, a dry run of every writing command, and a search
// whose exit code a script reads.
#include <gmock/gmock.h>

#include "tools/pdbtool/testing/pdbtool_test_fixture.h"

namespace ferrolin {
namespace {

using ::testing::HasSubstr;

// Runs the tool's commands against one small database and compares exit codes, output texts and
// the file's bytes. Each test starts with three hosts: mail with the alias smtp, files, and print,
// whose alias FILES repeats the second host's name in capitals. That shared name serves as the
// ambiguous case for move, find and remove. Expected texts are built with At, which gives a host's
// position as text, counting the hosts from 0 in the order they were added.
class DailyEdits : public PdbToolFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(Run({"init", db_}).code, 0);
        RunOk({"hosts", "add", db_, "10.0.0.1", "mail", "mail.example.org", "--alias", "smtp",
               "--comment", "mail"});
        RunOk({"hosts", "add", db_, "10.0.0.2", "files"});
        ASSERT_EQ(Run({"hosts", "add", db_, "10.0.0.3", "print", "--alias", "FILES"}).code, 0);
    }
    static std::string At(int n) { return std::to_string(HostAt(n)); }
};

// The record is named by its alias in other capitals, and the answer repeats the name as typed.
// The move must keep position, names, comment and Flags, and the file grows by one host block
// while the list stays at three records.
TEST_F(DailyEdits, MoveGivesTheOneRecordOfANameItsNewAddressInPlace) {
    const std::int32_t flags = RecordAt(HostAt(0)).Flags;
    EXPECT_EQ(RunOk({"hosts", "move", db_, "SMTP", "10.0.1.1"}),
              "moved SMTP from 10.0.0.1 to 10.0.1.1 at position " + At(0) + "\n");
    EXPECT_EQ(RunOk({"hosts", "list", db_}),
              At(0) + "\t10.0.1.1\tmail\tmail.example.org smtp\t# mail\n" + At(1) +
                  "\t10.0.0.2\tfiles\t\n" + At(2) + "\t10.0.0.3\tprint\tFILES\n");
    EXPECT_EQ(RecordAt(HostAt(0)).Flags, flags);
    // The new data in a block of its own, as --replace writes it; no record added.
    EXPECT_EQ(Bytes().size(), static_cast<std::size_t>(SizeWith(3) + kHostBlockSize));
    // Its own address already: nothing to do, nothing written.
    const std::string before = Bytes();
    EXPECT_EQ(
        RunOk({"hosts", "move", db_, "mail.example.org", "10.0.1.1"}),
        "mail.example.org is at 10.0.1.1 already (position " + At(0) + "): nothing to change\n");
    EXPECT_EQ(Bytes(), before);
}

// Exit code 1 stands for a request that the database's contents rule out, 2 for an address refused
// as an argument. No case may print to standard output or change a byte.
TEST_F(DailyEdits, MoveRefusesANameOfSeveralRecordsAndAnAddressThatIsTaken) {
    const std::string before = Bytes();
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"files", "10.0.1.2"},
         1,
         "pdbtool: files is a name of 2 records: 10.0.0.2 (files, position " + At(1) +
             "), 10.0.0.3 (print, position " + At(2) +
             "); nothing was changed (hosts add --replace changes one address)\n"},
        {{"mail", "10.0.0.2"},
         1,
         "pdbtool: 10.0.0.2 is held by another record: 10.0.0.2 (files, position " + At(1) +
             "); nothing was changed\n"},
        {{"nobody", "10.0.1.2"},
         1,
         "pdbtool: nobody is no name in the \"Hosts\" list of " + db_ + ": nothing was changed\n"},
        {{"mail", "10.0.1.300"}, 2, "pdbtool: ADDRESS: " + NotIpv4("10.0.1.300") + "\n"},
        {{"mail", "127.0.0.2"}, 2, "pdbtool: 127.0.0.2 is a loopback address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        std::vector<std::string> arguments = {"hosts", "move", db_};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.code, c.code);
        // Compares only as much as the case gives, so the loopback case checks how its message
        // begins and leaves the rest open.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(DailyEdits, EveryDryRunSaysWhatItWouldDoAndLeavesTheBytesAsTheyWere) {
    // With the backup setting on, the check below that no .backup file exists has something to
    // show; with it off the absence would prove little.
    settings_.Put("PELMORAN-SERVER", "CreateBackup", "1");
    const std::string before = Bytes();
    const std::string hosts = root_.Path("hosts");
    root_.WriteBytes(hosts, "10.0.0.9 nine\n");
    const std::string dry = " (dry run: nothing was written)\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"hosts", "add", db_, "10.0.0.9", "nine"},
         "would add 10.0.0.9 at the bottom of the list" + dry},
        {{"hosts", "add", db_, "10.0.0.2", "files2", "--replace"},
         "would replace 10.0.0.2 at position " + At(1) + dry},
        {{"hosts", "move", db_, "print", "10.0.1.3"},
         "would move print from 10.0.0.3 to 10.0.1.3 at position " + At(2) + dry},
        {{"hosts", "remove", db_, "10.0.0.2"}, "would remove 10.0.0.2 at position " + At(1) + dry},
        {{"init", db_}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("--dry-run");
        // The database has its list already, so init is refused under --dry-run as it would be
        // without it, with exit code 1 and a message on standard error.
        if (c.arguments[0] == "init") {
            const ToolRun run = Run(arguments);
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.err, "pdbtool: " + db_ + " has a \"Hosts\" list already\n");
        } else {
            EXPECT_EQ(RunOk(arguments), c.out);
        }
        EXPECT_EQ(Bytes(), before);
        EXPECT_FALSE(root_.Exists(db_ + ".backup"));
    }
    const std::string fresh = root_.Path("fresh.pdb");
    EXPECT_EQ(RunOk({"init", fresh, "--dry-run"}),
              fresh + ": would be a new database with an empty \"Hosts\" list" + dry);
    EXPECT_FALSE(root_.Exists(fresh));
}

// A match is on a whole name or address, whatever the capitals: files hits the host name of one
// record and the alias of another, while mai and 10.0.0 are only beginnings and hit nothing.
TEST_F(DailyEdits, FindPrintsEveryMatchAndEndsOneWhenThereIsNone) {
    EXPECT_EQ(RunOk({"hosts", "find", db_, "files"}),
              At(1) + "\t10.0.0.2\tfiles\t\n" + At(2) + "\t10.0.0.3\tprint\tFILES\n");
    EXPECT_EQ(RunOk({"hosts", "find", db_, "10.0.0.1"}),
              At(0) + "\t10.0.0.1\tmail\tmail.example.org smtp\t# mail\n");
    EXPECT_EQ(RunOk({"hosts", "find", db_, "Mail.Example.Org"}),
              At(0) + "\t10.0.0.1\tmail\tmail.example.org smtp\t# mail\n");
    // Both texts stay empty, so the exit code is all that tells a script that nothing matched.
    const ToolRun none = Run({"hosts", "find", db_, "mai"});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "");
    EXPECT_EQ(Run({"hosts", "find", db_, "10.0.0"}).code, 1);
}

TEST_F(DailyEdits, RemoveOfANameOfOneRecordTakesItAndAnAliasFindsIt) {
    EXPECT_EQ(RunOk({"hosts", "remove", db_, "smtp"}),
              "removed 10.0.0.1 at position " + At(0) + "\n");
    const ToolRun twice = Run({"hosts", "remove", db_, "FILES"});
    EXPECT_EQ(twice.code, 1);
    EXPECT_THAT(twice.err, HasSubstr("FILES matches 2 records"));
    // The refused removal took neither record, and the two that are left keep the positions they
    // had before the first one went.
    EXPECT_EQ(RunOk({"hosts", "list", db_}),
              At(1) + "\t10.0.0.2\tfiles\t\n" + At(2) + "\t10.0.0.3\tprint\tFILES\n");
}

}  // namespace
}  // namespace ferrolin
