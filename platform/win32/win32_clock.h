// The Clock over the local time and the user's regional date and time formats.
#pragma once

#include <windows.h>

#include "platform/clock.h"
#include "platform/win32/win32_api.h"

namespace ferrolin {

class Win32Clock final : public Clock {
public:
    // `api` must outlive the clock.
    explicit Win32Clock(const Win32Api& api) : api_(api) {}

    DateTime Now() override;
    std::string DateTimeText(DateTime when) override;

    Win32Clock(const Win32Clock&) = delete;
    Win32Clock& operator=(const Win32Clock&) = delete;

private:
    const Win32Api& api_;
};

// Conversions between SYSTEMTIME and the OLE Automation date, to the millisecond. Before
// 30 December 1899 the whole days count backwards while the fraction still counts forwards
// (-1.25 is 29 December 1899 06:00), as in that encoding.
DateTime OleDateFromSystemTime(const SYSTEMTIME& time);
SYSTEMTIME SystemTimeFromOleDate(DateTime when);

}  // namespace ferrolin
