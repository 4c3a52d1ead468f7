/*
 * Reads the command line in one pass from left to right, in which a later database name or "-unix"
 * value replaces an earlier one.
 */
#include "app/run_options.h"

#include <algorithm>

namespace ferrolin {

namespace {
constexpr const char* kHelpWord = "-help";
// Windows' own way to ask for help; "?" never stands in a file name there.
constexpr const char* kHelpQuestion = "/?";
constexpr const char* kUnixWord = "-unix";
constexpr const char* kReturnWord = "-return";
}  // namespace

bool IsHelpRequest(const std::vector<std::string>& arguments) {
    return !arguments.empty() &&
           (arguments.front() == kHelpWord || arguments.front() == kHelpQuestion);
}

RunOptions ReadOptions(const std::vector<std::string>& arguments, FileSystem& fs) {
    RunOptions options;
    const std::size_t count = std::min(arguments.size(), kMaxArguments);
    bool isUnixValue = false;
    for (std::size_t index = 0; index < count; ++index) {
        const std::string& argument = arguments[index];
        // The flag lasts for one argument: it keeps the value of "-unix" from being taken as a
        // database name, but the option words are tested first, so "-unix -return" sets both the
        // file name and ReturnWanted.
        const bool wasUnixValue = isUnixValue;
        isUnixValue = false;
        if (argument == kUnixWord) {
            options.UnixWanted = true;
            options.UnixFileName = index + 1 < count ? arguments[index + 1] : std::string();
            isUnixValue = true;
        } else if (argument == kReturnWord) {
            options.ReturnWanted = true;
        } else if (!wasUnixValue) {
            const bool exists = fs.FileExists(argument);
            // Both names are set each time, so at most one of them is filled.
            options.DatabaseFileName = exists ? argument : std::string();
            options.MissingDatabaseName = exists ? std::string() : argument;
        }
    }
    return options;
}

}  // namespace ferrolin
