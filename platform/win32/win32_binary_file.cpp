#include "platform/win32/win32_binary_file.h"

namespace ferrolin {

Win32BinaryFile::Win32BinaryFile(const Win32Api& api, HANDLE handle) : api_(api), handle_(handle) {}

Win32BinaryFile::~Win32BinaryFile() {
    if (IsOpen()) Close();
}

WinError Win32BinaryFile::Seek(std::int64_t position) {
    if (!IsOpen()) return kErrorFileNotOpen;
    if (position < 0) return kErrorNegativeSeek;
    LARGE_INTEGER distance;
    distance.QuadPart = position;
    return api_.SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN) ? kErrorSuccess
                                                                        : ::GetLastError();
}

WinError Win32BinaryFile::Read(void* buffer, std::uint32_t length, std::uint32_t& transferred) {
    transferred = 0;
    if (!IsOpen()) return kErrorFileNotOpen;
    DWORD done = 0;
    const BOOL ok = api_.ReadFile(handle_, buffer, length, &done, nullptr);
    const WinError error = ok ? kErrorSuccess : ::GetLastError();
    // Never report more than was asked for, whatever the call said.
    transferred = done < length ? done : length;
    return error;
}

WinError Win32BinaryFile::Write(const void* buffer, std::uint32_t length,
                                std::uint32_t& transferred) {
    transferred = 0;
    if (!IsOpen()) return kErrorFileNotOpen;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (transferred < length) {
        DWORD done = 0;
        if (!api_.WriteFile(handle_, bytes + transferred, length - transferred, &done, nullptr)) {
            const WinError error = ::GetLastError();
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
    if (!api_.GetFileSizeEx(handle_, &found)) return ::GetLastError();
    size = found.QuadPart;
    return kErrorSuccess;
}

WinError Win32BinaryFile::Close() {
    if (!IsOpen()) return kErrorFileNotOpen;
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return api_.CloseHandle(handle) ? kErrorSuccess : ::GetLastError();
}

}  // namespace ferrolin
