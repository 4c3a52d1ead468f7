/*
 * Wraps one file descriptor and answers each operation with a Windows error number. Methods that
 * use the file first refuse a closed descriptor, and some also a missing read or write right,
 * before the system call is made. Failed calls then pass through LastError, which stores errno in
 * systemError_; refusals decided here leave systemError_ as it was. Seek, Read, Write and SetEnd
 * share the descriptor's file position, so their order matters. After Close, further calls on the
 * file return kErrorFileNotOpen.
 */
#include "platform/posix/posix_binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/posix_errors.h"

namespace ferrolin::posix {

PosixBinaryFile::PosixBinaryFile(int fd, std::string nativePath, bool canRead, bool canWrite)
    : fd_(fd), nativePath_(std::move(nativePath)), canRead_(canRead), canWrite_(canWrite) {}

// Close leaves fd_ at -1, so the descriptor is released once. An error from close is lost here;
// callers who need it call Close themselves.
PosixBinaryFile::~PosixBinaryFile() {
    if (fd_ >= 0) close(fd_);
}

// errno is copied first because TranslateErrno calls stat for ENOENT, which may overwrite it.
WinError PosixBinaryFile::LastError() {
    systemError_ = errno;
    return TranslateErrno(systemError_, nativePath_);
}

WinError PosixBinaryFile::Seek(std::int64_t position) {
    if (fd_ < 0) return kErrorFileNotOpen;
    if (position < 0) return kErrorNegativeSeek;
    if (lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return LastError();
    return kErrorSuccess;
}

WinError PosixBinaryFile::Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) {
    transferred = 0;
    if (fd_ < 0) return kErrorFileNotOpen;
    if (!canRead_) return kErrorAccessDenied;
    auto* bytes = static_cast<char*>(buffer);
    // One read may return less than asked, so the loop goes on until the buffer is full or the
    // file ends: with length 100, reads of 60 and 0 give success with transferred at 60. After an
    // error transferred still counts the bytes that arrived.
    while (transferred < length) {
        const ssize_t got = read(fd_, bytes + transferred, length - transferred);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return LastError();
        if (got == 0) break;  // end of file: a short read, not an error
        transferred += static_cast<std::uint32_t>(got);
    }
    return kErrorSuccess;
}

WinError PosixBinaryFile::Write(const void* buffer, std::uint32_t length,
                                std::uint32_t& transferred) {
    transferred = 0;
    if (fd_ < 0) return kErrorFileNotOpen;
    if (!canWrite_) return kErrorAccessDenied;
    const auto* bytes = static_cast<const char*>(buffer);
    while (transferred < length) {
        const ssize_t put = write(fd_, bytes + transferred, length - transferred);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return LastError();
        // Without this a zero result would repeat the loop forever, as transferred would not grow.
        if (put == 0) return kErrorDiskFull;
        transferred += static_cast<std::uint32_t>(put);
    }
    return kErrorSuccess;
}

WinError PosixBinaryFile::Size(std::int64_t& size) {
    size = 0;
    if (fd_ < 0) return kErrorFileNotOpen;
    struct stat info {};
    if (fstat(fd_, &info) != 0) return LastError();
    size = static_cast<std::int64_t>(info.st_size);
    return kErrorSuccess;
}

WinError PosixBinaryFile::SetLock(short type, std::int64_t offset, std::int64_t length) {
    if (fd_ < 0) return kErrorFileNotOpen;
    // fcntl takes a length of 0 as up to the end of the file, however far it grows, so an empty
    // range is refused.
    if (offset < 0 || length < 1) return kErrorInvalidParameter;
    // A write lock needs a descriptor open for writing; say so as Windows would for a lock the
    // caller may not take.
    if (!canWrite_) return kErrorAccessDenied;
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(length);
    range.l_pid = 0;  // required for open-file-description locks
    int result = 0;
    do {
        result = fcntl(fd_, F_OFD_SETLK, &range);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return kErrorSuccess;
    // A range held by someone else is an expected answer, so it is reported without touching
    // systemError_.
    if (errno == EAGAIN || errno == EACCES) return kErrorLockViolation;
    return LastError();
}

WinError PosixBinaryFile::TryLockRange(std::int64_t offset, std::int64_t length) {
    return SetLock(F_WRLCK, offset, length);
}

WinError PosixBinaryFile::UnlockRange(std::int64_t offset, std::int64_t length) {
    return SetLock(F_UNLCK, offset, length);
}

WinError PosixBinaryFile::SetEnd() {
    if (fd_ < 0) return kErrorFileNotOpen;
    if (!canWrite_) return kErrorAccessDenied;
    // The current position becomes the file's new size, so callers Seek first: on a file of 10
    // bytes, Seek(4) and SetEnd leave 4, while Seek(20) and SetEnd extend it with zeros.
    const off_t position = lseek(fd_, 0, SEEK_CUR);
    if (position < 0) return LastError();
    for (;;) {
        if (ftruncate(fd_, position) == 0) return kErrorSuccess;
        if (errno != EINTR) return LastError();
    }
}

WinError PosixBinaryFile::Flush() {
    if (fd_ < 0) return kErrorFileNotOpen;
    if (!canWrite_) return kErrorAccessDenied;
    for (;;) {
        if (fsync(fd_) == 0) return kErrorSuccess;
        if (errno != EINTR) return LastError();
    }
}

WinError PosixBinaryFile::Close() {
    if (fd_ < 0) return kErrorFileNotOpen;
    const int fd = std::exchange(fd_, -1);
    // The descriptor is gone even when close reports an error, so it is never closed twice.
    if (close(fd) != 0 && errno != EINTR) return LastError();
    return kErrorSuccess;
}

}  // namespace ferrolin::posix
