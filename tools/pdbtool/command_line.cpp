#include "tools/pdbtool/command_line.h"

#include <algorithm>

#include "tools/pdbtool/tool_context.h"

namespace ferrolin {

ParsedArguments ParseArguments(const std::vector<std::string>& arguments,
                               const std::vector<OptionSpec>& options, const std::string& command) {
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            parsed.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            parsed.help = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string name =
            argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const auto known =
            std::find_if(options.begin(), options.end(),
                         [&](const OptionSpec& option) { return option.name == name; });
        if (argument.compare(0, 2, "--") != 0 || known == options.end()) {
            throw UsageError("unknown option " + argument + " for " + command);
        }
        if (!known->takesValue) {
            if (equals != std::string::npos) {
                throw UsageError("--" + name + " takes no value");
            }
            parsed.flags.insert(name);
        } else if (equals != std::string::npos) {
            parsed.values[name] = argument.substr(equals + 1);
        } else if (index + 1 < arguments.size()) {
            parsed.values[name] = arguments[++index];
        } else {
            throw UsageError("--" + name + " needs a value");
        }
    }
    return parsed;
}

void RequireOperands(const ParsedArguments& parsed, std::size_t least, std::size_t most,
                     const std::string& command) {
    const std::size_t count = parsed.operands.size();
    if (count < least) throw UsageError(command + ": missing arguments");
    if (count > most) throw UsageError(command + ": too many arguments");
}

}  // namespace ferrolin
