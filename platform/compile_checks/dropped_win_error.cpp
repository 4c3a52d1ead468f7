// Must not compile: a WinError dropped without a word. The build's test compiles this file and
// passes only when the compiler names the dropped result.
#include "platform/win_error.h"

namespace {
ferrolin::WinError Remove() {
    return ferrolin::kErrorAccessDenied;
}
}  // namespace

int main() {
    Remove();
    return 0;
}
