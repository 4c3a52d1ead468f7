#include "platform/posix/posix_clock.h"

#include <time.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ferrolin::posix {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
// Days from 1 March of year 0 (proleptic Gregorian) to 30 December 1899.
constexpr std::int64_t kEpochDayNumber = 693'899;

// Days since 1 March of year 0 of a civil date (the usual era-based day count).
std::int64_t DayNumber(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + static_cast<std::int64_t>(dayOfEra);
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate DateOf(std::int64_t dayNumber) {
    const std::int64_t era = (dayNumber >= 0 ? dayNumber : dayNumber - 146'096) / 146'097;
    const auto dayOfEra = static_cast<unsigned>(dayNumber - era * 146'097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

}  // namespace

DateTime PosixClock::Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const std::int64_t days =
        DayNumber(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                  static_cast<unsigned>(local.tm_mday)) -
        kEpochDayNumber;
    const std::int64_t milliseconds =
        ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + now.tv_nsec / 1'000'000;
    return static_cast<double>(days) +
           static_cast<double>(milliseconds) / static_cast<double>(kMillisecondsPerDay);
}

std::string PosixClock::DateTimeText(DateTime when) {
    // The OLE encoding: the whole part counts days (also before 1899), the fraction is the time.
    double wholeDays = std::trunc(when);
    std::int64_t milliseconds = std::llround(std::fabs(when - wholeDays) * kMillisecondsPerDay);
    if (milliseconds >= kMillisecondsPerDay) {
        milliseconds -= kMillisecondsPerDay;
        wholeDays += when < 0 ? -1 : 1;
    }
    const CivilDate date = DateOf(static_cast<std::int64_t>(wholeDays) + kEpochDayNumber);
    const std::int64_t seconds = milliseconds / 1000;
    char text[96];  // room for any value of the fields, so the compiler sees no truncation
    std::snprintf(text, sizeof text, "%02u.%02u.%04lld %02lld:%02lld:%02lld", date.day, date.month,
                  static_cast<long long>(date.year), static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace ferrolin::posix
