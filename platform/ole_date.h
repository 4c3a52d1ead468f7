// Conversions between a calendar date and time and the OLE Automation date that the program uses
// for every date-time (days since 30 December 1899, the fraction being the time of day), to the
// millisecond, in the proleptic Gregorian calendar. Before 30 December 1899 the whole days count
// backwards while the fraction still counts forwards (-1.25 is 29 December 1899 06:00), as in that
// encoding.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace ferrolin {

struct CivilTime {
    std::int64_t year = 1899;
    unsigned month = 12;  // 1..12
    unsigned day = 30;    // 1..31
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    unsigned millisecond = 0;
    unsigned dayOfWeek = 6;  // 0 Sunday .. 6 Saturday; only filled by CivilTimeFromOleDate
};

DateTime OleDateFromCivilTime(const CivilTime& time);
// A value that is not finite or lies outside 1 January 100 .. 31 December 9999 gives
// 30 December 1899 00:00, so no caller converts a wild number into whole numbers.
CivilTime CivilTimeFromOleDate(DateTime when);

}  // namespace ferrolin
