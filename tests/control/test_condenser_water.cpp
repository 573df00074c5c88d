// Evaporative and water-cooled condensers, the exhaust fan group, the receiver and heat reclaim:
// speed changes of a two-speed fan, sump, dump and freeze protection, pump proof and takeover,
// the valve loop's input and override, pump alternation and the supply rack, fast recovery and
// the TD target of the exhaust fans, the surge valve, flushes and shutdowns of heat reclaim.
#include <cmath>

#include "control/refr/cond_target.h"
#include "control/refr/condenser.h"
#include "control/refr/evapcond.h"
#include "control/refr/exhaust.h"
#include "control/common/outputs.h"
#include "control/refr/receiver.h"
#include "control/common/refrigerant.h"
#include "control/refr/varspeed.h"
#include "control/refr/watercond.h"
#include "tests/control/cond_fixture.h"

namespace {

// One Pass stands for one second of plant time, so delays are checked by counting passes. Each
// case calls Condenser, and Pumps where it needs them, before the first Pass.
class Evap : public CondTest {
protected:
    // Rack 1 evaporative with a fan of the given style on the discharge pressure: cut-in 160 and
    // cut-out 140 for the first speed, 200 and 180 for the second.
    static void Condenser(int fan_style)
    {
        pv::rfcd_cond_style(0) = RFCD_COND_STYLE_EVAPORATIVE;
        pv::rfcd_fan_style(0) = static_cast<uint8_t>(fan_style);
        pv::rfcd_num_of_fans(0) = 2;
        pv::rfcd_air_paired_fans(0) = 0;
        pv::rfcd_cntl_sensor_type(0) = COND_SENSOR_DISCH_PSI;
        pv::rfcd_cntl_mthd(0) = CNTL_CUT_IN_OUT;
        pv::rfcd_evap_fan_motor_cnt(0) = 1;
        // The two relays are neighbours: RO_FAN is the first speed and RO_FAN + 1 the second, and
        // the cases read them that way.
        for (int s = 0; s < 2; ++s)
            Relay(pv::rfcd_fan_outp(0, s), RO_FAN + s);
        Tenths(pv::raw::rfcd_fan_ci_sp(0, 0), 160.0f);
        Tenths(pv::raw::rfcd_fan_co_sp(0, 0), 140.0f);
        Tenths(pv::raw::rfcd_fan_ci_sp(0, 1), 200.0f);
        Tenths(pv::raw::rfcd_fan_co_sp(0, 1), 180.0f);
        // 100.0 lies under both cut-ins, so nothing calls for the fan until a case raises the
        // pressure.
        Sensor(pv::rfcd_dsch_psi(0), SI_DSCH, 100.0f);
    }
    static void Pumps(int n)
    {
        pv::rfcd_evap_num_of_pumps(0) = static_cast<uint8_t>(n);
        for (int p = 0; p < n; ++p)
            Relay(pv::rfcd_evap_pump_outp(0, p), RO_PUMP + p);
    }
    static void Pass()
    {
        // The countdowns tick before the step. A delay loaded by the step of one pass therefore
        // loses its first second on the next pass, and the pass counts in the cases depend on this
        // order.
        Refr_tick_countdowns();
        Evap_condenser_step();
    }
    // Pumps are numbered from 1 here, while the parameter index and the relay offset start at 0:
    // Pump_status(2) belongs to RO_PUMP + 1.
    static int Pump_status(int p) { return pv::rfcd_evap_pump_status(0, p - 1); }
    // One pump, freeze protection with dump on freeze, fill and dump valves, the sump at 60 %.
    static void Freeze_protected_condenser()
    {
        Condenser(FAN_STYLE_SINGLE);
        Pumps(1);
        pv::rfcd_evap_freeze_protect(0) = 1;
        pv::rfcd_evap_dump_vlv_enabl(0) = 1;
        pv::rfcd_evap_dump_frzprot_enabl(0) = 1;
        pv::rfcd_evap_fill_vlv_enabl(0) = 1;
        Relay(pv::rfcd_evap_dump_vlv(0), RO_DUMP);
        Relay(pv::rfcd_evap_fill_vlv(0), RO_FILL);
        // At 60 % the sump level does not hold the pump off, so a pump that is off in these cases
        // is off for another reason.
        Sensor(pv::rfcd_anlg_evap_sump_lvl(0), SI_SUMP, 60.0f);
    }
};

TEST_F(Evap, TwoSpeedFanStopsBeforeEachSpeedChange)
{
    Condenser(FAN_STYLE_TWO_SPEED);
    pv::rfcd_evap_fan_to_hi_delay(0) = 10;
    pv::rfcd_evap_fan_to_lo_delay(0) = 10;
    // 170 is above the first cut-in, 160, but below the second, 200, so one speed runs.
    Set(SI_DSCH, 170.0f);
    Pass();
    EXPECT_EQ(Out(RO_FAN), 1);
    EXPECT_EQ(Out(RO_FAN + 1), 0);
    Set(SI_DSCH, 210.0f);
    int off = 0;
    // The limit of 30 passes keeps a fan that never changes speed from hanging the test. The
    // counter takes the passes with both outputs off, which have to match the delay of 10 exactly.
    for (int s = 0; s < 30 && !Out(RO_FAN + 1); ++s) {
        Pass();
        if (!Out(RO_FAN) && !Out(RO_FAN + 1))
            ++off;
    }
    EXPECT_EQ(off, 10);
    EXPECT_EQ(Out(RO_FAN + 1), 1);
    // 175 is under the second speed's cut-out, 180, but over the first's, 140, so the fan has to
    // fall back to the first speed and not stop.
    Set(SI_DSCH, 175.0f);
    off = 0;
    // Both outputs are part of the exit condition, because the loop starts with the second speed
    // still on and has to end on the first speed alone.
    for (int s = 0; s < 30 && !(Out(RO_FAN) && !Out(RO_FAN + 1)); ++s) {
        Pass();
        if (!Out(RO_FAN) && !Out(RO_FAN + 1))
            ++off;
    }
    EXPECT_EQ(off, 10);
    EXPECT_EQ(Out(RO_FAN), 1);
    EXPECT_EQ(Out(RO_FAN + 1), 0);
}

TEST_F(Evap, LowSumpStopsThePumpsAlsoUnderTheHighPressureOverride)
{
    Condenser(FAN_STYLE_SINGLE);
    Pumps(2);
    pv::rfcd_evap_fill_vlv_enabl(0) = 1;
    Relay(pv::rfcd_evap_fill_vlv(0), RO_FILL);
    Sensor(pv::rfcd_anlg_evap_sump_lvl(0), SI_SUMP, 19.9f);
    Set(SI_DSCH, 150.0f);   // above the pump cut-in 140
    Pass();
    EXPECT_EQ(Pump_status(1), PUMP_OFF_SUMP_LEVEL);
    EXPECT_EQ(Out(RO_PUMP), 0);
    // The fill valve stays open while the pumps are held off, so the level can come back.
    EXPECT_EQ(Out(RO_FILL), 1);
    // At 280 the condenser goes into its high-pressure state, which would call for the pumps. The
    // low sump has to win over it for both of them.
    Set(SI_DSCH, 280.0f);
    Pass();
    Pass();
    EXPECT_EQ(pv::rfcd_algo_status(0), COND_HIGH_PRESSURE);
    EXPECT_EQ(Pump_status(1), PUMP_OFF_SUMP_LEVEL);
    EXPECT_EQ(Pump_status(2), PUMP_OFF_SUMP_LEVEL);
    EXPECT_EQ(Out(RO_PUMP + 1), 0);
}

TEST_F(Evap, MissingSumpSensorKeepsTheFillOpenAndRaisesTheSensorAlarm)
{
    Condenser(FAN_STYLE_SINGLE);
    Pumps(1);
    pv::rfcd_evap_fill_vlv_enabl(0) = 1;
    Relay(pv::rfcd_evap_fill_vlv(0), RO_FILL);
    pv::rfcd_anlg_evap_sump_lvl(0) = SI_SUMP;   // assigned, but the point has no address
    // Taken as a real level, this 0.0 would stop the pump too, so the status alone proves little.
    // The sensor alarm checked below tells a failed sensor from an empty sump.
    Set(SI_SUMP, 0.0f);
    // The sensor failure is a posted alarm: its parameter holds the action level (2), not a
    // slot.  Slot 2 belongs to a suction-pressure alarm whose delay runs: the condenser passes
    // leave it alone.
    pv::raw::almm_anlg_sensor_fail(SI_SUMP - 1) = ALARM_LEVEL_NORMAL;
    Alarm_test_slot({.slot = 2, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = 1, .i2 = 0, .i3 = 0, .level = LEVEL_ABOVE,
                     .setpoint = 200, .delay_seconds = 600});
    // The delay starts only if 25.0 is above the setpoint, so the 200 is in tenths, 20.0. From
    // here on the slot is pending with its full 600 seconds.
    ASSERT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
    Set(SI_DSCH, 150.0f);
    for (int s = 0; s < 3; ++s)
        Pass();
    // The alarm log is read after the pending tasks have run, since the passes only post the
    // alarm.
    Run_all_pending_tasks();
    EXPECT_EQ(Out(RO_FILL), 1);
    EXPECT_EQ(Pump_status(1), PUMP_OFF_SUMP_LEVEL);
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_ANLG_SENSOR_FAIL, SI_SUMP, 0, 0), 1);
    EXPECT_EQ(pv::alog_count(), 1);   // raised once, not on every pass
    // Slot 2 still has its full delay and its pending start. A pass that took the action level 2
    // for a slot number would have disturbed them.
    EXPECT_EQ(pv::acfg_trip_timer(2), 600);
    EXPECT_NE(pv::acfg_pend_start(2), ALARM_PEND_NONE);
    // The sensor reads again: the alarm clears.
    Sensor(pv::rfcd_anlg_evap_sump_lvl(0), SI_SUMP, 60.0f);
    Pass();
    Run_all_pending_tasks();
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_ANLG_SENSOR_FAIL, SI_SUMP, 0, 0), 0);
    EXPECT_EQ(pv::acfg_trip_timer(2), 600);
}

TEST_F(Evap, AMissingOutsideSensorDoesNotTripFreezeProtection)
{
    // Summer: the pump on the head pressure, dump on freeze enabled, fill on the sump level.
    Freeze_protected_condenser();
    pv::raw::almm_anlg_sensor_fail(SI_OUTSIDE - 1) = ALARM_LEVEL_NORMAL;
    Set(SI_DSCH, 150.0f);
    // The rows run in order on the same rack and build on each other: the alarm raised by the
    // second row is still active in the third, where the point has an address but its value is in
    // error.
    struct Case {
        const char* what;
        void (*prepare)();
        bool alarm;
    } cases[] = {
        {"unassigned", [] { pv::glob_outside_air_temp() = 0; }, false},
        {"no address", [] { pv::glob_outside_air_temp() = SI_OUTSIDE; Set(SI_OUTSIDE, 0.0f); }, true},
        {"value error",
         [] {
             Sensor(pv::glob_outside_air_temp(), SI_OUTSIDE, 0.0f);
             pv::raw::anlg_value_error(SI_OUTSIDE - 1) = 1;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        for (int s = 0; s < 3; ++s)
            Pass();
        Run_all_pending_tasks();
        // In each row a value of 0.0 taken as a temperature would be far below freezing and start
        // the protection. The closed dump valve and the running pump show that it was not used.
        EXPECT_EQ(freeze_protection[0], 0);
        EXPECT_EQ(Out(RO_DUMP), 0);
        EXPECT_EQ(Out(RO_PUMP), 1);
        EXPECT_EQ(Pump_status(1), PUMP_ON);
        EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_ANLG_SENSOR_FAIL, SI_OUTSIDE, 0, 0), c.alarm ? 1 : 0);
    }
    // A real reading below the cut-in protects, and the sensor alarm clears.
    pv::raw::anlg_value_error(SI_OUTSIDE - 1) = 0;
    Set(SI_OUTSIDE, 25.0f);
    Pass();
    Run_all_pending_tasks();
    EXPECT_EQ(freeze_protection[0], 1);
    EXPECT_EQ(Out(RO_DUMP), 1);
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_ANLG_SENSOR_FAIL, SI_OUTSIDE, 0, 0), 0);
}

TEST_F(Evap, FreezeProtectionDumpsTheSump)
{
    Freeze_protected_condenser();
    Sensor(pv::glob_outside_air_temp(), SI_OUTSIDE, 25.0f);
    Set(SI_DSCH, 150.0f);
    Pass();
    EXPECT_EQ(freeze_protection[0], 1);
    EXPECT_EQ(Out(RO_DUMP), 1);
    // The fill has to stay closed while the dump is open, or fresh water would run into the sump
    // being emptied.
    EXPECT_EQ(Out(RO_FILL), 0);
    // 150 is above the pump cut-in, so the pump would run on pressure alone. The status names
    // freeze protection as the reason it is off.
    EXPECT_EQ(Pump_status(1), PUMP_OFF_FREEZE);
    EXPECT_EQ(Out(RO_PUMP), 0);
    Set(SI_OUTSIDE, 31.0f);   // between cut-out 30 and cut-in 32: still protected
    Pass();
    EXPECT_EQ(freeze_protection[0], 1);
    Set(SI_OUTSIDE, 33.0f);
    Pass();
    EXPECT_EQ(freeze_protection[0], 0);
    EXPECT_EQ(Out(RO_DUMP), 0);
}

TEST_F(Evap, PumpWithoutProofFailsOverToTheOtherPump)
{
    Condenser(FAN_STYLE_SINGLE);
    Pumps(2);
    Input(pv::rfcd_evap_pump_inp(0, 0), OI_PUMP);
    Input(pv::rfcd_evap_pump_inp(0, 1), OI_PUMP + 1);
    Alarm_slot(1, ALARM_DEF_WATER_PUMP_FAIL, 1, 1, LEVEL_BELOW, 10);
    // With daily rotation off, a change of the lead pump can only come from the failed proof.
    pv::rfcd_evap_daily_rotation_enabl(0) = 0;
    Set(SI_DSCH, 150.0f);
    Pass();
    // Pump 1 is switched on but its proof input has not been set, so it waits for verification and
    // does not yet count as on.
    EXPECT_EQ(Pump_status(1), PUMP_TURNING_ON_VFY);
    // The proof countdown starts on the pass after the switch-on.
    for (int s = 0; s < PUMP_PROOF_SECONDS + 5 && lead_pump[0] == 0; ++s)
        Pass();
    // lead_pump counts from 0, so 1 means that pump 2 now leads.
    EXPECT_EQ(lead_pump[0], 1);
    EXPECT_EQ(Pump_status(1), PUMP_ON_NO_RESPONSE);
    EXPECT_EQ(Out(RO_PUMP), 0);
    EXPECT_TRUE(Tripped(1));
    // Pump 2 gets its proof before it is checked, so it settles on PUMP_ON and does not fail over
    // in turn.
    Set_digi(OI_PUMP + 1, 1);
    Pass();
    Pass();
    EXPECT_EQ(Out(RO_PUMP + 1), 1);
    EXPECT_EQ(Pump_status(2), PUMP_ON);
}

// ---------------------------------------------------------------------------------------------
// Water-cooled.

class WaterCooled : public CondTest {
protected:
    // Rack r water-cooled with a valve; rack 1 supplies the water with two pumps.
    static void Condenser(int r)
    {
        // Racks are numbered from 1 and parameters from 0. Each rack gets its own valve output and
        // pressure sensor by the same offset, so rack 2 uses VO_VALVE + 1 and SI_DSCH + 1.
        pv::rfcd_cond_style(r - 1) = RFCD_COND_STYLE_WATER_COOLED;
        Wire(pv::rfcd_wcc_temp_valve(r - 1), BDPT_KIND_VO, VO_VALVE + r - 1);
        Sensor(pv::rfcd_dsch_psi(r - 1), SI_DSCH + r - 1, 200.0f);
        // The target equals the starting pressure, so the loop has no error until a case moves the
        // sensor.
        Tenths(pv::rfcd_target_dsch_psi_sp(r - 1), 200.0f);
        Tenths(pv::rfcd_high_pressure_deadb(r - 1), 25.0f);
        Tenths(pv::rfcd_wcc_p_gain(r - 1, 0), 5.0f);
        pv::rfcd_wcc_i_period(r - 1, 0) = 60;
    }
    static void Supply(int pumps)
    {
        pv::rfcd_wcc_ctrl_water_supply(0) = 1;
        pv::rfcd_wcc_use_alt_pumps(0) = pumps > 1 ? 1 : 0;
        pv::rfcd_wcc_alt_pump_interval(0) = 12;
        for (int k = 0; k < pumps; ++k)
            Relay(pv::rfcd_wcc_pump_ctrl(0, k), RO_WCC_PUMP + k);
    }
    static void Step(int r, int32_t tot_sec)
    {
        // Time is only what the caller passes in, and no countdowns tick here as they do in Pass.
        // The second of the day is derived from the total, so the two clocks cannot disagree.
        pv::syst_current_tot_sec() = tot_sec;
        pv::syst_current_day_sec() = tot_sec % 86400;
        Wcc_condenser_step(r);
    }
};

TEST(WccInput, PressureIsRoundedToATenth)
{
    const struct {
        float in, out;
    } cases[] = {{219.96f, 220.0f}, {219.94f, 219.9f}, {-0.04f, 0.0f}, {0.0f, 0.0f}, {-12.36f, -12.4f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Wcc_round_tenth(c.in), c.out) << c.in;
        // EXPECT_FLOAT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check: -0.04 has
        // to round to a plain 0.0 and not to a negative zero.
        EXPECT_FALSE(std::signbit(Wcc_round_tenth(c.in)) && c.out == 0.0f) << c.in;
    }
}

TEST_F(WaterCooled, PumpsAlternateAtTheHourThatDividesByTheInterval)
{
    Condenser(1);
    Supply(2);
    const int32_t base = 10 * 86400;   // midnight, hour 240: a multiple of 12
    Step(1, base + 1);
    // Either pump may start. The case notes which one did and then looks only at the changes.
    const int first = Out(RO_WCC_PUMP) ? 1 : 2;
    EXPECT_EQ(Out(RO_WCC_PUMP) + Out(RO_WCC_PUMP + 1), 1);
    // Hour 240 + 12 = 252 divides by 12, so the pumps change there. One second earlier it is still
    // hour 251, and one second later hour 252 must not switch them back.
    const struct {
        int32_t at;
        bool switched;
    } cases[] = {
        {base + 11 * 3600, false}, {base + 12 * 3600 - 1, false}, {base + 12 * 3600, true},
        {base + 12 * 3600 + 1, false}, {base + 13 * 3600, false},
    };
    int running = first;
    for (const auto& c : cases) {
        Step(1, c.at);
        const int now = Out(RO_WCC_PUMP) ? 1 : 2;
        EXPECT_EQ(now != running, c.switched) << c.at;
        running = now;
    }
}

TEST_F(WaterCooled, OnlyTheSupplyRackWritesPumpStatuses)
{
    Add_rack(2);
    Condenser(1);
    Condenser(2);
    Supply(2);
    pv::rfcd_wcc_pump_status(0, 0) = WCC_LOCKED_ON;   // marks no write
    pv::rfcd_wcc_pump_status(0, 1) = WCC_LOCKED_ON;
    // 230 is 30 above rack 2's target of 200, so its valve loop has a reason to open.
    Set(SI_DSCH + 1, 230.0f);
    Refr_set_rack(2);
    for (int s = 0; s < 5; ++s)
        Step(2, 1000 + s);
    EXPECT_EQ(pv::rfcd_wcc_pump_status(0, 0), WCC_LOCKED_ON);
    EXPECT_EQ(pv::rfcd_wcc_pump_status(0, 1), WCC_LOCKED_ON);
    EXPECT_GT(Analog(VO_VALVE + 1), 0.0f);   // its valve runs on the supply rack's water
}

TEST_F(WaterCooled, HighPressureOpensTheValveFullyUntilBelowTheBand)
{
    Add_rack(2);
    Condenser(1);
    Condenser(2);
    Supply(1);
    Refr_set_rack(2);
    Set(SI_DSCH + 1, 275.0f);
    Step(2, 1000);
    Step(2, 1001);
    EXPECT_EQ(pv::rfcd_algo_status(1), WCC_HIGH_PRESSURE);
    EXPECT_FLOAT_EQ(Analog(VO_VALVE + 1), 100.0f);
    // The band of 25.0 below 275.0 ends at 250.0, so 250.1 still holds the override.
    Set(SI_DSCH + 1, 250.1f);
    Step(2, 1002);
    EXPECT_EQ(pv::rfcd_algo_status(1), WCC_HIGH_PRESSURE);
    Set(SI_DSCH + 1, 200.0f);
    Step(2, 1003);
    EXPECT_NE(pv::rfcd_algo_status(1), WCC_HIGH_PRESSURE);
    // The state has already ended in the step before. The valve output is checked one step later,
    // once the loop drives it again.
    Step(2, 1004);
    EXPECT_LT(Analog(VO_VALVE + 1), 100.0f);
}

TEST_F(WaterCooled, LossOfFlowSwitchesToTheOtherPumpAndThenLocksIt)
{
    Condenser(1);
    Supply(2);
    pv::rfcd_wcc_pump_flow_chk_dly(0) = 2;
    Input(pv::rfcd_wcc_water_flow(0), OI_WCC_FLOW);
    Set_digi(OI_WCC_FLOW, 0);
    Stop_wcc_pumps(1);
    int32_t t = 5000;
    // Four steps, one second apart, are longer than the flow check delay of 2, so the missing flow
    // is noticed and the second pump started.
    for (int s = 0; s < 4; ++s)
        Step(1, t++);
    EXPECT_EQ(pv::rfcd_wcc_pump_switch_state(0), WCC_SWITCH_OTHER);
    EXPECT_EQ(Out(RO_WCC_PUMP + 1), 1);
    // Flow returns with the second pump running. That confirms the change, and the pump is locked
    // on; the first one is not tried again.
    Set_digi(OI_WCC_FLOW, 1);
    for (int s = 0; s < 4; ++s)
        Step(1, t++);
    EXPECT_EQ(pv::rfcd_wcc_pump_switch_state(0), WCC_SWITCH_LOCKED);
    EXPECT_EQ(pv::rfcd_wcc_pump_status(0, 1), WCC_LOCKED_ON);
}

// ---------------------------------------------------------------------------------------------
// Exhaust fans.

class Exhaust : public CondTest {
protected:
    static void Fans(int n)
    {
        pv::rffn_exhaust_fan_enabl() = 1;
        pv::rffn_num_of_fans() = static_cast<uint8_t>(n);
        for (int f = 0; f < n; ++f)
            Relay(pv::rffn_fan_outp(f), RO_EXH_FAN + f);
    }
};

TEST_F(Exhaust, FastRecoveryFromTheAverageDropLegTemperature)
{
    Add_rack(2);
    Fans(3);
    pv::rffn_fast_recovery_enabl() = 1;
    pv::rffn_inv_cntl_type() = INV_VO;
    Wire(pv::rffn_inv(), BDPT_KIND_VO, VO_EXH_INV);
    Tenths(pv::rffn_max_speed(), 80.0f);
    Sensor(pv::rfcd_dleg_temp(0), SI_DLEG_TEMP, 100.0f);
    Sensor(pv::rfcd_dleg_temp(1), SI_DLEG_TEMP2, 110.0f);
    // The two drop legs average (100 + 110) / 2 = 105, and the setpoint is placed 5 psi to either
    // side of the pressure for that temperature.
    const float psi = Refr_temp_to_psig(R404A, 105.0f);
    Tenths(pv::rffn_fast_recovery_psi_sp(), psi - 5.0f);
    Exhaust_fans_step();
    // The pressure is stored in tenths and can be off by 0.05 from rounding, hence the tolerance
    // of 0.06.
    EXPECT_NEAR(Tenths_of(pv::rffn_dropleg_psi()), psi, 0.06f);
    EXPECT_EQ(pv::rffn_ctrl_mode(), EXHAUST_FR_MODE);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(Out(RO_EXH_FAN + f), 1) << f;
    EXPECT_FLOAT_EQ(Analog(VO_EXH_INV), 80.0f);
    // Fast recovery switches the fans on directly, so the neutral zone counts no stages although
    // all three run.
    EXPECT_EQ(exhaust_nz.stages_on, 0);
    Tenths(pv::rffn_fast_recovery_psi_sp(), psi + 5.0f);
    Exhaust_fans_step();
    EXPECT_EQ(pv::rffn_ctrl_mode(), EXHAUST_TD_MODE);
}

TEST_F(Exhaust, WithoutAnyDropLegSensorFastRecoveryIsSwitchedOff)
{
    Fans(2);
    pv::rffn_fast_recovery_enabl() = 1;
    Exhaust_fans_step();
    // The step clears the enable parameter itself and does not just pick another mode, so the
    // setting stays off until someone sets it again.
    EXPECT_EQ(pv::rffn_fast_recovery_enabl(), 0);
    EXPECT_EQ(pv::rffn_ctrl_mode(), EXHAUST_TD_MODE);
}

// A fresh database's neutral-zone settings stage the exhaust fans: a room far above its target
// brings every fan on within a few minutes.
TEST_F(Exhaust, NeutralZoneWithTheDefaultSettingsAddsFanStages)
{
    Fans(3);
    pv::rffn_exh_rm_sensors() = 1;
    Sensor(pv::rffn_exha_rm_temp(0), SI_ROOM, 110.0f);
    Sensor(pv::glob_outside_air_temp(), SI_OUTSIDE, 60.0f);
    // The loop ends when the third stage is on; 300 steps are the limit.
    for (int s = 0; s < 300 && exhaust_nz.stages_on < 3; ++s)
        Exhaust_fans_step();
    EXPECT_EQ(exhaust_nz.stages_on, 3);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(Out(RO_EXH_FAN + f), 1) << f;
}

TEST_F(Exhaust, TdTargetFollowsTheOutsideWithinItsLimits)
{
    Fans(2);
    Tenths(pv::rffn_design_temp_diffl_sp(), 15.0f);
    Tenths(pv::rffn_min_td_temp_sp(), 60.0f);
    Tenths(pv::rffn_max_td_temp_sp(), 117.0f);
    pv::rffn_exh_rm_sensors() = 2;
    Sensor(pv::rffn_exha_rm_temp(0), SI_ROOM, 70.0f);
    Sensor(pv::rffn_exha_rm_temp(1), SI_ROOM + 1, 50.0f);   // excluded by the 10.0 band
    Tenths(pv::rffn_avg_exclude_temp(), 10.0f);
    // The target is the outside temperature plus 15, held between 60 and 117: 30 gives 45, raised
    // to 60; 80 gives 95; 110 gives 125, cut to 117. Without a sensor 75 is expected, not the 60
    // that a reading of 0 would give. That row has to come first, since no later row unassigns the
    // sensor.
    const struct {
        bool sensor;
        float outside, target;
    } cases[] = {{false, 0.0f, 75.0f}, {true, 30.0f, 60.0f}, {true, 80.0f, 95.0f}, {true, 110.0f, 117.0f}};
    for (const auto& c : cases) {
        if (c.sensor)
            Sensor(pv::glob_outside_air_temp(), SI_OUTSIDE, c.outside);
        Exhaust_fans_step();
        EXPECT_FLOAT_EQ(Tenths_of(pv::rffn_target_temp()), c.target) << c.outside;
        // With both rooms the average would be 60.0; 70.0 shows that the second one was left out.
        EXPECT_FLOAT_EQ(Tenths_of(pv::rffn_exh_rm_avg_temp()), 70.0f);
        EXPECT_EQ(pv::rffn_avg_exha_exclude(1), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Receiver and heat reclaim.

class Reclaim : public CondTest {
protected:
    void SetUp() override
    {
        CondTest::SetUp();
        pv::rfhr_cntl_enabl(0) = 1;
        pv::rfhr_num_of_stages(0) = 1;
        Relay(pv::rfhr_outp(0, 0), RO_HR);
        pv::rfhr_type(0, 0) = HR_TYPE_WATER;
        Tenths(pv::rfhr_ci_sp(0, 0), 120.0f);
        Tenths(pv::rfhr_co_sp(0, 0), 140.0f);
        // 130 lies between the cut-in 120 and the cut-out 140, so the water itself neither starts
        // nor stops the stage, and the cases see only the effect they test.
        Sensor(pv::rfhr_water_temp(0, 0), SI_WATER, 130.0f);
        Sensor(pv::rfcd_dsch_psi(0), SI_DSCH, 200.0f);
        pv::rfhr_algo_status(0, 0) = HR_OFF;
    }
    static void Pass()
    {
        Refr_tick_countdowns();
        Heat_reclaim_step();
    }
    static int Status() { return pv::rfhr_algo_status(0, 0); }
};

TEST_F(Reclaim, FlushWindowAcrossMidnight)
{
    const struct {
        int minute;
        bool in;
    } cases[] = {{1429, false}, {1430, true}, {1439, true}, {0, true}, {9, true}, {10, false}};
    // The second argument is the end minute, not a length: ten minutes from 1430 would end at
    // 1439, yet minutes 0 to 9 are inside. The end itself is outside.
    for (const auto& c : cases) {
        pv::syst_current_day_min() = static_cast<uint16_t>(c.minute);
        EXPECT_EQ(In_time_window(1430, 10), c.in) << c.minute;
    }
    pv::rfhr_flush_cyc_enabl(0) = 1;
    // 2350 is a clock time, 23:50 or minute 1430. With 20 minutes added the flush ends at 1450 -
    // 1440 = minute 10 of the next day.
    pv::rfhr_flush_start_time(0) = 2350;
    pv::rfhr_flush_duration(0) = 20;
    pv::syst_current_day_min() = 9;
    Pass();
    EXPECT_EQ(Status(), HR_FLUSH);
    EXPECT_EQ(Out(RO_HR), 1);
    // During the flush the output ignores broadcasts, and the flag has to be taken back when the
    // flush ends.
    EXPECT_EQ(pv::digi_ignore_broadcast(RO_HR - 1), 1);
    pv::syst_current_day_min() = 10;
    Pass();
    EXPECT_NE(Status(), HR_FLUSH);
    EXPECT_EQ(pv::digi_ignore_broadcast(RO_HR - 1), 0);
}

TEST_F(Reclaim, ShutdownOnLowPressureLastsTheMinimumOffTime)
{
    pv::rfhr_shut_lo_dsch_psi_enabl(0) = 1;
    pv::rfhr_min_off_time(0) = 120;
    // The relay starts on, so the shutdown has something to switch off.
    Set_digi(RO_HR, 1);
    Set(SI_DSCH, 90.0f);
    Pass();
    EXPECT_EQ(Status(), HR_SHUT_LOW_DISCH);
    EXPECT_EQ(Out(RO_HR), 0);
    Set(SI_DSCH, 160.0f);   // recovered at once
    // The pass above already counts as the first one in shutdown. The total may be 120 or 121,
    // depending on whether the pass that runs the timer out is counted.
    int held = 1;
    for (int s = 0; s < 200 && Status() == HR_SHUT_LOW_DISCH; ++s) {
        Pass();
        if (Status() == HR_SHUT_LOW_DISCH)
            ++held;
    }
    EXPECT_GE(held, 120);
    EXPECT_LE(held, 121);
    EXPECT_EQ(Status(), HR_OFF);
}

TEST_F(Reclaim, HighPressureAndLevelShutdownsReleaseOnTheirCutIns)
{
    pv::rfhr_shut_hi_dsch_psi_enabl(0) = 1;
    pv::rfhr_shut_low_liq_lvl_enabl(0) = 1;
    pv::rfsu_mntr_liq_lvl_type(0) = LEVEL_ANALOG;
    Sensor(pv::rfsu_liq_lvl_anlg_inp(0), SI_LEVEL, 50.0f);
    // Each row starts from the state the row before it left. 250.0 alone is no high pressure but
    // keeps the shutdown that 300.1 began, and a level of 40.0 keeps the one that 19.9 began.
    const struct {
        float psi, level;
        int status;
    } cases[] = {
        {300.1f, 50.0f, HR_SHUT_HIGH_DISCH}, {250.0f, 50.0f, HR_SHUT_HIGH_DISCH},
        {199.9f, 50.0f, HR_OFF}, {199.9f, 19.9f, HR_SHUT_LIQ_LEVEL}, {199.9f, 40.0f, HR_SHUT_LIQ_LEVEL},
        {199.9f, 40.1f, HR_OFF},
    };
    for (const auto& c : cases) {
        Set(SI_DSCH, c.psi);
        Set(SI_LEVEL, c.level);
        Pass();
        EXPECT_EQ(Status(), c.status) << c.psi << " " << c.level;
    }
}

TEST_F(Reclaim, ManualStageOnlyReports)
{
    pv::rfhr_shut_lo_dsch_psi_enabl(0) = 1;
    // 50 is low enough for a low-pressure shutdown, yet under an override the status has to follow
    // the relay alone.
    Set(SI_DSCH, 50.0f);
    for (int ovr : {1, 2, 3}) {
        pv::raw::digi_override_status(RO_HR - 1) = static_cast<uint8_t>(ovr);
        Set_digi(RO_HR, 1);
        Pass();
        EXPECT_EQ(Status(), HR_MANUAL_ON) << ovr;
        Set_digi(RO_HR, 0);
        Pass();
        EXPECT_EQ(Status(), HR_MANUAL_OFF) << ovr;
    }
}

TEST_F(Reclaim, HvacDemandFollowsTheUnitsReclaimStatus)
{
    pv::rfhr_type(0, 0) = HR_TYPE_HVAC;
    pv::rfhr_use_htrm_status(0, 0) = 1;
    pv::rfhr_use_htrm_status_addr(0, 0) = 2;
    pv::rfhr_use_htrm_status_unit(0, 0) = 5;
    pv::rfhr_use_htrm_status_stge(0, 0) = 1;
    for (int s = 0; s <= 17; ++s) {
        // Address 2 is used as it stands, while unit 5 and stage 1 count from 1, which gives the
        // indexes 2, 4 and 0.
        pv::hvht_htrm_status(2, 4, 0) = static_cast<uint8_t>(s);
        Pass();
        const bool calls = (s >= 7 && s <= 11) || s == 15 || s == 16;
        EXPECT_EQ(Out(RO_HR), calls ? 1 : 0) << s;
    }
    pv::rfhr_use_htrm_status_unit(0, 0) = 46;   // outside the HVAC units: never calls
    Pass();
    EXPECT_EQ(Out(RO_HR), 0);
}

TEST_F(CondTest, SurgeValveOnTheDropLegTemperature)
{
    pv::rfsu_cntl_enabl(0) = 1;
    Relay(pv::rfsu_outp(0), RO_SURGE);
    Tenths(pv::rfsu_cntl_ci_sp(0), 60.0f);
    Tenths(pv::rfsu_cntl_co_sp(0), 70.0f);
    pv::raw::almm_anlg_sensor_fail(SI_DLEG_TEMP - 1) = ALARM_LEVEL_NORMAL;
    // An unassigned sensor does not act: the valve stays closed (it used to read 0 and open).
    Receiver_step();
    EXPECT_EQ(Out(RO_SURGE), 0);
    // Assigned but without an address: closed, and the sensor alarm of the point is raised.
    pv::rfcd_dleg_temp(0) = SI_DLEG_TEMP;
    Set(SI_DLEG_TEMP, 0.0f);
    // The valve is opened by hand first, so the closed output below comes from the step and not
    // from the starting state.
    Set_digi(RO_SURGE, 1);
    Receiver_step();
    Run_all_pending_tasks();
    EXPECT_EQ(Out(RO_SURGE), 0);
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_ANLG_SENSOR_FAIL, SI_DLEG_TEMP, 0, 0), 1);
    Sensor(pv::rfcd_dleg_temp(0), SI_DLEG_TEMP, 65.0f);
    // Compared as signed tenths: a drop leg below 0 is cold and opens the valve.
    const struct {
        // At 60.0 the valve opens and at 70.1 it closes; at 70.0 it keeps the state it had, so
        // that value appears with both. As an unsigned number -5.0 would be 65486 tenths and close
        // the valve.
        float temp;
        int before, after;
    } cases[] = {{60.0f, 0, 1}, {70.0f, 1, 1}, {70.0f, 0, 0}, {70.1f, 1, 0}, {-5.0f, 0, 1}};
    for (const auto& c : cases) {
        Set_digi(RO_SURGE, c.before);
        Set(SI_DLEG_TEMP, c.temp);
        Receiver_step();
        EXPECT_EQ(Out(RO_SURGE), c.after) << c.temp;
    }
    Run_all_pending_tasks();
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_ANLG_SENSOR_FAIL, SI_DLEG_TEMP, 0, 0), 0);
    EXPECT_EQ(pv::almm_anlg_sensor_fail_stat(SI_DLEG_TEMP - 1), 2);
}

}  // namespace
