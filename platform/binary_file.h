// A file addressed in bytes, with one current position shared by reads and writes.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/win_error.h"

namespace ferrolin {

enum class BinaryOpenMode {
    Read,             // existing file, reading only; position 0
    ReadWrite,        // existing file, reading and writing; position 0
    Create,           // new file or an existing one emptied, reading and writing; position 0
    CreateExclusive,  // new file only (kErrorFileExists when the name is taken), reading and writing
    Append,           // existing file, writing only; position at its end
};

// An open file. Destroying it closes it (errors of that close are lost; call Close to see them).
class BinaryFile {
public:
    virtual ~BinaryFile() = default;

    // Moves the position to `position` bytes from the start. Positions beyond the end are allowed
    // (a later write extends the file). 0 on success; kErrorNegativeSeek for a negative position;
    // on failure the position is unchanged.
    virtual WinError Seek(std::int64_t position) = 0;

    // Reads up to `length` bytes at the position into `buffer` and advances by what was read.
    // `transferred` is the number of bytes read, also on failure. Reaching the end of the file is
    // not an error: 0 with `transferred` < `length`.
    virtual WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) = 0;

    // Writes `length` bytes from `buffer` at the position and advances by what was written.
    // Every byte written is in the file when the call returns (no buffering that a crash loses).
    // `transferred` is the number of bytes written, also on failure (kErrorDiskFull, ...).
    virtual WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) = 0;

    // The file's size in bytes in `size`; the position does not move. On failure `size` is 0.
    virtual WinError Size(std::int64_t& size) = 0;

    // Closes the file; afterwards every call returns kErrorFileNotOpen. Closing twice gives
    // kErrorFileNotOpen the second time.
    virtual WinError Close() = 0;

    BinaryFile() = default;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
};

// Forwards every call to the file it owns, so that a test double overrides only what it fakes.
class BinaryFileWrapper : public BinaryFile {
public:
    // `target` must not be empty.
    explicit BinaryFileWrapper(std::unique_ptr<BinaryFile> target) : target_(std::move(target)) {}

    WinError Seek(std::int64_t position) override { return target_->Seek(position); }
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        return target_->Read(buffer, length, transferred);
    }
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override {
        return target_->Write(buffer, length, transferred);
    }
    WinError Size(std::int64_t& size) override { return target_->Size(size); }
    WinError Close() override { return target_->Close(); }

protected:
    BinaryFile& Target() { return *target_; }

private:
    std::unique_ptr<BinaryFile> target_;
};

}  // namespace ferrolin
