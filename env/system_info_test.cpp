/*
 * Checks the SystemInfo queries against an in-memory registry and a fixed process, which each test
 * fills before it asks. Queries read their sources afresh, so a test can change a value and ask
 * the same object again. The user name is the exception: its first answer sticks, and checking
 * another name takes a new object. The address search runs as a table with new fakes for each row,
 * and outside Windows a last test runs queries over a registry kept in a text file.
 */
#include "env/system_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/fakes/fixed_process.h"
#include "platform/fakes/memory_registry.h"
#include "platform/fakes/scoped_temp_root.h"
#include "platform/platform.h"

namespace ferrolin {
namespace {

// Spelled "Tcpip" where the queries say "TCPIP"; the lookups still succeed because the fake
// registry ignores case in key paths.
const std::string kTcpip = "System\\CurrentControlSet\\Services\\Tcpip\\Parameters";
const std::string kInterfaces = kTcpip + "\\Interfaces";

// GoogleTest builds a new fixture for each test, so the overrides and the user-name cache start
// empty.
class SystemInfoTest : public ::testing::Test {
protected:
    // The fakes must stay declared before info, which keeps references to them: they are then
    // built first and destroyed last.
    MemoryRegistry registry;
    FixedProcess process;
    SystemInfo info{registry, process};
};

TEST_F(SystemInfoTest, OsDescriptionNamesThePlatformAndTheVersionNumbers) {
    // Each row gives platform, major, minor and build. Platforms 0 to 5 come from the name table,
    // 6 is the first number past it, and the last row checks that the largest 32-bit value is
    // printed unsigned.
    const struct {
        OsVersion version;
        std::string expected;
    } cases[] = {
        {{2, 5, 1, 2600}, "Windows NT/2000/XP Version: 5.1 Build: 2600"},
        {{2, 10, 0, 19045}, "Windows NT/2000/XP Version: 10.0 Build: 19045"},
        {{1, 4, 90, 3000}, "Windows 95/98/ME Version: 4.90 Build: 3000"},
        {{0, 3, 10, 0}, "Windows Win32 Version: 3.10 Build: 0"},
        {{3, 1, 2, 3}, "Ukjent Version: 1.2 Build: 3"},
        {{4, 1, 2, 3}, "Ukjent 2 Version: 1.2 Build: 3"},
        {{5, 1, 2, 3}, "Ukjent 3 Version: 1.2 Build: 3"},
        {{6, 1, 2, 3}, "Ukjent (6) Version: 1.2 Build: 3"},
        {{4294967295u, 4294967295u, 0, 4294967295u},
         "Ukjent (4294967295) Version: 4294967295.0 Build: 4294967295"},
    };
    for (const auto& c : cases) {
        process.version = c.version;
        EXPECT_EQ(info.OsDescription(), c.expected) << c.version.platformId;
    }
}

TEST_F(SystemInfoTest, UserOverrideGivesTheUserNameForTheWholeRun) {
    process.variables["USERNAME"] = "kari";
    info.UserOverride = "ola";
    EXPECT_EQ(info.CurrentUserName(), "OLA");
    EXPECT_EQ(info.CachedUserName(), "ola");
    // Both sources change after the first call, but the cache already holds "ola", so neither is
    // read again.
    info.UserOverride = "per";
    process.variables["USERNAME"] = "nils";
    EXPECT_EQ(info.CurrentUserName(), "OLA");
    EXPECT_EQ(info.CachedUserName(), "ola");
}

TEST_F(SystemInfoTest, UserNameComesFromTheLogonUserInUpperCase) {
    // With no override and no logon key, the name comes from the environment. It is cached in its
    // original case and put in upper case on return, here with letters outside ASCII.
    process.variables["USERNAME"] = std::string("bjørn åsmund æ"_cp);
    EXPECT_EQ(info.CurrentUserName(), std::string("BJØRN ÅSMUND Æ"_cp));
    EXPECT_EQ(info.CachedUserName(), std::string("bjørn åsmund æ"_cp));
    // Fixed by the first call: a later logon user does not change it.
    process.variables["USERNAME"] = "nils";
    EXPECT_EQ(info.CurrentUserName(), std::string("BJØRN ÅSMUND Æ"_cp));
}

TEST_F(SystemInfoTest, UserNameFallsBackToBruker) {
    EXPECT_EQ(info.CurrentUserName(), "BRUKER");
    EXPECT_EQ(info.CachedUserName(), "BRUKER");
    // The fallback was cached by the first call, so a USERNAME set now comes too late.
    process.variables["USERNAME"] = "kari";
    EXPECT_EQ(info.CurrentUserName(), "BRUKER");
}

TEST_F(SystemInfoTest, UserNameIsCutTo63Characters) {
    info.UserOverride = std::string(70, 'x');
    EXPECT_EQ(info.CurrentUserName(), std::string(63, 'X'));
    EXPECT_EQ(info.CachedUserName(), std::string(63, 'x'));

    // A second object is needed because info has already fixed its name. The 65 characters pass
    // the logon query's limit of 255 unchanged and are then cut to 63 for the cache.
    SystemInfo other(registry, process);
    process.variables["USERNAME"] = std::string(64, 'y') + "z";
    EXPECT_EQ(other.CachedUserName(), "");
    EXPECT_EQ(other.CurrentUserName(), std::string(63, 'Y'));
}

TEST_F(SystemInfoTest, LogonUserComesFromNetworkLogonWhenThatKeyOpens) {
    process.variables["USERNAME"] = "kari";
    EXPECT_EQ(info.QueryLogonUser(), "kari");  // no such key: the environment

    registry.AddKey("Network\\Logon");  // the key opens: its value, empty when missing
    EXPECT_EQ(info.QueryLogonUser(), "");
    // A number is not text and reads as empty, yet the key still opens, so "kari" from the
    // environment stays out.
    registry.Set("network\\logon", "USERNAME", Dword());
    EXPECT_EQ(info.QueryLogonUser(), "");
    registry.Set("Network\\Logon", "Username", Sz("per"));
    EXPECT_EQ(info.QueryLogonUser(), "per");
}

TEST_F(SystemInfoTest, LogonUserFallsBackToTheEnvironmentWhenTheKeyIsRefused) {
    registry.AddLockedKey("Network\\Logon");
    process.variables["USERNAME"] = "kari";
    EXPECT_EQ(info.QueryLogonUser(), "kari");
    process.variables.erase("USERNAME");
    EXPECT_EQ(info.QueryLogonUser(), "");
}

TEST_F(SystemInfoTest, EmptyLogonUserValueGivesBrukerEvenWithUsernameSet) {
    // The key opens, so its empty value is final and USERNAME is not consulted; CurrentUserName
    // then turns the empty result into its fallback.
    registry.Set("Network\\Logon", "Username", Sz(""));
    process.variables["USERNAME"] = "kari";
    EXPECT_EQ(info.CurrentUserName(), "BRUKER");
}

TEST_F(SystemInfoTest, ComputerNameAndSpoolFolderAreReadAsText) {
    EXPECT_EQ(info.QueryComputerName(), "");
    EXPECT_EQ(info.QuerySpoolFolder(), "");
    registry.Set("SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName",
                 Sz("PC-017"));
    registry.Set("System\\CurrentControlSet\\Control\\Print\\Printers", "DefaultSpoolDirectory",
                 Sz("C:\\WINDOWS\\System32\\spool\\PRINTERS"));
    EXPECT_EQ(info.QueryComputerName(), "PC-017");
    EXPECT_EQ(info.QuerySpoolFolder(), "C:\\WINDOWS\\System32\\spool\\PRINTERS");

    // A value of another type reads as empty text, and long results are cut to 255 characters.
    registry.Set("System\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName",
                 MultiSz({"PC-017"}));
    EXPECT_EQ(info.QueryComputerName(), "");
    registry.Set("System\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName",
                 Sz(std::string(300, 'n')));
    EXPECT_EQ(info.QueryComputerName(), std::string(255, 'n'));
    // These 303 characters must come back whole, because the spool folder is exempt from the limit
    // of 255.
    const std::string longSpool = "C:\\" + std::string(300, 's');
    registry.Set("System\\CurrentControlSet\\Control\\Print\\Printers", "DefaultSpoolDirectory",
                 Sz(longSpool));
    EXPECT_EQ(info.QuerySpoolFolder(), longSpool);
}

TEST_F(SystemInfoTest, DomainFallsBackToDhcpDomain) {
    EXPECT_EQ(info.QueryDomain(), "");
    registry.Set(kTcpip, "DhcpDomain", Sz("dhcp.example"));
    EXPECT_EQ(info.QueryDomain(), "dhcp.example");
    // An empty Domain counts the same as an absent one, so DhcpDomain still answers.
    registry.Set(kTcpip, "Domain", Sz(""));
    EXPECT_EQ(info.QueryDomain(), "dhcp.example");
    registry.Set(kTcpip, "Domain", Sz("firma.no"));
    EXPECT_EQ(info.QueryDomain(), "firma.no");
}

TEST_F(SystemInfoTest, TempFolderIsTheEnvironmentVariable) {
    EXPECT_EQ(info.QueryTempFolder(), "");
    process.variables["TEMP"] = "C:\\Users\\kari\\AppData\\Local\\Temp";
    EXPECT_EQ(info.QueryTempFolder(), "C:\\Users\\kari\\AppData\\Local\\Temp");
}

TEST_F(SystemInfoTest, IpOverrideIsReturnedWithoutReadingTheRegistry) {
    registry.Set(kInterfaces + "\\{A}", "DhcpIPAddress", Sz("10.0.0.1"));
    info.IpOverride = "192.168.7.7";
    EXPECT_EQ(info.QueryIpAddress(), "192.168.7.7");
    // No key was opened: the override returns before the domain check, which is also why no domain
    // has to be set here.
    EXPECT_EQ(registry.opens, 0);
    info.IpOverride = "1234567890123456789";
    EXPECT_EQ(info.QueryIpAddress(), "123456789012345");
}

TEST_F(SystemInfoTest, NoDomainGivesNoAddress) {
    registry.Set(kInterfaces + "\\{A}", "DhcpIPAddress", Sz("10.0.0.1"));
    // The interface has a usable address, but the domain check comes first, so the answer is empty
    // text and not 0.0.0.0.
    EXPECT_EQ(info.QueryIpAddress(), "");
    registry.Set(kTcpip, "Domain", Sz(""));
    registry.Set(kTcpip, "DhcpDomain", Sz(""));
    EXPECT_EQ(info.QueryIpAddress(), "");
}

// One interface setup per case: sub-keys in listing order, each with its two address values.
struct Interface {
    std::string name;
    RegistryValue dhcp;
    RegistryValue fixed;
    // The key refuses to open, so the search must pass over its addresses.
    bool locked = false;
};

TEST_F(SystemInfoTest, AddressSearchWalksTheInterfacesInOrder) {
    // Left at its default, the value has the kind Missing, which the set-up loop below skips, so
    // nothing is stored for it.
    const RegistryValue none;
    const struct {
        const char* what;
        std::vector<Interface> interfaces;
        std::string expected;
    } cases[] = {
        {"no interfaces", {}, "0.0.0.0"},
        {"DHCP 0.0.0.0, fixed text", {{"{A}", Sz("0.0.0.0"), Sz("10.0.0.7")}}, "10.0.0.7"},
        {"DHCP address wins", {{"{A}", Sz("192.168.1.5"), Sz("10.0.0.7")}}, "192.168.1.5"},
        {"fixed list", {{"{A}", none, MultiSz({"172.16.0.4", "172.16.0.5"})}}, "172.16.0.4"},
        {"list with empty first", {{"{A}", Sz(""), MultiSz({"", "172.16.0.9"})}}, "172.16.0.9"},
        {"list of nothing", {{"{A}", none, MultiSz({})}}, "0.0.0.0"},
        {"DHCP of another type", {{"{A}", Dword(), none}}, "0.0.0.0"},
        {"both of another type", {{"{A}", Dword(), Dword()}}, "0.0.0.0"},
        {"other type, then text", {{"{A}", Dword(), Sz("10.1.1.1")}}, "10.1.1.1"},
        {"nothing usable", {{"{A}", none, none}, {"{B}", Sz("0.0.0.0"), Sz("0.0.0.0")}}, "0.0.0.0"},
        {"second interface",
         {{"{A}", Sz("0.0.0.0"), none}, {"{B}", none, Sz("10.2.2.2")}},
         "10.2.2.2"},
        {"first in listing order",
         {{"{Z}", Sz("10.9.9.9"), none}, {"{A}", Sz("10.1.1.1"), none}},
         "10.9.9.9"},
        {"refused interface skipped",
         {{"{A}", Sz("10.5.5.5"), none, true}, {"{B}", Sz("10.6.6.6"), none}},
         "10.6.6.6"},
    };
    for (const auto& c : cases) {
        // New fakes for each row keep the interfaces of earlier rows out of later ones.
        MemoryRegistry fresh;
        FixedProcess freshProcess;
        SystemInfo query(fresh, freshProcess);
        // Without a domain every row would give empty text before any interface was looked at.
        fresh.Set(kTcpip, "Domain", Sz("firma.no"));
        fresh.AddKey(kInterfaces);
        for (const Interface& i : c.interfaces) {
            const std::string path = kInterfaces + "\\" + i.name;
            if (i.locked) fresh.AddLockedKey(path);
            fresh.AddKey(path);
            if (i.dhcp.kind != RegistryValue::Kind::Missing)
                fresh.Set(path, "DhcpIPAddress", i.dhcp);
            if (i.fixed.kind != RegistryValue::Kind::Missing) fresh.Set(path, "IPAddress", i.fixed);
        }
        EXPECT_EQ(query.QueryIpAddress(), c.expected) << c.what;
    }
}

TEST_F(SystemInfoTest, AddressSearchWithoutAnInterfacesKeyGivesNoAddressFound) {
    // DhcpDomain alone satisfies the domain check. The parent key of the interfaces does not
    // exist, so no names are found and the answer is 0.0.0.0.
    registry.Set(kTcpip, "DhcpDomain", Sz("dhcp.example"));
    EXPECT_EQ(info.QueryIpAddress(), "0.0.0.0");
}

#ifndef _WIN32
// The queries over the posix backend's registry, the file registry.txt of the root. The Windows
// build's registry is set up with "wine reg add" and queried in tests/textfile.
TEST(SystemInfoRegistryFile, QueriesReadTheBackendsRegistry) {
    ScopedTempRoot root;
    {
        // The enclosing block closes the stream, so the text is written out before the platform is
        // created over the same root.
        std::ofstream file(root.NativeRoot() / "registry.txt", std::ios::binary);
        // After the comment line, each line holds key, value name, type and data separated by
        // tabs. A "|" separates list elements, so the list of {A1} begins with an empty one. The
        // last line names a key without a value.
        file << "; set up by the test\n"
                "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName\tComputerName"
                "\tsz\tPC-017\n"
                "System\\CurrentControlSet\\Services\\Tcpip\\Parameters\tDomain\tsz\t\n"
                "System\\CurrentControlSet\\Services\\Tcpip\\Parameters\tDhcpDomain\tsz\tfirma.no\n"
                "System\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{Z9}"
                "\tDhcpIPAddress\tdword\t0\n"
                "System\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{Z9}"
                "\tIPAddress\tmulti_sz\t0.0.0.0\n"
                "System\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{A1}"
                "\tIPAddress\tmulti_sz\t|10.0.0.7|10.0.0.8\n"
                "System\\CurrentControlSet\\Control\\Print\\Printers\tDefaultSpoolDirectory\tsz"
                "\tC:\\WINDOWS\\System32\\spool\\PRINTERS\n"
                "Network\\Logon\n";
    }
    auto platform = root.CreatePlatform();
    const Platform services = platform->Services();
    SystemInfo info(services.registry, services.process);
    EXPECT_EQ(info.QueryComputerName(), "PC-017");
    EXPECT_EQ(info.QueryDomain(), "firma.no");
    EXPECT_EQ(info.QueryIpAddress(), "10.0.0.7");
    EXPECT_EQ(info.QuerySpoolFolder(), "C:\\WINDOWS\\System32\\spool\\PRINTERS");
    EXPECT_EQ(info.QueryLogonUser(), "");  // the key is there, its value is not
    // Because the logon key opens, the result does not depend on the USERNAME of the machine that
    // runs the test.
    EXPECT_EQ(info.CurrentUserName(), "BRUKER");
}
#endif

}  // namespace
}  // namespace ferrolin
