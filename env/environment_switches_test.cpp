/*
 * Checks the switch reader with a table of argument lists, each with the four results expected of
 * it. A row that fails is named by its arguments.
 */
#include "env/environment_switches.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ferrolin {
namespace {

TEST(EnvironmentSwitches, ValuesAreAlsoReadAsSwitchesAndTheLastOccurrenceWins) {
    const struct {
        std::vector<std::string> arguments;
        bool debug;
        bool install;
        std::optional<std::string> ip;
        std::optional<std::string> user;
    } cases[] = {
        {{}, false, false, std::nullopt, std::nullopt},
        {{"hosts.pdb", "-unix", "u.txt", "-return"}, false, false, std::nullopt, std::nullopt},
        {{"--debug"}, true, false, std::nullopt, std::nullopt},
        {{"-install"}, false, true, std::nullopt, std::nullopt},
        {{"--user", "--debug"}, true, false, std::nullopt, "--debug"},
        {{"-ip", "-install"}, false, true, "-install", std::nullopt},
        {{"-ip", "10.0.0.1", "x.pdb"}, false, false, "10.0.0.1", std::nullopt},
        {{"-ip", "10.0.0.1", "-ip"}, false, false, "", std::nullopt},
        {{"--user"}, false, false, std::nullopt, ""},
        {{"--user", "ola", "--user", "kari"}, false, false, std::nullopt, "kari"},
        {{"--user", "-ip", "10.0.0.2"}, false, false, "10.0.0.2", "-ip"},
        {{"--DEBUG", "-Install", "-IP", "1.2.3.4", "--debug=1", " --debug"},
         false,
         false,
         std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // The brackets make empty arguments and leading blanks visible, as in "[ --debug]".
        std::string shown;
        for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
        const EnvironmentSwitches switches = ReadEnvironmentSwitches(c.arguments);
        EXPECT_EQ(switches.debug, c.debug) << shown;
        EXPECT_EQ(switches.install, c.install) << shown;
        EXPECT_EQ(switches.ip, c.ip) << shown;
        EXPECT_EQ(switches.user, c.user) << shown;
    }
}

}  // namespace
}  // namespace ferrolin
