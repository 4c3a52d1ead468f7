// The engine's fuzz target: each input is a whole database file, run through one engine session
// (engine_session.h) and through the application's database stages (database_stages_session.h),
// each on its own copy. A broken contract aborts, as a sanitizer finding does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/fuzz/database/database_stages_session.h"
#include "db/fuzz/engine_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    std::vector<std::uint8_t> stagesFile = file;
    std::vector<std::string> broken = ferrolin::RunEngineSession(file);
    for (std::string& contract : ferrolin::RunDatabaseStages(stagesFile)) {
        broken.push_back(std::move(contract));
    }
    for (const std::string& contract : broken)
        std::fprintf(stderr, "broken: %s\n", contract.c_str());
    if (!broken.empty()) std::abort();
    return 0;
}
