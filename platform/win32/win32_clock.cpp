/*
 * Reads the local time as an OLE date and turns such a date into regional text. Both directions
 * pass through CivilTime, where the calendar arithmetic is left to the ole_date functions and only
 * fields are copied here. The system is reached through the function table, so replaced entries
 * take effect at the next call.
 */
#include "platform/win32/win32_clock.h"

#include <cstdio>

#include "platform/ole_date.h"

namespace ferrolin {

DateTime OleDateFromSystemTime(const SYSTEMTIME& time) {
    // The weekday is not carried over, since year, month and day already fix it.
    CivilTime civil;
    civil.year = time.wYear;
    civil.month = time.wMonth;
    civil.day = time.wDay;
    civil.hour = time.wHour;
    civil.minute = time.wMinute;
    civil.second = time.wSecond;
    civil.millisecond = time.wMilliseconds;
    return OleDateFromCivilTime(civil);
}

SYSTEMTIME SystemTimeFromOleDate(DateTime when) {
    const CivilTime civil = CivilTimeFromOleDate(when);
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(civil.year);
    time.wMonth = static_cast<WORD>(civil.month);
    time.wDayOfWeek = static_cast<WORD>(civil.dayOfWeek);
    time.wDay = static_cast<WORD>(civil.day);
    time.wHour = static_cast<WORD>(civil.hour);
    time.wMinute = static_cast<WORD>(civil.minute);
    time.wSecond = static_cast<WORD>(civil.second);
    time.wMilliseconds = static_cast<WORD>(civil.millisecond);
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
    // A null format selects the user's regional pattern, and a result of 0 means failure. When the
    // date fails, the time is not asked for.
    if (api_.GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date,
                            sizeof date) == 0 ||
        api_.GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, sizeof clock) == 0) {
        // Outside the range the system can format (before 1601): a fixed form instead of none.
        std::snprintf(date, sizeof date, "%02u.%02u.%04u", unsigned{time.wDay},
                      unsigned{time.wMonth}, unsigned{time.wYear});
        // Both parts are rewritten even if only the time call failed, so the text never mixes
        // regional and fixed forms.
        std::snprintf(clock, sizeof clock, "%02u:%02u:%02u", unsigned{time.wHour},
                      unsigned{time.wMinute}, unsigned{time.wSecond});
    }
    return std::string(date) + " " + clock;
}

}  // namespace ferrolin
