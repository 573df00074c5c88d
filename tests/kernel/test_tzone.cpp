// Time zone and daylight saving: the rule, northern and southern, its switch days, the unit's and
// the host's conversions between local time and UTC, the fall-back hour test and the switch job.
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/tzone.h"
#include "tests/support/fixture.h"
#include "tests/support/tasks.h"
#include "host/host_clock.h"
#include "host/host_zone.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
uint32_t Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    DATE_TIME dt{};
    dt.second = static_cast<uint8_t>(second);
    dt.minute = static_cast<uint8_t>(minute);
    dt.hour = static_cast<uint8_t>(hour);
    dt.day = static_cast<uint8_t>(day);
    dt.month = static_cast<uint8_t>(month);
    dt.year = static_cast<uint8_t>(year % 100);
    dt.century = static_cast<uint8_t>(year / 100);
    const uint32_t s = Time_to_seconds(&dt);
    EXPECT_NE(s, 0u);
    return s;
}

DATE_TIME Record(uint32_t s)
{
    DATE_TIME dt{};
    Seconds_to_time(&dt, s);
    return dt;
}

struct RULE {
    int sf_month, sf_week, sf_day, sf_time, fb_month, fb_week, fb_day, fb_time;
};

void Set_rule(const RULE& r)
{
    *tp.syst_dst_sf_month = static_cast<uint8_t>(r.sf_month);
    *tp.syst_dst_sf_week = static_cast<uint8_t>(r.sf_week);
    *tp.syst_dst_sf_day = static_cast<uint8_t>(r.sf_day);
    *tp.syst_dst_sf_time = static_cast<uint16_t>(r.sf_time);
    *tp.syst_dst_fb_month = static_cast<uint8_t>(r.fb_month);
    *tp.syst_dst_fb_week = static_cast<uint8_t>(r.fb_week);
    *tp.syst_dst_fb_day = static_cast<uint8_t>(r.fb_day);
    *tp.syst_dst_fb_time = static_cast<uint16_t>(r.fb_time);
}

// Messages the switch job sends to the clock task.
std::vector<MSG_BUF> to_rtim;

void Rtim_receiver(MSG_BUF* m)
{
    to_rtim.push_back(*m);
    Release_buffer(m, RTIM_ID);
}

class TimeZone : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        Host_zone_use_virtual(-5 * 3600, true);
        to_rtim.clear();
    }
    void TearDown() override
    {
        Host_zone_use_real();
        setenv("TZ", "UTC", 1);
        tzset();
        QzTest::TearDown();
    }
    // Put the host clock at a UTC moment and let the controller's clock start there afresh.
    static void Clock_at_utc(uint32_t utc)
    {
        Host_clock_use_virtual(Host_tick_ms(), utc);
        clock_offset = 0;
        clock_dst_hour = CLOCK_DST_UNPINNED;
    }
};

// What the clock task does with a time set: set the clock, then clear the flag for a time marked
// as after the fall-back, else re-evaluate it.
int clock_sets = 0;
void Clock_task(MSG_BUF* m)
{
    if (m->code == 790) {
        DATE_TIME dt;
        std::memcpy(&dt, m->payload, sizeof dt);
        const bool after_fall_back = dt.hour >= 100;
        if (after_fall_back)
            dt.hour = static_cast<uint8_t>(dt.hour - 100);
        EXPECT_EQ(Set_clock(&dt), 1);
        if (after_fall_back)
            *tp.syst_dst_active = 0;
        else
            Update_dst_flag();
        ++clock_sets;
    }
    Release_buffer(m, RTIM_ID);
}
}

TEST_F(TimeZone, RuleEdgesOf2024)
{
    *tp.syst_dst_fb_month = 10;   // the row's constant: October
    struct {
        uint32_t local;
        int active;
    } cases[] = {
        {Local(2024, 3, 10, 1, 59), 0},  {Local(2024, 3, 10, 2, 0), 1},
        {Local(2024, 10, 6, 1, 59), 1},  {Local(2024, 10, 6, 2, 0), 0},
        {Local(2024, 2, 29, 12), 0},     {Local(2024, 7, 4, 12), 1},
        {Local(2024, 3, 9, 23, 59), 0},  {Local(2024, 3, 11), 1},
        {Local(2024, 10, 5, 23, 59), 1}, {Local(2024, 12, 25), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Is_dst_active(c.local), c.active) << c.local;
}

TEST_F(TimeZone, SwitchDays)
{
    struct {
        RULE rule;
        int year, month, day;   // the spring switch day
    } cases[] = {
        {{3, 2, 7, 200, 11, 1, 7, 200}, 2026, 3, 8},    // first of March a Sunday
        {{3, 2, 7, 200, 11, 1, 7, 200}, 2024, 3, 10},
        {{2, 5, 4, 200, 11, 1, 7, 200}, 2024, 2, 29},   // last Thursday of February
        {{2, 5, 4, 200, 11, 1, 7, 200}, 2025, 2, 27},
        {{3, 5, 7, 100, 10, 5, 7, 200}, 2024, 3, 31},   // last Sunday on the last day
        {{4, 1, 1, 0, 10, 5, 7, 200}, 2024, 4, 1},      // first Monday on the first
        {{9, 4, 6, 200, 4, 1, 7, 300}, 2024, 9, 28},    // fourth Saturday
    };
    for (const auto& c : cases) {
        Set_rule(c.rule);
        const int hh = c.rule.sf_time / 100, mm = c.rule.sf_time % 100;
        const uint32_t at = Local(c.year, c.month, c.day, hh, mm);
        EXPECT_EQ(Is_dst_active(at), 1) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(Is_dst_active(at - 60), 0) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(Is_dst_active(at - 86400), 0) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(TimeZone, SouthernRule)
{
    Set_rule({10, 1, 7, 200, 4, 1, 7, 300});
    for (int day = 1; day <= 31; ++day) {
        EXPECT_EQ(Is_dst_active(Local(2024, 12, day, 12)), 1) << day;
        EXPECT_EQ(Is_dst_active(Local(2024, 7, day, 12)), 0) << day;
    }
    EXPECT_EQ(Is_dst_active(Local(2024, 4, 7, 2, 59)), 1);   // first Sunday of April
    EXPECT_EQ(Is_dst_active(Local(2024, 4, 7, 3, 0)), 0);
    EXPECT_EQ(Is_dst_active(Local(2024, 10, 6, 1, 59)), 0);  // first Sunday of October
    EXPECT_EQ(Is_dst_active(Local(2024, 10, 6, 2, 0)), 1);
}

TEST_F(TimeZone, UnitZoneOffsets)
{
    // -500 with daylight saving: 14:00 local is 18:00 UTC.
    EXPECT_EQ(Unit_local_to_utc(Local(2024, 7, 1, 14)), Local(2024, 7, 1, 18));
    EXPECT_EQ(Utc_to_unit_local(Local(2024, 7, 1, 18)), Local(2024, 7, 1, 14));
    EXPECT_EQ(Unit_local_to_utc(Local(2024, 1, 1, 14)), Local(2024, 1, 1, 19));
    // -530: both parts negative, -19800 s.
    *tp.syst_utc_time_zone_offset = -530;
    EXPECT_EQ(Unit_local_to_utc(Local(2024, 1, 1, 14)), Local(2024, 1, 1, 19, 30));
    *tp.syst_utc_time_zone_offset = 545;
    EXPECT_EQ(Utc_to_unit_local(Local(2024, 1, 1, 0)), Local(2024, 1, 1, 5, 45));
    EXPECT_EQ(Unit_local_to_utc(0), 0u);
    EXPECT_EQ(Utc_to_unit_local(0), 0u);
}

TEST_F(TimeZone, DefaultRuleIsUsEasternFrom2008To2099)
{
    // The zone library's own reading of the North American rule, as an independent reference.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    for (int year = 2008; year <= 2099; ++year) {
        const uint32_t jan1 = Local(year, 1, 1);
        const int days = year % 4 == 0 ? 366 : 365;
        for (int day = 0; day < days; ++day) {
            for (uint32_t sec : {5 * 3600u + 3599, 6 * 3600u, 6 * 3600u + 3599, 7 * 3600u,
                                 17 * 3600u}) {
                const uint32_t u = jan1 + day * 86400u + sec;
                time_t t = static_cast<time_t>(u);
                struct tm lt;
                localtime_r(&t, &lt);
                const uint32_t want = u + static_cast<uint32_t>(lt.tm_gmtoff);
                const uint32_t local = Utc_to_unit_local(u);
                ASSERT_EQ(local, want) << "UTC " << u;
                const uint32_t back = Unit_local_to_utc(local);
                // Only the repeated hour after the fall-back reads back as its first pass.
                if (back != u) {
                    ASSERT_EQ(back, u - 3600) << "UTC " << u;
                    ASSERT_EQ(Utc_to_unit_local(back), local) << "UTC " << u;
                }
            }
        }
    }
}

TEST_F(TimeZone, LocalAndUtcAgreeUnderEveryRule)
{
    std::vector<RULE> rules = {
        {3, 2, 7, 200, 11, 1, 7, 200}, {10, 1, 7, 200, 4, 1, 7, 300},
        {2, 5, 4, 2359, 11, 5, 1, 0},  {3, 5, 7, 0, 3, 1, 7, 200},   // spring and fall month equal
        {12, 5, 6, 2330, 1, 1, 1, 30}, {1, 1, 3, 0, 12, 5, 7, 2359},
    };
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    while (rules.size() < 120)
        rules.push_back({1 + next(12), 1 + next(5), 1 + next(7), next(24) * 100 + next(60),
                         1 + next(12), 1 + next(5), 1 + next(7), next(24) * 100 + next(60)});
    const int zones[] = {-500, 930, -1200, 1400};
    int checked = 0;
    for (size_t k = 0; k < rules.size(); ++k) {
        Set_rule(rules[k]);
        *tp.syst_utc_time_zone_offset = static_cast<int16_t>(zones[k % 4]);
        const uint32_t first = Local(2024, 1, 1), last = Local(2025, 1, 1);
        auto check = [&](uint32_t u) {
            const uint32_t local = Utc_to_unit_local(u);
            const int64_t shift = static_cast<int64_t>(local) - u;
            const int zone = zones[k % 4];
            const int64_t zone_s = (zone / 100) * 3600 + (zone % 100) * 60;
            if (shift != zone_s && shift != zone_s + 3600)
                return false;
            const uint32_t back = Unit_local_to_utc(local);
            ++checked;
            return back == u || (back == u - 3600 && Utc_to_unit_local(back) == local);
        };
        for (uint32_t u = first; u < last; u += 3600) {
            ASSERT_TRUE(check(u)) << "rule " << k << " UTC " << u;
            // Around a change, every minute.
            if (Utc_to_unit_local(u + 3600) - Utc_to_unit_local(u) != 3600) {
                for (uint32_t v = u; v < u + 3600; v += 60) {
                    ASSERT_TRUE(check(v)) << "rule " << k << " UTC " << v;
                }
            }
        }
    }
    EXPECT_GT(checked, 120 * 8000);
}

TEST_F(TimeZone, UpdateDstFlag)
{
    Clock_at_utc(Local(2024, 7, 1, 16));
    Update_dst_flag();
    EXPECT_EQ(*tp.syst_dst_active, 1);
    Clock_at_utc(Local(2024, 12, 1, 17));
    unit_type = UNIT_TYPE_FRONT_END;   // the front end leaves the flag alone
    Update_dst_flag();
    EXPECT_EQ(*tp.syst_dst_active, 1);
    unit_type = UNIT_TYPE_CONTROLLER;
    *tp.syst_dst_enable = 0;   // the flag follows the rule all the same
    Update_dst_flag();
    EXPECT_EQ(*tp.syst_dst_active, 0);
}

TEST_F(TimeZone, FallBackHour)
{
    // Default rule: fall-back 2024-11-03 (a Sunday) 02:00.
    struct {
        uint32_t local;
        int in_hour;
    } at_two[] = {
        {Local(2024, 11, 3, 0, 59), 0}, {Local(2024, 11, 3, 1, 0), 1},
        {Local(2024, 11, 3, 1, 59), 1}, {Local(2024, 11, 3, 2, 0), 0},
        {Local(2024, 11, 10, 1, 30), 0}, {Local(2024, 10, 27, 1, 30), 0},
    };
    for (const auto& c : at_two) {
        DATE_TIME dt = Record(c.local);
        dt.weekday = 0;
        EXPECT_EQ(Is_dst_switch_time(&dt), c.in_hour) << c.local;
        EXPECT_EQ(dt.weekday, Record(c.local).weekday);
    }

    *tp.syst_dst_fb_time = 30;
    struct {
        uint32_t local;
        int in_hour;
    } at_half_past_midnight[] = {
        {Local(2024, 11, 2, 23, 29), 0}, {Local(2024, 11, 2, 23, 30), 1},
        {Local(2024, 11, 3, 0, 29), 1},  {Local(2024, 11, 3, 0, 30), 0},
        // The day before lies in the month before: 2026-11-01 is the first Sunday.
        {Local(2026, 10, 31, 23, 45), 1}, {Local(2026, 10, 30, 23, 45), 0},
    };
    for (const auto& c : at_half_past_midnight) {
        DATE_TIME dt = Record(c.local);
        EXPECT_EQ(Is_dst_switch_time(&dt), c.in_hour) << c.local;
    }

    // Last Sunday of October 2026 is the 25th; the 31st is a Saturday whose next day lies in
    // November, so its last hour is not before any fall-back.
    *tp.syst_dst_fb_month = 10;
    *tp.syst_dst_fb_week = 5;
    DATE_TIME dt = Record(Local(2026, 10, 31, 23, 45));
    EXPECT_EQ(Is_dst_switch_time(&dt), 0);
    dt = Record(Local(2026, 10, 24, 23, 45));
    EXPECT_EQ(Is_dst_switch_time(&dt), 1);

    *tp.syst_dst_enable = 0;
    dt = Record(Local(2026, 10, 24, 23, 45));
    EXPECT_EQ(Is_dst_switch_time(&dt), 0);
}

TEST_F(TimeZone, SwitchJobMovesTheClockAtBothInstants)
{
    Install_task(RTIM_ID, Rtim_receiver);
    Task_system_init();

    Clock_at_utc(Local(2024, 3, 10, 6, 59, 55));   // 01:59:55 standard time
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 3, 10, 1, 59, 55));
    Dst_switch_job();
    EXPECT_TRUE(to_rtim.empty());
    Advance(5000);   // 02:00:00
    Dst_switch_job();
    ASSERT_EQ(to_rtim.size(), 1u);
    const MSG_BUF& m = to_rtim[0];
    EXPECT_EQ(m.kind, MSG_DATA);
    EXPECT_EQ(m.code, 790);
    EXPECT_EQ(m.source, SMON_ID);
    EXPECT_EQ(m.destination, RTIM_ID);
    EXPECT_EQ(m.tag, 1);
    EXPECT_EQ(m.command, CMD_UNIT);
    EXPECT_EQ(Msg_mode(&m), 1);
    EXPECT_EQ(m.length, 12);
    DATE_TIME sent;
    std::memcpy(&sent, m.payload, sizeof sent);
    EXPECT_EQ(Time_to_seconds(&sent), Local(2024, 3, 10, 3, 0));

    // The clock task sets the clock and the flag; the job then finds nothing to do.
    EXPECT_EQ(Set_clock(&sent), 1);
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 3, 10, 3, 0));
    EXPECT_EQ(Unit_clock_utc(), Local(2024, 3, 10, 7, 0));   // the same moment as before
    *tp.syst_dst_active = 1;
    to_rtim.clear();
    Dst_switch_job();
    EXPECT_TRUE(to_rtim.empty());

    // Fall: the clock runs on daylight time past 2024-11-03 02:00 until the job sets it back to
    // 01:00, marked with 100 on the hour.
    Clock_at_utc(Local(2024, 11, 3, 5, 59, 30));
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 11, 3, 1, 59, 30));
    Advance(60000);
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 11, 3, 2, 0, 30));
    *tp.syst_dst_active = 0;
    Dst_switch_job();
    EXPECT_TRUE(to_rtim.empty());   // not in daylight saving: nothing to undo
    *tp.syst_dst_active = 1;
    Dst_switch_job();
    ASSERT_EQ(to_rtim.size(), 1u);
    std::memcpy(&sent, to_rtim[0].payload, sizeof sent);
    EXPECT_EQ(sent.hour, 101);
    sent.hour = static_cast<uint8_t>(sent.hour - 100);
    EXPECT_EQ(Time_to_seconds(&sent), Local(2024, 11, 3, 1, 0, 30));

    // Switched off: never moved.
    to_rtim.clear();
    *tp.syst_dst_enable = 0;
    Dst_switch_job();
    EXPECT_TRUE(to_rtim.empty());
}

TEST_F(TimeZone, ClockFollowsTheUnitsRulesWhateverTheHostZone)
{
    // The unit: zone -500 with the default rule, so 2024 has daylight saving from 10 March 07:00
    // UTC to 3 November 06:00 UTC.  Its clock must show that time, switch once at each instant
    // and keep the flag right, on any host.
    const uint32_t spring = Local(2024, 3, 10, 7), fall = Local(2024, 11, 3, 6);
    auto dst_at = [&](uint32_t utc) { return utc >= spring && utc < fall ? 1 : 0; };
    auto local_at = [&](uint32_t utc) { return utc - 5 * 3600 + 3600 * dst_at(utc); };

    struct HOST {
        const char* what;
        int32_t east;   // virtual zone, or the real zone below
        bool keeps_dst;
        const char* tz;
    } hosts[] = {
        {"host on US Eastern time with daylight saving", -5 * 3600, true, nullptr},
        {"host on UTC", 0, false, nullptr},
        {"host on a southern zone's rule", 0, false, "AEST-10AEDT,M10.1.0,M4.1.0/3"},
        {"host on the unit's own rule", 0, false, "EST5EDT,M3.2.0,M11.1.0"},
    };
    for (const HOST& h : hosts) {
        SCOPED_TRACE(h.what);
        if (h.tz) {
            Host_zone_use_real();
            setenv("TZ", h.tz, 1);
            tzset();
        } else {
            Host_zone_use_virtual(h.east, h.keeps_dst);
        }
        Kernel_reset();
        Time_vars_reset();
        Install_task(RTIM_ID, Clock_task);
        Task_system_init();
        clock_sets = 0;

        // Start 01:58 standard time, then the system monitor's job every 5 s for two hours.
        auto run = [&](uint32_t from_utc, int sets_expected) {
            Host_clock_use_virtual(Host_tick_ms(), from_utc);
            const int sets_before = clock_sets;
            for (int step = 0; step < 2 * 720; ++step) {
                Advance(5000);
                Dst_switch_job();
                const uint32_t utc = static_cast<uint32_t>(Host_unix_time());
                ASSERT_EQ(Time_to_seconds(nullptr), local_at(utc)) << "UTC " << utc;
                ASSERT_EQ(*tp.syst_dst_active, dst_at(utc)) << "UTC " << utc;
            }
            EXPECT_EQ(clock_sets - sets_before, sets_expected);
        };
        Host_clock_use_virtual(Host_tick_ms(), spring - 120);
        Update_dst_flag();   // start-up
        EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 3, 10, 1, 58));
        run(spring - 120, 1);

        // Summer passes without a switch.
        Host_clock_use_virtual(Host_tick_ms(), Local(2024, 7, 1, 12));
        EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 7, 1, 8));
        EXPECT_EQ(*tp.syst_dst_active, 1);

        // 01:58 daylight time, then through the fall-back and the repeated hour.
        run(fall - 120, 1);
        EXPECT_EQ(Time_to_seconds(nullptr), local_at(fall - 120 + 7200));
        EXPECT_EQ(task_queue_len, 0);
    }
}

TEST_F(TimeZone, FlagTellsTheTwoPassesOfTheRepeatedHourApart)
{
    // 2024-11-03: 01:30 daylight time is 05:30 UTC, 01:30 standard time 06:30 UTC.  Both read
    // 01:30 on the clock; the flag must say which one it is whenever it is evaluated.
    struct {
        const char* what;
        uint32_t utc;
        int dst;
    } starts[] = {
        {"first pass", Local(2024, 11, 3, 5, 30), 1},
        {"second pass", Local(2024, 11, 3, 6, 30), 0},
        {"last minute of the first pass", Local(2024, 11, 3, 5, 59), 1},
        {"first minute of the second pass", Local(2024, 11, 3, 6, 0), 0},
    };
    for (const auto& c : starts) {
        SCOPED_TRACE(c.what);
        Clock_at_utc(c.utc);   // start-up, or a database load or clear, at that moment
        EXPECT_EQ(Record(Time_to_seconds(nullptr)).hour, 1);
        *tp.syst_dst_active = static_cast<uint8_t>(1 - c.dst);
        Update_dst_flag();
        EXPECT_EQ(*tp.syst_dst_active, c.dst);
        // A rule change that leaves this day alone evaluates the same.
        *tp.syst_dst_sf_week = 1;
        Update_dst_flag();
        EXPECT_EQ(*tp.syst_dst_active, c.dst);
        *tp.syst_dst_sf_week = 2;
        EXPECT_EQ(Record(Time_to_seconds(nullptr)).hour, 1);   // the clock did not move
    }

    // A time set into the repeated hour means the pass nearer to the clock's time before.
    struct {
        const char* what;
        uint32_t from_utc;
        int dst;
        uint32_t utc_after;
    } sets[] = {
        {"set from 00:50 daylight time", Local(2024, 11, 3, 4, 50), 1, Local(2024, 11, 3, 5, 30)},
        {"set from 01:10 standard time", Local(2024, 11, 3, 6, 10), 0, Local(2024, 11, 3, 6, 30)},
        {"set from 01:50 daylight time", Local(2024, 11, 3, 5, 50), 1, Local(2024, 11, 3, 5, 30)},
        {"set from 02:10 standard time", Local(2024, 11, 3, 7, 10), 0, Local(2024, 11, 3, 6, 30)},
        {"set from summer", Local(2024, 7, 1, 12), 1, Local(2024, 11, 3, 5, 30)},
    };
    const DATE_TIME half_past_one = Record(Local(2024, 11, 3, 1, 30));
    for (const auto& c : sets) {
        SCOPED_TRACE(c.what);
        Clock_at_utc(c.from_utc);
        Update_dst_flag();
        ASSERT_EQ(Set_clock(&half_past_one), 1);
        Update_dst_flag();
        EXPECT_EQ(*tp.syst_dst_active, c.dst);
        EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 11, 3, 1, 30));
        EXPECT_EQ(Unit_clock_utc(), c.utc_after);
    }
}

TEST_F(TimeZone, ClockCarriesTheDaylightHourTheRuleGives)
{
    // A time the spring switch skips shows an hour later.
    Clock_at_utc(Local(2024, 3, 1, 17));
    const DATE_TIME skipped = Record(Local(2024, 3, 10, 2, 30));
    ASSERT_EQ(Set_clock(&skipped), 1);
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 3, 10, 3, 30));
    Update_dst_flag();
    EXPECT_EQ(*tp.syst_dst_active, 1);
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 3, 10, 3, 30));

    // A rule change re-evaluated in summer moves the clock with the flag: a southern rule puts
    // July in standard time.
    Clock_at_utc(Local(2024, 7, 1, 16));
    Update_dst_flag();
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 7, 1, 12));
    Set_rule({10, 1, 7, 200, 4, 1, 7, 300});
    Update_dst_flag();
    EXPECT_EQ(*tp.syst_dst_active, 0);
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 7, 1, 11));

    // Switched off, the clock keeps standard time and is never moved; the flag still follows
    // the rule.
    Set_rule({3, 2, 7, 200, 11, 1, 7, 200});
    *tp.syst_dst_enable = 0;
    Clock_at_utc(Local(2024, 7, 1, 16));
    Update_dst_flag();
    EXPECT_EQ(*tp.syst_dst_active, 1);
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 7, 1, 11));
    const DATE_TIME noon = Record(Local(2024, 7, 1, 12));
    ASSERT_EQ(Set_clock(&noon), 1);
    Update_dst_flag();
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 7, 1, 12));
    EXPECT_EQ(Unit_clock_utc(), Local(2024, 7, 1, 17));

    // The unit's zone moves the clock; the host's does not.
    *tp.syst_dst_enable = 1;
    Clock_at_utc(Local(2024, 1, 10, 12));
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 1, 10, 7));
    Host_zone_use_virtual(9 * 3600, false);
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 1, 10, 7));
    *tp.syst_utc_time_zone_offset = 530;
    EXPECT_EQ(Time_to_seconds(nullptr), Local(2024, 1, 10, 17, 30));
}

TEST_F(TimeZone, HostZoneAndTheRuleOf2007)
{
    EXPECT_EQ(Pc_zone_offset(), -18000);
    EXPECT_EQ(Pc_dst_offset(Local(2024, 7, 1, 12)), 3600);
    EXPECT_EQ(Pc_dst_offset(Local(2024, 1, 1, 12)), 0);
    EXPECT_EQ(Pc_dst_offset(0), 0);
    EXPECT_EQ(Local_to_utc_pc(Local(2024, 7, 1, 8)), Local(2024, 7, 1, 12));
    EXPECT_EQ(Utc_to_local_pc(Local(2024, 7, 1, 12)), Local(2024, 7, 1, 8));
    EXPECT_EQ(Utc_to_local_pc(Local(2024, 11, 3, 6)), Local(2024, 11, 3, 1));   // after fall-back
    EXPECT_EQ(Utc_to_local_pc(Local(2024, 11, 3, 5, 59)), Local(2024, 11, 3, 1, 59));
    EXPECT_EQ(Local_to_utc_pc(0), 0u);
    EXPECT_EQ(Utc_to_local_pc(0), 0u);

    // A zone library that only knows the rule before 2007 (first Sunday of April to last
    // Sunday of October): the rule of 2007 adds March and November.
    Host_zone_use_real();
    setenv("TZ", "EST5EDT,M4.1.0,M10.5.0", 1);
    EXPECT_EQ(Pc_zone_offset(), -18000);
    EXPECT_EQ(Pc_dst_offset(Local(2024, 3, 15, 12)), 3600);
    EXPECT_EQ(Pc_dst_offset(Local(2024, 3, 10, 1, 59)), 0);
    EXPECT_EQ(Pc_dst_offset(Local(2024, 3, 10, 2, 0)), 3600);
    EXPECT_EQ(Pc_dst_offset(Local(2024, 11, 2, 12)), 3600);
    EXPECT_EQ(Pc_dst_offset(Local(2024, 11, 3, 2, 0)), 0);
    EXPECT_EQ(Pc_dst_offset(Local(2006, 3, 15, 12)), 0);
    EXPECT_EQ(Pc_dst_offset(Local(2006, 7, 15, 12)), 3600);

    // A zone without daylight saving never gets the hour.
    setenv("TZ", "UTC", 1);
    EXPECT_EQ(Pc_zone_offset(), 0);
    EXPECT_EQ(Pc_dst_offset(Local(2024, 7, 1, 12)), 0);
    EXPECT_EQ(Local_to_utc_pc(Local(2024, 7, 1, 12)), Local(2024, 7, 1, 12));
    Host_zone_use_virtual(3600, false);
    EXPECT_EQ(Pc_dst_offset(Local(2024, 4, 1, 12)), 0);
    EXPECT_EQ(Utc_to_local_pc(Local(2024, 7, 1, 12)), Local(2024, 7, 1, 13));
}
