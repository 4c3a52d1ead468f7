// The seeds of the engine's fuzzer: the engine's own (seed_databases.h) and a hosts database as
// the application finds it, created and seeded by the open.
#pragma once

#include <vector>

#include "db/fuzz/seed_databases.h"

namespace ferrolin {

std::vector<SeedDatabase> DatabaseSeeds();

}  // namespace ferrolin
