// The job on lists as large as real ones: `entries` entries in all, half of them lines of the
// PC's hosts file and half records of the database, half of the lines with an address that the
// database has too. BM_LargeJob times the whole job of one run (the database opened and read,
// the merge, the database closed, the hosts file and what the database gave written);
// BM_MarkDuplicatesLarge times MarkDuplicates alone on the same table. Both are to grow close to
// linearly from 1,000 to 10,000 entries: the BigO lines that Google Benchmark prints say so.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/host_merge.h"
#include "app/hosts_database.h"
#include "app/testing/hosts_database_builder.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "platform/fakes/fixed_process.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "textfile/testing/discarding_logger.h"

namespace ferrolin {
namespace {

std::string LargeAddress(int index) {
    return "10." + std::to_string(index / 62500) + "." + std::to_string(index / 250 % 250) + "." +
           std::to_string(index % 250 + 1);
}

// The database's records 0..entries/2-1; the hosts file's lines, the first half of them with the
// records' addresses, the others with addresses of their own.
struct LargeLists {
    std::vector<HostEntry> records;
    std::vector<std::string> lines;
};

LargeLists MakeLargeLists(int entries) {
    LargeLists lists;
    const int half = entries / 2;
    for (int i = 0; i < half; ++i) {
        const std::string name = "db-" + std::to_string(i);
        lists.records.push_back(HostEntry{LargeAddress(i), name + ".example", name, "central"});
        const int address = i < half / 2 ? i : entries + i;
        lists.lines.push_back(LargeAddress(address) + "\tpc-" + std::to_string(i));
    }
    return lists;
}

void BM_LargeJob(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const LargeLists lists = MakeLargeLists(entries);
    ScopedTempRoot root;
    const std::unique_ptr<SystemPlatform> system = root.CreatePlatform();
    const Platform real = system->Services();
    const std::string fileName = root.Path("hosts.pdb");
    BuildHostsDatabase(real.fileSystem, real.clock, fileName,
                       std::vector<HostRecord>(lists.records.begin(), lists.records.end()));
    std::string hosts;
    for (const std::string& line : lists.lines) hosts += line + "\r\n";

    RecordingUserInterface ui;
    FixedProcess process;
    process.arguments = {fileName};
    Platform platform{real.fileSystem, real.registry, ui, real.clock, process, real.eventLog};
    DiscardingLogger log;
    MemorySettingsStore settings;
    DatabaseEngine engine;
    const FolderPath folderPath = [&root](const std::string& name) {
        root.MakeFolder(root.Path(name));
        return root.Path(name) + "\\";
    };
    std::int64_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        root.WriteBytes("C:\\windows\\system32\\drivers\\etc\\hosts", hosts);
        state.ResumeTiming();
        const auto table = std::make_unique<HostTable>();
        tDataArk ark(log, engine, real.clock);
        HostsDatabase stages(ark, {real.fileSystem, settings}, folderPath, log);
        RunOptions options;
        if (RunForm1(platform, log, options, *table, stages) != kExitSuccess) {
            state.SkipWithError("the job did not run to its end");
            break;
        }
        written = WrittenCount(*table);
    }
    state.counters["written"] = static_cast<double>(written);
    state.SetComplexityN(entries);
}

void BM_MarkDuplicatesLarge(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const LargeLists lists = MakeLargeLists(entries);
    HostTable table = MergeHosts(lists.lines, lists.records, {}, false).table;
    // Origins as the merge leaves them before marking; put back in each round (a copy of
    // `entries` bytes, small beside the marking).
    const std::vector<char> fresh(table.Origin.size(), kOriginHostsFile);
    for (auto _ : state) {
        table.Origin = fresh;
        MarkDuplicates(table);
        benchmark::DoNotOptimize(table.Origin.data());
    }
    state.counters["written"] = static_cast<double>(WrittenCount(table));
    state.SetComplexityN(entries);
}

BENCHMARK(BM_LargeJob)
    ->ArgName("entries")
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkDuplicatesLarge)
    ->ArgName("entries")
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ferrolin
