// The engine session of the fuzzer on the engine's seeds and on every input the fuzzer ever found
// a fault with (the folder "regressions"): the contracts hold on each.
#include "db/fuzz/engine_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "db/fuzz/seed_databases.h"
#include "platform/fakes/fuzz_inputs.h"

namespace ferrolin {
namespace {

using ::testing::IsEmpty;

TEST(EngineSession, KeepsItsContractsOnEverySeed) {
    for (const SeedDatabase& seed : SeedDatabases()) {
        SCOPED_TRACE(seed.name);
        std::vector<std::uint8_t> file = seed.bytes;
        EXPECT_THAT(RunEngineSession(file), IsEmpty());
        EXPECT_GE(file.size(), seed.bytes.size());
    }
}

// The seeds hold what their names say: the tree's session appends one host (432 bytes and its
// prefix) and writes a named record with data and the three insertions.
TEST(EngineSession, TheTreeSeedIsReadAndWrittenLikeARealDatabase) {
    const std::vector<SeedDatabase> seeds = SeedDatabases();
    const auto tree = std::find_if(seeds.begin(), seeds.end(), [](const SeedDatabase& seed) {
        return seed.name == "tree.pdb";
    });
    ASSERT_NE(tree, seeds.end());
    std::vector<std::uint8_t> file = tree->bytes;
    EXPECT_THAT(RunEngineSession(file), IsEmpty());
    const std::size_t appendedHost = 256 + 16 + 432;
    const std::size_t namedRecord = 256 + 264 + 16 + 100;
    EXPECT_EQ(file.size(), tree->bytes.size() + appendedHost + namedRecord + std::size_t{3} * 256);
}

TEST(EngineSession, KeepsItsContractsOnEveryFormerFinding) {
    const std::filesystem::path folder = FERROLIN_FUZZ_REGRESSIONS;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<FuzzInput> findings = ReadFuzzInputs(folder);
    for (const FuzzInput& finding : findings) {
        SCOPED_TRACE(finding.name);
        std::vector<std::uint8_t> file(finding.bytes.begin(), finding.bytes.end());
        EXPECT_THAT(RunEngineSession(file), IsEmpty());
    }
    std::printf("%zu former findings replayed\n", findings.size());
}

}  // namespace
}  // namespace ferrolin
