// Standard error of a GUI-subsystem program: there is no console, but a parent may have handed the
// program a pipe or a file as its standard error.
#pragma once

#include <string_view>

namespace ferrolin {

// Writes `text` byte for byte to the process's standard-error handle. Does nothing when there is
// none; a failed write is dropped (there is nowhere left to report it).
void WriteStandardError(std::string_view text);

}  // namespace ferrolin
