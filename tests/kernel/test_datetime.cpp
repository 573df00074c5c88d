// Date and time: the calendar record and seconds since 1970 both ways over the whole range,
// validation, the clock and its offset, text layouts, file dates and the DOS word.
#include "kernel/datetime.h"
#include "kernel/tzone.h"
#include "tests/support/fixture.h"
#include "host/host_clock.h"
#include "host/host_zone.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Days from 1970-01-01 to a civil date (proleptic Gregorian), independent of the code under test.
int64_t Days_from_civil(int64_t y, int m, int d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last in its year.
    y -= m <= 2;
    // Division in C++ truncates toward zero; taking 399 off a negative year makes it round down
    // instead.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days before the month, counted from March as 0: April gives (153 + 2) / 5 = 31 and May (306
    // + 2) / 5 = 61.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // A 400-year era has 146097 days, and 719468 is the day number of 1970-01-01 in this count.
    // For that date the era is 4, the year of era 369 and the day of year 306: 584388 + 134774 +
    // 306 - 719468 = 0.
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

DATE_TIME Rec(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
              int weekday = 0)
{
    // Starts from zeros because one case compares whole records byte by byte. Nothing is validated
    // here, so the cases can build impossible dates.
    DATE_TIME dt{};
    dt.second = static_cast<uint8_t>(second);
    dt.minute = static_cast<uint8_t>(minute);
    dt.hour = static_cast<uint8_t>(hour);
    dt.day = static_cast<uint8_t>(day);
    dt.month = static_cast<uint8_t>(month);
    // The year is stored in two parts: 2024 becomes century 20 and year 24.
    dt.year = static_cast<uint8_t>(year % 100);
    dt.weekday = static_cast<uint8_t>(weekday);
    dt.century = static_cast<uint8_t>(year / 100);
    return dt;
}

// The record as text, for readable comparisons.
std::string Show(const DATE_TIME& d)
{
    char out[64];
    snprintf(out, sizeof out, "%02d%02d-%02d-%02d %02d:%02d:%02d wd%d", d.century, d.year, d.month,
             d.day, d.hour, d.minute, d.second, d.weekday);
    return out;
}

std::string Fmt(const DATE_TIME& dt, int layout, int order, int h24)
{
    char out[64];
    // With the buffer full of x, an empty result can only come from a terminator that the function
    // wrote itself, as for layout 11.
    std::memset(out, 'x', sizeof out);
    Format_date_time(out, sizeof out, &dt, layout, order, h24);
    return out;
}

class DateTime : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        // A host zone of offset 0 without daylight saving keeps the results independent of the
        // machine that runs the tests.
        Host_zone_use_virtual(0, false);
    }
    void TearDown() override
    {
        // The virtual zone outlives the test object, so it is taken back before the base class
        // cleans up.
        Host_zone_use_real();
        QzTest::TearDown();
    }
};
}

TEST_F(DateTime, CheckDateTime)
{
    // Covers both sides of the limits: 1969 against 1970, February 29 in common and leap years,
    // and hour 24, minute 60 and second 60, each one past its last value. 2000 is a leap year
    // although it ends a century, being divisible by 400.
    struct CASE {
        DATE_TIME dt;
        bool valid;
    } cases[] = {
        {Rec(2011, 2, 29), false},
        {Rec(2012, 2, 29), true},
        {Rec(2000, 2, 29), true},
        {Rec(2100 - 1, 12, 31, 23, 59, 59), true},
        {Rec(1969, 1, 1), false},
        {Rec(1970, 1, 1), true},
        {Rec(2011, 2, 28, 23, 59, 59), true},
        {Rec(2011, 4, 31), false},
        {Rec(2011, 4, 30, 24, 0, 0), false},
        {Rec(2011, 4, 30, 0, 60, 0), false},
        {Rec(2011, 4, 30, 0, 0, 60), false},
        {Rec(2011, 0, 1), false},
        {Rec(2011, 13, 1), false},
        {Rec(2011, 1, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check_date_time(&c.dt), c.valid)
            << int(c.dt.century) << int(c.dt.year) << "-" << int(c.dt.month) << "-"
            << int(c.dt.day);
    DATE_TIME bad = Rec(2011, 1, 1);
    bad.century = 21;
    EXPECT_FALSE(Check_date_time(&bad));
    bad = Rec(2011, 1, 1);
    // Rec splits the year with % 100 and cannot produce this value, so the field is set directly.
    // Century 20 with year 100 would add up to 2100.
    bad.year = 100;
    EXPECT_FALSE(Check_date_time(&bad));
    bad = Rec(2011, 1, 1, 0, 0, 0, 200);   // the weekday plays no part
    EXPECT_TRUE(Check_date_time(&bad));
}

TEST_F(DateTime, KnownInstants)
{
    // The day after the leap day of 2000. Weekdays count from Monday as 1, so 3 below is a
    // Wednesday.
    DATE_TIME dt = Rec(2000, 3, 1);
    EXPECT_EQ(Time_to_seconds(&dt), 951868800u);
    DATE_TIME back{};
    EXPECT_EQ(Seconds_to_time(&back, 951868800u), 0);
    EXPECT_EQ(back.weekday, 3);
    EXPECT_EQ(back.day, 1);
    EXPECT_EQ(back.month, 3);

    // The last second of the range, 2099-12-31 23:59:59; one more is refused. Seconds_to_time
    // returns 0 on success and 1 on refusal.
    EXPECT_EQ(Seconds_to_time(&back, 4102444799u), 0);
    const DATE_TIME last = Rec(2099, 12, 31, 23, 59, 59, 4);
    EXPECT_EQ(Show(back), Show(last));
    EXPECT_EQ(Time_to_seconds(&last), 4102444799u);

    // Filled with junk so that the zeros found after the refusal must come from the function.
    std::memset(&back, 0x55, sizeof back);
    EXPECT_EQ(Seconds_to_time(&back, 4102444800u), 1);
    const DATE_TIME zero{};
    EXPECT_EQ(Show(back), Show(zero));
    EXPECT_EQ(Seconds_to_time(&back, 0xFFFFFFFFu), 1);

    EXPECT_EQ(Seconds_to_time(&back, 0), 0);
    const DATE_TIME first = Rec(1970, 1, 1, 0, 0, 0, 4);
    EXPECT_EQ(Show(back), Show(first));

    // Invalid records convert to 0.
    DATE_TIME feb29 = Rec(2011, 2, 29);
    // 0 is also the result for 1970-01-01 00:00:00, so the return value alone does not tell an
    // invalid record from the first second.
    EXPECT_EQ(Time_to_seconds(&feb29), 0u);
}

TEST_F(DateTime, EveryDayOfTheRangeBothWays)
{
    // Entry 0 is a filler, so that months 1 to 12 index the table directly.
    static const uint8_t month_days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int year = 1970; year <= 2099; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // Division by 4 is enough here: 2000 is the only century year from 1970 to 2099, and
            // it is a leap year.
            const int days = month_days[month] + (month == 2 && year % 4 == 0 ? 1 : 0);
            for (int day = 1; day <= days; ++day) {
                const int64_t d = Days_from_civil(year, month, day);
                // Day 0 was a Thursday: (0 + 3) % 7 + 1 = 4, with Monday as 1 and Sunday as 7.
                const int weekday = static_cast<int>((d + 3) % 7 + 1);
                // The first and last second of the day, and 45296, which is 12:34:56 and has a
                // different value in each field.
                for (uint32_t sod : {0u, 45296u, 86399u}) {
                    const uint32_t s = static_cast<uint32_t>(d * 86400 + sod);
                    const DATE_TIME want = Rec(year, month, day, sod / 3600, sod % 3600 / 60,
                                               sod % 60, weekday);
                    ASSERT_EQ(Time_to_seconds(&want), s) << year << "-" << month << "-" << day;
                    DATE_TIME got{};
                    ASSERT_EQ(Seconds_to_time(&got, s), 0);
                    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                        << Show(got) << " != " << Show(want);
                    // Seconds_to_tm is tried only in the middle of the day; midnight of the first
                    // day is second 0, which it refuses.
                    if (sod == 45296u) {
                        struct tm t;
                        ASSERT_EQ(Seconds_to_tm(&t, s), 0);
                        ASSERT_EQ(t.tm_year, year - 1900);
                        ASSERT_EQ(t.tm_mon, month - 1);
                        ASSERT_EQ(t.tm_mday, day);
                        // struct tm counts Sunday as 0, so weekday 7 becomes 0 and the others stay
                        // as they are.
                        ASSERT_EQ(t.tm_wday, weekday % 7);
                        ASSERT_EQ(t.tm_yday, d - Days_from_civil(year, 1, 1));
                        ASSERT_EQ(t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec, 45296);
                    }
                }
            }
        }
    }
}

TEST_F(DateTime, TheSameSecondSplitAgainGivesTheSameRecord)
{
    // The clock is split many times within one second: a second read again, between others and
    // after a second out of range, gives its own record every time.
    const uint32_t first = static_cast<uint32_t>(Days_from_civil(2026, 12, 15) * 86400 + 23400);
    // A direct repeat, a neighbouring second and back, a second past the range between two equal
    // ones, the next day twice, and second 0. A result remembered from an earlier call must not
    // show through in any of them.
    const uint32_t seconds[] = {first, first, first + 1, first, TIME_SECONDS_LAST + 1, first, first,
                                first + 86400, first + 86400, 0, first};
    for (uint32_t s : seconds) {
        DATE_TIME got{};
        if (s > TIME_SECONDS_LAST) {
            EXPECT_EQ(Seconds_to_time(&got, s), 1);
            EXPECT_EQ(Show(got), Show(DATE_TIME{}));
            continue;
        }
        ASSERT_EQ(Seconds_to_time(&got, s), 0);
        const int64_t d = s / 86400;
        // The expected date is found by stepping through years and then months with
        // Days_from_civil, so it does not lean on the conversions under test. The bound on month
        // ends the walk in December.
        int year = 1970;
        while (Days_from_civil(year + 1, 1, 1) <= d)
            ++year;
        int month = 1;
        while (month < 12 && Days_from_civil(year, month + 1, 1) <= d)
            ++month;
        const int day = static_cast<int>(d - Days_from_civil(year, month, 1)) + 1;
        const uint32_t sod = s % 86400;
        const DATE_TIME want = Rec(year, month, day, sod / 3600, sod % 3600 / 60, sod % 60,
                                   static_cast<int>((d + 3) % 7 + 1));
        EXPECT_EQ(Show(got), Show(want)) << s;
    }
}

TEST_F(DateTime, BrokenDownTimeAndCalendarRefuseTheEnds)
{
    struct tm t;
    std::memset(&t, 0x55, sizeof t);
    // Second 0 is refused here, while Seconds_to_time accepts it. The refusal also clears the
    // structure, which was filled with junk.
    EXPECT_EQ(Seconds_to_tm(&t, 0), 1);
    EXPECT_EQ(t.tm_year, 0);
    EXPECT_EQ(t.tm_mday, 0);
    EXPECT_EQ(Seconds_to_tm(&t, 4102444800u), 1);
    EXPECT_EQ(Seconds_to_tm(&t, 4102444799u), 0);
    EXPECT_EQ(t.tm_yday, 364);   // 2099 is a common year
    EXPECT_EQ(t.tm_isdst, 0);

    FILE_DATE fd{};
    fd.seconds = 4102444800u;
    // A marker: the refusal has to clear the year as well as return 1.
    fd.year = 7;
    EXPECT_EQ(Seconds_to_calendar(&fd), 1);
    EXPECT_EQ(fd.year, 0);
    fd.seconds = 0;
    EXPECT_EQ(Seconds_to_calendar(&fd), 1);

    fd.seconds = 951868800u + 3661;   // 2000-03-01 01:01:01
    EXPECT_EQ(Seconds_to_calendar(&fd), 0);
    EXPECT_EQ(fd.year, 2000);
    EXPECT_EQ(fd.month, 3);
    EXPECT_EQ(fd.day, 1);
    EXPECT_EQ(fd.hour, 1);
    EXPECT_EQ(fd.minute, 1);
    EXPECT_EQ(fd.second, 1);
    // The date is the upper half: day, month times 32, years since 1980 times 512. The time is the
    // lower half: seconds halved, minute times 32, hour times 2048. Second 1 halves to 0.
    EXPECT_EQ(fd.dos, (1u + 3 * 32 + 20 * 512) << 16 | (0 + 1 * 32 + 1 * 2048));

    // Cleared first, so the seconds must be computed from the calendar fields. A year before 1970
    // gives 0 both as the result and in the field.
    fd.seconds = 0;
    EXPECT_EQ(Calendar_to_seconds(&fd), 951868800u + 3661);
    fd.year = 1969;
    EXPECT_EQ(Calendar_to_seconds(&fd), 0u);
    EXPECT_EQ(fd.seconds, 0u);
}

TEST_F(DateTime, DosWord)
{
    FILE_DATE fd{};
    fd.year = 2010;
    fd.month = 6;
    fd.day = 15;
    fd.hour = 12;
    fd.minute = 30;
    fd.second = 45;
    const uint32_t w = Dos_time_pack(&fd);
    // The word has room only for two-second steps: 45 is stored as 22 and comes back as 44 below.
    EXPECT_EQ(w & 0x1F, 22u);
    EXPECT_EQ(w, (15u + 6 * 32 + 30 * 512) << 16 | (22 + 30 * 32 + 12 * 2048));
    FILE_DATE back{};
    // Only the packed word is handed over; unpacking fills both the calendar fields and the
    // seconds.
    back.dos = w;
    Dos_time_unpack(&back);
    EXPECT_EQ(back.year, 2010);
    EXPECT_EQ(back.month, 6);
    EXPECT_EQ(back.day, 15);
    EXPECT_EQ(back.hour, 12);
    EXPECT_EQ(back.minute, 30);
    EXPECT_EQ(back.second, 44);
    fd.second = 44;
    EXPECT_EQ(back.seconds, Calendar_to_seconds(&fd));
    // One second more is the original time ending in 45, so a time that went through the word
    // still counts as equal to its source.
    EXPECT_TRUE(Times_within_2s(back.seconds, back.seconds + 1));

    // Years: from 1980 on count from 1980, 80 to 1979 from 80, smaller ones as they are.
    struct {
        uint16_t year;
        uint32_t field;
    } years[] = {{1980, 0}, {2107, 127}, {95, 15}, {80, 0}, {5, 5}};
    for (const auto& y : years) {
        FILE_DATE f{};
        f.year = y.year;
        f.month = 1;
        f.day = 1;
        // The year takes the top 7 bits, above 16 bits of time and 9 of day and month. 95 gives 95
        // - 80 = 15, and 2107 gives 127, the largest value that fits.
        EXPECT_EQ(Dos_time_pack(&f) >> 25, y.field) << y.year;
    }

    // A word with an impossible date unpacks to no time.
    FILE_DATE junk{};
    junk.dos = 0;   // month 0
    // A leftover value that unpacking must overwrite with 0.
    junk.seconds = 99;
    Dos_time_unpack(&junk);
    EXPECT_EQ(junk.seconds, 0u);
}

TEST_F(DateTime, TimesWithin2s)
{
    EXPECT_TRUE(Times_within_2s(100, 102));
    EXPECT_TRUE(Times_within_2s(102, 100));
    EXPECT_FALSE(Times_within_2s(100, 103));
    // The subtraction 0 - 0xFFFFFFFF wraps to 1 in 32 bits; the two times must still count as far
    // apart.
    EXPECT_FALSE(Times_within_2s(0, 0xFFFFFFFFu));
}

TEST_F(DateTime, Layouts)
{
    // Five past midnight must read 12:05 AM, noon 12:00 PM and 13:00 01:00 PM on the 12-hour
    // clock.
    const DATE_TIME t0005 = Rec(2024, 3, 9, 0, 5, 7);
    const DATE_TIME t1300 = Rec(2024, 3, 9, 13, 0, 7);
    const DATE_TIME t1200 = Rec(2024, 3, 9, 12, 0, 0);
    // In the full dates, orders 0 and 1 put the month first, 2 and 3 the day; layouts 40 and 41
    // write a four-digit year for the odd ones. Layout 91 takes orders 4 and 5 instead and gives
    // empty text for 0. On the 24-hour clock layout 7 fills the place of AM or PM with two blanks,
    // while layout 8 drops it. Layout 40 sets the time flush right, so its gap varies with the
    // widths of date and time.
    struct CASE {
        const DATE_TIME* dt;
        int layout, order, h24;
        const char* text;
    } cases[] = {
        {&t0005, 6, 0, 0, "12:05"},
        {&t1300, 6, 0, 1, "13:00"},
        {&t0005, 7, 0, 0, "12:05AM"},
        {&t1300, 7, 0, 1, "13:00  "},
        {&t0005, 8, 0, 0, "12:05 AM"},
        {&t1300, 8, 0, 0, "01:00 PM"},
        {&t1300, 8, 0, 1, "13:00"},
        {&t1200, 8, 0, 0, "12:00 PM"},
        {&t1300, 10, 0, 0, "01:00:07PM"},
        {&t1300, 10, 0, 1, "13:00:07"},
        {&t1300, 15, 0, 0, "03/09/24 01:00P"},
        {&t1300, 15, 2, 0, "09/03/24 01:00P"},
        {&t1300, 15, 0, 1, "03/09/24 13:00"},
        {&t0005, 16, 3, 0, "09/03/24 12:05AM"},
        {&t0005, 17, 1, 0, "03/09/24 12:05 AM"},
        {&t1300, 18, 0, 0, "03/09/24 01:00:07P"},
        {&t1300, 18, 0, 1, "03/09/24 13:00:07"},
        {&t1300, 20, 2, 0, "09/03/24 01:00:07 PM"},
        {&t1300, 40, 1, 0, "03/09/2024                   01:00:07 PM"},
        {&t1300, 40, 3, 1, "09/03/2024                      13:00:07"},
        {&t1300, 40, 2, 0, "09/03/24                     01:00:07 PM"},
        {&t1300, 40, 0, 1, "03/09/24                        13:00:07"},
        {&t1300, 41, 1, 0, "03/09/2024 01:00:07 PM"},
        {&t1300, 41, 2, 1, "09/03/24 13:00:07"},
        {&t1300, 81, 1, 0, "03/09/24"},
        {&t1300, 81, 2, 0, "09/03/24"},
        {&t1300, 91, 4, 0, "09/03"},
        {&t1300, 91, 5, 0, "03/09"},
        {&t1300, 91, 0, 0, ""},
        {&t1300, 210, 0, 0, "03/09 01PM"},
        {&t1300, 210, 3, 1, "09/03 13"},
        {&t1300, 11, 0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fmt(*c.dt, c.layout, c.order, c.h24), c.text)
            << "layout " << c.layout << " order " << c.order << " h24 " << c.h24;
}

TEST_F(DateTime, LayoutsStayInsideTheBuffer)
{
    const DATE_TIME dt = Rec(2024, 3, 9, 13, 0, 7);
    char out[12];
    std::memset(out, 'x', sizeof out);
    // A size of 8 leaves room for seven characters and the terminator, so the date is cut within
    // its year. out[8] is the first byte past that size.
    Format_date_time(out, 8, &dt, 40, 1, 0);
    EXPECT_STREQ(out, "03/09/2");
    EXPECT_EQ(out[8], 'x');
    Format_date_time(out, 0, &dt, 40, 1, 0);   // nothing written at all
    EXPECT_EQ(out[8], 'x');
}

TEST_F(DateTime, ClockGlobalsRecord)
{
    *tp.syst_current_year = 2024;
    *tp.syst_current_month = 7;
    *tp.syst_current_day = 4;
    *tp.syst_current_time = 1530;
    *tp.syst_current_min_sec = 9;
    DATE_TIME dt{};
    // The clock globals give no weekday, so the caller's value must survive. 2024-07-04 was a
    // Thursday, which would be 4, so the 6 shows that none was worked out.
    dt.weekday = 6;
    Get_clock_record(&dt);
    EXPECT_EQ(Show(dt), Show(Rec(2024, 7, 4, 15, 30, 9, 6)));
    char out[32];
    // A null record stands for the current clock globals; 1530 is hours and minutes in one number.
    Format_date_time(out, sizeof out, nullptr, 17, 0, 0);
    EXPECT_STREQ(out, "07/04/24 03:30 PM");
}

TEST_F(DateTime, ClockKeepsTheUnitsZoneAndCanBeSet)
{
    // The fixture's host clock: 2026-03-01 17:00:00 UTC, which the unit (zone -500, standard
    // time in March) shows as 12:00, whatever the host's own zone.
    for (int32_t host_east : {3600, -5 * 3600, 0}) {
        Host_zone_use_virtual(host_east, host_east != 0);
        DATE_TIME now{};
        Get_time_of_day(&now);
        EXPECT_EQ(Show(now), Show(Rec(2026, 3, 1, 12, 0, 0, 7))) << host_east;
        // Without an argument the current clock is converted, so both sides agree as long as the
        // fixture's clock stands still.
        EXPECT_EQ(Time_to_seconds(), Time_to_seconds(&now));
    }

    const DATE_TIME target = Rec(2030, 12, 24, 18, 30, 0);
    // Set_clock returns 1 on success and 0 on refusal, the reverse of Seconds_to_time.
    EXPECT_EQ(Set_clock(&target), 1);
    DATE_TIME now{};
    Get_clock(&now);
    // Seconds are compared because the target carries weekday 0, while the clock works out the
    // real one.
    EXPECT_EQ(Time_to_seconds(&now), Time_to_seconds(&target));
    EXPECT_EQ(now.weekday, 2);   // a Tuesday
    // The argument is in milliseconds: 61000 moves the clock on by 61 seconds.
    Advance(61000);
    Get_time_of_day(&now);
    EXPECT_EQ(Time_to_seconds(&now), Time_to_seconds(&target) + 61);

    const DATE_TIME invalid = Rec(2031, 2, 29);
    // The refused date leaves the clock running from the earlier setting, still 61 seconds past
    // the target.
    EXPECT_EQ(Set_clock(&invalid), 0);
    Get_time_of_day(&now);
    EXPECT_EQ(Time_to_seconds(&now), Time_to_seconds(&target) + 61);

    // The ends of the range lie more than 2^31 seconds from each other.
    for (const DATE_TIME& end : {Rec(2099, 12, 31, 23, 59, 0, 4), Rec(1970, 1, 2, 0, 0, 0, 5),
                                 Rec(2099, 12, 31, 23, 0, 0, 4)}) {
        // Each setting jumps across nearly the whole range, about 4.1 billion seconds, which a
        // signed 32-bit difference cannot hold. The records carry their weekdays because Show
        // compares those too.
        EXPECT_EQ(Set_clock(&end), 1);
        Get_time_of_day(&now);
        EXPECT_EQ(Show(now), Show(end));
    }
}

TEST_F(DateTime, UnitSecondsToHostTime)
{
    // Unit: zone -500 with the default rule; host: zone +100 without daylight saving.
    Host_zone_use_virtual(3600, false);
    const DATE_TIME unit = Rec(2024, 7, 1, 8, 0, 0);   // EDT: 12:00 UTC
    DATE_TIME pc{};
    // 08:00 in the unit's summer time is four hours behind UTC, so 12:00 UTC and 13:00 on the
    // host. The weekday is filled in too: 1, a Monday.
    Unit_seconds_to_pc_time(Time_to_seconds(&unit), &pc);
    EXPECT_EQ(Show(pc), Show(Rec(2024, 7, 1, 13, 0, 0, 1)));
}
