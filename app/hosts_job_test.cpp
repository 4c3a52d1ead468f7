// The job without a window: what it did to the hosts file and how it ended, as the exit code and
// the summary line take it.
#include "app/hosts_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/hosts_database_fixture.h"

namespace ferrolin {
namespace {

class HostsJobTest : public HostsDatabaseFixture {
protected:
    JobOutcome Job(bool returnWanted) {
        Platform platform = platform_->Services();
        RunOptions options;
        options.ReturnWanted = returnWanted;
        const auto table = std::make_unique<HostTable>();
        return RunJob(platform, log_, options, hosts_, *table, *stages_);
    }
    const std::string hosts_ = root_.Path("etc\\hosts");
};

// The summary's counts, in the order of its line.
std::vector<std::int32_t> Counts(const JobSummary& summary) {
    return {summary.written, summary.fromDatabase, summary.kept,
            summary.gaveWay, summary.removed,      summary.returned};
}

TEST_F(HostsJobTest, TheOutcomeSaysHowTheJobEnded) {
    const HostEntry server = Host("10.0.0.2", "server");
    const HostEntry mail = Host("10.0.0.5", "mail");
    struct Case {
        const char* name;
        std::function<void()> database;  // makes the database the case runs on
        std::string hosts;
        const char* remembered;  // the remembered file's content; none when null
        bool returnWanted;
        std::string written;  // the hosts file afterwards
        bool endedEarly, returnFailed, listDamaged, changed;
        std::vector<std::int32_t> counts;
    };
    const std::string serverLine = "10.0.0.2\tserver\t\r\n";
    const Case cases[] = {
        {"nothing changed: the file holds the list's line already",
         [&] { BuildHostsDatabase(defaultDatabase_, {server}); }, serverLine, nullptr, false,
         serverLine, false, false, false, false, {1, 1, 0, 0, 0, 0}},
        {"changed: a host removed from the list goes, a new one comes",
         [&] { BuildHostsDatabase(defaultDatabase_, {server}); },
         "127.0.0.1 localhost\r\n10.0.0.99\tgone\t\r\n", "10.0.0.99\tgone\t\r\n", false,
         "127.0.0.1 localhost\r\n" + serverLine, false, false, false, true, {2, 1, 1, 0, 1, 0}},
        {"ended early: no database",
         [&] { std::filesystem::remove(root_.NativePath(defaultDatabase_)); }, "10.0.0.1 one\r\n",
         nullptr, true, "10.0.0.1 one\r\n", true, false, false, false, {0, 0, 0, 0, 0, 0}},
        {"return failed: a database that may only be read",
         [&] {
             BuildHostsDatabase(defaultDatabase_, {server});
             settings_.Put("PELMORAN-SERVER", "ReadOnlyDatabase", "1");
         },
         "10.0.0.1 one\r\n", nullptr, true, "10.0.0.1 one\r\n" + serverLine, false, true, false,
         true, {2, 1, 1, 0, 0, 0}},
        // What lies beyond the cut is no removal: the line stays, now as the PC's own.
        {"list damaged: the link below the first record leads beyond the file",
         [&] {
             const std::vector<std::int32_t> positions =
                 BuildHostsDatabase(defaultDatabase_, {server, mail});
             PutField(positions[0] + 12, 1 << 30);
         },
         "10.0.0.5\tmail\t\r\n", "10.0.0.5\tmail\t\r\n", false,
         "10.0.0.5\tmail\t\r\n" + serverLine, false, false, true, true, {2, 1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.Put("PELMORAN-SERVER", "ReadOnlyDatabase", "");
        c.database();
        root_.WriteBytes(hosts_, c.hosts);
        std::filesystem::remove(root_.NativePath(hosts_ + ".ferrolin"));
        if (c.remembered != nullptr) root_.WriteBytes(hosts_ + ".ferrolin", c.remembered);
        const JobOutcome outcome = Job(c.returnWanted);
        EXPECT_EQ(outcome.endedEarly, c.endedEarly);
        EXPECT_EQ(outcome.returnFailed, c.returnFailed);
        EXPECT_EQ(outcome.listDamaged, c.listDamaged);
        EXPECT_EQ(outcome.Changed(), c.changed);
        EXPECT_EQ(Counts(outcome.summary), c.counts);
        EXPECT_EQ(root_.ReadBytes(hosts_), c.written);
    }
}

}  // namespace
}  // namespace ferrolin
