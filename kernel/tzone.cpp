/*
 * Decides whether daylight saving holds at a moment, converts between UTC and local time for the
 * unit's zone and the host's, and sends the unit's clock its spring and fall changes. The unit's
 * side reads its offset and rule from the `tp` parameters; the host's side asks the zone library
 * and falls back on a built-in rule. Conversions from UTC test the rule at the standard time and
 * again an hour later, while those from local time test once. Update_dst_flag stores the outcome
 * in `syst_dst_active`, which decides the direction Dst_switch_job may switch in.
 */
#include "kernel/tzone.h"

#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "host/host_clock.h"
#include "host/host_zone.h"

namespace {
constexpr uint8_t days_of_month[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days of month m (1-12) with February's length from a two-digit year.
int Month_days(int m, int year2)
{
    // A month out of range counts as 31 days, which keeps the index inside the table.
    if (m < 1 || m > 12)
        return 31;
    // Division by four is enough for 2000 to 2099, since 2000 was itself a leap year.
    if (m == 2)
        return year2 % 4 == 0 ? 29 : 28;
    return days_of_month[m];
}

struct SWITCH_RULE {
    int week;      // 1-4, 5 the last
    int weekday;   // 1 Monday to 7 Sunday
    int hhmm;
};

// Day of the month on which the rule switches, from the weekday f of the first of the month
// (1-8) and the days of the month.
int Switch_day(const SWITCH_RULE& r, int f, int days)
{
    if (r.week >= 1 && r.week <= 4) {
        // q is the date of the first such weekday. For the second Sunday (week 2, weekday 7) of a
        // month that starts on Friday, f is 5, q is 3 and the result is 14 + 3 - 7 = 10.
        int q = r.weekday - f + 1;
        if (q < 1)
            q += 7;
        return 7 * r.week + q - 7;
    }
    // l is the weekday of the month's last day, and x the days to step back from it. With 31 days
    // and f 5, l is 3 + 4 = 7, so the last Sunday is the 31st and the last Saturday the 30th.
    int l = days % 7 + f - 1;
    if (l > 7)
        l -= 7;
    int x = l - r.weekday;
    if (x < 0)
        x += 7;
    return days - x;
}

// The rule for a record: month m, day d, weekday w, hour h, minute n.
int Rule_in_force(const DATE_TIME& dt)
{
    const int s_month = *tp.syst_dst_sf_month;
    const int f_month = *tp.syst_dst_fb_month;
    const int m = dt.month;
    // Months strictly between or outside the switch months are settled here; only a switch month
    // itself needs the date worked out below.
    if (s_month < f_month) {
        if (m < s_month || m > f_month)
            return 0;
        if (m > s_month && m < f_month)
            return 1;
    } else {
        if (m > s_month || m < f_month)
            return 1;
        if (m > f_month && m < s_month)
            return 0;
    }
    const int d = dt.day;
    // Counts back from today to the weekday of the first, so the record's weekday must agree with
    // its day. Monday the 6th gives 1 - 6 + 1 = -4, then 3, Wednesday. A day divisible by 7 can
    // give 8, which Switch_day handles like 1.
    int f = dt.weekday - d % 7 + 1;
    if (f < 1)
        f += 7;
    const int days = Month_days(m, dt.year);
    const bool spring = m == s_month;
    const SWITCH_RULE r = spring
        ? SWITCH_RULE{*tp.syst_dst_sf_week, *tp.syst_dst_sf_day, *tp.syst_dst_sf_time}
        : SWITCH_RULE{*tp.syst_dst_fb_week, *tp.syst_dst_fb_day, *tp.syst_dst_fb_time};
    const int sd = Switch_day(r, f, days);
    const int hh = r.hhmm / 100;
    const int mm = r.hhmm % 100;
    const bool at_or_after = dt.hour > hh || (dt.hour == hh && dt.minute >= mm);
    if (spring)
        return d > sd || (d == sd && at_or_after) ? 1 : 0;
    return d < sd || (d == sd && !at_or_after) ? 1 : 0;
}

// The week test of the switch job and the fall-back test.
bool Week_matches(int day, int week, int days)
{
    // Days 1-7 are week 1, 8-14 week 2 and so on. Week 5 takes the last seven days, such as 25-31
    // of a 31-day month, so it also matches when the weekday occurs only four times.
    return (day - 1) / 7 + 1 == week || (week == 5 && day + 7 > days);
}

uint32_t Add_seconds(uint32_t s, int64_t delta)
{
    // The sum is formed in 64 bits and clamped, so a time near either end of the range cannot wrap
    // round to the other.
    const int64_t r = static_cast<int64_t>(s) + delta;
    if (r < 0)
        return 0;
    if (r > 0xFFFFFFFFll)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(r);
}

// The host's rule for a moment in host local time, as the zone library or the rule of 2007 tell.
int32_t Pc_rule(uint32_t local_seconds)
{
    struct tm t;
    if (local_seconds == 0 || Seconds_to_tm(&t, local_seconds) != 0)
        return 0;
    if (!Host_zone_keeps_dst())
        return 0;
    // A yes from the library is final. A no is still checked against the 2007 rule, which can add
    // daylight time only in March, April, October and November.
    if (Host_zone_dst_test(&t))
        return 3600;
    const int year = t.tm_year + 1900;
    if (year < 2007)
        return 0;
    const int m = t.tm_mon + 1;
    if (m == 4 || m == 10)
        return 3600;
    if (m != 3 && m != 11)
        return 0;
    // Second Sunday of March to first Sunday of November, 02:00.
    const int w = t.tm_wday == 0 ? 7 : t.tm_wday;
    const int d = t.tm_mday;
    int f = w - d % 7 + 1;
    if (f < 1)
        f += 7;
    const bool spring = m == 3;
    const SWITCH_RULE r{spring ? 2 : 1, 7, 200};
    // Weeks 1 and 2 never use the month length in Switch_day. A November that starts on Friday
    // gives 7 + 3 - 7 = 3.
    const int sd = Switch_day(r, f, 31 - (m == 11 ? 1 : 0));
    const bool at_or_after = t.tm_hour >= 2;
    if (spring)
        return d > sd || (d == sd && at_or_after) ? 3600 : 0;
    return d < sd || (d == sd && !at_or_after) ? 3600 : 0;
}
}

int32_t Unit_zone_seconds()
{
    // Both parts of the signed hhmm take its sign.
    const int32_t v = *tp.syst_utc_time_zone_offset;
    // Division and remainder truncate toward zero, so -330 gives -10800 - 1800 = -12600 seconds.
    return (v / 100) * 3600 + (v % 100) * 60;
}

int Is_dst_active(uint32_t local_seconds)
{
    DATE_TIME dt;
    if (local_seconds == 0)
        Get_time_of_day(&dt);
    else
        Seconds_to_time(&dt, local_seconds);
    return Rule_in_force(dt);
}

int Is_dst_active_utc(uint32_t utc_seconds)
{
    if (utc_seconds == 0)
        return 0;
    // The rule's fall time is a daylight time: a standard time t lies in daylight saving only
    // when the same moment read as daylight time (t + 1 h) does too, so the hour after the
    // fall-back counts once, as standard time.
    const uint32_t t = Add_seconds(utc_seconds, Unit_zone_seconds());
    const uint32_t t_daylight = Add_seconds(t, CLOCK_DST_HOUR);
    // A t of 0 must not go on, because Is_dst_active would read it as the current time.
    if (t == 0 || t_daylight > TIME_SECONDS_LAST)
        return 0;
    // With a fall time of 0200, the first 01:30 is 00:30 standard: 00:30 and 01:30 both pass,
    // giving 1. The second 01:30 fails at 02:30, giving 0.
    return Is_dst_active(t) && Is_dst_active(t_daylight) ? 1 : 0;
}

uint32_t Unit_clock_utc()
{
    const int64_t u = Host_unix_time() - clock_offset;
    return u > 0 && u <= TIME_SECONDS_LAST ? static_cast<uint32_t>(u) : 0;
}

void Update_dst_flag()
{
    if (unit_type == UNIT_TYPE_FRONT_END)
        return;
    // This moment does not include `clock_dst_hour`, so the hour set below cannot change the next
    // evaluation. Only when it is 0 is the current local time tested instead.
    const uint32_t u = Unit_clock_utc();
    const int active = u != 0 ? Is_dst_active_utc(u) : Is_dst_active(0);
    *tp.syst_dst_active = static_cast<uint8_t>(active);
    if (*tp.syst_dst_enable != 0)
        clock_dst_hour = active ? CLOCK_DST_HOUR : 0;
}

int Is_dst_switch_time(DATE_TIME* dt)
{
    if (!dt || *tp.syst_dst_enable == 0)
        return 0;
    const uint32_t s = Time_to_seconds(dt);
    // Day 0 gives 4, Thursday, which fits 1 January 1970.
    const int w = static_cast<int>((s / 86400 + 3) % 7 + 1);
    dt->weekday = static_cast<uint8_t>(w);

    const int f_month = *tp.syst_dst_fb_month;
    const int f_week = *tp.syst_dst_fb_week;
    const int f_day = *tp.syst_dst_fb_day;
    const int F = *tp.syst_dst_fb_time;
    const int M = (F / 100) * 60 + F % 100;
    const int m = dt->month;
    const int d = dt->day;
    const int now = dt->hour * 60 + dt->minute;
    int b;
    if (w == f_day) {
        if (m != f_month)
            return 0;
        // For a fall time of 0200, M is 120 and minutes 60 to 119 pass, 01:00 to 01:59.
        if (now >= M || now < M - 60)
            return 0;
        b = d;
    } else if (w % 7 + 1 == f_day && F <= 59 && dt->hour >= 23 && dt->minute >= F) {
        // A fall time before 01:00 starts the window on the evening before: 0030 covers 23:30 to
        // 23:59 here and 00:00 to 00:29 above. On the last day of the preceding month, tomorrow is
        // the first, which only a week 1 rule can match.
        if (m != f_month) {
            return d == Month_days(m, dt->year) && m % 12 + 1 == f_month && f_week == 1 ? 1 : 0;
        }
        // The next day must still lie in the fall month; a last-week rule would otherwise
        // match the day after the month's end.
        if (d + 1 > Month_days(m, dt->year))
            return 0;
        b = d + 1;
    } else {
        return 0;
    }
    return Week_matches(b, f_week, Month_days(f_month, dt->year)) ? 1 : 0;
}

uint32_t Unit_local_to_utc(uint32_t local_seconds)
{
    if (local_seconds == 0)
        return 0;
    // A local time in the repeated hour counts as daylight time, so it maps to the first pass; the
    // second cannot be recovered from local time alone.
    return Add_seconds(local_seconds,
                       -static_cast<int64_t>(Unit_zone_seconds()) -
                           (Is_dst_active(local_seconds) ? 3600 : 0));
}

uint32_t Utc_to_unit_local(uint32_t utc_seconds)
{
    if (utc_seconds == 0)
        return 0;
    const uint32_t t = Add_seconds(utc_seconds, Unit_zone_seconds());
    return Add_seconds(t, Is_dst_active_utc(utc_seconds) ? CLOCK_DST_HOUR : 0);
}

int32_t Pc_zone_offset() { return Host_zone_offset(); }

int32_t Pc_dst_offset(uint32_t local_seconds) { return Pc_rule(local_seconds); }

uint32_t Local_to_utc_pc(uint32_t local_seconds)
{
    if (local_seconds == 0)
        return 0;
    return Add_seconds(local_seconds,
                       -static_cast<int64_t>(Pc_zone_offset()) - Pc_dst_offset(local_seconds));
}

uint32_t Utc_to_local_pc(uint32_t utc_seconds)
{
    if (utc_seconds == 0)
        return 0;
    const uint32_t t = Add_seconds(utc_seconds, Pc_zone_offset());
    // The same double test as in Is_dst_active_utc, so the repeated hour's second pass stays
    // standard time.
    const bool dst = Pc_dst_offset(t) != 0 && Pc_dst_offset(Add_seconds(t, 3600)) != 0;
    return Add_seconds(t, dst ? 3600 : 0);
}

void Dst_switch_job()
{
    if (*tp.syst_dst_enable == 0)
        return;
    DATE_TIME now;
    Get_time_of_day(&now);
    const int days = Month_days(now.month, now.year);
    auto matches = [&](int month, int week, int weekday, int hhmm) {
        // Matches for the whole minute, so a run need not hit the exact second.
        return now.month == month && now.weekday == weekday && Week_matches(now.day, week, days) &&
               now.hour == hhmm / 100 && now.minute == hhmm % 100;
    };
    DATE_TIME next;
    // The flag ties each instant to one direction: once it is clear, the fall time coming round
    // again an hour later does not switch the clock back twice.
    if (*tp.syst_dst_active == 0 &&
        matches(*tp.syst_dst_sf_month, *tp.syst_dst_sf_week, *tp.syst_dst_sf_day,
                *tp.syst_dst_sf_time)) {
        if (Seconds_to_time(&next, Time_to_seconds(&now) + 3600) != 0)
            return;
    } else if (*tp.syst_dst_active != 0 &&
               matches(*tp.syst_dst_fb_month, *tp.syst_dst_fb_week, *tp.syst_dst_fb_day,
                       *tp.syst_dst_fb_time)) {
        const uint32_t s = Time_to_seconds(&now);
        if (s < 3600 || Seconds_to_time(&next, s - 3600) != 0)
            return;
        // 02:00 goes out as hour 101. Plain 01:00 would still be daylight time by the rule.
        next.hour = static_cast<uint8_t>(next.hour + 100);   // set without re-evaluating
    } else {
        return;
    }

    MSG_BUF* m = nullptr;
    // Waits as long as it takes for a buffer, since the switch exists only as this message.
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, 5);
    m->kind = MSG_DATA;
    m->aux = 0;
    m->code = 790;
    m->source = static_cast<uint16_t>((this_unit_addr << 8) | SMON_ID);
    m->destination = static_cast<uint16_t>((this_81_addr << 8) | RTIM_ID);
    m->sub_address = 0;
    m->tag = 1;
    Msg_set_port_mode(m, this_81_connport, 1);
    m->command = CMD_UNIT;
    m->length = 12;
    static_assert(sizeof(DATE_TIME) <= 12);
    // Clears the full 12 bytes first, so those beyond the record are defined.
    for (int i = 0; i < 12; ++i)
        m->payload[i] = 0;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(&next);
    for (size_t i = 0; i < sizeof next; ++i)
        m->payload[i] = src[i];
    Send_task_msg(m);
}
