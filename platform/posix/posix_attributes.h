// Windows attributes of Linux files (the rules are in posix_file_system.h).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace ferrolin::posix {

// True when no write permission bit is set: Windows' read-only attribute.
inline bool IsReadOnlyMode(mode_t mode) {
    return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The attributes of the entry `name` whose lstat result is `linkInfo`; `nativePath` is its full
// Linux path, used to see whether a link leads to a folder.
std::uint32_t AttributesOf(const std::string& name, const struct stat& linkInfo,
                           const std::string& nativePath);

// The permission bits that give `mode` the read-only state `readOnly`.
mode_t ModeWithReadOnly(mode_t mode, bool readOnly);

}  // namespace ferrolin::posix
