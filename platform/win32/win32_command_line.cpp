/*
 * Splits a command line in one pass from left to right. A shared position moves through the line:
 * ProgramName takes the first part by its own simpler rule, then NextArgument is called at each
 * following non-blank character until the line ends.
 */
#include "platform/win32/win32_command_line.h"

namespace ferrolin {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The program name from `line` at `at`, leaving `at` after it.
std::string ProgramName(std::string_view line, std::size_t& at) {
    std::string name;
    if (at < line.size() && line[at] == '"') {
        const std::size_t close = line.find('"', at + 1);
        // Without a closing quote the name runs to the end of the line.
        const std::size_t end = close == std::string_view::npos ? line.size() : close;
        name = line.substr(at + 1, end - at - 1);
        at = close == std::string_view::npos ? end : close + 1;
    } else {
        while (at < line.size() && !IsBlank(line[at])) name += line[at++];
    }
    return name;
}

// One argument from `line` at `at` (not at a blank), leaving `at` after it.
std::string NextArgument(std::string_view line, std::size_t& at) {
    std::string argument;
    bool quoted = false;
    while (at < line.size() && (quoted || !IsBlank(line[at]))) {
        std::size_t backslashes = 0;
        while (at < line.size() && line[at] == '\\') {
            ++backslashes;
            ++at;
        }
        if (at < line.size() && line[at] == '"') {
            // Three backslashes and a quote give one backslash and a literal quote; two give one
            // backslash, and the quote switches quoting.
            argument.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                argument += '"';
            } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                // The quoted part stays open: "a""b" is the single argument a"b.
                argument += '"';
                ++at;
            } else {
                quoted = !quoted;
            }
            ++at;
        } else {
            argument.append(backslashes, '\\');
            // After backslashes the next character is left to the loop's test, so a blank there
            // still ends an unquoted argument.
            if (backslashes == 0) argument += line[at++];
        }
    }
    return argument;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> arguments;
    std::size_t at = 0;
    // An empty line still yields one element, an empty name.
    arguments.push_back(ProgramName(line, at));
    for (;;) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at >= line.size()) return arguments;
        // A pair of quotes alone adds an empty argument.
        arguments.push_back(NextArgument(line, at));
    }
}

}  // namespace ferrolin
