#include "tools/pdbtool/tool_log.h"

#include <string_view>

namespace ferrolin {

namespace {
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
}  // namespace

ToolLog::ToolLog(std::ostream& err, bool verbose) : err_(err) {
    SetLogEnabled(true);
    SetVerbose(verbose);
}

void ToolLog::LogMessage(const std::string& message) {
    const bool error = StartsWith(message, "ERROR:") || StartsWith(message, "FEIL:");
    const bool warning = StartsWith(message, "WARNING:") || StartsWith(message, "ADVARSEL:");
    if (error) CountError();
    if (warning) CountWarning();
    // The engine's failure reports begin "PELAPI: ERROR" and are counted by the engine itself.
    if (error || warning || Verbose() || StartsWith(message, "PELAPI: ERROR")) {
        err_ << message << '\n';
    }
}

}  // namespace ferrolin
