/*
 * Decides whether a host entry can be stored and written as a line of a hosts file.
 * HostEntryProblem returns the first problem as text, or an empty string when the entry fits. It
 * tests for control characters, then the address, the names and the length of the comment, each
 * with its own message. Last it formats the entry as a line and parses that back, which catches
 * what the single tests do not cover.
 */
#include "tools/pdbtool/host_entry_check.h"

#include <algorithm>
#include <string_view>

#include "app/hosts_reader.h"
#include "app/hosts_writer.h"

namespace ferrolin {

namespace {

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32; });
}

std::string TooLong(const char* field, std::size_t length, std::size_t width) {
    return std::string(field) + " has " + std::to_string(length) + " characters; at most " +
           std::to_string(width) + " fit";
}

// Tests only what would upset the line: length, blanks and "#". Whether the text is four numbers
// from 0 to 255 is not decided here.
std::string AddressProblem(const std::string& address) {
    if (address.size() < kShortestAddress || address.size() > kLongestAddress) {
        // What the reader takes: a line with any other first word is not an entry.
        return "the address must have " + std::to_string(kShortestAddress) + " to " +
               std::to_string(kLongestAddress) + " characters (\"" + address + "\" has " +
               std::to_string(address.size()) + ")";
    }
    if (address.find(' ') != std::string::npos) return "the address must not hold a blank";
    if (address.find('#') != std::string::npos) {
        return "the address must not hold \"#\" (the line would be a comment)";
    }
    return {};
}

std::string NamesProblem(const HostEntry& entry) {
    // One name is enough, and either will do.
    if (entry.HostName.empty() && entry.FullName.empty()) return "the entry needs a name";
    if (entry.HostName.size() > kHostNameWidth) {
        return TooLong("the host name", entry.HostName.size(), kHostNameWidth);
    }
    // The dot is what tells the two kinds of name apart: none in a host name, at least one in a
    // full name, which is tested below.
    if (entry.HostName.find_first_of(". #") != std::string::npos) {
        return "the host name must not hold a dot, a blank or \"#\" (a name with a dot is a full "
               "name: give it as FULLNAME)";
    }
    if (entry.FullName.size() > kFullNameWidth) {
        return TooLong("the full name", entry.FullName.size(), kFullNameWidth);
    }
    if (!entry.FullName.empty() && entry.FullName.find('.') == std::string::npos) {
        return "the full name must hold a dot (a name without one is a host name)";
    }
    if (entry.FullName.find('#') != std::string::npos) {
        return "the full name must not hold \"#\"";
    }
    return {};
}

}  // namespace

std::string HostEntryProblem(const HostEntry& entry) {
    // All four fields come first, because a tab or line break in one of them would split the line.
    for (const std::string* field :
         {&entry.Address, &entry.HostName, &entry.FullName, &entry.Comment}) {
        if (HasControlCharacter(*field)) return "the entry must not hold tabs or other controls";
    }
    std::string problem = AddressProblem(entry.Address);
    if (problem.empty()) problem = NamesProblem(entry);
    // Runs only while no problem is found, so the first one is the one reported.
    if (problem.empty() && entry.Comment.size() > kCommentWidth) {
        problem = TooLong("the comment", entry.Comment.size(), kCommentWidth);
    }
    if (!problem.empty()) return problem;
    HostEntry readBack;
    // Both must hold: the line parses, and every compared field comes back equal. A comment "old "
    // with its blank at the end would fail here.
    if (!ParseHostLine(FormatHostLine(entry), readBack) || !(readBack == entry)) {
        return "the hosts-file line of this entry would not read back the same (a line holds at "
               "most 255 characters, and a comment cannot end in a blank)";
    }
    return {};
}

}  // namespace ferrolin
