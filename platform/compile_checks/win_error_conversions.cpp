// What the error type lets through: numbers become one only explicitly, and it gives its number
// only when asked.
#include <cstdint>
#include <type_traits>

#include "platform/win_error.h"

namespace ferrolin {

static_assert(!std::is_convertible_v<std::uint32_t, WinError>);
static_assert(!std::is_convertible_v<int, WinError>);
static_assert(!std::is_convertible_v<WinError, std::uint32_t>);
static_assert(!std::is_convertible_v<WinError, bool>);
static_assert(std::is_constructible_v<WinError, std::uint32_t>);
static_assert(WinError(5) == kErrorAccessDenied && kErrorSuccess == WinError());
static_assert(kErrorAccessDenied.Code() == 5 && kErrorSuccess.Code() == 0);
static_assert(kErrorFileNotFound < kErrorAccessDenied);

}  // namespace ferrolin

int main() {
    return 0;
}
