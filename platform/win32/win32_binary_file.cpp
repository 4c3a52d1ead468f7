#include "platform/win32/win32_binary_file.h"

#include "platform/win32/win32_error.h"

namespace ferrolin {

namespace {

// With HighPart, splits a 64-bit value into the two halves the lock calls take: 0x100000005 gives
// low 5 and high 1.
DWORD LowPart(std::int64_t value) {
    return static_cast<DWORD>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
}

DWORD HighPart(std::int64_t value) {
    return static_cast<DWORD>(static_cast<std::uint64_t>(value) >> 32);
}

// The lock calls take the range's start in an OVERLAPPED, also for a synchronous handle.
OVERLAPPED OverlappedAt(std::int64_t offset) {
    OVERLAPPED overlapped{};
    overlapped.Offset = LowPart(offset);
    overlapped.OffsetHigh = HighPart(offset);
    return overlapped;
}

}  // namespace

Win32BinaryFile::Win32BinaryFile(const Win32Api& api, HANDLE handle, bool canWrite)
    : api_(api), handle_(handle), canWrite_(canWrite) {}

Win32BinaryFile::~Win32BinaryFile() {
    if (IsOpen())
        static_cast<void>(Close());  // no one to tell here: a caller that cares closes first
}

WinError Win32BinaryFile::Seek(std::int64_t position) {
    if (!IsOpen()) return kErrorFileNotOpen;
    if (position < 0) return kErrorNegativeSeek;
    LARGE_INTEGER distance;
    distance.QuadPart = position;
    return api_.SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN) ? kErrorSuccess
                                                                         : LastWin32Error();
}

WinError Win32BinaryFile::Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) {
    transferred = 0;
    if (!IsOpen()) return kErrorFileNotOpen;
    auto* bytes = static_cast<unsigned char*>(buffer);
    // A read may come back short before the end of the file (a file server's client that hands
    // on part of a block): read on until the end (nothing read) or an error, as every backend
    // does, so that a failure of the server is seen as one and not as a file cut short.
    while (transferred < length) {
        DWORD done = 0;
        const BOOL ok =
            api_.ReadFile(handle_, bytes + transferred, length - transferred, &done, nullptr);
        // Never count more than was asked for, whatever the call said.
        transferred += done < length - transferred ? done : length - transferred;
        if (!ok) return LastWin32Error();
        if (done == 0) break;
    }
    return kErrorSuccess;
}

WinError Win32BinaryFile::Write(const void* buffer, std::uint32_t length,
                                std::uint32_t& transferred) {
    transferred = 0;
    if (!IsOpen()) return kErrorFileNotOpen;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (transferred < length) {
        DWORD done = 0;
        if (!api_.WriteFile(handle_, bytes + transferred, length - transferred, &done, nullptr)) {
            const WinError error = LastWin32Error();
            transferred += done < length - transferred ? done : length - transferred;
            return error;
        }
        // A write that succeeds without moving a byte would loop for ever: the disk is full.
        if (done == 0) return kErrorDiskFull;
        transferred += done < length - transferred ? done : length - transferred;
    }
    return kErrorSuccess;
}

WinError Win32BinaryFile::Size(std::int64_t& size) {
    size = 0;
    if (!IsOpen()) return kErrorFileNotOpen;
    LARGE_INTEGER found;
    if (!api_.GetFileSizeEx(handle_, &found)) return LastWin32Error();
    size = found.QuadPart;
    return kErrorSuccess;
}

// The order decides which error wins: a closed file reports that even when the range is bad too.
WinError Win32BinaryFile::CheckLockRange(std::int64_t offset, std::int64_t length) const {
    if (!IsOpen()) return kErrorFileNotOpen;
    if (offset < 0 || length < 1) return kErrorInvalidParameter;
    // Windows would lock a file open for reading only; the posix backend cannot, and no reader
    // has a reason to, so both refuse.
    if (!canWrite_) return kErrorAccessDenied;
    return kErrorSuccess;
}

WinError Win32BinaryFile::TryLockRange(std::int64_t offset, std::int64_t length) {
    const WinError refused = CheckLockRange(offset, length);
    if (refused != kErrorSuccess) return refused;
    OVERLAPPED at = OverlappedAt(offset);
    if (api_.LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                        LowPart(length), HighPart(length), &at)) {
        return kErrorSuccess;
    }
    return LastWin32Error();
}

WinError Win32BinaryFile::UnlockRange(std::int64_t offset, std::int64_t length) {
    const WinError refused = CheckLockRange(offset, length);
    if (refused != kErrorSuccess) return refused;
    OVERLAPPED at = OverlappedAt(offset);
    if (api_.UnlockFileEx(handle_, 0, LowPart(length), HighPart(length), &at)) {
        return kErrorSuccess;
    }
    return LastWin32Error();
}

// Windows says 5 for a handle without write access, Wine 6; both mean the same here.
WinError Win32BinaryFile::SetEnd() {
    if (!IsOpen()) return kErrorFileNotOpen;
    if (!canWrite_) return kErrorAccessDenied;
    return api_.SetEndOfFile(handle_) ? kErrorSuccess : LastWin32Error();
}

WinError Win32BinaryFile::Flush() {
    if (!IsOpen()) return kErrorFileNotOpen;
    if (!canWrite_) return kErrorAccessDenied;
    return api_.FlushFileBuffers(handle_) ? kErrorSuccess : LastWin32Error();
}

WinError Win32BinaryFile::Close() {
    if (!IsOpen()) return kErrorFileNotOpen;
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return api_.CloseHandle(handle) ? kErrorSuccess : LastWin32Error();
}

}  // namespace ferrolin
