#include "host/host_zone.h"
#include "host/host_reset.h"

#include "host/host_clock.h"

namespace {
bool zone_virtual = false;
int32_t zone_east = 0;
bool zone_dst = false;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t Days_from_civil(int64_t y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Weekday 0 Sunday to 6 Saturday of a civil date.
int Weekday(int64_t y, int m, int d)
{
    const int64_t days = Days_from_civil(y, m, d);
    return static_cast<int>(((days % 7) + 11) % 7);   // 1970-01-01 was a Thursday (4)
}

// Day of month of the n-th (1-based) Sunday of a month.
int Nth_sunday(int64_t y, int m, int n)
{
    const int first = Weekday(y, m, 1);
    return 1 + (7 - first) % 7 + 7 * (n - 1);
}

// The virtual zone's rule for a local time given as fields.
int Virtual_rule(int64_t year, int month, int day, int hour)
{
    if (!zone_dst || year < 2007)
        return 0;
    if (month > 3 && month < 11)
        return 1;
    if (month == 3) {
        const int sd = Nth_sunday(year, 3, 2);
        return day > sd || (day == sd && hour >= 2);
    }
    if (month == 11) {
        const int sd = Nth_sunday(year, 11, 1);
        return day < sd || (day == sd && hour < 2);
    }
    return 0;
}

void Fields_of(int64_t seconds, struct tm* out)
{
    time_t t = static_cast<time_t>(seconds);
    gmtime_r(&t, out);
}
}

int32_t Host_zone_offset()
{
    if (zone_virtual)
        return zone_east;
    tzset();
    return static_cast<int32_t>(-timezone);
}

int Host_zone_keeps_dst()
{
    if (zone_virtual)
        return zone_dst ? 1 : 0;
    tzset();
    return daylight ? 1 : 0;
}

int Host_zone_dst_test(const struct tm* local)
{
    if (!local)
        return 0;
    if (zone_virtual)
        return Virtual_rule(local->tm_year + 1900LL, local->tm_mon + 1, local->tm_mday,
                            local->tm_hour);
    struct tm copy = *local;
    copy.tm_isdst = -1;
    tzset();
    if (mktime(&copy) == static_cast<time_t>(-1))
        return 0;
    return copy.tm_isdst > 0 ? 1 : 0;
}

void Host_zone_local_time(struct tm* out)
{
    if (!zone_virtual) {
        Host_local_time(out);
        return;
    }
    // Standard time, then daylight saving when both the standard time and the same moment an
    // hour later (daylight time) lie inside the rule, so the hour after the fall-back shows once
    // in standard time.
    const int64_t standard = Host_unix_time() + zone_east;
    struct tm a, b;
    Fields_of(standard, &a);
    Fields_of(standard + 3600, &b);
    const bool dst = Virtual_rule(a.tm_year + 1900LL, a.tm_mon + 1, a.tm_mday, a.tm_hour) &&
                     Virtual_rule(b.tm_year + 1900LL, b.tm_mon + 1, b.tm_mday, b.tm_hour);
    Fields_of(standard + (dst ? 3600 : 0), out);
    out->tm_isdst = dst ? 1 : 0;
}

void Host_zone_use_virtual(int32_t east_seconds, bool keeps_dst)
{
    zone_virtual = true;
    zone_east = east_seconds;
    zone_dst = keeps_dst;
}

void Host_zone_use_real() { zone_virtual = false; }

namespace {
// The PC's own zone, as at program start.
void Host_zone_reset()
{
    zone_virtual = false;
    zone_east = 0;
    zone_dst = false;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/zone", Host_zone_reset};
}
