/*
 * Draws a button in the state that the system reports in a DRAWITEMSTRUCT. PaintGlyphButton works
 * from the outside in: the heavy frame, the push-button face, then PaintContent for glyph and
 * caption, and the focus rectangle last, on top. The rectangle left over from each step bounds the
 * next, so the order matters.
 */
#include "platform/win32/win32_window_button.h"

#include <string>

#include "platform/win32/win32_glyph.h"
#include "platform/win32/win32_window_gdi.h"

namespace ferrolin {
namespace {

constexpr int kGlyphGap = 4;

std::string ButtonCaption(HWND button) {
    // One byte more than the length, for the terminating zero that GetWindowTextA writes: "O&k"
    // needs 4 bytes and is cut back to 3.
    std::string caption(static_cast<std::size_t>(GetWindowTextLengthA(button)) + 1, '\0');
    const int length = GetWindowTextA(button, caption.data(), static_cast<int>(caption.size()));
    caption.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return caption;
}

void PaintContent(HDC dc, const RECT& face, HWND button, ButtonGlyph glyph, UINT state) {
    const std::string caption = ButtonCaption(button);
    const bool enabled = (state & ODS_DISABLED) == 0;
    const int shift = (state & ODS_SELECTED) != 0 ? 1 : 0;
    // Hides the underline but still drops the '&'. Measuring and drawing must use the same flag,
    // or the centring would be off.
    const UINT prefix = (state & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0;

    RECT textSize{0, 0, 0, 0};
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &textSize,
              DT_CALCRECT | DT_SINGLELINE | prefix);
    const int glyphWidth = glyph == ButtonGlyph::None ? 0 : kGlyphSize + kGlyphGap;
    const int contentWidth = glyphWidth + (textSize.right - textSize.left);
    // Content 40 wide in a face from 0 to 100 starts at 30, or at 31 while the button is pressed.
    const int left = face.left + (face.right - face.left - contentWidth) / 2 + shift;
    const int middle = (face.top + face.bottom) / 2 + shift;

    if (glyph == ButtonGlyph::CheckMark) {
        DrawCheckMarkGlyph(dc, left, middle - kGlyphSize / 2, enabled);
    }
    // Top and bottom move together, so the vertically centred text shifts by one pixel along with
    // the glyph.
    RECT textBox{left + glyphWidth, face.top + shift, face.right, face.bottom + shift};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &textBox,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | prefix);
}

}  // namespace

void PaintGlyphButton(const DRAWITEMSTRUCT& item, bool isDefault, ButtonGlyph glyph) {
    HDC dc = item.hDC;
    const UINT state = item.itemState;
    const bool focused = (state & ODS_FOCUS) != 0;
    RECT face = item.rcItem;
    if (isDefault || focused) {
        FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
        // Shrinks the face by the frame's one pixel, so that DrawFrameControl doesn't paint over
        // it.
        InflateRect(&face, -1, -1);
    }
    const UINT pushed = (state & ODS_SELECTED) != 0 ? DFCS_PUSHED : 0;
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | pushed);

    HFONT font = reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0));
    // Needed before PaintContent, which measures and draws the caption with whatever font is
    // selected in the device context.
    Selection fontSelection(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    PaintContent(dc, face, item.hwndItem, glyph, state);

    if (focused && (state & ODS_NOFOCUSRECT) == 0) {
        RECT focus = face;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace ferrolin
