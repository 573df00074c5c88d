// The evaporator pressure valve loop against a case model, the anti-sweat heaters (relay and
// analog), the inside humidity and dew-point readers, and the mechanical subcooler.
#include <cmath>
#include <utility>

#include "alarm/alarmcheck.h"
#include "control/refr/antisweat.h"
#include "control/refr/circuit.h"
#include "control/refr/eepr.h"
#include "control/common/outputs.h"
#include "control/refr/refr_task.h"
#include "control/refr/subcooler.h"
#include "db_gen/pv.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"

namespace {

constexpr int SG = 1;

class CircuitValves : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = SG;
        pv::rfct_num_of_circuits(SG - 1) = 1;
        pv::syst_current_time() = 1200;
        Refr_set_rack(1);
        Refr_set_suction_group(SG);
        Refr_set_circuit(1);
        Db_putval_of<rfct_type>(RFCT_TYPE_OWN_SENSORS, SG, 1);
        Db_putval(0, rfct_defr_num_per_day, SG, 1);
    }
    static void Tick(int n)
    {
        for (int i = 0; i < n; ++i)
            Refr_tick_countdowns();
    }
};

// --------------------------------------------------------------------------------------------
// Evaporator pressure valve.

class EeprValve : public CircuitValves {
protected:
    void SetUp() override
    {
        CircuitValves::SetUp();
        Db_putval(1, rfct_num_of_sensors_per_circ, SG, 1);
        sensor = Plant_point(rfct_case_temp, SG, 1, 1);
        valve = Plant_point(rfct_temp_cntl_vo, SG, 1);
        Db_putval(TEMP_CNTL_EEPR_VALVE, rfct_temp_cntl_enabl, SG, 1);
        Eepr_valve_step(0, 0, EEPR_RESET_LEARNED);
    }
    void Regulate(float temp)
    {
        Plant_set_anlg(sensor, temp);
        Eepr_valve_step(0, 0, EEPR_REGULATE);
    }
    float Valve() const { return Plant_anlg(valve); }
    EEPR_LOOP& Loop() { return eepr_loop[0][0]; }
    int sensor = 0, valve = 0;
};

TEST_F(EeprValve, PullDownHoldsFullOpenThenRegulatesWithTheLearnedIntegral)
{
    // A warm case: the valve opens fully and stays open while the error is above 0.8.
    for (float t : {60.0f, 50.0f, 40.0f, 36.0f, 35.9f}) {
        Regulate(t);
        EXPECT_FLOAT_EQ(Valve(), 100.0f) << t;
    }
    EXPECT_EQ(Loop().pulldown, 1);
    Regulate(35.8f);   // error 0.8: pull-down ends with the learned 40 %
    EXPECT_EQ(Loop().pulldown, 0);
    EXPECT_LT(Valve(), 100.0f);
    EXPECT_NEAR(Valve(), 40.0f + (0.8f - 0.1f) * 1.5f + 0.8f * 1.5f / 60.0f, 0.15f);
    // Any reset puts it back into pull-down.
    Eepr_valve_step(0, 0, EEPR_RESET_HOLD);
    EXPECT_EQ(Loop().pulldown, 1);
    Regulate(36.0f);
    EXPECT_FLOAT_EQ(Valve(), 100.0f);
}

TEST_F(EeprValve, ClosedLoopSettlesWithinTheOutputLimits)
{
    // A case that warms toward 70 F and is cooled in proportion to the valve opening; its
    // equilibrium at 35 F needs about 60 % open.
    float air = 55.0f;
    float lo = 1e9f, hi = -1e9f, vmin = 1e9f, vmax = -1e9f;
    for (int s = 0; s < 4 * 3600; ++s) {
        Regulate(std::round(air * 10.0f) / 10.0f);
        const float v = Valve();
        vmin = std::fmin(vmin, v);
        vmax = std::fmax(vmax, v);
        ASSERT_GE(v, 0.0f) << s;
        ASSERT_LE(v, 100.0f) << s;
        air += (70.0f - air) * 0.002f - v * 0.00117f;
        if (s > 2 * 3600) {
            lo = std::fmin(lo, air);
            hi = std::fmax(hi, air);
        }
    }
    EXPECT_GT(lo, 33.5f);
    EXPECT_LT(hi, 36.5f);
    EXPECT_FLOAT_EQ(vmax, 100.0f);   // pulled down fully open
    EXPECT_GT(Loop().learned, 45.0f);   // learned toward the real need
}

TEST_F(EeprValve, TheOutputBottomsAtZeroAndEmptiesTheIntegral)
{
    Regulate(35.5f);
    Loop().integral = 5.0f;
    for (int i = 0; i < 20; ++i)
        Regulate(25.0f);
    EXPECT_FLOAT_EQ(Valve(), 0.0f);
    EXPECT_FLOAT_EQ(Loop().integral, 0.0f);
}

TEST_F(EeprValve, AFallingTemperatureStopsIntegrationButNotTheProportionalPart)
{
    Regulate(35.0f);
    ASSERT_EQ(Loop().pulldown, 0);
    Loop().integral = 30.0f;
    Loop().d_hold = 0.0f;
    // Warm (error 1.5) but falling: the held derivative is negative, the integral step positive.
    Regulate(36.7f);
    const float integral = Loop().integral;
    Regulate(36.5f);
    ASSERT_LT(Loop().d_hold, 0.0f);
    EXPECT_FLOAT_EQ(Loop().integral, integral);
    EXPECT_NEAR(Valve(), integral + (1.5f - 0.1f) * 1.5f * 1.5f, 0.06f);
}

TEST_F(EeprValve, ManualOverrideShowsTheOverrideValueAndTheLoopWritesNothing)
{
    pv::raw::anlg_override_status(valve - 1) = OVR_MANUAL;
    pv::raw::anlg_override_value(valve - 1) = 37;
    for (float t : {60.0f, 35.0f, 20.0f}) {
        Regulate(t);
        EXPECT_FLOAT_EQ(Valve(), 37.0f) << t;
    }
    Eepr_valve_step(0, 0, EEPR_RESET_OPEN);
    EXPECT_FLOAT_EQ(Valve(), 37.0f);
    // The state step reports the override as manual on (the valve is open).
    Db_putval(CIRC_THERMOSTAT_CUTIN, rfct_algo_status, SG, 1);
    Circuit_own_io_step();
    EXPECT_EQ(pv::rfct_algo_status(0, 0), CIRC_MAN_ON);
    EXPECT_FLOAT_EQ(Valve(), 37.0f);
}

// --------------------------------------------------------------------------------------------
// Anti-sweat.

class Antisweat : public CircuitValves {
protected:
    void SetUp() override
    {
        CircuitValves::SetUp();
        Db_putval(1, rfct_antisweat_enable, SG, 1);
        relay = Plant_point(rfct_antisweat, SG, 1);
        Db_putval(CIRC_THERMOSTAT_CUTIN, rfct_algo_status, SG, 1);
    }
    static void Dewpoint(float d) { Db_putfval(d, glob_calculated_dewpoint); }
    // Seconds of the task; the step every pass.  Returns the times at which the relay changed.
    std::vector<int> Run(int seconds)
    {
        std::vector<int> changes;
        int last = Plant_digi(relay);
        for (int s = 1; s <= seconds; ++s) {
            Tick(1);
            Antisweat_step();
            if (Plant_digi(relay) != last) {
                last = Plant_digi(relay);
                changes.push_back(s);
            }
        }
        return changes;
    }
    int relay = 0;
};

TEST_F(Antisweat, RelayTimeProportionsTheCycleByTheDewPoint)
{
    Dewpoint(35.0f);
    // The countdown starts with 60 s in the first pass: the first evaluation is 60 s later;
    // then 600 s on, 600 s off, again and again.
    const std::vector<int> changes = Run(61 + 3 * 1200);
    ASSERT_GE(changes.size(), 6u);
    EXPECT_EQ(changes[0], 61);
    EXPECT_EQ(changes[1] - changes[0], 600);
    EXPECT_EQ(changes[2] - changes[1], 600);
    EXPECT_EQ(changes[3] - changes[2], 600);
    EXPECT_EQ(Db_getval(rfct_antisweat_cycle_counter, SG, 1), 600);
}

TEST_F(Antisweat, AtTheSettingsTheRelayHoldsWholePeriods)
{
    struct Case {
        float low, high, dew;
        int relay;
        int state;
    } cases[] = {
        {30.0f, 40.0f, 30.0f, 0, AS_OFF},        // at low: off a whole period
        {30.0f, 40.0f, 40.0f, 1, AS_FULL_ON},    // at high: on a whole period
        {30.0f, 30.0f, 30.1f, 1, AS_FULL_ON},    // high = low is low + 0.1
        {30.0f, 30.0f, 30.0f, 0, AS_OFF},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dew);
        Db_putfval(k.low, rfct_low_as_setting, SG, 1);
        Db_putfval(k.high, rfct_high_as_setting, SG, 1);
        Db_putval(AS_OFF, rfct_antisweat_state, SG, 1);
        *Circuit_countdown(CTT_ANTISWEAT) = 0;
        Dewpoint(k.dew);
        Run(1);
        EXPECT_EQ(Plant_digi(relay), k.relay);
        EXPECT_EQ(pv::rfct_antisweat_state(0, 0), k.state);
        EXPECT_EQ(Run(1199).size(), 0u);
    }
}

TEST_F(Antisweat, DefrostSwitchesTheRelayOffAndTheEndReEvaluatesAtOnce)
{
    Dewpoint(45.0f);
    Run(61);
    ASSERT_EQ(Plant_digi(relay), 1);
    Db_putval(CIRC_DEFROSTING, rfct_algo_status, SG, 1);
    Run(1);
    EXPECT_EQ(Plant_digi(relay), 0);
    EXPECT_EQ(*Circuit_countdown(CTT_ANTISWEAT), 0);
    Run(300);
    EXPECT_EQ(Plant_digi(relay), 0);
    Db_putval(CIRC_THERMOSTAT_CUTIN, rfct_algo_status, SG, 1);
    Run(1);
    EXPECT_EQ(Plant_digi(relay), 1);
    // Controlling during defrost keeps it going.
    Db_putval(1, rfct_antisw_cntl_during_defr, SG, 1);
    Db_putval(CIRC_DRIP_DOWN, rfct_algo_status, SG, 1);
    Run(1);
    EXPECT_EQ(Plant_digi(relay), 1);
}

TEST_F(Antisweat, ACycleOfADayKeepsItsPhasesBeyondSixteenBitsOfSeconds)
{
    Db_putval(1440, rfct_antisweat_cycle, SG);
    Dewpoint(39.0f);   // 90 % of a 86,400 s period on
    *Circuit_countdown(CTT_ANTISWEAT) = 0;
    const std::vector<int> changes = Run(1 + 86400 + 10);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0], 1);
    EXPECT_EQ(changes[1] - changes[0], 77760);
    EXPECT_EQ(changes[2] - changes[1], 86400 - 77760);
    EXPECT_EQ(Db_getval(rfct_antisweat_cycle_counter, SG, 1), 77760);
}

TEST_F(Antisweat, AnalogOutputFollowsThePreviousStateAndItsMinimum)
{
    Db_putval(1, rfct_antisweat_digi_anlg, SG, 1);
    const int out = Plant_point(rfct_anlg_antisweat, SG, 1);
    Db_putfval(25.5, rfct_min_antisweat_percent, SG, 1);
    // Low 30, high 40: the output of a pass follows the state stored by the pass before.
    struct Case {
        float dew;
        float percent;
        int state;
    } cases[] = {
        {35.0f, 25.5f, AS_PROPORTIONING},   // state 0 rule: 0, raised to the minimum
        {35.0f, 50.0f, AS_PROPORTIONING},
        {28.0f, 25.5f, AS_OFF},             // state 2 rule: -20 %, raised to the minimum
        {28.0f, 25.5f, AS_OFF},
        {45.0f, 25.5f, AS_FULL_ON},         // state 0 rule again
        {45.0f, 100.0f, AS_FULL_ON},
        {35.0f, 100.0f, AS_PROPORTIONING},  // state 1 rule
    };
    int i = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(i++);
        Dewpoint(k.dew);
        Antisweat_step();
        EXPECT_NEAR(Plant_anlg(out), k.percent, 0.05f);
        EXPECT_EQ(pv::rfct_antisweat_state(0, 0), k.state);
    }
    // From state 2 with the dew point above high the proportional rule gives 120 %: the output
    // is held at 100 %.
    Dewpoint(42.0f);
    Antisweat_step();
    EXPECT_NEAR(Plant_anlg(out), 100.0f, 0.05f);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 0), AS_FULL_ON);
    // The minimum: its whole number must be above the output.  Low 0, high 100.
    Db_putfval(0.0, rfct_low_as_setting_anlg, SG, 1);
    Db_putfval(100.0, rfct_high_as_setting_anlg, SG, 1);
    for (const auto& [dew, percent] : {std::pair{25.2f, 25.2f}, std::pair{24.9f, 25.5f}}) {
        Db_putval(AS_PROPORTIONING, rfct_antisweat_state, SG, 1);
        Dewpoint(dew);
        Antisweat_step();
        EXPECT_NEAR(Plant_anlg(out), percent, 0.05f) << dew;
    }
}

TEST_F(CircuitValves, InsideHumidityAndDewPointReaders)
{
    int s[4] = {};
    for (int i = 1; i <= 3; ++i)
        s[i] = Plant_point(glob_inside_humidity, i);
    Plant_set_anlg(s[1], 40.0f);
    Plant_set_anlg(s[2], 60.0f);
    Plant_set_anlg(s[3], 50.0f);
    pv::hvac_num_humi_sensors() = 3;
    float rh = 0.0f;
    struct Case {
        int method;
        float value;
    } cases[] = {{0, 40.0f}, {1, 60.0f}, {2, 50.0f}, {3, 40.0f}, {5, 50.0f}};
    for (const Case& k : cases) {
        Db_putval(k.method, rfct_humi_calc_method);
        ASSERT_TRUE(Inside_humidity_read(&rh)) << k.method;
        EXPECT_FLOAT_EQ(rh, k.value) << k.method;
    }
    // One sensor: the method is ignored.
    pv::hvac_num_humi_sensors() = 1;
    Db_putval(1, rfct_humi_calc_method);
    ASSERT_TRUE(Inside_humidity_read(&rh));
    EXPECT_FLOAT_EQ(rh, 40.0f);
    // No valid sensor: method 0 writes 800.0 and reports failure.
    pv::hvac_num_humi_sensors() = 3;
    for (int i = 1; i <= 3; ++i)
        pv::raw::anlg_value_error(s[i] - 1) = 1;
    Db_putval(0, rfct_humi_calc_method);
    EXPECT_FALSE(Inside_humidity_read(&rh));
    EXPECT_FLOAT_EQ(Db_getfval(rfct_inside_humidity), 800.0f);
    // The dew-point reader works the same on its own sensors.
    const int d = Plant_point(glob_dewpoint_sensor, 1);
    Plant_set_anlg(d, 48.5f);
    pv::hvac_num_dept_sensors() = 1;
    float dp = 0.0f;
    ASSERT_TRUE(Inside_dewpoint_read(&dp));
    EXPECT_FLOAT_EQ(dp, 48.5f);
}

// --------------------------------------------------------------------------------------------
// Subcooler.

class Subcooler : public CircuitValves {
protected:
    void SetUp() override
    {
        CircuitValves::SetUp();
        Db_putval_of<rfct_type>(RFCT_TYPE_SUBCOOLER, SG, 1);
        Db_putval(1, rfct_subc_index, SG, 1);
        pv::rfsc_num_of_subc() = 1;
        Db_putval(2, rfsc_num_of_valves, 1);
        Db_putval(3, rfsc_num_of_stages, 1);
        const float ci[3] = {50.0f, 55.0f, 60.0f}, co[3] = {45.0f, 50.0f, 55.0f};
        for (int k = 1; k <= 3; ++k) {
            Db_putfval(ci[k - 1], rfsc_cutin_sp, 1, k);
            Db_putfval(co[k - 1], rfsc_cutout_sp, 1, k);
        }
        temp = Plant_point(rfsc_temp, 1);
        valve[1] = Plant_point(rfsc_outp, 1, 1);
        valve[2] = Plant_point(rfsc_outp, 1, 2);
        pv::rfcp_num_of_comp(SG - 1) = 1;
        comp = Plant_point(rfcp_outp, SG, 1);
        Plant_set_digi(comp, 1);
        Alarm_test_slot({.slot = 7, .def = ALARM_DEF_HI_SUBCOOL_TEMP, .i1 = 1, .i2 = 0, .i3 = 0,
                         .level = 2, .setpoint = 700});
    }
    void Step(float t)
    {
        Plant_set_anlg(temp, t);
        Tick(1);
        Subcooler_step();
    }
    int temp = 0, comp = 0;
    int valve[3] = {};
};

TEST_F(Subcooler, TwoValvesInThreeStagesFollowTheTemperature)
{
    struct Case {
        float t;
        int v1, v2;
    } cases[] = {
        {40.0f, 0, 0}, {50.0f, 1, 0},   // rising into stage 1
        {52.0f, 1, 0}, {56.0f, 0, 1},   // stage 2: valve 2 takes over, valve 1 closes
        {58.0f, 0, 1},                  // rising between ci2 and ci3: valve 1 stays closed
        {60.0f, 1, 1},                  // at ci3 both
        {54.0f, 0, 1},                  // falling below co3 with valve 2 on: valve 1 off
        {49.0f, 1, 0},                  // valve 2 off at co2; falling with valve 2 off: valve 1 on
        {44.0f, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.t);
        Step(k.t);
        EXPECT_EQ(Plant_digi(valve[1]), k.v1);
        EXPECT_EQ(Plant_digi(valve[2]), k.v2);
    }
    EXPECT_EQ(pv::acfg_pend_start(7), ALARM_PEND_NONE);   // checked at 44.0: no alarm
}

TEST_F(Subcooler, MinimumTimesAndTheCompressorProof)
{
    Db_putval(1, rfsc_num_of_valves, 1);
    Db_putval(2, rfsc_min_on, 1);
    Step(52.0f);
    ASSERT_EQ(Plant_digi(valve[1]), 1);
    // Cold at once: the valve stays open its two minutes.
    int closed_after = 0;
    for (int s = 1; s <= 200 && !closed_after; ++s) {
        Step(40.0f);
        if (!Plant_digi(valve[1]))
            closed_after = s;
    }
    EXPECT_EQ(closed_after, 120);
    // No compressor: every valve closes after the proof delay, whatever its minimum on time.
    Step(52.0f);
    ASSERT_EQ(Plant_digi(valve[1]), 1);
    Plant_set_digi(comp, 0);
    int proof_closed = 0;
    for (int s = 1; s <= 60 && !proof_closed; ++s) {
        Step(52.0f);
        if (!Plant_digi(valve[1]))
            proof_closed = s;
    }
    EXPECT_EQ(proof_closed, 31);   // loaded in the first pass, read 0 30 s later
    // A valve held by hand is neither opened nor closed, and its countdowns stay.
    Plant_set_digi(comp, 1);
    pv::raw::digi_override_status(valve[1] - 1) = OVR_MANUAL;
    const SW_TIMER16 before = refr_countdowns.subc_valve[0][0][0];
    for (float t : {60.0f, 40.0f, 60.0f}) {
        Step(t);
        EXPECT_EQ(Plant_digi(valve[1]), 0) << t;
    }
    EXPECT_EQ(refr_countdowns.subc_valve[0][0][0], before - 3);   // only ticked
}

TEST_F(Subcooler, WithoutMinimumOnTheValveMayCloseOnTheNextCall)
{
    Db_putval(1, rfsc_num_of_valves, 1);
    Step(52.0f);
    ASSERT_EQ(Plant_digi(valve[1]), 1);
    Step(44.0f);
    EXPECT_EQ(Plant_digi(valve[1]), 0);
    // With no valves only the alarm and the stored temperature remain.
    Db_putval(0, rfsc_num_of_valves, 1);
    Step(71.0f);
    EXPECT_EQ(Plant_digi(valve[1]), 0);
    EXPECT_EQ(pv::acfg_pend_start(7), ALARM_PEND_TRIPPED);   // 71.0 above 70.0
    EXPECT_EQ(subcooler_prev_temp[0], 710);
}

}  // namespace
