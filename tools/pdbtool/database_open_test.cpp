// How the companion tool opens a database: the file once per command, never anything written or
// backed up in a file that is no database; and init, which makes a new database or adds the list
// to one in a single step for every reader.
#include <sstream>

#include "files/temporary_file.h"
#include "platform/fakes/counting_file_system.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "tools/pdbtool/pdbtool.h"
#include "tools/pdbtool/testing/pdbtool_test_fixture.h"

namespace ferrolin {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Forwards to the settings it is given and counts the writes to them.
class WriteCountingSettings final : public SettingsStore {
public:
    explicit WriteCountingSettings(SettingsStore& real) : real_(real) {}
    const std::string& CurrentSection() const override { return real_.CurrentSection(); }
    void SetSection(const std::string& section) override { real_.SetSection(section); }
    void ResetSection() override { real_.ResetSection(); }
    void WriteSetting(const std::string& key, const std::string& value) override {
        ++writes;
        real_.WriteSetting(key, value);
    }
    bool ReadBoolSetting(const std::string& key) override { return real_.ReadBoolSetting(key); }
    std::string ReadStringSetting(const std::string& key) override {
        return real_.ReadStringSetting(key);
    }
    std::int32_t ReadIntegerSetting(const std::string& key) override {
        return real_.ReadIntegerSetting(key);
    }

    int writes = 0;

private:
    SettingsStore& real_;
};

class DatabaseOpen : public PdbToolFixture {
protected:
    // Runs the tool with the database file's calls counted: the number of opens of it.
    std::uint32_t OpensOf(const std::vector<std::string>& arguments, int expectedCode = 0) {
        CountingFileSystem counted(platform_.fileSystem, db_);
        Platform platform{counted,         platform_.registry, platform_.ui,
                          platform_.clock, platform_.process,  platform_.eventLog};
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunPdbTool(arguments, platform, settings_, out, err, lockWait_), expectedCode)
            << arguments[0] << ": " << err.str();
        return counted.Counts().opens;
    }
};

TEST_F(DatabaseOpen, EveryCommandOpensTheDatabaseOnce) {
    // The open that finds no file, and that of the database made beside it.
    ASSERT_EQ(OpensOf({"init", db_}), 2u);
    root_.WriteBytes(root_.Path("hosts"), "10.0.0.1 one\r\n10.0.0.2 two\r\n");
    const std::string hosts = root_.Path("hosts");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"hosts", "import", db_, hosts},
          std::vector<std::string>{"hosts", "add", db_, "10.0.0.3", "three"},
          std::vector<std::string>{"hosts", "add", "--replace", db_, "10.0.0.3", "third"},
          std::vector<std::string>{"hosts", "remove", db_, "10.0.0.3"},
          std::vector<std::string>{"hosts", "list", db_},
          std::vector<std::string>{"hosts", "import", "--dry-run", db_, hosts},
          std::vector<std::string>{"dump", db_}, std::vector<std::string>{"check", db_},
          std::vector<std::string>{"preview", db_, hosts},
          std::vector<std::string>{"salvage", db_, root_.Path("salvaged.pdb")}}) {
        const int code = command[0] == "preview" ? 1 : 0;  // the preview would change the file
        EXPECT_EQ(OpensOf(command, code), 1u) << command[0] << " " << command[1];
    }
    EXPECT_EQ(OpensOf({"init", db_}, 1), 1u);
}

TEST_F(DatabaseOpen, AFileThatIsNoDatabaseIsNeitherBackedUpNorWritten) {
    settings_.Put("PELMORAN-SERVER", "CreateBackup", "1");
    const std::string text = "10.0.0.1 server\r\n" + std::string(400, '#');
    for (const std::string& content : {text, std::string(), std::string(256, '\0')}) {
        root_.WriteBytes(db_, content);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"init", db_},
              std::vector<std::string>{"hosts", "add", db_, "10.0.0.1", "a"},
              std::vector<std::string>{"hosts", "remove", db_, "10.0.0.1"}}) {
            SCOPED_TRACE(command[0] + " on " + std::to_string(content.size()) + " bytes");
            EXPECT_EQ(OpensOf(command, 1), 1u);
            EXPECT_EQ(Bytes(), content);
            EXPECT_FALSE(root_.Exists(db_ + ".backup"));
        }
    }
}

TEST_F(DatabaseOpen, InitAddsTheListInOneStoreAboveTheBranchsRecords) {
    CreateWithoutList();
    const std::string before = Bytes();
    const PointerRecord data = RecordAt(18468);
    ASSERT_EQ(data.Right, 18988);  // the branch's placeholder
    EXPECT_EQ(RunOk({"init", db_}), db_ + ": empty \"Hosts\" list added\n");
    const std::string after = Bytes();
    ASSERT_EQ(after.size(), before.size() + 520);
    // Appended: the record, then its name; it leads on to the branch's former first record.
    const auto hosts = static_cast<std::int32_t>(before.size());
    const PointerRecord record = RecordAt(hosts);
    EXPECT_EQ(record.Left, 18468);
    EXPECT_EQ(record.Down, 18988);
    EXPECT_EQ(record.HeaderPos, hosts + 256);
    EXPECT_EQ(after.substr(static_cast<std::size_t>(hosts) + 256 + 8, 6), "\x05Hosts");
    EXPECT_EQ(RecordAt(18468).Right, hosts);
    EXPECT_EQ(RecordAt(18988).Up, hosts);
    // Besides the appended bytes only two records changed: Data's Right and its former first
    // record's Up (each with its Modified time).
    std::size_t changed = 0;
    for (std::size_t at = 0; at < before.size(); at += 1) {
        if (before[at] != after[at]) ++changed, at = (at | 255);  // count each record once
    }
    EXPECT_LE(changed, 2u);
    EXPECT_EQ(RunOk({"check", db_}),
              db_ + ": 38 records, " + std::to_string(after.size()) + " bytes, no problems\n");
    EXPECT_EQ(RunOk({"hosts", "add", db_, "10.0.0.1", "a"}),
              "added 10.0.0.1 at position " + std::to_string(after.size() + 448) + "\n");
}

TEST_F(DatabaseOpen, InitRemovesALeftoverOfAKilledInitButNotOneBeingWritten) {
    const std::string dead = db_ + ".ferrolin-0123abcd.tmp";
    root_.WriteBytes(dead, std::string(300, 'x'));
    std::string writing;
    std::unique_ptr<BinaryFile> held;
    ASSERT_EQ(CreateTemporaryFile(platform_.fileSystem, db_, writing, held), kErrorSuccess);
    const std::string other = root_.Path("other.pdb.ferrolin-0123abcd.tmp");
    root_.WriteBytes(other, "another file's");
    EXPECT_EQ(RunOk({"init", db_}), db_ + ": new database with an empty \"Hosts\" list\n");
    EXPECT_FALSE(root_.Exists(dead));
    EXPECT_TRUE(root_.Exists(writing));
    EXPECT_TRUE(root_.Exists(other));
    // Once its writer is gone, the next init takes it away, even one that is refused.
    ASSERT_EQ(held->Close(), kErrorSuccess);
    EXPECT_THAT(Run({"init", db_}).err, HasSubstr("has a \"Hosts\" list already"));
    EXPECT_FALSE(root_.Exists(writing));
}

// What a command may do (read only, create) reaches the engine as its options: the settings are
// read, never written, and hold afterwards what they held before.
TEST_F(DatabaseOpen, CommandsSteerTheEngineByItsOptionsAndNeverWriteTheSettings) {
    settings_.Put("PELMORAN-SERVER", "CreateBackup", "1");
    WriteCountingSettings settings(settings_);
    const auto run = [&](const std::vector<std::string>& arguments) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunPdbTool(arguments, platform_, settings, out, err, lockWait_), 0)
            << arguments[1] << ": " << err.str();
        return err.str();
    };
    const std::string readOnly = "PELAPI: Database is READONLY.";
    const std::string init = run({"--verbose", "init", db_});
    EXPECT_THAT(init, HasSubstr("PELAPI: AutoCreate Database enabled."));
    EXPECT_THAT(init, Not(HasSubstr(readOnly)));
    EXPECT_FALSE(root_.Exists(db_ + ".backup"));
    const std::string list = run({"--verbose", "hosts", "list", db_});
    EXPECT_THAT(list, HasSubstr(readOnly));
    EXPECT_THAT(list, Not(HasSubstr("AutoCreate Database enabled")));
    EXPECT_FALSE(root_.Exists(db_ + ".backup"));  // a reading command backs nothing up
    const std::string add = run({"--verbose", "hosts", "add", db_, "10.0.0.1", "a"});
    EXPECT_THAT(add, Not(HasSubstr(readOnly)));
    EXPECT_TRUE(root_.Exists(db_ + ".backup"));  // as the settings ask
    EXPECT_THAT(RunOk({"hosts", "list", db_}), HasSubstr("\t10.0.0.1\ta\t"));
    EXPECT_EQ(settings.writes, 0);
    EXPECT_EQ(settings_.Get("PELMORAN-SERVER", "CreateBackup"), "1");
    for (const char* key : {"AutoCreateDatabase", "ReadOnlyDatabase", "AutoCreateRecords"}) {
        EXPECT_EQ(settings_.Get("PELMORAN-SERVER", key), "") << key;
    }
    EXPECT_EQ(settings_.CurrentSection(), "STANDARD");
}

// A database that cannot be read is refused by every command with the system's error, never
// taken for a file that is no database, and nothing is written.
TEST_F(DatabaseOpen, ADatabaseThatCannotBeReadIsRefusedWithItsError) {
    ASSERT_EQ(OpensOf({"init", db_}), 2u);
    const std::string before = Bytes();
    FaultInjectingFileSystem files(platform_.fileSystem);
    files.FailReadsOf(db_, 0, kErrorReadFault);
    Platform platform{files,           platform_.registry, platform_.ui,
                      platform_.clock, platform_.process,  platform_.eventLog};
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"hosts", "list", db_},
          std::vector<std::string>{"hosts", "add", db_, "10.0.0.1", "a"},
          {"init", db_}}) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunPdbTool(command, platform, settings_, out, err, lockWait_), 1) << command[0];
        EXPECT_EQ(err.str(), "pdbtool: cannot read " + db_ +
                                 ": The system cannot read from the specified device (error 30)\n")
            << command[0];
    }
    EXPECT_EQ(Bytes(), before);
}

}  // namespace
}  // namespace ferrolin
