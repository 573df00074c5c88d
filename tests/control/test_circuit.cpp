// Circuits with their own I/O points: the thermostat, scheduled, manual and pump-out defrosts with
// their termination, drip and equalizing, manual override of the control output, shutdowns, fans
// in and after defrost, the master hot-gas valve, the valve close delay before a defrost output,
// and the case alarms with their inhibits, the alarm override input and the leak outputs.
#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/refr/circuit.h"
#include "control/refr/circuit_alarms.h"
#include "control/refr/defrost.h"
#include "control/refr/eepr.h"
#include "control/common/outputs.h"
#include "control/refr/refr_task.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"

namespace {

constexpr int SG = 1;
constexpr int FIRST_SLOT = 20;
// Slot levels: in alarm below the set point, above it.
constexpr int LEVEL_BELOW = 1, LEVEL_ABOVE = 2;

struct OWN_IO {
    int temp[REFR_CASES + 1] = {};
    int term[REFR_CASES + 1] = {};
    int door[REFR_CASES + 1] = {};
    int solenoid = 0;
    int defrost = 0;
    int fans = 0;
};

class Circuit : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = SG;
        pv::syst_current_time() = 1200;   // no defrost window open
        Refr_set_rack(1);
        Refr_set_suction_group(SG);
    }

    // An own-I/O thermostat circuit with n cases: case and termination sensors, a solenoid, a
    // defrost relay and a fan relay; target 35.0, range 2.0; termination at 50.0; no defrost
    // scheduled.
    OWN_IO Own_circuit(int c, int n)
    {
        if (pv::rfct_num_of_circuits(SG - 1) < c)
            pv::rfct_num_of_circuits(SG - 1) = static_cast<uint8_t>(c);
        // The circuit's structure is stored as such: these suites drive the circuit step, and the
        // points below are taken by hand.
        pv::raw::rfct_type(SG - 1, c - 1) = RFCT_TYPE_OWN_SENSORS;
        pv::raw::rfct_num_of_sensors_per_circ(SG - 1, c - 1) = static_cast<uint8_t>(n);
        pv::raw::rfct_defr_num_per_day(SG - 1, c - 1) = 0;
        EXPECT_EQ(Db_putfval(50.0, rfct_defr_temp_term_sp, SG, c), DB_AOK);
        OWN_IO io;
        for (int k = 1; k <= n; ++k) {
            io.temp[k] = Plant_point(rfct_case_temp, SG, c, k);
            io.term[k] = Plant_point(rfct_anlg_defr_term, SG, c, k);
            Plant_set_anlg(io.temp[k], 35.0f);
            Plant_set_anlg(io.term[k], 20.0f);
        }
        io.solenoid = Plant_point(rfct_temp_cntl, SG, c);
        io.defrost = Plant_point(rfct_defr, SG, c);
        io.fans = Plant_point(rfct_fan_cntl, SG, c);
        for (int k = 1; k <= n; ++k)
            Set_alarm_slots(c, k);
        return io;
    }

    // Case alarm slots: low 25.0, high 45.0, dual low 0.0, dual high 10.0, without delays.
    static void Set_alarm_slots(int c, int k)
    {
        const int base = FIRST_SLOT + ((c - 1) * REFR_CASES + (k - 1)) * 4;
        const ALARM_DEF_NUM defs[4] = {ALARM_DEF_LO_CASE_TEMP, ALARM_DEF_HI_CASE_TEMP, ALARM_DEF_LO_CASE_DUAL, ALARM_DEF_HI_CASE_DUAL};
        const int levels[4] = {LEVEL_BELOW, LEVEL_ABOVE, LEVEL_BELOW, LEVEL_ABOVE};
        const int sp[4] = {250, 450, 0, 100};
        for (int i = 0; i < 4; ++i)
            Alarm_test_slot({.slot = base + i, .def = defs[i], .i1 = SG, .i2 = c, .i3 = k,
                             .level = levels[i], .setpoint = sp[i]});
    }

    static int Status(int c) { return pv::rfct_algo_status(SG - 1, c - 1); }
    static void Step(int c)
    {
        Refr_set_circuit(c);
        Circuit_own_io_step();
    }
    // n seconds of the task: the countdowns tick every second, circuit c steps every `every`.
    static void Seconds(int n, int c = 1, int every = 1)
    {
        for (int s = 1; s <= n; ++s) {
            Refr_tick_countdowns();
            if (s % every == 0)
                Step(c);
        }
    }
    // Whether the case's alarm slot of a definition has tripped.
    static bool Alarm_in(ALARM_DEF_NUM def, int c, int k)
    {
        int32_t slot = ALARM_NO_SLOT;
        if (!Alarm_parm_get(Alarm_def(def)->slot_parm, SG, c, k, &slot) || slot >= ALARM_SLOTS)
            return false;
        return pv::acfg_pend_start(slot) == ALARM_PEND_TRIPPED;
    }
};

TEST_F(Circuit, ThermostatCutsOutBelowAndInAtTheRangeEdges)
{
    const OWN_IO io = Own_circuit(1, 1);
    Db_putval(CIRC_THERMOSTAT_CUTIN, rfct_algo_status, SG, 1);
    struct Case {
        float temp;
        int status;   // after the step
        int solenoid;
    } cases[] = {
        {35.0f, 0, 1}, {33.0f, 0, 1},   // at target - range: not below it
        {32.9f, 1, 0}, {36.9f, 1, 0},   // satisfied until target + range
        {37.0f, 0, 1}, {33.5f, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.temp);
        Plant_set_anlg(io.temp[1], k.temp);
        Step(1);
        EXPECT_EQ(Status(1), k.status);
        EXPECT_EQ(Plant_digi(io.solenoid), k.solenoid);
        EXPECT_FLOAT_EQ(Db_getfval(rfct_temp_cntl_value, SG, 1), k.temp);
        EXPECT_FLOAT_EQ(Db_getfval(rfct_current_target_temp, SG, 1), 35.0f);
    }
}

TEST_F(Circuit, WithoutTemperatureControlTheCircuitRefrigeratesWhateverTheTemperature)
{
    const OWN_IO io = Own_circuit(1, 1);
    Plant_store(rfct_temp_cntl_enabl, 0, SG, 1);
    Db_putval(CIRC_THERMOSTAT_CUTOUT, rfct_algo_status, SG, 1);
    for (float t : {10.0f, 35.0f, 60.0f, -5.0f}) {
        Plant_set_anlg(io.temp[1], t);
        Step(1);
        EXPECT_EQ(Status(1), CIRC_THERMOSTAT_CUTIN) << t;
        EXPECT_EQ(Plant_digi(io.solenoid), 1) << t;
    }
}

TEST_F(Circuit, ControlValueByMethodAndMissingSensors)
{
    const OWN_IO io = Own_circuit(1, 3);
    Refr_set_circuit(1);
    Plant_set_anlg(io.temp[1], 30.0f);
    Plant_set_anlg(io.temp[2], 36.0f);
    Plant_set_anlg(io.temp[3], 33.0f);
    struct Case {
        int method;
        float value;
    } cases[] = {{0, 30.0f}, {1, 36.0f}, {2, 33.0f}, {3, 30.0f}, {4, 36.0f}, {5, 33.0f}, {6, 444.4f}};
    for (const Case& k : cases) {
        Db_putval(k.method, rfct_temp_cntl_method, SG, 1);
        EXPECT_NEAR(Circuit_control_value(), k.value, 0.01f) << k.method;
    }
    // A sensor with a value error does not count; none valid gives 444.4, which holds the
    // thermostat refrigerating.
    Db_putval(2, rfct_temp_cntl_method, SG, 1);
    pv::raw::anlg_value_error(io.temp[2] - 1) = 1;
    EXPECT_NEAR(Circuit_control_value(), 31.5f, 0.01f);
    for (int k = 1; k <= 3; ++k)
        pv::raw::anlg_value_error(io.temp[k] - 1) = 1;
    Db_putval(CIRC_THERMOSTAT_CUTOUT, rfct_algo_status, SG, 1);
    Step(1);
    EXPECT_FLOAT_EQ(Db_getfval(rfct_temp_cntl_value, SG, 1), 444.4f);
    EXPECT_EQ(Status(1), CIRC_THERMOSTAT_CUTIN);
    Step(1);
    EXPECT_EQ(Status(1), CIRC_THERMOSTAT_CUTIN);
}

TEST_F(Circuit, DefrostWindowsAcrossMidnightOverlapsAndStretches)
{
    Own_circuit(1, 1);
    Refr_set_circuit(1);
    Plant_store(rfct_defr_num_per_day, 3, SG, 1);
    Plant_store(rfct_defr_start_time, 2350, SG, 1, 1);
    Plant_store(rfct_defr_start_time, 600, SG, 1, 2);
    Plant_store(rfct_defr_start_time, 620, SG, 1, 3);
    Plant_store(rfct_defr_interval, 30, SG, 1);
    struct Case {
        int now;
        int due;
    } plain[] = {{2349, 0}, {2350, 1}, {2359, 1}, {0, 1}, {19, 1}, {20, 0},
                 {559, 0}, {600, 2}, {619, 2}, {620, 3}, {649, 3}, {650, 0}};
    for (const Case& k : plain) {
        pv::syst_current_time() = static_cast<uint16_t>(k.now);
        EXPECT_EQ(Defrost_due(), k.due) << k.now;
    }
    // A minimum defrost of 45 minutes stretches every window by 15; pump-out by its 15 more.
    Db_putval(1, rfct_min_defr_enable, SG, 1);
    Db_putval(45, rfct_min_defr_time, SG, 1);
    pv::syst_current_time() = 34;
    EXPECT_EQ(Defrost_due(), 1);
    pv::syst_current_time() = 35;
    EXPECT_EQ(Defrost_due(), 0);
    Plant_store(rfct_pump_out_enabl, 1, SG, 1);
    pv::syst_current_time() = 49;
    EXPECT_EQ(Defrost_due(), 1);
    pv::syst_current_time() = 50;
    EXPECT_EQ(Defrost_due(), 0);
}

TEST_F(Circuit, DefrostSkipAndItsDewPointOverride)
{
    Own_circuit(1, 1);
    Refr_set_circuit(1);
    Plant_store(rfct_defr_num_per_day, 1, SG, 1);
    Plant_store(rfct_defr_start_time, 1000, SG, 1, 1);
    pv::syst_current_time() = 1010;
    pv::syst_current_tot_sec() = 100000;
    Plant_store(rfct_defr_skip_enable, 1, SG, 1);
    Db_putval(2, rfct_defr_min_time_between, SG, 1);
    Db_putval(100000 - 7199, rfct_defr_time_completed, SG, 1);
    EXPECT_EQ(Defrost_due(), 0);   // completed less than 2 hours ago
    Db_putval(1, rfct_defr_skip_override, SG, 1);
    Db_putfval(50.0, rfct_defr_skip_override_sp, SG, 1);
    Db_putfval(50.0, glob_calculated_dewpoint);
    EXPECT_EQ(Defrost_due(), 0);   // a dew point exactly at the set point still skips
    Db_putfval(50.1, glob_calculated_dewpoint);
    EXPECT_EQ(Defrost_due(), 1);
    Db_putval(0, rfct_defr_skip_override, SG, 1);
    Db_putval(100000 - 7200, rfct_defr_time_completed, SG, 1);
    EXPECT_EQ(Defrost_due(), 1);
}

TEST_F(Circuit, TerminationMethodsAtAndAboveTheSetPoint)
{
    const OWN_IO io = Own_circuit(1, 3);
    Refr_set_circuit(1);
    Db_putfval(50.0, rfct_defr_temp_term_sp, SG, 1);
    Plant_store(rfct_term_input_each_case, 1, SG, 1);
    const auto set = [&](float a, float b, float c) {
        Plant_set_anlg(io.term[1], a);
        Plant_set_anlg(io.term[2], b);
        Plant_set_anlg(io.term[3], c);
    };
    struct Case {
        int method;
        float a, b, c;
        int go_on;
    } cases[] = {
        {0, 50.0f, 50.0f, 50.0f, 1},   // any: exactly at the set point continues
        {0, 40.0f, 50.1f, 40.0f, 0},
        {1, 50.0f, 60.0f, 60.0f, 1},   // all: one at the set point keeps it going
        {1, 50.1f, 60.0f, 60.0f, 0},
        {2, 45.0f, 55.0f, 50.0f, 1},   // average exactly at the set point
        {2, 45.0f, 55.1f, 50.1f, 0},
        {3, 60.0f, 50.0f, 60.0f, 1},   // each case: the second still at the set point
        {3, 60.0f, 50.1f, 60.0f, 0},
        {5, 60.0f, 50.0f, 60.0f, 1},   // single sensor 2
        {5, 40.0f, 50.1f, 40.0f, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.method);
        SCOPED_TRACE(k.b);
        Plant_store(rfct_defr_term_method, k.method, SG, 1);
        set(k.a, k.b, k.c);
        EXPECT_EQ(Defrost_continue(), k.go_on);
    }
    // Each case: the per-case flags follow the cases.
    Plant_store(rfct_defr_term_method, 3, SG, 1);
    set(60.0f, 45.0f, 50.1f);
    EXPECT_EQ(Defrost_continue(), 1);
    EXPECT_EQ(term_relay[0][0][0], 0);
    EXPECT_EQ(term_relay[0][0][1], 1);
    EXPECT_EQ(term_relay[0][0][2], 0);
    // Average with no valid sensor ends at once; time only never ends by temperature.
    Plant_store(rfct_defr_term_method, 2, SG, 1);
    set(20.0f, 20.0f, 20.0f);
    for (int k = 1; k <= 3; ++k)
        pv::raw::anlg_value_error(io.term[k] - 1) = 1;
    EXPECT_EQ(Defrost_continue(), 0);
    // Without per-case inputs only the first termination sensor counts.
    for (int k = 1; k <= 3; ++k)
        pv::raw::anlg_value_error(io.term[k] - 1) = 0;
    Plant_store(rfct_term_input_each_case, 0, SG, 1);
    Plant_store(rfct_defr_term_method, 0, SG, 1);
    set(20.0f, 70.0f, 70.0f);
    EXPECT_EQ(Defrost_continue(), 1);
}

TEST_F(Circuit, ScheduledDefrostRunsTerminatesDripsAndDoesNotRestartInItsWindow)
{
    const OWN_IO io = Own_circuit(1, 2);
    Plant_store(rfct_defr_num_per_day, 1, SG, 1);
    Plant_store(rfct_defr_start_time, 1300, SG, 1, 1);
    Plant_store(rfct_defr_interval, 40, SG, 1);
    Db_putfval(48.0, rfct_defr_temp_term_sp, SG, 1);
    Plant_store(rfct_term_output_each_case, 1, SG, 1);
    Plant_store(rfct_term_input_each_case, 1, SG, 1);
    Plant_store(rfct_defr_term_method, 3, SG, 1);   // each case
    const int term_out1 = Plant_point(rfct_defr_term, SG, 1, 1);
    const int term_out2 = Plant_point(rfct_defr_term, SG, 1, 2);
    pv::syst_current_tot_sec() = 500000;
    Db_putval(CIRC_THERMOSTAT_CUTIN, rfct_algo_status, SG, 1);

    pv::syst_current_time() = 1259;
    Seconds(15);
    EXPECT_EQ(Status(1), CIRC_THERMOSTAT_CUTIN);
    pv::syst_current_time() = 1300;
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_DEFROSTING);
    EXPECT_EQ(defrost_number[0][0], 1);
    EXPECT_EQ(Plant_digi(io.solenoid), 0);
    EXPECT_EQ(Plant_digi(io.defrost), 1);
    EXPECT_EQ(Plant_digi(term_out1), 1);
    EXPECT_EQ(Plant_digi(term_out2), 1);

    // Case 1 reaches its termination temperature: its own defrost output goes off, the
    // defrost goes on for case 2; exactly at the set point it still goes on.
    Plant_set_anlg(io.term[1], 48.5f);
    Plant_set_anlg(io.term[2], 48.0f);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_DEFROSTING);
    EXPECT_EQ(Plant_digi(term_out1), 0);
    EXPECT_EQ(Plant_digi(term_out2), 1);
    Plant_set_anlg(io.term[2], 48.1f);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_DRIP_DOWN);
    EXPECT_EQ(Plant_digi(io.defrost), 0);
    EXPECT_EQ(Plant_digi(term_out2), 0);
    EXPECT_EQ(Plant_digi(io.solenoid), 0);

    // Drip of 60 s, then refrigeration by the thermostat; the alarm and load holds start.
    Plant_set_anlg(io.term[1], 20.0f);
    Plant_set_anlg(io.term[2], 20.0f);
    Seconds(59);
    EXPECT_EQ(Status(1), CIRC_DRIP_DOWN);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_THERMOSTAT_CUTOUT);   // 35.0 is below target + range
    EXPECT_EQ(*Circuit_countdown(CTT_DEFROST_ALARM), 30 * 60);
    EXPECT_EQ(*Circuit_countdown(CTT_POST_DEFROST), 20 * 60);

    // Still in the window: no second defrost.  After it, the number clears.
    Seconds(120);
    EXPECT_EQ(Status(1), CIRC_THERMOSTAT_CUTOUT);
    EXPECT_EQ(defrost_number[0][0], 1);
    pv::syst_current_time() = 1340;
    Seconds(1);
    EXPECT_EQ(defrost_number[0][0], 0);
}

TEST_F(Circuit, DefrostEndsByTimeWithFailedTerminationAndWhenTheWindowPasses)
{
    const OWN_IO io = Own_circuit(1, 1);
    Plant_store(rfct_defr_num_per_day, 1, SG, 1);
    Plant_store(rfct_defr_start_time, 1300, SG, 1, 1);
    Plant_store(rfct_defr_term_type, DEFR_TERM_TIME, SG, 1);
    Plant_set_anlg(io.term[1], 90.0f);   // would end it at once by temperature
    pv::syst_current_time() = 1300;
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_DEFROSTING);
    pv::syst_current_time() = 1329;
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_DEFROSTING);
    pv::syst_current_time() = 1330;
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_DRIP_DOWN);
    (void)io;
}

TEST_F(Circuit, ManualDefrostRequestsDuringAScheduledDefrostAndItsEnd)
{
    const OWN_IO io = Own_circuit(1, 1);
    Plant_store(rfct_defr_num_per_day, 1, SG, 1);
    Plant_store(rfct_defr_start_time, 1300, SG, 1, 1);
    Db_putval(CIRC_THERMOSTAT_CUTIN, rfct_algo_status, SG, 1);
    pv::syst_current_time() = 1300;
    Seconds(1);
    ASSERT_EQ(Status(1), CIRC_DEFROSTING);
    Db_putval(MANUAL_DEFR_START, rfct_manual_defr_state, SG, 1);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_DEFROSTING);   // ignored: a defrost is running
    Db_putval(MANUAL_DEFR_END, rfct_manual_defr_state, SG, 1);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_DRIP_DOWN);
    EXPECT_EQ(Plant_digi(io.defrost), 0);

    // A manual defrost out of the window runs its interval; without manual termination it
    // ignores the termination temperature.
    Db_putval(MANUAL_DEFR_NONE, rfct_manual_defr_state, SG, 1);
    pv::syst_current_time() = 1500;
    Seconds(61);
    ASSERT_EQ(Status(1), CIRC_THERMOSTAT_CUTOUT);
    Db_putval(10, rfct_manual_defr_interval, SG, 1);
    Db_putval(MANUAL_DEFR_START, rfct_manual_defr_state, SG, 1);
    Plant_set_anlg(io.term[1], 80.0f);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_MANUAL_DEFROST);
    EXPECT_EQ(Plant_digi(io.defrost), 1);
    Seconds(599);
    EXPECT_EQ(Status(1), CIRC_MANUAL_DEFROST);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_DRIP_DOWN);
    EXPECT_EQ(Db_getval(rfct_manual_defr_state, SG, 1), MANUAL_DEFR_NONE);
}

TEST_F(Circuit, AManualRequestDuringAScheduledDefrostIsIgnoredToItsEnd)
{
    // A 30-minute scheduled defrost at 13:00 whose termination never says stop; a manual request
    // at 13:05 while it runs.  The request is ignored: the scheduled defrost runs its window, the
    // drip its 60 s, and no manual defrost follows (it used to start a full manual defrost once
    // the scheduled one ended, after one pass of drip).
    const OWN_IO io = Own_circuit(1, 1);
    Plant_store(rfct_defr_num_per_day, 1, SG, 1);
    Plant_store(rfct_defr_start_time, 1300, SG, 1, 1);
    Plant_store(rfct_defr_interval, 30, SG, 1);
    Db_putval(60, rfct_manual_defr_interval, SG, 1);
    Db_putval(CIRC_THERMOSTAT_CUTIN, rfct_algo_status, SG, 1);
    int defrost_seconds = 0, drip_seconds = 0, manual_seconds = 0;
    for (int s = 0; s < 3 * 3600; ++s) {
        const int minute = s / 60;
        pv::syst_current_time() = static_cast<int16_t>((13 + minute / 60) * 100 + minute % 60);
        if (s == 5 * 60)
            Db_putval(MANUAL_DEFR_START, rfct_manual_defr_state, SG, 1);
        Seconds(1);
        defrost_seconds += Plant_digi(io.defrost);
        drip_seconds += Status(1) == CIRC_DRIP_DOWN;
        manual_seconds += Status(1) == CIRC_MANUAL_DEFROST;
    }
    EXPECT_EQ(defrost_seconds, 30 * 60);
    EXPECT_EQ(drip_seconds, 60);
    EXPECT_EQ(manual_seconds, 0);
    EXPECT_EQ(Db_getval(rfct_manual_defr_state, SG, 1), MANUAL_DEFR_NONE);
    EXPECT_NE(Status(1), CIRC_MANUAL_DEFROST);
}

TEST_F(Circuit, PumpOutThenDefrostThenEqualizeThenDrip)
{
    const OWN_IO io = Own_circuit(1, 1);
    const int pump = Plant_point(rfct_pump_out_valve, SG, 1);
    const int equalize = Plant_point(rfct_equalize_valve, SG, 1);
    Plant_store(rfct_pump_out_enabl, 1, SG, 1);
    Plant_store(rfct_defr_pump_out_interval, 2, SG, 1);
    Plant_store(rfct_equalize_enabl, 1, SG, 1);
    Plant_store(rfct_defr_equalize_interval, 1, SG, 1);
    Plant_store(rfct_defr_dripdown_interval, 0, SG, 1);
    Plant_store(rfct_defr_num_per_day, 1, SG, 1);
    Plant_store(rfct_defr_start_time, 1300, SG, 1, 1);
    Db_putfval(50.0, rfct_defr_temp_term_sp, SG, 1);
    Db_putval(CIRC_THERMOSTAT_CUTIN, rfct_algo_status, SG, 1);
    Seconds(1);
    EXPECT_EQ(Plant_digi(pump), 1);   // open while refrigerating
    pv::syst_current_time() = 1300;
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_PUMP_OUT);
    EXPECT_EQ(Plant_digi(pump), 0);
    EXPECT_EQ(Plant_digi(io.solenoid), 1);
    EXPECT_EQ(Plant_digi(io.defrost), 0);
    Seconds(119);
    EXPECT_EQ(Status(1), CIRC_PUMP_OUT);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_DEFROSTING);
    EXPECT_EQ(Plant_digi(io.defrost), 1);
    EXPECT_EQ(Plant_digi(io.solenoid), 0);
    Plant_set_anlg(io.term[1], 55.0f);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_EQUALIZE);
    EXPECT_EQ(Plant_digi(equalize), 1);
    EXPECT_EQ(Plant_digi(io.defrost), 0);
    Seconds(59);
    EXPECT_EQ(Status(1), CIRC_EQUALIZE);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_DRIP_DOWN);
    EXPECT_EQ(Plant_digi(equalize), 0);
    EXPECT_EQ(Db_getval(rfct_defr_dripdown_interval, SG, 1), 60);   // a drip of 0 is written as 60
    Seconds(60);
    EXPECT_EQ(Status(1), CIRC_THERMOSTAT_CUTOUT);
    EXPECT_EQ(Plant_digi(pump), 1);
}

TEST_F(Circuit, OnlyAManualOverrideHoldsTheStatusAtManualOnOrOff)
{
    const OWN_IO io = Own_circuit(1, 1);
    // Statuses 2, 4 and 5 hold the solenoid by hand; 1 and 3 leave it to the writers but still
    // freeze the state machine.
    struct Case {
        int override;
        int value;
        int status_before;
        int status_after;
    } cases[] = {
        {OVR_MANUAL, 1, CIRC_THERMOSTAT_CUTOUT, CIRC_MAN_ON},
        {OVR_MANUAL, 0, CIRC_THERMOSTAT_CUTIN, CIRC_MAN_OFF},
        {OVR_LOCKED, 1, CIRC_THERMOSTAT_CUTOUT, CIRC_THERMOSTAT_CUTOUT},   // frozen
        {OVR_SHUTDOWN, 0, CIRC_DEFROSTING, CIRC_DEFROSTING},
        {OVR_FORCED_ON, 1, CIRC_DRIP_DOWN, CIRC_DRIP_DOWN},
        {OVR_FORCED_OFF, 0, CIRC_THERMOSTAT_CUTIN, CIRC_THERMOSTAT_CUTIN},
    };
    Plant_set_anlg(io.temp[1], 20.0f);   // would cut out
    for (const Case& k : cases) {
        SCOPED_TRACE(k.override);
        pv::raw::digi_override_status(io.solenoid - 1) = static_cast<uint8_t>(k.override);
        pv::digi_current_value(io.solenoid - 1) = static_cast<uint8_t>(k.value);
        Db_putval(k.status_before, rfct_algo_status, SG, 1);
        Seconds(30);
        EXPECT_EQ(Status(1), k.status_after);
        if (Digi_value_held(k.override)) {
            EXPECT_EQ(Plant_digi(io.solenoid), k.value);
        }
    }
    // The override released: 5 and 6 fall back to 1 and the thermostat takes over.
    pv::raw::digi_override_status(io.solenoid - 1) = OVR_AUTO;
    Db_putval(CIRC_MAN_ON, rfct_algo_status, SG, 1);
    Plant_set_anlg(io.temp[1], 40.0f);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_THERMOSTAT_CUTIN);
}

TEST_F(Circuit, AnOverrideThatInterruptsAHotGasDefrostReleasesTheMasterValve)
{
    const OWN_IO io = Own_circuit(1, 1);
    const int master = Plant_point(rfct_defr_mast_hot_gas_vlv, 1);
    Plant_store(rfct_defr_type, DEFR_HOT_GAS, SG, 1);
    Plant_store(rfct_term_output_each_case, 1, SG, 1);
    Db_putval(1, rfct_defr_man_term_enable, SG, 1);
    const int term_out = Plant_point(rfct_defr_term, SG, 1, 1);
    Db_putval(MANUAL_DEFR_START, rfct_manual_defr_state, SG, 1);
    Seconds(1);
    ASSERT_EQ(Status(1), CIRC_MANUAL_DEFROST);
    EXPECT_EQ(Plant_digi(master), 1);
    EXPECT_EQ(Plant_digi(term_out), 1);
    EXPECT_EQ(number_of_hot_gas_defrosts[0], 1);
    pv::raw::digi_override_status(io.solenoid - 1) = OVR_MANUAL;
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_MAN_OFF);
    EXPECT_EQ(Plant_digi(io.defrost), 0);
    EXPECT_EQ(Plant_digi(master), 0);
    EXPECT_EQ(Plant_digi(term_out), 0);
    EXPECT_EQ(number_of_hot_gas_defrosts[0], 0);
}

TEST_F(Circuit, TwoHotGasCircuitsShareTheMasterValve)
{
    const OWN_IO a = Own_circuit(1, 1);
    const OWN_IO b = Own_circuit(2, 1);
    const int master = Plant_point(rfct_defr_mast_hot_gas_vlv, 1);
    for (int c = 1; c <= 2; ++c) {
        Plant_store(rfct_defr_type, DEFR_HOT_GAS, SG, c);
        Plant_store(rfct_defr_num_per_day, 1, SG, c);
        Plant_store(rfct_defr_dripdown_interval, 0, SG, c);
        Db_putfval(50.0, rfct_defr_temp_term_sp, SG, c);
    }
    Plant_store(rfct_defr_start_time, 1300, SG, 1, 1);
    Plant_store(rfct_defr_start_time, 1300, SG, 2, 1);
    pv::syst_current_time() = 1300;
    Step(1);
    Step(2);
    EXPECT_EQ(Plant_digi(master), 1);
    Plant_set_anlg(a.term[1], 55.0f);
    Step(1);
    Step(2);
    EXPECT_EQ(Status(1), CIRC_DRIP_DOWN);
    EXPECT_EQ(Plant_digi(master), 1);   // the second still defrosts
    Plant_set_anlg(b.term[1], 55.0f);
    Step(1);
    Step(2);
    EXPECT_EQ(Status(2), CIRC_DRIP_DOWN);
    EXPECT_EQ(Plant_digi(master), 0);
}

TEST_F(Circuit, ShutdownsAndWhatEndsThem)
{
    const OWN_IO io = Own_circuit(1, 2);
    Plant_store(rfct_fan_control_enable, 1, SG, 1);
    const int input = Plant_point(rfct_shutdown_circ, SG, 1);
    Plant_store(rfct_shutdown_oi_type, 1, SG, 1);
    Plant_store(rfct_box_door_enable, 1, SG, 1);
    Plant_store(rfct_box_door_shutdown, 1, SG, 1);
    const int door = Plant_point(rfct_box_door, SG, 1, 2);
    Db_putval(CIRC_THERMOSTAT_CUTIN, rfct_algo_status, SG, 1);
    Seconds(1);
    ASSERT_EQ(Plant_digi(io.fans), 1);

    Plant_set_digi(input, 1);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_SHUTDOWN);
    EXPECT_EQ(Plant_digi(io.solenoid), 0);
    EXPECT_EQ(Plant_digi(io.fans), 0);
    Plant_set_digi(input, 0);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_THERMOSTAT_CUTOUT);
    EXPECT_EQ(*Circuit_countdown(CTT_DEFROST_ALARM), 30 * 60);

    // An open door shuts the circuit down, but not during a defrost.
    Plant_set_digi(door, 1);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_SHUTDOWN);
    Plant_set_digi(door, 0);
    Seconds(1);
    Db_putval(MANUAL_DEFR_START, rfct_manual_defr_state, SG, 1);
    Seconds(1);
    ASSERT_EQ(Status(1), CIRC_MANUAL_DEFROST);
    Plant_set_digi(door, 1);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_MANUAL_DEFROST);

    // A leak above the shutdown cut-out.
    Plant_set_digi(door, 0);
    Db_putval(MANUAL_DEFR_END, rfct_manual_defr_state, SG, 1);
    Seconds(61);
    const int detector = Plant_point(glob_leak_detect, 3);
    Plant_store(rfct_leak_monitor, 3, SG, 1);
    Db_putval(1, rfct_leak_shutdown, SG, 1);
    Db_putval(500, rfct_leak_shutd_cutout, SG, 1);
    Plant_set_anlg(detector, 50.0f);   // level 500: not above
    Seconds(1);
    EXPECT_NE(Status(1), CIRC_SHUTDOWN);
    Plant_set_anlg(detector, 50.1f);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_SHUTDOWN);

    // A shutdown schedule.
    Plant_set_anlg(detector, 0.0f);
    Seconds(1);
    Db_putval(1, rfct_shut_num_of_scheds, SG, 1);
    Db_putval(2200, rfct_shut_on_time, SG, 1, 1);
    Db_putval(600, rfct_shut_off_time, SG, 1, 1);
    Db_putval(0xFF, rfct_shut_days, SG, 1, 1);
    pv::syst_current_bit_day() = 0x01;
    pv::syst_current_time() = 2300;
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_SHUTDOWN);
    pv::syst_current_time() = 600;
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_THERMOSTAT_CUTOUT);
}

TEST_F(Circuit, FansInAndAfterDefrost)
{
    const OWN_IO io = Own_circuit(1, 1);
    Plant_store(rfct_fan_control_enable, 1, SG, 1);
    Plant_store(rfct_defr_fans_on_during_def, 1, SG, 1);
    Plant_store(rfct_defr_stop_fan_ontemp, 1, SG, 1);
    Db_putfval(45.0, rfct_defr_fan_stop_temp_sp, SG, 1);
    Plant_store(rfct_defr_fan_delay_cntl, 1, SG, 1);
    Plant_store(rfct_defr_strt_fan_ontime, 1, SG, 1);
    Db_putval(2, rfct_defr_fan_delay_time_sp, SG, 1);
    Plant_store(rfct_defr_term_type, DEFR_TERM_TIME, SG, 1);
    Db_putval(5, rfct_manual_defr_interval, SG, 1);
    pv::digi_current_value(io.fans - 1) = 0;
    Db_putval(MANUAL_DEFR_START, rfct_manual_defr_state, SG, 1);
    Seconds(1);
    EXPECT_EQ(Status(1), CIRC_MANUAL_DEFROST);
    EXPECT_EQ(Plant_digi(io.fans), 1);   // on at the defrost start
    // The case warms to the stop temperature: the fans stop.
    Plant_set_anlg(io.temp[1], 45.0f);
    Seconds(1);
    EXPECT_EQ(Plant_digi(io.fans), 0);
    // Drip: stopped fans are armed and restart 2 minutes after the drip ends.
    Seconds(5 * 60);
    ASSERT_EQ(Status(1), CIRC_DRIP_DOWN);
    EXPECT_EQ(take_care_of_fans[0][0], 1);
    int drip = 0;
    while (Status(1) == CIRC_DRIP_DOWN && drip < 120) {
        Seconds(1);
        ++drip;
    }
    ASSERT_NE(Status(1), CIRC_DRIP_DOWN);
    // The delay counts from the last pass of the drip.
    int wait = 1;
    while (!Plant_digi(io.fans) && wait < 400) {
        Seconds(1);
        ++wait;
    }
    EXPECT_EQ(wait, 2 * 60);
    EXPECT_EQ(take_care_of_fans[0][0], 0);
}

TEST_F(Circuit, FanSafeStartWhenTheCoilNeverCools)
{
    const OWN_IO io = Own_circuit(1, 1);
    Plant_store(rfct_fan_control_enable, 1, SG, 1);
    Plant_store(rfct_defr_fans_on_during_def, 0, SG, 1);
    Plant_store(rfct_defr_fan_delay_cntl, 1, SG, 1);
    Db_putfval(15.0, rfct_defr_fan_start_temp_sp, SG, 1);
    Plant_store(rfct_defr_fan_start_method, 0, SG, 1);
    Db_putval(3, rfct_fan_start_safe_time, SG, 1);
    Plant_store(rfct_defr_term_type, DEFR_TERM_TIME, SG, 1);
    Db_putval(1, rfct_manual_defr_interval, SG, 1);
    Plant_set_anlg(io.term[1], 40.0f);   // the coil stays warm: the fans wait for it
    Db_putval(MANUAL_DEFR_START, rfct_manual_defr_state, SG, 1);
    Seconds(1);
    EXPECT_EQ(Plant_digi(io.fans), 0);   // off during defrost
    Seconds(60 + 60);
    ASSERT_EQ(Status(1), CIRC_THERMOSTAT_CUTOUT);
    EXPECT_EQ(failsafe_fans_start[0][0], 1);
    Seconds(3 * 60 - 1);
    EXPECT_EQ(Plant_digi(io.fans), 0);
    Seconds(1);
    EXPECT_EQ(Plant_digi(io.fans), 1);
    EXPECT_EQ(failsafe_fans_start[0][0], 0);
}

TEST_F(Circuit, ThreeValveCircuitsOnOneModuleWaitForEachOther)
{
    // Three valve circuits on board node 7, one on node 8, and one on node 9 whose valve has no
    // step rate (no known close time: it does not wait, rather than dividing by zero).  Boards
    // with four variable outputs carry the three valves of node 7.
    pv::ecio_legacy_iotype() = 2;
    int valve[6] = {};
    OWN_IO io[6];
    for (int c = 1; c <= 5; ++c) {
        io[c] = Own_circuit(c, 1);
        Plant_store(rfct_temp_cntl_enabl, TEMP_CNTL_EEPR_VALVE, SG, c);
        valve[c] = Plant_point_at(200 + (c <= 3 ? c : 1) * 100 + (c <= 3 ? 7 : c + 4), rfct_temp_cntl_vo, SG, c);
        Db_putval(2000, anlg_max_steps, DB_IDX_POINT, valve[c]);
        Db_putval(c == 5 ? 0 : 200, anlg_step_rate, DB_IDX_POINT, valve[c]);
        Plant_store(rfct_defr_num_per_day, 1, SG, c);
        Plant_store(rfct_defr_start_time, 1300, SG, c, 1);
        Db_putval(CIRC_THERMOSTAT_CUTIN, rfct_algo_status, SG, c);
    }
    Plant_set_anlg(valve[1], 50.0f);    // 5 s to close
    Plant_set_anlg(valve[2], 100.0f);   // 10 s
    Plant_set_anlg(valve[3], 20.0f);    // 2 s
    Plant_set_anlg(valve[4], 80.0f);    // 8 s, alone on its module
    Plant_set_anlg(valve[5], 80.0f);
    for (int c = 1; c <= 5; ++c)
        eepr_loop[0][c - 1].cooling_mark = 1;
    pv::syst_current_time() = 1300;
    int on_at[6] = {};
    for (int s = 1; s <= 60; ++s) {
        Refr_tick_countdowns();
        for (int c = 1; c <= 5; ++c) {
            Step(c);
            if (!on_at[c] && Plant_digi(io[c].defrost))
                on_at[c] = s;
        }
    }
    // The first pass starts the defrost, the second drives the valves and loads the delays.
    EXPECT_EQ(eepr_close_dly[0][0], 5);
    EXPECT_EQ(eepr_close_dly[0][1], 10);
    EXPECT_EQ(eepr_close_dly[0][2], 2);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(on_at[c], 2 + 3 * 10) << c;
    EXPECT_EQ(on_at[4], 2 + 8);
    EXPECT_EQ(eepr_close_dly[0][4], 0);
    EXPECT_EQ(on_at[5], 2);
    EXPECT_EQ(Plant_anlg(valve[1]), 0.0f);   // closed in defrost (rfct_eepr_in_defrost 0)
}

TEST_F(Circuit, CaseAlarmsClearButDoNotTripFromDefrostUntilTheDelayAfterDrip)
{
    const OWN_IO io = Own_circuit(1, 2);
    Plant_store(rfct_defr_term_type, DEFR_TERM_TIME, SG, 1);
    Db_putval(2, rfct_manual_defr_interval, SG, 1);
    Db_putval(1, almr_defrost_delay, SG, 1);
    Plant_set_anlg(io.temp[1], 47.0f);   // high alarm on case 1
    Seconds(1);
    ASSERT_TRUE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 1));
    ASSERT_FALSE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 2));
    Db_putval(MANUAL_DEFR_START, rfct_manual_defr_state, SG, 1);
    Seconds(1);
    ASSERT_EQ(Status(1), CIRC_MANUAL_DEFROST);
    Plant_set_anlg(io.temp[1], 40.0f);   // back below the set point: clears
    Plant_set_anlg(io.temp[2], 55.0f);   // would trip: must not
    Seconds(1);
    EXPECT_FALSE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 1));
    EXPECT_FALSE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 2));
    int passes = 0;
    while (Status(1) > CIRC_THERMOSTAT_CUTOUT && passes < 400) {
        Seconds(1);
        ++passes;
        EXPECT_FALSE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 2)) << passes;
    }
    ASSERT_LE(Status(1), CIRC_THERMOSTAT_CUTOUT);
    // The defrost-alarm delay (1 minute) from the end of the drip.
    Seconds(59);
    EXPECT_FALSE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 2));
    Seconds(1);
    EXPECT_TRUE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 2));
    // A case without a temperature sensor gets no temperature alarm evaluated: its alarm stays
    // as it was, in alarm or not.
    pv::raw::rfct_case_temp(0, 0, 1) = 0;
    Seconds(60);
    EXPECT_TRUE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 2));
}

TEST_F(Circuit, DualTemperatureMovesTheAlarmsToTheirDualDefinitions)
{
    const OWN_IO io = Own_circuit(1, 1);
    const int dual = Plant_point(rfct_dual_temp, SG, 1);
    const int dual_out = Plant_point(rfct_dual_temp_ro, SG, 1);
    Plant_store(rfct_dual_temp_enable, 1, SG, 1);
    Db_putfval(5.0, rfct_alt_target_temp, SG, 1);
    Plant_set_anlg(io.temp[1], 47.0f);
    Seconds(1);
    EXPECT_TRUE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 1));
    Plant_set_digi(dual, 1);
    Plant_set_anlg(io.temp[1], 12.0f);
    Seconds(1);
    EXPECT_FLOAT_EQ(Db_getfval(rfct_current_target_temp, SG, 1), 5.0f);
    EXPECT_EQ(Plant_digi(dual_out), 1);
    EXPECT_FALSE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 1));
    EXPECT_TRUE(Alarm_in(ALARM_DEF_HI_CASE_DUAL, 1, 1));
}

TEST_F(Circuit, AlarmOverrideInputClearsAndInhibitsTheCaseAlarms)
{
    const OWN_IO io = Own_circuit(1, 2);
    // The override input is named by its board point, not through a point assignment.
    const int button = 200;
    pv::raw::dbsy_digi_oi_bdpt_num(button - 1) = static_cast<uint16_t>(Plant_next_address(BDPT_KIND_OI));
    Db_putval(button, rfct_alarm_override_oi_bpidx, SG, 1);
    Db_putval(1, rfct_alarm_override_enabled, SG, 1);
    Db_putval(2, almr_override_delay, SG, 1);
    Plant_set_anlg(io.temp[1], 50.0f);
    Plant_set_anlg(io.temp[2], 20.0f);
    Seconds(1);
    ASSERT_TRUE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 1));
    ASSERT_TRUE(Alarm_in(ALARM_DEF_LO_CASE_TEMP, 1, 2));
    Plant_set_digi(button, 1);
    Seconds(1);
    EXPECT_FALSE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 1));
    EXPECT_FALSE(Alarm_in(ALARM_DEF_LO_CASE_TEMP, 1, 2));
    EXPECT_EQ(Db_getval(rfct_mmi_disp_timer, SG, 1), 2);   // 100 s shown as 2 minutes
    // Held down: the 100 s run out and the alarms come back.
    Seconds(98);
    EXPECT_FALSE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 1));
    Seconds(2);
    EXPECT_TRUE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 1));
    // Released: inhibited for almr_override_delay minutes from the release.  Inhibited, a case
    // back below its set point clears, a warm one does not trip.
    Plant_set_digi(button, 0);
    Seconds(1);
    Plant_set_anlg(io.temp[1], 40.0f);
    Seconds(1);
    EXPECT_FALSE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 1));
    Plant_set_anlg(io.temp[1], 50.0f);
    Seconds(2 * 60 - 2);
    EXPECT_FALSE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 1));
    Seconds(1);
    EXPECT_TRUE(Alarm_in(ALARM_DEF_HI_CASE_TEMP, 1, 1));
    EXPECT_EQ(Db_getval(rfct_mmi_disp_timer, SG, 1), 0);
}

TEST_F(Circuit, LeakHornAndStrobeSwitchStrictlyBeyondTheirThresholds)
{
    Own_circuit(1, 1);
    const int detector = Plant_point(glob_leak_detect, 1);
    const int horn = Plant_point(rfct_leak_horn_relay, SG, 1);
    const int strobe = Plant_point(rfct_leak_strobe_relay, SG, 1);
    Plant_store(rfct_leak_monitor, 1, SG, 1);
    Plant_store(rfct_leak_horn_enable, 1, SG, 1);
    Plant_store(rfct_leak_strobe_enable, 1, SG, 1);
    pv::raw::digi_override_status(horn - 1) = OVR_MANUAL;   // driven whatever its override
    struct Case {
        float reading;   // level = reading x 10
        int horn;
        int strobe;
    } cases[] = {
        {99.0f, 0, 0},  {100.0f, 0, 0}, {100.1f, 0, 1},  {300.0f, 0, 1}, {300.1f, 1, 1},
        {290.0f, 1, 1}, {289.9f, 0, 1}, {90.0f, 0, 1},   {89.9f, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reading);
        Plant_set_anlg(detector, k.reading);
        Seconds(1);
        EXPECT_EQ(Plant_digi(horn), k.horn);
        EXPECT_EQ(Plant_digi(strobe), k.strobe);
    }
}

}  // namespace
