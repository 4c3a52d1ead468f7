// Small rules of Windows path texts that the backend's files share.
#pragma once

#include <string>

namespace ferrolin {

inline bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// "c:\data\" -> "c:\data"; a drive root ("c:\") and "\" keep their separator.
inline std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && IsSeparator(path.back()) && !(path.size() == 3 && path[1] == ':')) {
        path.pop_back();
    }
    return path;
}

}  // namespace ferrolin
