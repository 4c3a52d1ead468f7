// The narrow log that every layer below the environment writes to: one line at a time, the two
// flags that decide what is written, and the error and warning counters. The log writer (log.h)
// is the program's one implementation; tests may record lines with a Logger of their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ferrolin {

// The beginnings that class a log line. The program's own lines are in Norwegian; the English
// ones are the companion tool's.
inline constexpr std::string_view kErrorPrefix = "FEIL:";
inline constexpr std::string_view kWarningPrefix = "ADVARSEL:";
inline constexpr std::string_view kEnglishErrorPrefix = "ERROR:";
inline constexpr std::string_view kEnglishWarningPrefix = "WARNING:";
inline constexpr std::string_view kEngineErrorPrefix = "PELAPI: ERROR";

// What a log line reports, by how it begins.
enum class LineClass {
    Detail,       // anything else
    Error,        // "ERROR:", "FEIL:"
    Warning,      // "WARNING:", "ADVARSEL:"
    EngineError,  // "PELAPI: ERROR": the database engine counts these itself (CountError)
};

inline LineClass ClassOfLine(std::string_view message) {
    const auto startsWith = [message](std::string_view prefix) {
        return message.substr(0, prefix.size()) == prefix;
    };
    if (startsWith(kEnglishErrorPrefix) || startsWith(kErrorPrefix)) return LineClass::Error;
    if (startsWith(kEnglishWarningPrefix) || startsWith(kWarningPrefix)) return LineClass::Warning;
    if (startsWith(kEngineErrorPrefix)) return LineClass::EngineError;
    return LineClass::Detail;
}

class Logger {
public:
    virtual ~Logger() = default;

    // When false, LogMessage writes and counts nothing.
    bool LogEnabled() const { return logEnabled_; }
    void SetLogEnabled(bool enabled) { logEnabled_ = enabled; }
    // When true, the subsystems issue their additional detail lines; LogMessage ignores it.
    bool Verbose() const { return verbose_; }
    void SetVerbose(bool verbose) { verbose_ = verbose; }

    // Lines counted as errors ("ERROR:", "FEIL:") and warnings ("WARNING:", "ADVARSEL:"), and the
    // failures counted by CountError.
    std::int32_t ErrorCount() const { return errorCount_; }
    std::int32_t WarningCount() const { return warningCount_; }
    // Counts a failure whose line, if any, LogMessage does not count (the database engine's).
    void CountError() { ++errorCount_; }

    // Writes "<date-time text> <message>" when LogEnabled is set, and counts it. Never fails: a
    // line that cannot be written is the implementation's to report.
    virtual void LogMessage(const std::string& message) = 0;
    // LogMessage("FEIL: " + text), an error line.
    void Error(const std::string& text) { LogMessage(std::string(kErrorPrefix) + " " + text); }
    // LogMessage("ADVARSEL: " + text), a warning line.
    void Warning(const std::string& text) { LogMessage(std::string(kWarningPrefix) + " " + text); }

    // The summary line of a run that did its job; an implementation may report it where runs
    // are reported (the program's log: the event log, when asked). Nothing by default.
    virtual void ReportRun(const std::string& /*summary*/) {}

    Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

protected:
    // Counts a written line that is an error or a warning.
    void CountLine(const std::string& message) {
        const LineClass lineClass = ClassOfLine(message);
        if (lineClass == LineClass::Error) ++errorCount_;
        if (lineClass == LineClass::Warning) CountWarning();
    }
    // For an implementation that counts its own lines by other rules.
    void CountWarning() { ++warningCount_; }
    // For an emptied log file: the errors it held are gone.
    void ResetErrorCount() { errorCount_ = 0; }

private:
    bool logEnabled_ = false;
    bool verbose_ = false;
    std::int32_t errorCount_ = 0;
    std::int32_t warningCount_ = 0;
};

}  // namespace ferrolin
