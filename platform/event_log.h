// The system's event log, where administrators look for what unattended programs did (on Windows
// the Application log that Event Viewer shows and that event forwarding collects).
//
// The posix backend appends each event to the file "eventlog.txt" in its root folder, one line
// per event, fields separated by a tab:
//     event\t<source>\t<error|warning|information>\t<text>
//     register\t<source>\t<message file>
#pragma once

#include <string>

#include "platform/win_error.h"

namespace ferrolin {

enum class EventType { Error, Warning, Information };

class EventLog {
public:
    virtual ~EventLog() = default;

    // Writes one event of `type` whose text is `text` (Windows-1252) to the Application log under
    // the event source `source`, registered or not. 0, or the system's error (nothing written).
    [[nodiscard]] virtual WinError WriteEvent(const std::string& source, EventType type,
                                              const std::string& text) = 0;

    // Registers `source` in the Application log with `messageFile`, a program whose message
    // table has the one message "%1" for every event, so that the event viewer shows each
    // event's own text. 0, or the system's error (kErrorAccessDenied without an
    // administrator's rights); an older registration is replaced.
    [[nodiscard]] virtual WinError RegisterSource(const std::string& source,
                                                  const std::string& messageFile) = 0;
};

// The event source of the programs' events, and the event identifier of its one message.
inline constexpr char kEventSource[] = "Ferrolin";
inline constexpr unsigned kEventMessageId = 1;

}  // namespace ferrolin
