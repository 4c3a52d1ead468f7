// The fonts of one window, made once per distinct description, and text measuring.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/user_interface.h"
#include "platform/win32/win32_window_gdi.h"

namespace ferrolin {

class FontCache final {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font described by `layout` (its pixel height is the character height), made on first
    // request. The cache owns it until the cache is destroyed; nullptr when it cannot be made.
    HFONT Get(const FontStyle& layout);

private:
    struct Entry {
        FontStyle layout;
        GdiObject<HFONT> font;
    };
    std::vector<Entry> entries_;
};

// The size `text` takes in `font`: on one line when `wrapWidth` is 0, else wrapped at word
// boundaries within `wrapWidth` pixels. '&' is an ordinary character.
SIZE MeasureText(HFONT font, const std::string& text, int wrapWidth);

}  // namespace ferrolin
