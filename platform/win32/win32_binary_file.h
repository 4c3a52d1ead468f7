// A BinaryFile over a Win32 file handle.
#pragma once

#include <windows.h>

#include "platform/binary_file.h"
#include "platform/win32/win32_api.h"

namespace ferrolin {

class Win32BinaryFile final : public BinaryFile {
public:
    // Takes over `handle`, an open file handle, opened for writing when `canWrite`; `api` must
    // outlive the file.
    Win32BinaryFile(const Win32Api& api, HANDLE handle, bool canWrite);
    ~Win32BinaryFile() override;

    WinError Seek(std::int64_t position) override;
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override;
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override;
    WinError Size(std::int64_t& size) override;
    WinError TryLockRange(std::int64_t offset, std::int64_t length) override;
    WinError UnlockRange(std::int64_t offset, std::int64_t length) override;
    WinError SetEnd() override;
    WinError Flush() override;
    WinError Close() override;

private:
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Checks a lock request as both backends do; 0 when it may go to the system.
    WinError CheckLockRange(std::int64_t offset, std::int64_t length) const;

    const Win32Api& api_;
    HANDLE handle_;
    bool canWrite_;
};

}  // namespace ferrolin
