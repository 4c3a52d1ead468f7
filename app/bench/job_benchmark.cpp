// The whole job of one run, as a PC does it at logon: the hosts database opened, its "Hosts"
// column read behind the lines of the hosts file, "-return" (when asked), the database closed and
// the hosts file written. The database is a seeded one whose column holds `records` records; the
// hosts file has 150 lines, `entries` of them host lines (the rest comments), the first `shared`
// with addresses the database has too. Each job starts from the same two files.
//
// Counters per job: the read and write calls that reach the database file under the engine's
// cache, the file's size, the bound 2 * ceil(size / 64 KiB) + 8 for the reads, and whether the job
// ran to its end (a table of more than 200 entries stops it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/hosts_database.h"
#include "app/testing/hosts_database_builder.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "platform/fakes/fault_injecting_file_system.h"
#include "platform/fakes/fixed_process.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "textfile/testing/discarding_logger.h"

namespace ferrolin {
namespace {

constexpr int kHostsLines = 150;
constexpr std::int64_t kCacheBlock = 64 * 1024;
const std::string kHostsFile = "c:\\windows\\hosts";

std::string Address(int index) {
    return "10." + std::to_string(index / 250) + "." + std::to_string(index % 250) + ".1";
}

void BM_Job(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const int entries = static_cast<int>(state.range(1));
    const int shared = static_cast<int>(state.range(2));
    const bool returnWanted = state.range(3) != 0;

    ScopedTempRoot root;
    const std::unique_ptr<SystemPlatform> system = root.CreatePlatform();
    const Platform real = system->Services();
    const std::string fileName = root.Path("hosts.pdb");
    std::vector<HostRecord> column;
    for (int i = 0; i < records; ++i) {
        column.emplace_back(HostEntry{Address(i), "db-" + std::to_string(i) + ".example",
                                      "db-" + std::to_string(i), "from the database"});
    }
    BuildHostsDatabase(real.fileSystem, real.clock, fileName, column);
    const std::string database = root.ReadBytes(fileName);
    std::string hosts;
    for (int line = 0; line < kHostsLines; ++line) {
        if (line < entries) {
            const int index = line < shared ? line : records + line;
            hosts += Address(index) + "\tpc-" + std::to_string(line) + "\r\n";
        } else {
            hosts += "# comment line " + std::to_string(line) + "\r\n";
        }
    }

    FaultInjectingFileSystem counted(real.fileSystem);  // the database file only
    RecordingUserInterface ui;
    FixedProcess process;
    process.arguments = {fileName};
    if (returnWanted) process.arguments.push_back("-return");
    Platform platform{real.fileSystem, real.registry, ui, real.clock, process};
    DiscardingLogger log;
    MemorySettingsStore settings;
    DatabaseEngine engine;
    const FolderPath folderPath = [&root](const std::string& name) {
        root.MakeFolder(root.Path(name));
        return root.Path(name) + "\\";
    };

    std::uint64_t reads = 0, writes = 0;
    std::int64_t size = 0;
    int complete = 0;
    for (auto _ : state) {
        state.PauseTiming();
        root.WriteBytes(fileName, database);
        root.WriteBytes(kHostsFile, hosts);
        counted.ResetCounts();
        state.ResumeTiming();

        const auto table = std::make_unique<HostTable>();
        const auto ark = std::make_unique<tDataArk>(log, engine, real.clock);
        HostsDatabase stages(*ark, {counted, settings}, folderPath, log);
        RunOptions options;
        complete = RunForm1(platform, log, options, *table, stages) == kExitSuccess ? 1 : 0;

        state.PauseTiming();
        reads = counted.Counts().reads;
        writes = counted.Counts().writes;
        size = static_cast<std::int64_t>(root.ReadBytes(fileName).size());
        state.ResumeTiming();
    }
    const std::int64_t bound = 2 * ((size + kCacheBlock - 1) / kCacheBlock) + 8;
    state.counters["reads"] = static_cast<double>(reads);
    state.counters["writes"] = static_cast<double>(writes);
    state.counters["file_bytes"] = static_cast<double>(size);
    state.counters["read_bound"] = static_cast<double>(bound);
    state.counters["complete"] = complete;
    if (static_cast<std::int64_t>(reads) > bound) {
        state.SkipWithError("more reads than 2 * ceil(size / 64 KiB) + 8");
    }
}

// records, host lines, of them shared with the database, -return.
BENCHMARK(BM_Job)
    ->ArgNames({"records", "entries", "shared", "return"})
    ->Args({200, 0, 0, 0})
    ->Args({200, 0, 0, 1})
    ->Args({200, 150, 0, 0})
    ->Args({200, 150, 0, 1})
    ->Args({50, 150, 50, 0})
    ->Args({50, 150, 50, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ferrolin

BENCHMARK_MAIN();
