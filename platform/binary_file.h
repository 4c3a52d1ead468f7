// A file addressed in bytes, with one current position shared by reads and writes.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/win_error.h"

namespace ferrolin {

enum class BinaryOpenMode {
    Read,             // existing file, reading only; position 0
    ReadWrite,        // existing file, reading and writing; position 0
    Create,           // new file or an existing one emptied, reading and writing; position 0
    CreateExclusive,  // new file only (kErrorFileExists when the name is taken), reading and
                      // writing
    Append,           // existing file, writing only; position at its end
    // As ReadWrite and CreateExclusive, but other processes may open the file for reading and
    // writing meanwhile (a database that several PCs use at once; writers take turns by a lock,
    // see TryLockRange). The others open it shared too, or for reading. ReadWriteShared also
    // rewrites a user's file in place while other programs hold it (a resolver cache, an editor).
    ReadWriteShared,
    CreateExclusiveShared,
};

// An open file. Destroying it closes it (errors of that close are lost; call Close to see them).
class BinaryFile {
public:
    virtual ~BinaryFile() = default;

    // Moves the position to `position` bytes from the start. Positions beyond the end are allowed
    // (a later write extends the file). 0 on success; kErrorNegativeSeek for a negative position;
    // on failure the position is unchanged.
    [[nodiscard]] virtual WinError Seek(std::int64_t position) = 0;

    // Reads up to `length` bytes at the position into `buffer` and advances by what was read.
    // `transferred` is the number of bytes read, also on failure. Reaching the end of the file is
    // not an error: 0 with `transferred` < `length`.
    [[nodiscard]] virtual WinError Read(void* buffer, std::uint32_t length,
                                        std::uint32_t& transferred) = 0;

    // Writes `length` bytes from `buffer` at the position and advances by what was written.
    // Success (0) means that all `length` bytes were written: a backend never reports success for
    // fewer (a disk that takes no more is kErrorDiskFull), so callers need no loop of their own.
    // Every byte written is in the file when the call returns (no buffering that a crash loses).
    // `transferred` is the number of bytes written, also on failure (kErrorDiskFull, ...).
    [[nodiscard]] virtual WinError Write(const void* buffer, std::uint32_t length,
                                         std::uint32_t& transferred) = 0;

    // The file's size in bytes in `size`; the position does not move. On failure `size` is 0.
    [[nodiscard]] virtual WinError Size(std::int64_t& size) = 0;

    // Tries once, without waiting, to take an exclusive lock on the `length` bytes at `offset`
    // for this open file; the range may lie beyond the end of the file. While it is held, every
    // other open file (of this process or another) is refused an overlapping lock, and on Windows
    // also reading and writing those bytes: lock only bytes that hold no data. The lock goes with
    // UnlockRange, with Close, or when the process ends. A file takes a range at most once before
    // unlocking it. 0 on success; kErrorLockViolation while another open file holds an
    // overlapping lock; kErrorAccessDenied when the file is not open for writing;
    // kErrorInvalidParameter for a negative offset or a length below 1.
    [[nodiscard]] virtual WinError TryLockRange(std::int64_t offset, std::int64_t length) = 0;
    // Releases the lock that TryLockRange took with the same `offset` and `length`. 0 on success.
    [[nodiscard]] virtual WinError UnlockRange(std::int64_t offset, std::int64_t length) = 0;
    // Makes the position the end of the file: bytes beyond it are cut off, and a position beyond
    // the end extends the file. The position does not move. 0 on success; kErrorAccessDenied for
    // a file opened for reading only; on failure the size is as it was.
    [[nodiscard]] virtual WinError SetEnd() = 0;

    // Makes the system put everything written so far on the disk (or the server holding the
    // file) before it returns. 0 on success; kErrorAccessDenied for a file opened for reading
    // only; kErrorWriteFault, kErrorDiskFull, ... when the bytes may not have reached the disk.
    [[nodiscard]] virtual WinError Flush() = 0;

    // Closes the file; afterwards every call returns kErrorFileNotOpen. Closing twice gives
    // kErrorFileNotOpen the second time.
    [[nodiscard]] virtual WinError Close() = 0;

    // The operating system's own number behind the last of this object's calls that failed in
    // the system, kept until the next such failure: errno on posix, where several numbers share
    // one Windows number and some have none (kErrorInvalidFunction), so that a log line can say
    // what really happened. 0 while none failed, and on win32, where the result already is the
    // system's own number.
    virtual int LastSystemError() { return 0; }

    BinaryFile() = default;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
};

// Writes all of `bytes` at the file's position, in as many calls as a 32-bit length needs. 0 when
// every byte was written; otherwise the error of the write that failed, with `written` telling how
// many bytes reached the file. A file that reports success for fewer bytes than asked breaks the
// promise of Write above and gives kErrorDiskWrite. The one helper for writing a whole buffer.
[[nodiscard]] WinError WriteAll(BinaryFile& file, std::string_view bytes, std::size_t& written);
[[nodiscard]] WinError WriteAll(BinaryFile& file, std::string_view bytes);

// Forwards every call to the file it owns, so that a test double overrides only what it fakes.
class BinaryFileWrapper : public BinaryFile {
public:
    // REQUIRES: `target` is not empty.
    explicit BinaryFileWrapper(std::unique_ptr<BinaryFile> target) : target_(std::move(target)) {
        assert(target_ != nullptr);
    }

    WinError Seek(std::int64_t position) override { return target_->Seek(position); }
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        return target_->Read(buffer, length, transferred);
    }
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        return target_->Write(buffer, length, transferred);
    }
    WinError Size(std::int64_t& size) override { return target_->Size(size); }
    WinError TryLockRange(std::int64_t offset, std::int64_t length) override {
        return target_->TryLockRange(offset, length);
    }
    WinError UnlockRange(std::int64_t offset, std::int64_t length) override {
        return target_->UnlockRange(offset, length);
    }
    WinError SetEnd() override { return target_->SetEnd(); }
    WinError Flush() override { return target_->Flush(); }
    WinError Close() override { return target_->Close(); }
    int LastSystemError() override { return target_->LastSystemError(); }

protected:
    BinaryFile& Target() { return *target_; }

private:
    std::unique_ptr<BinaryFile> target_;
};

}  // namespace ferrolin
