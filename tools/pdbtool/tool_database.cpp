#include "tools/pdbtool/tool_database.h"

#include <memory>
#include <optional>
#include <utility>

#include "db/database_file_kind.h"
#include "db/database_options.h"
#include "db/open_database.h"
#include "env/system_info.h"
#include "tools/pdbtool/english_errors.h"

namespace ferrolin {

namespace {

// The options the open takes for `purpose`, beside those of the settings: a reading command
// backs nothing up, creates nothing and writes nothing; only init creates a database.
DatabaseOptions OptionsFor(OpenPurpose purpose, DatabaseOptions options) {
    switch (purpose) {
        case OpenPurpose::Read:
            options.CreateBackup = false;
            options.AutoCreateDatabase = false;
            options.ReadOnlyDatabase = true;
            break;
        case OpenPurpose::Write:
            options.AutoCreateDatabase = false;
            break;
        case OpenPurpose::Create:
            options.AutoCreateDatabase = true;
            break;
    }
    return options;
}

// What the file the command opened is, read from its start: the engine takes any file for a
// database, and writing into one that is not would damage it. A file that cannot be read is
// refused too, with the system's error in `readError`: no sign of damage.
DatabaseFileKind HeaderKind(BinaryFile& file, WinError& readError) {
    readError = file.Seek(0);
    if (readError != kErrorSuccess) return DatabaseFileKind::Unreadable;
    return ReadDatabaseFileKind(file, readError);
}

bool IsLink(FileSystem& files, const std::string& fileName) {
    std::uint32_t attributes = 0;
    // When the attributes cannot be read, the answer is no, and the open is left to report the
    // trouble.
    return files.GetAttributes(fileName, attributes) == kErrorSuccess &&
           (attributes & kAttributeReparsePoint) != 0;
}

bool IsMissing(WinError error) {
    return error == kErrorFileNotFound || error == kErrorPathNotFound;
}

// Opens the database file the one time the command opens it, as the engine would: for reading
// only when nothing is to be written or the settings make every write refused, else for reading
// and writing, shared with the other PCs, and for reading only when writing is denied.
WinError OpenOnce(FileSystem& files, const DatabaseOptions& options, const std::string& fileName,
                  const BusyRetry& retry, std::unique_ptr<BinaryFile>& file, bool& readOnly) {
    readOnly = options.ReadOnlyDatabase;
    WinError error = OpenBinaryRetrying(
        files, fileName, readOnly ? BinaryOpenMode::Read : BinaryOpenMode::ReadWriteShared, file,
        retry);
    if (error == kErrorAccessDenied && !readOnly && !files.FolderExists(fileName)) {
        readOnly = true;
        error = OpenBinaryRetrying(files, fileName, BinaryOpenMode::Read, file, retry);
    }
    return error;
}

}  // namespace

void RequireReadableSettings(const ToolContext& context, const std::string& fileName) {
    if (context.unreadableSettings.empty()) return;
    throw SettingsUnreadable(context.unreadableSettings +
                             " cannot be read, and the settings in it may forbid writing "
                             "(ReadOnlyDatabase): nothing was written to " +
                             fileName);
}

std::string NotAFile(const std::string& fileName) {
    return fileName + ": not a file (a folder, a pipe or a device is never a database)";
}

ToolDatabase::ToolDatabase(ToolContext& context, const std::string& fileName, OpenPurpose purpose,
                           const NewDatabaseContent& content)
    : context_(context), fileName_(fileName), ark_(context.log, engine_, context.platform.clock) {
    Platform& platform = context.platform;
    if (purpose != OpenPurpose::Read) RequireReadableSettings(context, fileName);
    FileSystem& files = platform.fileSystem;
    const DatabaseOptions options = OptionsFor(purpose, ReadDatabaseOptions(context.settings));
    std::unique_ptr<BinaryFile> file;
    bool readOnly = false;
    const WinError error = OpenOnce(files, options, fileName, engine_.OpenRetry, file, readOnly);
    if (error == kErrorBadFileType ||
        (error == kErrorAccessDenied && files.FolderExists(fileName))) {
        throw CommandFailed(NotAFile(fileName));
    }
    const bool missing = IsMissing(error);
    if (missing && purpose != OpenPurpose::Create) {
        throw CommandFailed(fileName + ": no such database (pdbtool init creates one)");
    }
    if (error != kErrorSuccess && !missing) {
        throw CommandFailed("cannot open " + fileName + ": " + EnglishErrorText(error));
    }
    WinError readError = kErrorSuccess;
    if (!missing && HeaderKind(*file, readError) != DatabaseFileKind::Database) {
        static_cast<void>(file->Close());  // only read from
        if (readError != kErrorSuccess) {
            throw CommandFailed("cannot read " + fileName + ": " + EnglishErrorText(readError));
        }
        throw CommandFailed(fileName + ": not a database (its file header is missing)");
    }
    if (missing && IsLink(files, fileName)) {
        // The new database would take the place of the link, with nothing said of it.
        throw CommandFailed(fileName + ": a link whose target does not exist; nothing was created");
    }
    if (missing && options.ReadOnlyDatabase) {
        // The engine would create the file and refuse everything after its file header.
        throw CommandFailed(fileName +
                            ": the setting ReadOnlyDatabase is on, so no database is created");
    }
    SystemInfo system(platform.registry, platform.process);
    engine_.ProgramPath = platform.process.ProgramPath();
    engine_.UserName = system.CurrentUserName();
    engine_.OsDescription = system.OsDescription();
    const DatabaseServices services{files, context.settings};
    if (missing) {
        OpenMissingDatabase(ark_, services, fileName, content, options);
    } else {
        OpenDatabaseFile(ark_, services, fileName, std::move(file), readOnly, options);
    }
    if (!ark_.IsOpen()) {
        throw CommandFailed("cannot open " + fileName + ": " + EnglishErrorText(ark_.LastError()));
    }
    created_ = missing;
    failuresBefore_ = ark_.FailureCount();
}

ToolDatabase::~ToolDatabase() {
    Close();
}

// Releases the lock while the database is still open, then closes it. A second call does nothing,
// which matters because the destructor calls it again after RequireNoErrors.
void ToolDatabase::Close() {
    lock_.reset();
    if (ark_.IsOpen()) CloseDatabase(ark_);
}

void ToolDatabase::BeginWriting() {
    if (engine_.ReadOnly) {
        throw CommandFailed(fileName_ +
                            " is read-only (the setting ReadOnlyDatabase, or no right to write the "
                            "file): nothing was written");
    }
    lock_ = std::make_unique<WriteLock>(ark_, context_.lockWait);
    if (!lock_->Held()) {
        throw CommandFailed("cannot take the write lock of " + fileName_ +
                            (lock_->Result() == kErrorLockViolation
                                 ? ": another program kept writing it"
                                 : ": " + EnglishErrorText(lock_->Result())) +
                            "; nothing was written");
    }
}

void ToolDatabase::BeginChanges() {
    failuresBefore_ = ark_.FailureCount();
    ark_.ClearWriteFailure();
    ark_.ClearReadFailure();
}

void ToolDatabase::RequireNoErrors(const std::string& what) {
    // The close may report an error of its own; the system's error of the work comes first.
    const std::int32_t systemError =
        ark_.WriteFailure() != 0 ? ark_.WriteFailure() : ark_.ReadFailure();
    Close();
    const std::int64_t errors = ark_.FailureCount() - failuresBefore_;
    if (errors == 0) return;
    const std::int32_t code = systemError != 0 ? systemError : ark_.LastError();
    if (IsSystemError(code)) {
        throw CommandFailed(what + " in " + fileName_ + " failed: " + EnglishErrorText(code) +
                            ", on " + fileName_);
    }
    throw CommandFailed(what + " in " + fileName_ + " failed: the database reported " +
                        std::to_string(errors) + (errors == 1 ? " error" : " errors"));
}

HostList RequireHostList(ToolDatabase& database) {
    database.Ark().ClearReadFailure();
    std::optional<HostList> list = ReadHostList(database.Ark());
    if (!list && database.Ark().ReadFailure() != 0) {
        throw CommandFailed("cannot read " + database.FileName() + ": " +
                            EnglishErrorText(database.Ark().ReadFailure()));
    }
    if (!list) {
        throw CommandFailed(database.FileName() +
                            " has no \"Hosts\" list (pdbtool init adds one to a database)");
    }
    return std::move(*list);
}

void WarnOfDamage(std::ostream& err, const ToolDatabase& database, const HostList& list) {
    for (const HostListRecord& record : list.records) {
        if (!record.backLinkStale) continue;
        err << "pdbtool: warning: the \"Hosts\" list of " << database.FileName()
            << " has a record at position " << record.position
            << " whose back link does not name the record above it; pdbtool check tells more\n";
    }
    for (const std::int32_t position : list.unreadable) {
        err << "pdbtool: warning: the \"Hosts\" list of " << database.FileName()
            << " has a record at position " << position
            << " whose data cannot be read; it is left out; pdbtool check tells more\n";
    }
    if (list.ReadFailed()) {
        err << "pdbtool: the \"Hosts\" list of " << database.FileName()
            << " could not be read beyond position " << list.endLink << " after "
            << list.records.size() << (list.records.size() == 1 ? " record: " : " records: ")
            << EnglishErrorText(list.readError) << '\n';
        return;
    }
    if (!list.CutShort()) return;
    err << "pdbtool: warning: the \"Hosts\" list of " << database.FileName()
        << " ends in a damaged link after its last whole record; pdbtool check tells more\n";
}

bool ReadWhole(const HostList& list) {
    return !list.CutShort() && list.unreadable.empty();
}

void RequireChangeable(const ToolDatabase& database, const HostList& list) {
    if (list.ReadFailed()) {
        throw CommandFailed("the \"Hosts\" list of " + database.FileName() +
                            " could not be read whole: " + EnglishErrorText(list.readError) +
                            "; nothing was written");
    }
    if (list.unreadable.empty()) return;
    throw CommandFailed("the \"Hosts\" list of " + database.FileName() +
                        " has a record at position " + std::to_string(list.unreadable.front()) +
                        " whose data cannot be read; pdbtool check tells more: nothing was "
                        "written");
}

}  // namespace ferrolin
