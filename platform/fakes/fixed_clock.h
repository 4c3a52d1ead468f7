// A clock for tests: a date-time text that never changes, so that log lines can be compared whole,
// and a reading that moves on by `step` days each time (0: it stands still).
#pragma once

#include <string>
#include <utility>

#include "platform/clock.h"

namespace ferrolin {

class FixedClock final : public Clock {
public:
    FixedClock() = default;
    FixedClock(DateTime start, DateTime stepPerReading, std::string fixedText)
        : now(start), step(stepPerReading), text(std::move(fixedText)) {}

    DateTime Now() override { return now += step; }
    std::string DateTimeText(DateTime) override { return text; }

    DateTime now = 46378.5;
    DateTime step = 0;
    std::string text = "22.12.2026 01:49:34";
};

// One second as a step of FixedClock.
inline constexpr DateTime kOneSecond = 1.0 / 86400.0;

}  // namespace ferrolin
