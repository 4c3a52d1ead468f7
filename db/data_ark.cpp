/*
 * Carries a database's traffic with its file: block writes, position and size checks, the record
 * of errors and a stack of saved record positions. WriteBlock hands a block on only after its
 * start has been checked against the file's end and the FileHeader, and outcomes go through
 * RecordOutcome into IoError, the counters and the log. position_ and knownSize_ mirror the file,
 * so that a check can often be settled without asking it; -1 means unknown. AttachFile resets this
 * state before the first record is loaded, and DetachFile gives the file away again.
 */
#include "db/data_ark.h"

#include <cassert>
#include <string>

#include "db/cached_binary_file.h"
#include "db/error_message_table.h"
#include "db/pointer_record.h"
#include "db/report_codes.h"

namespace ferrolin {

namespace {
constexpr std::size_t kMaxTaskLength = 255;
}

// Both members receive the ark while it is still being constructed, so their constructors may keep
// the reference but must not use what lies behind it.
tDataArk::tDataArk(Logger& log, DatabaseEngine& engine, Clock& clock)
    : HeaderObject(*this), Datapointer(*this), log_(log), engine_(engine), clock_(clock) {}

void tDataArk::AttachFile(std::unique_ptr<BinaryFile> file, std::string fileName) {
    assert(file != nullptr);
    FileName = std::move(fileName);
    file_ = std::move(file);
    position_ = 0;  // files are opened at their start
    knownSize_ = -1;
    lockHeld_ = false;
    endKnown_ = false;
    // Comes before the two SetUp calls, so that what they read and any error they meet count for
    // the new file.
    StartSession();
    HeaderObject.SetUp();
    Datapointer.SetUp();
}

// failureCount_ is not reset here and runs on from one file to the next.
void tDataArk::StartSession() {
    bytesRead_ = 0;
    bytesWritten_ = 0;
    readCount_ = 0;
    writeCount_ = 0;
    PosStack = PositionStack{};
    IoError = 0;
    readFailure_ = 0;
    writeFailure_ = 0;
    CopyFromSource = false;
    DefinitionsPos = 0;
}

// The caller becomes the owner and file_ is left null; AskFileSize then answers kErrorFileNotOpen.
// FileName, the counters and IoError stay readable.
std::unique_ptr<BinaryFile> tDataArk::DetachFile() {
    position_ = -1;
    knownSize_ = -1;
    lockHeld_ = false;
    endKnown_ = false;
    Datapointer.Release();
    return std::move(file_);
}

std::int32_t tDataArk::RefuseNegativeRead() {
    RefuseLength(code_position::kReadFile, "read file");
    return -1;
}

void tDataArk::RecordReadFailure(WinError error) {
    readFailure_ = IoErrorOf(error);
    RecordOutcome(IoErrorOf(error), code_position::kReadFile, "read file", Counting::WhileLogging);
}

// Returns 0 when the whole block was written, else a negative number: 256 bytes asked and 7 moved
// gives 7 - 256 = -249. A block refused for its position gives its length negated, or -1 for
// length 0, so that a refusal cannot look like success.
std::int32_t tDataArk::WriteBlock(const void* buffer, std::int32_t length) {
    if (engine_.ReadOnly) {
        if (log_.Verbose()) log_.LogMessage("PELAPI: write request on a readonly database.");
        return -1;
    }
    if (length < 0) {
        RefuseLength(code_position::kWriteFile, "write file");
        return -1;
    }
    // Without a file both checks are skipped, so the failure is recorded below as
    // kErrorFileNotOpen and not as damage.
    if (file_ != nullptr && (!WriteStartsInsideFile() || !WriteKeepsFileHeader(length))) {
        return length > 0 ? -length : -1;
    }
    std::uint32_t moved = 0;
    const WinError error = file_ == nullptr
                               ? kErrorFileNotOpen
                               : file_->Write(buffer, static_cast<std::uint32_t>(length), moved);
    // After a failed write the place in the file is unknown; -1 makes WriteStartsInsideFile refuse
    // further blocks until the position is set again.
    position_ = error == kErrorSuccess ? position_ + moved : -1;
    if (position_ > knownSize_) knownSize_ = position_;
    // Part of a failed write may have reached the file.
    if (error != kErrorSuccess) {
        endKnown_ = false;
        // Kept apart from IoError, which the next successful outcome sets back to 0.
        writeFailure_ = IoErrorOf(error);
    }
    transferred_ = static_cast<std::int32_t>(moved);
    ++writeCount_;
    bytesWritten_ += length;
    RecordOutcome(IoErrorOf(error), code_position::kWriteFile, "write file",
                  Counting::WhileLogging);
    return transferred_ - length;
}

// Writes inside the file are checked against the largest size seen so far; only a write that
// seems to start beyond it asks the file, which another program may have grown meanwhile.
bool tDataArk::WriteStartsInsideFile() {
    // Equality is allowed: a write that starts exactly at the end is an append.
    if (position_ >= 0 && position_ <= knownSize_) return true;
    knownSize_ = FileSize();
    if (position_ >= 0 && position_ <= knownSize_) return true;
    RefuseDamage(code_position::kWriteOutsideFile,
                 position_ < 0
                     ? std::string("write at an unknown position")
                     : "write beyond the end of the file at " + std::to_string(position_));
    return false;
}

// Call it only for a position below the end of the FileHeader: whatever is not negative is
// reported as lying inside it. The result is false in both cases, so a check can return it
// directly.
bool tDataArk::RefusePosition(std::int64_t position, const char* structure) {
    if (position < 0) {
        RefuseDamage(code_position::kOutsideFile,
                     std::string(structure) + " outside the file at " + std::to_string(position));
    } else {
        RefuseDamage(
            code_position::kInsideFileHeader,
            std::string(structure) + " inside the file header at " + std::to_string(position));
    }
    return false;
}

// The FileHeader changes only by a store of its own 256 bytes; no other write reaches into it.
bool tDataArk::WriteKeepsFileHeader(std::int32_t length) {
    // position_ is not negative here, because WriteBlock asks WriteStartsInsideFile first.
    if (position_ >= kPointerRecordSize || (position_ == 0 && length == kPointerRecordSize)) {
        return true;
    }
    RefuseDamage(code_position::kInsideFileHeader,
                 "write inside the file header at " + std::to_string(position_));
    return false;
}

// Position 0 skips the first check, since the FileHeader is itself a record. In a file of 512
// bytes a record at 256 ends at 512 and fits; one at 512 passes only with mayAppend, and one at
// 412 is refused either way.
bool tDataArk::RecordFitsAt(std::int32_t position, bool mayAppend) {
    if (position > 0 && !PositionAllowed(position, "record")) return false;
    // Added in 64 bits, as a damaged position near INT32_MAX would overflow 32.
    const std::int64_t end = std::int64_t{position} + kPointerRecordSize;
    if (position >= 0 && end <= knownSize_) return true;
    const std::int64_t size = FileSize();
    if (position >= 0 && (end <= size || (mayAppend && position == size))) return true;
    RefuseDamage(code_position::kOutsideFile,
                 "record outside the file at " + std::to_string(position));
    return false;
}

// A negative length is a caller's fault; it moves nothing and leaves the counters alone.
void tDataArk::RefuseLength(std::int32_t codePosition, std::string_view task) {
    transferred_ = 0;
    RecordOutcome(IoErrorOf(kErrorInvalidParameter), codePosition, task, Counting::WhileLogging);
}

// Asks the file for its size once; until the lock is released AskFileSize can answer from
// knownSize_, which WriteBlock moves along with each append.
void tDataArk::WriteLockTaken() {
    lockHeld_ = true;
    endKnown_ = false;
    FileSize();
}

// The cached blocks go whichever way reading is switched. A file that is not a CachedBinaryFile is
// left alone.
void tDataArk::ReadFromFile(bool direct) {
    if (auto* cache = dynamic_cast<CachedBinaryFile*>(file_.get())) {
        cache->DropCachedBlocks();
        cache->SetDirectReads(direct);
    }
}

void tDataArk::WriteLockReleased() {
    lockHeld_ = false;
    endKnown_ = false;
}

std::int32_t tDataArk::FileEnd() {
    std::int64_t size = 0;
    const WinError error = AskFileSize(size);
    // Positions are signed 32-bit: a file beyond that cannot take another structure.
    if (error != kErrorSuccess || size > INT32_MAX) {
        RecordOutcome(IoErrorOf(error != kErrorSuccess ? error : kErrorHandleDiskFull),
                      code_position::kFileSize, "file size", Counting::WhileLogging);
        return -1;
    }
    const auto end = static_cast<std::int32_t>(size);
    if (size > knownSize_) knownSize_ = size;
    Datapointer.SeekPos(end);
    return end;
}

// The form of the line depends on IoError, so that must be set before the call.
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

// Sets IoError even on success, and failureCount_ counts a failure whether or not logging is on.
// With Counting::WhileLogging a success writes no line, and a failure with the log off leaves the
// log's error count alone; otherwise the log counts each failure and, when enabled, gets a line
// for successes too.
bool tDataArk::RecordOutcome(std::int32_t code, std::int32_t codePosition, std::string_view task,
                             Counting counting) {
    IoError = code;
    if (code != 0) ++failureCount_;
    if (counting == Counting::WhileLogging && (code == 0 || !log_.LogEnabled())) return code == 0;
    if (code != 0) log_.CountError();
    if (log_.LogEnabled()) ReportTask(codePosition, task);
    return code == 0;
}

void tDataArk::CountFailure(std::int32_t code) {
    IoError = code;
    ++failureCount_;
    log_.CountError();
}

void tDataArk::CountDirectWrite(std::int32_t transferred) {
    transferred_ = transferred;
    ++writeCount_;
    bytesWritten_ += transferred;
}

// Judges by the stack's top because PushPos returns the saved position, not a plain yes or no.
bool tDataArk::SavePos() {
    const std::uint16_t before = PosStack.top;
    PushPos();
    return PosStack.top != before;
}

std::int32_t tDataArk::PushPos() {
    if (!IsOpen()) return -1;
    if (PosStack.top >= kPosStackLimit) return -1;
    // Raised before storing: the first entry goes to slot 1, slot 0 stays unused and top 0 means
    // empty.
    ++PosStack.top;
    PosStack.slots[PosStack.top] = Datapointer.Record.Pos;
    return PosStack.slots[PosStack.top];
}

std::int32_t tDataArk::PopPos() {
    if (!IsOpen()) return -1;
    if (PosStack.top == 0) return -1;
    // The entry is dropped even if this load fails, so the result is the Pos of whichever record
    // is current afterwards.
    Datapointer.LoadPointer(PosStack.slots[PosStack.top]);
    --PosStack.top;
    return Datapointer.Record.Pos;
}

std::int32_t tDataArk::DropPos() {
    if (!IsOpen()) return -1;
    if (PosStack.top == 0) return -1;
    --PosStack.top;
    return Datapointer.Record.Pos;
}

void tDataArk::RefuseDamage(std::int32_t codePosition, const std::string& task) {
    RecordOutcome(kDamagedContent, codePosition, task, Counting::WhileLogging);
}

void tDataArk::RefuseStackFull(const std::string& task) {
    RecordOutcome(kStackOverflow, code_position::kStackFull, task, Counting::WhileLogging);
}

void tDataArk::RefuseShortRead(const char* structure, std::int64_t position) {
    // A set IoError means the read itself failed and keeps its own code, so call this before
    // another outcome is recorded.
    if (IoError != 0 || engine_.ReadOnly) return;
    RefuseDamage(code_position::kOutsideFile,
                 std::string(structure) + " outside the file at " + std::to_string(position));
}

// A failed request gives 0 and is not recorded, so bounds checks based on it refuse.
std::int64_t tDataArk::FileSize() {
    std::int64_t size = 0;
    return AskFileSize(size) == kErrorSuccess ? size : 0;
}

// Bounds a walk along links: a file of 1024 bytes holds at most 4 separate records, giving 1024 /
// 256 + 1 = 5, and a longer walk must be repeating itself.
std::int64_t tDataArk::RecordLimit() {
    return (knownSize_ >= 0 ? knownSize_ : FileSize()) / kPointerRecordSize + 1;
}

// Asks for the size again before a long walk is judged, since knownSize_ may be older than records
// added by another program.
bool tDataArk::WithinGrownLimit(std::int64_t steps, std::int64_t& limit) {
    limit = FileSize() / kPointerRecordSize + 1;
    return steps <= limit;
}

WinError tDataArk::AskFileSize(std::int64_t& size) {
    size = 0;
    if (file_ != nullptr && endKnown_) {
        size = knownSize_;
        return kErrorSuccess;
    }
    const WinError error = file_ == nullptr ? kErrorFileNotOpen : file_->Size(size);
    if (error != kErrorSuccess) {
        size = 0;
        return error;
    }
    if (size > knownSize_) knownSize_ = size;
    // The size is taken as settled only under the lock; without it the next request goes to the
    // file again.
    endKnown_ = lockHeld_;
    return error;
}

}  // namespace ferrolin
