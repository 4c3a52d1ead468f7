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

// Forwards every call to another clock, so that a test double overrides only what it fakes.
// `target` must outlive the wrapper.
class ClockWrapper : public Clock {
public:
    explicit ClockWrapper(Clock& target) : target_(target) {}

    DateTime Now() override { return target_.Now(); }
    std::string DateTimeText(DateTime when) override { return target_.DateTimeText(when); }

protected:
    Clock& Target() { return target_; }

private:
    Clock& target_;
};

}  // namespace ferrolin
