/*
 * Works out Windows attributes from lstat data, with a further stat for links alone, and computes
 * a changed mode that the caller has to apply.
 */
#include "platform/posix/posix_attributes.h"

#include "platform/file_system.h"

namespace ferrolin::posix {

std::uint32_t AttributesOf(const std::string& name, const struct stat& linkInfo,
                           const std::string& nativePath) {
    std::uint32_t attributes = 0;
    bool isFolder = S_ISDIR(linkInfo.st_mode);
    if (S_ISLNK(linkInfo.st_mode)) {
        attributes |= kAttributeReparsePoint;
        struct stat target {};
        // For a link that leads nowhere stat fails, so it counts as a file.
        isFolder = stat(nativePath.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    }
    attributes |= isFolder ? kAttributeDirectory : kAttributeArchive;
    if (!S_ISLNK(linkInfo.st_mode) && IsReadOnlyMode(linkInfo.st_mode)) {
        attributes |= kAttributeReadOnly;
    }
    if (!name.empty() && name[0] == '.') attributes |= kAttributeHidden;
    return attributes;
}

mode_t ModeWithReadOnly(mode_t mode, bool readOnly) {
    const mode_t permissions = mode & 07777;
    if (readOnly) return permissions & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    // 0444 becomes 0644, while 0446 already has a write bit and stays.
    return IsReadOnlyMode(permissions) ? (permissions | S_IWUSR) : permissions;
}

}  // namespace ferrolin::posix
