// The arguments of one command of the companion tool: its operands and its options, in the
// usual style ("--name VALUE" or "--name=VALUE", "--" ends the options).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ferrolin {

struct OptionSpec {
    std::string name;  // without the leading "--"
    bool takesValue = false;
};

struct ParsedArguments {
    std::vector<std::string> operands;
    std::map<std::string, std::string> values;  // options with a value
    std::set<std::string> flags;                // options without one
    bool help = false;                          // --help or -h was given
};

// Splits `arguments` by `options` (--help and -h are always known). Throws UsageError naming
// `command` for an unknown option or one whose value is missing.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments,
                               const std::vector<OptionSpec>& options, const std::string& command);

// Throws UsageError naming `command` unless `parsed` has from `least` to `most` operands.
void RequireOperands(const ParsedArguments& parsed, std::size_t least, std::size_t most,
                     const std::string& command);

}  // namespace ferrolin
