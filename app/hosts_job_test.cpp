// The job without a window: what it did to the hosts file and how it ended, as the exit code and
// the summary line take it.
#include "app/hosts_job.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// The summary's counts in the order of its line: written, from the database, the PC's own kept,
// gave way, removed, returned.
std::string Counts(const JobSummary& summary) {
    std::string counts;
    for (const std::int32_t count : {summary.written, summary.fromDatabase, summary.kept,
                                     summary.gaveWay, summary.removed, summary.returned}) {
        counts += (counts.empty() ? "" : " ") + std::to_string(count);
    }
    return counts;
}

// The database a case runs on.
enum class Database {
    kServer,          // one record, 10.0.0.2 server
    kNone,            // no file
    kReadOnly,        // kServer, with ReadOnlyDatabase=1
    kCutAfterServer,  // kServer and 10.0.0.5 mail, the link below server leading beyond the file
};

TEST_F(HostsJobTest, TheOutcomeSaysHowTheJobEnded) {
    struct Case {
        const char* name;
        Database database;
        bool returnWanted;
        std::string hosts;
        const char* remembered;  // the remembered file's content; none when null
        std::string written;     // the hosts file afterwards
        bool endedEarly, returnFailed, listDamaged, changed;
        const char* counts;  // Counts
    };
    const std::string server = "10.0.0.2\tserver\t\r\n";
    const std::string mail = "10.0.0.5\tmail\t\r\n";
    const Case cases[] = {
        {"nothing changed: the file holds the list's line already", Database::kServer, false,
         server, nullptr, server, false, false, false, false, "1 1 0 0 0 0"},
        {"changed: a host removed from the list goes, a new one comes", Database::kServer, false,
         "127.0.0.1 localhost\r\n10.0.0.99\tgone\t\r\n", "10.0.0.99\tgone\t\r\n",
         "127.0.0.1 localhost\r\n" + server, false, false, false, true, "2 1 1 0 1 0"},
        {"ended early: no database", Database::kNone, true, "10.0.0.1 one\r\n", nullptr,
         "10.0.0.1 one\r\n", true, false, false, false, "0 0 0 0 0 0"},
        {"return failed: a database that may only be read", Database::kReadOnly, true,
         "10.0.0.1 one\r\n", nullptr, "10.0.0.1 one\r\n" + server, false, true, false, true,
         "2 1 1 0 0 0"},
        // What lies beyond the cut is no removal: its line stays, now as the PC's own.
        {"list damaged", Database::kCutAfterServer, false, mail, mail.c_str(), mail + server, false,
         false, true, true, "2 1 1 0 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(root_.NativePath(defaultDatabase_));
        std::vector<HostRecord> records = {Host("10.0.0.2", "server")};
        if (c.database == Database::kCutAfterServer) records.push_back(Host("10.0.0.5", "mail"));
        if (c.database != Database::kNone) {
            const std::vector<std::int32_t> positions =
                BuildHostsDatabase(defaultDatabase_, records);
            if (c.database == Database::kCutAfterServer) PutField(positions[0] + 12, 1 << 30);
        }
        settings_.Put("PELMORAN-SERVER", "ReadOnlyDatabase",
                      c.database == Database::kReadOnly ? "1" : "");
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
