/*
 * Turns the null that getenv gives into an empty string.
 */
#include "platform/platform.h"

#include <cstdlib>

namespace ferrolin {

std::string RootFromEnvironment() {
    const char* root = std::getenv("FERROLIN_ROOT");
    return root != nullptr ? root : "";
}

}  // namespace ferrolin
