// The show event and its boundary: the whole job on the PC's hosts file, "-help", and errors
// shown in a message box while the window stays.
#include "app/form1.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/form1_fixture.h"
#include "db/open_database.h"
#include "db/write_lock.h"
#include "platform/fakes/scoped_temp_root.h"

namespace ferrolin {
namespace {

using ::testing::Contains;

// A database with an empty "Hosts" list, so that a run does the job of the local file alone.
class Form1Test : public Form1Fixture {
protected:
    Form1Test() { BuildHostsDatabase(defaultDatabase_, {}); }
};

TEST_F(Form1Test, ErrorIsShownAndTheWindowStays) {
    ui_.display = true;
    // The hosts file, wherever it is: the second file the run opens, after the kept list.
    fs_.FailOpen(2, kErrorSharingViolation);
    EXPECT_EQ(Run({}), kExitJobFailed);
    EXPECT_EQ(ui_.caption, "Tarvolen Ferrolin 1.0");
    EXPECT_FALSE(ui_.terminated);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].title, "Ferrolin");
    const std::string& text = ui_.boxes[0].text;
    EXPECT_EQ(text.rfind("Feil ved \xE5pning av ", 0), 0u) << text;
    EXPECT_NE(text.find("\\hosts: Sharing violation (feil 32)"), std::string::npos) << text;
    EXPECT_EQ(fs_.Counts().opens, 2u);  // nothing after the failed step
    // The log tells the same, and counts it.
    EXPECT_THAT(log_.lines, Contains("FEIL: " + text));
    EXPECT_EQ(log_.ErrorCount(), 1);
}

TEST_F(Form1Test, HelpFirstDoesNothingAndKeepsTheWindow) {
    for (const char* word : {"-help", "/?"}) {
        EXPECT_EQ(Run({word, "-unix", root_.Path("u.txt")}), kExitSuccess);
        EXPECT_FALSE(ui_.terminated);
        EXPECT_TRUE(ui_.boxes.empty());
        EXPECT_EQ(fs_.Counts().opens, 0u);
        EXPECT_FALSE(root_.Exists(root_.Path("u.txt")));
    }
}

// Under Windows these are the real system's hosts paths; the whole-program runs under Wine cover
// them in the build's own prefix.
#ifndef _WIN32
// The hosts file that every Windows of the NT family reads, here under the system folder.
const std::string kWindowsHosts = "C:\\windows\\system32\\drivers\\etc\\hosts";

TEST_F(Form1Test, CompleteRunRewritesAndEnds) {
    root_.WriteBytes(kWindowsHosts, "10.0.0.1 a\r\n10.0.0.2 b b.x # c\r\n10.0.0.1 a2\n");
    EXPECT_EQ(Run({"-unix", root_.Path("u.txt")}), kExitSuccess);
    EXPECT_TRUE(ui_.terminated);
    EXPECT_TRUE(ui_.boxes.empty());
    // Nothing central: the PC's lines stay as they are, line ends too; the Unix copy has them.
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), "10.0.0.1 a\r\n10.0.0.2 b b.x # c\r\n10.0.0.1 a2\n");
    EXPECT_EQ(root_.ReadBytes(root_.Path("u.txt")),
              "10.0.0.1 a\n10.0.0.2 b b.x # c\n10.0.0.1 a2\n");
}

// Windows 98: the hosts file in the Windows folder, else the NT name.
TEST_F(Form1Test, On9xTheOldNamesInTheirOrder) {
    const std::string old = "c:\\windows\\hosts";
    const std::string ntHosts = "c:\\winnt\\system32\\drivers\\etc\\hosts";
    process_.version.platformId = 1;
    BuildHostsDatabase(defaultDatabase_, {{Host("10.0.0.9", "db")}});
    root_.WriteBytes(ntHosts, "10.0.0.1\tone\r\n");
    EXPECT_EQ(Run({}), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(ntHosts), "10.0.0.1\tone\r\n10.0.0.9\tdb\t\r\n");
    root_.WriteBytes(old, "10.0.0.2 two\r\n");
    EXPECT_EQ(Run({}), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(old), "10.0.0.2 two\r\n10.0.0.9\tdb\t\r\n");
    EXPECT_FALSE(root_.Exists(kWindowsHosts));
}

// The NT family reads only its own hosts file: the old names, left there by anything, are not
// touched, and the detail lines name them.
TEST_F(Form1Test, TheSystemsHostsFileWhateverTheOldNamesHold) {
    const std::string systemHosts = kWindowsHosts;
    const std::string old = "c:\\windows\\hosts";
    BuildHostsDatabase(defaultDatabase_, {{Host("10.0.0.9", "db")}});
    root_.WriteBytes(old, "10.0.0.2 left-over\r\n");
    root_.WriteBytes(systemHosts, "192.168.100.100 fifteen\r\n");
    log_.SetVerbose(true);
    EXPECT_EQ(Run({}), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(systemHosts), "192.168.100.100 fifteen\r\n10.0.0.9\tdb\t\r\n");
    EXPECT_EQ(root_.ReadBytes(old), "10.0.0.2 left-over\r\n");
    EXPECT_THAT(log_.lines, Contains("HOSTFIL: " + systemHosts));
    EXPECT_THAT(log_.lines,
                Contains("HOSTFIL: " + old + " leses ikke av Windows og er ikke endret."));

    // Missing too: the error names it, the file that matters.
    std::filesystem::remove(root_.NativePath(systemHosts));
    EXPECT_EQ(Run({}), kExitJobFailed);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text.rfind("Feil ved \xE5pning av " + systemHosts + ": ", 0), 0u)
        << ui_.boxes[0].text;
}

// A last database name that names no file switches to the default database, and says so.
TEST_F(Form1Test, AMissingDatabaseNameIsWarnedOf) {
    root_.WriteBytes(kWindowsHosts, "10.0.0.1 one");
    const std::string gone = root_.Path("gone.pdb");
    EXPECT_EQ(Run({"--debug", gone}), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), "10.0.0.1 one");
    EXPECT_THAT(log_.lines, Contains("ADVARSEL: Databasefilen " + gone +
                                     " finnes ikke. Standarddatabasen brukes."));
}

// "-unix" naming the database (arguments in the wrong order) leaves it as it was.
TEST_F(Form1Test, UnixNamingADatabaseIsRefused) {
    root_.WriteBytes(kWindowsHosts, "10.0.0.1 one");
    const std::string before = root_.ReadBytes(defaultDatabase_);
    EXPECT_EQ(Run({"-unix", defaultDatabase_}), kExitJobFailed);
    EXPECT_EQ(root_.ReadBytes(defaultDatabase_), before);
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), "10.0.0.1 one");
    ASSERT_EQ(ui_.boxes.size(), 1u);
    const std::string message =
        "Unix-hostfilen " + defaultDatabase_ + " er en database og er ikke overskrevet.";
    EXPECT_EQ(ui_.boxes[0].text, message);
    EXPECT_THAT(log_.lines, Contains("FEIL: " + message));
}

// A database that may only be read: the hosts files are written, but what was to be returned
// was not, and the exit code says so; with nothing to return the run succeeds.
TEST_F(Form1Test, ReturnToAReadOnlyDatabaseFailsWhenThereWasSomethingToReturn) {
    BuildHostsDatabase(defaultDatabase_, {{Host("10.0.0.9", "db")}});
    settings_.Put("PELMORAN-SERVER", "ReadOnlyDatabase", "1");
    root_.WriteBytes(kWindowsHosts, "10.0.0.1 one\r\n");
    EXPECT_EQ(Run({"-return"}), kExitJobFailed);
    EXPECT_TRUE(ui_.terminated);
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), "10.0.0.1 one\r\n10.0.0.9\tdb\t\r\n");
    EXPECT_THAT(log_.lines, Contains("FEIL: Databasen " + defaultDatabase_ +
                                     " tok ikke imot nye poster (den er skrivebeskyttet). Lokale "
                                     "oppf\xF8ringer som ikke er lagt til i databasen: 1."));

    root_.WriteBytes(kWindowsHosts, "10.0.0.9 local\r\n");
    EXPECT_EQ(Run({"-return"}), kExitSuccess);
}

TEST_F(Form1Test, UnixWithoutNameFailsAfterTheHostsFile) {
    BuildHostsDatabase(defaultDatabase_, {{Host("10.0.0.9", "db")}});
    root_.WriteBytes(kWindowsHosts, "10.0.0.1 one");
    EXPECT_EQ(Run({"-unix"}), kExitJobFailed);
    // Without a desktop the message alone tells: the window's usage text is not written after it.
    EXPECT_TRUE(ui_.terminated);
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), "10.0.0.1 one\r\n10.0.0.9\tdb\t\r\n");
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "-unix mangler filnavn: Unix-hostfilen er ikke skrevet.");
}

TEST_F(Form1Test, ReadErrorStopsBeforeAnythingIsWritten) {
    const std::string old = "10.0.0.1 one\r\n";
    root_.WriteBytes(kWindowsHosts, old);
    fs_.FailRead(1, kErrorReadFault);
    EXPECT_EQ(Run({}), kExitJobFailed);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "Feil ved lesing av " + kWindowsHosts + ": Lesefeil (feil 30)");
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), old);
}

// A full disk: the engine's table has no text for 112, so the message and its FEIL line carry the
// system's own; a number the table knows keeps the table's text.
TEST_F(Form1Test, AnErrorWithoutATextInTheTableGetsTheSystemsOwn) {
    BuildHostsDatabase(defaultDatabase_, {{Host("10.0.0.9", "db")}});
    root_.WriteBytes(kWindowsHosts, "10.0.0.1 one\r\n");
    process_.errorMessages[kErrorDiskFull] = "Det er ikke nok plass p\xE5 disken";
    process_.errorMessages[kErrorReadFault] = "not wanted";
    fs_.FailWrite(1, kErrorDiskFull, 0, true);
    EXPECT_EQ(Run({}), kExitJobFailed);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    const std::string& text = ui_.boxes[0].text;
    EXPECT_NE(text.find(": Det er ikke nok plass p\xE5 disken (feil 112)"), std::string::npos)
        << text;
    EXPECT_THAT(log_.lines, Contains("FEIL: " + text));
    fs_.ClearFaults();
    fs_.FailRead(1, kErrorReadFault);
    ui_.boxes.clear();
    EXPECT_EQ(Run({}), kExitJobFailed);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "Feil ved lesing av " + kWindowsHosts + ": Lesefeil (feil 30)");
}

std::string NumberedLines(int count, const std::string& prefix) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += prefix + std::to_string(i / 250) + "." + std::to_string(i % 250) + " h\r\n";
    }
    return lines;
}

std::vector<HostRecord> FullCentralRecords() {
    std::vector<HostRecord> central;
    for (int i = 0; i < kCentralEntryLimit; ++i) {
        central.push_back(Host("10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250),
                               "c" + std::to_string(i)));
    }
    return central;
}

// A full central list and ten thousand entries of the PC's own are written; one more of its own
// stops the job before anything is written.
TEST_F(Form1Test, AFullCentralListAndTheOwnLimitFitTheNextOwnEntryStopsTheJob) {
    BuildHostsDatabase(defaultDatabase_, FullCentralRecords());
    std::string lines = NumberedLines(kOwnEntryLimit, "10.1.");
    lines += "# comments and other lines do not count\r\n::1 localhost\r\n";
    root_.WriteBytes(kWindowsHosts, lines);
    EXPECT_EQ(Run({}), kExitSuccess);
    const std::string written = root_.ReadBytes(kWindowsHosts);
    EXPECT_EQ(written.substr(0, lines.size()), lines);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'),
              kOwnEntryLimit + 2 + kCentralEntryLimit);

    lines += "10.0.2.1 one-too-many\r\n";
    root_.WriteBytes(kWindowsHosts, lines);
    ui_.boxes.clear();
    EXPECT_EQ(Run({"-unix", root_.Path("u.txt")}), kExitJobFailed);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text,
              "Hosttabellen er full: mer enn 10000 egne oppf\xF8ringer i hostfilen \xE5 skrive. "
              "Ingen fil er skrevet.");
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), lines);
    EXPECT_FALSE(root_.Exists(root_.Path("u.txt")));
}

TEST_F(Form1Test, TwiceTheLimitIsReadWhenHalfGivesWayOneMoreStopsTheJob) {
    // The PC's own entries up to their limit and each central address twice more (old lines of
    // the list's): twice the most that is written is read, and half of it gives way.
    BuildHostsDatabase(defaultDatabase_, FullCentralRecords());
    std::string lines = NumberedLines(kOwnEntryLimit, "10.1.");
    lines +=
        NumberedLines(kCentralEntryLimit, "10.2.") + NumberedLines(kCentralEntryLimit, "10.2.");
    root_.WriteBytes(kWindowsHosts, lines);
    EXPECT_EQ(Run({}), kExitSuccess);
    const std::string written = root_.ReadBytes(kWindowsHosts);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), kHostTableLimit);

    lines += "10.2.0.0 one-more\r\n";
    root_.WriteBytes(kWindowsHosts, lines);
    ui_.boxes.clear();
    EXPECT_EQ(Run({}), kExitJobFailed);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text,
              "Hosttabellen er full: mer enn 40000 oppf\xF8ringer. Ingen fil er skrevet.");
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), lines);
}
TEST_F(Form1Test, WithoutTheDatabaseOrItsHostsListNothingIsWritten) {
    const std::string hosts = "10.0.0.1 one\r\n";
    root_.WriteBytes(kWindowsHosts, hosts);
    struct Case {
        const char* name;
        bool autoCreate;
    };
    for (const Case c : {Case{"missing", false}, Case{"created without Hosts", true}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(root_.NativePath(defaultDatabase_));
        settings_.Put("PELMORAN-SERVER", "AutoCreateDatabase", c.autoCreate ? "1" : "0");
        ui_.terminated = false;
        EXPECT_EQ(Run({"-unix", root_.Path("u.txt"), "-return"}), kExitNothingDone);
        EXPECT_TRUE(ui_.terminated);
        EXPECT_TRUE(ui_.boxes.empty());
        EXPECT_EQ(root_.ReadBytes(kWindowsHosts), hosts);
        EXPECT_FALSE(root_.Exists(root_.Path("u.txt")));
        EXPECT_EQ(root_.Exists(defaultDatabase_), c.autoCreate);
    }
}

// A database record takes the place of the PC's line of its address, after the PC's own lines;
// of two records with one address the lower wins; a record without data reaches no PC.
TEST_F(Form1Test, DatabaseRecordsAreMergedBehindTheLocalLines) {
    BuildHostsDatabase(defaultDatabase_, {{Host("10.0.0.1", "db-one")},
                                          {Host("10.0.0.3", "upper")},
                                          HostRecord::WithoutData(),
                                          {Host("10.0.0.3", "lower", "lower.example", "c")}});
    root_.WriteBytes(kWindowsHosts, "10.0.0.1 local-one\r\n10.0.0.2 two\r\n");
    EXPECT_EQ(Run({"-unix", root_.Path("u.txt")}), kExitSuccess);
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts),
              "10.0.0.2 two\r\n10.0.0.1\tdb-one\t\r\n10.0.0.3\tlower\tlower.example\t# c\r\n");
    EXPECT_EQ(root_.ReadBytes(root_.Path("u.txt")),
              "10.0.0.2 two\n10.0.0.1\tdb-one\t\n10.0.0.3\tlower\tlower.example\t# c\n");
    EXPECT_FALSE(database_.IsOpen());
}

// Another PC holds the database's write lock throughout: the hosts files are written from the
// merge all the same, the database is left as it was, and the run fails.
TEST_F(Form1Test, ReturnWithoutTheWriteLockStillWritesTheHostsFilesAndFails) {
    BuildHostsDatabase(defaultDatabase_, {{Host("10.0.0.9", "db")}});
    const std::string before = root_.ReadBytes(defaultDatabase_);
    root_.WriteBytes(kWindowsHosts, "10.0.0.1 one\r\n");
    engine_.WriteLockWait = {2, std::chrono::milliseconds(1)};
    tDataArk other(log_, engine_, clock_);
    OpenDatabase(other, {files_, settings_}, defaultDatabase_);
    WriteLock held(other, {1, std::chrono::milliseconds(0)});
    ASSERT_TRUE(held.Held());

    EXPECT_EQ(Run({"-unix", root_.Path("u.txt"), "-return"}), kExitJobFailed);
    EXPECT_TRUE(ui_.terminated);
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ(root_.ReadBytes(kWindowsHosts), "10.0.0.1 one\r\n10.0.0.9\tdb\t\r\n");
    EXPECT_EQ(root_.ReadBytes(root_.Path("u.txt")), "10.0.0.1 one\n10.0.0.9\tdb\t\n");
    EXPECT_EQ(root_.ReadBytes(defaultDatabase_), before);
    EXPECT_THAT(log_.lines,
                Contains("FEIL: Fikk ikke skrivel\xE5sen p\xE5 databasen " + defaultDatabase_ +
                         " (feil 33). Lokale oppf\xF8ringer som ikke er lagt til i databasen: 1."));
    EXPECT_FALSE(database_.IsOpen());

    // With the lock free again, the same run returns the entry and succeeds.
    ASSERT_EQ(held.Release(), kErrorSuccess);
    EXPECT_EQ(Run({"-return"}), kExitSuccess);
    EXPECT_EQ(StoredColumn(defaultDatabase_).size(), 2u);
    CloseDatabase(other);
}
#endif

}  // namespace
}  // namespace ferrolin
