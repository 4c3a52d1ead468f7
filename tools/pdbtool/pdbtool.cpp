#include "tools/pdbtool/pdbtool.h"

#include <exception>

#include "tools/pdbtool/command_line.h"
#include "tools/pdbtool/database_commands.h"
#include "tools/pdbtool/host_commands.h"
#include "tools/pdbtool/tool_context.h"
#include "tools/pdbtool/usage_texts.h"

namespace ferrolin {

namespace {

using Arguments = std::vector<std::string>;

// The one FILE operand of init, dump and check.
std::string OnlyFile(const ParsedArguments& parsed, const std::string& command) {
    RequireOperands(parsed, 1, 1, command);
    return parsed.operands[0];
}

int RunHosts(ToolContext& context, const Arguments& arguments) {
    if (arguments.empty()) throw UsageError("hosts: missing command (list, add, import, remove)");
    const std::string& command = arguments[0];
    const std::string name = "hosts " + command;
    if (command == "--help" || command == "-h") {
        context.out << CommandHelp("hosts");
        return kExitSuccess;
    }
    if (CommandHelp(name).empty()) throw UsageError("unknown command \"" + name + "\"");
    const Arguments rest(arguments.begin() + 1, arguments.end());
    const std::vector<OptionSpec> options =
        command == "add" ? std::vector<OptionSpec>{{"comment", true}, {"replace", false}}
                         : std::vector<OptionSpec>{};
    const ParsedArguments parsed = ParseArguments(rest, options, name);
    if (parsed.help) {
        context.out << CommandHelp(name);
        return kExitSuccess;
    }
    const Arguments& operands = parsed.operands;
    if (command == "list") {
        ListHosts(context, OnlyFile(parsed, name));
    } else if (command == "add") {
        RequireOperands(parsed, 3, 4, name);
        HostEntry entry;
        entry.Address = operands[1];
        entry.HostName = operands[2];
        if (operands.size() > 3) entry.FullName = operands[3];
        if (const auto comment = parsed.values.find("comment"); comment != parsed.values.end()) {
            entry.Comment = comment->second;
        }
        AddHost(context, operands[0], entry, parsed.flags.count("replace") > 0);
    } else if (command == "import") {
        RequireOperands(parsed, 2, 2, name);
        ImportHosts(context, operands[0], operands[1]);
    } else {
        RequireOperands(parsed, 2, 2, name);
        RemoveHost(context, operands[0], operands[1]);
    }
    return kExitSuccess;
}

int RunHelp(ToolContext& context, const Arguments& arguments) {
    if (arguments.empty()) {
        context.out << kToolUsage;
        return kExitSuccess;
    }
    std::string command;
    for (const std::string& word : arguments) command += (command.empty() ? "" : " ") + word;
    const std::string help = CommandHelp(command);
    if (help.empty()) throw UsageError("no help for \"" + command + "\"");
    context.out << help;
    return kExitSuccess;
}

int RunCommand(ToolContext& context, const std::string& command, const Arguments& arguments) {
    if (command == "help" || command == "--help" || command == "-h") {
        return RunHelp(context, arguments);
    }
    if (command == "hosts") return RunHosts(context, arguments);
    if (command != "init" && command != "dump" && command != "check") {
        throw UsageError("unknown command \"" + command + "\"");
    }
    const ParsedArguments parsed = ParseArguments(arguments, {}, command);
    if (parsed.help) {
        context.out << CommandHelp(command);
        return kExitSuccess;
    }
    const std::string file = OnlyFile(parsed, command);
    if (command == "init") {
        InitDatabase(context, file);
    } else if (command == "dump") {
        DumpDatabase(context, file);
    } else if (!CheckDatabase(context, file)) {
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

int RunPdbTool(const std::vector<std::string>& arguments, Platform& platform,
               SettingsStore& settings, std::ostream& out, std::ostream& err,
               const BusyRetry& lockWait) {
    std::size_t first = 0;
    bool verbose = false;
    while (first < arguments.size() &&
           (arguments[first] == "--verbose" || arguments[first] == "-v")) {
        verbose = true;
        ++first;
    }
    ToolLog log(err, verbose);
    ToolContext context{platform, settings, log, out, err, lockWait};
    try {
        if (first == arguments.size()) throw UsageError("missing command");
        const Arguments rest(arguments.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                             arguments.end());
        const int code = RunCommand(context, arguments[first], rest);
        out.flush();
        return code;
    } catch (const UsageError& error) {
        out.flush();
        err << "pdbtool: " << error.what() << "\n(pdbtool help lists the commands)\n";
        return kExitUsage;
    } catch (const std::exception& error) {
        out.flush();
        err << "pdbtool: " << error.what() << '\n';
        return kExitFailure;
    }
}

}  // namespace ferrolin
