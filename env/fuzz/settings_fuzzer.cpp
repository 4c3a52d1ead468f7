// The settings fuzzer: each input is a whole settings file, run through one settings session
// (settings_session.h) in a folder of its own. A broken contract aborts, as a sanitizer finding
// does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "env/fuzz/settings_session.h"
#include "platform/fakes/scoped_temp_root.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One folder for the whole run (under TMPDIR: a memory file system makes it fast).
    static ferrolin::ScopedTempRoot root;
    static const std::unique_ptr<ferrolin::SystemPlatform> platform = root.CreatePlatform();
    const std::vector<std::string> broken =
        ferrolin::RunSettingsSession(platform->Services().fileSystem, root.Path("TARVOLEN.INI"),
                                     {reinterpret_cast<const char*>(data), size});
    for (const std::string& contract : broken)
        std::fprintf(stderr, "broken: %s\n", contract.c_str());
    if (!broken.empty()) std::abort();
    return 0;
}
