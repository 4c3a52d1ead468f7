// A BinaryFile over a Win32 file handle.
#pragma once

#include <windows.h>

#include "platform/binary_file.h"
#include "platform/win32/win32_api.h"

namespace ferrolin {

class Win32BinaryFile final : public BinaryFile {
public:
    // Takes over `handle`, an open file handle; `api` must outlive the file.
    Win32BinaryFile(const Win32Api& api, HANDLE handle);
    ~Win32BinaryFile() override;

    WinError Seek(std::int64_t position) override;
    WinError Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) override;
    WinError Write(const void* buffer, std::uint32_t length, std::uint32_t& transferred) override;
    WinError Size(std::int64_t& size) override;
    WinError Close() override;

private:
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

    const Win32Api& api_;
    HANDLE handle_;
};

}  // namespace ferrolin
