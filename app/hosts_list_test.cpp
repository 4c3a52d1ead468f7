// The "Hosts" list: which records a walk takes, and what every store of an append, a replace and
// a removal leaves for a reader, when the writer stops after it (a crash, a lost connection) or
// goes on (another PC reading at that moment).
#include "app/hosts_list.h"

#include <gmock/gmock.h>

#include <functional>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/hosts_database_fixture.h"
#include "db/open_database.h"
#include "db/write_lock.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "textfile/testing/recording_logger.h"

namespace ferrolin {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
namespace offsets = pointer_offsets;

class HostsListTest : public HostsDatabaseFixture {
protected:
    HostsListTest() : faults_(files_) {}

    // Opens the default database through the faulty file system and takes the write lock, as
    // every writer of the list does.
    HostList OpenForWriting() {
        OpenDatabase(database_, {faults_, settings_}, defaultDatabase_);
        EXPECT_TRUE(database_.IsOpen());
        lock_.emplace(database_);
        EXPECT_TRUE(lock_->Held());
        std::optional<HostList> list = ReadHostList(database_);
        EXPECT_TRUE(list);
        return list ? *list : HostList{};
    }
    void Close() {
        lock_.reset();
        CloseDatabase(database_);
        faults_.ClearFaults();
    }
    // The list as another PC reads it now, with a database object and an open file of its own.
    HostList ReadByAnotherPc() {
        RecordingLogger log;
        DatabaseEngine engine;
        tDataArk other(log, engine, clock_);
        OpenDatabase(other, {files_, settings_}, defaultDatabase_);
        std::optional<HostList> list = ReadHostList(other);
        CloseDatabase(other);
        EXPECT_TRUE(list);
        return list ? *list : HostList{};
    }
    static std::vector<std::string> Addresses(const HostList& list) {
        std::vector<std::string> addresses;
        for (const HostListRecord& record : list.records) addresses.push_back(record.entry.Address);
        return addresses;
    }
    static std::vector<std::int32_t> Stale(const HostList& list) {
        std::vector<std::int32_t> stale;
        for (const HostListRecord& record : list.records) {
            if (record.backLinkStale) stale.push_back(record.position);
        }
        return stale;
    }
    // The 32-bit field at `offset` of the record at `record`.
    std::int32_t FieldOf(std::int32_t record, std::size_t offset) {
        return Field(std::int64_t{record} + static_cast<std::int64_t>(offset));
    }
    // The state of the stamp of the list whose header is at `header`, as the file holds it.
    std::uint32_t StampState(std::int32_t header) {
        return static_cast<std::uint32_t>(
            Field(std::int64_t{header} + static_cast<std::int64_t>(kStampOffset) + 8));
    }
    // What the stamp should be after a change whose `writes` of `all` went through: none before
    // the first, changing before the last, settled after it.
    static std::uint32_t StampAfter(std::uint32_t writes, std::uint32_t all) {
        return writes == 0     ? 0u
               : writes == all ? HostListStamp::kSettled
                               : HostListStamp::kChanging;
    }
    // The 256 bytes of the record at `position` in the file.
    std::string RecordBytes(std::int32_t position) {
        return root_.ReadBytes(defaultDatabase_).substr(static_cast<std::size_t>(position), 256);
    }
    // From the next write on, every write fails, after `writes` have gone through.
    void StopAfterWrites(std::uint32_t writes) {
        faults_.FailWrite(writes + 1, kErrorDiskFull, 0, true);
    }

    FaultInjectingFileSystem faults_;
    std::optional<WriteLock> lock_;
    const HostEntry p_ = Host("10.1.0.1", "p"), q_ = Host("10.1.0.2", "q"),
                    r_ = Host("10.1.0.3", "r");
};

// A back link that names no record, or one of the list read before, is the list's own: the walk
// reads on, marks the record, and an append goes below the true end, with nothing unlinked. A
// back link that names a record elsewhere ends the list there, and the append carries the link
// on without touching the record it leads to.
TEST_F(HostsListTest, StaleBackLinksAreReadOnAndForeignOnesEndTheList) {
    // Damage: a field of the built list set to a value, given the records' positions, "Data"
    // (above the header) and the first record below the file header.
    using Damage = std::function<void(const std::vector<std::int32_t>& positions, std::int32_t data,
                                      std::int32_t top)>;
    const auto set = [this](std::size_t record, std::size_t offset, auto value) -> Damage {
        return [=, this](const std::vector<std::int32_t>& positions, std::int32_t data,
                         std::int32_t top) {
            PutField(std::int64_t{positions[record]} + static_cast<std::int64_t>(offset),
                     value(positions, data, top));
        };
    };
    const auto zero = [](auto&, std::int32_t, std::int32_t) { return 0; };
    const auto first = [](auto& positions, std::int32_t, std::int32_t) { return positions[0]; };
    const auto data = [](auto&, std::int32_t named, std::int32_t) { return named; };
    const auto top = [](auto&, std::int32_t, std::int32_t named) { return named; };
    const auto inside = [](auto& positions, std::int32_t, std::int32_t) {
        return positions[0] + 8;
    };
    struct Case {
        const char* name;
        Damage damage;
        std::vector<std::string> read;
        std::vector<std::size_t> stale;
        int endsAt;  // -1: a clean end; the index of the record the link leads to; 3: the top
    };
    const std::vector<std::string> all = {"10.1.0.1", "10.1.0.2", "10.1.0.3"};
    const std::vector<Case> cases = {
        {"second record's Up 0", set(1, offsets::kUp, zero), all, {1}, -1},
        {"third record's Up names the first", set(2, offsets::kUp, first), all, {2}, -1},
        {"first record's Left 0", set(0, offsets::kLeft, zero), all, {0}, -1},
        {"second record's Up names no record", set(1, offsets::kUp, inside), all, {1}, -1},
        {"second record's Up names another list's record",
         set(1, offsets::kUp, data),
         {"10.1.0.1"},
         {},
         1},
        {"first record's Left names another list's record",
         set(0, offsets::kLeft, data),
         {},
         {},
         0},
        // Whose Up 0 names the file header.
        {"last record's Down to the first record below the file header",
         set(2, offsets::kDown, top),
         all,
         {},
         3},
        // Taken in, its Down back to "Hosts" would be replaced, and "Hosts" lost with the list.
        {"last record's Down to the first record below the file header, whose Left names no "
         "record",
         [=, this](const std::vector<std::int32_t>& positions, std::int32_t named,
                   std::int32_t at) {
             set(2, offsets::kDown, top)(positions, named, at);
             PutField(std::int64_t{at} + std::int64_t{offsets::kLeft}, positions[0] + 8);
         },
         all,
         {},
         3},
        {"last record's Down to the first record below the file header, whose Up names no "
         "record",
         [=, this](const std::vector<std::int32_t>& positions, std::int32_t named,
                   std::int32_t at) {
             set(2, offsets::kDown, top)(positions, named, at);
             PutField(std::int64_t{at} + std::int64_t{offsets::kUp}, positions[0] + 8);
         },
         all,
         {},
         3},
    };
    const HostEntry local = Host("10.0.0.1", "a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int32_t> positions =
            BuildHostsDatabase(defaultDatabase_, {{p_}, {q_}, {r_}});
        const std::int32_t header = FieldOf(positions[0], offsets::kLeft);
        const std::int32_t dataPos = FieldOf(header, offsets::kUp);
        const std::int32_t topPos = FieldOf(0, offsets::kDown);
        c.damage(positions, dataPos, topPos);
        const std::string before = root_.ReadBytes(defaultDatabase_);

        HostList list = OpenForWriting();
        EXPECT_THAT(Addresses(list), ElementsAreArray(c.read));
        std::vector<std::int32_t> stale;
        for (const std::size_t index : c.stale) stale.push_back(positions[index]);
        EXPECT_EQ(Stale(list), stale);
        const bool foreign = c.endsAt >= 0;
        const std::int32_t endLink = c.endsAt == 3 ? topPos : foreign ? positions[c.endsAt] : 0;
        EXPECT_EQ(list.end, foreign ? HostListEnd::Foreign : HostListEnd::Clean);
        EXPECT_EQ(list.endLink, endLink);
        const std::int32_t added = AppendHostRecord(database_, list, local, kFlagsReturnedHost);
        Close();
        ASSERT_GT(added, 0);

        std::vector<std::string> after = c.read;
        after.push_back(local.Address);
        EXPECT_THAT(Addresses(ReadByAnotherPc()), ElementsAreArray(after));
        // Every record that stood in the file stands there still, with its links as they were;
        // the one above the new record links to it.
        const std::string now = root_.ReadBytes(defaultDatabase_);
        const std::int32_t above = c.read.empty() ? header : positions[c.read.size() - 1];
        for (const std::int32_t position :
             {positions[0], positions[1], positions[2], dataPos, topPos}) {
            if (position == above) continue;
            EXPECT_EQ(now.substr(std::size_t(position), 256),
                      before.substr(std::size_t(position), 256))
                << position;
        }
        EXPECT_EQ(FieldOf(above, c.read.empty() ? offsets::kRight : offsets::kDown), added);
        // The link the list ended in goes on from the new record.
        EXPECT_EQ(FieldOf(added, offsets::kDown), endLink);
    }
}

// A Down that leads back into the list ends it: removing the record it ends with leaves the
// record above ending the list, and no record is handled twice.
TEST_F(HostsListTest, ARemovalOfTheRecordWhoseDownLeadsBackIntoTheListEndsTheList) {
    struct Case {
        const char* name;
        std::size_t loopsTo;  // the record that the second record's Down names
        std::size_t removed;
        std::vector<std::string> after;
        HostListEnd end;
    };
    const std::vector<Case> cases = {
        {"Down names itself, itself removed", 1, 1, {"10.1.0.1"}, HostListEnd::Clean},
        {"Down names the first, itself removed", 0, 1, {"10.1.0.1"}, HostListEnd::Clean},
        {"Down names itself, the first removed", 1, 0, {"10.1.0.2"}, HostListEnd::Loop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int32_t> positions =
            BuildHostsDatabase(defaultDatabase_, {{p_}, {q_}, {r_}});
        PutField(std::int64_t{positions[1]} + std::int64_t{offsets::kDown}, positions[c.loopsTo]);
        HostList list = OpenForWriting();
        ASSERT_THAT(Addresses(list), ElementsAre("10.1.0.1", "10.1.0.2"));
        EXPECT_EQ(list.end, HostListEnd::Loop);
        EXPECT_TRUE(RemoveHostRecord(database_, list, c.removed));
        EXPECT_THAT(Addresses(list), ElementsAreArray(c.after));
        Close();
        const HostList seen = ReadByAnotherPc();
        EXPECT_THAT(Addresses(seen), ElementsAreArray(c.after));
        EXPECT_EQ(seen.end, c.end);
        EXPECT_THAT(Stale(seen), IsEmpty());
    }
}

// A record whose data cannot be read is no entry: the walk reads on past it and names it, and
// neither an append nor a removal changes the list.
TEST_F(HostsListTest, ARecordWhoseDataCannotBeReadIsLeftOutAndTheListIsNotChanged) {
    struct Case {
        const char* name;
        std::function<std::int32_t(std::int32_t fileSize)> dataPos;
    };
    const std::vector<Case> cases = {
        {"DataPos at the end of the file", [](std::int32_t size) { return size; }},
        {"DataPos beyond the end of the file", [](std::int32_t size) { return size + 4096; }},
        {"DataPos below zero", [](std::int32_t) { return -2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int32_t> positions =
            BuildHostsDatabase(defaultDatabase_, {{p_}, {q_}, {r_}});
        const auto size = static_cast<std::int32_t>(root_.ReadBytes(defaultDatabase_).size());
        PutField(std::int64_t{positions[1]} + std::int64_t{offsets::kDataPos}, c.dataPos(size));
        const std::string before = root_.ReadBytes(defaultDatabase_);

        HostList list = OpenForWriting();
        EXPECT_THAT(Addresses(list), ElementsAre("10.1.0.1", "10.1.0.3"));
        EXPECT_THAT(list.unreadable, ElementsAre(positions[1]));
        EXPECT_EQ(list.end, HostListEnd::Clean);
        EXPECT_EQ(AppendHostRecord(database_, list, Host("10.0.0.1", "a")), 0);
        EXPECT_FALSE(RemoveHostRecord(database_, list, 0));
        Close();
        EXPECT_EQ(root_.ReadBytes(defaultDatabase_), before);
        EXPECT_THAT(ReadByAnotherPc().unreadable, ElementsAre(positions[1]));
    }
}

// Each write of a removal, the last one that reaches the file: a reader afterwards sees the old
// list, and the removal done again completes it. Not stopped, the list is the new one, every back
// link whole. The list's stamp comes first and last.
TEST_F(HostsListTest, ARemovalStoppedAfterAnyWriteLeavesTheOldListAndCompletesWhenRunAgain) {
    const std::vector<std::string> old = {"10.1.0.1", "10.1.0.2", "10.1.0.3"};
    for (std::size_t index = 0; index < 3; ++index) {
        std::vector<std::string> removed = old;
        removed.erase(removed.begin() + std::ptrdiff_t(index));
        // The last record has one link to move, the others two.
        const std::uint32_t stores = index == 2 ? 1 : 2;
        for (std::uint32_t writes = 0; writes <= stores + 2; ++writes) {
            SCOPED_TRACE("record " + std::to_string(index) + ", stopped after " +
                         std::to_string(writes) + " writes");
            BuildHostsDatabase(defaultDatabase_, {{p_}, {q_}, {r_}});
            HostList list = OpenForWriting();
            StopAfterWrites(writes);
            const bool stored = writes > stores;
            EXPECT_EQ(RemoveHostRecord(database_, list, index), stored);
            const HostList seen = ReadByAnotherPc();
            EXPECT_THAT(Addresses(seen), stored ? removed : old);
            EXPECT_EQ(seen.end, HostListEnd::Clean);
            EXPECT_EQ(StampState(seen.header), StampAfter(writes, stores + 2));
            Close();

            list = OpenForWriting();
            if (!stored) {
                const HostListRecord* again = list.Find(old[index]);
                ASSERT_NE(again, nullptr);
                EXPECT_TRUE(
                    RemoveHostRecord(database_, list, std::size_t(again - list.records.data())));
            }
            Close();
            const HostList done = ReadByAnotherPc();
            EXPECT_THAT(Addresses(done), removed);
            EXPECT_THAT(Stale(done), IsEmpty());
        }
    }
}

// An append's writes: the list's stamp, the data block with the new record behind it, in one
// write, then the link to it, and the stamp again. Stopped after any, a reader sees the old list
// until the link is stored; the new record, once in the file, is whole: its data, ListTag and
// Flags came with its one write.
TEST_F(HostsListTest, AnAppendStoppedAfterAnyWriteLeavesTheOldListAndAWholeRecord) {
    const HostEntry local = Host("10.0.0.1", "a");
    for (std::uint32_t writes = 0; writes <= 4; ++writes) {
        SCOPED_TRACE("stopped after " + std::to_string(writes) + " writes");
        BuildHostsDatabase(defaultDatabase_, {{p_}, {q_}});
        const auto size = static_cast<std::int32_t>(root_.ReadBytes(defaultDatabase_).size());
        HostList list = OpenForWriting();
        StopAfterWrites(writes);
        const std::int32_t added = AppendHostRecord(database_, list, local, kFlagsReturnedHost);
        Close();
        std::vector<std::string> expected = {"10.1.0.1", "10.1.0.2"};
        if (writes >= 3) expected.push_back("10.0.0.1");
        const HostList seen = ReadByAnotherPc();
        EXPECT_THAT(Addresses(seen), expected);
        EXPECT_EQ(StampState(seen.header), StampAfter(writes, 4));
        // The block of 16 + 432 bytes at the old end, the record behind it.
        const std::int32_t record = size + 16 + 432;
        EXPECT_EQ(added, writes >= 3 ? record : 0);
        if (writes < 2) continue;
        EXPECT_EQ(FieldOf(record, offsets::kDataPos), size);
        EXPECT_EQ(FieldOf(record, offsets::kFlags), kFlagsReturnedHost);
        EXPECT_EQ(FieldOf(record, offsets::kListTag), kBuiltRecordListTag);
        EXPECT_EQ(FieldOf(record, offsets::kUp), list.records[1].position);
    }
}

// A replace's writes: the list's stamp (changing), the new block's prefix and payload, then the
// record, once, naming it with its Flags as they were, and the stamp (settled); stopped before
// the record's store, the record is as it was.
TEST_F(HostsListTest, AReplaceStoresTheRecordOnceWithItsOwnFlags) {
    const HostEntry renamed = Host("10.1.0.2", "renamed");
    for (std::uint32_t writes = 0; writes <= 5; ++writes) {
        SCOPED_TRACE("stopped after " + std::to_string(writes) + " writes");
        const std::vector<std::int32_t> positions =
            BuildHostsDatabase(defaultDatabase_, {{p_}, {q_}});
        const std::string before = RecordBytes(positions[1]);
        const std::int32_t flags = FieldOf(positions[1], offsets::kFlags);
        HostList list = OpenForWriting();
        StopAfterWrites(writes);
        ReplaceHostRecord(database_, list, positions[1], renamed);
        Close();
        const HostList seen = ReadByAnotherPc();
        ASSERT_EQ(seen.records.size(), 2u);
        EXPECT_EQ(seen.records[1].entry, writes >= 4 ? renamed : q_);
        EXPECT_EQ(FieldOf(positions[1], offsets::kFlags), flags);
        EXPECT_EQ(StampState(seen.header), StampAfter(writes, 5));
        if (writes < 4) {
            EXPECT_EQ(RecordBytes(positions[1]), before);
        }
    }
}

// PCs that all read the list before any of them may write, each with entries of its own: the one
// that writes first fills the room, the others find it full once they hold the lock (and fail),
// and the list ends at its capacity, never beyond.
TEST_F(HostsListTest, PcsReturningAtOnceNeverFillTheListBeyondItsCapacity) {
    constexpr std::size_t kCapacity = 6;
    constexpr int kPcs = 4;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        BuildHostsDatabase(defaultDatabase_, {{p_}, {q_}, {r_}});
        // A slow writer holds the lock until every PC has read the list.
        tDataArk holder(log_, engine_, clock_);
        OpenDatabase(holder, {files_, settings_}, defaultDatabase_);
        std::optional<WriteLock> held(std::in_place, holder);
        ASSERT_TRUE(held->Held());
        std::latch read(kPcs);
        std::vector<std::thread> pcs;
        std::vector<int> results(kPcs, -1);
        std::vector<RecordingLogger> logs(kPcs);
        for (int pc = 0; pc < kPcs; ++pc) {
            pcs.emplace_back([&, pc] {
                RecordingLogger& log = logs[std::size_t(pc)];
                DatabaseEngine engine;
                MemorySettingsStore settings;
                tDataArk database(log, engine, clock_);
                HostsDatabase stages(
                    database, {files_, settings},
                    [this](const std::string& name) { return root_.Path(name) + "\\"; }, log,
                    kCapacity);
                const auto table = std::make_unique<HostTable>();
                AddLocal(*table, {Host("10.2." + std::to_string(pc) + ".1", "a"),
                                  Host("10.2." + std::to_string(pc) + ".2", "b")});
                RunOptions options;
                options.ReturnWanted = true;
                stages.OpenHostsDatabase(options);
                const bool found = stages.ReadDatabaseHosts(*table);
                read.count_down();
                MarkDuplicates(*table);
                results[std::size_t(pc)] =
                    found && stages.ReturnAndCloseDatabase(options, *table) ? 1 : 0;
            });
        }
        read.wait();
        held.reset();
        for (std::thread& pc : pcs) pc.join();
        CloseDatabase(holder);
        const std::vector<StoredHost> column = StoredColumn(defaultDatabase_);
        EXPECT_EQ(column.size(), kCapacity);
        // Of the 8 entries, 3 found room: the first writer added both of its own, the second the
        // one that still fitted. Each PC that had entries left out says how many in an error
        // line, and its run fails; the others succeed.
        const std::string full =
            "FEIL: Listen \"Hosts\" i " + defaultDatabase_ + " er full med 6 poster; ";
        std::size_t left = 0;
        int succeeded = 0;
        for (int pc = 0; pc < kPcs; ++pc) {
            SCOPED_TRACE("PC " + std::to_string(pc));
            std::size_t leftHere = 0;
            for (const std::string& line : logs[std::size_t(pc)].lines) {
                if (line.rfind(full, 0) != 0) continue;
                leftHere = std::stoul(line.substr(full.size()));
                EXPECT_EQ(line,
                          full + std::to_string(leftHere) + " oppf\xF8ringer er ikke lagt til.");
            }
            EXPECT_EQ(logs[std::size_t(pc)].ErrorCount(), leftHere > 0 ? 1 : 0);
            EXPECT_EQ(results[std::size_t(pc)], leftHere > 0 ? 0 : 1);
            left += leftHere;
            if (results[std::size_t(pc)] == 1) ++succeeded;
        }
        EXPECT_EQ(left, 5u);
        EXPECT_EQ(succeeded, 1);
    }
}

}  // namespace
}  // namespace ferrolin
