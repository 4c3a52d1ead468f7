#include "db/testing/open_database_fixture.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "db/database_options.h"
#include "db/pointer_record.h"

namespace ferrolin {

namespace {
constexpr char kLogName[] = "test.log";
}  // namespace

OpenDatabaseFixture::OpenDatabaseFixture()
    : platform_(root_.CreatePlatform()),
      files_(platform_->Services().fileSystem),
      log_(platform_->Services().fileSystem, clock_, ui_),
      ark_(log_, engine_, clock_),
      fileName_(root_.Path("hosts.pdb")) {
    log_.SetLogEnabled(true);
    log_.SetVerbose(true);
    log_.SetLogFileName(root_.Path(kLogName));
    engine_.OpenRetry = {3, std::chrono::milliseconds(0)};  // tried again at once
}

OpenDatabaseFixture::~OpenDatabaseFixture() {
    // Nothing is detached when the test never opened the database or has closed it already.
    std::unique_ptr<BinaryFile> file = ark_.DetachFile();
    if (file) static_cast<void>(file->Close());
}

void OpenDatabaseFixture::Open(const std::string& fileName) {
    OpenDatabase(ark_, {files_, settings_}, fileName);
}

void OpenDatabaseFixture::FailEveryTry(std::uint32_t first, WinError error) {
    // Reads the attempts in force now, so a changed OpenRetry must be set before this call. With 3
    // attempts and `first` 2, the opens 2, 3 and 4 fail.
    for (std::uint32_t nth = first; nth < first + engine_.OpenRetry.attempts; ++nth) {
        files_.FailOpen(nth, error);
    }
}

std::vector<std::string> OpenDatabaseFixture::NamesInFolder() {
    std::vector<FolderEntry> entries;
    EXPECT_EQ(platform_->Services().fileSystem.ListFolder(root_.Folder(), entries), kErrorSuccess);
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries) {
        if (entry.name != kLogName) names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void OpenDatabaseFixture::Setting(const std::string& key, const std::string& value) {
    settings_.Put(kEngineSection, key, value);
}

void OpenDatabaseFixture::BuildDatabase(const std::string& fileName,
                                        const std::function<void(tDataArk&)>& fill) {
    const PointerRecordBytes header = EncodePointerRecord(NewFileHeader());
    root_.WriteBytes(fileName, std::string(header.begin(), header.end()));
    FileSystem& real = platform_->Services().fileSystem;
    std::unique_ptr<BinaryFile> file;
    if (real.OpenBinary(fileName, BinaryOpenMode::ReadWrite, file) != kErrorSuccess) {
        throw std::runtime_error("cannot open " + fileName);
    }
    // Attached directly, so that the new database is not seeded.
    const DatabaseEngine engineBefore = engine_;
    engine_.ReadOnly = false;
    Log quiet(real, clock_, ui_);
    tDataArk builder(quiet, engine_, clock_);
    builder.AttachFile(std::move(file), fileName);
    if (fill) fill(builder);
    CloseDatabase(builder);
    engine_ = engineBefore;
}

std::int32_t OpenDatabaseFixture::BuildDataDatabase(const std::string& fileName,
                                                    const std::string& first) {
    std::int32_t position = 0;
    BuildDatabase(fileName, [&](tDataArk& db) {
        db.HeaderObject.AddHeader(kDirectionDown, "System");
        db.HeaderObject.AddHeader(kDirectionDown, "Data");
        // Placed relative to the current record, so the order of these calls shapes the tree.
        db.HeaderObject.AddHeader(kDirectionRight, first);
        // Read inside the callback, while the builder still exists and the new record is current.
        position = db.Datapointer.Record.Pos;
    });
    return position;
}

std::vector<std::string> OpenDatabaseFixture::LogLines() {
    return LogFileLines(root_, root_.Path("test.log"), clock_);
}

std::vector<std::string> OpenDatabaseFixture::NewLogLines() {
    std::vector<std::string> lines = LogLines();
    // With 5 lines seen and 8 in the log, the last 3 are returned; a log shorter than before
    // returns none.
    const std::size_t seen = std::min(seenLines_, lines.size());
    seenLines_ = lines.size();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(seen));
    return lines;
}

}  // namespace ferrolin
