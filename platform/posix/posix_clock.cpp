/*
 * Reads the system's real-time clock as local time, turns it into the OLE date that serves as
 * DateTime, and formats such a date as text by splitting it into civil fields again.
 */
#include "platform/posix/posix_clock.h"

#include <time.h>

#include <cstdio>

#include "platform/ole_date.h"

namespace ferrolin::posix {

DateTime PosixClock::Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    CivilTime civil;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    civil.year = local.tm_year + 1900;
    civil.month = static_cast<unsigned>(local.tm_mon + 1);
    civil.day = static_cast<unsigned>(local.tm_mday);
    civil.hour = static_cast<unsigned>(local.tm_hour);
    civil.minute = static_cast<unsigned>(local.tm_min);
    civil.second = static_cast<unsigned>(local.tm_sec);
    // Integer division cuts rather than rounds, so 999,999,999 ns gives 999 and never 1000.
    civil.millisecond = static_cast<unsigned>(now.tv_nsec / 1'000'000);
    return OleDateFromCivilTime(civil);
}

std::string PosixClock::DateTimeText(DateTime when) {
    const CivilTime time = CivilTimeFromOleDate(when);
    char text[96];  // room for any value of the fields, so the compiler sees no truncation
    std::snprintf(text, sizeof text, "%02u.%02u.%04lld %02u:%02u:%02u", time.day, time.month,
                  static_cast<long long>(time.year), time.hour, time.minute, time.second);
    return text;
}

}  // namespace ferrolin::posix
