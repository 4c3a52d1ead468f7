/*
 * Runs ReadOptions on whole command lines against a file system that knows only a given set of
 * names, so that the existence of a file is the one outside fact that decides a result. The table
 * checks the four main options, a second test checks the name reported as missing, and a third the
 * limit on the number of arguments. IsHelpRequest is tested on its own, as it needs no files.
 */
#include "app/run_options.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/fakes/refusing_file_system.h"

namespace ferrolin {
namespace {

// Only the existence of files matters to the options; everything else is refused.
class NamedFilesOnly final : public RefusingFileSystem {
public:
    explicit NamedFilesOnly(std::set<std::string> files) : files_(std::move(files)) {}
    // The match is exact, case included, and a name outside the set counts as missing.
    bool FileExists(const std::string& path) override { return files_.count(path) != 0; }

private:
    std::set<std::string> files_;
};

// The expected values stand in the order database, unixWanted, unixFile, returnWanted.
// MissingDatabaseName is left to a test of its own below.
struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string database;
    bool unixWanted;
    std::string unixFile;
    bool returnWanted;
};

class ReadOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ReadOptionsTest, FollowsTheRules) {
    const OptionsCase& c = GetParam();
    // "-help" is among the files so that a later "-help" can be seen to be taken as a database
    // name. "b.pdb" and "v.txt" are left out on purpose: the first empties the database name, the
    // second is still accepted after "-unix", whose value is not looked up.
    NamedFilesOnly fs({"a.pdb", "x.pdb", "u.txt", "-help", "\\\\server\\data\\hosts.pdb"});
    const RunOptions options = ReadOptions(c.arguments, fs);
    EXPECT_EQ(options.DatabaseFileName, c.database);
    EXPECT_EQ(options.UnixWanted, c.unixWanted);
    EXPECT_EQ(options.UnixFileName, c.unixFile);
    EXPECT_EQ(options.ReturnWanted, c.returnWanted);
}

// The order of the arguments matters in many cases. In "-unix -unix u.txt" the second word is
// first the value of the first and then an option itself, so "u.txt" replaces it as the file name
// and is not tried as a database. With "x.pdb --debug" the unknown switch is the last candidate
// and empties the name, while the reverse order keeps "x.pdb".
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ReadOptionsTest,
    ::testing::Values(
        OptionsCase{"NoArguments", {}, "", false, "", false},
        OptionsCase{"ExistingDatabase", {"x.pdb"}, "x.pdb", false, "", false},
        OptionsCase{"UncDatabase",
                    {"\\\\server\\data\\hosts.pdb"},
                    "\\\\server\\data\\hosts.pdb",
                    false,
                    "",
                    false},
        OptionsCase{"MissingCandidateEmptiesAgain", {"a.pdb", "b.pdb"}, "", false, "", false},
        OptionsCase{"LastExistingCandidateWins", {"b.pdb", "a.pdb"}, "a.pdb", false, "", false},
        OptionsCase{
            "AllOptions", {"x.pdb", "-unix", "u.txt", "-return"}, "x.pdb", true, "u.txt", true},
        OptionsCase{"UnixValueIsNoCandidate", {"-unix", "x.pdb"}, "", true, "x.pdb", false},
        OptionsCase{"UnixAsLastArgument", {"x.pdb", "-unix"}, "x.pdb", true, "", false},
        OptionsCase{
            "UnixTwiceLaterWins", {"-unix", "u.txt", "-unix", "v.txt"}, "", true, "v.txt", false},
        OptionsCase{"UnixTakesUnixAsValue", {"-unix", "-unix", "u.txt"}, "", true, "u.txt", false},
        OptionsCase{"UnixTakesReturnAsValueAndReturnCounts",
                    {"-unix", "-return"},
                    "",
                    true,
                    "-return",
                    true},
        OptionsCase{"OptionWordsAreCaseSensitive",
                    {"x.pdb", "-Unix", "u.txt", "-RETURN"},
                    "",
                    false,
                    "",
                    false},
        OptionsCase{
            "EnvironmentSwitchAfterNameEmptiesIt", {"x.pdb", "--debug"}, "", false, "", false},
        OptionsCase{
            "EnvironmentSwitchBeforeNameKeepsIt", {"--debug", "x.pdb"}, "x.pdb", false, "", false},
        OptionsCase{"LaterHelpIsACandidate", {"x.pdb", "-help"}, "-help", false, "", false},
        OptionsCase{"EmptyArgumentIsACandidate", {"x.pdb", ""}, "", false, "", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The last candidate is named when it names no file: the default database applies then.
TEST(ReadOptions, MissingLastCandidateIsNamed) {
    NamedFilesOnly fs({"x.pdb", "u.txt"});
    // Each pair holds the arguments and the name expected as missing. A misspelt or wrongly cased
    // option such as "-retrun" is a candidate like any other and is therefore reported, but the
    // value of "-unix" is not, even when no such file exists.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, ""},
        {{"x.pdb"}, ""},
        {{"x.pdb", "-Return"}, "-Return"},
        {{"x.pdb", "-retrun"}, "-retrun"},
        {{"x.pdb", "--debug"}, "--debug"},
        {{"--debug", "x.pdb"}, ""},
        {{"\\\\server\\gone\\hosts.pdb", "-return"}, "\\\\server\\gone\\hosts.pdb"},
        {{"y.pdb", "x.pdb", "-unix", "v.txt"}, ""},
        {{"-unix", "v.txt", "-return"}, ""},
    };
    for (const auto& [arguments, missing] : cases) {
        const RunOptions options = ReadOptions(arguments, fs);
        EXPECT_EQ(options.MissingDatabaseName, missing) << testing::PrintToString(arguments);
        // With nothing missing the database name may be "x.pdb" or empty, so it is checked only in
        // the other cases.
        if (!missing.empty()) {
            EXPECT_EQ(options.DatabaseFileName, "");
        }
    }
}

TEST(ReadOptions, ArgumentsBeyondThe255thAreIgnored) {
    NamedFilesOnly fs({"x.pdb"});
    // The 254 pads are candidates that name no file, so "x.pdb" at index 254 decides the name. Of
    // the 257 arguments ReadOptions looks at indexes 0 to 254 only.
    std::vector<std::string> arguments(254, "--pad");
    arguments.push_back("x.pdb");  // the 255th
    arguments.push_back("y.pdb");  // would empty the name again
    arguments.push_back("-return");
    RunOptions options = ReadOptions(arguments, fs);
    EXPECT_EQ(options.DatabaseFileName, "x.pdb");
    EXPECT_FALSE(options.ReturnWanted);

    // "-unix" as the 255th argument has no value: the 256th is not read.
    arguments[254] = "-unix";
    arguments[255] = "u.txt";
    options = ReadOptions(arguments, fs);
    EXPECT_TRUE(options.UnixWanted);
    EXPECT_EQ(options.UnixFileName, "");
}

// The empty list must give false without a look at its first element. The words count only in
// first place and in full: a trailing blank, another case or an extra letter makes them ordinary
// arguments.
TEST(IsHelpRequest, OnlyExactlyHelpOrQuestionMarkInFirstPlace) {
    EXPECT_TRUE(IsHelpRequest({"-help"}));
    EXPECT_TRUE(IsHelpRequest({"-help", "x.pdb"}));
    EXPECT_TRUE(IsHelpRequest({"/?"}));
    EXPECT_TRUE(IsHelpRequest({"/?", "-unix", "u.txt"}));
    EXPECT_FALSE(IsHelpRequest({}));
    EXPECT_FALSE(IsHelpRequest({"x.pdb", "-help"}));
    EXPECT_FALSE(IsHelpRequest({"x.pdb", "/?"}));
    EXPECT_FALSE(IsHelpRequest({"-Help"}));
    EXPECT_FALSE(IsHelpRequest({"-help "}));
    EXPECT_FALSE(IsHelpRequest({"-?"}));
    EXPECT_FALSE(IsHelpRequest({"/?x"}));
}

}  // namespace
}  // namespace ferrolin
