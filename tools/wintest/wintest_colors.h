// The colours on screen in a rectangle.
#pragma once

#include <cstdint>
#include <vector>

namespace wintest {

struct ColorCount {
    std::uint32_t rgb;  // 0xRRGGBB
    long pixels;
};

// The distinct colours of the screen rectangle (left, top, width, height), most frequent first;
// empty when the screen cannot be read.
std::vector<ColorCount> CountScreenColors(int left, int top, int width, int height);

}  // namespace wintest
