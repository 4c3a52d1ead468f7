// The local date and time.
#pragma once

#include <string>

namespace ferrolin {

// Days since 30 December 1899 00:00, the fraction being the time of day, in local time
// (the OLE Automation date encoding).
using DateTime = double;

class Clock {
public:
    virtual ~Clock() = default;
    // Now, in local time, to the millisecond at least.
    virtual DateTime Now() = 0;
    // The date in the user's short-date format, one blank, the time in the user's long-time
    // format (on Windows from the user's regional settings; posix: "dd.mm.yyyy hh:mm:ss").
    virtual std::string DateTimeText(DateTime when) = 0;
};

}  // namespace ferrolin
