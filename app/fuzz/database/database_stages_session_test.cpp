// The database stages of the engine's fuzzer on its seeds and on every input the fuzzer ever
// found a fault with (the engine's folder "regressions"): the contracts hold on each.
#include "app/fuzz/database/database_stages_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/fuzz/database/database_seeds.h"
#include "db/fuzz/engine_session.h"
#include "platform/fakes/fuzz_inputs.h"

namespace ferrolin {
namespace {

using ::testing::IsEmpty;

TEST(DatabaseStages, KeepContractsOnEverySeed) {
    for (const SeedDatabase& seed : DatabaseSeeds()) {
        SCOPED_TRACE(seed.name);
        // Opened with automatic creation on and off: the size of the file decides.
        for (const std::size_t extra : {0, 1}) {
            std::vector<std::uint8_t> file = seed.bytes;
            file.resize(file.size() + extra);
            EXPECT_THAT(RunDatabaseStages(file), IsEmpty());
        }
    }
}

// The engine's test runs the engine session on the engine's seeds; this one is the application's.
TEST(DatabaseStages, TheHostsDatabaseSeedKeepsTheEngineSessionsContracts) {
    const std::vector<SeedDatabase> seeds = DatabaseSeeds();
    ASSERT_EQ(seeds.back().name, "hosts-database.pdb");
    std::vector<std::uint8_t> file = seeds.back().bytes;
    EXPECT_THAT(RunEngineSession(file), IsEmpty());
    EXPECT_GE(file.size(), seeds.back().bytes.size());
}

// The stages return the two local hosts that the hosts database lacks, each a record with its
// 432-byte entry, and not the one it holds, whether the file is opened with automatic creation
// (odd size) or without; a file too short for its FileHeader stays as it was.
TEST(DatabaseStages, ReturnTheLocalHostsTheDatabaseLacks) {
    const std::vector<SeedDatabase> seeds = DatabaseSeeds();
    const auto seed = [&](const std::string& name) {
        return std::find_if(seeds.begin(), seeds.end(),
                            [&](const SeedDatabase& s) { return s.name == name; })
            ->bytes;
    };
    for (const std::size_t extra : {0, 1}) {
        SCOPED_TRACE(extra);
        std::vector<std::uint8_t> hosts = seed("hosts-database.pdb");
        hosts.resize(hosts.size() + extra);
        std::vector<std::uint8_t> file = hosts;
        EXPECT_THAT(RunDatabaseStages(file), IsEmpty());
        const std::size_t hostRecord = 256 + 16 + 432;
        EXPECT_EQ(file.size(), hosts.size() + 2 * hostRecord);
        const std::string added(file.begin() + static_cast<std::ptrdiff_t>(hosts.size()),
                                file.end());
        EXPECT_NE(added.find(std::string("\x08") + "10.9.8.7"), std::string::npos);
        EXPECT_NE(added.find(std::string("\x09") + "10.9.8.70"), std::string::npos);
        EXPECT_EQ(added.find("10.0.0.1"), std::string::npos);

        file = seed("short.pdb");
        file.resize(file.size() + extra);
        const std::vector<std::uint8_t> shortFile = file;
        EXPECT_THAT(RunDatabaseStages(file), IsEmpty());
        EXPECT_EQ(file, shortFile);
    }
}

TEST(DatabaseStages, KeepContractsOnEveryFormerFinding) {
    const std::filesystem::path folder = FERROLIN_FUZZ_REGRESSIONS;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<FuzzInput> findings = ReadFuzzInputs(folder);
    for (const FuzzInput& finding : findings) {
        SCOPED_TRACE(finding.name);
        std::vector<std::uint8_t> file(finding.bytes.begin(), finding.bytes.end());
        EXPECT_THAT(RunDatabaseStages(file), IsEmpty());
    }
    std::printf("%zu former findings replayed\n", findings.size());
}

}  // namespace
}  // namespace ferrolin
