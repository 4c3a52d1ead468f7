#include "db/open_database.h"

#include <cassert>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "db/backup_database.h"
#include "db/cached_binary_file.h"
#include "db/create_database.h"
#include "db/error_message_table.h"
#include "db/link_block.h"
#include "db/pointer_record.h"
#include "db/report_codes.h"
#include "db/seed_database.h"
#include "db/write_lock.h"
#include "files/busy_retry.h"

namespace ferrolin {

namespace {

std::string CodeAndText(std::int32_t code) {
    return std::to_string(code) + " " + std::string(ErrorMessageText(code));
}

// The options of the open, the caller's or else the settings' (the current section is "STANDARD"
// afterwards), and the backup when they ask for one.
void TakeOptionsAndBackUp(tDataArk& database, DatabaseServices services,
                          const std::string& fileName, const DatabaseOptions* given) {
    Logger& log = database.Log();
    DatabaseEngine& engine = database.Engine();
    const DatabaseOptions options =
        given != nullptr ? *given : ReadDatabaseOptions(services.settings);
    if (log.Verbose()) log.LogMessage("PELAPI: Verbose logging enabled.");
    database.FileName = fileName;
    if (options.CreateBackup && services.files.FileExists(fileName) &&
        fileName.find(".backup") == std::string::npos) {
        BackupDatabase(database, services.files);
    }
    if (log.LogEnabled()) log.LogMessage("PELAPI: Database filename is set to " + fileName);
    engine.AutoCreateDatabase = options.AutoCreateDatabase;
    if (log.Verbose() && engine.AutoCreateDatabase) {
        log.LogMessage("PELAPI: AutoCreate Database enabled.");
    }
    engine.ReadOnly = options.ReadOnlyDatabase;
    if (log.Verbose() && engine.ReadOnly) log.LogMessage("PELAPI: Database is READONLY.");
    engine.AutoCreateRecords = options.AutoCreateRecords;
}

// A folder, a pipe or a device under the database's name is never opened, nor created over: a
// pipe would hold every read for ever. True, reported, when the failed open `error` says so.
bool RefusedAsNotAFile(tDataArk& database, FileSystem& files, WinError error) {
    if (error != kErrorBadFileType &&
        (error != kErrorAccessDenied || !files.FolderExists(database.FileName))) {
        return false;
    }
    database.RecordOutcome(IoErrorOf(kErrorBadFileType), code_position::kOpenDatabase,
                           "open database: not a file (a folder, a pipe or a device)");
    return true;
}

// The first attempt at opening the file: shared, since every PC of the network opens the one
// database at logon and its writers take turns by the write lock. A program that holds it without
// sharing is waited for a few seconds.
WinError TryOpen(tDataArk& database, FileSystem& files, std::unique_ptr<BinaryFile>& file) {
    DatabaseEngine& engine = database.Engine();
    const BinaryOpenMode mode =
        engine.ReadOnly ? BinaryOpenMode::Read : BinaryOpenMode::ReadWriteShared;
    return OpenBinaryRetrying(files, database.FileName, mode, file, engine.OpenRetry);
}

// Reports the failed first attempt `error` and falls back to reading only when writing is
// denied. The file, or none with IoError set.
std::unique_ptr<BinaryFile> AfterFailedOpen(tDataArk& database, FileSystem& files, WinError error) {
    Logger& log = database.Log();
    DatabaseEngine& engine = database.Engine();
    std::unique_ptr<BinaryFile> file;
    database.CountFailure(IoErrorOf(error));
    log.LogMessage("PELAPI: ERROR opening file. System reported error: " +
                   CodeAndText(database.LastError()));
    if (database.LastError() != IoErrorOf(kErrorAccessDenied)) return nullptr;
    log.LogMessage("PELAPI: trying to open database in Read Only Mode");
    // A failed retry is the same failed open: counted once.
    database.SetLastError(IoErrorOf(OpenBinaryRetrying(
        files, database.FileName, BinaryOpenMode::Read, file, engine.OpenRetry)));
    if (database.LastError() != 0) {
        log.LogMessage("PELAPI: retry opening file ERROR:" + CodeAndText(database.LastError()));
        return nullptr;
    }
    log.LogMessage("PELAPI: Success opening file.");
    engine.ReadOnly = true;
    return file;
}

// Opens the existing file. The file, or none with IoError set.
std::unique_ptr<BinaryFile> OpenExisting(tDataArk& database, FileSystem& files) {
    Logger& log = database.Log();
    if (log.Verbose()) log.LogMessage("PELAPI: trying to open database");
    std::unique_ptr<BinaryFile> file;
    const WinError error = TryOpen(database, files, file);
    if (error != kErrorSuccess) {
        return RefusedAsNotAFile(database, files, error) ? nullptr
                                                         : AfterFailedOpen(database, files, error);
    }
    database.SetLastError(0);
    if (log.Verbose()) log.LogMessage("PELAPI: database opened with no errors");
    return file;
}

bool FileHeaderFits(tDataArk& database, std::int64_t& size, WinError& error) {
    error = database.AskFileSize(size);
    return error == kErrorSuccess && size >= kPointerRecordSize;
}

// A file too short to hold its FileHeader is no database: refused before anything touches it.
// It may be one that another PC is creating in place, as earlier versions of the program did,
// whose FileHeader follows under the write lock:
// a short file is looked at again once the lock is held, and an empty one (its creator may not
// hold the lock yet) a few more times, paced as the open's retry.
bool HoldsFileHeader(tDataArk& database, std::optional<WriteLock>& lock) {
    const BusyRetry& retry = database.Engine().OpenRetry;
    std::int64_t size = 0;
    WinError error = kErrorSuccess;
    for (std::uint32_t attempt = 1;; ++attempt) {
        if (FileHeaderFits(database, size, error)) return true;
        if (error != kErrorSuccess || database.Engine().ReadOnly) break;
        lock.emplace(database);
        if (lock->Held() && FileHeaderFits(database, size, error)) return true;
        const bool held = lock->Held();
        lock.reset();
        if (!held || error != kErrorSuccess || size != 0 || attempt >= retry.attempts) break;
        std::this_thread::sleep_for(retry.pause);
    }
    return database.RecordOutcome(
        IoErrorOf(error != kErrorSuccess ? error : kErrorInvalidData), code_position::kNoFileHeader,
        "open database: " + std::to_string(size) + " bytes are too few for a file header");
}

// Seeds the database whose root had nothing below it. Other PCs may open the same new database
// at the same moment: the seeding is done under the write lock, and only when the root, read
// again from the file once the lock is held, still has nothing below it.
void SeedUnderLock(tDataArk& database, SettingsStore& settings, std::optional<WriteLock>& lock) {
    // Every write of a read-only database is refused; there is nothing to take turns for.
    if (database.Engine().ReadOnly) {
        SeedDatabase(database, settings);
        return;
    }
    if (!lock) lock.emplace(database);
    if (!lock->Held()) {
        database.RecordOutcome(IoErrorOf(lock->Result()), code_position::kWriteLock,
                               "lock database for seeding");
        return;
    }
    database.Datapointer.SetUp();
    if (database.Datapointer.Record.Down == 0) SeedDatabase(database, settings);
}

// Opens the existing file, or creates the missing one when allowed. The file, or none. The open
// itself tells whether the file is there, so that an existing one costs the file server no
// separate existence test; only an open refused for another reason asks.
std::unique_ptr<BinaryFile> OpenOrCreate(tDataArk& database, DatabaseServices services,
                                         const NewDatabaseContent* content) {
    Logger& log = database.Log();
    std::unique_ptr<BinaryFile> file;
    // A caller that found the file missing already creates it without another try.
    const WinError error =
        content != nullptr ? kErrorFileNotFound : TryOpen(database, services.files, file);
    if (error == kErrorSuccess) {
        database.SetLastError(0);
        if (log.Verbose()) {
            log.LogMessage("PELAPI: trying to open database");
            log.LogMessage("PELAPI: database opened with no errors");
        }
        return file;
    }
    if (error != kErrorFileNotFound && error != kErrorPathNotFound) {
        if (log.Verbose()) log.LogMessage("PELAPI: trying to open database");
        if (RefusedAsNotAFile(database, services.files, error)) return nullptr;
        if (services.files.FileExists(database.FileName)) {
            return AfterFailedOpen(database, services.files, error);
        }
    }
    if (!database.Engine().AutoCreateDatabase) {
        log.LogMessage("PELAPI: Did NOT creating database " + database.FileName);
        return nullptr;
    }
    // Made whole beside its name and moved there, or made by another PC meanwhile: either way it
    // is opened as any existing file.
    if (!CreateDatabase(database, services.files, services.settings,
                        content != nullptr ? *content : NewDatabaseContent{})) {
        return nullptr;
    }
    return OpenExisting(database, services.files);
}

// What a caller knows already: the file it opened, in place of the open's own, or that the file
// is missing and the content of the new one; nothing: the open's own.
struct OpenedFile {
    std::unique_ptr<BinaryFile> file;
    bool readOnly = false;
    const NewDatabaseContent* missingWithContent = nullptr;
    // The caller's options, in place of the settings'.
    const DatabaseOptions* options = nullptr;
};

void Open(tDataArk& database, DatabaseServices services, const std::string& fileName,
          OpenedFile opened = {}) {
    if (database.HasFile()) CloseDatabase(database);
    TakeOptionsAndBackUp(database, services, fileName, opened.options);
    database.StartSession();
    database.HeaderObject.SetUp();

    if (opened.file != nullptr && opened.readOnly) database.Engine().ReadOnly = true;
    std::unique_ptr<BinaryFile> file =
        opened.file != nullptr ? std::move(opened.file)
                               : OpenOrCreate(database, services, opened.missingWithContent);
    if (file == nullptr) {
        database.HeaderObject.Release();
        return;
    }
    database.TakeFile(std::make_unique<CachedBinaryFile>(std::move(file)));
    std::optional<WriteLock> lock;
    if (!HoldsFileHeader(database, lock)) {
        lock.reset();
        static_cast<void>(
            database.DetachFile()->Close());  // only read: the refusal is what is reported
        database.HeaderObject.Release();
        return;
    }
    if (database.Log().LogEnabled()) {
        database.ReportTask(code_position::kOpenDatabase, "open database");
    }

    // The first load of a new session never follows a link: the root is no jump.
    database.Datapointer.FollowLinks = false;
    database.Datapointer.SetUp();
    if (database.Datapointer.Record.Down == 0) SeedUnderLock(database, services.settings, lock);
    lock.reset();
    if (database.HeaderObject.ScanForString("Data", true) >= 1) database.Datapointer.GoRight();
}

}  // namespace

void OpenDatabase(tDataArk& database, DatabaseServices services, const std::string& fileName) {
    database.LinkFollower = [&database, services](bool onLoad) {
        return OpenLink(database, services, onLoad);
    };
    Open(database, services, fileName);
}

void OpenMissingDatabase(tDataArk& database, DatabaseServices services, const std::string& fileName,
                         const NewDatabaseContent& content, const DatabaseOptions& options) {
    database.LinkFollower = [&database, services](bool onLoad) {
        return OpenLink(database, services, onLoad);
    };
    Open(database, services, fileName, OpenedFile{nullptr, false, &content, &options});
}

void OpenDatabaseFile(tDataArk& database, DatabaseServices services, const std::string& fileName,
                      std::unique_ptr<BinaryFile> file, bool readOnly,
                      const DatabaseOptions& options) {
    assert(file != nullptr);
    database.LinkFollower = [&database, services](bool onLoad) {
        return OpenLink(database, services, onLoad);
    };
    Open(database, services, fileName, OpenedFile{std::move(file), readOnly, nullptr, &options});
}

void CloseDatabase(tDataArk& database) {
    Logger& log = database.Log();
    database.HeaderObject.Release();
    if (log.LogEnabled()) log.LogMessage("PELAPI: closing file " + database.FileName);
    const std::unique_ptr<BinaryFile> file = database.DetachFile();
    const WinError error = file != nullptr ? file->Close() : kErrorFileNotOpen;
    database.RecordOutcome(IoErrorOf(error), code_position::kCloseDatabase, "closing database");
}

std::int32_t OpenLink(tDataArk& database, DatabaseServices services, bool onLoad) {
    tDatapointer& pointer = database.Datapointer;
    const bool followLinks = pointer.FollowLinks;
    LinkPayloadBytes payload{};
    // A payload longer than the LinkBlock is cut and reported as damaged content by ReadData.
    if (database.ReadData(payload) <= 0 || database.LastError() != 0) return -1;
    const LinkBlock link = DecodeLinkBlock(payload);
    if (onLoad && (link.LinkMode & kLinkFollowOnLoad) == 0) return -1;
    const std::int32_t mode = link.LinkMode & 0x7F;

    CloseDatabase(database);
    Open(database, services, link.TargetFile.Text());
    if (mode == 0) {
        pointer.LoadPointer(link.TargetPos);
    } else if (!link.TargetHeader.View().empty()) {
        database.HeaderObject.ScanForString(link.TargetHeader.View(), true);
    }
    pointer.FollowLinks = followLinks;
    return 0;
}

}  // namespace ferrolin
