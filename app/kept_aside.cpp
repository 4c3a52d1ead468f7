/*
 * Turns the kept-aside file into a KeptAside and back. ParseKeptAside accepts the form that
 * KeptAsideContent writes, so a change to one needs the same change in the other.
 */
#include "app/kept_aside.h"

#include "app/file_content.h"

namespace ferrolin {

namespace {

void AddLine(std::string& content, char kind, std::string_view line) {
    content += kind;
    content += line;
    content += "\r\n";
}

}  // namespace

KeptAsideFile ReadKeptAsideFile(FileSystem& fs, const std::string& path) {
    KeptAsideFile file;
    try {
        file.content = ReadFileContent(fs, path);
    } catch (const HostsError& error) {
        file.error = error;
        // Leaves `kept` empty and `notOurs` false: the content is unknown, not foreign.
        return file;
    }
    file.kept = file.content ? ParseKeptAside(*file.content) : KeptAside{};
    file.notOurs = !file.kept;
    return file;
}

std::string KeptAsideFileName(const std::string& hostsFileName) {
    return hostsFileName + ".ferrolin-own";
}

std::optional<KeptAside> ParseKeptAside(std::string_view content) {
    KeptAside kept;
    // The outer optional tells whether a place is waiting for its ">" line, the inner one whether
    // that place is after a line or first in the file. "<a" then ">b" gives b after a.
    std::optional<std::optional<std::string>> after;  // set by a "^" or "<" line
    while (!content.empty()) {
        const std::size_t end = content.find("\r\n");
        // An end at 0 is an empty line, which has no kind character.
        if (end == std::string_view::npos || end == 0) return std::nullopt;  // cut short
        const char kind = content.front();
        const std::string text(content.substr(1, end - 1));
        content.remove_prefix(end + 2);
        if (kind == '^' && text.empty() && !after) {
            after.emplace(std::nullopt);
        } else if (kind == '<' && !after) {
            after.emplace(text);
        } else if (kind == '>' && after) {
            kept.aside.push_back(AsideLine{*after, text});
            after.reset();
        } else if (kind == '=' && !after) {
            kept.putBack.push_back(text);
        } else {
            return std::nullopt;
        }
    }
    // A place without its kept line means the content stops too early.
    if (after) return std::nullopt;
    return kept;
}

std::string KeptAsideContent(const KeptAside& kept) {
    std::string content;
    for (const AsideLine& line : kept.aside) {
        if (line.after) {
            AddLine(content, '<', *line.after);
        } else {
            AddLine(content, '^', "");
        }
        AddLine(content, '>', line.line);
    }
    for (const std::string& line : kept.putBack) AddLine(content, '=', line);
    return content;
}

}  // namespace ferrolin
