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
    static_cast<void>(events_->WriteEvent(kEventSource, EventType::Information,
                                          summary));  // a refused event is lost
}

void Log::LogMessage(const std::string& message) {
    if (events_ != nullptr) {
        // Where nobody reads the log file (a start-up script's account, LogToFile off), the
        // event log is where an administrator looks for a failed run.
        const LineClass lineClass = ClassOfLine(message);
        if (lineClass != LineClass::Detail) {
            const EventType type =
                lineClass == LineClass::Warning ? EventType::Warning : EventType::Error;
            // A refused event is lost: the log line stays the record.
            static_cast<void>(events_->WriteEvent(kEventSource, type, message));  // lost, as said
        }
    }
    if (!LogEnabled()) return;
    std::string line = clock_.DateTimeText(clock_.Now()) + " " + message;
    if (logFileName_.empty()) {
        heldLines_.push_back(std::move(line));
    } else {
        // A file that cannot be opened or created has shown its message; the log has nowhere
        // else to write that a line was lost.
        static_cast<void>(AppendLineToFile(fileSystem_, ui_, logFileName_,
                                           line));  // failures show their own message
    }
    CountLine(message);
}

WinError Log::ClearLog() {
    TextFile file(fileSystem_, ui_);
    // A file that could not be created has shown its own message; the write and the close then
    // give kErrorFileNotOpen, which the caller knows not to show again.
    static_cast<void>(CreateTextFile(file, logFileName_));  // a failure shows its own message
    const WinError written =
        WriteTextLine(file, clock_.DateTimeText(clock_.Now()) +
                                std::string(" LOGGFIL TØMT (TextFile.ClearLog)."_cp));
    // Unlike CloseTextFile, no message box: the caller gets the code, the write's when only the
    // write failed.
    const WinError closed = file.Close();
    const WinError code = closed != kErrorSuccess ? closed : written;
    if (code != kErrorSuccess) return code;
    ResetErrorCount();
    return kErrorSuccess;
}

}  // namespace ferrolin
