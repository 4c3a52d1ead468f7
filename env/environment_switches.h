// The environment's own command-line switches: --debug, -install, -ip <address>, --user <name>.
// Each argument is compared whole, case distinct; every other argument is the application's.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ferrolin {

struct EnvironmentSwitches {
    bool debug = false;    // --debug: logging and verbose mode on
    bool install = false;  // -install: the same, and the installation tree is created
    // The values of the last -ip and --user (empty text when the switch was the last argument);
    // empty optionals when the switch was not given.
    std::optional<std::string> ip;
    std::optional<std::string> user;
};

// Reads the switches from the arguments (without the program name). The argument after -ip or
// --user is taken as its value and is then also read as a switch itself; the last occurrence of
// a switch wins.
EnvironmentSwitches ReadEnvironmentSwitches(const std::vector<std::string>& arguments);

}  // namespace ferrolin
