#include "app/hosts_file_name.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fakes/fixed_process.h"
#include "platform/fakes/memory_file_system.h"
#include "platform/fakes/memory_registry.h"

namespace ferrolin {
namespace {

// The same path that kWineValue gives when SystemRoot is "C:\windows" and "\hosts" is appended.
const std::string kSystemHosts = "C:\\windows\\system32\\drivers\\etc\\hosts";

struct NameCase {
    const char* name;
    std::vector<std::string> files;             // the files that exist
    std::optional<RegistryValue> dataBasePath;  // empty: no such value
    std::string systemFolder;
    std::string expected;
    std::uint32_t platform = 2;  // the NT family
};

// GoogleTest finds this function by argument-dependent lookup and shows the case's name when it
// prints the parameter.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class GetHostsFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(GetHostsFileNameTest, FindsTheFileThatWindowsReads) {
    const NameCase& c = GetParam();
    MemoryFileSystem fs;
    for (const std::string& file : c.files) {
        const std::string folder = file.substr(0, file.rfind('\\'));
        ASSERT_EQ(fs.CreateFolderTree(folder), kErrorSuccess);
        std::unique_ptr<BinaryFile> handle;
        ASSERT_EQ(fs.OpenBinary(file, BinaryOpenMode::Create, handle), kErrorSuccess);
        ASSERT_EQ(handle->Close(), kErrorSuccess);
    }
    MemoryRegistry registry;
    registry.AddKey(std::string(kTcpipParametersKey));
    if (c.dataBasePath) {
        registry.Set("System\\CurrentControlSet\\Services\\Tcpip\\Parameters", "databasepath",
                     *c.dataBasePath);
    }
    FixedProcess process;
    process.variables = {{"SystemRoot", "C:\\windows"}};
    process.systemFolder = c.systemFolder;
    process.version.platformId = c.platform;
    EXPECT_EQ(GetHostsFileName(fs, registry, process), c.expected);
}

const std::string kWindows = "c:\\windows\\hosts";
const std::string kNt = "c:\\winnt\\system32\\drivers\\etc\\hosts";
const RegistryValue kWineValue = Sz("%SystemRoot%\\system32\\drivers\\etc");

INSTANTIATE_TEST_SUITE_P(
    Names, GetHostsFileNameTest,
    ::testing::Values(
        // What any program left in the old places is never read by the NT family's resolver.
        NameCase{"OnNtOldNamesAreNotRead",
                 {kWindows, kNt, kSystemHosts},
                 kWineValue,
                 "C:\\other\\system32",
                 kSystemHosts},
        NameCase{"On9xTheWindowsFolderFirst",
                 {kWindows, kNt, kSystemHosts},
                 kWineValue,
                 "C:\\windows\\system32",
                 kWindows,
                 1},
        NameCase{
            "On9xThenTheNtName", {kNt, kSystemHosts}, kWineValue, "C:\\windows\\system32", kNt, 1},
        NameCase{"On9xTheNtNameWhenNeitherExists",
                 {kSystemHosts},
                 kWineValue,
                 "C:\\windows\\system32",
                 kNt,
                 1},
        NameCase{"RegistryFolderWithBackslash",
                 {},
                 Sz("D:\\etc\\"),
                 "C:\\windows\\system32",
                 "D:\\etc\\hosts"},
        NameCase{"WithoutTheValueTheSystemFolder",
                 {},
                 std::nullopt,
                 "C:\\WINDOWS\\system32",
                 "C:\\WINDOWS\\system32\\drivers\\etc\\hosts"},
        NameCase{"AnEmptyValueIsNone",
                 {},
                 Sz(""),
                 "C:\\WINDOWS\\system32",
                 "C:\\WINDOWS\\system32\\drivers\\etc\\hosts"},
        NameCase{"ANumberIsNone",
                 {},
                 Dword(),
                 "C:\\WINDOWS\\system32",
                 "C:\\WINDOWS\\system32\\drivers\\etc\\hosts"},
        NameCase{"NothingKnownTheNtName", {}, std::nullopt, "", kNt}),
    [](const auto& param) { return std::string(param.param.name); });

// No key is added, so opening it fails and the system folder decides. That folder ends in a
// backslash here, which must not appear twice in the result.
TEST(GetHostsFileName, WithoutTheRegistryKeyTheSystemFolder) {
    MemoryFileSystem fs;
    MemoryRegistry registry;
    FixedProcess process;
    process.systemFolder = "C:\\WINDOWS\\system32\\";
    EXPECT_EQ(GetHostsFileName(fs, registry, process),
              "C:\\WINDOWS\\system32\\drivers\\etc\\hosts");
}

TEST(UnreadHostsFiles, NamesTheOldFilesBesideTheOneReadOnNtOnly) {
    MemoryFileSystem fs;
    ASSERT_EQ(fs.CreateFolderTree("c:\\windows"), kErrorSuccess);
    std::unique_ptr<BinaryFile> handle;
    ASSERT_EQ(fs.OpenBinary(kWindows, BinaryOpenMode::Create, handle), kErrorSuccess);
    ASSERT_EQ(handle->Close(), kErrorSuccess);
    FixedProcess process;
    process.version.platformId = 2;
    EXPECT_EQ(UnreadHostsFiles(fs, process, kSystemHosts), std::vector<std::string>{kWindows});
    EXPECT_TRUE(UnreadHostsFiles(fs, process, kWindows).empty());
    process.version.platformId = 1;
    EXPECT_TRUE(UnreadHostsFiles(fs, process, kNt).empty());
}

TEST(ExpandVariables, SetVariablesAreReplacedEverythingElseStays) {
    FixedProcess process;
    process.variables = {{"SystemRoot", "C:\\windows"}, {"EMPTY", ""}, {"D", "E:"}};
    // EMPTY is set to an empty text and vanishes, while UNSET is not set and keeps its percent
    // signs. In "%D%%SystemRoot%" the two signs in the middle close one name and open the next.
    const std::map<std::string, std::string> cases = {
        {"%SystemRoot%\\system32\\drivers\\etc", "C:\\windows\\system32\\drivers\\etc"},
        {"%D%%SystemRoot%", "E:C:\\windows"},
        {"a%EMPTY%b", "ab"},
        {"%UNSET%\\x", "%UNSET%\\x"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"50% of %D%", "50% of E:"},
        {"", ""},
        {"no variables", "no variables"},
    };
    for (const auto& [text, expanded] : cases) {
        EXPECT_EQ(ExpandVariables(text, process), expanded) << text;
    }
}

}  // namespace
}  // namespace ferrolin
