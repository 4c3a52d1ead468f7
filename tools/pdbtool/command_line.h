// The command line of the companion tool: which command, its operands in order and its options.
#pragma once

#include <string>
#include <vector>

namespace ferrolin {

struct ToolCommand {
    // "init", "hosts add", "preview", ...; "help" with the command asked about in `operands`,
    // "version" for --version.
    std::string name;
    std::vector<std::string> operands;
    bool help = false;  // --help or -h: the help of `name` instead of its work
    bool verbose = false;
    bool hasComment = false;
    std::string comment;
    bool replace = false;
    bool force = false;
    bool dryRun = false;
    bool includeUnlinked = false;
    bool all = false;
    std::vector<std::string> aliases;
    std::string format;    // empty: the command's own default
    std::string encoding;  // "utf-8", or empty for Windows-1252
};

// Reads `arguments` (without the program name). Throws UsageError, naming the command when one
// was recognised, for anything that is not a command line of the tool.
ToolCommand ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace ferrolin
