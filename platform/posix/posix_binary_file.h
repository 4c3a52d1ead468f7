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
    WinError Close() override;

private:
    WinError LastError() const;

    int fd_;
    std::string nativePath_;
    bool canRead_;
    bool canWrite_;
};

}  // namespace ferrolin::posix
