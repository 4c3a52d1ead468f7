/*
 * Compares the names of host entries without regard to case or to which field holds them.
 * EntryNames flattens an entry into one list, and the other functions build on it, with SameName
 * as the single rule for when two names are equal.
 */
#include "app/host_names.h"

#include <algorithm>
#include <string_view>

#include "platform/cp1252.h"

namespace ferrolin {

std::vector<std::string> EntryNames(const HostEntry& entry) {
    std::vector<std::string> names;
    if (!entry.HostName.empty()) names.push_back(entry.HostName);
    std::string_view rest = entry.FullName;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        const std::string_view word = rest.substr(0, blank);
        if (!word.empty()) names.emplace_back(word);
        // Must come before remove_prefix: npos + 1 wraps to 0, so the last word would be read
        // again without end.
        if (blank == std::string_view::npos) break;
        rest.remove_prefix(blank + 1);
    }
    return names;
}

bool SameName(const std::string& a, const std::string& b) {
    // An empty name equals nothing, not even another empty one.
    return !a.empty() && a.size() == b.size() && UpperCase1252(a) == UpperCase1252(b);
}

bool HasName(const HostEntry& entry, const std::string& name) {
    const std::vector<std::string> names = EntryNames(entry);
    return std::any_of(names.begin(), names.end(),
                       [&name](const std::string& own) { return SameName(own, name); });
}

bool SameNames(const HostEntry& a, const HostEntry& b) {
    const std::vector<std::string> names = EntryNames(a);
    const std::vector<std::string> others = EntryNames(b);
    const auto allIn = [](const std::vector<std::string>& these, const HostEntry& entry) {
        return std::all_of(these.begin(), these.end(),
                           [&entry](const std::string& name) { return HasName(entry, name); });
    };
    // Both directions are needed: "a" lies within "a b", but not the reverse. Order and repeats do
    // not count, and two entries without names are the same.
    return allIn(names, b) && allIn(others, a);
}

}  // namespace ferrolin
