#include "tools/pdbtool/tool_log.h"

#include <cstdlib>
#include <string_view>

#include "tools/pdbtool/english_errors.h"

namespace ferrolin {

namespace {

constexpr std::string_view kEngineError = "PELAPI: ERROR ";
constexpr std::string_view kFileName = " FILENAME:";
constexpr std::string_view kTask = " TASK:";
constexpr std::string_view kCodePosition = " CODE POSITION:";

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string EnglishEngineReport(const std::string& line) {
    if (!StartsWith(line, kEngineError)) return {};
    const std::size_t file = line.find(kFileName);
    const std::size_t task = line.find(kTask, file == std::string::npos ? 0 : file);
    const std::size_t position = line.rfind(kCodePosition);
    if (file == std::string::npos || task == std::string::npos || position == std::string::npos ||
        position < task) {
        return {};
    }
    const long long code = std::strtoll(line.c_str() + kEngineError.size(), nullptr, 10);
    const std::string fileName =
        line.substr(file + kFileName.size(), task - file - kFileName.size());
    return "the database engine reported: " + EnglishErrorText(code) + " on " + fileName +
           ", task \"" + line.substr(task + kTask.size(), position - task - kTask.size()) +
           "\", code position " + line.substr(position + kCodePosition.size());
}

ToolLog::ToolLog(std::ostream& err, bool verbose) : err_(err) {
    SetLogEnabled(true);
    SetVerbose(verbose);
}

void ToolLog::LogMessage(const std::string& message) {
    const LineClass lineClass = ClassOfLine(message);
    const bool english =
        StartsWith(message, kEnglishErrorPrefix) || StartsWith(message, kEnglishWarningPrefix);
    CountLine(message);
    if (Verbose() || english) {
        err_ << message << '\n';
    } else if (const std::string report = EnglishEngineReport(message); !report.empty()) {
        // The engine's failure reports are counted by the engine itself.
        err_ << "pdbtool: " << report << '\n';
    } else if (lineClass == LineClass::Error || lineClass == LineClass::Warning) {
        err_ << "pdbtool: the database engine reported: " << message << '\n';
    }
}

}  // namespace ferrolin
