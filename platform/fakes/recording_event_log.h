// An event log for tests: every event and registration kept in order, and nothing written
// anywhere. A test may make it fail.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/event_log.h"

namespace ferrolin {

class RecordingEventLog final : public EventLog {
public:
    struct Event {
        std::string source;
        EventType type = EventType::Error;
        std::string text;
        bool operator==(const Event&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Event& event) {
            const char* type = event.type == EventType::Error     ? "error"
                               : event.type == EventType::Warning ? "warning"
                                                                  : "information";
            return out << '[' << event.source << ' ' << type << "] " << event.text;
        }
    };

    WinError WriteEvent(const std::string& source, EventType type,
                        const std::string& text) override {
        if (failWith != kErrorSuccess) return failWith;
        events.push_back({source, type, text});
        return kErrorSuccess;
    }
    WinError RegisterSource(const std::string& source, const std::string& messageFile) override {
        if (failWith != kErrorSuccess) return failWith;
        registrations.push_back(source + " " + messageFile);
        return kErrorSuccess;
    }

    std::vector<Event> events;
    std::vector<std::string> registrations;  // "<source> <message file>"
    WinError failWith = kErrorSuccess;       // every call fails with this when set
};

}  // namespace ferrolin
