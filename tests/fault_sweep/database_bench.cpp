#include "tests/fault_sweep/database_bench.h"

#include <chrono>
#include <stdexcept>

#include "db/database_options.h"
#include "db/open_database.h"
#include "db/pointer_record.h"

namespace ferrolin {

namespace {
constexpr DateTime kBenchClockStart = 45000.0;
}  // namespace

DatabaseBench::DatabaseBench()
    : platform(root.CreatePlatform()),
      files(platform->Services().fileSystem),
      clock(kBenchClockStart, kOneSecond, "22.12.2024 10:00:00"),
      log(platform->Services().fileSystem, clock, ui),
      ark(log, engine, clock),
      fileName(root.Path("hosts.pdb")) {
    // A busy file is not waited for: the faults never make one.
    engine.OpenRetry = {1, std::chrono::milliseconds(0)};
}

// A file the ark still holds is taken from it and closed here, while the file systems among the
// members still exist.
DatabaseBench::~DatabaseBench() {
    std::unique_ptr<BinaryFile> file = ark.DetachFile();
    if (file) static_cast<void>(file->Close());
}

void DatabaseBench::Setting(const std::string& key, const std::string& value) {
    settings.Put(kEngineSection, key, value);
}

void DatabaseBench::Build(const std::function<void(tDataArk&)>& fill) {
    // The file header is written as raw bytes, so the file is already a database of one record
    // when the ark takes it over.
    const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
    root.WriteBytes(fileName, std::string(header.begin(), header.end()));
    std::unique_ptr<BinaryFile> file;
    if (Real().OpenBinary(fileName, BinaryOpenMode::ReadWrite, file) != kErrorSuccess) {
        throw std::runtime_error("cannot open " + fileName);
    }
    DatabaseEngine builderEngine;
    Log quiet(Real(), clock, ui);
    tDataArk builder(quiet, builderEngine, clock);
    builder.AttachFile(std::move(file), fileName);
    fill(builder);
    CloseDatabase(builder);
}

void DatabaseBench::Reopen(std::vector<std::string>& problems, DatabaseLinks& links) {
    DatabaseEngine checkEngine;
    checkEngine.OpenRetry = engine.OpenRetry;
    Log quiet(Real(), clock, ui);
    tDataArk checker(quiet, checkEngine, clock);
    OpenDatabase(checker, {Real(), settings}, fileName);
    if (!checker.IsOpen()) {
        problems.push_back("the database does not open again: IoError " +
                           std::to_string(checker.LastError()));
    }
    CloseDatabase(checker);
    links = FollowDatabaseLinks(root.ReadBytes(fileName));
}

void DatabaseBench::CheckNothingLeftBehind(std::vector<std::string>& problems) {
    std::vector<FolderEntry> entries;
    if (Real().ListFolder(root.Folder(), entries) != kErrorSuccess) {
        problems.push_back("the folder cannot be listed");
    }
    for (const FolderEntry& entry : entries) {
        const std::string path = root.Path(entry.name);
        if (path != fileName && path != fileName + ".backup") {
            problems.push_back("left behind: " + entry.name);
        }
    }
}

}  // namespace ferrolin
