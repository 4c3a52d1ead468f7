// Database files for the fuzzer's seed corpus and the replay test, made by the engine itself on
// a file in memory: a new file, one too short for its FileHeader, a small tree with a "Hosts"
// column, two-piece data, a link record, and damaged copies of the tree (each damaged in one way
// the engine must refuse).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ferrolin {

struct SeedDatabase {
    std::string name;  // a file name without folders
    std::vector<std::uint8_t> bytes;
};

std::vector<SeedDatabase> SeedDatabases();

}  // namespace ferrolin
