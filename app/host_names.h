// The names of a host entry as a hosts file gives them to a resolver: the host name, and the full
// name field split at its blanks into the full name and its aliases. Names are compared as a
// resolver compares them, without regard to case.
#pragma once

#include <string>
#include <vector>

#include "app/host_entry.h"

namespace ferrolin {

// The entry's names in order: its host name (when set), then each word of its full name.
std::vector<std::string> EntryNames(const HostEntry& entry);

// True when `a` and `b` are the same non-empty name, upper and lower case alike (Windows-1252).
bool SameName(const std::string& a, const std::string& b);

// True when one of the entry's names is `name`.
bool HasName(const HostEntry& entry, const std::string& name);

// True when the two entries give the same names, in any order and case.
bool SameNames(const HostEntry& a, const HostEntry& b);

}  // namespace ferrolin
