// A folder of symbolic links to a folder and a file outside it, for the tests that nothing
// follows a link:
//
//     <tree>\target\keep.txt          "keep"
//     <tree>\target-file.txt          "keep"
//     <tree>\links\plain.txt          "plain"
//     <tree>\links\folder-link        -> ..\target
//     <tree>\links\file-link          -> ..\target-file.txt
//     <tree>\links\sub\deep-link      -> ..\..\target
//
// posix: made below the test's temporary root. win32: Wine cannot make a symbolic link itself
// (its CreateSymbolicLink only reports success), so tests/platform/make-link-trees.sh makes the
// trees on the Linux side of the prefix before the test, one per name, in the folder named by
// FERROLIN_LINK_TREES; each is meant for one test, which may use it up.
#pragma once

#include <optional>
#include <string>

#include "platform/fakes/scoped_temp_root.h"

namespace ferrolin {

struct LinkTree {
    std::string folder;  // <tree>, without a trailing backslash
    std::string Path(const std::string& relative) const { return folder + '\\' + relative; }
};

// The tree `name`; empty on win32 when FERROLIN_LINK_TREES is not set (the test then skips).
std::optional<LinkTree> MakeLinkTree(const ScopedTempRoot& root, const std::string& name);

}  // namespace ferrolin
