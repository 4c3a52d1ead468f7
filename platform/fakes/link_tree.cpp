/*
 * Supplies the link tree in two ways: on Windows it only works out the path of a tree made
 * beforehand, without checking that it exists, and elsewhere it builds the files and links itself.
 */
#include "platform/fakes/link_tree.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace ferrolin {

std::optional<LinkTree> MakeLinkTree(const ScopedTempRoot& root, const std::string& name) {
#ifdef _WIN32
    (void)root;
    const char* trees = std::getenv("FERROLIN_LINK_TREES");
    if (trees == nullptr || *trees == '\0') return std::nullopt;
    std::string folder = std::string(trees) + '\\' + name;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return LinkTree{folder};
#else
    namespace fs = std::filesystem;
    const LinkTree tree{root.Path(name)};
    root.WriteBytes(tree.Path("target\\keep.txt"), "keep");
    root.WriteBytes(tree.Path("target-file.txt"), "keep");
    root.WriteBytes(tree.Path("links\\plain.txt"), "plain");
    root.MakeFolder(tree.Path("links\\sub"));
    // A relative target is resolved from the folder that holds the link, so deep-link, one level
    // lower, needs one more "..". create_symlink throws if the link exists, so a name serves once
    // per root.
    fs::create_symlink("../target", root.NativePath(tree.Path("links\\folder-link")));
    fs::create_symlink("../target-file.txt", root.NativePath(tree.Path("links\\file-link")));
    fs::create_symlink("../../target", root.NativePath(tree.Path("links\\sub\\deep-link")));
    return tree;
#endif
}

}  // namespace ferrolin
