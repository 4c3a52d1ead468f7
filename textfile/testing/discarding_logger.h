// A log for tests, fuzzers and benchmarks that keeps no line: the callers still build every line
// they would write, and the counters count what reaches them through CountError.
#pragma once

#include <string>

#include "textfile/logger.h"

namespace ferrolin {

class DiscardingLogger final : public Logger {
public:
    void LogMessage(const std::string&) override {}
};

}  // namespace ferrolin
