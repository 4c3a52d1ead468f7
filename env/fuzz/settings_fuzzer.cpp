// The settings fuzzer: each input is a whole settings file, run through one settings session
// (settings_session.h) in a folder of its own. A broken contract aborts, as a sanitizer finding
// does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "env/fuzz/settings_session.h"
#include "platform/fakes/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory: thousands of load-and-save cycles a second. The replay test runs the same
    // sessions on the real file system.
    ferrolin::MemoryFileSystem files;
    const std::vector<std::string> broken = ferrolin::RunSettingsSession(
        files, "C:\\Tarvolen\\etc\\TARVOLEN.INI", {reinterpret_cast<const char*>(data), size});
    for (const std::string& contract : broken)
        std::fprintf(stderr, "broken: %s\n", contract.c_str());
    if (!broken.empty()) std::abort();
    return 0;
}
