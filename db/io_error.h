// The engine's error value (IoError): a signed 32-bit number that holds a Windows error number, a
// run-time code of the engine's own (100 to 106, kStackOverflow 202) or -1 for a failed
// positioning. The platform layer speaks WinError; the two meet only through these two calls.
#pragma once

#include <cstdint>

#include "platform/win_error.h"

namespace ferrolin {

// The IoError that records `error`.
[[nodiscard]] constexpr std::int32_t IoErrorOf(WinError error) {
    return static_cast<std::int32_t>(error.Code());
}
// The WinError an IoError stands for (-1 and the engine's own codes come through as their
// unsigned numbers, as the error-message table and the log lines take them).
[[nodiscard]] constexpr WinError WinErrorOf(std::int32_t ioError) {
    return WinError(static_cast<std::uint32_t>(ioError));
}

// IoError of a refusal of damaged content: "Feil i data".
inline constexpr std::int32_t kDamagedContent = IoErrorOf(kErrorInvalidData);
// IoError of a step refused for want of a slot on the position stack: "OVERFLYT I STAKK".
inline constexpr std::int32_t kStackOverflow = 202;
// IoError of a positioning that failed.
inline constexpr std::int32_t kSeekFailed = -1;

}  // namespace ferrolin
