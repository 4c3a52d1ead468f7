// Writes the seed databases (database_seeds.h) into the folder named by the one argument.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/fuzz/database/database_seeds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Missing parent folders are created too, and a folder that is already there is no error.
    std::filesystem::create_directories(folder);
    for (const ferrolin::SeedDatabase& seed : ferrolin::DatabaseSeeds()) {
        // Truncating drops what an earlier run left, so a seed that has become shorter keeps no
        // old tail.
        std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                  static_cast<std::streamsize>(seed.bytes.size()));
        // A failed open shows up here too, since the stream then stays failed through the write.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}
