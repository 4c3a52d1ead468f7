// The database object: one open database file, its cursor (Datapointer), its header object, the
// position stack, block I/O with accounting, error reports and data blocks.
//
// Every byte goes through ReadBlock and WriteBlock. Nothing here throws: each operation returns a
// code, keeps the last file error in IoError (LastError), and counts and reports its own failures
// (with LogEnabled set: ErrorCount grows by one and one "PELAPI: ERROR ..." line is written;
// FailureCount counts every failure, logging or not).
// Damaged content (links forming a cycle, structures outside the file, bad lengths, a record that
// is not where its Pos says) is refused the same way, with IoError kDamagedContent, and never read
// past a buffer or trusted for an allocation. The file only grows by appending: no write ever
// starts beyond its end.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "db/data_block.h"
#include "db/database_engine.h"
#include "db/datapointer.h"
#include "db/header_object.h"
#include "db/io_error.h"
#include "db/pointer_record.h"
#include "platform/binary_file.h"
#include "platform/clock.h"
#include "textfile/logger.h"

namespace ferrolin {

inline constexpr std::uint16_t kPosStackLimit = 254;

// Saved positions: slots 1..top are in use, slot 0 never; top never exceeds kPosStackLimit.
struct PositionStack {
    std::uint16_t top = 0;
    std::array<std::int32_t, 256> slots{};
};

class tDataArk final {
public:
    tDataArk(Logger& log, DatabaseEngine& engine, Clock& clock);

    bool CopyFromSource = false;
    tHeaderObject HeaderObject;
    tDatapointer Datapointer;
    std::string FileName;
    PositionStack PosStack;
    DataPrefixBytes DefinitionsPrefix{};
    // Where the DefinitionBlock under construction starts; 0 when none is (definitions.h).
    std::int32_t DefinitionsPos = 0;

    // The error code of the last file operation or refusal (IoError): 0 for none, else the
    // system's error number, the run-time's codes 100 to 106, kStackOverflow (202) or -1 (a
    // failed positioning).
    [[nodiscard]] std::int32_t LastError() const { return IoError; }
    // Sets the error state without counting a failure: for the engine's own steps that tell an
    // outcome already counted, or none (a success, the result of a retry). Callers that want to
    // tell a step's error from an earlier one use ErrorStateGuard instead.
    void SetLastError(std::int32_t code) { IoError = code; }
    // Records `code` as a failure, counted in FailureCount and the log's ErrorCount, without a
    // report line: for a step that writes its own line.
    void CountFailure(std::int32_t code);
    // Every failure the engine has recorded since this object was made, logging on or off (the
    // log's ErrorCount counts the failures of the block reads and writes only while logging).
    [[nodiscard]] std::int64_t FailureCount() const { return failureCount_; }
    // The system's error of the last read of the file that failed (0 when none did since it was
    // last cleared): a caller clears it before a step whose reads may fail in several places
    // (a search) to tell a failed read from what the step found.
    [[nodiscard]] std::int32_t ReadFailure() const { return readFailure_; }
    void ClearReadFailure() { readFailure_ = 0; }
    // The same for the writes: the system's error of the last write that failed.
    [[nodiscard]] std::int32_t WriteFailure() const { return writeFailure_; }
    void ClearWriteFailure() { writeFailure_ = 0; }

    // The I/O accounting of the session: bytes moved by the last block read or write, the bytes
    // read and the bytes asked to be written, the reads and the writes made.
    [[nodiscard]] std::int32_t Transferred() const { return transferred_; }
    [[nodiscard]] std::int64_t BytesRead() const { return bytesRead_; }
    [[nodiscard]] std::int64_t BytesWritten() const { return bytesWritten_; }
    [[nodiscard]] std::int64_t ReadCount() const { return readCount_; }
    [[nodiscard]] std::int64_t WriteCount() const { return writeCount_; }
    // Counts a write made to the file directly, not through WriteBlock (the FileHeader of a new
    // database): `transferred` bytes moved of as many asked.
    void CountDirectWrite(std::int32_t transferred);

    // Follows a link record (Flags 640) when the Datapointer loads one with FollowLinks set; the
    // argument is the on-load flag. Installed by the layer that opens databases; while it is
    // empty a link record loads like any other.
    std::function<std::int32_t(bool onLoad)> LinkFollower;

    // Makes `file` the database file under `fileName`, starts a new session (counters, stack,
    // IoError and CopyFromSource cleared, header object set up) and sets up the Datapointer on
    // the FileHeader. For a fast engine wrap the file in a CachedBinaryFile first.
    // REQUIRES: `file` is not empty.
    void AttachFile(std::unique_ptr<BinaryFile> file, std::string fileName);
    // The counters, the stack, IoError, CopyFromSource and DefinitionsPos back to their state
    // after an open.
    void StartSession();
    // Makes `file` the database file and does nothing else: no session, no set-up.
    void TakeFile(std::unique_ptr<BinaryFile> file) { file_ = std::move(file); }
    // Gives up the database file (to close it); the object then has no file and its Datapointer
    // is not set up.
    std::unique_ptr<BinaryFile> DetachFile();
    [[nodiscard]] bool HasFile() const { return file_ != nullptr; }
    // Open: a file and a set-up Datapointer. Otherwise the cursor, stack and data operations do
    // nothing and return -1, and the header object's operations likewise once it is released.
    [[nodiscard]] bool IsOpen() const { return file_ != nullptr && Datapointer.IsSetUp(); }
    // The database file, for a lock on it (see write_lock.h); null when there is none. The object
    // keeps it.
    BinaryFile* File() { return file_.get(); }

    // The log, the engine-wide values and the clock this object was made with.
    Logger& Log() { return log_; }
    DatabaseEngine& Engine() { return engine_; }
    Clock& EngineClock() { return clock_; }

    // Reads up to `length` bytes at the file's position: Transferred - length (0 when complete,
    // negative when short, which at the end of the file is no error). A negative length is
    // refused: -1, nothing read or counted, IoError kErrorInvalidParameter (reported).
    // Inline, as every record and name the engine reads comes through here.
    std::int32_t ReadBlock(void* buffer, std::int32_t length) {
        if (length < 0) return RefuseNegativeRead();
        std::uint32_t moved = 0;
        const WinError error = file_ == nullptr
                                   ? kErrorFileNotOpen
                                   : file_->Read(buffer, static_cast<std::uint32_t>(length), moved);
        position_ = error == kErrorSuccess && position_ >= 0 ? position_ + moved : -1;
        transferred_ = static_cast<std::int32_t>(moved);
        ++readCount_;
        bytesRead_ += transferred_;
        IoError = IoErrorOf(error);
        if (error != kErrorSuccess) RecordReadFailure(error);
        return transferred_ - length;
    }
    // Writes `length` bytes at the file's position: Transferred - length; -1, with nothing
    // written or counted, while the engine is read-only and for a negative length (reported).
    // A write that would start beyond the end of the file (or at a position not known) is
    // refused as damaged content: nothing written or counted, -length (-1 for an empty write).
    std::int32_t WriteBlock(const void* buffer, std::int32_t length);
    // The file's size, with the file positioned there; -1 (reported) when it cannot be read.
    // Under the write lock the file is asked once and its end then kept.
    std::int32_t FileEnd();
    // Told by WriteLock. While the lock is held nobody else writes the file, so its size is asked
    // once, when the lock is taken, and kept from then on as this object writes (a failed write
    // makes it be asked again).
    void WriteLockTaken();
    void WriteLockReleased();
    // Later reads come from the file, none from bytes the read cache holds from before. With
    // `direct` on, each read also goes to the file as it is asked (no block of the cache is
    // filled), until it is turned off: for a few small reads. Does nothing on a file read
    // without a cache.
    void ReadFromFile(bool direct);
    // Asks the file for its size without moving its position, and keeps it as known: 0, or the
    // file's error with `size` 0.
    WinError AskFileSize(std::int64_t& size);
    // Writes one report line for `task` at `codePosition` and returns IoError.
    std::int32_t ReportTask(std::int32_t codePosition, std::string_view task);
    // How a failure counts in the log's error counter. The steps of opening, creating, backing up
    // and closing count every failure and, while logging, report a success too; the block reads
    // and writes and the refusals beside them count and report a failure only while logging.
    // FailureCount counts every failure either way.
    enum class Counting { EveryFailure, WhileLogging };
    // The one way a failure is recorded: `code` becomes IoError, a failure is counted, and while
    // logging the task is reported (ReportTask), as `counting` says. True when `code` is 0.
    bool RecordOutcome(std::int32_t code, std::int32_t codePosition, std::string_view task,
                       Counting counting = Counting::EveryFailure);

    // The position stack: the saved or current position, or -1 when full (push) or empty.
    std::int32_t PushPos();
    std::int32_t PopPos();
    std::int32_t DropPos();

    // Copies the current record's payload (both pieces when it has a HeadDataPos) into
    // `destination`, never past its end: the bytes delivered; -1 when the record has no data.
    // A longer payload is cut to the destination and reported.
    [[nodiscard]] std::int32_t ReadData(std::span<std::uint8_t> destination);
    // Appends a new DataBlock with `payload` and points the current record at it: payload bytes
    // written - payload size. When the block's prefix could not be written, the payload is not
    // written either and the result is -size (-1 for an empty payload), as when the file's end
    // could not be found. The record points at the block only when the whole block was written.
    std::int32_t WriteData(std::span<const std::uint8_t> payload);
    // WriteData that stores the record once, naming the new block with `flags` as its Flags,
    // rather than Flags grown by 2: a record that keeps its kind never holds another on the way.
    std::int32_t WriteDataWithFlags(std::span<const std::uint8_t> payload, std::int32_t flags);
    // With Direction down, left or right: a new record in that direction with `payload` as its
    // data (NewInDirectionWithData); otherwise WriteData on the current record. The block is
    // appended first and the new record names it from the start, so that a list never holds the
    // record without its data: when the block is not written whole, nothing is inserted (the result
    // of the block's write, as WriteData gives it); when the insertion fails, the block stays in
    // the file with nothing pointing at it and the result is -size (-1 for an empty payload), the
    // current record as it was.
    std::int32_t AppendData(std::span<const std::uint8_t> payload);
    // AppendData whose new record holds `fields` (their dataPos aside) from its first write;
    // with Direction up, WriteData as above.
    std::int32_t AppendData(std::span<const std::uint8_t> payload, const NewRecordFields& fields);
    // Positions the file at the current record's DataBlock (after the copy step while
    // CopyFromSource is on): DataPos, or -1 when the record has no data.
    std::int32_t PrepareData();

    tDataArk(const tDataArk&) = delete;
    tDataArk& operator=(const tDataArk&) = delete;

private:
    friend class tDatapointer;
    friend class tHeaderObject;

    // Refuses damaged content: IoError = kDamagedContent and, with logging on, one more error and
    // one report line.
    void RefuseDamage(std::int32_t codePosition, const std::string& task);
    // The same for a step that found no free slot on the position stack (IoError kStackOverflow).
    void RefuseStackFull(const std::string& task);
    // PushPos, telling success by the stack itself: a saved position may be any value.
    bool SavePos();
    // True when a write of the file may start at its current position: inside the file or at its
    // end. Otherwise refused and reported.
    bool WriteStartsInsideFile();
    // False, reported, for a write that would change the FileHeader other than by a whole store.
    bool WriteKeepsFileHeader(std::int32_t length);
    void RefuseLength(std::int32_t codePosition, std::string_view task);
    // True when the file holds a whole record's room at `position`, or (with `mayAppend`) when
    // `position` is its end. Otherwise a record stored there would overlap what is appended
    // after it: refused and reported.
    bool RecordFitsAt(std::int32_t position, bool mayAppend);
    // True for a position a `structure` may lie at: 0 (where a record is the FileHeader) or past
    // the FileHeader. Otherwise refused and reported: nothing lies before 0, and whatever claims
    // to lie inside the FileHeader would be written over it.
    bool PositionAllowed(std::int64_t position, const char* structure) {
        return position == 0 || position >= kPointerRecordSize ||
               RefusePosition(position, structure);
    }
    // Refuses and reports a position PositionAllowed does not allow; false.
    bool RefusePosition(std::int64_t position, const char* structure);
    // After a short read without a file error: the structure lies beyond the end of the file.
    // Not reported while read-only, where the image may name structures whose writes were refused.
    void RefuseShortRead(const char* structure, std::int64_t position);
    // The file's size without moving its position; 0 when it cannot be read.
    std::int64_t FileSize();
    // More steps than this means a walk is going round a cycle. Taken from the largest size seen,
    // so that a walk costs no call of the file; a walk that goes beyond it asks WithinRecordLimit.
    std::int64_t RecordLimit();
    // True when `steps` records fit in the file; `limit` is then raised to what the file's size
    // allows now, since another program may have grown it.
    bool WithinRecordLimit(std::int64_t steps, std::int64_t& limit) {
        return steps <= limit || WithinGrownLimit(steps, limit);
    }
    bool WithinGrownLimit(std::int64_t steps, std::int64_t& limit);
    WinError SeekFile(std::int64_t position) {
        const WinError error = file_ == nullptr ? kErrorFileNotOpen : file_->Seek(position);
        position_ = error == kErrorSuccess ? position : -1;
        return error;
    }
    // ReadBlock's refusal of a negative length, and its record of a failed read.
    std::int32_t RefuseNegativeRead();
    void RecordReadFailure(WinError error);
    bool ReadPrefix(std::int32_t position, DataBlockPrefix& prefix);
    std::int32_t ReadTwoPieces(std::span<std::uint8_t> destination, const DataBlockPrefix& last);
    std::int32_t ReadPiece(std::span<std::uint8_t> destination, std::int32_t length,
                           std::int32_t position);
    void CopyStep();
    // Appends a DataBlock with `payload` at the end of the file, for the current record, which
    // must be a whole record inside the file: the payload bytes written - size, with `dataPos`
    // where the block starts; with `dataPos` 0 nothing was written (-size, -1 for an empty or too
    // large payload). Read-only, every write is refused but `dataPos` is where it would start.
    std::int32_t AppendBlock(std::span<const std::uint8_t> payload, std::int32_t& dataPos);

    Logger& log_;
    DatabaseEngine& engine_;
    Clock& clock_;
    std::unique_ptr<BinaryFile> file_;
    std::int32_t IoError = 0;
    std::int64_t failureCount_ = 0;
    std::int32_t readFailure_ = 0;
    std::int32_t writeFailure_ = 0;
    std::int32_t transferred_ = 0;
    std::int64_t bytesRead_ = 0;
    std::int64_t bytesWritten_ = 0;
    std::int64_t readCount_ = 0;
    std::int64_t writeCount_ = 0;
    // Where the file stands (-1: not known, after a failed call) and the largest size it is
    // known to have; kept here so that the check of every write costs no call of the file.
    std::int64_t position_ = -1;
    std::int64_t knownSize_ = -1;
    bool lockHeld_ = false;
    bool endKnown_ = false;  // knownSize_ is the file's size: the lock is held and it was asked
};

inline std::int32_t tDatapointer::SeekPos(std::int32_t position) {
    if (!setUp_) return -1;
    if (Owner.SeekFile(position) != kErrorSuccess) {
        Owner.CountFailure(kSeekFailed);
        return -1;
    }
    return position;
}

}  // namespace ferrolin
