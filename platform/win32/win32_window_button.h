// Painting of the owner-drawn push button that carries a glyph beside its caption.
#pragma once

#include <windows.h>

#include "platform/user_interface.h"

namespace ferrolin {

// Paints the button of `item` (from WM_DRAWITEM): a push-button frame, the glyph and the caption
// side by side and centred, the '&' accelerator underlined, the heavy frame of the default button,
// the focus rectangle, the pressed and the disabled look.
void PaintGlyphButton(const DRAWITEMSTRUCT& item, bool isDefault, ButtonGlyph glyph);

}  // namespace ferrolin
