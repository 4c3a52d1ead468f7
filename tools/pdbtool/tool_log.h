// The engine's log as the companion tool keeps it: nothing goes to a file; errors and warnings
// go to standard error as they come, and with --verbose every line does.
#pragma once

#include <ostream>
#include <string>

#include "textfile/logger.h"

namespace ferrolin {

class ToolLog final : public Logger {
public:
    // Logging is always on, so the engine counts and reports its failures.
    ToolLog(std::ostream& err, bool verbose);

    void LogMessage(const std::string& message) override;

private:
    std::ostream& err_;
};

}  // namespace ferrolin
