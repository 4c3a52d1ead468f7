/*
 * Finds or makes a window's fonts and measures text with them. FontCache::Get searches its entries
 * in order and adds one on a miss; MeasureText borrows a font handle and the screen's device
 * context for one call.
 */
#include "platform/win32/win32_window_fonts.h"

namespace ferrolin {
namespace {

bool SameFont(const FontStyle& a, const FontStyle& b) {
    return a.face == b.face && a.pixelHeight == b.pixelHeight && a.bold == b.bold;
}

HFONT MakeFont(const FontStyle& layout) {
    // A negative height asks for the character height rather than the cell height.
    return CreateFontA(-layout.pixelHeight, 0, 0, 0, layout.bold ? FW_BOLD : FW_NORMAL, FALSE,
                       FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, layout.face.c_str());
}

}  // namespace

HFONT FontCache::Get(const FontStyle& layout) {
    for (const Entry& entry : entries_) {
        if (SameFont(entry.layout, layout)) {
            return entry.font.Get();
        }
    }
    HFONT font = MakeFont(layout);
    // A failure is not stored, so the next request for the same description tries again.
    if (font == nullptr) {
        return nullptr;
    }
    entries_.push_back(Entry{layout, GdiObject<HFONT>(font)});
    return font;
}

SIZE MeasureText(HFONT font, const std::string& text, int wrapWidth) {
    ScreenDc screen;
    // Destroyed before `screen`, so the previous font is back in place before the context is
    // released.
    Selection selection(screen.Get(), font);
    RECT box{0, 0, wrapWidth, 0};
    const UINT layout = wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
    // DT_CALCRECT draws nothing and only resizes `box` to the text.
    DrawTextA(screen.Get(), text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_NOPREFIX | DT_LEFT | layout);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

}  // namespace ferrolin
