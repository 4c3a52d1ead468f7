// The EventLog over the Win32 event-log functions and the registry key of an event source.
#pragma once

#include "platform/event_log.h"
#include "platform/win32/win32_api.h"

namespace ferrolin {

class Win32EventLog final : public EventLog {
public:
    // `api` must outlive the event log.
    explicit Win32EventLog(const Win32Api& api) : api_(api) {}

    WinError WriteEvent(const std::string& source, EventType type,
                        const std::string& text) override;
    WinError RegisterSource(const std::string& source, const std::string& messageFile) override;

    Win32EventLog(const Win32EventLog&) = delete;
    Win32EventLog& operator=(const Win32EventLog&) = delete;

private:
    const Win32Api& api_;
};

}  // namespace ferrolin
