#include "db/create_database.h"

#include <memory>
#include <string>
#include <utility>

#include "db/cached_binary_file.h"
#include "db/pointer_record.h"
#include "db/report_codes.h"
#include "db/seed_database.h"
#include "files/temporary_file.h"

namespace ferrolin {

namespace {

// Remembers the first failed call on the file and a write that put fewer bytes than asked: the
// seeding checks no results of its own, so it is judged as a whole by what its file went through.
class FailureRecordingFile final : public BinaryFileWrapper {
public:
    using BinaryFileWrapper::BinaryFileWrapper;

    WinError Seek(std::int64_t position) override { return Note(Target().Seek(position)); }
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        return Note(Target().Read(buffer, length, transferred));
    }
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        const WinError error = Target().Write(buffer, length, transferred);
        const WinError noted =
            error == kErrorSuccess && transferred != length ? kErrorDiskWrite : error;
        static_cast<void>(Note(noted));  // the caller gets the call's own result
        return error;
    }
    WinError Size(std::int64_t& size) override { return Note(Target().Size(size)); }
    WinError SetEnd() override { return Note(Target().SetEnd()); }
    WinError Flush() override { return Note(Target().Flush()); }

    WinError FirstFailure() const { return first_; }

private:
    WinError Note(WinError error) {
        if (first_ == kErrorSuccess) first_ = error;
        return error;
    }

    WinError first_ = kErrorSuccess;
};

// Writes the FileHeader of a new file, past the read-only guard: whether it was written.
bool WriteFileHeader(tDataArk& database) {
    const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
    std::uint32_t written = 0;
    WinError error = database.File()->Write(header.data(), kPointerRecordSize, written);
    if (error == kErrorSuccess && written != kPointerRecordSize) error = kErrorDiskWrite;
    database.CountDirectWrite(static_cast<std::int32_t>(written));
    return database.RecordOutcome(IoErrorOf(error), code_position::kWriteInDatabase,
                                  "write in database");
}

// Gives the finished file `temporary` the database's name, unless that exists by now.
WinError MoveIntoPlace(FileSystem& files, const std::string& temporary, const std::string& name,
                       bool& madeMeanwhile) {
    const WinError error = files.RenameFile(temporary, name);
    madeMeanwhile = error != kErrorSuccess && files.FileExists(name);
    return madeMeanwhile ? kErrorSuccess : error;
}

}  // namespace

bool CreateDatabase(tDataArk& database, FileSystem& files, SettingsStore& settings,
                    const NewDatabaseContent& content) {
    Logger& log = database.Log();
    if (log.LogEnabled()) log.LogMessage("PELAPI: creating file " + database.FileName);
    std::string temporary;
    std::unique_ptr<BinaryFile> created;
    if (!database.RecordOutcome(
            IoErrorOf(CreateTemporaryFile(files, database.FileName, temporary, created)),
            code_position::kCreateDatabase, "create database")) {
        return false;
    }
    auto recording = std::make_unique<FailureRecordingFile>(std::move(created));
    const FailureRecordingFile& seen = *recording;
    database.TakeFile(std::make_unique<CachedBinaryFile>(std::move(recording)));
    const bool headerWritten = WriteFileHeader(database);
    if (headerWritten && !database.Engine().ReadOnly) {
        database.Datapointer.SetUp();
        SeedDatabase(database, settings);
        if (content) content(database);
    }

    const std::unique_ptr<BinaryFile> file = database.DetachFile();
    WinError error = seen.FirstFailure();
    if (error == kErrorSuccess) error = file->Flush();
    const WinError closed = file->Close();
    if (error == kErrorSuccess) error = closed;
    bool madeMeanwhile = false;
    if (error == kErrorSuccess)
        error = MoveIntoPlace(files, temporary, database.FileName, madeMeanwhile);
    // Should the removal fail, a file named as temporary stays beside the database, and no more.
    if (error != kErrorSuccess || madeMeanwhile)
        static_cast<void>(
            files.RemoveFile(temporary));  // a failure leaves a temporary name, no more
    // A failed FileHeader has been reported and counted with its own error.
    if (!headerWritten) return false;
    // The creation was reported when the file was made; only a failure since is reported again.
    if (error == kErrorSuccess) {
        database.SetLastError(0);
        return true;
    }
    return database.RecordOutcome(IoErrorOf(error), code_position::kCreateDatabase,
                                  "create database");
}

}  // namespace ferrolin
