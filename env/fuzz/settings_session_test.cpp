// The settings session of the fuzzer on its seeds, on a few files that reach the corners of the
// INI form, and on every input it ever found a fault with (the folder "regressions"): the
// settings file keeps its contracts on each.
#include "env/fuzz/settings_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/fakes/fuzz_inputs.h"
#include "platform/fakes/memory_file_system.h"
#include "platform/fakes/scoped_temp_root.h"

namespace ferrolin {
namespace {

using ::testing::IsEmpty;

// The contracts broken on the real file system, and on the one in memory that the fuzzer uses.
std::vector<std::string> RunOnFile(std::string_view bytes) {
    ScopedTempRoot root;
    const std::unique_ptr<SystemPlatform> platform = root.CreatePlatform();
    std::vector<std::string> broken =
        RunSettingsSession(platform->Services().fileSystem, root.Path("TARVOLEN.INI"), bytes);
    MemoryFileSystem memory;
    for (const std::string& contract :
         RunSettingsSession(memory, "C:\\Tarvolen\\etc\\TARVOLEN.INI", bytes)) {
        broken.push_back("in memory: " + contract);
    }
    return broken;
}

// Every file in `folder` but its README: how many there were.
std::size_t ReplayFolder(const std::filesystem::path& folder) {
    const std::vector<FuzzInput> inputs = ReadFuzzInputs(folder);
    for (const FuzzInput& input : inputs) {
        SCOPED_TRACE(input.name);
        EXPECT_THAT(RunOnFile(input.bytes), IsEmpty());
    }
    return inputs.size();
}

TEST(SettingsSession, KeepsItsContractsOnCornersOfTheIniForm) {
    const std::vector<std::string> files = {
        "",
        "\r\n",
        std::string("[STANDARD]\r\nLogToFile=1\0\r\nFulltNavn=x\r\n", 37),  // a zero byte
        "LogToFile=1\r\n",                                                  // before any section
        "[STANDARD\r\nLogToFile=1\r\n",                                     // unclosed section
        "[STANDARD]\r\nLogToFile\r\n=1\r\n",
        "[STANDARD]\r\nLogToFile==1\r\nFulltNavn= a = b \r\n",
        "[FOLDERS]\r\nlog_folder=C:\\old\\\r\nLOG_FOLDER=C:\\other\\\r\n",
        "[STANDARD]\r\nLogToFile=<<<END\r\n1\r\nEND\r\n",
        "\xEF\xBB\xBF[STANDARD]\nLogToFile=1",
        "\xEF\xBB\xBF",
        "[STANDARD]\r\n;LogToFile=1\r\n#FulltNavn=x\r\n",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_THAT(RunOnFile(file), IsEmpty());
    }
}

TEST(SettingsSession, KeepsItsContractsOnEverySeedAndFormerFinding) {
    EXPECT_GE(ReplayFolder(FERROLIN_SETTINGS_FUZZ_SEEDS), 4u);
    const std::size_t findings = ReplayFolder(FERROLIN_SETTINGS_FUZZ_REGRESSIONS);
    std::printf("%zu former findings replayed\n", findings);
}

}  // namespace
}  // namespace ferrolin
