// The log writer: time-stamped lines appended to the program's log file, with error and warning
// counters. One Log object is created by main and passed down by reference; every subsystem logs
// through LogMessage. The file is never held open: each line opens, appends and closes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/event_log.h"
#include "platform/file_system.h"
#include "platform/user_interface.h"
#include "textfile/logger.h"

namespace ferrolin {

class Log final : public Logger {
public:
    Log(FileSystem& fileSystem, Clock& clock, UserInterface& ui);

    // Full path of the log file; empty until start-up has worked it out.
    const std::string& LogFileName() const { return logFileName_; }
    // Sets the log file's name. Lines logged while the name was empty are written now, in their
    // order, when logging is still on; otherwise they are dropped. When one of them cannot be
    // written, its failure is shown once and the rest are dropped.
    void SetLogFileName(const std::string& name);

    // Appends "<date-time text> <message>" to the log when LogEnabled is set, and counts it.
    // A line that cannot be written shows the "FEIL" message boxes and is otherwise ignored.
    void LogMessage(const std::string& message) override;

    // From now on every error and warning line (and each "PELAPI: ERROR" line) also goes to
    // `events` as an event of source kEventSource, whether or not logging is on; with
    // `reportRuns`, ReportRun writes an information event too. Null: none goes there. A failed
    // event is lost without a word: the log line is the record, and an event log that refuses
    // one would refuse a report of that too. `events` must outlive the log or be reset first.
    void SetEventLog(EventLog* events, bool reportRuns);

    // An information event with `summary` when SetEventLog asked for runs.
    void ReportRun(const std::string& summary) override;

    // Empties the log file and writes its first line, whether or not logging is on, then sets
    // ErrorCount to 0. Returns 0, or the code of the failed close, else of the failed write (103
    // after a failed create), leaving ErrorCount as it was.
    WinError ClearLog();

private:
    FileSystem& fileSystem_;
    Clock& clock_;
    UserInterface& ui_;
    std::string logFileName_;
    std::vector<std::string> heldLines_;  // complete lines logged before the name was known
    EventLog* events_ = nullptr;
    bool reportRuns_ = false;
};

}  // namespace ferrolin
