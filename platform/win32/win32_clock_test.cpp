// The win32 clock: the OLE Automation date both ways, and the text from the regional formats.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>

#include "platform/win32/win32_platform.h"

namespace ferrolin {
namespace {

// Leaves wDayOfWeek at 0, which is why DateCase holds the expected weekday separately.
SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms) {
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = ms;
    return time;
}

struct DateCase {
    SYSTEMTIME time;
    double date;
    WORD dayOfWeek;
};

// Weekdays count from Sunday as 0. In the third row -1 selects 29 December and .25 adds six hours
// forwards. The last row has 11648.5 seconds after midnight, so the half second must arrive as 500
// milliseconds.
const DateCase kDates[] = {
    {At(1899, 12, 30, 0, 0, 0, 0), 0.0, 6},
    {At(1900, 1, 1, 0, 0, 0, 0), 2.0, 1},
    {At(1899, 12, 29, 6, 0, 0, 0), -1.25, 5},
    {At(2000, 1, 1, 12, 0, 0, 0), 36526.5, 6},
    {At(2024, 2, 29, 18, 0, 0, 0), 45351.75, 4},
    {At(2038, 1, 19, 3, 14, 8, 500), 50424.0 + (3 * 3600 + 14 * 60 + 8.5) / 86400, 2},
};

TEST(Win32ClockTest, ConvertsBetweenSystemTimeAndOleDate) {
    for (const DateCase& c : kDates) {
        // The tolerance of 1e-9 day is about 0.09 milliseconds, so an error of a single
        // millisecond fails.
        EXPECT_NEAR(OleDateFromSystemTime(c.time), c.date, 1e-9) << c.date;
        // Starts from the table's date rather than the result above, so that opposite errors in
        // the two conversions cannot cancel out.
        const SYSTEMTIME back = SystemTimeFromOleDate(c.date);
        EXPECT_EQ(back.wYear, c.time.wYear) << c.date;
        EXPECT_EQ(back.wMonth, c.time.wMonth) << c.date;
        EXPECT_EQ(back.wDay, c.time.wDay) << c.date;
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.date;
        EXPECT_EQ(back.wHour, c.time.wHour) << c.date;
        EXPECT_EQ(back.wMinute, c.time.wMinute) << c.date;
        EXPECT_EQ(back.wSecond, c.time.wSecond) << c.date;
        EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds) << c.date;
    }
}

TEST(Win32ClockTest, AFractionJustShortOfMidnightRoundsToTheNextDay) {
    // 1e-10 day is under 9 microseconds, less than half a millisecond, so rounding must carry
    // through to the next day and year.
    const SYSTEMTIME time = SystemTimeFromOleDate(36526.0 - 1e-10);
    EXPECT_EQ(time.wYear, 2000);
    EXPECT_EQ(time.wMonth, 1);
    EXPECT_EQ(time.wDay, 1);
    EXPECT_EQ(time.wHour + time.wMinute + time.wSecond + time.wMilliseconds, 0);
}

TEST(Win32ClockTest, TextJoinsTheShortDateAndTheLongTime) {
    auto platform = CreateWin32Platform();
    Win32Api& api = platform->Api();
    SYSTEMTIME asked{};
    // A value the clock does not pass, so the later check shows that the fake was really called.
    DWORD dateFlags = 99;
    api.GetDateFormatA = [&](LCID, DWORD flags, const SYSTEMTIME* time, LPCSTR, LPSTR out, int) {
        dateFlags = flags;
        asked = *time;
        lstrcpyA(out, "22.12.2025");
        // Ten characters and the terminating zero, as the real function counts them.
        return 11;
    };
    api.GetTimeFormatA = [](LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR out, int) {
        lstrcpyA(out, "01:47:09");
        return 9;
    };
    Clock& clock = platform->Services().clock;
    // The faked text differs from the date passed in, which proves that the text comes from the
    // two calls; `asked` shows which date reached them.
    EXPECT_EQ(clock.DateTimeText(36526.5), "22.12.2025 01:47:09");
    EXPECT_EQ(dateFlags, DWORD{DATE_SHORTDATE});
    EXPECT_EQ(asked.wYear, 2000);
    EXPECT_EQ(asked.wHour, 12);

    // Dates the system cannot format still get a time stamp.
    api.GetDateFormatA = [](LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR, int) { return 0; };
    // The time fake is still in place and would give 01:47:09, so 18:00:00 shows that the fixed
    // form replaces both parts. The fraction .75 counts forwards from midnight.
    EXPECT_EQ(clock.DateTimeText(-109205.75), "01.01.1601 18:00:00");
}

TEST(Win32ClockTest, NowIsTheLocalTime) {
    auto platform = CreateWin32Platform();
    SYSTEMTIME local{};
    GetLocalTime(&local);
    const double expected = OleDateFromSystemTime(local);
    // Five seconds leave room for a slow run between the two clock readings.
    EXPECT_NEAR(platform->Services().clock.Now(), expected, 5.0 / 86400);
}

}  // namespace
}  // namespace ferrolin
