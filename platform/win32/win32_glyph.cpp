#include "platform/win32/win32_glyph.h"

#include <array>

#include "platform/win32/win32_window_gdi.h"

namespace ferrolin {
namespace {

// A thick tick inside the 18 x 18 cell, one pixel short of its right and bottom edges so that the
// light copy of the disabled look fits: the short arm from the upper left down to the notch at the
// bottom, the long arm up to the upper right.
constexpr std::array<POINT, 6> kCheckMark = {{{1, 8}, {4, 5}, {7, 8}, {13, 2}, {16, 5}, {7, 14}}};

constexpr COLORREF kGreen = RGB(0, 170, 0);
constexpr COLORREF kDarkGreen = RGB(0, 100, 0);

void DrawMark(HDC dc, int left, int top, COLORREF fill, COLORREF outline) {
    std::array<POINT, kCheckMark.size()> points = kCheckMark;
    for (POINT& point : points) {
        point.x += left;
        point.y += top;
    }
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, outline));
    GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
    Selection penSelection(dc, pen.Get());
    Selection brushSelection(dc, brush.Get());
    Polygon(dc, points.data(), static_cast<int>(points.size()));
}

}  // namespace

void DrawCheckMarkGlyph(HDC dc, int left, int top, bool enabled) {
    if (enabled) {
        DrawMark(dc, left, top, kGreen, kDarkGreen);
        return;
    }
    // The classic disabled look: a light copy one pixel down and right under a shadow-grey one.
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    DrawMark(dc, left + 1, top + 1, light, light);
    DrawMark(dc, left, top, shadow, shadow);
}

}  // namespace ferrolin
