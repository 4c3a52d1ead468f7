/*
 * Checks which entries MarkDuplicates turns into 'D', first on small named tables, then on random
 * ones. TableOf builds a table from addresses and a string with one origin letter for each, and
 * Origins reads the outcome back in the same form. The random tables are held against
 * PairwiseOrigins, which reaches the result by comparing every pair.
 */
#include "app/host_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ferrolin {
namespace {

// Character i of both origin strings belongs to addresses[i], so all three have the same length.
struct DuplicateCase {
    const char* name;
    std::vector<std::string> addresses;
    std::string origins;   // before marking
    std::string expected;  // origins after marking
};

// Fills the table through AddHostEntry, which keeps Count in step with the vectors. `origins`
// needs a letter for each address; LocalCount stays 0, as MarkDuplicates does not use it.
HostTable TableOf(const std::vector<std::string>& addresses, const std::string& origins) {
    HostTable table;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        AddHostEntry(table, HostEntry{addresses[i], "", "", ""}, origins[i]);
    }
    return table;
}

std::string Origins(const HostTable& table) {
    return std::string(table.Origin.begin(), table.Origin.end());
}

class MarkDuplicatesTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(MarkDuplicatesTest, OnlyTheLastOfOneAddressStays) {
    const DuplicateCase& c = GetParam();
    HostTable table = TableOf(c.addresses, c.origins);
    MarkDuplicates(table);
    EXPECT_EQ(Origins(table), c.expected);
    // An entry that gives way keeps its place and is still counted; only its letter changes.
    EXPECT_EQ(table.Count, static_cast<std::int32_t>(c.addresses.size()));
}

// In "Interleaved" the last a.b.c.d is at index 4 and the last e.f.g.h at index 3, so indices 0 to
// 2 become 'D' and HHHPP turns into DDDPP. The case names become part of the test names, so they
// must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkDuplicatesTest,
    ::testing::Values(
        DuplicateCase{
            "ThreeLocalLinesOneAddress", {"10.0.0.1", "10.0.0.1", "10.0.0.1"}, "HHH", "DDH"},
        DuplicateCase{"DatabaseBeatsLocal", {"10.0.0.1", "10.0.0.2", "10.0.0.1"}, "HHP", "DHP"},
        DuplicateCase{"LowerDatabaseRecordWins", {"10.0.0.5", "10.0.0.5"}, "PP", "DP"},
        DuplicateCase{"CaseMatters", {"host-a.lan", "HOST-A.lan"}, "HH", "HH"},
        DuplicateCase{"EmptyAddressesTakePart", {"", "10.0.0.1", ""}, "HPP", "DPP"},
        DuplicateCase{"Interleaved",
                      {"a.b.c.d", "e.f.g.h", "a.b.c.d", "e.f.g.h", "a.b.c.d"},
                      "HHHPP",
                      "DDDPP"},
        DuplicateCase{"NoDuplicates", {"1.1.1.1", "2.2.2.2"}, "HP", "HP"},
        DuplicateCase{"PrefixIsNotEqual", {"10.0.0.1", "10.0.0.10"}, "HH", "HH"},
        // A removed host's line takes no part: the user's own line keeps its place.
        DuplicateCase{"RemovedLineAfterOwnLine", {"10.0.0.9", "10.0.0.9"}, "HD", "HD"},
        DuplicateCase{"RemovedLineBeforeOwnLine", {"10.0.0.9", "10.0.0.9"}, "DH", "DH"},
        DuplicateCase{"RemovedLineBetween", {"10.0.0.9", "10.0.0.9", "10.0.0.9"}, "HDP", "DDP"},
        DuplicateCase{"OnlyRemovedLines", {"10.0.0.9", "10.0.0.9"}, "DD", "DD"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MarkDuplicates, EmptyTableStaysEmpty) {
    HostTable table;
    MarkDuplicates(table);
    EXPECT_EQ(table.Count, 0);
    EXPECT_TRUE(table.Origin.empty());
}

// The rule as it is stated: each entry in turn gives way to any other entry of its address that
// has not given way yet.
std::string PairwiseOrigins(const std::vector<std::string>& addresses, std::string origins) {
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        for (std::size_t j = 0; j < addresses.size(); ++j) {
            // The letters are read while they change, and that leaves the last entry standing:
            // with HHH on one address, the first two each find another that is not 'D', but the
            // third finds both gone and stays.
            if (j != i && origins[j] != kOriginDuplicate && addresses[i] == addresses[j]) {
                origins[i] = kOriginDuplicate;
            }
        }
    }
    return origins;
}

TEST(MarkDuplicates, GivesThePairwiseResultOnRandomTables) {
    // The fixed seed gives the same engine output on every run, so a failing round can be
    // repeated.
    std::mt19937 random(20261226);
    const std::string kinds = "HPD";
    for (int round = 0; round < 300; ++round) {
        const auto size = std::uniform_int_distribution<std::size_t>(0, 40)(random);
        const auto spread = std::uniform_int_distribution<int>(1, 12)(random);
        std::vector<std::string> addresses;
        std::string origins;
        for (std::size_t i = 0; i < size; ++i) {
            addresses.push_back("10.0.0." +
                                std::to_string(std::uniform_int_distribution<>(0, spread)(random)));
            // 'D' is drawn too, so entries that take no part turn up before, between and after the
            // others.
            origins += kinds[std::uniform_int_distribution<std::size_t>(0, 2)(random)];
        }
        HostTable table = TableOf(addresses, origins);
        MarkDuplicates(table);
        ASSERT_EQ(Origins(table), PairwiseOrigins(addresses, origins)) << "before: " << origins;
    }
}

}  // namespace
}  // namespace ferrolin
