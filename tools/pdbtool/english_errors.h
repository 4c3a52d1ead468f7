// The tool's texts for the system's error numbers, in English whatever the language of the
// program's own messages or of Windows itself.
#pragma once

#include <cstdint>
#include <string>

#include "app/hosts_error.h"

namespace ferrolin {

// "The system cannot find the file specified (error 2)"; "error 1234" for a number without a
// text of its own.
std::string EnglishErrorText(std::int64_t code);
std::string EnglishErrorText(WinError error);

// "cannot open c:\hosts: The system cannot find the file specified (error 2)".
std::string EnglishFileErrorText(const HostsError& error);

}  // namespace ferrolin
