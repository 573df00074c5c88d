/*
 * Converts between calendar records, seconds since 1970, file dates and display text, and keeps a
 * clock that can be set. Split_seconds does the calendar arithmetic for the conversions from
 * seconds; Time_to_seconds goes the other way once Check_date_time has accepted the record. A
 * clock read takes the host's UTC, adds the zone and the daylight hour held in clock_dst_hour, and
 * subtracts clock_offset; Set_clock changes these globals and so shifts later reads. The settings
 * are reached through tp, which Time_vars_reset must have bound before they are read.
 */
#include "kernel/datetime.h"

#include <cstdio>
#include <cstring>

#include "kernel/kvars.h"
#include "kernel/tzone.h"
#include "host/host_clock.h"
#include "host/host_reset.h"

int64_t clock_offset = 0;
int32_t clock_dst_hour = CLOCK_DST_UNPINNED;
// The pointers are null until Time_vars_reset runs, which tp_init does during static
// initialization.
TIME_PARMS tp{};

namespace {
// Storage that tp points at after a reset. Read and write the parameters through tp, not here:
// once tp is bound elsewhere, these copies no longer follow.
struct OWN_STORAGE {
    uint16_t syst_current_year;
    uint8_t syst_current_month;
    uint8_t syst_current_day;
    uint16_t syst_current_time;
    uint8_t syst_current_min_sec;
    uint16_t syst_current_bit_day;
    uint8_t syst_dst_enable;
    uint8_t syst_dst_sf_month;
    uint8_t syst_dst_sf_week;
    uint8_t syst_dst_sf_day;
    uint16_t syst_dst_sf_time;
    uint8_t syst_dst_fb_month;
    uint8_t syst_dst_fb_week;
    uint8_t syst_dst_fb_day;
    uint16_t syst_dst_fb_time;
    uint8_t syst_dst_active;
    int16_t syst_utc_time_zone_offset;
};
OWN_STORAGE own{};

// First day of the year of each month, counted on a leap year (index 1-12).
constexpr uint16_t leap_month_start[13] = {0,   0,   31,  60,  91,  121, 152,
                                           182, 213, 244, 274, 305, 335};

// The calendar fields of a valid number of seconds.
struct SPLIT {
    uint32_t days;       // since 1970-01-01
    uint32_t year;       // full year
    uint32_t yday;       // day of the year from 0
    uint32_t month;      // 1-12
    uint32_t mday;       // 1-31
};

// Guesses the year from 365-day years, then corrects it. Leap days make the guess at most one year
// too late within the valid range, so a single step back is enough. The caller must have checked s
// against TIME_SECONDS_LAST.
SPLIT Split_seconds(uint32_t s)
{
    SPLIT r;
    const uint32_t d = s / 86400;
    const uint32_t y = s / 31536000;
    const uint32_t c = y * 365 + (y + 1) / 4;   // days before the year 1970 + y
    uint32_t e;
    if (d < c) {
        // The guess was one year too late, so the day counts from the start of the year before,
        // which has 366 days when y % 4 is 3. For 1972-12-31, d is 1095, y is 3 and c is 1096,
        // which gives day 365 of 1972.
        e = d + (y % 4 == 3 ? 1 : 0) + 365 - c;
        r.year = 1969 + y;
    } else {
        e = d - c;
        r.year = 1970 + y;
    }
    r.days = d;
    // Stored before the leap-year shift below, so yday stays the true day of the year.
    r.yday = e;
    // In a common year March 1 is day 59; counted as 60 it matches leap_month_start[3], so one
    // table serves both kinds of year.
    if (e > 58 && r.year % 4 != 0)
        ++e;   // count as in a leap year
    // Starting at July for the second half of the year shortens the search. The m < 12 test keeps
    // the index m + 1 inside the table.
    uint32_t m = e >= leap_month_start[7] ? 7 : 1;
    while (m < 12 && e >= leap_month_start[m + 1])
        ++m;
    r.month = m;
    r.mday = e - leap_month_start[m] + 1;
    return r;
}

// The daylight hour a time set gives the controller's clock, for a record of `local` seconds
// while the clock shows the UTC moment `now_utc`.  A local time names one UTC moment read as
// standard time and another read as daylight time; the reading the rule agrees with holds.
// Both hold in the repeated hour after the fall-back: the one nearer to now.  Neither holds in
// the hour the spring switch skips: the standard reading, which the clock shows an hour later.
int32_t Set_dst_hour(uint32_t local, uint32_t now_utc, int64_t* shown)
{
    *shown = local;
    // Without daylight saving the record is taken as standard time and shown as given.
    if (*tp.syst_dst_enable == 0)
        return 0;
    // The clock base adds the zone and the daylight hour to UTC, so both are subtracted here to
    // get back to UTC. With a zone of five hours behind UTC, local 01:30 is 06:30 UTC read as
    // standard time and 05:30 UTC read as daylight time.
    const int64_t as_standard = static_cast<int64_t>(local) - Unit_zone_seconds();
    const int64_t as_daylight = as_standard - CLOCK_DST_HOUR;
    // Checked before the casts to 32 bits below: near the ends of the range a reading can be
    // negative or too large, and would wrap to an unrelated moment.
    auto in_range = [](int64_t u) { return u > 0 && u <= TIME_SECONDS_LAST; };
    const bool standard_holds =
        in_range(as_standard) && !Is_dst_active_utc(static_cast<uint32_t>(as_standard));
    const bool daylight_holds =
        in_range(as_daylight) && Is_dst_active_utc(static_cast<uint32_t>(as_daylight));
    if (standard_holds && daylight_holds) {
        // The larger value is on the left, so the distance is not negative. If the clock stood at
        // 05:40 UTC, the readings 06:30 and 05:30 are 50 and 10 minutes away and daylight time
        // wins; a tie goes to standard time.
        const int64_t to_standard = as_standard > now_utc ? as_standard - now_utc
                                                          : now_utc - as_standard;
        const int64_t to_daylight = as_daylight > now_utc ? as_daylight - now_utc
                                                          : now_utc - as_daylight;
        return to_daylight < to_standard ? CLOCK_DST_HOUR : 0;
    }
    if (daylight_holds)
        return CLOCK_DST_HOUR;
    // In the skipped hour, 02:30 becomes a shown time of 03:30 with the daylight hour carried.
    // Both changes belong together: they cancel out, so the clock still stands for the UTC moment
    // as_standard.
    if (!standard_holds && in_range(as_standard)) {
        *shown = static_cast<int64_t>(local) + CLOCK_DST_HOUR;
        return CLOCK_DST_HOUR;
    }
    return 0;
}
}

// Also drops any binding made to other storage, because tp is pointed back at own. The daylight
// hour becomes unpinned, so the next clock read decides it again from the rule.
void Time_vars_reset()
{
    own = OWN_STORAGE{};
    own.syst_dst_enable = 1;
    own.syst_dst_sf_month = 3;
    own.syst_dst_sf_week = 2;
    own.syst_dst_sf_day = 7;
    own.syst_dst_sf_time = 200;
    own.syst_dst_fb_month = 11;
    own.syst_dst_fb_week = 1;
    own.syst_dst_fb_day = 7;
    own.syst_dst_fb_time = 200;
    own.syst_dst_active = 0;
    // The zone is signed hhmm, not minutes: -500 is five hours behind UTC.
    own.syst_utc_time_zone_offset = -500;
    clock_offset = 0;
    clock_dst_hour = CLOCK_DST_UNPINNED;
    tp = TIME_PARMS{
        &own.syst_current_year,  &own.syst_current_month,   &own.syst_current_day,
        &own.syst_current_time,  &own.syst_current_min_sec, &own.syst_current_bit_day,
        &own.syst_dst_enable,    &own.syst_dst_sf_month,    &own.syst_dst_sf_week,
        &own.syst_dst_sf_day,    &own.syst_dst_sf_time,     &own.syst_dst_fb_month,
        &own.syst_dst_fb_week,   &own.syst_dst_fb_day,      &own.syst_dst_fb_time,
        &own.syst_dst_active,    &own.syst_utc_time_zone_offset,
    };
}

namespace {
// The binding is valid from the first instruction on.
struct TP_INIT {
    TP_INIT() { Time_vars_reset(); }
} tp_init;
const RESET_REGISTRATION reset_entry{RESET_RANK_KERNEL, "kernel/datetime", Time_vars_reset};
}

// The first read after a reset settles the daylight hour and stores it. Later reads reuse it, so
// the base does not jump by an hour here when the rule's switch moment passes.
int64_t Clock_base_seconds()
{
    const int64_t utc = Host_unix_time();
    if (clock_dst_hour == CLOCK_DST_UNPINNED) {
        // The clock starts on the unit's local time: with daylight saving enabled, the rule
        // decides from UTC whether it starts with the daylight hour.
        const bool dst = *tp.syst_dst_enable != 0 && utc > 0 && utc <= TIME_SECONDS_LAST &&
                         Is_dst_active_utc(static_cast<uint32_t>(utc));
        clock_dst_hour = dst ? CLOCK_DST_HOUR : 0;
    }
    return utc + Unit_zone_seconds() + clock_dst_hour;
}

void Get_time_of_day(DATE_TIME* out)
{
    if (!out)
        return;
    const int64_t s = Clock_base_seconds() - clock_offset;
    // A time outside the valid range is passed on as a value that Seconds_to_time refuses, so the
    // caller gets a record of zeros instead of a wrapped date.
    Seconds_to_time(out, s < 0 || s > TIME_SECONDS_LAST ? 0xFFFFFFFFu : static_cast<uint32_t>(s));
}

void Get_clock(DATE_TIME* out) { Get_time_of_day(out); }

// Reads the clock globals, not the host clock, so the result is as recent as their last update. A
// time of 1345 splits into hour 13 and minute 45, and year 2024 into century 20 and year 24.
void Get_clock_record(DATE_TIME* out)
{
    if (!out)
        return;
    const uint16_t year = *tp.syst_current_year;
    const uint16_t hhmm = *tp.syst_current_time;
    out->second = *tp.syst_current_min_sec;
    out->minute = static_cast<uint8_t>(hhmm % 100);
    out->hour = static_cast<uint8_t>(hhmm / 100);
    out->day = *tp.syst_current_day;
    out->month = *tp.syst_current_month;
    out->year = static_cast<uint8_t>(year % 100);
    out->century = static_cast<uint8_t>(year / 100);
}

bool Check_date_time(const DATE_TIME* dt)
{
    if (!dt)
        return false;
    if (dt->hour > 23 || dt->minute > 59 || dt->second > 59)
        return false;
    // Must come before the day test, which uses the month as a table index.
    if (dt->month < 1 || dt->month > 12)
        return false;
    if (dt->day < 1 || dt->day > max_day_per_month[dt->month])
        return false;
    if (dt->year > 99 || (dt->century != 19 && dt->century != 20))
        return false;
    if (dt->century == 19 && dt->year < 70)
        return false;
    // The day table allows February 29 in every year, so common years are refused here. Testing
    // the two-digit year is enough, since 1900 and 2000 are both multiples of 4. The weekday is
    // not checked.
    if (dt->month == 2 && dt->day == 29 && dt->year % 4 != 0)
        return false;
    return true;
}

uint32_t Time_to_seconds(const DATE_TIME* dt)
{
    DATE_TIME now;
    if (!dt) {
        Get_time_of_day(&now);
        dt = &now;
    }
    // The result 0 is ambiguous: 1970-01-01 00:00:00 is valid and gives 0 too. A caller that must
    // tell them apart calls Check_date_time first, as Set_clock does.
    if (!Check_date_time(dt))
        return 0;
    const uint32_t y = dt->century * 100u + dt->year;
    // Counts the leap days already passed, so a leap year's own day counts only from March on.
    // February 1972 gives (1972 - 1969) / 4 = 0 and March 1972 gives (1972 - 1968) / 4 = 1.
    const uint32_t leap_base = dt->month <= 2 ? 1969 : 1968;
    return (y - 1970) * 31536000u + seconds_til_start_of_month[dt->month] +
           (dt->day - 1u) * 86400u + dt->hour * 3600u + dt->minute * 60u + dt->second +
           ((y - leap_base) / 4) * 86400u;
}

int Seconds_to_time(DATE_TIME* out, uint32_t s)
{
    if (!out)
        return 1;
    if (s > TIME_SECONDS_LAST) {
        *out = DATE_TIME{};
        return 1;
    }
    // The record of the second split last (on this thread): the clock is read by every task
    // run, many times within one second.  UINT32_MAX is beyond TIME_SECONDS_LAST, so the first
    // call always splits.
    thread_local uint32_t last_seconds = UINT32_MAX;
    thread_local DATE_TIME last_split{};
    if (s == last_seconds) {
        *out = last_split;
        return 0;
    }
    const SPLIT r = Split_seconds(s);
    out->second = static_cast<uint8_t>(s % 60);
    out->minute = static_cast<uint8_t>((s % 3600) / 60);
    out->hour = static_cast<uint8_t>((s % 86400) / 3600);
    out->day = static_cast<uint8_t>(r.mday);
    out->month = static_cast<uint8_t>(r.month);
    out->year = static_cast<uint8_t>(r.year % 100);
    // Day 0, 1970-01-01, was a Thursday: (0 + 3) % 7 + 1 = 4, with Monday as 1.
    out->weekday = static_cast<uint8_t>((r.days + 3) % 7 + 1);
    out->century = static_cast<uint8_t>(r.year / 100);
    last_seconds = s;
    last_split = *out;
    return 0;
}

int Set_clock(const DATE_TIME* dt)
{
    if (!Check_date_time(dt))
        return 0;
    const uint32_t local = Time_to_seconds(dt);
    int64_t shown = local;
    // The front end leaves clock_dst_hour alone, and its offset alone takes up the whole
    // difference.
    if (unit_type != UNIT_TYPE_FRONT_END) {
        // Taken before clock_dst_hour and clock_offset change, because a repeated hour is judged
        // against the moment the clock showed until now.
        const uint32_t now_utc = Unit_clock_utc();
        clock_dst_hour = Set_dst_hour(local, now_utc, &shown);
    }
    // Must follow the update of clock_dst_hour, which the base includes. With a base of 10:00:00
    // and a shown time of 10:05:00 the offset is -300, and subtracting it in later reads puts the
    // clock five minutes ahead of the base.
    clock_offset = Clock_base_seconds() - shown;
    return 1;
}

void Unit_seconds_to_pc_time(uint32_t unit_seconds, DATE_TIME* out)
{
    if (!out)
        return;
    // Goes through UTC because the unit and the host may lie in different zones.
    const uint32_t pc = Utc_to_local_pc(Unit_local_to_utc(unit_seconds));
    struct tm t;
    Seconds_to_tm(&t, pc);
    // The result of Seconds_to_tm is not checked: for a refused value the cleared structure gives
    // January 1900 with day 0, which Check_date_time rejects.
    const int year = t.tm_year + 1900;
    out->second = static_cast<uint8_t>(t.tm_sec);
    out->minute = static_cast<uint8_t>(t.tm_min);
    out->hour = static_cast<uint8_t>(t.tm_hour);
    out->day = static_cast<uint8_t>(t.tm_mday);
    out->month = static_cast<uint8_t>(t.tm_mon + 1);
    out->century = static_cast<uint8_t>(year / 100);
    out->year = static_cast<uint8_t>(year % 100);
    out->weekday = static_cast<uint8_t>(t.tm_wday == 0 ? 7 : t.tm_wday);
}

// Works out the pieces once, then the layout picks among them. For layouts 7 to 40 the number is
// also the length of the text on a 12-hour clock. Text that does not fit is cut off by snprintf.
void Format_date_time(char* out, size_t out_size, const DATE_TIME* dt, int layout, int order,
                      int h24)
{
    if (!out || out_size == 0)
        return;
    // An unknown layout, or layout 91 with an order other than 4 or 5, writes nothing more and
    // leaves this empty text.
    out[0] = '\0';
    DATE_TIME rec{};
    if (!dt) {
        Get_clock_record(&rec);
        dt = &rec;
    }
    int hh = dt->hour;
    const char* suffix = "";
    if (!h24) {
        suffix = dt->hour < 12 ? " AM" : " PM";
        // Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
        if (hh > 12)
            hh -= 12;
        else if (hh == 0)
            hh = 12;
    }
    // Skips the leading blank of the suffix. The h24 test is needed because the suffix is then
    // empty and has no character to skip.
    const char* word = h24 ? "" : suffix + 1;
    const char* letter = h24 ? "" : (dt->hour < 12 ? "A" : "P");
    const int mm = dt->minute;
    const int ss = dt->second;
    const int yy = dt->year;
    const int yyyy = dt->century * 100 + dt->year;
    const bool day_first = order == 2 || order == 3;
    const int f1 = day_first ? dt->day : dt->month;
    const int f2 = day_first ? dt->month : dt->day;
    const int suffix_len = static_cast<int>(std::strlen(suffix));

    switch (layout) {
    case 6:
        snprintf(out, out_size, "%02d:%02d", hh, mm);
        break;
    case 7:
        // Two blanks replace AM or PM on a 24-hour clock, so the text keeps its width of 7.
        snprintf(out, out_size, "%02d:%02d%s", hh, mm, h24 ? "  " : word);
        break;
    case 8:
        snprintf(out, out_size, "%02d:%02d%s", hh, mm, suffix);
        break;
    case 10:
        snprintf(out, out_size, "%02d:%02d:%02d%s", hh, mm, ss, word);
        break;
    case 15:
        if (h24)
            snprintf(out, out_size, "%02d/%02d/%02d %02d:%02d%s", f1, f2, yy, hh, mm, "");
        else
            snprintf(out, out_size, "%02d/%02d/%02d %02d:%02d%c", f1, f2, yy, hh, mm, letter[0]);
        break;
    case 16:
        snprintf(out, out_size, "%02d/%02d/%02d %02d:%02d%s", f1, f2, yy, hh, mm, word);
        break;
    case 17:
        snprintf(out, out_size, "%02d/%02d/%02d %02d:%02d%s", f1, f2, yy, hh, mm, suffix);
        break;
    case 18:
        snprintf(out, out_size, "%02d/%02d/%02d %02d:%02d:%02d%s", f1, f2, yy, hh, mm, ss, letter);
        break;
    case 20:
        snprintf(out, out_size, "%02d/%02d/%02d %02d:%02d:%02d%s", f1, f2, yy, hh, mm, ss, suffix);
        break;
    case 40:
        // The padding shrinks by the suffix length, so the time ends at column 40 either way: 10 +
        // 22 + 8 with a four-digit year, 8 + 24 + 8 with a two-digit one.
        if (order == 1 || order == 3)
            snprintf(out, out_size, "%02d/%02d/%04d%*c%02d:%02d:%02d%s", f1, f2, yyyy,
                     22 - suffix_len, ' ', hh, mm, ss, suffix);
        else
            snprintf(out, out_size, "%02d/%02d/%02d%*c%02d:%02d:%02d%s", f1, f2, yy,
                     24 - suffix_len, ' ', hh, mm, ss, suffix);
        break;
    case 41:
        if (order == 1 || order == 3)
            snprintf(out, out_size, "%02d/%02d/%04d %02d:%02d:%02d%s", f1, f2, yyyy, hh, mm, ss,
                     suffix);
        else
            snprintf(out, out_size, "%02d/%02d/%02d %02d:%02d:%02d%s", f1, f2, yy, hh, mm, ss,
                     suffix);
        break;
    case 81:
        // Tests the order itself instead of using f1 and f2: here every order but 0 and 1 puts the
        // day first.
        if (order == 0 || order == 1)
            snprintf(out, out_size, "%02d/%02d/%02d", dt->month, dt->day, yy);
        else
            snprintf(out, out_size, "%02d/%02d/%02d", dt->day, dt->month, yy);
        break;
    case 91:
        if (order == 4)
            snprintf(out, out_size, "%02d/%02d", dt->day, dt->month);
        else if (order == 5)
            snprintf(out, out_size, "%02d/%02d", dt->month, dt->day);
        break;
    case 210:
        snprintf(out, out_size, "%02d/%02d %02d%s", f1, f2, hh, word);
        break;
    default:
        break;
    }
}

// Unlike Seconds_to_time, this refuses 0 seconds as well, so a time stamp of 0 counts as no time.
int Seconds_to_tm(struct tm* out, uint32_t s)
{
    if (!out)
        return 1;
    *out = tm{};
    if (s == 0 || s > TIME_SECONDS_LAST)
        return 1;
    const SPLIT r = Split_seconds(s);
    out->tm_sec = static_cast<int>(s % 60);
    out->tm_min = static_cast<int>((s % 3600) / 60);
    out->tm_hour = static_cast<int>((s % 86400) / 3600);
    out->tm_mday = static_cast<int>(r.mday);
    out->tm_mon = static_cast<int>(r.month) - 1;
    out->tm_year = static_cast<int>(r.year) - 1900;
    // Here Sunday is 0, so Thursday 1970-01-01 must give 4, without the shift to 1-7 that
    // DATE_TIME uses.
    out->tm_wday = static_cast<int>((r.days + 4) % 7);
    out->tm_yday = static_cast<int>(r.yday);
    out->tm_isdst = 0;
    return 0;
}

int Seconds_to_calendar(FILE_DATE* fd)
{
    if (!fd)
        return 1;
    // Copied first, because a refused value clears the whole record, the seconds field included.
    const uint32_t s = fd->seconds;
    if (s == 0 || s > TIME_SECONDS_LAST) {
        *fd = FILE_DATE{};
        return 1;
    }
    const SPLIT r = Split_seconds(s);
    fd->year = static_cast<uint16_t>(r.year);
    fd->month = static_cast<uint8_t>(r.month);
    fd->day = static_cast<uint8_t>(r.mday);
    fd->hour = static_cast<uint8_t>((s % 86400) / 3600);
    fd->minute = static_cast<uint8_t>((s % 3600) / 60);
    fd->second = static_cast<uint8_t>(s % 60);
    Dos_time_pack(fd);
    return 0;
}

uint32_t Calendar_to_seconds(FILE_DATE* fd)
{
    if (!fd)
        return 0;
    uint32_t s = 0;
    // Checked before the century is narrowed to 8 bits: year 27620 would give century 276, which
    // wraps to 20 and would pass as 2020. The other fields are left to Time_to_seconds to
    // validate.
    if (fd->year >= 1970 && fd->year <= 2099) {
        DATE_TIME dt{};
        dt.second = fd->second;
        dt.minute = fd->minute;
        dt.hour = fd->hour;
        dt.day = fd->day;
        dt.month = fd->month;
        dt.year = static_cast<uint8_t>(fd->year % 100);
        dt.century = static_cast<uint8_t>(fd->year / 100);
        s = Time_to_seconds(&dt);
    }
    // The DOS word is not updated here; call Dos_time_pack when it must match the fields.
    fd->seconds = s;
    return s;
}

uint32_t Dos_time_pack(FILE_DATE* fd)
{
    if (!fd)
        return 0;
    uint32_t y = fd->year;
    // The DOS year counts from 1980, so 2024 is stored as 44. A two-digit year from 80 on is taken
    // the same way, 99 giving 19.
    if (y >= 1980)
        y -= 1980;
    else if (y >= 80)
        y -= 80;
    const uint32_t date = fd->day + fd->month * 32u + y * 512u;
    // The time half holds seconds in steps of two, so an odd second is rounded down. 13:45:30
    // gives 15 + 45 * 32 + 13 * 2048 = 28079.
    const uint32_t time = fd->second / 2u + fd->minute * 32u + fd->hour * 2048u;
    fd->dos = (date << 16) | (time & 0xFFFFu);
    return fd->dos;
}

// The bit fields can hold values that are no date, such as month 0 or 15. They are stored as
// found, and Calendar_to_seconds then sets the seconds to 0, as it does for years after 2099.
void Dos_time_unpack(FILE_DATE* fd)
{
    if (!fd)
        return;
    const uint32_t w = fd->dos;
    fd->year = static_cast<uint16_t>((w >> 25) + 1980);
    fd->month = static_cast<uint8_t>((w >> 21) & 0x0F);
    fd->day = static_cast<uint8_t>((w >> 16) & 0x1F);
    fd->hour = static_cast<uint8_t>((w >> 11) & 0x1F);
    fd->minute = static_cast<uint8_t>((w >> 5) & 0x3F);
    fd->second = static_cast<uint8_t>((w & 0x1F) * 2);
    Calendar_to_seconds(fd);
}

// Subtracts the smaller from the larger, since an unsigned difference the other way round would
// wrap to a huge value. The odd second lost in a DOS word, 31 coming back as 30, stays within the
// limit.
bool Times_within_2s(uint32_t a, uint32_t b) { return (a > b ? a - b : b - a) <= 2; }
