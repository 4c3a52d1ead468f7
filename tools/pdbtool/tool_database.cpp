#include "tools/pdbtool/tool_database.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "db/io_error.h"
#include "db/open_database.h"
#include "db/pointer_record.h"
#include "env/system_info.h"
#include "tools/pdbtool/english_errors.h"

namespace ferrolin {

namespace {

constexpr char kEngineSection[] = "PELMORAN-SERVER";

// Engine settings changed in memory for one open and put back afterwards; the settings file
// itself is never written by the tool.
class EngineSettingsOverride final {
public:
    EngineSettingsOverride(SettingsStore& settings,
                           const std::vector<std::pair<std::string, std::string>>& values)
        : settings_(settings) {
        settings_.SetSection(kEngineSection);
        for (const auto& [key, value] : values) {
            saved_.emplace_back(key, settings_.ReadStringSetting(key));
            settings_.WriteSetting(key, value);
        }
        settings_.ResetSection();
    }
    ~EngineSettingsOverride() {
        settings_.SetSection(kEngineSection);
        for (const auto& [key, value] : saved_) settings_.WriteSetting(key, value);
        settings_.ResetSection();
    }
    EngineSettingsOverride(const EngineSettingsOverride&) = delete;
    EngineSettingsOverride& operator=(const EngineSettingsOverride&) = delete;

private:
    SettingsStore& settings_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

std::vector<std::pair<std::string, std::string>> OverridesFor(OpenPurpose purpose) {
    switch (purpose) {
        case OpenPurpose::Read:
            return {{"CreateBackup", "0"}, {"AutoCreateDatabase", "0"}, {"ReadOnlyDatabase", "1"}};
        case OpenPurpose::Write:
            return {{"AutoCreateDatabase", "0"}};
        case OpenPurpose::Create:
            return {{"AutoCreateDatabase", "1"}};
    }
    return {};
}

// True when the first 256 bytes of `file` are a database file header: the engine takes any file
// for a database, and writing into one that is not would damage it.
// `readError` is the system's error when the file could not be read at all: no sign of damage.
bool HoldsFileHeader(BinaryFile& file, WinError& readError) {
    PointerRecordBytes bytes{};
    std::uint32_t got = 0;
    readError = file.Seek(0);
    if (readError == kErrorSuccess) readError = file.Read(bytes.data(), kPointerRecordSize, got);
    if (readError != kErrorSuccess || got < kPointerRecordSize) return false;
    const PointerRecord header = DecodePointerRecord(bytes);
    return header.RecordSize == kPointerRecordSize && header.Signature.View() == kFileSignature;
}

bool IsLink(FileSystem& files, const std::string& fileName) {
    std::uint32_t attributes = 0;
    return files.GetAttributes(fileName, attributes) == kErrorSuccess &&
           (attributes & kAttributeReparsePoint) != 0;
}

bool IsMissing(WinError error) {
    return error == kErrorFileNotFound || error == kErrorPathNotFound;
}

bool ReadOnlySetting(SettingsStore& settings) {
    settings.SetSection(kEngineSection);
    const bool readOnly = settings.ReadBoolSetting("ReadOnlyDatabase");
    settings.ResetSection();
    return readOnly;
}

// Opens the database file the one time the command opens it, as the engine would: for reading
// only when nothing is to be written or the settings make every write refused, else for reading
// and writing, shared with the other PCs, and for reading only when writing is denied.
WinError OpenOnce(FileSystem& files, SettingsStore& settings, const std::string& fileName,
                  OpenPurpose purpose, const BusyRetry& retry, std::unique_ptr<BinaryFile>& file,
                  bool& readOnly) {
    readOnly = purpose == OpenPurpose::Read || ReadOnlySetting(settings);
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

std::string ErrorCodeText(std::int32_t code) {
    return EnglishErrorText(code);
}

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
    std::unique_ptr<BinaryFile> file;
    bool readOnly = false;
    const WinError error =
        OpenOnce(files, context.settings, fileName, purpose, engine_.OpenRetry, file, readOnly);
    if (error == kErrorBadFileType ||
        (error == kErrorAccessDenied && files.FolderExists(fileName))) {
        throw CommandFailed(NotAFile(fileName));
    }
    const bool missing = IsMissing(error);
    if (missing && purpose != OpenPurpose::Create) {
        throw CommandFailed(fileName + ": no such database (pdbtool init creates one)");
    }
    if (error != kErrorSuccess && !missing) {
        throw CommandFailed("cannot open " + fileName + ": " + ErrorCodeText(IoErrorOf(error)));
    }
    WinError readError = kErrorSuccess;
    if (!missing && !HoldsFileHeader(*file, readError)) {
        static_cast<void>(file->Close());  // only read from
        if (readError != kErrorSuccess) {
            throw CommandFailed("cannot read " + fileName + ": " +
                                ErrorCodeText(IoErrorOf(readError)));
        }
        throw CommandFailed(fileName + ": not a database (its file header is missing)");
    }
    if (missing && IsLink(files, fileName)) {
        // The new database would take the place of the link, with nothing said of it.
        throw CommandFailed(fileName + ": a link whose target does not exist; nothing was created");
    }
    if (missing && ReadOnlySetting(context.settings)) {
        // The engine would create the file and refuse everything after its file header.
        throw CommandFailed(fileName +
                            ": the setting ReadOnlyDatabase is on, so no database is created");
    }
    SystemInfo system(platform.registry, platform.process);
    engine_.ProgramPath = platform.process.ProgramPath();
    engine_.UserName = system.CurrentUserName();
    engine_.OsDescription = system.OsDescription();
    {
        EngineSettingsOverride override(context.settings, OverridesFor(purpose));
        const DatabaseServices services{files, context.settings};
        if (missing) {
            OpenMissingDatabase(ark_, services, fileName, content);
        } else {
            OpenDatabaseFile(ark_, services, fileName, std::move(file), readOnly);
        }
    }
    if (!ark_.IsOpen()) {
        throw CommandFailed("cannot open " + fileName + ": " + ErrorCodeText(ark_.IoError));
    }
    created_ = missing;
    errorsBefore_ = context.log.ErrorCount();
}

ToolDatabase::~ToolDatabase() {
    Close();
}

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
        const auto error = IoErrorOf(lock_->Result());
        throw CommandFailed("cannot take the write lock of " + fileName_ +
                            (lock_->Result() == kErrorLockViolation
                                 ? ": another program kept writing it"
                                 : ": " + ErrorCodeText(error)) +
                            "; nothing was written");
    }
}

void ToolDatabase::BeginChanges() {
    errorsBefore_ = context_.log.ErrorCount();
    ark_.WriteFailure = 0;
    ark_.ReadFailure = 0;
}

void ToolDatabase::RequireNoErrors(const std::string& what) {
    // The close may report an error of its own; the system's error of the work comes first.
    const std::int32_t systemError = ark_.WriteFailure != 0 ? ark_.WriteFailure : ark_.ReadFailure;
    Close();
    const std::int32_t errors = context_.log.ErrorCount() - errorsBefore_;
    if (errors == 0) return;
    const std::int32_t code = systemError != 0 ? systemError : ark_.IoError;
    if (IsSystemError(code)) {
        throw CommandFailed(what + " in " + fileName_ + " failed: " + ErrorCodeText(code) +
                            ", on " + fileName_);
    }
    throw CommandFailed(what + " in " + fileName_ + " failed: the database reported " +
                        std::to_string(errors) + (errors == 1 ? " error" : " errors"));
}

HostList RequireHostList(ToolDatabase& database) {
    database.Ark().ReadFailure = 0;
    std::optional<HostList> list = ReadHostList(database.Ark());
    if (!list && database.Ark().ReadFailure != 0) {
        throw CommandFailed("cannot read " + database.FileName() + ": " +
                            ErrorCodeText(database.Ark().ReadFailure));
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
            << ErrorCodeText(list.readError) << '\n';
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
                            " could not be read whole: " + ErrorCodeText(list.readError) +
                            "; nothing was written");
    }
    if (list.unreadable.empty()) return;
    throw CommandFailed("the \"Hosts\" list of " + database.FileName() +
                        " has a record at position " + std::to_string(list.unreadable.front()) +
                        " whose data cannot be read; pdbtool check tells more: nothing was "
                        "written");
}

}  // namespace ferrolin
