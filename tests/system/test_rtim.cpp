// The clock task: the clock globals every second, seconds of operation free of clock jumps, the
// day-type bits, the periodic jobs, time sets applied and passed on, and a year of daylight-saving
// switches under the virtual clock.
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "system/rtim.h"
#include "kernel/tzone.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"
#include "host/host_clock.h"

#include <cstring>
#include <vector>

namespace {
struct SENT {
    TASK_ID task;
    MSG_BUF msg;
};
// Messages that left the clock task through the router: unit network, links and I/O network.
std::vector<SENT> sent;

template <TASK_ID ID>
void Receiver(MSG_BUF* m)
{
    sent.push_back(SENT{ID, *m});
    Release_buffer(m, ID);
}

DATE_TIME Record(int year, int month, int day, int hour, int minute, int second)
{
    DATE_TIME dt{};
    dt.second = static_cast<uint8_t>(second);
    dt.minute = static_cast<uint8_t>(minute);
    dt.hour = static_cast<uint8_t>(hour);
    dt.day = static_cast<uint8_t>(day);
    dt.month = static_cast<uint8_t>(month);
    dt.year = static_cast<uint8_t>(year % 100);
    dt.century = static_cast<uint8_t>(year / 100);
    return dt;
}

uint32_t Seconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    const DATE_TIME dt = Record(year, month, day, hour, minute, second);
    return Time_to_seconds(&dt);
}

class Rtim : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        sent.clear();
        Install_task(RTIM_ID, Rtim_task);
        Install_task(ETHL_ID, Receiver<ETHL_ID>);
        Install_task(R485_ID, Receiver<R485_ID>);
        Install_task(R232_ID, Receiver<R232_ID>);
        Install_task(ETHR_ID, Receiver<ETHR_ID>);
        Install_task(IOID_ID, Receiver<IOID_ID>);
        Task_system_init();
        // The stored statistics day is today's, so the first minute job rolls nothing over.
        pv::syst_stat_day() = 1;
    }
    void TearDown() override
    {
        QzDbTest::TearDown();
        EXPECT_EQ(os_buffers_out, 0);
    }

    // One INITIALIZE to the clock task, carrying this unit's address.
    static void Initialize() { ASSERT_TRUE(Initialize_task(RTIM_ID)); }

    // A time-set message to the clock task.
    static void Set_time(const DATE_TIME& dt, uint8_t tag, uint16_t length = RTIM_SET_TIME_LEN,
                         uint8_t command = CMD_UNIT)
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_DATA;
        m->code = RTIM_SET_TIME;
        m->source = 0x00C9;
        m->destination = 0x00CF;
        m->tag = tag;
        m->command = command;
        m->length = length;
        std::memset(m->payload, 0xEE, 16);
        std::memcpy(m->payload, &dt, sizeof dt);
        ajsend(RTIM_ID, 3, &m);
    }

    // Moves the clock by `seconds` (a clock jump, not time passing).
    static void Move_clock(int32_t seconds) { clock_offset -= seconds; }

    // Lets the host sleep until the unit's clock shows `target` (at least one second ahead), then
    // lets one tick run: the clock task sees a jump.
    static void Leap_to(uint32_t target)
    {
        uint32_t left = target - 1 - Time_to_seconds(nullptr);
        while (left > 0) {
            const uint32_t step = left > 30 * 86400 ? 30 * 86400 : left;
            Host_clock_advance(step * 1000);
            left -= step;
        }
        Advance(1000);
        ASSERT_EQ(Time_to_seconds(nullptr), target);
    }

    static std::vector<SENT> Sent_with_code(uint16_t code)
    {
        std::vector<SENT> r;
        for (const SENT& s : sent)
            if (s.msg.code == code)
                r.push_back(s);
        return r;
    }
};
}

TEST_F(Rtim, FirstInitializeFillsTheClockGlobalsAndStartsTheTick)
{
    Initialize();   // 2026-03-01 12:00:00, a Sunday
    EXPECT_EQ(pv::syst_current_year(), 2026);
    EXPECT_EQ(pv::syst_current_month(), 3);
    EXPECT_EQ(pv::syst_current_day(), 1);
    EXPECT_EQ(pv::syst_current_dow(), 7);
    EXPECT_EQ(pv::syst_current_time(), 1200);
    EXPECT_EQ(pv::syst_current_day_min(), 720);
    EXPECT_EQ(pv::syst_current_day_sec(), 43200);
    EXPECT_EQ(pv::syst_current_min_sec(), 0);
    EXPECT_EQ(static_cast<uint32_t>(pv::syst_current_tot_sec()), Seconds(2026, 3, 1, 12));
    EXPECT_EQ(pv::syst_current_on_sec(), 0);
    EXPECT_EQ(pv::syst_current_bit_day(), 1);   // Sunday
    EXPECT_EQ(rtim.jump, 0);
    EXPECT_EQ(rtim.init_count, 1);
    EXPECT_EQ(rtim.next_minute_job, 15);
    EXPECT_EQ(rtim.next_unit_time_job, 45);
    EXPECT_EQ(rtim.next_case_node_job, RTIM_NOT_SCHEDULED);

    Advance(1000);
    EXPECT_EQ(pv::syst_current_min_sec(), 1);
    EXPECT_EQ(pv::syst_current_on_sec(), 1);
    Advance(70000);
    EXPECT_EQ(pv::syst_current_on_sec(), 71);
    EXPECT_EQ(pv::syst_current_time(), 1201);
    EXPECT_EQ(pv::syst_current_day_sec(), 43271);
    EXPECT_EQ(pv::syst_current_min_sec(), 11);

    // The second INITIALIZE arms the node jobs.
    Initialize();
    EXPECT_EQ(rtim.next_case_node_job, 71 + 30);
}

TEST_F(Rtim, StepsUpToThirtySecondsCountAsOperationLongerOnesAreJumps)
{
    struct Case {
        int32_t moved;       // the clock moved between two ticks, on top of the tick's second
        int32_t on_step;     // seconds of operation the tick counts
        int32_t shift;       // shift of the stored time stamps
    } cases[] = {
        {0, 1, 0},        {24, 25, 0},        // a slow host: 25 s between two ticks
        {29, 30, 0},      {30, 1, 30},        // 31 s is a jump
        {3600, 1, 3600},  {-2, 1, -2},        // an hour forward; the clock set back
        {-3600, 1, -3600},
    };
    Initialize();
    Advance(20000);   // the minute job has run once
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved);
        pv::raw::digi_last_change(0) = 100000;
        pv::raw::digi_last_change(254) = -5;
        pv::raw::digi_last_change(7) = 0;
        pv::raw::cal_last_change(95) = 200000;
        pv::raw::mis_ro_end_of_delay(3) = 300000;
        pv::mis_ro_next_end_of_delay() = 42;
        const int32_t on = pv::syst_current_on_sec();
        Move_clock(c.moved);
        Advance(1000);
        EXPECT_EQ(pv::syst_current_on_sec(), on + c.on_step);
        EXPECT_EQ(pv::digi_last_change(0), 100000 + c.shift);
        EXPECT_EQ(pv::digi_last_change(254), -5 + c.shift);
        EXPECT_EQ(pv::digi_last_change(7), 0);   // no time stamp stays none
        EXPECT_EQ(pv::cal_last_change(95), 200000 + c.shift);
        EXPECT_EQ(pv::mis_ro_end_of_delay(3), 300000 + c.shift);
        EXPECT_EQ(pv::mis_ro_next_end_of_delay(), c.shift != 0 ? 0 : 42);
        EXPECT_EQ(pv::syst_current_tot_sec() - pv::syst_current_on_sec(),
                  static_cast<int32_t>(rtim.on_offset));
        if (c.shift != 0) {
            // A jump schedules the jobs afresh from the seconds of operation.
            EXPECT_EQ(rtim.next_minute_job, pv::syst_current_on_sec() + 15);
            EXPECT_EQ(rtim.next_unit_time_job, pv::syst_current_on_sec() + 45);
        }
        // After the jump the seconds of operation go on one a tick.
        Advance(3000);
        EXPECT_EQ(pv::syst_current_on_sec(), on + c.on_step + 3);
        EXPECT_EQ(pv::digi_last_change(0), 100000 + c.shift);
        pv::raw::mis_ro_end_of_delay(3) = 0;
    }
}

TEST_F(Rtim, DayBitsFromHolidaysAndWeekday)
{
    auto holiday = [](int h, int sm, int sd, int em, int ed) {
        pv::syst_hol_config(h - 1) = 1;
        pv::syst_hol_start_month(h - 1) = static_cast<uint8_t>(sm);
        pv::syst_hol_start_day(h - 1) = static_cast<uint8_t>(sd);
        pv::syst_hol_end_month(h - 1) = static_cast<uint8_t>(em);
        pv::syst_hol_end_day(h - 1) = static_cast<uint8_t>(ed);
    };
    holiday(3, 12, 24, 12, 26);
    holiday(1, 12, 30, 1, 2);    // spans New Year
    holiday(2, 3, 30, 4, 2);
    holiday(4, 2, 15, 4, 15);
    holiday(5, 7, 4, 7, 4);
    holiday(6, 7, 4, 7, 6);
    pv::syst_hol_config(5) = 0;  // holiday 6 not in use

    struct Case {
        int month, day, weekday;
        uint16_t bits;
    } cases[] = {
        {12, 25, 2, 1 << 10},            // holiday 3
        {12, 24, 1, 1 << 10},            {12, 26, 3, 1 << 10},
        {12, 27, 4, 1 << 4},             // Thursday
        {12, 30, 3, 1 << 8},             {12, 31, 4, 1 << 8},
        {1, 1, 5, 1 << 8},               {1, 2, 6, 1 << 8},
        {1, 3, 7, 1 << 0},               // Sunday is bit 0
        {12, 29, 2, 1 << 2},
        {3, 29, 7, 1 << 11},             {3, 30, 1, 1 << 9 | 1 << 11},
        {4, 2, 4, 1 << 9 | 1 << 11},     {4, 3, 5, 1 << 11},
        {3, 1, 7, 1 << 11},              {2, 14, 6, 1 << 6},
        {4, 16, 4, 1 << 4},
        {7, 4, 6, 1 << 12},              {7, 5, 7, 1 << 0},   // holiday 6 is not in use
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.day);
        EXPECT_EQ(Rtim_day_bits(c.month, c.day, c.weekday), c.bits);
    }

    // A period whose start day lies after its end day in the same month spans New Year too.
    for (int h = 0; h < 8; ++h)
        pv::syst_hol_config(h) = 0;
    holiday(7, 9, 20, 9, 10);
    EXPECT_EQ(Rtim_day_bits(9, 10, 4), 1 << 14);
    EXPECT_EQ(Rtim_day_bits(9, 20, 7), 1 << 14);
    EXPECT_EQ(Rtim_day_bits(1, 1, 5), 1 << 14);
    EXPECT_EQ(Rtim_day_bits(9, 15, 2), 1 << 2);

    // With no holiday on 25 December and weekday 2 (Tuesday) the bits are 4.
    for (int h = 0; h < 8; ++h)
        pv::syst_hol_config(h) = 0;
    EXPECT_EQ(Rtim_day_bits(12, 25, 2), 4);

    // The clock globals carry them: 25 December 2029 is a Tuesday.
    holiday(3, 12, 24, 12, 26);
    const DATE_TIME xmas = Record(2029, 12, 25, 9, 0, 0);
    ASSERT_EQ(Set_clock(&xmas), 1);
    Update_clock_globals(0);
    EXPECT_EQ(pv::syst_current_dow(), 2);
    EXPECT_EQ(pv::syst_current_bit_day(), 1 << 10);

    EXPECT_EQ(Rtim_single_holiday(1 << 10), 3);
    EXPECT_EQ(Rtim_single_holiday(1 << 8), 1);
    EXPECT_EQ(Rtim_single_holiday(1 << 15), 8);
    EXPECT_EQ(Rtim_single_holiday(1 << 8 | 1 << 9), 0);
    EXPECT_EQ(Rtim_single_holiday(1 << 3), 0);
}

TEST_F(Rtim, TimeSetOnTheControllerSetsTheClockAndPassesItOnOnce)
{
    Initialize();
    Advance(3000);
    pv::octl_generic_timestamp(119, 299) = 77;
    pv::raw::digi_last_change(2) = 1000;

    Set_time(Record(2026, 7, 4, 10, 30, 0), 0);
    EXPECT_EQ(pv::syst_current_month(), 7);
    EXPECT_EQ(pv::syst_current_day(), 4);
    EXPECT_EQ(pv::syst_current_time(), 1030);
    EXPECT_EQ(pv::syst_current_dow(), 6);
    EXPECT_EQ(static_cast<uint32_t>(pv::syst_current_tot_sec()), Seconds(2026, 7, 4, 10, 30));
    EXPECT_EQ(pv::syst_current_on_sec(), 3);   // the jump counts no time
    EXPECT_EQ(pv::digi_last_change(2),
              1000 + static_cast<int32_t>(Seconds(2026, 7, 4, 10, 30) - Seconds(2026, 3, 1, 12, 0, 3)));
    EXPECT_EQ(pv::octl_generic_timestamp(119, 299), 0);
    EXPECT_EQ(pv::syst_dst_active(), 1);   // re-evaluated: July is in daylight saving
    EXPECT_EQ(g_bTimeChanged, 1);

    // Passed on to the clock tasks of all controllers, over the unit network.
    auto passed = Sent_with_code(RTIM_SET_TIME);
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].task, ETHL_ID);
    EXPECT_EQ(passed[0].msg.destination, RTIM_ALL_CONTROLLERS);
    EXPECT_EQ(passed[0].msg.source, 0x00CF);
    EXPECT_EQ(passed[0].msg.tag, 1);
    EXPECT_EQ(passed[0].msg.length, 12);
    const DATE_TIME want = Record(2026, 7, 4, 10, 30, 0);
    EXPECT_EQ(std::memcmp(passed[0].msg.payload, &want, 6), 0);

    // A time set that was passed on already is not passed on again.
    sent.clear();
    Set_time(Record(2026, 7, 4, 11, 0, 0), 1);
    EXPECT_EQ(pv::syst_current_time(), 1100);
    EXPECT_TRUE(Sent_with_code(RTIM_SET_TIME).empty());

    // The tick goes on from the new time.
    Advance(2000);
    EXPECT_EQ(pv::syst_current_day_sec(), 11 * 3600 + 2);
    EXPECT_EQ(pv::syst_current_on_sec(), 5);
}

TEST_F(Rtim, HourOf100OrMoreSetsTheTimeWithoutDaylightSaving)
{
    Initialize();
    Set_time(Record(2026, 7, 4, 102, 15, 0), 1);
    EXPECT_EQ(pv::syst_current_time(), 215);
    EXPECT_EQ(pv::syst_dst_active(), 0);
    EXPECT_EQ(g_bTimeChanged, 1);

    Set_time(Record(2026, 7, 4, 2, 20, 0), 1);
    EXPECT_EQ(pv::syst_dst_active(), 1);
}

TEST_F(Rtim, TimeSetsWithWrongValuesOrLengthsChangeNothing)
{
    Initialize();
    Advance(2000);
    const DATE_TIME good = Record(2026, 7, 4, 10, 30, 0);
    struct Case {
        const char* what;
        DATE_TIME dt;
        uint16_t length;
        uint8_t command;
        uint8_t dst_after;   // daylight-saving flag afterwards, set to 1 before
    } cases[] = {
        {"month 13", Record(2026, 13, 4, 10, 30, 0), 12, CMD_UNIT, 0},   // re-evaluated only
        {"29 February 2027", Record(2027, 2, 29, 10, 0, 0), 12, CMD_UNIT, 0},
        {"hour 150", Record(2026, 7, 4, 150, 0, 0), 12, CMD_UNIT, 0},
        {"hour 24", Record(2026, 7, 4, 24, 0, 0), 12, CMD_UNIT, 0},
        {"no payload", good, 0, CMD_UNIT, 1},
        {"record without its spare bytes", good, 8, CMD_UNIT, 1},
        {"length beyond the buffer", good, 600, CMD_UNIT, 1},
        {"no receiver", good, 12, CMD_NO_RECEIVER, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        g_bTimeChanged = 0;
        pv::syst_dst_active() = 1;
        pv::octl_generic_timestamp(0, 0) = 9;
        const int32_t offset = clock_offset;
        Set_time(c.dt, 0, c.length, c.command);
        EXPECT_EQ(clock_offset, offset);
        EXPECT_EQ(pv::syst_current_month(), 3);
        EXPECT_EQ(pv::syst_current_time(), 1200);
        EXPECT_EQ(g_bTimeChanged, 0);
        EXPECT_EQ(pv::octl_generic_timestamp(0, 0), 9);
        EXPECT_EQ(pv::syst_dst_active(), c.dst_after);
        EXPECT_TRUE(sent.empty());
    }
}

TEST_F(Rtim, FrontEndFollowsTheControllersTimeByItsClockOffset)
{
    unit_type = UNIT_TYPE_FRONT_END;
    this_unit_addr = 100;
    Initialize();
    pv::octl_generic_timestamp(5, 5) = 3;
    pv::syst_dst_active() = 0;

    Set_time(Record(2026, 3, 1, 11, 0, 0), 0);
    EXPECT_EQ(clock_offset, 3600);
    EXPECT_EQ(pv::syst_current_time(), 1100);
    EXPECT_EQ(pv::octl_generic_timestamp(5, 5), 0);
    EXPECT_EQ(g_bTimeChanged, 1);
    EXPECT_EQ(pv::syst_dst_active(), 0);
    EXPECT_TRUE(sent.empty());   // the front end passes nothing on

    // The same time again leaves the offset, and the time stamps, as they are.
    pv::octl_generic_timestamp(5, 5) = 3;
    Set_time(Record(2026, 3, 1, 11, 0, 0), 0);
    EXPECT_EQ(clock_offset, 3600);
    EXPECT_EQ(pv::octl_generic_timestamp(5, 5), 3);

    // An invalid time does not move the clock back to 1970.
    g_bTimeChanged = 0;
    Set_time(Record(2026, 2, 30, 11, 0, 0), 0);
    EXPECT_EQ(clock_offset, 3600);
    EXPECT_EQ(pv::syst_current_year(), 2026);
    EXPECT_EQ(g_bTimeChanged, 0);

    // The front end runs no unit-time job and sends no midnight time.
    pv::syst_num_of_connected_units() = 2;
    pv::syst_uconn_info(1) = 1;
    Advance(60000);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Rtim, UnitTimeJobSendsTheTimeToConnectedUnits)
{
    pv::syst_num_of_connected_units() = 2;
    pv::syst_uconn_info(1) = 21;   // unit 101 over Ethernet port 1
    Initialize();
    Advance(44000);
    EXPECT_TRUE(Sent_with_code(RTIM_SET_TIME).empty());
    Advance(1000);
    auto to_units = Sent_with_code(RTIM_SET_TIME);
    ASSERT_EQ(to_units.size(), 1u);
    EXPECT_EQ(to_units[0].msg.destination, 101 << 8 | RTIM_ID);
    EXPECT_EQ(to_units[0].msg.source, RTIM_ID);
    EXPECT_EQ(to_units[0].msg.length, 12);
    const DATE_TIME now = Record(2026, 3, 1, 12, 0, 45);
    EXPECT_EQ(std::memcmp(to_units[0].msg.payload, &now, 6), 0);

    sent.clear();
    Advance(359000);
    EXPECT_TRUE(Sent_with_code(RTIM_SET_TIME).empty());
    Advance(1000);
    EXPECT_EQ(Sent_with_code(RTIM_SET_TIME).size(), 1u);

    // A time set goes to the units with its no-daylight-saving mark, and to all controllers.
    sent.clear();
    Set_time(Record(2026, 11, 1, 101, 0, 0), 0);
    auto sets = Sent_with_code(RTIM_SET_TIME);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].msg.destination, 101 << 8 | RTIM_ID);
    EXPECT_EQ(sets[0].msg.payload[2], 101);
    EXPECT_EQ(sets[1].msg.destination, RTIM_ALL_CONTROLLERS);
    EXPECT_EQ(sets[1].msg.payload[2], 101);

    // With one unit in the link nothing goes out.
    sent.clear();
    pv::syst_num_of_connected_units() = 1;
    Advance(400000);
    EXPECT_TRUE(Sent_with_code(RTIM_SET_TIME).empty());
}

TEST_F(Rtim, MidnightTimeGoesToAllControllers)
{
    const DATE_TIME late = Record(2026, 3, 1, 23, 59, 58);
    ASSERT_EQ(Set_clock(&late), 1);
    Initialize();
    Advance(1000);
    EXPECT_TRUE(sent.empty());
    Advance(1000);
    ASSERT_EQ(sent.size(), 1u);
    const MSG_BUF& m = sent[0].msg;
    EXPECT_EQ(m.kind, MSG_DATA);
    EXPECT_EQ(m.code, RTIM_SET_TIME);
    EXPECT_EQ(m.source, 0x00CF);
    EXPECT_EQ(m.destination, RTIM_ALL_CONTROLLERS);
    EXPECT_EQ(m.tag, 1);
    EXPECT_EQ(Msg_mode(&m), 0);
    EXPECT_EQ(m.command, CMD_UNIT);
    EXPECT_EQ(m.length, 12);
    const DATE_TIME midnight = Record(2026, 3, 2, 0, 0, 0);
    EXPECT_EQ(std::memcmp(m.payload, &midnight, 6), 0);
    EXPECT_EQ(m.payload[6], 1);   // Monday
    EXPECT_EQ(pv::syst_current_day(), 2);
    EXPECT_EQ(pv::syst_current_bit_day(), 1 << 1);
    Advance(1000);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Rtim, MinuteJobLowersPoolFailuresWhileTheNetworkRuns)
{
    const int32_t before[5] = {10, 3, 0, 4, 9};
    for (int p = 0; p < 5; ++p)
        kp.info_pool_buffers[p * 4 + POOL_FAILURES] = before[p];
    *kp.syst_io_network_status = 254;
    Initialize();
    Advance(15000);   // the first minute job
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(kp.info_pool_buffers[p * 4 + POOL_FAILURES], before[p]);

    *kp.syst_io_network_status = 255;
    Advance(59000);
    EXPECT_EQ(kp.info_pool_buffers[0 * 4 + POOL_FAILURES], 10);
    Advance(1000);
    const int32_t after[5] = {6, 0, 0, 0, 5};
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(kp.info_pool_buffers[p * 4 + POOL_FAILURES], after[p]);
}

TEST_F(Rtim, MinuteJobCountsRunTimesAndRollsThemOverOnANewDay)
{
    pv::digi_current_value(4) = 1;
    pv::raw::digi_stat_runtime_today(4) = 5;
    pv::raw::digi_stat_total_runtime(4) = 100;
    pv::raw::digi_stat_maint_mins(4) = 7;
    pv::digi_current_value(9) = 1;
    pv::raw::digi_stat_runtime_today(9) = 1440;   // a full day counts no further
    pv::lite_dererezid_state(1, 2) = 1;
    pv::lite_cutler_state(4, 41) = 3;
    for (int z = 0; z < 30; ++z)
        pv::lite_zone_status(z) = static_cast<uint8_t>(z % 10);   // 0, 2, 4-7 count as on
    pv::raw::rfct_temp_cntl_vo(1, 3) = 7;   // analog point 7
    pv::anlg_current_value(6) = 100;
    pv::raw::rfct_temp_cntl_vo(2, 0) = 8;   // a circuit in another state is not counted
    pv::rfct_algo_status(2, 0) = 2;
    pv::anlg_current_value(7) = 50;

    Initialize();
    Advance(15000);
    EXPECT_EQ(pv::digi_stat_runtime_today(4), 6);
    EXPECT_EQ(pv::digi_stat_total_runtime(4), 101);
    EXPECT_EQ(pv::digi_stat_maint_mins(4), 8);
    EXPECT_EQ(pv::digi_stat_runtime_today(9), 1440);
    EXPECT_EQ(pv::digi_stat_total_runtime(9), 0);
    EXPECT_EQ(pv::digi_stat_runtime_today(5), 0);
    EXPECT_EQ(pv::lite_pstat_runtime_today(1, 2), 1);
    EXPECT_EQ(pv::lite_pstat_maint_mins(1, 2), 1);
    EXPECT_EQ(pv::lite_cstat_total_runtime(4, 41), 1);
    EXPECT_EQ(pv::lite_pstat_runtime_today(4, 41), 0);
    for (int z = 0; z < 30; ++z) {
        const int s = z % 10;
        const bool on = s == 0 || s == 2 || (s >= 4 && s <= 7);
        EXPECT_EQ(pv::lite_zstat_runtime_today(z), on ? 1 : 0) << "zone " << z;
    }
    EXPECT_EQ(pv::anlg_stat_runtime_today(6), 1);
    EXPECT_EQ(pv::anlg_stat_total_runtime(6), 1);
    EXPECT_EQ(pv::anlg_stat_avgtime_today(6), 1);
    EXPECT_EQ(pv::anlg_stat_avg_today(6), 100);
    EXPECT_EQ(pv::anlg_stat_avgtime_today(7), 0);

    // A closed valve counts no run time but lowers the average.
    pv::anlg_current_value(6) = 0;
    Advance(60000);
    EXPECT_EQ(pv::anlg_stat_runtime_today(6), 1);
    EXPECT_EQ(pv::anlg_stat_avgtime_today(6), 2);
    EXPECT_EQ(pv::anlg_stat_avg_today(6), 50);
    pv::anlg_current_value(6) = -31;
    Advance(60000);
    EXPECT_EQ(pv::anlg_stat_runtime_today(6), 2);
    EXPECT_EQ(pv::anlg_stat_avg_today(6), (2 * 50 - 31) / 3);

    // A new day: today's figures become yesterday's, then the minute counts anew.
    pv::raw::digi_stat_cyc_today(4) = 12;
    pv::lite_zstat_cyc_today(0) = 3;
    pv::syst_stat_day() = 28;
    Advance(60000);
    EXPECT_EQ(pv::syst_stat_day(), 1);
    EXPECT_EQ(pv::digi_stat_runtime_yesterday(4), 8);
    EXPECT_EQ(pv::digi_stat_runtime_today(4), 1);
    EXPECT_EQ(pv::digi_stat_total_runtime(4), 104);
    EXPECT_EQ(pv::digi_stat_cyc_yesterday(4), 12);
    EXPECT_EQ(pv::digi_stat_cyc_today(4), 0);
    EXPECT_EQ(pv::digi_stat_runtime_yesterday(9), 1440);
    EXPECT_EQ(pv::digi_stat_runtime_today(9), 1);
    EXPECT_EQ(pv::lite_zstat_cyc_yesterday(0), 3);
    EXPECT_EQ(pv::lite_zstat_runtime_yesterday(0), 3);
    EXPECT_EQ(pv::lite_zstat_runtime_today(0), 1);
    EXPECT_EQ(pv::lite_pstat_runtime_yesterday(1, 2), 3);
    EXPECT_EQ(pv::anlg_stat_runtime_yesterday(6), 2);
    EXPECT_EQ(pv::anlg_stat_avg_yesterday(6), (2 * 50 - 31) / 3);
    EXPECT_EQ(pv::anlg_stat_avgtime_today(6), 1);
    EXPECT_EQ(pv::anlg_stat_avg_today(6), -31);
}

TEST_F(Rtim, NodeJobsSendTheClockToCaseAndRoofTopNodesInTurn)
{
    *kp.syst_io_network_status = 255;
    pv::refr_num_of_sctn_groups() = 1;
    pv::rfct_num_of_circuits(0) = 2;
    pv::raw::rf59_addr(0, 1, 14) = 9;
    pv::hvac_num_of_ahu() = 2;
    pv::hvac_cntl_mthd(1) = HVAC_CNTL_MTHD_RTC;
    pv::syst_building_hours_open(6) = 800;    // Sunday
    pv::syst_building_hours_closed(6) = 1800;

    Initialize();
    Initialize();
    Advance(29000);
    EXPECT_TRUE(Sent_with_code(255).empty());
    Advance(1000);   // 12:00:30: the case nodes, "59X" parameter 165
    auto case_nodes = Sent_with_code(255);
    ASSERT_EQ(case_nodes.size(), 1u);
    const MSG_BUF& c = case_nodes[0].msg;
    EXPECT_EQ(case_nodes[0].task, IOID_ID);
    EXPECT_EQ(c.destination, 0x0001);
    EXPECT_EQ(c.source, 0x00CF);
    EXPECT_EQ(c.command, CMD_UNIT);
    EXPECT_EQ(c.sub_address, 255);
    ASSERT_EQ(c.length, 4);
    EXPECT_EQ(c.payload[0], RTIM_WK59_OTHER_REAL_TIME_CLOCK);
    RTIM_NODE_CLOCK clock;
    std::memcpy(&clock, c.payload + 1, sizeof clock);
    EXPECT_EQ(clock.time, 1200);
    EXPECT_EQ(clock.day_code, 0);   // Sunday

    // Thirty seconds on, the roof-top units get today's store hours and the clock.
    Advance(30000);
    auto rt = Sent_with_code(RTIM_RT_NODE_CODE);
    ASSERT_EQ(rt.size(), 1u);
    EXPECT_EQ(rt[0].task, IOID_ID);
    EXPECT_EQ(rt[0].msg.destination, 0x0001);
    EXPECT_EQ(rt[0].msg.source, 0x00CF);
    EXPECT_EQ(rt[0].msg.command, CMD_UNIT);
    ASSERT_EQ(rt[0].msg.length, 10);
    EXPECT_EQ(rt[0].msg.payload[0], RTIM_WKRT_STORE_HOURS);
    RTIM_STORE_HOURS hours;
    std::memcpy(&hours, rt[0].msg.payload + 1, sizeof hours);
    EXPECT_EQ(hours.open, 800);
    EXPECT_EQ(hours.close, 1800);
    EXPECT_EQ(hours.holiday, 0);
    EXPECT_EQ(rt[0].msg.payload[6], RTIM_WKRT_OTHER_REAL_TIME_CLOCK);
    std::memcpy(&clock, rt[0].msg.payload + 7, sizeof clock);
    EXPECT_EQ(clock.time, 1201);
    EXPECT_EQ(clock.day_code, 0);
    EXPECT_EQ(Sent_with_code(255).size(), 1u);

    // 330 s later the case nodes again, on a holiday: day code 6 + h and the holiday's hours.
    pv::syst_hol_config(1) = 1;
    pv::syst_hol_start_month(1) = 3;
    pv::syst_hol_start_day(1) = 1;
    pv::syst_hol_end_month(1) = 3;
    pv::syst_hol_end_day(1) = 1;
    pv::syst_hol_open_time(1) = 1000;
    pv::syst_hol_close_time(1) = 1400;
    sent.clear();
    Advance(329000);
    EXPECT_TRUE(Sent_with_code(255).empty());
    Advance(1000);
    case_nodes = Sent_with_code(255);
    ASSERT_EQ(case_nodes.size(), 1u);
    std::memcpy(&clock, case_nodes[0].msg.payload + 1, sizeof clock);
    EXPECT_EQ(clock.day_code, 8);
    Advance(30000);
    rt = Sent_with_code(RTIM_RT_NODE_CODE);
    ASSERT_EQ(rt.size(), 1u);
    std::memcpy(&hours, rt[0].msg.payload + 1, sizeof hours);
    EXPECT_EQ(hours.open, 1000);
    EXPECT_EQ(hours.close, 1400);
    EXPECT_EQ(hours.holiday, 2);
    std::memcpy(&clock, rt[0].msg.payload + 7, sizeof clock);
    EXPECT_EQ(clock.day_code, 8);

    // Without "59X" addresses in the configured circuits or without RTC units nothing is sent,
    // nor while the I/O network is down.
    pv::raw::rf59_addr(0, 1, 14) = 0;
    pv::raw::rf59_addr(1, 0, 0) = 4;   // a group that is not configured
    pv::hvac_cntl_mthd(1) = HVAC_CNTL_MTHD_RTU;
    sent.clear();
    Advance(720000);
    EXPECT_TRUE(Sent_with_code(255).empty());
    EXPECT_TRUE(Sent_with_code(RTIM_RT_NODE_CODE).empty());
    pv::raw::rf59_addr(0, 1, 14) = 9;
    pv::hvac_cntl_mthd(1) = HVAC_CNTL_MTHD_RTC;
    *kp.syst_io_network_status = 254;
    Advance(720000);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Rtim, AYearOfDaylightSavingSwitchesAtTheRightInstants)
{
    // The controller's clock over 2026: spring forward on 8 March at 02:00, fall back on
    // 1 November at 02:00 (the default rule), with the system monitor's switch check every 5 s.
    Host_clock_use_virtual(Host_tick_ms(), Seconds(2026, 1, 1));
    Initialize();
    Update_dst_flag();
    EXPECT_EQ(pv::syst_dst_active(), 0);

    // Steps of 5 s from `from` for `steps` checks; returns the local times at which the clock was
    // set (as seen just before the set).
    auto run = [](int steps) {
        std::vector<uint32_t> switched;
        for (int i = 0; i < steps; ++i) {
            Advance(5000);
            g_bTimeChanged = 0;
            const uint32_t before = Time_to_seconds(nullptr);
            Dst_switch_job();
            if (g_bTimeChanged)
                switched.push_back(before);
        }
        return switched;
    };

    Leap_to(Seconds(2026, 3, 8, 1, 58, 0));
    EXPECT_EQ(pv::syst_dst_active(), 0);
    int32_t on = pv::syst_current_on_sec();
    auto sw = run(23);   // to 01:59:55
    EXPECT_TRUE(sw.empty());
    EXPECT_EQ(pv::syst_current_time(), 159);
    pv::raw::digi_last_change(0) = 1000;
    sw = run(1);
    ASSERT_EQ(sw.size(), 1u);
    EXPECT_EQ(sw[0], Seconds(2026, 3, 8, 2, 0, 0));
    EXPECT_EQ(Time_to_seconds(nullptr), Seconds(2026, 3, 8, 3, 0, 0));
    EXPECT_EQ(pv::syst_current_time(), 300);
    EXPECT_EQ(pv::syst_dst_active(), 1);
    EXPECT_EQ(pv::digi_last_change(0), 1000 + 3600);
    EXPECT_TRUE(run(24).empty());
    EXPECT_EQ(pv::syst_current_on_sec(), on + 48 * 5);   // the jump counted no time

    // Summer goes by without a switch.
    Leap_to(Seconds(2026, 7, 1, 1, 59, 0));
    EXPECT_TRUE(run(24).empty());
    EXPECT_EQ(pv::syst_dst_active(), 1);

    Leap_to(Seconds(2026, 11, 1, 1, 58, 0));
    on = pv::syst_current_on_sec();
    EXPECT_TRUE(run(23).empty());
    sw = run(1);
    ASSERT_EQ(sw.size(), 1u);
    EXPECT_EQ(sw[0], Seconds(2026, 11, 1, 2, 0, 0));
    EXPECT_EQ(Time_to_seconds(nullptr), Seconds(2026, 11, 1, 1, 0, 0));
    EXPECT_EQ(pv::syst_current_time(), 100);
    EXPECT_EQ(pv::syst_dst_active(), 0);
    // The repeated hour passes 02:00 again without a second switch.
    sw = run(12 * 61);
    EXPECT_TRUE(sw.empty());
    EXPECT_EQ(Time_to_seconds(nullptr), Seconds(2026, 11, 1, 2, 1, 0));
    EXPECT_EQ(pv::syst_current_on_sec(), on + (24 + 12 * 61) * 5);

    // Into the new year and on to its spring switch on 14 March 2027.
    Leap_to(Seconds(2026, 12, 31, 23, 59, 58));
    Advance(2000);
    EXPECT_EQ(pv::syst_current_year(), 2027);
    EXPECT_EQ(pv::syst_current_month(), 1);
    EXPECT_EQ(pv::syst_current_day(), 1);
    EXPECT_EQ(pv::syst_current_dow(), 5);
    Leap_to(Seconds(2027, 3, 7, 1, 59, 0));
    EXPECT_TRUE(run(24).empty());   // the first Sunday is not the second
    Leap_to(Seconds(2027, 3, 14, 1, 59, 0));
    sw = run(12);
    ASSERT_EQ(sw.size(), 1u);
    EXPECT_EQ(sw[0], Seconds(2027, 3, 14, 2, 0, 0));
    EXPECT_EQ(pv::syst_dst_active(), 1);
}
