// The HVAC task's life: its two start steps, the pass cadence, a stop that leaves no further
// pass, a restart that keeps what the units were doing; the humidity alarms without units; the
// opening hours; the countdown operations; the countdowns of units that leave and rejoin the
// pass.
#include <cstring>
#include <vector>

#include "control/common/outputs.h"
#include "db/dbpoint.h"
#include "tests/control/hvac_fixture.h"

namespace {

constexpr ALARM_DEF_NUM ALARM_HI_HUMIDITY = ALARM_DEF_HI_HUMIDITY;

class HvacLife : public HvacTest {};

}  // namespace

TEST_F(HvacLife, StartStepsResetTheUnitsRelaysAndStates)
{
    Zone_configure(&zone, 2, false);
    // Relays of the unit held in every override state, all on; a refrigeration relay besides.
    std::vector<int> relays = {zone.io.stage_relay[0], zone.io.stage_relay[1], zone.io.fan_relay};
    for (int s = 1; s <= 3; ++s)
        relays.push_back(Plant_wire(hvac_cond_out, 1, s));
    const int refr_relay = Plant_wire(rfcp_outp, 1, 1);
    const uint8_t overrides[6] = {OVR_AUTO, OVR_LOCKED, OVR_MANUAL, OVR_SHUTDOWN, OVR_FORCED_ON, OVR_FORCED_OFF};
    for (int k = 0; k < 6; ++k) {
        pv::set::digi_override_status(relays[k] - 1, overrides[k]);
        Set_digital(relays[k], 1);
    }
    pv::set::digi_override_status(refr_relay - 1, OVR_LOCKED);
    Set_digital(refr_relay, 1);
    // States the start must replace.
    pv::hvac_status(0) = HST_MAINT_COOL;
    pv::hvac_fan_status(0) = FNS_ON;
    pv::hvac_cool_status(0, 0) = CLS_ON;
    pv::hvac_heat_status(0, 3) = HTS_ON;
    pv::hvac_dehum_status(0, 5) = 1;

    Wake_task(0, HVAC_ID);
    EXPECT_EQ(HVAC_init_message_count, CTL_TIMER_CREATED);
    for (int k = 0; k < 6; ++k) {
        const bool held = overrides[k] == OVR_MANUAL || overrides[k] == OVR_FORCED_ON;
        EXPECT_EQ(pv::digi_current_value(relays[k] - 1), held ? 1 : 0) << "override " << int(overrides[k]);
        EXPECT_EQ(pv::digi_override_status(relays[k] - 1), held ? int(overrides[k]) : int(OVR_AUTO)) << int(overrides[k]);
    }
    EXPECT_EQ(pv::digi_current_value(refr_relay - 1), 1);
    EXPECT_EQ(pv::digi_override_status(refr_relay - 1), OVR_LOCKED);
    EXPECT_EQ(hvac_timer_id, -1);
    EXPECT_EQ(Unit_status(), HST_MAINT_COOL);

    Wake_task(0, HVAC_ID);
    EXPECT_EQ(HVAC_init_message_count, CTL_RUNNING);
    EXPECT_GE(hvac_timer_id, 0);
    EXPECT_EQ(Unit_status(), HST_SATISFIED);
    EXPECT_EQ(Fan_status(), FNS_OFF);
    EXPECT_EQ(pv::hvac_damper_status(0), DMS_CLOSED);
    for (int s = 0; s < HVAC_COOL_STAGES; ++s) {
        EXPECT_EQ(pv::hvac_cool_status(0, s), CLS_OFF);
        EXPECT_EQ(pv::hvac_dehum_status(0, s), 0);
    }
    for (int s = 0; s < HVAC_RECLAIM_STAGES; ++s)
        EXPECT_EQ(pv::hvac_heat_status(0, s), HTS_OFF);
    for (int s = 0; s < HVAC_AUX_STAGES; ++s)
        EXPECT_EQ(pv::hvac_aux_heat_status(0, s), HTS_OFF);
    EXPECT_EQ(os_buffers_out, 0);
}

TEST_F(HvacLife, PassesEveryIntervalStopLeavesNoPassAndRestartKeepsTheStates)
{
    Zone_configure(&zone, 2, false);
    zone.zone_temp = 80.0f;
    ASSERT_EQ(Db_putval(5, hvcl_predelay_interval, 1, 1), DB_AOK);
    Start();
    // Passes at ticks 3, 6, 9: the pass count moves with them.
    std::vector<uint32_t> pass_ticks;
    for (int t = 0; t < 9; ++t) {
        const uint8_t before = hvac_pass_count;
        Seconds(1);
        if (hvac_pass_count != before)
            pass_ticks.push_back(hvac_tick_count);
    }
    EXPECT_EQ(pass_ticks, (std::vector<uint32_t>{3, 6, 9}));
    // A new interval set under the running task: the countdown of the pass that ran keeps the
    // old one, the later passes take the new one.
    ASSERT_EQ(Db_putval(5, syst_hvac_algo_interval), DB_AOK);
    pass_ticks.clear();
    for (int t = 0; t < 13; ++t) {
        const uint8_t before = hvac_pass_count;
        Seconds(1);
        if (hvac_pass_count != before)
            pass_ticks.push_back(hvac_tick_count);
    }
    EXPECT_EQ(pass_ticks, (std::vector<uint32_t>{12, 17, 22}));
    ASSERT_EQ(Db_putval(3, syst_hvac_algo_interval), DB_AOK);

    // Run until stage 1 waits in its pre-delay, then stop.
    Seconds(40);
    ASSERT_EQ(Cool_status(1), CLS_OFF);
    const SW_TIMER16 pre = hvac_countdowns.cool[0][0][HCT_PRE];
    ASSERT_TRUE(pre != SW_TIMER16_STOPPED && pre != 0);
    const uint32_t ticks = hvac_tick_count;
    Stop();
    EXPECT_EQ(HVAC_init_message_count, CTL_STOPPED);
    // A timer message queued before the stop is handled after it: no tick, no new timer.
    Send_timer_msg(HVAC_ID, hvac_timer_id);
    Run_all_pending_tasks();
    EXPECT_EQ(hvac_tick_count, ticks);
    EXPECT_EQ(Timer_read(hvac_timer_id), 0);
    Seconds(30);
    EXPECT_EQ(hvac_tick_count, ticks);
    EXPECT_EQ(hvac_countdowns.cool[0][0][HCT_PRE], pre);

    // The restart takes one message and goes on where the task stopped.
    Wake_task(0, HVAC_ID);
    EXPECT_EQ(HVAC_init_message_count, CTL_RUNNING);
    EXPECT_EQ(Cool_status(1), CLS_OFF);
    EXPECT_EQ(hvac_countdowns.cool[0][0][HCT_PRE], pre);
    int waited = 0;
    for (; waited < pre + 3 && Cool_status(1) != CLS_DESIRED; ++waited)
        Seconds(1);
    EXPECT_EQ(Cool_status(1), CLS_DESIRED);
    EXPECT_GE(waited, pre);
    EXPECT_EQ(os_buffers_out, 0);
}

TEST_F(HvacLife, WithoutUnitsTheHumidityAlarmsStillRun)
{
    plant_on = false;
    ASSERT_EQ(Db_putval(3, hvac_num_humi_sensors), DB_AOK);
    const int h3 = Db_getval(glob_inside_humidity, 3);
    ASSERT_GT(h3, 0);
    Plant_address_point(glob_inside_humidity, h3);
    Sensor(h3, 72.0f);
    // Sensor 1 has no address: never checked, whatever it holds.
    Sensor(Db_getval(glob_inside_humidity, 1), 80.0f);
    Slot(10, ALARM_HI_HUMIDITY, 3, 0, 2, 650);
    Slot(11, ALARM_HI_HUMIDITY, 1, 0, 2, 650);
    ASSERT_EQ(Db_getval(hvac_num_of_ahu), 0);
    Start();
    Seconds(3);
    EXPECT_TRUE(Slot_active(10));
    EXPECT_FALSE(Slot_active(11));
    EXPECT_EQ(hvac_pass_count, 0);
    // A faulty sensor is not checked: its alarm stays as it was.
    Sensor(h3, 40.0f);
    Sensor_fault(h3, true);
    Seconds(3);
    EXPECT_TRUE(Slot_active(10));
    Sensor_fault(h3, false);
    Seconds(3);
    EXPECT_FALSE(Slot_active(10));
}

TEST_F(HvacLife, OccupancyFollowsTodaysOpeningHours)
{
    Zone_configure(&zone, 1, false);
    Start();
    struct Case {
        int open, close;   // building hours of today
        int holiday_open, holiday_close;   // -1: no holiday today
        int now;           // hhmm
        uint8_t occupied;
    };
    // Building hours end at midnight at the latest; a holiday's hours may run over it.
    const Case cases[] = {
        {700, 0, -1, -1, 659, 0},       {700, 0, -1, -1, 700, 1},       {700, 0, -1, -1, 2359, 1},
        {700, 2100, -1, -1, 2059, 1},   {700, 2100, -1, -1, 2100, 0},   {0, 0, -1, -1, 300, 1},
        {700, 0, 1000, 1400, 900, 0},   {700, 0, 1000, 1400, 1000, 1},  {700, 0, 1000, 1400, 1400, 0},
        {700, 0, 2200, 600, 2300, 1},   {700, 0, 2200, 600, 559, 1},    {700, 0, 2200, 600, 600, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Db_putval(0, syst_building_hours_closed, HVAC_TEST_WEEKDAY), DB_AOK);
        ASSERT_EQ(Db_putval(c.open, syst_building_hours_open, HVAC_TEST_WEEKDAY), DB_AOK);
        ASSERT_EQ(Db_putval(c.close, syst_building_hours_closed, HVAC_TEST_WEEKDAY), DB_AOK);
        if (c.holiday_open >= 0) {
            ASSERT_EQ(Db_putval(c.holiday_open, syst_hol_open_time, 2), DB_AOK);
            ASSERT_EQ(Db_putval(c.holiday_close, syst_hol_close_time, 2), DB_AOK);
            pv::syst_current_bit_day() = HVAC_TEST_WEEKDAY_BIT | (1u << (8 + 1));   // holiday 2
        } else {
            pv::syst_current_bit_day() = HVAC_TEST_WEEKDAY_BIT;
        }
        // The pass comes two seconds after the minute is set.
        zone.day_sec = (c.now / 100 * 3600 + c.now % 100 * 60 + 86400 - 1) % 86400;
        Pass();
        EXPECT_EQ(pv::syst_current_time(), c.now);
        EXPECT_EQ(hvac_occupied, c.occupied) << c.open << "-" << c.close << " at " << c.now;
    }
}

TEST_F(HvacLife, CountdownOperations)
{
    SW_TIMER16 t = SW_TIMER16_STOPPED;
    EXPECT_EQ(Hvac_timer_started(&t), 0);
    EXPECT_EQ(Hvac_timer_start_expired(&t, 0), 1);   // 0 seconds: expired at once
    EXPECT_EQ(Hvac_timer_started(&t), 1);            // and an expired countdown counts as started
    Hvac_timer_stop(&t);
    EXPECT_EQ(Hvac_timer_start_expired(&t, 5), 0);
    EXPECT_EQ(t, 5);
    EXPECT_EQ(Hvac_timer_start_expired(&t, 9), 0);   // a running countdown is not reloaded
    EXPECT_EQ(t, 5);
    Hvac_timer_set(&t, 70000);                       // a load keeps the low 16 bits
    EXPECT_EQ(t, 70000 & 0xFFFF);
    HVAC_TIMER32 w = HVAC_TIMER32_STOPPED;
    Hvac_timer_set(&w, 1439 * 60);                   // the set-back overrides hold their whole duration
    EXPECT_EQ(w, 1439u * 60u);
    EXPECT_EQ(Hvac_timer_started(&w), 1);
}

// The task's invariant holds through a start, passes, a stop and a restart; a record, a start
// state or a selection the task never makes is caught: a unit's record when the unit has been
// treated, the rest when the task has taken its message.
TEST_F(HvacLife, CorruptTaskStateIsCaughtAtTheNextTransition)
{
    Zone_configure(&zone, 2, false);
    EXPECT_TRUE(Hvac_sane());
    Start();
    Passes(3);
    Stop();
    Start();
    Pass();
    ASSERT_TRUE(Hvac_sane());
    struct CASE {
        const char* what;
        void (*corrupt)();
    };
    constexpr int32_t LAST = HVAC_UNITS;
    const CASE cases[] = {
        {"unknown start state", [] { HVAC_init_message_count = CTL_STOPPED + 1; }},
        {"no unit in hand", [] { hvac_cur_unit = 0; }},
        {"unit in hand past the units", [] { hvac_cur_unit = HVAC_UNITS + 1; }},
        {"selection on another unit", [] { hvac_dims[DK_AH] = 2; }},
        {"cooling stage past the stages", [] { hvac_dims[DK_CLS] = HVAC_COOL_STAGES + 1; }},
        {"heat-reclaim stage past the stages", [] { hvac_dims[DK_AHHRS] = HVAC_AUX_STAGES + 1; }},
        {"auxiliary stage past the stages", [] { hvac_dims[DK_AUXHS] = HVAC_AUX_STAGES + 1; }},
        {"condenser fan past the fans", [] { hvac_dims[DK_SCCF] = HVAC_COND_FANS + 1; }},
        {"sensor past the sensors", [] { hvac_dims[DK_HS] = HVAC_SENSORS + 1; }},
        {"negative selection", [] { hvac_dims[DK_CLS] = -1; }},
        {"record numbered for another place", [] { Hvac_unit(LAST).no = 1; }},
        {"record indexed for another place", [] { Hvac_unit(LAST).ix = 0; }},
        {"fan failed neither 0 nor 1", [] { Hvac_unit(LAST).fan_failed = 2; }},
        {"drive run command neither 0 nor 1", [] { Hvac_unit(LAST).inv_running = 2; }},
        {"unknown drive state", [] { Hvac_unit(LAST).inv_state = INV_BYPASSED + 1; }},
        {"high-speed relay flag neither 0 nor 1", [] { Hvac_unit(LAST).fan_hi_on = 2; }},
        {"both speed relays on", [] { Hvac_unit(LAST).fan_hi_on = Hvac_unit(LAST).fan_lo_on = 1; }},
    };
    for (const CASE& c : cases) {
        const uint8_t state = HVAC_init_message_count, in_hand = hvac_cur_unit;
        const DIMS_VECTOR dims = hvac_dims;
        const HVAC_UNIT record = Hvac_unit(LAST);
        c.corrupt();
        EXPECT_FALSE(Hvac_sane()) << c.what;
        Hvac_unit(LAST) = record;
        hvac_dims = dims;
        hvac_cur_unit = in_hand;
        HVAC_init_message_count = state;
    }
    ASSERT_TRUE(Hvac_sane());
#if QZ_ASSERTS_ACTIVE
    // Unit 1 is treated in the next tick: its record is caught there; a start state on the next
    // message, which it leaves alone.
    const uint32_t interval = pv::syst_hvac_algo_interval();
    Seconds(static_cast<int>(interval) - 1);
    EXPECT_DEATH((Hvac_unit(1).fan_hi_on = Hvac_unit(1).fan_lo_on = 1, Seconds(1)),
                 "QZ_ASSERT failed: Hvac_unit_sane\\(unit\\)");
    EXPECT_DEATH((HVAC_init_message_count = CTL_STOPPED + 1, Seconds(1)), "QZ_ASSERT failed: Hvac_sane\\(\\)");
#endif
}

namespace {
// Every countdown of unit u (1-based) loaded with a spread of values: stopped, expired, about to
// expire, short and long ones.
void Load_countdowns(int32_t u)
{
    const uint16_t values16[] = {SW_TIMER16_STOPPED, 0, 1, 5, 17, 100, 40000, 65534};
    const HVAC_TIMER32 values32[] = {HVAC_TIMER32_STOPPED, 0, 100000};
    // Handing out one countdown brings the unit's block to the clock; the rows are then written
    // as they stand.
    Hvac_unit_countdown(Hvac_unit(u), HUT_FAN_DELAY);
    HVAC_COUNTDOWNS& c = hvac_countdowns;
    const int32_t ix = u - 1;
    SW_TIMER16* rows[] = {c.unit[ix], c.cool[ix][0], c.reclaim[ix][0], c.aux[ix][0], c.cond_fan[ix]};
    const int sizes[] = {HUT_COUNT, HVAC_COOL_STAGES * HCT_COUNT, HVAC_RECLAIM_STAGES * HHT_COUNT,
                         HVAC_AUX_STAGES * HHT_COUNT, HVAC_COND_FANS};
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < sizes[r]; ++i)
            rows[r][i] = values16[(i + r) % 8];
    for (int i = 0; i < HSB_COUNT; ++i)
        c.setback[ix][i] = values32[i];
}

// Whether every countdown of unit a equals the same countdown of unit b (both read as they
// stand after handing out one of each).
bool Same_countdowns(int32_t a, int32_t b)
{
    Hvac_unit_countdown(Hvac_unit(a), HUT_FAN_DELAY);
    Hvac_unit_countdown(Hvac_unit(b), HUT_FAN_DELAY);
    const HVAC_COUNTDOWNS& c = hvac_countdowns;
    const int32_t x = a - 1, y = b - 1;
    return std::memcmp(c.unit[x], c.unit[y], sizeof c.unit[x]) == 0 &&
           std::memcmp(c.cool[x], c.cool[y], sizeof c.cool[x]) == 0 &&
           std::memcmp(c.reclaim[x], c.reclaim[y], sizeof c.reclaim[x]) == 0 &&
           std::memcmp(c.aux[x], c.aux[y], sizeof c.aux[x]) == 0 &&
           std::memcmp(c.cond_fan[x], c.cond_fan[y], sizeof c.cond_fan[x]) == 0 &&
           std::memcmp(c.setback[x], c.setback[y], sizeof c.setback[x]) == 0;
}
}  // namespace

// The tick counts down only the units of the pass; a unit outside it (not existing, or beyond
// the unit count) reads, whenever one of its countdowns is handed out and once it rejoins the
// pass, exactly as if every tick had counted it down.  Units 2 and 3 run no control (a method
// that does nothing), so only the ticks move their countdowns: unit 2 stays in the pass
// throughout, unit 3 leaves it and comes back, and the two always read alike.
TEST_F(HvacLife, CountdownsOfAUnitOutsideThePassReadAsIfEveryTickCountedThem)
{
    // Stored as they stand: the change actions of the unit count would give the units a method.
    constexpr uint8_t NO_CONTROL = 9;
    pv::hvac_num_of_ahu() = 4;
    for (int u = 2; u <= 4; ++u) {
        pv::hvac_ahu_exists(u - 1) = u == 2 ? 1 : 0;
        pv::hvac_cntl_mthd(u - 1) = Param_value_from_number<HVAC_CNTL_MTHD>(NO_CONTROL);
    }
    Start();
    Seconds(2);
    Load_countdowns(2);
    Load_countdowns(3);
    Load_countdowns(4);

    Seconds(4);
    EXPECT_TRUE(Same_countdowns(2, 3));
    EXPECT_EQ(hvac_countdowns.unit[2][3], 5 - 4);
    EXPECT_EQ(hvac_countdowns.unit[2][0], SW_TIMER16_STOPPED);
    EXPECT_EQ(hvac_countdowns.unit[2][1], 0);
    EXPECT_EQ(hvac_countdowns.setback[2][2], 100000u - 4u);
    // Into the pass for a while, out again by the unit count, then back for good.
    pv::hvac_ahu_exists(2) = 1;
    Seconds(7);
    EXPECT_TRUE(Same_countdowns(2, 3));
    pv::hvac_num_of_ahu() = 2;
    Seconds(20);
    pv::hvac_num_of_ahu() = 4;
    Seconds(3);
    // Both in the pass: the block holds what they read, without a countdown handed out.
    const HVAC_COUNTDOWNS& c = hvac_countdowns;
    EXPECT_EQ(std::memcmp(c.cool[1], c.cool[2], sizeof c.cool[1]), 0);
    EXPECT_EQ(std::memcmp(c.setback[1], c.setback[2], sizeof c.setback[1]), 0);
    EXPECT_TRUE(Same_countdowns(2, 3));
    EXPECT_EQ(c.unit[2][5], 100 - 34);
    EXPECT_EQ(c.unit[2][3], 0);
    EXPECT_EQ(c.setback[2][2], 100000u - 34u);
    // Unit 4 never was in the pass: it reads alike too, and a stop of the task holds them all.
    EXPECT_TRUE(Same_countdowns(2, 4));
    Stop();
    Seconds(30);
    EXPECT_TRUE(Same_countdowns(2, 4));
    EXPECT_EQ(c.unit[3][5], 100 - 34);
    Start();
    Seconds(6);
    EXPECT_TRUE(Same_countdowns(2, 4));
    EXPECT_EQ(c.unit[3][5], 100 - 40);
}

// A unit none of whose countdowns runs is passed over by the tick; one set running through the
// accessors counts down from the next tick on, reads exactly as if every tick had counted it, and
// the unit is passed over again once it has run out.  Unit 2 runs no control, so only the ticks
// and the test move its countdowns.
TEST_F(HvacLife, AnIdleUnitsCountdownSetRunningCountsDownFromTheNextTick)
{
    constexpr uint8_t NO_CONTROL = 9;
    pv::hvac_num_of_ahu() = 2;
    pv::hvac_ahu_exists(1) = 1;
    pv::hvac_cntl_mthd(1) = Param_value_from_number<HVAC_CNTL_MTHD>(NO_CONTROL);
    Start();
    Seconds(5);
    const HVAC_COUNTDOWNS& c = hvac_countdowns;
    ASSERT_EQ(c.unit[1][HUT_FAN_LOCKOUT], SW_TIMER16_STOPPED);
    HVAC_UNIT& unit = Hvac_unit(2);
    Hvac_timer_set(Hvac_unit_countdown(unit, HUT_FAN_LOCKOUT), 4);
    Hvac_timer_set(Hvac_setback_countdown(unit, HSB_HEAT), 70000);
    hvac_dims[DK_AUXHS] = 5;
    EXPECT_EQ(Hvac_timer_start_expired(Hvac_aux_countdown(unit, HHT_MIN_RUN), 2), 0);
    hvac_dims[DK_AUXHS] = 0;
    // Read from the block, nothing handed out between the ticks.
    for (int t = 1; t <= 6; ++t) {
        Seconds(1);
        EXPECT_EQ(c.unit[1][HUT_FAN_LOCKOUT], t < 4 ? 4 - t : 0) << "tick " << t;
        EXPECT_EQ(c.aux[1][4][HHT_MIN_RUN], t < 2 ? 2 - t : 0) << "tick " << t;
        EXPECT_EQ(c.setback[1][HSB_HEAT], 70000u - t) << "tick " << t;
    }
    // The 32-bit one stopped, every countdown of the unit is stopped or run out: a later one set
    // runs again at once.
    Hvac_timer_stop(Hvac_setback_countdown(unit, HSB_HEAT));
    Seconds(3);
    hvac_dims[DK_CLS] = 6;
    Hvac_timer_set(Hvac_cool_countdown(unit, HCT_FREEZE_RELEASE), 3);
    hvac_dims[DK_CLS] = 0;
    Seconds(2);
    EXPECT_EQ(c.cool[1][5][HCT_FREEZE_RELEASE], 1);
    EXPECT_EQ(c.unit[1][HUT_FAN_LOCKOUT], 0);
    EXPECT_EQ(c.setback[1][HSB_HEAT], HVAC_TIMER32_STOPPED);
}
