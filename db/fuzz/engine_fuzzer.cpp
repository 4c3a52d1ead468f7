// The engine's fuzz target: each input is a whole database file, run through one engine session
// (engine_session.h). A broken contract aborts, as a sanitizer finding does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "db/fuzz/engine_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    const std::vector<std::string> broken = ferrolin::RunEngineSession(file);
    for (const std::string& contract : broken)
        std::fprintf(stderr, "broken: %s\n", contract.c_str());
    if (!broken.empty()) std::abort();
    return 0;
}
