// The engine over a database of 100,000 named records in one column: inserting them, searching
// the whole column for a name that is not there, and, for comparison, reading the same file from
// start to end in 64 KiB blocks. Prints the search's cost relative to the plain read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/cached_binary_file.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/pointer_record.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "textfile/log.h"

namespace ferrolin {
namespace {

constexpr int kRecordCount = 100000;

// The services one benchmark run needs, with logging off.
struct Bench {
    ScopedTempRoot root;
    std::unique_ptr<SystemPlatform> platform = root.CreatePlatform();
    Platform services = platform->Services();
    Log log{services.fileSystem, services.clock, services.ui};
    DatabaseEngine engine;
    std::string fileName = root.Path("bench.pdb");

    std::unique_ptr<BinaryFile> Open(BinaryOpenMode mode) {
        std::unique_ptr<BinaryFile> file;
        if (services.fileSystem.OpenBinary(fileName, mode, file) != 0) std::abort();
        return file;
    }

    // A new file with its FileHeader, attached to `ark` through the read cache.
    void CreateDatabase(tDataArk& ark) {
        std::unique_ptr<BinaryFile> file = Open(BinaryOpenMode::Create);
        const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
        std::uint32_t written = 0;
        file->Write(header.data(), kPointerRecordSize, written);
        ark.AttachFile(std::make_unique<CachedBinaryFile>(std::move(file)), fileName);
    }

    void Fill(tDataArk& ark) {
        for (int index = 0; index < kRecordCount; ++index) {
            ark.HeaderObject.AddHeader(kDirectionDown, "host-" + std::to_string(index));
        }
    }
};

Bench& Shared() {
    static Bench bench;
    static const bool built = [] {
        tDataArk ark(bench.log, bench.engine, bench.services.clock);
        bench.CreateDatabase(ark);
        bench.Fill(ark);
        ark.DetachFile()->Close();
        return true;
    }();
    (void)built;
    return bench;
}

void BM_AddHeader(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        tDataArk ark(bench.log, bench.engine, bench.services.clock);
        bench.CreateDatabase(ark);
        bench.Fill(ark);
        ark.DetachFile()->Close();
    }
    state.SetItemsProcessed(state.iterations() * kRecordCount);
}

// state.range(0): 1 through the read cache, 0 straight on the file.
void BM_ScanForString(benchmark::State& state) {
    Bench& bench = Shared();
    tDataArk ark(bench.log, bench.engine, bench.services.clock);
    std::unique_ptr<BinaryFile> file = bench.Open(BinaryOpenMode::ReadWrite);
    if (state.range(0) != 0) file = std::make_unique<CachedBinaryFile>(std::move(file));
    ark.AttachFile(std::move(file), bench.fileName);
    for (auto _ : state) {
        if (ark.HeaderObject.ScanForString("not there", true) != -1) std::abort();
    }
    state.counters["ReadBlock calls per scan"] =
        static_cast<double>(ark.ReadCount()) / static_cast<double>(state.iterations());
    ark.DetachFile()->Close();
}

void BM_RawRead(benchmark::State& state) {
    Bench& bench = Shared();
    std::unique_ptr<BinaryFile> file = bench.Open(BinaryOpenMode::Read);
    std::vector<std::uint8_t> block(64 * 1024);
    std::int64_t total = 0;
    for (auto _ : state) {
        file->Seek(0);
        std::uint32_t got = 0;
        do {
            file->Read(block.data(), static_cast<std::uint32_t>(block.size()), got);
            total += got;
        } while (got == block.size());
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(total);
    file->Close();
}

BENCHMARK(BM_AddHeader)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanForString)->Unit(benchmark::kMillisecond)->ArgName("cached")->Arg(1)->Arg(0);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

// Keeps the real time per iteration of every run, to print the ratio at the end.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace
}  // namespace ferrolin

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ferrolin::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto scan = reporter.times.find("BM_ScanForString/cached:1");
    const auto raw = reporter.times.find("BM_RawRead");
    if (scan != reporter.times.end() && raw != reporter.times.end() && raw->second > 0) {
        std::printf("ScanForString / raw read = %.2f\n", scan->second / raw->second);
    }
    benchmark::Shutdown();
    return 0;
}
