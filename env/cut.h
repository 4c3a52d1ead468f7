// The environment's texts have fixed room (settings, switch values, system queries): a longer
// text is cut to it, never refused.
#pragma once

#include <cstddef>
#include <string>

namespace ferrolin {

// The first `length` bytes of `text`, or all of it when it is shorter.
inline std::string Cut(const std::string& text, std::size_t length) {
    return text.substr(0, length);
}

}  // namespace ferrolin
