#include "platform/win32/win32_text.h"

namespace ferrolin {

std::string ReadSystemText(const std::function<DWORD(LPSTR, DWORD)>& fill) {
    std::string text(MAX_PATH, '\0');
    // The text may grow between two calls (another thread changing it); a few rounds suffice.
    for (int round = 0; round < 4; ++round) {
        const auto size = static_cast<DWORD>(text.size());
        const DWORD result = fill(text.data(), size);
        if (result == 0) return {};
        if (result < size) {
            text.resize(result);
            return text;
        }
        text.assign(result, '\0');
    }
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return {};
}

}  // namespace ferrolin
