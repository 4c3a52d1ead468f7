#include "platform/win32/win32_clock.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ferrolin {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Days from 1 January 1970 of a date in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(std::int64_t unixDays, SYSTEMTIME& time) {
    const std::int64_t days = unixDays + 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    time.wDayOfWeek = static_cast<WORD>((unixDays % 7 + 11) % 7);  // 1 January 1970 was a Thursday
}

const std::int64_t kOleEpochDays = DaysFromCivil(1899, 12, 30);
// The range of the encoding: 1 January 100 to 31 December 9999.
constexpr double kFirstOleDate = -657434.0;
constexpr double kLastOleDate = 2958466.0;

}  // namespace

DateTime OleDateFromSystemTime(const SYSTEMTIME& time) {
    const std::int64_t days = DaysFromCivil(time.wYear, time.wMonth, time.wDay) - kOleEpochDays;
    const std::int64_t milliseconds =
        ((time.wHour * 60 + time.wMinute) * 60 + time.wSecond) * 1000 + time.wMilliseconds;
    const double fraction = static_cast<double>(milliseconds) / kMillisecondsPerDay;
    return static_cast<double>(days) + (days < 0 ? -fraction : fraction);
}

SYSTEMTIME SystemTimeFromOleDate(DateTime when) {
    // Nothing the clock gave; guards the conversion to whole numbers below.
    if (!std::isfinite(when) || when <= kFirstOleDate - 1 || when >= kLastOleDate) when = 0;
    std::int64_t days = static_cast<std::int64_t>(std::trunc(when));
    auto milliseconds = static_cast<std::int64_t>(
        std::llround(std::fabs(when - static_cast<double>(days)) * kMillisecondsPerDay));
    if (milliseconds >= kMillisecondsPerDay) {  // rounded up to the next midnight
        milliseconds -= kMillisecondsPerDay;
        days += when < 0 ? -1 : 1;
    }
    SYSTEMTIME time{};
    CivilFromDays(days + kOleEpochDays, time);
    time.wHour = static_cast<WORD>(milliseconds / 3'600'000);
    time.wMinute = static_cast<WORD>(milliseconds / 60'000 % 60);
    time.wSecond = static_cast<WORD>(milliseconds / 1000 % 60);
    time.wMilliseconds = static_cast<WORD>(milliseconds % 1000);
    return time;
}

DateTime Win32Clock::Now() {
    SYSTEMTIME now{};
    api_.GetLocalTime(&now);
    return OleDateFromSystemTime(now);
}

std::string Win32Clock::DateTimeText(DateTime when) {
    const SYSTEMTIME time = SystemTimeFromOleDate(when);
    char date[128];
    char clock[128];
    if (api_.GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date,
                            sizeof date) == 0 ||
        api_.GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, sizeof clock) == 0) {
        // Outside the range the system can format (before 1601): a fixed form instead of none.
        std::snprintf(date, sizeof date, "%02u.%02u.%04u", unsigned{time.wDay},
                      unsigned{time.wMonth}, unsigned{time.wYear});
        std::snprintf(clock, sizeof clock, "%02u:%02u:%02u", unsigned{time.wHour},
                      unsigned{time.wMinute}, unsigned{time.wSecond});
    }
    return std::string(date) + " " + clock;
}

}  // namespace ferrolin
