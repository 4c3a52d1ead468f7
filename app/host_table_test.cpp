#include "app/host_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ferrolin {
namespace {

struct DuplicateCase {
    const char* name;
    std::vector<std::string> addresses;
    std::vector<char> origins;  // before marking
    std::string expected;       // origins after marking
};

class MarkDuplicatesTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(MarkDuplicatesTest, OnlyTheLastOfOneAddressStays) {
    const DuplicateCase& c = GetParam();
    HostTable table;
    for (std::size_t i = 0; i < c.addresses.size(); ++i) {
        AddHostEntry(table, HostEntry{c.addresses[i], "", "", ""}, c.origins[i]);
    }
    MarkDuplicates(table);
    EXPECT_EQ(std::string(table.Origin.data(), c.addresses.size()), c.expected);
    EXPECT_EQ(table.Origin[c.addresses.size()], '\0');  // entries not in use stay untouched
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkDuplicatesTest,
    ::testing::Values(
        DuplicateCase{"ThreeLocalLinesOneAddress",
                      {"10.0.0.1", "10.0.0.1", "10.0.0.1"},
                      {'H', 'H', 'H'},
                      "DDH"},
        DuplicateCase{
            "DatabaseBeatsLocal", {"10.0.0.1", "10.0.0.2", "10.0.0.1"}, {'H', 'H', 'P'}, "DHP"},
        DuplicateCase{"LowerDatabaseRecordWins", {"10.0.0.5", "10.0.0.5"}, {'P', 'P'}, "DP"},
        DuplicateCase{"CaseMatters", {"host-a.lan", "HOST-A.lan"}, {'H', 'H'}, "HH"},
        DuplicateCase{"EmptyAddressesTakePart", {"", "10.0.0.1", ""}, {'H', 'P', 'P'}, "DPP"},
        DuplicateCase{"Interleaved",
                      {"a.b.c.d", "e.f.g.h", "a.b.c.d", "e.f.g.h", "a.b.c.d"},
                      {'H', 'H', 'H', 'P', 'P'},
                      "DDDPP"},
        DuplicateCase{"NoDuplicates", {"1.1.1.1", "2.2.2.2"}, {'H', 'P'}, "HP"},
        DuplicateCase{"PrefixIsNotEqual", {"10.0.0.1", "10.0.0.10"}, {'H', 'H'}, "HH"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MarkDuplicates, EmptyTableStaysEmpty) {
    HostTable table;
    MarkDuplicates(table);
    EXPECT_EQ(table.Count, 0);
    EXPECT_EQ(table.Origin[0], '\0');
}

}  // namespace
}  // namespace ferrolin
