// The help texts of the companion tool.
#pragma once

#include <string>

namespace ferrolin {

// The overview of every command.
extern const char kToolUsage[];

// The help of one command ("init", "hosts", "hosts add", ...; "add" for "hosts add" too);
// empty for an unknown one.
std::string CommandHelp(const std::string& command);

// The usage lines that begin the help of `command`; empty for an unknown one.
std::string CommandUsage(const std::string& command);

}  // namespace ferrolin
