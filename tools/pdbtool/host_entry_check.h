// Whether a host entry given on the command line can go into the database as it stands: each
// field fits its width, and the line that the program writes for it reads back as the same entry.
#pragma once

#include <string>

#include "app/host_entry.h"

namespace ferrolin {

// Empty when `entry` is fine; otherwise what is wrong with it, as a sentence for the user.
std::string HostEntryProblem(const HostEntry& entry);

}  // namespace ferrolin
