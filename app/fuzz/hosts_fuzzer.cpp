// The hosts-file reader's fuzz target: each input is a whole hosts file, read into the host table
// and written out again line by line (hosts_session.h). A broken contract aborts, as a sanitizer
// finding does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/fuzz/hosts_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> broken = ferrolin::RunHostsSession(file);
    for (const std::string& contract : broken)
        std::fprintf(stderr, "broken: %s\n", contract.c_str());
    if (!broken.empty()) std::abort();
    return 0;
}
