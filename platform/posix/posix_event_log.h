// The event log of the posix backend: the file "eventlog.txt" in the root folder (see
// event_log.h), so that whole-program tests can read what the program reported.
#pragma once

#include <string>

#include "platform/event_log.h"

namespace ferrolin::posix {

class PosixEventLog final : public EventLog {
public:
    // `fileName` is the Linux path of the file the events are appended to.
    explicit PosixEventLog(std::string fileName) : fileName_(std::move(fileName)) {}

    WinError WriteEvent(const std::string& source, EventType type,
                        const std::string& text) override;
    WinError RegisterSource(const std::string& source, const std::string& messageFile) override;

private:
    WinError Append(const std::string& line);

    std::string fileName_;
};

}  // namespace ferrolin::posix
