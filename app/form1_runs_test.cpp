// The job over several runs on one PC: what the database gave is remembered beside the hosts
// file, its removals reach the hosts file, and files are written only when they change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/form1_fixture.h"
#include "files/replace_file_content.h"

namespace ferrolin {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Under Windows these are the real system's hosts paths; the whole-program runs under Wine cover
// them in the build's own prefix.
#ifndef _WIN32
const std::string kHosts = "C:\\windows\\system32\\drivers\\etc\\hosts";
const std::string kRemembered = "C:\\windows\\system32\\drivers\\etc\\hosts.ferrolin";
const std::string kBackup = "C:\\windows\\system32\\drivers\\etc\\hosts.backup";
const std::string kKept = "C:\\windows\\system32\\drivers\\etc\\hosts.ferrolin-own";

class Form1RunsTest : public Form1Fixture {
protected:
    void Database(const std::vector<HostEntry>& entries) {
        std::vector<HostRecord> records(entries.begin(), entries.end());
        BuildHostsDatabase(defaultDatabase_, records);
    }
    std::vector<std::string> Addresses() {
        std::vector<std::string> addresses;
        for (const StoredHost& host : StoredColumn(defaultDatabase_)) {
            addresses.push_back(host.entry.Address);
        }
        return addresses;
    }
};

const HostEntry kServer = Host("10.0.0.2", "server");
const HostEntry kNewHost = Host("10.0.0.99", "newhost");
const HostEntry kMail = Host("10.0.0.5", "mail", "mail.example");
const HostEntry kMailMoved = Host("10.0.0.55", "mail", "mail.example");

TEST_F(Form1RunsTest, ARemovalReachesTheHostsFileAndReturnDoesNotBringItBack) {
    Database({kServer, kNewHost});
    root_.WriteBytes(kHosts, "127.0.0.1 localhost\r\n");
    ASSERT_EQ(Run({"-return"}), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(kHosts),
              "127.0.0.1 localhost\r\n10.0.0.2\tserver\t\r\n10.0.0.99\tnewhost\t\r\n");
    EXPECT_EQ(root_.ReadBytes(kRemembered), "10.0.0.2\tserver\t\r\n10.0.0.99\tnewhost\t\r\n");
    EXPECT_EQ(root_.ReadBytes(kBackup), "127.0.0.1 localhost\r\n");  // the PC's original

    Database({Host("127.0.0.1", "localhost"), kServer});  // newhost removed
    ASSERT_EQ(Run({"-return"}), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(kHosts), "127.0.0.1\tlocalhost\t\r\n10.0.0.2\tserver\t\r\n");
    EXPECT_EQ(Addresses(), (std::vector<std::string>{"127.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(root_.ReadBytes(kBackup),
              "127.0.0.1 localhost\r\n10.0.0.2\tserver\t\r\n10.0.0.99\tnewhost\t\r\n");
}

TEST_F(Form1RunsTest, AnAddressChangeLeavesOnlyTheNewLine) {
    Database({kMail});
    root_.WriteBytes(kHosts, "");
    ASSERT_EQ(Run(), kExitSuccess);
    Database({kMailMoved});
    ASSERT_EQ(Run(), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(kHosts), "10.0.0.55\tmail\tmail.example\r\n");
}

TEST_F(Form1RunsTest, NothingIsDroppedWithKeepRemovedHostsOrOnAFirstRun) {
    const std::string hosts = "10.0.0.99\tnewhost\t\r\n";
    struct Case {
        const char* name;
        bool remembered;
        const char* keep;
    };
    for (const Case c : {Case{"first run", false, "0"}, Case{"KeepRemovedHosts=1", true, "1"}}) {
        SCOPED_TRACE(c.name);
        Database({kServer});
        root_.WriteBytes(kHosts, hosts);
        std::filesystem::remove(root_.NativePath(kRemembered));
        if (c.remembered) root_.WriteBytes(kRemembered, hosts);
        settings_.Put("STANDARD", "KeepRemovedHosts", c.keep);
        ASSERT_EQ(Run(), kExitSuccess);
        EXPECT_EQ(root_.ReadBytes(kHosts), hosts + "10.0.0.2\tserver\t\r\n");
    }
}

TEST_F(Form1RunsTest, AnUnchangedRunWritesNothingAndLogsWhatItDid) {
    Database({kServer, kMail});
    root_.WriteBytes(kHosts, "10.0.0.1 own\r\n10.0.0.5 old-mail\r\n");
    ASSERT_EQ(Run(), kExitSuccess);
    const std::string written = root_.ReadBytes(kHosts);
    const std::string backup = root_.ReadBytes(kBackup);
    log_.SetVerbose(true);
    fs_.ResetCounts();
    root_.SetReadOnly(kHosts, true);  // an account that may only read it
    EXPECT_EQ(Run(), kExitSuccess);
    root_.SetReadOnly(kHosts, false);
    EXPECT_EQ(fs_.Counts().writes, 0u);
    EXPECT_EQ(fs_.Counts().replaces, 0u);
    EXPECT_EQ(root_.ReadBytes(kHosts), written);
    EXPECT_EQ(root_.ReadBytes(kBackup), backup);
    EXPECT_THAT(
        log_.lines,
        Contains(
            "RESULTAT: C:\\windows\\system32\\drivers\\etc\\hosts: 3 linjer, 2 fra databasen, 1 "
            "av PC-ens linjer beholdt som de st\xE5r, 0 lokale linjer "
            "erstattet av databasen, 0 fjernet fordi "
            "databasen ikke har dem lenger, 0 lagt til i databasen; "
            "filen er uendret."));
}

// "-return" sends a line's names as the system reads them, and only names that the list takes
// whole; the file keeps every line as it stands, and the run after changes nothing.
// A record that an earlier pdbtool took with a name beyond ASCII, and one with aliases only, still
// reach every PC as they stand: only names that come into the list new are held to ASCII.
TEST_F(Form1RunsTest, RecordsTheListHoldsReachThePcAsTheyStand) {
    Database({Host("10.0.0.5", "kj\xF8kken", "kj\xF8kken.example"), Host("10.0.0.6", "a", "b c")});
    root_.WriteBytes(kHosts, "127.0.0.1 localhost\r\n");
    ASSERT_EQ(Run({}), kExitSuccess);
    EXPECT_EQ(
        root_.ReadBytes(kHosts),
        "127.0.0.1 localhost\r\n10.0.0.5\tkj\xF8kken\tkj\xF8kken.example\r\n10.0.0.6\ta\tb c\r\n");
}

TEST_F(Form1RunsTest, ReturnSendsOnlyNamesTheListTakesWhole) {
    Database({kServer});
    const std::string hosts =
        "::1 localhost\r\n127.0.0.1 localhost\r\n10.50.2.1       pc2-nas\r\n"
        "10.0.0.7 " +
        std::string(40, 'h') +
        "\r\n10.0.0.8 m\xF8te beta\r\n"
        "10.0.0.9\tweb web.example.org\t www.example.org\r\n"
        "10.0.0.11 alpha beta\r\n";
    root_.WriteBytes(kHosts, hosts);
    log_.SetVerbose(true);
    ASSERT_EQ(Run({"-return"}), kExitSuccess);
    EXPECT_EQ(Addresses(),
              (std::vector<std::string>{"10.0.0.2", "10.50.2.1", "10.0.0.9", "10.0.0.11"}));
    const std::vector<StoredHost> stored = StoredColumn(defaultDatabase_);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[1].entry, Host("10.50.2.1", "pc2-nas"));
    EXPECT_EQ(stored[2].entry, Host("10.0.0.9", "web", "web.example.org www.example.org"));
    // A second name without a dot is an alias, as Windows reads it.
    EXPECT_EQ(stored[3].entry, Host("10.0.0.11", "alpha", "beta"));
    EXPECT_EQ(root_.ReadBytes(kHosts), hosts + "10.0.0.2\tserver\t\r\n");
    EXPECT_THAT(log_.lines, Contains("Oppf\xF8ringen 10.0.0.7 i hostfilen legges ikke i databasen: "
                                     "linjen eller et navn er for langt for databasen."));
    EXPECT_THAT(log_.lines,
                Contains("Oppf\xF8ringen 10.0.0.8 i hostfilen legges ikke i databasen: "
                         "navnene kan ikke st\xE5 i databasen slik de st\xE5r i linjen."));

    // The next run finds the returned entries centrally: the PC's lines of them give way to the
    // list's, which come after the PC's own lines; the run after that changes nothing.
    ASSERT_EQ(Run({"-return"}), kExitSuccess);
    const std::string second = root_.ReadBytes(kHosts);
    EXPECT_EQ(second,
              "::1 localhost\r\n127.0.0.1 localhost\r\n10.0.0.7 " + std::string(40, 'h') +
                  "\r\n10.0.0.8 m\xF8te beta\r\n10.0.0.2\tserver\t\r\n10.50.2.1\tpc2-nas\t\r\n"
                  "10.0.0.9\tweb\tweb.example.org www.example.org\r\n10.0.0.11\talpha\tbeta\r\n");
    fs_.ResetCounts();
    ASSERT_EQ(Run({"-return"}), kExitSuccess);
    EXPECT_EQ(fs_.Counts().replaces, 0u);
    EXPECT_EQ(root_.ReadBytes(kHosts), second);
    EXPECT_EQ(Addresses().size(), 4u);
}

// A line the PC returned is its own: when the list takes its place and is then rolled back to
// before the return, the line comes back, and "-return" does not send it again.
TEST_F(Form1RunsTest, AReturnedLineComesBackAfterARollbackAndIsNotReturnedAgain) {
    Database({kServer});
    const std::string before = root_.ReadBytes(defaultDatabase_);
    root_.WriteBytes(kHosts, "# scanners\r\n10.0.0.7 scanner\r\n");
    ASSERT_EQ(Run({"-return"}), kExitSuccess);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{"10.0.0.2", "10.0.0.7"}));
    ASSERT_EQ(Run({"-return"}), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(kHosts),
              "# scanners\r\n10.0.0.2\tserver\t\r\n10.0.0.7\tscanner\t\r\n");
    EXPECT_EQ(root_.ReadBytes(kKept), "<# scanners\r\n>10.0.0.7 scanner\r\n");

    root_.WriteBytes(defaultDatabase_, before);  // the list rolled back
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(Run({"-return"}), kExitSuccess);
        EXPECT_EQ(root_.ReadBytes(kHosts),
                  "# scanners\r\n10.0.0.7 scanner\r\n10.0.0.2\tserver\t\r\n");
        EXPECT_EQ(Addresses(), (std::vector<std::string>{"10.0.0.2"}));
        EXPECT_EQ(root_.ReadBytes(kKept), "=10.0.0.7 scanner\r\n");
    }
}

// A kept-aside file that cannot be written, or that is not one the program writes: a warning,
// and the PC's own line stays beside the list's.
TEST_F(Form1RunsTest, WithoutAKeptAsideFileTheOwnLineStays) {
    for (const bool unwritable : {true, false}) {
        SCOPED_TRACE(unwritable);
        Database({kServer});
        root_.WriteBytes(kHosts, "10.0.0.2 mine\r\n");
        std::filesystem::remove(root_.NativePath(kRemembered));
        std::filesystem::remove(root_.NativePath(kKept));
        if (unwritable) {
            fs_.FailCallsOn(FileCall::OpenBinary, kKept, kErrorAccessDenied);
        } else {
            root_.WriteBytes(kKept, "not ours\r\n");
        }
        const int warnings = log_.WarningCount();
        EXPECT_EQ(Run(), kExitSuccess);
        EXPECT_EQ(root_.ReadBytes(kHosts), "10.0.0.2 mine\r\n10.0.0.2\tserver\t\r\n");
        EXPECT_EQ(log_.WarningCount(), warnings + 1);
        if (!unwritable) {
            EXPECT_EQ(root_.ReadBytes(kKept), "not ours\r\n");
        }
        fs_.ClearFaults();
    }
}

// A column cut short tells nothing about what the database lost: the lines of the records beyond
// the cut stay, and are still remembered for a run that reads the whole column again.
TEST_F(Form1RunsTest, ADamagedColumnDropsNothing) {
    const HostEntry r = Host("10.0.0.3", "r");
    const std::vector<std::int32_t> positions =
        BuildHostsDatabase(defaultDatabase_, {{kServer}, {kMail}, {r}});
    root_.WriteBytes(kHosts, "");
    ASSERT_EQ(Run(), kExitSuccess);
    const std::string whole = root_.ReadBytes(kHosts);
    // The second record's link down leads beyond the end of the file.
    std::string bytes = root_.ReadBytes(defaultDatabase_);
    const auto down = static_cast<std::int32_t>(bytes.size() + 4096);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(positions[1]) + 12 + i] =
            static_cast<char>((down >> (8 * i)) & 0xFF);
    }
    root_.WriteBytes(defaultDatabase_, bytes);
    // The run writes what it read and fails: a start-up script's branch for 1 tells.
    ASSERT_EQ(Run(), kExitJobFailed);
    EXPECT_TRUE(stages_->ColumnCutShort());
    EXPECT_TRUE(stages_->ListDamaged());
    // The line of the record beyond the cut is a local line now, and local lines come first.
    EXPECT_EQ(root_.ReadBytes(kHosts),
              "10.0.0.3\tr\t\r\n" + whole.substr(0, whole.rfind("10.0.0.3")));
    EXPECT_THAT(root_.ReadBytes(kRemembered), HasSubstr("10.0.0.3\tr\t\r\n"));
}

// A run killed while it rewrote the hosts file in place left the old content beside it: the
// next run puts that back before it reads the file, and no copy stays, even when the new content
// had been whole already and nothing changes.
TEST_F(Form1RunsTest, ARewriteInPlaceCutShortIsUndoneBeforeTheRun) {
    Database({kServer});
    root_.WriteBytes(kHosts, "");
    ASSERT_EQ(Run(), kExitSuccess);
    const std::string written = root_.ReadBytes(kHosts);
    for (const std::string& file : {kHosts, kRemembered}) {
        SCOPED_TRACE(file);
        root_.WriteBytes(RewriteCopyName(file), root_.ReadBytes(file));
        ASSERT_EQ(Run(), kExitSuccess);
        EXPECT_EQ(root_.ReadBytes(kHosts), written);
        EXPECT_FALSE(root_.Exists(RewriteCopyName(file)));
    }
    root_.WriteBytes(RewriteCopyName(kHosts), "10.0.0.1 own\r\n");
    ASSERT_EQ(Run(), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(kHosts), "10.0.0.1 own\r\n" + written);
    EXPECT_FALSE(root_.Exists(RewriteCopyName(kHosts)));
}

// A folder that takes no new file: the hosts file is still written (in place), and the run
// only forgets what the database gave.
TEST_F(Form1RunsTest, ARememberedFileThatCannotBeWrittenIsAWarning) {
    Database({kServer});
    root_.WriteBytes(kHosts, "");
    fs_.FailCallsOn(FileCall::OpenBinary, kRemembered, kErrorAccessDenied);
    EXPECT_EQ(Run(), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(kHosts), "10.0.0.2\tserver\t\r\n");
    EXPECT_THAT(log_.lines, Contains(HasSubstr("ADVARSEL: Feil ved ")));
    EXPECT_EQ(log_.WarningCount(), 1);
}

// A remembered file that exists but cannot be read: a warning, and nothing is dropped.
TEST_F(Form1RunsTest, ARememberedFileThatCannotBeReadDropsNothing) {
    Database({kServer});
    root_.WriteBytes(kHosts, "10.0.0.99\tnewhost\t\r\n");
    root_.WriteBytes(kRemembered, "10.0.0.99\tnewhost\t\r\n");
    fs_.FailCallsOn(FileCall::OpenBinary, kRemembered, kErrorSharingViolation);
    EXPECT_EQ(Run(), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(kHosts), "10.0.0.99\tnewhost\t\r\n10.0.0.2\tserver\t\r\n");
    EXPECT_THAT(log_.lines,
                Contains(HasSubstr("ADVARSEL: Feil ved \xE5pning av "
                                   "C:\\windows\\system32\\drivers\\etc\\hosts.ferrolin")));
}
#endif

}  // namespace
}  // namespace ferrolin
