/*
 * Acts as the database file on top of the caller's byte vector, so the engine's writes change and
 * grow that vector directly. Seek, Read, Write and SetEnd share one position, and after Close the
 * calls fail with kErrorFileNotOpen. Refused writes are also collected in refusedWrites, which
 * stays readable after the file is closed.
 */
#include "db/fuzz/memory_file.h"

#include <algorithm>
#include <cstring>

namespace ferrolin {

WinError MemoryFile::Seek(std::int64_t position) {
    if (!open_) return kErrorFileNotOpen;
    if (position < 0) return kErrorNegativeSeek;
    // No upper limit here: beyond the end a Read delivers nothing, and a Write is refused.
    position_ = position;
    return kErrorSuccess;
}

WinError MemoryFile::Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) {
    transferred = 0;
    if (!open_) return kErrorFileNotOpen;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    if (position_ < size) {
        // A read across the end is cut short: at 900 in a file of 1000 bytes, a request for 256
        // delivers 100. At the end it delivers 0 and still succeeds, so callers must look at
        // transferred.
        transferred = static_cast<std::uint32_t>(std::min<std::int64_t>(length, size - position_));
        std::memcpy(buffer, bytes_.data() + position_, transferred);
    }
    position_ += transferred;
    return kErrorSuccess;
}

WinError MemoryFile::Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) {
    transferred = 0;
    if (!open_) return kErrorFileNotOpen;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    // Starting exactly at the end is an append and allowed; one byte further would leave a gap. A
    // refusal changes neither the bytes nor the position.
    if (position_ > size || position_ + length > static_cast<std::int64_t>(maxSize_)) {
        refusedWrites.push_back("write of " + std::to_string(length) + " bytes at " +
                                std::to_string(position_) + " in a file of " +
                                std::to_string(size));
        return kErrorWriteFault;
    }
    const auto end = static_cast<std::size_t>(position_ + length);
    // Must come before data() is taken below, since growing can move the vector's storage.
    if (end > bytes_.size()) bytes_.resize(end);
    if (length > 0) std::memcpy(bytes_.data() + position_, buffer, length);
    transferred = length;
    position_ += length;
    return kErrorSuccess;
}

WinError MemoryFile::Size(std::int64_t& size) {
    size = 0;
    if (!open_) return kErrorFileNotOpen;
    size = static_cast<std::int64_t>(bytes_.size());
    return kErrorSuccess;
}

WinError MemoryFile::TryLockRange(std::int64_t offset, std::int64_t length) {
    if (!open_) return kErrorFileNotOpen;
    if (offset < 0 || length < 1) return kErrorInvalidParameter;
    for (const auto& [lockedOffset, lockedLength] : locks_) {
        // The ranges are half open: a lock of 10 bytes at 0 does not clash with one at 10, but
        // does with one at 9.
        if (offset < lockedOffset + lockedLength && lockedOffset < offset + length) {
            return kErrorLockViolation;
        }
    }
    locks_.emplace_back(offset, length);
    return kErrorSuccess;
}

WinError MemoryFile::UnlockRange(std::int64_t offset, std::int64_t length) {
    if (!open_) return kErrorFileNotOpen;
    // Only the exact pair of offset and length releases a lock; part of a locked range counts as
    // not locked.
    const auto lock = std::find(locks_.begin(), locks_.end(), std::pair(offset, length));
    if (lock == locks_.end()) return kErrorNotLocked;
    locks_.erase(lock);
    return kErrorSuccess;
}

WinError MemoryFile::SetEnd() {
    if (!open_) return kErrorFileNotOpen;
    if (position_ > static_cast<std::int64_t>(maxSize_)) {
        refusedWrites.push_back("end set at " + std::to_string(position_));
        return kErrorWriteFault;
    }
    // Cuts the file or extends it with zeros; the position stays where it is.
    bytes_.resize(static_cast<std::size_t>(position_));
    return kErrorSuccess;
}

WinError MemoryFile::Flush() {
    return open_ ? kErrorSuccess : kErrorFileNotOpen;
}

WinError MemoryFile::Close() {
    if (!open_) return kErrorFileNotOpen;
    open_ = false;
    locks_.clear();
    return kErrorSuccess;
}

}  // namespace ferrolin
