#include "tools/pdbtool/testing/pdbtool_test_fixture.h"

#include <iostream>
#include <sstream>
#include <stdexcept>

#include "db/byte_order.h"
#include "db/database_options.h"
#include "db/open_database.h"
#include "tools/pdbtool/pdbtool.h"
#include "tools/pdbtool/tool_log.h"

namespace ferrolin {

PdbToolFixture::PdbToolFixture()
    : system_(root_.CreatePlatform()),
      platform_(system_->Services()),
      db_(root_.Path("hosts.pdb")) {}

ToolRun PdbToolFixture::Run(const std::vector<std::string>& arguments) {
    return RunUnreadableSettings(arguments, "", kErrorSuccess);
}

ToolRun PdbToolFixture::RunUnreadableSettings(const std::vector<std::string>& arguments,
                                              const std::string& unreadable, WinError error) {
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.code = RunPdbTool(arguments, platform_, settings_, out, err, lockWait_,
                          SettingsLoad{unreadable, error});
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::string PdbToolFixture::RunOk(const std::vector<std::string>& arguments) {
    const ToolRun run = Run(arguments);
    // Expectations rather than assertions, because a function that returns a value cannot use
    // ASSERT; after a failure the test goes on with whatever output there was.
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
}

void PdbToolFixture::CreateWithoutList() {
    settings_.Put(kEngineSection, kAutoCreateDatabaseKey, "1");
    ToolLog log(std::cerr, false);
    DatabaseEngine engine;
    tDataArk ark(log, engine, platform_.clock);
    OpenDatabase(ark, DatabaseServices{platform_.fileSystem, settings_}, db_);
    ASSERT_TRUE(ark.IsOpen());
    CloseDatabase(ark);
    settings_.Put(kEngineSection, kAutoCreateDatabaseKey, "");
}

PointerRecord PdbToolFixture::RecordAt(std::int32_t position) const {
    const std::string bytes = Bytes();
    // The whole record must fit: the first host of a new database is at 21652 and ends at 21908,
    // exactly the file size with one host.
    if (position < 0 || static_cast<std::size_t>(position) + kPointerRecordSize > bytes.size()) {
        throw std::runtime_error("no record at " + std::to_string(position));
    }
    PointerRecordBytes image{};
    std::copy_n(bytes.begin() + position, kPointerRecordSize, image.begin());
    return DecodePointerRecord(image);
}

void PdbToolFixture::Poke(std::int64_t position, const std::string& bytes) const {
    std::string content = Bytes();
    // A position past the end grows the file, with zero bytes in the gap; otherwise bytes are
    // overwritten in place and the size stays.
    if (content.size() < static_cast<std::size_t>(position) + bytes.size()) {
        content.resize(static_cast<std::size_t>(position) + bytes.size(), '\0');
    }
    content.replace(static_cast<std::size_t>(position), bytes.size(), bytes);
    root_.WriteBytes(db_, content);
}

void PdbToolFixture::PokeI32(std::int64_t position, std::int32_t value) const {
    std::uint8_t bytes[4];
    PutI32(bytes, value);
    Poke(position, std::string(reinterpret_cast<const char*>(bytes), 4));
}

}  // namespace ferrolin
