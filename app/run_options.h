// The options of one run, read once from the command line before anything else of the job.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace ferrolin {

struct RunOptions {
    std::string DatabaseFileName;  // empty: the default database
    bool UnixWanted = false;       // write the Unix hosts file as well
    std::string UnixFileName;
    bool ReturnWanted = false;  // add the local-only entries to the database
    // The last database-name candidate when it names no file, so that the default database
    // applies; empty when there was none or it named a file.
    std::string MissingDatabaseName;
};

// Arguments beyond this many are ignored.
inline constexpr std::size_t kMaxArguments = 255;

// True when the first argument is exactly "-help" or "/?": the run only shows the usage window.
bool IsHelpRequest(const std::vector<std::string>& arguments);

// Reads the options from the arguments (without the program name). "-unix" takes the next
// argument as its file name; "-return" sets ReturnWanted; every other argument that is not the
// value of "-unix" names the database: DatabaseFileName becomes it when such a file exists, else
// empty again, so the last candidate decides (MissingDatabaseName names it when it named no
// file). Words are compared exactly, case-sensitively.
RunOptions ReadOptions(const std::vector<std::string>& arguments, FileSystem& fs);

}  // namespace ferrolin
