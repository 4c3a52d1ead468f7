// The whole job of one run, as a PC does it at logon: the hosts database opened, its "Hosts"
// column read behind the lines of the hosts file, "-return" (when asked), the database closed and
// the hosts file written. The database is a seeded one whose column holds `records` records,
// found after `before` other named records in the search order; the hosts file has 150 lines,
// `entries` of them host lines (the rest comments), the first `shared` with addresses the
// database has too. Each job starts from the same two files.
//
// What a PC waits for on a file server is the number of calls that reach the database file, each
// a round trip: they are counted by a wrapper of the file system and checked against a ceiling
// for each case, as are the bytes read against twice what the engine asked for. Counters per job:
// round trips (and of them opens, size queries, reads, writes, locks), bytes read, the ceilings,
// the file's size, and whether the job ran to its end (a table of more than 200 entries stops it).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/hosts_database.h"
#include "app/testing/hosts_database_builder.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/open_database.h"
#include "platform/fakes/counting_file_system.h"
#include "platform/fakes/fixed_process.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "textfile/testing/discarding_logger.h"

namespace ferrolin {
namespace {

constexpr int kHostsLines = 150;
const std::string kHostsFile = "C:\\windows\\system32\\drivers\\etc\\hosts";

std::string Address(int index) {
    return "10." + std::to_string(index / 250) + "." + std::to_string(index % 250) + ".1";
}

// Puts `count` named records in front of "Hosts" in the search order: below the placeholder that
// a new database holds right of "Data", which the search enters before it reaches "Hosts".
void AddRecordsBeforeHosts(FileSystem& files, Clock& clock, const std::string& fileName,
                           int count) {
    if (count == 0) return;
    MemorySettingsStore settings;
    DiscardingLogger log;
    DatabaseEngine engine;
    tDataArk db(log, engine, clock);
    OpenDatabase(db, {files, settings}, fileName);
    for (int i = 0; i < count; ++i) {
        db.HeaderObject.AddHeader(kDirectionDown, "Archive " + std::to_string(i));
    }
    CloseDatabase(db);
}

std::string HostsFile(int records, int entries, int shared) {
    std::string hosts;
    for (int line = 0; line < kHostsLines; ++line) {
        if (line < entries) {
            const int index = line < shared ? line : records + line;
            hosts += Address(index) + "\tpc-" + std::to_string(line) + "\r\n";
        } else {
            hosts += "# comment line " + std::to_string(line) + "\r\n";
        }
    }
    return hosts;
}

// records, other records before "Hosts", host lines, of them shared, -return, round-trip ceiling
// (0: none).
void BM_Job(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const int before = static_cast<int>(state.range(1));
    const int entries = static_cast<int>(state.range(2));
    const int shared = static_cast<int>(state.range(3));
    const bool returnWanted = state.range(4) != 0;
    const std::int64_t ceiling = state.range(5);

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
    AddRecordsBeforeHosts(real.fileSystem, real.clock, fileName, before);
    const std::string database = root.ReadBytes(fileName);
    const std::string hosts = HostsFile(records, entries, shared);

    CountingFileSystem counted(real.fileSystem, fileName);  // the database file only
    RecordingUserInterface ui;
    FixedProcess process;
    process.arguments = {fileName};
    if (returnWanted) process.arguments.push_back("-return");
    Platform platform{counted, real.registry, ui, real.clock, process, real.eventLog};
    DiscardingLogger log;
    MemorySettingsStore settings;
    DatabaseEngine engine;
    const FolderPath folderPath = [&root](const std::string& name) {
        root.MakeFolder(root.Path(name));
        return root.Path(name) + "\\";
    };

    RoundTripCounts counts;
    std::int64_t asked = 0;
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
        counts = counted.Counts();
        asked = ark->BytesRead;
        size = static_cast<std::int64_t>(root.ReadBytes(fileName).size());
        state.ResumeTiming();
    }
    state.counters["round_trips"] = counts.RoundTrips();
    state.counters["ceiling"] = static_cast<double>(ceiling);
    state.counters["opens"] = counts.opens;
    state.counters["sizes"] = counts.sizes;
    state.counters["reads"] = counts.reads;
    state.counters["writes"] = counts.writes;
    state.counters["locks"] = counts.locks;
    state.counters["bytes_read"] = static_cast<double>(counts.bytesRead);
    state.counters["bytes_bound"] = static_cast<double>(2 * asked);
    state.counters["file_bytes"] = static_cast<double>(size);
    state.counters["complete"] = complete;
    if (complete == 0) state.SkipWithError("the job did not run to its end");
    if (ceiling > 0 && counts.RoundTrips() > ceiling) {
        state.SkipWithError("more round trips than the ceiling");
    }
    if (static_cast<std::int64_t>(counts.bytesRead) > 2 * asked) {
        state.SkipWithError("more bytes read than twice what the engine asked for");
    }
}

// The ceilings: a plain run 6; "-return" with nothing to return the same; "-return" of k entries
// the plain run + 6 + 2k; a "Hosts" list behind 100,000 other records only its bytes.
constexpr std::int64_t kPlain = 6;
constexpr std::int64_t Returning(std::int64_t k) {
    return kPlain + 6 + 2 * k;
}

// records, before, host lines, of them shared, -return, ceiling.
BENCHMARK(BM_Job)
    ->ArgNames({"records", "before", "entries", "shared", "return", "ceiling"})
    ->Args({200, 0, 0, 0, 0, kPlain})
    ->Args({200, 0, 0, 0, 1, kPlain})
    ->Args({190, 0, 10, 0, 1, Returning(10)})
    ->Args({150, 0, 50, 0, 1, Returning(50)})
    ->Args({50, 0, 150, 50, 0, kPlain})
    ->Args({50, 0, 150, 50, 1, Returning(100)})
    ->Args({200, 100000, 0, 0, 0, 0})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ferrolin

BENCHMARK_MAIN();
