// A short string string[N] as the database file stores it: one length byte (0..N) and N bytes of
// room, of which only the first `length` count. The room after the text is kept as it was, so a
// record read and written again carries those bytes unchanged.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ferrolin {

template <std::size_t N>
struct ShortString {
    static_assert(N <= 255, "the length must fit in one byte");
    static constexpr std::size_t kCapacity = N;
    static constexpr std::size_t kStoredSize = N + 1;

    std::uint8_t length = 0;
    std::array<char, N> room{};

    // The text, at most N characters; a longer text is cut to N.
    void Assign(std::string_view text) {
        const std::size_t count = std::min(text.size(), N);
        std::copy_n(text.data(), count, room.data());
        length = static_cast<std::uint8_t>(count);
    }

    // The significant characters. A length byte above N (a damaged file) counts as N.
    std::string_view View() const { return {room.data(), std::min<std::size_t>(length, N)}; }
    std::string Text() const { return std::string(View()); }

    void EncodeTo(std::uint8_t* at) const {
        at[0] = length;
        std::memcpy(at + 1, room.data(), N);
    }
    void DecodeFrom(const std::uint8_t* at) {
        length = at[0];
        std::memcpy(room.data(), at + 1, N);
    }
};

}  // namespace ferrolin
