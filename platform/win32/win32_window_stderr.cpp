/*
 * Sends text to the standard-error handle in pieces of at most 0x10000 bytes, going on after a
 * partial write.
 */
#include "platform/win32/win32_window_stderr.h"

#include <windows.h>

#include <algorithm>

namespace ferrolin {

void WriteStandardError(std::string_view text) {
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return;
    }
    while (!text.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 0x10000));
        DWORD written = 0;
        // A write that succeeds with 0 bytes also ends the loop, which would otherwise never
        // advance.
        if (!WriteFile(handle, text.data(), chunk, &written, nullptr) || written == 0) {
            return;
        }
        text.remove_prefix(written);
    }
}

}  // namespace ferrolin
