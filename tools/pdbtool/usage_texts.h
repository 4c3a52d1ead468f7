// The help texts of the companion tool.
#pragma once

#include <string>

namespace ferrolin {

// The overview of every command.
extern const char kToolUsage[];

// The help of one command ("init", "hosts", "hosts add", ...); empty for an unknown one.
std::string CommandHelp(const std::string& command);

}  // namespace ferrolin
