// The merge of a run: the hosts file's lines, the database's records and the lines remembered
// from the run before, as the written hosts file and the lines remembered for the next run.
#include "app/host_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/hosts_error.h"
#include "app/hosts_writer.h"
#include "app/job_summary.h"
#include "app/remembered_hosts.h"

namespace ferrolin {
namespace {

using Lines = std::vector<std::string>;

struct MergeCase {
    const char* name;
    Lines hosts;  // the hosts file's lines
    std::vector<HostEntry> database;
    Lines remembered;  // what the run before remembered
    bool dropRemoved;
    Lines written;          // the new hosts file
    std::int32_t removed;   // lines dropped as removed
    Lines rememberedAfter;  // what this run remembers
};

Lines Written(const HostTable& table) {
    return RememberedLines(HostsFileText(table, "\r\n"));
}

class MergeHostsTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeHostsTest, WritesAndRemembers) {
    const MergeCase& c = GetParam();
    const HostMerge merge = MergeHosts(c.hosts, c.database, c.remembered, c.dropRemoved);
    EXPECT_EQ(Written(merge.table), c.written);
    EXPECT_EQ(merge.removed, c.removed);
    EXPECT_EQ(merge.remembered, c.rememberedAfter);
}

const HostEntry kMailEntry{"10.0.0.5", "mail.example", "mail", ""};
const HostEntry kMailMovedEntry{"10.0.0.55", "mail.example", "mail", ""};
const HostEntry kWeb{"10.0.0.8", "", "web", "central"};
const char kMailLine[] = "10.0.0.5\tmail\tmail.example";
const char kMailMovedLine[] = "10.0.0.55\tmail\tmail.example";
const char kWebLine[] = "10.0.0.8\tweb\t\t# central";
const char kNewHostLine[] = "10.0.0.99\tnewhost\t";

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeHostsTest,
    ::testing::Values(
        MergeCase{"FirstRunRemembersWhatTheDatabaseGave",
                  {"127.0.0.1 localhost", "# a comment"},
                  {kMailEntry, kWeb},
                  {},
                  false,
                  {"127.0.0.1 localhost", "# a comment", kMailLine, kWebLine},
                  0,
                  {kMailLine, kWebLine}},
        MergeCase{"SecondRunChangesNothing",
                  {"127.0.0.1\tlocalhost\t", kMailLine, kWebLine},
                  {kMailEntry, kWeb},
                  {kMailLine, kWebLine},
                  true,
                  {"127.0.0.1\tlocalhost\t", kMailLine, kWebLine},
                  0,
                  {kMailLine, kWebLine}},
        MergeCase{"ARemovedHostIsDroppedAndRememberedOnceMore",
                  {"127.0.0.1\tlocalhost\t", kNewHostLine, kMailLine},
                  {kMailEntry},
                  {kNewHostLine, kMailLine},
                  true,
                  {"127.0.0.1\tlocalhost\t", kMailLine},
                  1,
                  {kMailLine, kNewHostLine}},
        MergeCase{"TheRunAfterForgetsADroppedLine",
                  {"127.0.0.1\tlocalhost\t", kMailLine},
                  {kMailEntry},
                  {kMailLine, kNewHostLine},
                  true,
                  {"127.0.0.1\tlocalhost\t", kMailLine},
                  0,
                  {kMailLine}},
        MergeCase{"AnAddressChangeLeavesOnlyTheNewLine",
                  {kMailLine, kWebLine},
                  {kMailMovedEntry, kWeb},
                  {kMailLine, kWebLine},
                  true,
                  {kMailMovedLine, kWebLine},
                  1,
                  {kMailMovedLine, kWebLine, kMailLine}},
        // The user's own line with a removed host's address keeps its place: the removed line
        // takes no part in the duplicates.
        MergeCase{"TheUsersLineWithARemovedHostsAddressStays",
                  {"10.0.0.99 mine", kNewHostLine},
                  {kWeb},
                  {kNewHostLine},
                  true,
                  {"10.0.0.99 mine", kWebLine},
                  1,
                  {kWebLine, kNewHostLine}},
        // Only the exact line: the same entry written by hand in other blanks is the user's.
        MergeCase{"ALineLikeARememberedOneIsTheUsers",
                  {"10.0.0.99 newhost"},
                  {},
                  {kNewHostLine},
                  true,
                  {"10.0.0.99 newhost"},
                  0,
                  {}},
        MergeCase{"WithoutDroppingARemovedHostStaysAndIsStillRemembered",
                  {kNewHostLine, kMailLine},
                  {kMailEntry},
                  {kNewHostLine, kMailLine},
                  false,
                  {kNewHostLine, kMailLine},
                  0,
                  {kMailLine, kNewHostLine}},
        // A remembered line whose address the database still has, under other names, gives way
        // to the record as every local line does; it is not counted as removed.
        MergeCase{"ARememberedLineOfAnAddressStillHeldGivesWay",
                  {"10.0.0.5\tpost\tpost.example"},
                  {kMailEntry},
                  {"10.0.0.5\tpost\tpost.example"},
                  true,
                  {kMailLine},
                  0,
                  {kMailLine, "10.0.0.5\tpost\tpost.example"}},
        // A removed record's line that two lines of the hosts file hold: both go.
        MergeCase{"EveryCopyOfARemovedLineGoes",
                  {kNewHostLine, "127.0.0.1 localhost", kNewHostLine},
                  {},
                  {kNewHostLine},
                  true,
                  {"127.0.0.1 localhost"},
                  2,
                  {kNewHostLine}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MergeHosts, TheTableHoldsLocalEntriesFirstWithTheirOrigins) {
    const HostMerge merge = MergeHosts({"10.0.0.1 a", "junk", kNewHostLine, "10.0.0.2 b"},
                                       {kMailEntry, kMailEntry}, {kNewHostLine}, true);
    const HostTable& table = merge.table;
    EXPECT_EQ(table.LocalCount, 3);
    EXPECT_EQ(table.Count, 5);
    EXPECT_EQ(std::string(table.Origin.begin(), table.Origin.end()), "HDHDP");
    EXPECT_EQ(table.entries[4], kMailEntry);
}

std::vector<HostEntry> FullCentralList() {
    std::vector<HostEntry> database;
    for (int i = 0; i < kCentralEntryLimit; ++i) {
        database.push_back(
            HostEntry{"10." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ".1", "",
                      "db" + std::to_string(i), ""});
    }
    return database;
}

TEST(MergeHosts, TheLimitCountsWhatIsWrittenNotWhatWasRead) {
    // A hosts file that the program wrote from a full central list, read again with that list:
    // twice the list's entries, of which the list's are written.
    const std::vector<HostEntry> database = FullCentralList();
    Lines hosts;
    for (const HostEntry& entry : database) hosts.push_back(FormatHostLine(entry));
    const HostMerge merge = MergeHosts(hosts, database, hosts, true);
    EXPECT_EQ(merge.table.Count, 2 * kCentralEntryLimit);
    EXPECT_EQ(WrittenCount(merge.table), kCentralEntryLimit);
    EXPECT_EQ(merge.remembered, hosts);
}

TEST(MergeHosts, AFullCentralListAndThePcsOwnLinesAreAllWritten) {
    const std::vector<HostEntry> database = FullCentralList();
    Lines hosts = {"# the PC's own", "127.0.0.1 localhost", "::1 localhost"};
    for (int i = 0; i < 50; ++i) hosts.push_back("10.250.0." + std::to_string(i) + " own");
    const HostMerge merge = MergeHosts(hosts, database, {}, true);
    EXPECT_EQ(WrittenCount(merge.table), kCentralEntryLimit + 51);
    EXPECT_EQ(Written(merge.table).size(), static_cast<std::size_t>(kCentralEntryLimit + 53));

    // Of its own the PC writes at most kOwnEntryLimit entries, disabled ones counted; lines that
    // are no entry do not count.
    Lines own(static_cast<std::size_t>(kOwnEntryLimit) - 1, "#10.250.1.1 off");
    own.push_back("10.250.1.2 on");
    own.insert(own.end(), 100, "# a comment");
    EXPECT_NO_THROW(MergeHosts(own, database, {}, true));
    own.push_back("10.250.1.3 one-more");
    EXPECT_THROW(MergeHosts(own, database, {}, true), HostsError);
}

TEST(JobSummary, CountsTheLinesByWhatBecameOfThem) {
    // Local: a comment, a user's line, a line that gives way to a record, a removed host's line.
    const HostMerge merge =
        MergeHosts({"# mine", "10.0.0.1 own", "10.0.0.5 old-mail", kNewHostLine},
                   {kMailEntry, kWeb}, {kNewHostLine}, true);
    const JobSummary summary = SummarizeJob(merge.table, merge.removed, 1, true);
    EXPECT_EQ(summary.written, 4);
    EXPECT_EQ(summary.fromDatabase, 2);
    EXPECT_EQ(summary.kept, 2);
    EXPECT_EQ(summary.gaveWay, 1);
    EXPECT_EQ(summary.removed, 1);
    EXPECT_EQ(JobSummaryLine("c:\\windows\\hosts", summary),
              "RESULTAT: c:\\windows\\hosts: 4 linjer, 2 fra databasen, 2 av PC-ens linjer "
              "beholdt som de st\xE5r, 1 lokale linjer erstattet av databasen, 1 fjernet fordi "
              "databasen ikke har dem lenger, 1 lagt til "
              "i databasen; filen er endret.");
    EXPECT_NE(JobSummaryLine("h", SummarizeJob(merge.table, 0, 0, false)).find("filen er uendret."),
              std::string::npos);
}

TEST(RememberedFile, LinesRoundTripWithCrLfAndReadLfToo) {
    const Lines lines = {kMailLine, "", "#10.0.0.3\t\tdisabled.example"};
    EXPECT_EQ(RememberedContent(lines),
              "10.0.0.5\tmail\tmail.example\r\n\r\n#10.0.0.3\t\tdisabled.example\r\n");
    EXPECT_EQ(RememberedLines(RememberedContent(lines)), lines);
    EXPECT_EQ(RememberedLines("a\nb\r\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(RememberedLines("a\rb\n"), (Lines{"a\rb"}));
    EXPECT_TRUE(RememberedLines("").empty());
    EXPECT_EQ(RememberedFileName("c:\\windows\\hosts"), "c:\\windows\\hosts.ferrolin");
}

}  // namespace
}  // namespace ferrolin
