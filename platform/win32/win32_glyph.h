// The button glyphs, drawn with GDI by our own code (no bitmap resources).
#pragma once

#include <windows.h>

namespace ferrolin {

inline constexpr int kGlyphSize = 18;

// Draws the 18 x 18 check mark with its top-left corner at (left, top): green when `enabled`,
// else its greyed, embossed twin. Pixels outside the mark are left as they were.
void DrawCheckMarkGlyph(HDC dc, int left, int top, bool enabled);

}  // namespace ferrolin
