// The environment names folders with a closing backslash, so that a file name can follow.
#pragma once

#include <string>

namespace ferrolin {

// `path` with one backslash at its end ("" gives "\").
inline std::string WithBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

}  // namespace ferrolin
