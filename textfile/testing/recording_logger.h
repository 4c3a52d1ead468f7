// A log for tests: keeps the lines it is given in memory, and counts them as the log writer does.
#pragma once

#include <string>
#include <vector>

#include "textfile/logger.h"

namespace ferrolin {

class RecordingLogger final : public Logger {
public:
    RecordingLogger() { SetLogEnabled(true); }
    void LogMessage(const std::string& message) override {
        if (!LogEnabled()) return;
        lines.push_back(message);
        CountLine(message);
    }

    std::vector<std::string> lines;
};

}  // namespace ferrolin
