#include "textfile/log.h"

#include "platform/cp1252.h"
#include "textfile/text_file_ops.h"

namespace ferrolin {

Log::Log(FileSystem& fileSystem, Clock& clock, UserInterface& ui)
    : fileSystem_(fileSystem), clock_(clock), ui_(ui) {}

void Log::SetLogFileName(const std::string& name) {
    logFileName_ = name;
    if (logFileName_.empty()) return;
    std::vector<std::string> held;
    held.swap(heldLines_);
    if (!LogEnabled()) return;
    // One failure is shown; the rest would only repeat the same two boxes, so they are dropped.
    for (const std::string& line : held) {
        if (AppendLineToFile(fileSystem_, ui_, logFileName_, line) != kErrorSuccess) break;
    }
}

void Log::SetEventLog(EventLog* events, bool reportRuns) {
    events_ = events;
    reportRuns_ = reportRuns;
}

void Log::ReportRun(const std::string& summary) {
    if (events_ == nullptr || !reportRuns_) return;
    // A refused event is lost: the run's outcome does not depend on it.
    static_cast<void>(events_->WriteEvent(kEventSource, EventType::Information, summary));
}

void Log::LogMessage(const std::string& message) {
    if (events_ != nullptr) {
        // Where nobody reads the log file (a start-up script's account, LogToFile off), the
        // event log is where an administrator looks for a failed run.
        const LineClass lineClass = ClassOfLine(message);
        if (lineClass != LineClass::Detail) {
            // A refused event is lost: the log line stays the record.
            static_cast<void>(events_->WriteEvent(
                kEventSource,
                lineClass == LineClass::Warning ? EventType::Warning : EventType::Error, message));
        }
    }
    if (!LogEnabled()) return;
    std::string line = clock_.DateTimeText(clock_.Now()) + " " + message;
    if (logFileName_.empty()) {
        heldLines_.push_back(std::move(line));
    } else {
        AppendLineToFile(fileSystem_, ui_, logFileName_, line);
    }
    CountLine(message);
}

std::uint32_t Log::ClearLog() {
    TextFile file(fileSystem_, ui_);
    CreateTextFile(file, logFileName_);
    WriteTextLine(file, clock_.DateTimeText(clock_.Now()) +
                            std::string(" LOGGFIL TØMT (TextFile.ClearLog)."_cp));
    // Unlike CloseTextFile, no message box: the caller gets the code.
    const WinError code = file.Close();
    if (code != kErrorSuccess) return code;
    ResetErrorCount();
    return kErrorSuccess;
}

}  // namespace ferrolin
