// The list kept from a full read: its file, the check of the database's state, and whole runs
// that take it, compared with runs that read the database.
#include "app/kept_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/testing/form1_fixture.h"
#include "db/open_database.h"
#include "db/write_lock.h"
#include "platform/fakes/counting_file_system.h"

namespace ferrolin {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

KeptList SampleKeptList() {
    KeptList kept;
    kept.database = "\\\\server\\data\\hosts.pdb";
    kept.stamp = {0x1122334455667788ULL, HostListStamp::kSettled};
    kept.header = 1800;
    kept.first = 2500;
    kept.fileSize = 123456789012LL;
    kept.readAt = 46378.25;
    kept.records.push_back({2500, Host("10.0.0.1", "a", "a.example", "first"), 432, false});
    kept.records.push_back(
        {3200,
         Host("10.0.0.2", std::string(31, 'b'), std::string(127, 'c'), std::string(255, '\xE5')),
         500, false});
    kept.records.push_back({4000, Host("", ""), 0, false});
    return kept;
}

TEST(KeptListFileTest, ReadsBackWhatWasWrittenAndNothingThatIsNotWhole) {
    const KeptList kept = SampleKeptList();
    const std::string bytes = EncodeKeptList(kept);
    EXPECT_EQ(bytes.substr(0, 8), "FRLLIST1");
    const std::optional<KeptList> back = DecodeKeptList(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(EncodeKeptList(*back), bytes);
    EXPECT_EQ(back->database, kept.database);
    EXPECT_EQ(back->stamp, kept.stamp);
    EXPECT_EQ(back->fileSize, kept.fileSize);
    EXPECT_EQ(back->readAt, kept.readAt);
    ASSERT_EQ(back->records.size(), 3u);
    EXPECT_EQ(back->records[1].entry, kept.records[1].entry);
    EXPECT_EQ(back->records[1].position, 3200);
    EXPECT_EQ(back->records[1].payloadSize, 500u);
    // Cut anywhere, grown, or any byte changed: not whole.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(DecodeKeptList(bytes.substr(0, length))) << length;
    }
    EXPECT_FALSE(DecodeKeptList(bytes + '\0'));
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        EXPECT_FALSE(DecodeKeptList(damaged)) << at;
    }
}

// Under Windows these are the real system's hosts paths; the whole-program runs under Wine cover
// them in the build's own prefix.
#ifndef _WIN32
// Runs `before` once, ahead of the `nth` read of any file opened through it: another PC's change
// at that moment of a read.
class ReadHookFileSystem final : public FileSystemWrapper {
public:
    ReadHookFileSystem(FileSystem& target, std::uint32_t nth, std::function<void()> before)
        : FileSystemWrapper(target), nth_(nth), before_(std::move(before)) {}

    WinError OpenBinary(const std::string& path, BinaryOpenMode mode,
                        std::unique_ptr<BinaryFile>& file) override {
        const WinError error = FileSystemWrapper::OpenBinary(path, mode, file);
        if (error == kErrorSuccess) file = std::make_unique<File>(std::move(file), *this);
        return error;
    }
    std::uint32_t Reads() const { return reads_; }

private:
    class File final : public BinaryFileWrapper {
    public:
        File(std::unique_ptr<BinaryFile> target, ReadHookFileSystem& owner)
            : BinaryFileWrapper(std::move(target)), owner_(owner) {}
        WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
            if (++owner_.reads_ == owner_.nth_) owner_.before_();
            return BinaryFileWrapper::Read(buffer, length, transferred);
        }

    private:
        ReadHookFileSystem& owner_;
    };

    std::uint32_t nth_;
    std::function<void()> before_;
    std::uint32_t reads_ = 0;
};

// A hosts database built as the test's files, changed as pdbtool changes it: with the write lock
// and through the module that owns the list.
class KeptListTest : public Form1Fixture {
protected:
    const std::string kHosts = "C:\\windows\\system32\\drivers\\etc\\hosts";
    const std::string kKept = kHosts + ".ferrolin-list";
    const std::string kRemembered = kHosts + ".ferrolin";
    const std::string kBackup = kHosts + ".backup";
    const std::string kOwn = kHosts + ".ferrolin-own";
    const std::string kUnix = "c:\\unix-hosts";

    // A stamped database: built, then changed once by a writer of this version.
    void Database(const std::vector<HostEntry>& entries) {
        std::vector<HostRecord> records(entries.begin(), entries.end());
        BuildHostsDatabase(defaultDatabase_, records);
        Central([](tDataArk& db, HostList& list) { HostListChange change(db, list.header); });
    }
    // One change of the list, as another program makes it.
    void Central(const std::function<void(tDataArk&, HostList&)>& change) {
        RecordingLogger log;
        DatabaseEngine engine;
        tDataArk db(log, engine, clock_);
        OpenDatabase(db, {files_, settings_}, defaultDatabase_);
        {
            WriteLock lock(db);
            ASSERT_TRUE(lock.Held());
            std::optional<HostList> list = ReadHostList(db);
            ASSERT_TRUE(list);
            change(db, *list);
        }
        CloseDatabase(db);
    }
    static std::size_t IndexOf(const HostList& list, const std::string& address) {
        return static_cast<std::size_t>(list.Find(address) - list.records.data());
    }
    bool UsedKept() const { return stages_->UsedKeptList(); }

    // The files a run leaves, by name; a missing one is absent.
    std::map<std::string, std::string> Files() {
        std::map<std::string, std::string> files;
        for (const std::string& name :
             {kHosts, kKept, kRemembered, kBackup, kOwn, kUnix, defaultDatabase_}) {
            if (root_.Exists(name)) files[name] = root_.ReadBytes(name);
        }
        return files;
    }
    void Restore(const std::map<std::string, std::string>& files) {
        for (const std::string& name :
             {kHosts, kKept, kRemembered, kBackup, kOwn, kUnix, defaultDatabase_}) {
            std::filesystem::remove(root_.NativePath(name));
        }
        for (const auto& [name, bytes] : files) root_.WriteBytes(name, bytes);
    }
};

const HostEntry kCentralServer = Host("10.0.0.2", "server");
const HostEntry kCentralMail = Host("10.0.0.5", "mail", "mail.example", "post");
const HostEntry kCentralPrinter = Host("10.0.0.7", "printer");

// Each case: a database and a hosts file, a first run (a full read, which keeps the list), maybe
// a change of the central list or of the hosts file, and a second run made both ways: taking the
// kept list, and reading the database (FullReadEveryRun=1). Both leave the same files; the kept
// list is taken only when the central list did not change.
TEST_F(KeptListTest, ARunOnTheKeptListLeavesWhatAFullReadLeaves) {
    using Change = std::function<void(tDataArk&, HostList&)>;
    struct Case {
        const char* name;
        std::vector<HostEntry> database;
        std::string hosts;
        Change central;           // none: the list stays as it was
        std::string hostsBefore;  // the hosts file before the second run; empty: as left
        std::vector<std::string> arguments;
        const char* keepRemoved = "0";
    };
    const std::string own = "127.0.0.1 localhost\r\n# own comment\r\n::1 localhost\r\n";
    const std::vector<Case> cases = {
        {"nothing new", {kCentralServer, kCentralMail}, own, nullptr, "", {}},
        {"an empty list", {}, own, nullptr, "", {}},
        {"a local line the database overrides",
         {kCentralServer, kCentralMail},
         own + "10.0.0.2 old\r\n",
         nullptr,
         own + "10.0.0.5 stale-mail\r\n",
         {}},
        {"two records with one address",
         {kCentralServer, Host("10.0.0.2", "second")},
         own,
         nullptr,
         "",
         {}},
        {"a line the user added since",
         {kCentralServer},
         own,
         nullptr,
         own + "10.0.0.50 mine\r\n",
         {}},
        {"a remembered line the user removed",
         {kCentralServer, kCentralMail},
         own,
         nullptr,
         own,
         {}},
        {"-unix", {kCentralServer, kCentralMail}, own, nullptr, "", {"-unix", "c:\\unix-hosts"}},
        {"-return with nothing to return", {kCentralServer}, own, nullptr, "", {"-return"}},
        {"-return of a line",
         {kCentralServer},
         own,
         nullptr,
         own + "10.0.0.60 pc\r\n",
         {"-return"}},
        {"a host added",
         {kCentralServer},
         own,
         [](tDataArk& db, HostList& list) { AppendHostRecord(db, list, kCentralMail); },
         "",
         {}},
        {"a host removed",
         {kCentralServer, kCentralMail},
         own,
         [](tDataArk& db, HostList& list) {
             RemoveHostRecord(db, list, IndexOf(list, "10.0.0.5"));
         },
         "",
         {}},
        {"a host moved",
         {kCentralServer, kCentralMail},
         own,
         [](tDataArk& db, HostList& list) {
             ReplaceHostRecord(db, list, list.Find("10.0.0.5")->position,
                               Host("10.0.0.55", "mail", "mail.example", "post"));
         },
         "",
         {}},
        {"a host removed, KeepRemovedHosts=1",
         {kCentralServer, kCentralMail},
         own,
         [](tDataArk& db, HostList& list) {
             RemoveHostRecord(db, list, IndexOf(list, "10.0.0.2"));
         },
         "",
         {},
         "1"},
        {"the last host removed before -return",
         {kCentralServer, kCentralMail},
         own,
         [](tDataArk& db, HostList& list) { RemoveHostRecord(db, list, 1); },
         own + "10.0.0.61 pc\r\n",
         {"-return"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({});
        settings_.Put("STANDARD", "KeepRemovedHosts", c.keepRemoved);
        settings_.Put("STANDARD", "FullReadEveryRun", "0");
        Database(c.database);
        root_.WriteBytes(kHosts, c.hosts);
        std::vector<std::string> arguments = {defaultDatabase_};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ASSERT_EQ(Run(arguments), kExitSuccess);
        EXPECT_FALSE(UsedKept());
        ASSERT_TRUE(root_.Exists(kKept));
        if (c.central) Central(c.central);
        if (!c.hostsBefore.empty()) root_.WriteBytes(kHosts, c.hostsBefore);
        const std::map<std::string, std::string> before = Files();

        ASSERT_EQ(Run(arguments), kExitSuccess);
        EXPECT_EQ(UsedKept(), c.central == nullptr);
        std::map<std::string, std::string> taken = Files();
        const std::vector<StoredHost> takenColumn = StoredColumn(defaultDatabase_);
        Restore(before);
        settings_.Put("STANDARD", "FullReadEveryRun", "1");
        ASSERT_EQ(Run(arguments), kExitSuccess);
        EXPECT_FALSE(UsedKept());
        std::map<std::string, std::string> read = Files();
        // The database's bytes and the kept list differ where the runs differ (the stamps of a
        // return, when the list was read); the list they leave does not.
        for (const std::string& name : {defaultDatabase_, kKept}) {
            EXPECT_EQ(taken.contains(name), read.contains(name)) << name;
            taken.erase(name);
            read.erase(name);
        }
        EXPECT_EQ(taken, read);
        const std::vector<StoredHost> readColumn = StoredColumn(defaultDatabase_);
        ASSERT_EQ(takenColumn.size(), readColumn.size());
        for (std::size_t i = 0; i < readColumn.size(); ++i) {
            EXPECT_EQ(takenColumn[i].entry, readColumn[i].entry) << i;
        }
    }
}

// The kept list is the one of the last full read: a run on it does not open the database, makes
// no backup of it, writes no line of the engine, and costs the file four calls and one record's
// bytes: the existence test of the command line's name, the open, the read and the close. The
// detail line says that the kept list was used.
TEST_F(KeptListTest, ARunOnTheKeptListDoesNotOpenTheDatabase) {
    Database({kCentralServer, kCentralMail});
    root_.WriteBytes(kHosts, "");
    settings_.Put("PELMORAN-SERVER", "CreateBackup", "1");
    ASSERT_EQ(Run({defaultDatabase_}), kExitSuccess);
    std::filesystem::remove(root_.NativePath(defaultDatabase_ + ".backup"));
    log_.lines.clear();
    log_.SetVerbose(true);

    CountingFileSystem counted(files_, defaultDatabase_);
    HostsDatabase stages(
        database_, {counted, settings_},
        [this](const std::string& name) { return root_.Path(name) + "\\"; }, log_);
    stages.KeepListIn(fs_, kKept);
    RunOptions options;
    options.DatabaseFileName = defaultDatabase_;
    stages.OpenHostsDatabase(options);
    EXPECT_TRUE(stages.UsedKeptList());
    ASSERT_TRUE(stages.ReadDatabaseHosts(*table_));
    EXPECT_EQ(table_->Count, 2);
    EXPECT_TRUE(stages.ReturnAndCloseDatabase(options, *table_));
    EXPECT_EQ(counted.Counts().RoundTrips(), 3u);  // the options' test of the name aside
    EXPECT_EQ(counted.Counts().opens, 1u);
    EXPECT_EQ(counted.Counts().bytesRead, 256u);
    EXPECT_EQ(counted.Counts().writes, 0u);
    EXPECT_FALSE(root_.Exists(defaultDatabase_ + ".backup"));
    for (const std::string& line : log_.lines) EXPECT_THAT(line, Not(HasSubstr("PELAPI")));
    EXPECT_THAT(log_.lines, Contains("Listen \"Hosts\" fra " + kKept +
                                     " er brukt (2 poster): databasen " + defaultDatabase_ +
                                     " er uendret siden listen ble lest 22.12.2026 01:49:34."));
}

// Any doubt and the database is read: a kept list that is not whole, of another database, a day
// old, refused by the settings, or whose state the database no longer has (whatever changed:
// the stamp, a change under way, the header's first record). The detail line
// says why.
TEST_F(KeptListTest, AnyDoubtReadsTheDatabase) {
    struct Case {
        const char* name;
        std::function<void()> doubt;
        std::string why;
    };
    const auto headerPos = [this] {
        std::optional<KeptList> kept = DecodeKeptList(root_.ReadBytes(kKept));
        return kept ? kept->header : 0;
    };
    const std::vector<Case> cases = {
        {"no kept list", [this] { std::filesystem::remove(root_.NativePath(kKept)); },
         "ingen liste er lagret i " + kKept},
        {"a kept list cut short",
         [this] {
             const std::string bytes = root_.ReadBytes(kKept);
             root_.WriteBytes(kKept, bytes.substr(0, bytes.size() - 1));
         },
         "den lagrede listen i " + kKept + " er ikke hel"},
        {"FullReadEveryRun=1", [this] { settings_.Put("STANDARD", "FullReadEveryRun", "1"); },
         "FullReadEveryRun=1"},
        {"a day old", [this] { clock_.now += kKeptListLifetime; },
         "den lagrede listen ble lest 22.12.2026 01:49:34, og den leses helt minst en gang i "
         "d\xF8gnet"},
        {"a clock put back", [this] { clock_.now -= kOneSecond; },
         "den lagrede listen ble lest 22.12.2026 01:49:34, og den leses helt minst en gang i "
         "d\xF8gnet"},
        {"a change under way",
         [&] { PutField(headerPos() + kStampOffset + 8, HostListStamp::kChanging); },
         "listen \"Hosts\" endres n\xE5"},
        {"a stamp of another state", [&] { PutField(headerPos() + kStampOffset, 12345); },
         "listen \"Hosts\" er endret"},
        {"a first record of another", [&] { PutField(headerPos() + 20, 0); },
         "listen \"Hosts\" er endret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.Put("STANDARD", "FullReadEveryRun", "0");
        clock_.now = 46378.5;
        Database({kCentralServer, kCentralMail});
        root_.WriteBytes(kHosts, "");
        ASSERT_EQ(Run({defaultDatabase_}), kExitSuccess);
        ASSERT_EQ(Run({defaultDatabase_}), kExitSuccess);
        ASSERT_TRUE(UsedKept());
        c.doubt();
        log_.lines.clear();
        log_.SetVerbose(true);
        ASSERT_EQ(Run({defaultDatabase_}), kExitSuccess);
        log_.SetVerbose(false);
        EXPECT_FALSE(UsedKept());
        EXPECT_THAT(log_.lines, Contains(HasSubstr("Listen \"Hosts\" leses fra databasen " +
                                                   defaultDatabase_ + ": " + c.why)));
    }
}

// A list never stamped (a database of an older version) or changing while it is read is not
// kept: the next run reads the database again.
TEST_F(KeptListTest, AListThatCannotBeProvedUnchangedIsNotKept) {
    BuildHostsDatabase(defaultDatabase_, {{kCentralServer}});
    root_.WriteBytes(kHosts, "");
    ASSERT_EQ(Run({defaultDatabase_}), kExitSuccess);
    EXPECT_FALSE(root_.Exists(kKept));

    Database({kCentralServer});
    const std::int32_t header = StoredColumn(defaultDatabase_)[0].position;
    const std::int32_t hostsHeader = Field(std::int64_t{header} + 16);  // the first record's Left
    PutField(hostsHeader + kStampOffset + 8, HostListStamp::kChanging);
    ASSERT_EQ(Run({defaultDatabase_}), kExitSuccess);
    EXPECT_FALSE(root_.Exists(kKept));
}

// Under the lock "-return" reads the header's record and the last record, one each, when the
// list is still as it was read; a list changed meanwhile (its last record removed) is read again,
// and the new entries follow the record that is last now, never the removed one.
TEST_F(KeptListTest, AReturnUnderTheLockReadsTwoRecordsOrTheWholeListWhenItChanged) {
    for (const int other : {0, 1, 2}) {
        const bool removed = other == 1;
        // An older writer's append writes no stamp, but the file's size shows it.
        const bool grown = other == 2;
        SCOPED_TRACE(removed ? "last record removed meanwhile"
                     : grown ? "file grown meanwhile"
                             : "no other writer");
        Database({kCentralServer, kCentralMail, kCentralPrinter});
        CountingFileSystem counted(files_, defaultDatabase_);
        tDataArk database(log_, engine_, clock_);
        HostsDatabase stages(
            database, {counted, settings_},
            [this](const std::string& name) { return root_.Path(name) + "\\"; }, log_);
        stages.KeepListIn(fs_, kKept);
        table_ = std::make_unique<HostTable>();
        AddLocal(*table_, {Host("10.0.0.70", "pc1"), Host("10.0.0.71", "pc2")});
        RunOptions options;
        options.DatabaseFileName = defaultDatabase_;
        options.ReturnWanted = true;
        stages.OpenHostsDatabase(options);
        ASSERT_TRUE(stages.ReadDatabaseHosts(*table_));
        MarkDuplicates(*table_);
        if (removed) {
            Central([](tDataArk& db, HostList& list) { RemoveHostRecord(db, list, 2); });
        }
        if (grown) root_.WriteBytes(defaultDatabase_, root_.ReadBytes(defaultDatabase_) + "x");
        const RoundTripCounts beforeLock = counted.Counts();
        EXPECT_TRUE(stages.ReturnAndCloseDatabase(options, *table_));
        EXPECT_EQ(counted.Counts().bytesReadLocked,
                  counted.Counts().bytesRead - beforeLock.bytesRead);
        if (other == 0) {
            EXPECT_EQ(counted.Counts().bytesReadLocked, 2u * 256u);
            EXPECT_EQ(counted.Counts().reads - beforeLock.reads, 2u);
        } else {
            EXPECT_GT(counted.Counts().bytesReadLocked, 2u * 256u);  // read again
        }
        std::vector<std::string> addresses;
        for (const StoredHost& host : StoredColumn(defaultDatabase_)) {
            addresses.push_back(host.entry.Address);
        }
        std::vector<std::string> expected = {"10.0.0.2", "10.0.0.5", "10.0.0.7", "10.0.0.70",
                                             "10.0.0.71"};
        if (removed) expected.erase(expected.begin() + 2);
        EXPECT_EQ(addresses, expected);
        // Nothing hangs off the removed record.
        const std::vector<StoredHost> column = StoredColumn(defaultDatabase_);
        if (removed) {
            EXPECT_EQ(Field(std::int64_t{column[1].position} + 12), column[2].position);
        }
    }
}

// A run on the kept list returns its entries too: it opens the database only for that, and
// under the lock reads no more than when it had read the list itself.
TEST_F(KeptListTest, AReturnOnTheKeptListOpensTheDatabaseOnlyToAppend) {
    Database({kCentralServer});
    root_.WriteBytes(kHosts, "");
    ASSERT_EQ(Run({defaultDatabase_, "-return"}), kExitSuccess);
    root_.WriteBytes(kHosts, "10.0.0.80 pc\r\n");
    ASSERT_EQ(Run({defaultDatabase_, "-return"}), kExitSuccess);
    EXPECT_TRUE(UsedKept());
    EXPECT_EQ(StoredColumn(defaultDatabase_).size(), 2u);
    EXPECT_EQ(StoredColumn(defaultDatabase_)[1].entry.Address, "10.0.0.80");
    // The return changed the list: the next run reads it, and keeps it.
    ASSERT_EQ(Run({defaultDatabase_, "-return"}), kExitSuccess);
    EXPECT_FALSE(UsedKept());
    ASSERT_EQ(Run({defaultDatabase_, "-return"}), kExitSuccess);
    EXPECT_TRUE(UsedKept());
    EXPECT_EQ(StoredColumn(defaultDatabase_).size(), 2u);
}

// Another PC's change at any moment of a full read (before any of its reads of the database):
// whatever this read kept, the next run has the list as the database holds it then.
TEST_F(KeptListTest, AChangeDuringAFullReadIsNeverMissed) {
    using Change = std::function<void(tDataArk&, HostList&)>;
    const std::vector<std::pair<const char*, Change>> changes = {
        {"last removed", [](tDataArk& db, HostList& list) { RemoveHostRecord(db, list, 2); }},
        {"first removed", [](tDataArk& db, HostList& list) { RemoveHostRecord(db, list, 0); }},
        {"moved",
         [](tDataArk& db, HostList& list) {
             ReplaceHostRecord(db, list, list.records[1].position, Host("10.0.0.9", "moved"));
         }},
        {"added",
         [](tDataArk& db, HostList& list) { AppendHostRecord(db, list, kCentralPrinter); }},
    };
    for (const auto& [name, change] : changes) {
        for (std::uint32_t nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(name) + " before read " + std::to_string(nth));
            Database({kCentralServer, kCentralMail, Host("10.0.0.8", "third")});
            std::filesystem::remove(root_.NativePath(kKept));
            bool changed = false;
            ReadHookFileSystem hooked(files_, nth, [&, change = change] {
                Central(change);
                changed = true;
            });
            const auto read = [&](FileSystem& databaseFiles) {
                tDataArk database(log_, engine_, clock_);
                HostsDatabase stages(
                    database, {databaseFiles, settings_},
                    [this](const std::string& folder) { return root_.Path(folder) + "\\"; }, log_);
                stages.KeepListIn(fs_, kKept);
                RunOptions options;
                options.DatabaseFileName = defaultDatabase_;
                stages.OpenHostsDatabase(options);
                auto table = std::make_unique<HostTable>();
                EXPECT_TRUE(stages.ReadDatabaseHosts(*table));
                EXPECT_TRUE(stages.ReturnAndCloseDatabase(options, *table));
                std::vector<HostEntry> entries(table->entries.begin(),
                                               table->entries.begin() + table->Count);
                return entries;
            };
            read(hooked);
            if (!changed) break;  // the change came after the read's last
            std::vector<HostEntry> stored;
            for (const StoredHost& host : StoredColumn(defaultDatabase_)) {
                stored.push_back(host.entry);
            }
            EXPECT_EQ(read(files_), stored);
        }
    }
}

// Every change of this version stamps the list anew, also within the same second and with the
// file's size unchanged: a removal rewrites records in place.
TEST_F(KeptListTest, EveryChangeGivesTheListANewSettledStamp) {
    Database({kCentralServer, kCentralMail, kCentralPrinter});
    const auto stamp = [this] {
        std::optional<HostListStamp> seen;
        Central([&](tDataArk& db, HostList& list) {
            db.Datapointer.LoadPointer(list.header);
            seen = StampOf(db.Datapointer.Record);
        });
        return *seen;
    };
    std::vector<HostListStamp> stamps = {stamp()};
    const std::size_t size = root_.ReadBytes(defaultDatabase_).size();
    Central([](tDataArk& db, HostList& list) { RemoveHostRecord(db, list, 1); });
    EXPECT_EQ(root_.ReadBytes(defaultDatabase_).size(), size);
    stamps.push_back(stamp());
    Central([](tDataArk& db, HostList& list) {
        ReplaceHostRecord(db, list, list.records[0].position, kCentralMail);
    });
    stamps.push_back(stamp());
    Central([](tDataArk& db, HostList& list) {
        AppendHostRecords(db, list, {kCentralServer, kCentralMail});
    });
    stamps.push_back(stamp());
    Central([](tDataArk& db, HostList& list) { RemoveHostRecord(db, list, 0); });
    stamps.push_back(stamp());
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        EXPECT_TRUE(stamps[i].Settled()) << i;
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(stamps[i].id, stamps[j].id) << i << j;
    }
}

#endif

}  // namespace
}  // namespace ferrolin
