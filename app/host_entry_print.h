// Readable test output for host entries.
#pragma once

#include <ostream>

#include "app/host_entry.h"

namespace ferrolin {

inline void PrintTo(const HostEntry& entry, std::ostream* out) {
    *out << "{Address \"" << entry.Address << "\", FullName \"" << entry.FullName
         << "\", HostName \"" << entry.HostName << "\", Comment \"" << entry.Comment << "\"}";
}

}  // namespace ferrolin
