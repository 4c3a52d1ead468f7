/*
 * Replays stored hosts files through RunHostsSession, then feeds hand-made entries to
 * CheckHostEntry. The replay expects an empty list of broken contracts for each input. The entry
 * cases also expect particular messages, so a checker that let everything pass would fail here.
 */
#include "app/fuzz/hosts_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fakes/fuzz_inputs.h"

namespace ferrolin {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

// Every seed and every former finding keeps all contracts.
TEST(HostsSession, SeedsAndFormerFindingsKeepEveryContract) {
    std::size_t replayed = 0;
    for (const char* folder : {FERROLIN_HOSTS_FUZZ_SEEDS, FERROLIN_HOSTS_FUZZ_REGRESSIONS}) {
        for (const FuzzInput& input : ReadFuzzInputs(folder)) {
            EXPECT_THAT(RunHostsSession(input.bytes), IsEmpty()) << folder << "/" << input.name;
            ++replayed;
        }
    }
    // The loops assert nothing when the folders yield no inputs; this lower bound keeps such a run
    // from passing.
    EXPECT_GE(replayed, 5u);
}

TEST(HostsSession, AFullTableIsTheOneErrorOfAReadableFile) {
    std::string file;
    for (int i = 0; i < 250; ++i) file += "10.0.0." + std::to_string(i % 10) + "00 h\r\n";
    EXPECT_THAT(RunHostsSession(file), IsEmpty());
}

struct EntryCase {
    const char* name;
    HostEntry entry;
    std::string broken;  // empty: every contract holds
};

class CheckHostEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(CheckHostEntryTest, TellsABrokenEntry) {
    const std::vector<std::string> broken = CheckHostEntry(GetParam().entry);
    if (GetParam().broken.empty()) {
        EXPECT_THAT(broken, IsEmpty());
    } else {
        // One fault may break several contracts, so other messages are allowed: a HostName of 32
        // characters is also cut to 31 in the 432-byte form and decodes to another entry.
        EXPECT_THAT(broken, Contains(GetParam().broken));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CheckHostEntryTest,
    ::testing::Values(
        EntryCase{"Sound", {"10.0.0.1", "alpha.example", "alpha", "note"}, ""},
        EntryCase{"HostNameTooLong",
                  {"10.0.0.1", "", std::string(32, 'h'), ""},
                  "HostName longer than its room"},
        EntryCase{"AddressTooShort",
                  {"1.2.3", "", "alpha", ""},
                  "Address not 7 to 15 characters without a blank"},
        EntryCase{"HostNameWithADot", {"10.0.0.1", "", "a.b", ""}, "HostName holds a dot"},
        EntryCase{"FullNameWithoutADotIsNotPromised", {"10.0.0.1", "nodot", "alpha", ""}, ""},
        EntryCase{"NameWithAHash", {"10.0.0.1", "a#b.c", "", ""}, "a name holds a \"#\""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace ferrolin
