/*
 * Turns the tool's arguments into a ToolCommand with the CLI11 parser. The constructor of
 * CommandLine declares the whole command tree and binds options straight to fields of the caller's
 * command, while operands are gathered apart, each with the number of its declaration. Parse then
 * runs the parser, takes the command's name from the commands selected and turns the parser's
 * exceptions into UsageError, except those for help and version, which are results. Operands has
 * to be called after Parse, since it depends on the name and on the values gathered.
 */
#include "tools/pdbtool/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "tools/pdbtool/tool_context.h"
#include "tools/pdbtool/tool_version.h"

namespace ferrolin {

namespace {

// The options and operands of every command, bound to the fields of `command`.
class CommandLine final {
public:
    // The options keep references to fields of the command, which must therefore outlive this
    // object.
    explicit CommandLine(ToolCommand& command) : command_(command) {
        app_.set_help_flag("-h,--help");
        app_.set_version_flag("--version", "pdbtool " FERROLIN_VERSION);
        app_.add_flag("-v,--verbose", command_.verbose);
        // Lets an option that a command does not know be tried on its parent, so that -v works
        // after "hosts list" too. Subcommands take this setting over when they are created, so it
        // has to stand before the first of them.
        app_.fallthrough();
        // At most one command; none at all also passes here, and Parse reports it in its own
        // words.
        app_.require_subcommand(0, 1);

        CLI::App& init = Command(app_, "init");
        Database(init);
        DryRun(init);
        Database(Command(app_, "dump"));
        Database(Command(app_, "check"));
        CLI::App& salvage = Command(app_, "salvage");
        Operand(salvage, "DAMAGED");
        Operand(salvage, "NEW");
        salvage.add_flag("--include-unlinked", command_.includeUnlinked);
        DryRun(salvage);
        CLI::App& preview = Command(app_, "preview");
        Database(preview);
        Operand(preview, "HOSTSFILE");
        CLI::App& help = Command(app_, "help");
        help.add_option("COMMAND", helpWords_)->expected(0, 2);

        CLI::App& hosts = Command(app_, "hosts");
        hosts.require_subcommand(0, 1);
        CLI::App& list = Command(hosts, "list");
        Database(list);
        // The same field as the --format of import; since at most one command is selected at each
        // level, the two never meet.
        list.add_option("--format", command_.format)
            ->check(CLI::IsMember({"tsv", "csv", "json", "hosts"}));
        list.add_option("--encoding", command_.encoding)->check(CLI::IsMember({"utf-8"}));
        CLI::App& find = Command(hosts, "find");
        Database(find);
        Operand(find, "NAME|ADDRESS");
        CLI::App& add = Command(hosts, "add");
        Database(add);
        Operand(add, "ADDRESS");
        Operand(add, "HOSTNAME");
        Operand(add, "FULLNAME", false);
        // Noted apart, since the text alone cannot tell an empty comment from none.
        add.add_option("--comment", command_.comment)->each([this](const std::string&) {
            command_.hasComment = true;
        });
        add.add_option("--alias", command_.aliases);
        add.add_flag("--replace", command_.replace);
        add.add_flag("--force", command_.force);
        DryRun(add);
        CLI::App& move = Command(hosts, "move");
        Database(move);
        Operand(move, "NAME");
        Operand(move, "ADDRESS");
        move.add_flag("--force", command_.force);
        DryRun(move);
        CLI::App& import = Command(hosts, "import");
        Database(import);
        Operand(import, "HOSTSFILE");
        import.add_option("--format", command_.format)
            ->check(CLI::IsMember({"hosts", "tsv", "csv", "json"}));
        DryRun(import);
        import.add_flag("--force", command_.force);
        CLI::App& remove = Command(hosts, "remove");
        Database(remove);
        Operand(remove, "ADDRESS|NAME");
        remove.add_flag("--all", command_.all);
        DryRun(remove);
    }

    void Parse(const std::vector<std::string>& arguments) {
        // CLI11 takes the words of a vector from its back, so they go in last first: hosts, list,
        // a.pdb as a.pdb, list, hosts.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        try {
            // The exceptions for help, version and extra words all derive from ParseError, so its
            // handler has to be the last.
            app_.parse(reversed);
        } catch (const CLI::CallForHelp&) {
            command_.name = SelectedName();
            command_.help = true;
            return;
        } catch (const CLI::CallForVersion&) {
            command_.name = "version";
            return;
        } catch (const CLI::ExtrasError& error) {
            const std::string name = SelectedName();
            if (name.empty() || name == "hosts") {
                // Words that name no command of where they stand.
                const std::vector<std::string> words = app_.remaining();
                // With hosts selected and fly left over this reads: unknown command "hosts fly";
                // with nothing selected, just "fly".
                throw UsageError("unknown command \"" + (name.empty() ? "" : name + " ") +
                                     (words.empty() ? std::string() : words.front()) + "\"",
                                 name);
            }
            throw UsageError(name + ": " + error.what(), name);
        } catch (const CLI::ParseError& error) {
            const std::string name = SelectedName();
            throw UsageError((name.empty() ? "" : name + ": ") + error.what(), name);
        }
        command_.name = SelectedName();
        if (command_.name.empty()) throw UsageError("missing command", "");
        if (command_.name == "hosts") {
            throw UsageError("hosts: missing command (list, find, add, move, import, remove)",
                             "hosts");
        }
    }

private:
    CLI::App& Command(CLI::App& parent, const std::string& name) {
        CLI::App* command = parent.add_subcommand(name);
        command->set_help_flag("-h,--help");
        return *command;
    }
    void Database(CLI::App& command) { Operand(command, "DATABASE"); }
    void DryRun(CLI::App& command) { command.add_flag("--dry-run", command_.dryRun); }
    void Operand(CLI::App& command, const std::string& name, bool required = true) {
        // Operands are numbered in the order of their declaration, which is their order on the
        // line; only one command's operands are ever given.
        const std::size_t index = declared_++;
        CLI::Option* option = command.add_option_function<std::string>(
            name, [this, index](const std::string& value) { values_.emplace_back(index, value); });
        if (required) option->required();
    }

    // "hosts add", from the commands that the parse selected.
    std::string SelectedName() const {
        std::string name;
        const CLI::App* level = &app_;
        for (;;) {
            // Without arguments get_subcommands gives the commands met in the parse, not all those
            // declared.
            const std::vector<CLI::App*> selected = level->get_subcommands();
            if (selected.empty()) return name;
            level = selected.front();
            name += (name.empty() ? "" : " ") + level->get_name();
        }
    }

public:
    // The operands given, in their order on the line; the words after "help".
    std::vector<std::string> Operands() const {
        if (command_.name == "help") return helpWords_;
        // Sorted by declaration number, so the order in which the handlers ran does not matter.
        // For hosts move the numbers are 14, 15 and 16 for DATABASE, NAME and ADDRESS; an optional
        // operand left out only leaves a gap.
        std::vector<std::pair<std::size_t, std::string>> given = values_;
        std::sort(given.begin(), given.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> operands;
        for (const auto& [index, value] : given) operands.push_back(value);
        return operands;
    }

private:
    ToolCommand& command_;
    CLI::App app_;
    // Counts across all commands, so a number stands for one operand of one command.
    std::size_t declared_ = 0;
    std::vector<std::pair<std::size_t, std::string>> values_;
    std::vector<std::string> helpWords_;
};

}  // namespace

ToolCommand ParseCommandLine(const std::vector<std::string>& arguments) {
    ToolCommand command;
    CommandLine line(command);
    line.Parse(arguments);
    command.operands = line.Operands();
    return command;
}

}  // namespace ferrolin
