// pdbtool hosts import of a hosts file of `entries` lines into a database that pdbtool init made,
// as an administrator fills the central database over the network. The calls that reach the
// database file are counted, each a round trip to the file server, and checked against the
// ceiling of 10 + 2 per entry. At 1,000 and 10,000 lines, with the fit of the time to the number
// of lines: an import that looks up each line in the whole list grows with its square.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/fakes/counting_file_system.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "tools/pdbtool/pdbtool.h"

namespace ferrolin {
namespace {

void BM_Import(benchmark::State& state) {
    const auto entries = static_cast<int>(state.range(0));
    const std::int64_t ceiling = 10 + 2 * std::int64_t{entries};
    ScopedTempRoot root;
    const std::unique_ptr<SystemPlatform> system = root.CreatePlatform();
    const Platform real = system->Services();
    const std::string fileName = root.Path("hosts.pdb");
    const std::string hostsFile = root.Path("hosts");
    std::string hosts;
    for (int i = 0; i < entries; ++i) {
        hosts += "10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250) + "\thost-" +
                 std::to_string(i) + ".example\thost-" + std::to_string(i) + "\r\n";
    }
    root.WriteBytes(hostsFile, hosts);
    MemorySettingsStore settings;
    CountingFileSystem counted(real.fileSystem, fileName);
    Platform platform{counted, real.registry, real.ui, real.clock, real.process, real.eventLog};
    std::ostringstream out;
    std::ostringstream err;
    if (RunPdbTool({"init", fileName}, platform, settings, out, err) != 0) {
        state.SkipWithError(("pdbtool init failed: " + err.str()).c_str());
        return;
    }
    const std::string empty = root.ReadBytes(fileName);

    RoundTripCounts counts;
    int code = 0;
    for (auto _ : state) {
        state.PauseTiming();
        root.WriteBytes(fileName, empty);
        counted.ResetCounts();
        state.ResumeTiming();
        code = RunPdbTool({"hosts", "import", fileName, hostsFile}, platform, settings, out, err);
        state.PauseTiming();
        counts = counted.Counts();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = counts.RoundTrips();
    state.counters["ceiling"] = static_cast<double>(ceiling);
    state.counters["opens"] = counts.opens;
    state.counters["sizes"] = counts.sizes;
    state.counters["reads"] = counts.reads;
    state.counters["writes"] = counts.writes;
    state.counters["path_queries"] = counts.pathQueries;
    state.SetComplexityN(entries);
    if (code != 0) state.SkipWithError(("pdbtool hosts import failed: " + err.str()).c_str());
    if (counts.RoundTrips() > ceiling) state.SkipWithError("more round trips than the ceiling");
}

BENCHMARK(BM_Import)
    ->ArgName("entries")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace ferrolin

BENCHMARK_MAIN();
