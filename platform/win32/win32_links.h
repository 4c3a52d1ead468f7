// Symbolic links and junctions as the win32 backend sees them. Windows marks them with
// FILE_ATTRIBUTE_REPARSE_POINT and opens the link itself when asked to. Wine shows a Unix symbolic
// link to a file as that file, and whatever the flags it opens, deletes or renames the target
// through the link's name; such a link is recognised by where its name leads.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/win32/win32_api.h"

namespace ferrolin {

// Marks as links (isLink, kAttributeReparsePoint) the entries of `folder` that open as another
// file or folder than the one they name. Entries that cannot be opened stay as they are, and so do
// all of them where the system cannot tell the final path of an open file.
void MarkRedirectedEntries(const Win32Api& api, const std::string& folder,
                           std::vector<FolderEntry>& entries);

// Removes the link `path` itself, after making sure through the opened handle that it is the link
// and not its target. kErrorNotAReparsePoint (nothing removed) when it is not; the system's error
// when it cannot be opened or removed.
WinError RemoveLinkItself(const Win32Api& api, const std::string& path);

}  // namespace ferrolin
