#include "app/fuzz/database/database_stages_session.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "app/host_table.h"
#include "app/hosts_database.h"
#include "app/hosts_error.h"
#include "app/hosts_list.h"
#include "app/run_options.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/database_options.h"
#include "db/fuzz/memory_file.h"
#include "db/open_database.h"
#include "db/pointer_record.h"
#include "db/write_lock.h"
#include "platform/fakes/fixed_clock.h"
#include "platform/fakes/memory_file_system.h"
#include "platform/fakes/memory_settings_store.h"
#include "textfile/testing/discarding_logger.h"

namespace ferrolin {

namespace {

constexpr char kFolder[] = "C:\\data\\pelmoran\\";
constexpr char kDatabase[] = "C:\\data\\pelmoran\\hosts.pdb";
// Nobody else uses the file: a lock that is not free at once was left held.
constexpr BusyRetry kNoWait{1, std::chrono::milliseconds(0)};

// A database file in memory that counts each write made without the write lock as refused, and
// hands the writes it refused to `refused` when it goes: every writer of a database that other
// PCs use holds the lock.
class ReportingFile final : public BinaryFileWrapper {
public:
    ReportingFile(std::unique_ptr<MemoryFile> file, std::vector<std::string>& refused)
        : BinaryFileWrapper(std::move(file)), refused_(refused) {
        memory_ = &static_cast<MemoryFile&>(Target());
    }
    ~ReportingFile() override {
        refused_.insert(refused_.end(), memory_->refusedWrites.begin(),
                        memory_->refusedWrites.end());
    }
    ReportingFile(const ReportingFile&) = delete;
    ReportingFile& operator=(const ReportingFile&) = delete;

    WinError Seek(std::int64_t position) override {
        const WinError error = BinaryFileWrapper::Seek(position);
        position_ = error == kErrorSuccess ? position : -1;
        return error;
    }
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        const WinError error = BinaryFileWrapper::Read(buffer, length, transferred);
        if (position_ >= 0) position_ += transferred;
        return error;
    }
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        if (!locked_) {
            memory_->refusedWrites.push_back("a write of " + std::to_string(length) +
                                             " bytes without the write lock");
        }
        // The FileHeader changes only by a store of its own 256 bytes.
        if (position_ < kPointerRecordSize && (position_ != 0 || length != kPointerRecordSize)) {
            memory_->refusedWrites.push_back("a write of " + std::to_string(length) + " bytes at " +
                                             std::to_string(position_) +
                                             ", inside the file header");
        }
        const WinError error = BinaryFileWrapper::Write(buffer, length, transferred);
        if (position_ >= 0) position_ += transferred;
        return error;
    }
    WinError TryLockRange(std::int64_t offset, std::int64_t length) override {
        const WinError error = BinaryFileWrapper::TryLockRange(offset, length);
        if (error == kErrorSuccess && IsWriteLock(offset, length)) locked_ = true;
        return error;
    }
    WinError UnlockRange(std::int64_t offset, std::int64_t length) override {
        const WinError error = BinaryFileWrapper::UnlockRange(offset, length);
        if (error == kErrorSuccess && IsWriteLock(offset, length)) locked_ = false;
        return error;
    }
    WinError Close() override {
        locked_ = false;
        return BinaryFileWrapper::Close();
    }

private:
    static bool IsWriteLock(std::int64_t offset, std::int64_t length) {
        return offset == kWriteLockOffset && length == kWriteLockLength;
    }

    MemoryFile* memory_;  // owned by the wrapper
    std::vector<std::string>& refused_;
    bool locked_ = false;
    std::int64_t position_ = 0;  // -1: not known, after a failed seek
};

// The file system of the run: the database is the fuzzed file, opened as a MemoryFile (which
// refuses and counts a write beyond its end); everything else is in memory. With `appearsLate`
// the database is missing when first asked about and there once a new one is to take its name,
// as when another PC created it in between.
class DatabaseFiles final : public FileSystemWrapper {
public:
    DatabaseFiles(std::vector<std::uint8_t>& bytes, bool appearsLate)
        : FileSystemWrapper(others_), bytes_(bytes), appearsLate_(appearsLate) {}

    bool FileExists(const std::string& path) override {
        if (path != kDatabase) return FileSystemWrapper::FileExists(path);
        return !std::exchange(appearsLate_, false);
    }
    WinError OpenBinary(const std::string& path, BinaryOpenMode mode,
                        std::unique_ptr<BinaryFile>& file) override {
        if (path != kDatabase) return FileSystemWrapper::OpenBinary(path, mode, file);
        if (mode == BinaryOpenMode::CreateExclusive ||
            mode == BinaryOpenMode::CreateExclusiveShared) {
            return kErrorFileExists;
        }
        file = std::make_unique<ReportingFile>(std::make_unique<MemoryFile>(bytes_), refused);
        return kErrorSuccess;
    }
    WinError RenameFile(const std::string& from, const std::string& to) override {
        if (to == kDatabase) return kErrorAlreadyExists;
        return FileSystemWrapper::RenameFile(from, to);
    }

    // The writes refused by every open of the database that is closed.
    std::vector<std::string> refused;

private:
    MemoryFileSystem others_;
    std::vector<std::uint8_t>& bytes_;
    bool appearsLate_;
};

// Half of all files are opened each way: one byte more or less turns the one into the other.
bool WithAutomaticCreation(const std::vector<std::uint8_t>& file) {
    return file.size() % 2 == 1;
}

// Every named folder is the database's.
std::string DataFolder(const std::string&) {
    return kFolder;
}

HostEntry Local(std::string address, std::string hostName) {
    return {std::move(address), "", std::move(hostName), ""};
}

// The records a reader reaches from the FileHeader by first child and next sibling: each a whole
// record past the FileHeader that lies where its Pos says.
std::set<std::int32_t> ReachableRecords(const std::vector<std::uint8_t>& file) {
    std::set<std::int32_t> reached;
    std::vector<std::int32_t> pending = {0};
    while (!pending.empty()) {
        const std::int32_t position = pending.back();
        pending.pop_back();
        if (position < 0 || (position > 0 && position < kPointerRecordSize) ||
            std::int64_t{position} + kPointerRecordSize > static_cast<std::int64_t>(file.size()) ||
            reached.count(position) != 0) {
            continue;
        }
        PointerRecordBytes bytes;
        std::copy_n(file.begin() + position, kPointerRecordSize, bytes.begin());
        const PointerRecord record = DecodePointerRecord(bytes);
        if (record.Pos != position) continue;
        reached.insert(position);
        for (const std::int32_t next : {record.Down, record.Right}) {
            if (next != 0) pending.push_back(next);
        }
    }
    return reached;
}

class StagesSession {
public:
    StagesSession(std::vector<std::uint8_t>& file, bool autoCreate)
        : file_(file),
          files_(file, autoCreate),
          clock_(46378.5, kOneSecond, "22.12.2026 10:00:00"),
          database_(std::make_unique<tDataArk>(log_, engine_, clock_)),
          stages_(*database_, {files_, settings_}, DataFolder, log_) {
        log_.SetLogEnabled(true);
        log_.SetVerbose(true);
        engine_.OpenRetry = kNoWait;
        engine_.WriteLockWait = kNoWait;
        settings_.Put(kEngineSection, kAutoCreateDatabaseKey, autoCreate ? "1" : "0");
    }

    std::vector<std::string> Run() {
        const std::set<std::int32_t> before = ReachableRecords(file_);
        const std::optional<std::vector<std::string>> returned = ReturnStage();
        if (returned && !returned->empty()) ReadsBack(*returned);
        for (const std::string& write : files_.refused) Broken(write);
        // Nothing is ever unlinked: a damaged link is reported, never a reason to cut records off.
        const std::set<std::int32_t> after = ReachableRecords(file_);
        for (const std::int32_t position : before) {
            if (after.count(position) == 0) {
                Broken("the record at " + std::to_string(position) +
                       " was reachable before the run and is not after it");
            }
        }
        return broken_;
    }

private:
    void Broken(std::string what) { broken_.push_back(std::move(what)); }

    // The lock taken and released again, as another writer would: whether it was free.
    bool LockIsFree() {
        WriteLock lock(*database_, kNoWait);
        return lock.Held() || lock.Result() == kErrorFileNotOpen;
    }

    // The three stages of a run with "-return": the addresses it was to add, or none when it
    // reported an error or did not get so far.
    std::optional<std::vector<std::string>> ReturnStage() {
        RunOptions options;
        options.DatabaseFileName = kDatabase;
        options.ReturnWanted = true;
        stages_.OpenHostsDatabase(options);
        if (!LockIsFree()) Broken("the open left the write lock held");
        auto table = std::make_unique<HostTable>();
        std::vector<std::string> toReturn;
        try {
            // A run whose table overflows shows the error and ends; the database is closed as
            // the program ends.
            for (const HostEntry& entry : {Local("10.0.0.1", "server"), Local("10.9.8.7", "pc"),
                                           Local("10.9.8.70", "pc-two")}) {
                AddHostEntry(*table, entry, kOriginHostsFile);
            }
            table->LocalCount = table->Count;
            if (!stages_.ReadDatabaseHosts(*table)) {
                CloseDatabase(*database_);
                return std::nullopt;
            }
        } catch (const HostsError&) {
            CloseDatabase(*database_);
            return std::nullopt;
        }
        MarkDuplicates(*table);
        for (std::int32_t i = 0; i < table->LocalCount; ++i) {
            if (table->Origin[static_cast<std::size_t>(i)] == kOriginHostsFile) {
                toReturn.push_back(table->entries[static_cast<std::size_t>(i)].Address);
            }
        }
        // A list with a record whose data cannot be read takes nothing back, by design.
        const std::optional<HostList> list = ReadHostList(*database_);
        const bool unreadable = list && !list->unreadable.empty();
        const std::int32_t errors = log_.ErrorCount();
        const bool returned = stages_.ReturnLocalHosts(*table);
        if (!returned && !unreadable) Broken("the return could not take the write lock");
        if (!LockIsFree()) Broken("the return left the write lock held");
        const bool reported = log_.ErrorCount() != errors;
        CloseDatabase(*database_);
        if (!returned || reported) return std::nullopt;
        return toReturn;
    }

    // The column read again from the file: it holds every address the return added.
    void ReadsBack(const std::vector<std::string>& returned) {
        RunOptions options;
        options.DatabaseFileName = kDatabase;
        stages_.OpenHostsDatabase(options);
        auto table = std::make_unique<HostTable>();
        try {
            if (!stages_.ReadDatabaseHosts(*table)) {
                Broken("the database returned to has no \"Hosts\" column");
            }
        } catch (const HostsError&) {
            Broken("the column returned to overflows the table");
        }
        // A record of the address that the stages leave out as no entry for a PC (damaged bytes)
        // kept the return from adding it again: it is in the list all the same.
        std::vector<std::string> listed;
        if (const std::optional<HostList> list = ReadHostList(*database_)) {
            for (const HostListRecord& record : list->records)
                listed.push_back(record.entry.Address);
        }
        CloseDatabase(*database_);
        for (const std::string& address : returned) {
            const auto end = table->entries.begin() + table->Count;
            if (std::none_of(table->entries.begin(), end,
                             [&](const HostEntry& entry) { return entry.Address == address; }) &&
                std::find(listed.begin(), listed.end(), address) == listed.end()) {
                Broken("the address " + address + " returned does not read back");
            }
        }
    }

    std::vector<std::uint8_t>& file_;
    DatabaseFiles files_;
    MemorySettingsStore settings_;
    DiscardingLogger log_;
    FixedClock clock_;
    DatabaseEngine engine_;
    std::unique_ptr<tDataArk> database_;
    HostsDatabase stages_;
    std::vector<std::string> broken_;
};

}  // namespace

std::vector<std::string> RunDatabaseStages(std::vector<std::uint8_t>& file) {
    return StagesSession(file, WithAutomaticCreation(file)).Run();
}

}  // namespace ferrolin
