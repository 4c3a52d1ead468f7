// A question that a test helper in another process can ask the main window about the font of one
// of its controls: WM_GETFONT gives only a handle, and a font handle means nothing outside the
// process that made it (under Wine the message is not even passed between processes).
//
// Send the registered message kFontQueryMessageName to the control's top-level window with the
// control's handle in wParam. The answer is a global atom (0: not one of its controls, or no font)
// whose name is "<face>\t<lfHeight>\t<lfWeight>"; the asker reads it and deletes it with
// GlobalDeleteAtom.
#pragma once

namespace ferrolin {

inline constexpr const char* kFontQueryMessageName = "FerrolinControlFontQuery";

}  // namespace ferrolin
