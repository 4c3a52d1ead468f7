/*
 * Converts both ways by passing through a count of days from 1 January 1970, in which civil dates
 * can be computed with whole numbers alone. The time of day is handled apart from the day, as
 * milliseconds, because its sign in the encoding depends on the side of the epoch. kOleEpochDays
 * joins the two counts: it is subtracted on the way out and added on the way back.
 */
#include "platform/ole_date.h"

#include <cmath>

namespace ferrolin {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
// The range of the encoding: 1 January 100 to 31 December 9999.
constexpr double kFirstOleDate = -657434.0;
// Exclusive: this is midnight at the start of 1 January 10000.
constexpr double kLastOleDate = 2958466.0;

// Days from 1 January 1970 of a civil date (the usual era-based day count).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, so a leap day comes last and shifts no other month.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + static_cast<std::int64_t>(dayOfEra) - 719'468;
}

void CivilFromDays(std::int64_t unixDays, CivilTime& time) {
    const std::int64_t days = unixDays + 719'468;
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146'097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    time.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    time.year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (time.month <= 2 ? 1 : 0);
    time.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    // The remainder lies in -6..6, so adding 11 keeps it positive before 1970 too; day 0 gives 11
    // % 7 = 4, Thursday.
    time.dayOfWeek = static_cast<unsigned>((unixDays % 7 + 11) % 7);  // 1.1.1970 was a Thursday
}

const std::int64_t kOleEpochDays = DaysFromCivil(1899, 12, 30);

}  // namespace

DateTime OleDateFromCivilTime(const CivilTime& time) {
    const std::int64_t days = DaysFromCivil(time.year, time.month, time.day) - kOleEpochDays;
    const std::int64_t milliseconds =
        ((time.hour * 60 + time.minute) * 60 + time.second) * 1000 + time.millisecond;
    const double fraction =
        static_cast<double>(milliseconds) / static_cast<double>(kMillisecondsPerDay);
    return static_cast<double>(days) + (days < 0 ? -fraction : fraction);
}

CivilTime CivilTimeFromOleDate(DateTime when) {
    // The lower limit is a day further out because -657434.75 is still 1 January 100, at 18:00.
    if (!std::isfinite(when) || when <= kFirstOleDate - 1 || when >= kLastOleDate) when = 0;
    auto days = static_cast<std::int64_t>(std::trunc(when));
    auto milliseconds = static_cast<std::int64_t>(
        std::llround(std::fabs(when - static_cast<double>(days)) * kMillisecondsPerDay));
    if (milliseconds >= kMillisecondsPerDay) {  // rounded up to the next midnight
        milliseconds -= kMillisecondsPerDay;
        days += when < 0 ? -1 : 1;
    }
    CivilTime time;
    CivilFromDays(days + kOleEpochDays, time);
    time.hour = static_cast<unsigned>(milliseconds / 3'600'000);
    time.minute = static_cast<unsigned>(milliseconds / 60'000 % 60);
    time.second = static_cast<unsigned>(milliseconds / 1000 % 60);
    time.millisecond = static_cast<unsigned>(milliseconds % 1000);
    return time;
}

}  // namespace ferrolin
