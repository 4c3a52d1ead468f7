/*
 * Gives each test one database object over a root folder, with in-memory settings and a log it can
 * read back line by line. Database files are built by a second object with its own log and
 * settings, so the fixture's log shows only the opens under test.
 */
#include "db/open_database_fixture.h"

#include <filesystem>
#include <stdexcept>

namespace ferrolin {

OpenDatabaseFixture::OpenDatabaseFixture()
    : platform_(root_.CreatePlatform()),
      files_(platform_->Services().fileSystem),
      log_(platform_->Services().fileSystem, clock_, ui_),
      ark_(log_, engine_, clock_),
      fileName_(root_.Path("hosts.pdb")) {
    log_.LogEnabled = true;
    log_.Verbose = true;
    log_.SetLogFileName(root_.Path("test.log"));
}

// Closes a file that the test left open directly, without the report that CloseDatabase logs.
OpenDatabaseFixture::~OpenDatabaseFixture() {
    std::unique_ptr<BinaryFile> file = ark_.DetachFile();
    if (file) file->Close();
}

void OpenDatabaseFixture::Open(const std::string& fileName) {
    OpenDatabase(ark_, {files_, settings_}, fileName);
}

void OpenDatabaseFixture::Setting(const std::string& key, const std::string& value) {
    settings_.Put("PELMORAN-SERVER", key, value);
}

void OpenDatabaseFixture::BuildDatabase(const std::string& fileName,
                                        const std::function<void(tDataArk&)>& fill) {
    // The builder shares engine_, and its open overwrites the settings there, so they are put back
    // at the end.
    const DatabaseEngine engineBefore = engine_;
    // A file left under this name would be opened, not created.
    std::filesystem::remove(root_.NativePath(fileName));
    MemorySettingsStore settings;
    settings.Put("PELMORAN-SERVER", "AutoCreateDatabase", "1");
    Log quiet(platform_->Services().fileSystem, clock_, ui_);
    tDataArk builder(quiet, engine_, clock_);
    OpenDatabase(builder, {platform_->Services().fileSystem, settings}, fileName);
    if (!builder.IsOpen()) throw std::runtime_error("cannot create " + fileName);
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
        db.HeaderObject.AddHeader(kDirectionRight, first);
        // The header just added is the current record, so this is where a later open must land.
        position = db.Datapointer.Record.Pos;
    });
    return position;
}

std::vector<std::string> OpenDatabaseFixture::LogLines() {
    return LogFileLines(root_, root_.Path("test.log"), clock_);
}

std::vector<std::string> OpenDatabaseFixture::NewLogLines() {
    std::vector<std::string> lines = LogLines();
    // The cap keeps the erase within a log shorter than before. With 5 lines seen and 8 present,
    // the last 3 are returned.
    const std::size_t seen = std::min(seenLines_, lines.size());
    seenLines_ = lines.size();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(seen));
    return lines;
}

}  // namespace ferrolin
