#include "db/open_database.h"

#include <memory>
#include <utility>

#include "db/backup_database.h"
#include "db/cached_binary_file.h"
#include "db/error_message_table.h"
#include "db/link_block.h"
#include "db/pointer_record.h"
#include "db/report_codes.h"
#include "db/seed_database.h"
#include "platform/busy_retry.h"

namespace ferrolin {

namespace {

constexpr char kEngineSection[] = "PELMORAN-SERVER";

std::string CodeAndText(std::int32_t code) {
    return std::to_string(code) + " " + std::string(ErrorMessageText(code));
}

// The settings of the open, and the backup when they ask for one; the current section is
// "STANDARD" afterwards.
void ReadSettingsAndBackUp(tDataArk& database, DatabaseServices services,
                           const std::string& fileName) {
    Logger& log = database.Log();
    DatabaseEngine& engine = database.Engine();
    SettingsStore& settings = services.settings;
    settings.SetSection(kEngineSection);
    if (log.Verbose) log.LogMessage("PELAPI: Verbose logging enabled.");
    database.FileName = fileName;
    if (settings.ReadBoolSetting("CreateBackup") && services.files.FileExists(fileName) &&
        fileName.find(".backup") == std::string::npos) {
        BackupDatabase(database, services.files);
    }
    if (log.LogEnabled) log.LogMessage("PELAPI: Database filename is set to " + fileName);
    engine.AutoCreateDatabase = settings.ReadBoolSetting("AutoCreateDatabase");
    if (log.Verbose && engine.AutoCreateDatabase) {
        log.LogMessage("PELAPI: AutoCreate Database enabled.");
    }
    engine.ReadOnly = settings.ReadBoolSetting("ReadOnlyDatabase");
    if (log.Verbose && engine.ReadOnly) log.LogMessage("PELAPI: Database is READONLY.");
    engine.AutoCreateRecords = settings.ReadIntegerSetting("AutoCreateRecords");
    settings.ResetSection();
}

// Opens the existing file, falling back to reading only when writing is denied. The file, or
// none with IoError set.
std::unique_ptr<BinaryFile> OpenExisting(tDataArk& database, FileSystem& files) {
    Logger& log = database.Log();
    DatabaseEngine& engine = database.Engine();
    if (log.Verbose) log.LogMessage("PELAPI: trying to open database");
    std::unique_ptr<BinaryFile> file;
    // Shared: every PC of the network opens the one database at logon; its writers take turns by
    // the write lock. A program that holds it without sharing is waited for a few seconds.
    const BinaryOpenMode mode =
        engine.ReadOnly ? BinaryOpenMode::Read : BinaryOpenMode::ReadWriteShared;
    database.IoError = static_cast<std::int32_t>(
        OpenBinaryRetrying(files, database.FileName, mode, file, engine.OpenRetry));
    if (database.IoError == 0) {
        if (log.Verbose) log.LogMessage("PELAPI: database opened with no errors");
        return file;
    }
    ++log.ErrorCount;
    log.LogMessage("PELAPI: ERROR opening file. System reported error: " +
                   CodeAndText(database.IoError));
    if (database.IoError != static_cast<std::int32_t>(kErrorAccessDenied)) return nullptr;
    log.LogMessage("PELAPI: trying to open database in Read Only Mode");
    database.IoError = static_cast<std::int32_t>(OpenBinaryRetrying(
        files, database.FileName, BinaryOpenMode::Read, file, engine.OpenRetry));
    if (database.IoError != 0) {
        log.LogMessage("PELAPI: retry opening file ERROR:" + CodeAndText(database.IoError));
        return nullptr;
    }
    log.LogMessage("PELAPI: Success opening file.");
    engine.ReadOnly = true;
    return file;
}

// A file too short to hold its FileHeader is no database: refused before anything touches it.
bool HoldsFileHeader(tDataArk& database, BinaryFile& file) {
    std::int64_t size = 0;
    const WinError error = file.Size(size);
    if (error == 0 && size >= kPointerRecordSize) return true;
    database.IoError = static_cast<std::int32_t>(error != 0 ? error : kErrorInvalidData);
    ++database.Log().ErrorCount;
    if (database.Log().LogEnabled) {
        database.ReportTask(
            code_position::kNoFileHeader,
            "open database: " + std::to_string(size) + " bytes are too few for a file header");
    }
    return false;
}

// Creates the missing file with its FileHeader, written past the read-only guard. The file (also
// when the FileHeader could not be written), or none with IoError set.
std::unique_ptr<BinaryFile> CreateNew(tDataArk& database, FileSystem& files, bool& headerWritten) {
    Logger& log = database.Log();
    headerWritten = false;
    if (log.LogEnabled) log.LogMessage("PELAPI: creating file " + database.FileName);
    std::unique_ptr<BinaryFile> file;
    // Exclusive: a file that appeared since the existence test is never emptied.
    database.IoError = static_cast<std::int32_t>(
        files.OpenBinary(database.FileName, BinaryOpenMode::CreateExclusiveShared, file));
    if (log.LogEnabled) database.ReportTask(code_position::kCreateDatabase, "create database");
    if (database.IoError != 0) {
        ++log.ErrorCount;
        return nullptr;
    }
    file = std::make_unique<CachedBinaryFile>(std::move(file));
    const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
    std::uint32_t written = 0;
    WinError error = file->Write(header.data(), kPointerRecordSize, written);
    if (error == 0 && written != kPointerRecordSize) error = kErrorDiskWrite;
    database.Transferred = static_cast<std::int32_t>(written);
    ++database.WriteCount;
    database.BytesWritten += database.Transferred;
    database.IoError = static_cast<std::int32_t>(error);
    if (log.LogEnabled) database.ReportTask(code_position::kWriteInDatabase, "write in database");
    if (error != 0) {
        ++log.ErrorCount;
    } else {
        headerWritten = true;
    }
    return file;
}

void Open(tDataArk& database, DatabaseServices services, const std::string& fileName) {
    if (database.HasFile()) CloseDatabase(database);
    ReadSettingsAndBackUp(database, services, fileName);
    database.StartSession();
    database.HeaderObject.SetUp();
    Logger& log = database.Log();

    std::unique_ptr<BinaryFile> file;
    if (services.files.FileExists(fileName)) {
        file = OpenExisting(database, services.files);
        if (file != nullptr && !HoldsFileHeader(database, *file)) {
            file->Close();
            file.reset();
        }
        if (file == nullptr) {
            database.HeaderObject.Release();
            return;
        }
        file = std::make_unique<CachedBinaryFile>(std::move(file));
        if (log.LogEnabled) database.ReportTask(code_position::kOpenDatabase, "open database");
    } else {
        if (!database.Engine().AutoCreateDatabase) {
            log.LogMessage("PELAPI: Did NOT creating database " + fileName);
            database.HeaderObject.Release();
            return;
        }
        bool headerWritten = false;
        file = CreateNew(database, services.files, headerWritten);
        if (!headerWritten) {
            // A new file whose FileHeader failed stays open until CloseDatabase, but unused.
            database.TakeFile(std::move(file));
            database.HeaderObject.Release();
            return;
        }
    }

    database.TakeFile(std::move(file));
    // The first load of a new session never follows a link: the root is no jump.
    database.Datapointer.FollowLinks = false;
    database.Datapointer.SetUp();
    if (database.Datapointer.Record.Down == 0) SeedDatabase(database, services.settings);
    if (database.HeaderObject.ScanForString("Data", true) >= 1) database.Datapointer.GoRight();
}

}  // namespace

void OpenDatabase(tDataArk& database, DatabaseServices services, const std::string& fileName) {
    database.LinkFollower = [&database, services](bool onLoad) {
        return OpenLink(database, services, onLoad);
    };
    Open(database, services, fileName);
}

void CloseDatabase(tDataArk& database) {
    Logger& log = database.Log();
    database.HeaderObject.Release();
    if (log.LogEnabled) log.LogMessage("PELAPI: closing file " + database.FileName);
    const std::unique_ptr<BinaryFile> file = database.DetachFile();
    const WinError error = file != nullptr ? file->Close() : kErrorFileNotOpen;
    database.IoError = static_cast<std::int32_t>(error);
    if (error != 0) ++log.ErrorCount;
    if (log.LogEnabled) database.ReportTask(code_position::kCloseDatabase, "closing database");
}

std::int32_t OpenLink(tDataArk& database, DatabaseServices services, bool onLoad) {
    tDatapointer& pointer = database.Datapointer;
    const bool followLinks = pointer.FollowLinks;
    LinkPayloadBytes payload{};
    // A payload longer than the LinkBlock is cut and reported as damaged content by ReadData.
    if (database.ReadData(payload) <= 0 || database.IoError != 0) return -1;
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
