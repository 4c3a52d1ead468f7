// The narrow log that every layer below the environment writes to: one line at a time, the two
// flags that decide what is written, and the error and warning counters. The log writer (log.h)
// is the program's one implementation; tests may record lines with a Logger of their own.
#pragma once

#include <cstdint>
#include <string>

namespace ferrolin {

class Logger {
public:
    virtual ~Logger() = default;

    // When false, LogMessage writes and counts nothing.
    bool LogEnabled = false;
    // When true, the subsystems issue their additional detail lines; LogMessage ignores it.
    bool Verbose = false;
    // Lines counted as errors ("ERROR:", "FEIL:") and warnings ("WARNING:", "ADVARSEL:"); the
    // database engine adds its own failures to ErrorCount directly.
    std::int32_t ErrorCount = 0;
    std::int32_t WarningCount = 0;

    // Writes "<date-time text> <message>" when LogEnabled is set, and counts it. Never fails: a
    // line that cannot be written is the implementation's to report.
    virtual void LogMessage(const std::string& message) = 0;

    Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

protected:
    // Counts a written line that is an error or a warning.
    void CountLine(const std::string& message) {
        const auto startsWith = [&message](const char* prefix) {
            return message.rfind(prefix, 0) == 0;
        };
        if (startsWith("ERROR:") || startsWith("FEIL:")) ++ErrorCount;
        if (startsWith("WARNING:") || startsWith("ADVARSEL:")) ++WarningCount;
    }
};

}  // namespace ferrolin
