// A binary file over a Linux file descriptor.
#pragma once

#include <string>

#include "platform/binary_file.h"

namespace ferrolin::posix {

class PosixBinaryFile final : public BinaryFile {
public:
    // Takes ownership of the open descriptor `fd` of the file `nativePath`.
    PosixBinaryFile(int fd, std::string nativePath, bool canRead, bool canWrite);
    ~PosixBinaryFile() override;

    WinError Seek(std::int64_t position) override;
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override;
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override;
    WinError Size(std::int64_t& size) override;
    // Open-file-description locks: owned by this open file, not by the process, so two opens of
    // one file in one process exclude each other as on Windows.
    WinError TryLockRange(std::int64_t offset, std::int64_t length) override;
    WinError UnlockRange(std::int64_t offset, std::int64_t length) override;
    WinError SetEnd() override;
    WinError Flush() override;
    WinError Close() override;
    int LastSystemError() override { return systemError_; }

private:
    // Keeps errno and gives its Windows number.
    WinError LastError();
    WinError SetLock(short type, std::int64_t offset, std::int64_t length);

    int fd_;
    std::string nativePath_;
    bool canRead_;
    bool canWrite_;
    int systemError_ = 0;
};

}  // namespace ferrolin::posix
