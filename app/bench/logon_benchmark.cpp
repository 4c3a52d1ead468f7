// A logon on a PC that ran before, as most logons are: its hosts file, what the database gave and
// the list kept from the last full read lie beside each other, and the database's "Hosts" list
// holds `hosts` records. Between that run and this one the central list stayed as it was, or one
// host was added, removed or moved in it (as pdbtool does it); or the PC returns 10 entries of its
// own (`hosts` counting them) with no other writer.
//
// Counted per logon: the calls that reach the database file (each a round trip to the file
// server) and the bytes read from it, in all and while the write lock is held. Each case fails
// when it passes its ceilings: nothing new, 4 calls and 4 KiB at every size; one change, the
// check and a full read, with no more calls than a full read without a kept list (measured first)
// and the check's three; a return of 10, its calls counted out and fewer than 8 KiB read under the
// lock.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/hosts_database.h"
#include "app/hosts_list.h"
#include "app/kept_list.h"
#include "app/remembered_hosts.h"
#include "app/testing/hosts_database_builder.h"
#include "db/data_ark.h"
#include "db/database_engine.h"
#include "db/open_database.h"
#include "db/write_lock.h"
#include "platform/fakes/counting_file_system.h"
#include "platform/fakes/fixed_process.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/recording_user_interface.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"
#include "textfile/testing/discarding_logger.h"

namespace ferrolin {
namespace {

const std::string kLogonHosts = "C:\\windows\\system32\\drivers\\etc\\hosts";
constexpr int kLogonHostsLines = 150;
constexpr int kReturned = 10;

enum Change { kNothing = 0, kAdded = 1, kRemoved = 2, kMoved = 3, kReturn = 4 };

std::string HostAddress(int index) {
    return "10." + std::to_string(index / 62500) + "." + std::to_string(index / 250 % 250) + "." +
           std::to_string(index % 250 + 1);
}

HostEntry Central(int index) {
    const std::string name = "db-" + std::to_string(index);
    return HostEntry{HostAddress(index), name + ".example", name, "central"};
}

// One change of the list, with the lock, as pdbtool makes it.
void ChangeList(FileSystem& files, Clock& clock, const std::string& fileName, int hosts,
                Change change) {
    MemorySettingsStore settings;
    DiscardingLogger log;
    DatabaseEngine engine;
    tDataArk db(log, engine, clock);
    OpenDatabase(db, {files, settings}, fileName);
    {
        const WriteLock lock(db);
        std::optional<HostList> list = ReadHostList(db);
        if (lock.Held() && list) {
            if (change == kAdded) AppendHostRecord(db, *list, Central(hosts + 1));
            if (change == kRemoved) RemoveHostRecord(db, *list, list->records.size() / 2);
            if (change == kMoved) {
                HostEntry moved = Central(hosts / 2);
                moved.Address = HostAddress(hosts + 2);
                ReplaceHostRecord(db, *list, list->records[list->records.size() / 2].position,
                                  moved);
            }
            if (change == kNothing) HostListChange stamped(db, list->header);
        }
    }
    CloseDatabase(db);
}

// The check of the kept list: open, the header's record, close.
constexpr std::int64_t kCheckTrips = 3;
// A logon on the kept list: the existence test of the database's name (the command line's) and
// the check.
constexpr std::int64_t kKeptTrips = 1 + kCheckTrips;
constexpr std::int64_t kKeptBytes = 4 * 1024;
// A return of 10 on the kept list: the logon, then the open of a writing run (open, size, one
// read), the lock and its size, the header and the last record, the writes (the stamp, the
// records in one, the link, the stamp), the unlock and the close.
constexpr std::int64_t kReturnTrips = kKeptTrips + 3 + 2 + 2 + 4 + 2;

// hosts, change, ceiling of round trips (0: a full read's and the check's), ceiling of bytes read
// (0: twice what the engine asked for, and the check's record).
void BM_Logon(benchmark::State& state) {
    const int hosts = static_cast<int>(state.range(0));
    const auto change = static_cast<Change>(state.range(1));
    const std::int64_t tripCeiling = state.range(2);
    const std::int64_t byteCeiling = state.range(3);
    // The list holds `hosts` records at the logon measured, the returned ones counted.
    const int central = change == kReturn  ? hosts - kReturned
                        : change == kAdded ? hosts - 1
                                           : hosts;

    ScopedTempRoot root;
    const std::unique_ptr<SystemPlatform> system = root.CreatePlatform();
    const Platform real = system->Services();
    const std::string fileName = root.Path("hosts.pdb");
    std::vector<HostRecord> column;
    for (int i = 0; i < central; ++i) column.emplace_back(Central(i));
    BuildHostsDatabase(real.fileSystem, real.clock, fileName, column);
    ChangeList(real.fileSystem, real.clock, fileName, hosts, kNothing);  // stamped once
    std::string hostsFile;
    for (int line = 0; line < kLogonHostsLines; ++line) {
        hostsFile +=
            change == kReturn && line < kReturned
                ? "192.168.9." + std::to_string(line + 1) + "\tpc-" + std::to_string(line) + "\r\n"
                : "# comment line " + std::to_string(line) + "\r\n";
    }
    root.WriteBytes(kLogonHosts, change == kReturn ? "" : hostsFile);  // the entries come later

    CountingFileSystem counted(real.fileSystem, fileName);
    RecordingUserInterface ui;
    FixedProcess process;
    process.arguments = {fileName};
    if (change == kReturn) process.arguments.push_back("-return");
    Platform platform{counted, real.registry, ui, real.clock, process, real.eventLog};
    DiscardingLogger log;
    MemorySettingsStore settings;
    DatabaseEngine engine;
    const FolderPath folderPath = [&root](const std::string& name) {
        root.MakeFolder(root.Path(name));
        return root.Path(name) + "\\";
    };
    const auto logon = [&](HostsDatabase& stages) {
        const auto table = std::make_unique<HostTable>();
        RunOptions options;
        return RunForm1(platform, log, options, *table, stages) == kExitSuccess;
    };
    const auto firstLogon = [&] {
        tDataArk ark(log, engine, real.clock);
        HostsDatabase stages(ark, {counted, settings}, folderPath, log);
        if (!logon(stages)) state.SkipWithError("the first logon did not run to its end");
    };
    firstLogon();
    if (change == kReturn) root.WriteBytes(kLogonHosts, hostsFile);
    if (change != kNothing && change != kReturn) {
        ChangeList(real.fileSystem, real.clock, fileName, hosts, change);
    }
    const std::vector<std::string> names = {fileName, kLogonHosts, KeptListFileName(kLogonHosts),
                                            RememberedFileName(kLogonHosts)};
    std::map<std::string, std::string> before;
    for (const std::string& name : names) before[name] = root.ReadBytes(name);
    // A full read's own cost, without a kept list to check first: the ceiling of a changed list
    // is that and the check's three calls.
    std::filesystem::remove(root.NativePath(KeptListFileName(kLogonHosts)));
    counted.ResetCounts();
    firstLogon();
    const std::int64_t fullRead = counted.Counts().RoundTrips();
    const std::int64_t ceiling = tripCeiling > 0 ? tripCeiling : fullRead + kCheckTrips;

    RoundTripCounts counts;
    std::int64_t asked = 0;
    bool kept = false;
    bool complete = true;
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& [name, bytes] : before) root.WriteBytes(name, bytes);
        counted.ResetCounts();
        state.ResumeTiming();
        const auto ark = std::make_unique<tDataArk>(log, engine, real.clock);
        HostsDatabase stages(*ark, {counted, settings}, folderPath, log);
        complete = logon(stages) && complete;
        state.PauseTiming();
        counts = counted.Counts();
        asked = ark->BytesRead;
        kept = stages.UsedKeptList();
        state.ResumeTiming();
    }
    // A return opens the database as any writing run does, which reads what it reads; its
    // ceiling is what it reads under the lock.
    const std::int64_t bytesBound = byteCeiling > 0 ? byteCeiling
                                    : change == kReturn
                                        ? static_cast<std::int64_t>(counts.bytesRead)
                                        : 2 * asked + 256;
    state.counters["round_trips"] = counts.RoundTrips();
    state.counters["ceiling"] = static_cast<double>(ceiling);
    state.counters["full_read"] = static_cast<double>(fullRead);
    state.counters["bytes_read"] = static_cast<double>(counts.bytesRead);
    state.counters["bytes_bound"] = static_cast<double>(bytesBound);
    state.counters["read_locked"] = static_cast<double>(counts.bytesReadLocked);
    state.counters["kept_list"] = kept ? 1 : 0;
    if (!complete) state.SkipWithError("a logon did not run to its end");
    if (counts.RoundTrips() > ceiling) state.SkipWithError("more round trips than the ceiling");
    if (static_cast<std::int64_t>(counts.bytesRead) > bytesBound) {
        state.SkipWithError("more bytes read than the ceiling");
    }
    if (kept != (change == kNothing || change == kReturn)) {
        state.SkipWithError(kept ? "the kept list was taken for a changed list"
                                 : "the kept list was not taken");
    }
    if (change == kReturn && counts.bytesReadLocked >= 8 * 1024) {
        state.SkipWithError("8 KiB or more read under the lock");
    }
}

void LogonCases(benchmark::internal::Benchmark* bench) {
    for (const std::int64_t hosts : {200, 1000, 10000}) {
        bench->Args({hosts, kNothing, kKeptTrips, kKeptBytes});
        for (const Change change : {kAdded, kRemoved, kMoved}) {
            bench->Args({hosts, change, 0, 0});
        }
        bench->Args({hosts, kReturn, kReturnTrips, 0});
    }
}

BENCHMARK(BM_Logon)
    ->ArgNames({"hosts", "change", "ceiling", "byte_ceiling"})
    ->Apply(LogonCases)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ferrolin
