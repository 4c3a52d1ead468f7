#include "db/data_ark.h"

#include <string>

#include "db/error_message_table.h"
#include "db/pointer_record.h"
#include "db/report_codes.h"

namespace ferrolin {

namespace {
constexpr std::size_t kMaxTaskLength = 255;
}

tDataArk::tDataArk(Logger& log, DatabaseEngine& engine, Clock& clock)
    : HeaderObject(*this), Datapointer(*this), log_(log), engine_(engine), clock_(clock) {}

void tDataArk::AttachFile(std::unique_ptr<BinaryFile> file, std::string fileName) {
    FileName = std::move(fileName);
    file_ = std::move(file);
    StartSession();
    HeaderObject.SetUp();
    Datapointer.SetUp();
}

void tDataArk::StartSession() {
    BytesRead = 0;
    BytesWritten = 0;
    ReadCount = 0;
    WriteCount = 0;
    PosStack = PositionStack{};
    IoError = 0;
    CopyFromSource = false;
    DefinitionsPos = 0;
}

std::unique_ptr<BinaryFile> tDataArk::DetachFile() { return std::move(file_); }

std::int32_t tDataArk::ReadBlock(void* buffer, std::int32_t length) {
    std::uint32_t moved = 0;
    WinError error = kErrorInvalidParameter;
    if (file_ == nullptr) {
        error = kErrorFileNotOpen;
    } else if (length >= 0) {
        error = file_->Read(buffer, static_cast<std::uint32_t>(length), moved);
    }
    Transferred = static_cast<std::int32_t>(moved);
    ++ReadCount;
    BytesRead += Transferred;
    IoError = static_cast<std::int32_t>(error);
    if (IoError != 0 && log_.LogEnabled) {
        ++log_.ErrorCount;
        ReportTask(code_position::kReadFile, "read file");
    }
    return Transferred - length;
}

std::int32_t tDataArk::WriteBlock(const void* buffer, std::int32_t length) {
    if (engine_.ReadOnly) {
        if (log_.Verbose) log_.LogMessage("PELAPI: write request on a readonly database.");
        return -1;
    }
    std::uint32_t moved = 0;
    WinError error = kErrorInvalidParameter;
    if (file_ == nullptr) {
        error = kErrorFileNotOpen;
    } else if (length >= 0) {
        error = file_->Write(buffer, static_cast<std::uint32_t>(length), moved);
    }
    Transferred = static_cast<std::int32_t>(moved);
    ++WriteCount;
    BytesWritten += length;
    IoError = static_cast<std::int32_t>(error);
    if (IoError != 0 && log_.LogEnabled) {
        ++log_.ErrorCount;
        ReportTask(code_position::kWriteFile, "write file");
    }
    return Transferred - length;
}

std::int32_t tDataArk::FileEnd() {
    std::int64_t size = 0;
    const WinError error = file_ == nullptr ? kErrorFileNotOpen : file_->Size(size);
    // Positions are signed 32-bit: a file beyond that cannot take another structure.
    if (error != 0 || size > INT32_MAX) {
        IoError = static_cast<std::int32_t>(error != 0 ? error : kErrorHandleDiskFull);
        if (log_.LogEnabled) {
            ++log_.ErrorCount;
            ReportTask(code_position::kFileSize, "file size");
        }
        return -1;
    }
    const auto end = static_cast<std::int32_t>(size);
    Datapointer.SeekPos(end);
    return end;
}

std::int32_t tDataArk::ReportTask(std::int32_t codePosition, std::string_view task) {
    const std::string_view shortTask = task.substr(0, kMaxTaskLength);
    std::string line;
    if (IoError != 0) {
        line = "PELAPI: ERROR " + std::to_string(IoError) + " ";
        line += ErrorMessageText(IoError);
        line += " FILENAME:" + FileName + " TASK:";
        line += shortTask;
        line += " CODE POSITION:" + std::to_string(codePosition);
    } else {
        line = "PELAPI: FILENAME:" + FileName + " TASK:";
        line += shortTask;
    }
    log_.LogMessage(line);
    return IoError;
}

std::int32_t tDataArk::PushPos() {
    if (PosStack.top >= kPosStackLimit) return -1;
    ++PosStack.top;
    PosStack.slots[PosStack.top] = Datapointer.Record.Pos;
    return PosStack.slots[PosStack.top];
}

std::int32_t tDataArk::PopPos() {
    if (PosStack.top == 0) return -1;
    Datapointer.LoadPointer(PosStack.slots[PosStack.top]);
    --PosStack.top;
    return Datapointer.Record.Pos;
}

std::int32_t tDataArk::DropPos() {
    if (PosStack.top == 0) return -1;
    --PosStack.top;
    return Datapointer.Record.Pos;
}

void tDataArk::RefuseDamage(std::int32_t codePosition, const std::string& task) {
    IoError = kDamagedContent;
    if (log_.LogEnabled) {
        ++log_.ErrorCount;
        ReportTask(codePosition, task);
    }
}

void tDataArk::RefuseShortRead(const char* structure, std::int64_t position) {
    if (IoError != 0 || engine_.ReadOnly) return;
    RefuseDamage(code_position::kOutsideFile,
                 std::string(structure) + " outside the file at " + std::to_string(position));
}

std::int64_t tDataArk::FileSize() {
    std::int64_t size = 0;
    if (file_ == nullptr || file_->Size(size) != 0) return 0;
    return size;
}

std::int64_t tDataArk::RecordLimit() { return FileSize() / kPointerRecordSize + 1; }

WinError tDataArk::SeekFile(std::int64_t position) {
    return file_ == nullptr ? kErrorFileNotOpen : file_->Seek(position);
}

}  // namespace ferrolin
