/*
 * Runs one command line of the tool and turns its outcome into an exit code. RunPdbTool sets up
 * the log and the context, parses the arguments and hands the command to RunCommand, which answers
 * help and version itself and passes the rest on by name. Commands report in two ways: a false
 * result or an outcome becomes an exit code directly, while an exception travels up to RunPdbTool,
 * which prints it and picks the code.
 */
#include "tools/pdbtool/pdbtool.h"

#include <exception>

#include "tools/pdbtool/command_line.h"
#include "tools/pdbtool/database_commands.h"
#include "tools/pdbtool/host_commands.h"
#include "tools/pdbtool/preview_command.h"
#include "tools/pdbtool/salvage_command.h"
#include "tools/pdbtool/tool_context.h"
#include "tools/pdbtool/tool_version.h"
#include "tools/pdbtool/usage_texts.h"

namespace ferrolin {

namespace {

int RunHelp(ToolContext& context, const std::vector<std::string>& words) {
    if (words.empty()) {
        context.out << kToolUsage;
        return kExitSuccess;
    }
    std::string command;
    // Joins the words with single blanks, so "help hosts add" looks up "hosts add", the form in
    // which commands are named.
    for (const std::string& word : words) command += (command.empty() ? "" : " ") + word;
    const std::string help = CommandHelp(command);
    // An empty text means there is no such command, which is a usage error and not a failure of
    // the tool.
    if (help.empty()) throw UsageError("no help for \"" + command + "\"", "help");
    context.out << help;
    return kExitSuccess;
}

// Reads `operands` by index without a check of its own, so the parser must have made sure that
// each command has as many as are used here.
int RunHostsCommand(ToolContext& context, const ToolCommand& command) {
    const std::vector<std::string>& operands = command.operands;
    if (command.name == "hosts list") {
        if (!ListHosts(context, operands[0], command.format.empty() ? "tsv" : command.format,
                       command.encoding)) {
            return kExitFailure;
        }
    } else if (command.name == "hosts find") {
        if (!FindHosts(context, operands[0], operands[1])) return kExitFailure;
    } else if (command.name == "hosts add") {
        // The full name is the optional fourth operand; without it, or without a comment, an empty
        // string is passed on.
        const HostEntry entry =
            AddedEntry(operands[1], operands[2], operands.size() > 3 ? operands[3] : "",
                       command.aliases, command.hasComment ? command.comment : "");
        AddHost(context, operands[0], entry,
                AddOptions{command.replace, command.force, command.dryRun});
    } else if (command.name == "hosts move") {
        // The first option is `replace`, which is fixed to false for a move.
        MoveHost(context, operands[0], operands[1], operands[2],
                 AddOptions{false, command.force, command.dryRun});
    } else if (command.name == "hosts import") {
        const ImportOptions options{command.dryRun, command.force,
                                    command.format.empty() ? "hosts" : command.format};
        if (!ImportHosts(context, operands[0], operands[1], options)) return kExitFailure;
    } else {
        // Takes every "hosts" command not named above, so a new one needs its own branch before
        // this, or it would remove a host.
        RemoveHost(context, operands[0], operands[1], RemoveOptions{command.all, command.dryRun});
    }
    return kExitSuccess;
}

int RunCommand(ToolContext& context, const ToolCommand& command) {
    // Comes first because a call for help may have no operands, and the branches below index them.
    if (command.help) {
        context.out << (command.name.empty() ? std::string(kToolUsage) : CommandHelp(command.name));
        return kExitSuccess;
    }
    if (command.name == "version") {
        context.out << "pdbtool " FERROLIN_VERSION "\n";
        return kExitSuccess;
    }
    if (command.name == "help") return RunHelp(context, command.operands);
    // The blank is part of the test: the names of this group are two words, such as "hosts add".
    if (command.name.starts_with("hosts ")) return RunHostsCommand(context, command);
    if (command.name == "salvage") {
        SalvageDatabase(context, command.operands[0], command.operands[1],
                        SalvageOptions{command.includeUnlinked, command.dryRun});
        return kExitSuccess;
    }
    if (command.name == "preview") {
        // Each outcome returns from inside the switch. A new outcome without a case would fall
        // through to the code below and end in CheckDatabase.
        switch (PreviewHosts(context, command.operands[0], command.operands[1])) {
            case PreviewOutcome::Same:
                return kExitSuccess;
            // Differences give the failure code though the preview itself worked, so a script can
            // tell them from "nothing would change".
            case PreviewOutcome::Changes:
                return kExitFailure;
            case PreviewOutcome::ListNotWhole:
                return kExitListNotWhole;
        }
    }
    const std::string& file = command.operands[0];
    if (command.name == "init") {
        InitDatabase(context, file, command.dryRun);
    } else if (command.name == "dump") {
        if (!DumpDatabase(context, file)) return kExitFailure;
    } else if (!CheckDatabase(context, file)) {
        // What is left by now is taken to be "check"; a false result means exit code 1's kind of
        // failure, without an exception.
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

int RunPdbTool(const std::vector<std::string>& arguments, Platform& platform,
               SettingsStore& settings, std::ostream& out, std::ostream& err,
               const BusyRetry& lockWait, const SettingsLoad& load) {
    // --verbose is read before the rest, so that a usage error of the rest is logged alike.
    bool verbose = false;
    for (const std::string& argument : arguments) {
        // What follows "--" is an operand, so a "-v" there does not switch the log on.
        if (argument == "--") break;
        if (argument == "--verbose" || argument == "-v") verbose = true;
    }
    ToolLog log(err, verbose);
    ToolContext context{platform, settings, log, out, err, lockWait, load.unreadableSettings};
    // Only a warning: the run goes on, and the context carries the name of the unreadable settings
    // to the commands.
    if (!load.unreadableSettings.empty()) {
        err << "pdbtool: warning: cannot read " << load.unreadableSettings << " (error "
            << load.loadError.Code() << "); the defaults are used\n";
    }
    try {
        // Parsing happens inside the try block, so a wrong command line is reported by the
        // handlers below like any other error.
        const int code = RunCommand(context, ParseCommandLine(arguments));
        out.flush();
        return code;
    } catch (const SettingsUnreadable& error) {
        // Flushing first puts what the command had already written ahead of the message where both
        // streams go to the same place. The handlers are tried in order, so the one for
        // std::exception must stay last.
        out.flush();
        err << "pdbtool: " << error.what() << '\n';
        return kExitUsage;
    } catch (const UsageError& error) {
        out.flush();
        // Shows the usage of the command the error names; when there is none, a hint at "pdbtool
        // help" takes its place.
        const std::string usage = CommandUsage(error.Command());
        err << "pdbtool: " << error.what() << '\n'
            << (usage.empty() ? "(pdbtool help lists the commands)\n" : usage);
        return kExitUsage;
    } catch (const std::exception& error) {
        out.flush();
        err << "pdbtool: " << error.what() << '\n';
        return kExitFailure;
    }
}

}  // namespace ferrolin
