/*
 * Collects the environment's switches in one pass that never skips a value: for {"--user",
 * "--debug"}, index 0 sets user to "--debug" and index 1 sets debug.
 */
#include "env/environment_switches.h"

namespace ferrolin {

EnvironmentSwitches ReadEnvironmentSwitches(const std::vector<std::string>& arguments) {
    EnvironmentSwitches switches;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string next = i + 1 < arguments.size() ? arguments[i + 1] : std::string();
        if (argument == "--debug") switches.debug = true;
        if (argument == "-install") switches.install = true;
        if (argument == "-ip") switches.ip = next;
        if (argument == "--user") switches.user = next;
    }
    return switches;
}

}  // namespace ferrolin
