// Ownership of one file handle opened through the Win32 table: closed when it goes out of scope.
#pragma once

#include <windows.h>

#include "platform/win32/win32_api.h"

namespace ferrolin {

class ScopedHandle final {
public:
    // Takes `handle`, which may be INVALID_HANDLE_VALUE (a failed open): then nothing is closed.
    ScopedHandle(const Win32Api& api, HANDLE handle) : api_(api), handle_(handle) {}
    ~ScopedHandle() {
        // A failed close of a handle nothing was written through loses nothing.
        if (IsOpen()) api_.CloseHandle(handle_);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // Closes it now; the result of CloseHandle.
    BOOL Close() {
        const BOOL closed = api_.CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    const Win32Api& api_;
    HANDLE handle_;
};

}  // namespace ferrolin
