/*
 * Writes events to the Windows event log and registers an event source in the registry, with every
 * system call going through the replaceable table. Writing opens the source, reports one event
 * carrying one string, and closes the source again. Registering creates the source's key and sets
 * its two values. Both return the first error that decided the outcome and ignore the result of
 * the closing call.
 */
#include "platform/win32/win32_event_log.h"

#include <string>

#include "platform/win32/win32_error.h"

namespace ferrolin {

namespace {

WORD EventTypeOf(EventType type) {
    switch (type) {
        case EventType::Error:
            return EVENTLOG_ERROR_TYPE;
        case EventType::Warning:
            return EVENTLOG_WARNING_TYPE;
        case EventType::Information:
            return EVENTLOG_INFORMATION_TYPE;
    }
    // Reached only by a value outside the three enumerators; it is logged as an error.
    return EVENTLOG_ERROR_TYPE;
}

constexpr char kApplicationLog[] = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\";

}  // namespace

WinError Win32EventLog::WriteEvent(const std::string& source, EventType type,
                                   const std::string& text) {
    HANDLE handle = api_.RegisterEventSourceA(nullptr, source.c_str());
    if (handle == nullptr) return LastWin32Error();
    LPCSTR strings[] = {text.c_str()};
    const BOOL written = api_.ReportEventA(handle, EventTypeOf(type), 0, kEventMessageId, nullptr,
                                           1, 0, strings, nullptr);
    // The last error is read before the source is closed, since that call may overwrite it.
    const WinError error = written ? kErrorSuccess : LastWin32Error();
    static_cast<void>(api_.DeregisterEventSource(handle));  // the event is written or not
    return error;
}

WinError Win32EventLog::RegisterSource(const std::string& source, const std::string& messageFile) {
    HKEY key = nullptr;
    const std::string path = kApplicationLog + source;
    LSTATUS status = api_.RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                          KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return Win32Error(static_cast<DWORD>(status));
    const DWORD types = EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;
    status = api_.RegSetValueExA(key, "EventMessageFile", 0, REG_EXPAND_SZ,
                                 reinterpret_cast<const BYTE*>(messageFile.c_str()),
                                 static_cast<DWORD>(messageFile.size() + 1));
    // Skipped after a failure, so that `status` still holds the first error.
    if (status == ERROR_SUCCESS) {
        status = api_.RegSetValueExA(key, "TypesSupported", 0, REG_DWORD,
                                     reinterpret_cast<const BYTE*>(&types), sizeof types);
    }
    static_cast<void>(api_.RegCloseKey(key));  // the values are set or not
    return Win32Error(static_cast<DWORD>(status));
}

}  // namespace ferrolin
