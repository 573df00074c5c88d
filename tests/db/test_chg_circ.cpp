// Change actions of the refrigeration structure II: circuits and their points, defrost settings
// and the defrost schedulers, case-controller, Ruredi-Devida and RUZ circuits.
#include <cstring>

#include "db/changes/chg_refr.h"
#include "kernel/kvars.h"
#include "tests/db/refr_support.h"

namespace {
// Values the tests write to rfct_type. They are only inputs here: what is read back for own I/O is
// compared with RFCT_TYPE_OWN_SENSORS.
constexpr int32_t CT_OWN_IO = 0, CT_SUBCOOLER = 1, CT_59X = 2, CT_DM = 4, CT_DC = 5;
// Values for rfct_defr_type. The hot gas test writes the plain number 1, the type that brings in
// the master valve.
constexpr int32_t DEFR_NONE = 0, DEFR_ELECTRIC = 4;
constexpr int32_t TERM_SENSOR = 0, TERM_NONE = 3;

// Fixture for all the tests below. DefrostActions and NodeActions are aliases of this same class,
// so a change to a helper here reaches those suites too. The helpers write only to suction group
// 1.
class CircuitActions : public RefrTest {
protected:
    // Rack 1 with suction group 1 of n circuits (own I/O, one case each).
    static void Group_with_circuits(int32_t n)
    {
        // The rack has to exist before circuits can be counted into its group. A failed ASSERT in
        // a static helper leaves only the helper, so the calling test would run on with a
        // half-built structure.
        Racks({1});
        ASSERT_EQ(Db_putval(n, rfct_num_of_circuits, 1), DB_AOK);
    }
    // Circuit c of group 1: electric defrosts, q a day of d minutes.
    static void Electric(int32_t c, int32_t q, int32_t d)
    {
        // Duration and type go in before the number per day. The type matters to the count, since
        // writing DEFR_NONE sets the count back to 0.
        ASSERT_EQ(Db_putval(d, rfct_defr_interval, 1, c), DB_AOK);
        ASSERT_EQ(Db_putval(DEFR_ELECTRIC, rfct_defr_type, 1, c), DB_AOK);
        ASSERT_EQ(Db_putval(q, rfct_defr_num_per_day, 1, c), DB_AOK);
    }
    // Takes the 1-based circuit and start number that Db_putval uses and turns them into the
    // 0-based subscripts of pv. Start(1, 2) reads rfct_defr_start_time(0, 0, 1). Times are hour
    // and minute in one number, so 1800 is 18:00 and 30 is 00:30.
    static int32_t Start(int32_t c, int32_t k) { return pv::rfct_defr_start_time(0, c - 1, k - 1); }
};
using DefrostActions = CircuitActions;
using NodeActions = CircuitActions;
}  // namespace

// ---- Circuits ----------------------------------------------------------------------------------

TEST_F(CircuitActions, ANewCircuitIsSetUpAndAnotherTypeTearsItDown)
{
    // Writing the count alone sets the circuit up: the checks that follow find its type, one case,
    // its points, its list entry and its name without another write.
    Group_with_circuits(1);
    EXPECT_EQ(pv::rfct_type(0, 0), RFCT_TYPE_OWN_SENSORS);
    EXPECT_EQ(pv::rfct_num_of_sensors_per_circ(0, 0), 1);
    EXPECT_TRUE(Has(rfct_case_temp, 1, 1, 1));
    EXPECT_TRUE(Has(rfct_temp_cntl, 1, 1));
    EXPECT_TRUE(Odp_listed(rfct_current_target_temp, 1, 1));
    EXPECT_STREQ(pv::rfct_edited_name(0, 0), "Circuit");
    // Three cases and every optional output are switched on first, so that the change of type has
    // a point of each sort to take away.
    ASSERT_EQ(Db_putval(3, rfct_num_of_sensors_per_circ, 1, 1), DB_AOK);
    Electric(1, 1, 30);
    ASSERT_EQ(Db_putval(1, rfct_fan_control_enable, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_box_door_enable, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_antisweat_enable, 1, 1), DB_AOK);
    for (int32_t p : {rfct_defr, rfct_fan_cntl, rfct_antisweat})
        EXPECT_TRUE(Has(p, 1, 1)) << p;
    EXPECT_TRUE(Has(rfct_box_door, 1, 1, 3));
    // The point number is kept now because Pt gives 0 once the circuit has let the point go. Only
    // the old number can show that the point itself was freed and not merely unlinked.
    const int32_t case3 = Pt(rfct_case_temp, 1, 1, 3);

    // The change of type must undo the old set-up and make the new one in a single write: own
    // points go, and one case controller with its address point appears.
    ASSERT_EQ(Db_putval(CT_59X, rfct_type, 1, 1), DB_AOK);
    for (int32_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(Pt(rfct_case_temp, 1, 1, k), 0) << k;
        EXPECT_EQ(Pt(rfct_box_door, 1, 1, k), 0) << k;
    }
    EXPECT_FALSE(Allocated(rfct_case_temp, case3));
    for (int32_t p : {rfct_temp_cntl, rfct_defr, rfct_fan_cntl, rfct_antisweat})
        EXPECT_EQ(Pt(p, 1, 1), 0) << p;
    // The master hot gas valve belongs to the rack, hence the single subscript. This circuit had
    // electric defrosts, so there is no reason for the valve to exist.
    EXPECT_FALSE(Has(rfct_defr_mast_hot_gas_vlv, 1));
    EXPECT_EQ(pv::rf59_num_of_qzc594s_in_circ(0, 0), 1);
    EXPECT_TRUE(Has(rf59_addr, 1, 1, 1));
    EXPECT_FALSE(Odp_listed(rfct_current_target_temp, 1, 1));
    // The name outlives the change of type, unlike the points and the list entry.
    EXPECT_STREQ(pv::rfct_edited_name(0, 0), "Circuit");
}

// A refused write is not free of effects here: the type stays as it was, yet the box doors are
// already gone. Code that relies on DB_VAL meaning "nothing changed" would be wrong for this
// action.
TEST_F(CircuitActions, ASixthSubcoolerIsRefusedAfterTheDoorsAreCleared)
{
    Group_with_circuits(6);
    for (int32_t c = 1; c <= 5; ++c)
        ASSERT_EQ(Db_putval(CT_SUBCOOLER, rfct_type, 1, c), DB_AOK) << c;
    EXPECT_EQ(pv::rfsc_num_of_subc(), 5);
    for (int32_t i = 1; i <= 5; ++i) {
        // Circuit and subcooler point at each other. The circuit holds the 1-based subcooler
        // number, and the last of the three entries in rfsc_rk_sg_ct holds the circuit number.
        EXPECT_EQ(pv::rfct_subc_index(0, i - 1), i);
        EXPECT_TRUE(Has(rfsc_temp, i)) << i;
        EXPECT_TRUE(Has(rfsc_outp, i, 1)) << i;
        EXPECT_EQ(pv::rfsc_rk_sg_ct(i - 1, 2), i);
    }
    // Circuit 6 gets a door so that the clearing done ahead of the refusal can be seen. Without it
    // the checks on the door would pass for nothing.
    ASSERT_EQ(Db_putval(1, rfct_box_door_enable, 1, 6), DB_AOK);
    ASSERT_TRUE(Has(rfct_box_door, 1, 6, 1));
    EXPECT_EQ(Db_putval(CT_SUBCOOLER, rfct_type, 1, 6), DB_VAL);
    EXPECT_EQ(pv::rfct_type(0, 5), RFCT_TYPE_OWN_SENSORS);
    EXPECT_EQ(pv::rfct_box_door_enable(0, 5), 0);
    EXPECT_FALSE(Has(rfct_box_door, 1, 6, 1));
    // Only the doors are lost. The case temperature point shows that the rest of the circuit was
    // not torn down.
    EXPECT_TRUE(Has(rfct_case_temp, 1, 6, 1));
    // Subcooler 3 given back: its number is the one the next subcooler takes.
    ASSERT_EQ(Db_putval(CT_OWN_IO, rfct_type, 1, 3), DB_AOK);
    EXPECT_EQ(pv::rfsc_num_of_subc(), 4);
    EXPECT_FALSE(Has(rfsc_temp, 3));
    EXPECT_FALSE(Has(rfsc_outp, 3, 1));
    // A zero in the first entry of the back reference marks subcooler 3 as free, while subcoolers
    // 4 and 5 keep their numbers.
    EXPECT_EQ(pv::rfsc_rk_sg_ct(2, 0), 0);
    ASSERT_EQ(Db_putval(CT_SUBCOOLER, rfct_type, 1, 6), DB_AOK);
    // Circuit 6 takes number 3, the gap, so a subcooler number can't be worked out from the
    // circuit number or from the order of creation. The valve count below is therefore written for
    // subcooler 3, not for circuit 6.
    EXPECT_EQ(pv::rfct_subc_index(0, 5), 3);
    // Two valves for subcooler 3.
    ASSERT_EQ(Db_putval(2, rfsc_num_of_valves, 3), DB_AOK);
    EXPECT_TRUE(Has(rfsc_outp, 3, 2));
}

TEST_F(CircuitActions, CircuitsBeyondTheCountAreTornDownWithoutSetUp)
{
    Group_with_circuits(10);
    // Circuit 10 gets a second case so that the two circuits being dropped are not alike.
    ASSERT_EQ(Db_putval(2, rfct_num_of_sensors_per_circ, 1, 10), DB_AOK);
    ASSERT_EQ(Db_putval(8, rfct_num_of_circuits, 1), DB_AOK);
    for (int32_t c = 9; c <= 10; ++c) {
        EXPECT_EQ(pv::rfct_type(0, c - 1), RFCT_TYPE_OWN_SENSORS);
        // The case count tells a torn-down circuit from a new one. Both have the own-sensors type,
        // but a new circuit has 1 case and a circuit beyond the count has 0.
        EXPECT_EQ(pv::rfct_num_of_sensors_per_circ(0, c - 1), 0);
        EXPECT_EQ(Pt(rfct_case_temp, 1, c, 1), 0);
        EXPECT_EQ(Pt(rfct_temp_cntl, 1, c), 0);
        EXPECT_FALSE(Odp_listed(rfct_current_target_temp, 1, c));
    }
    // Circuit 8 is the last one kept, so it would show a teardown that starts one circuit too
    // early.
    EXPECT_TRUE(Has(rfct_case_temp, 1, 8, 1));
    EXPECT_TRUE(Odp_listed(rfct_current_target_temp, 1, 8));
}

TEST_F(CircuitActions, FixtureNamesFollowTheFixtureType)
{
    Group_with_circuits(1);
    ASSERT_EQ(Db_putval(3, rfct_fixture_type_num, 1, 1), DB_AOK);   // Reach-in
    // Each fixture type brings its own default name: type 3 gives 44, type 4 gives 48, type 0
    // gives 13 and type 5 gives 55. A name written by hand must suit the type, so 40 is taken
    // under type 3 while 20 is refused and leaves 40 in place.
    EXPECT_EQ(pv::rfct_fixture_name_num(0, 0), 44);
    EXPECT_EQ(Db_putval(40, rfct_fixture_name_num, 1, 1), DB_AOK);
    EXPECT_EQ(Db_putval(20, rfct_fixture_name_num, 1, 1), DB_VAL);
    EXPECT_EQ(pv::rfct_fixture_name_num(0, 0), 40);
    ASSERT_EQ(Db_putval(4, rfct_fixture_type_num, 1, 1), DB_AOK);   // Service
    EXPECT_EQ(pv::rfct_fixture_name_num(0, 0), 48);
    // A fixture type other than Box clears the box doors.
    ASSERT_EQ(Db_putval(0, rfct_fixture_type_num, 1, 1), DB_AOK);
    EXPECT_EQ(pv::rfct_fixture_name_num(0, 0), 13);
    ASSERT_EQ(Db_putval(1, rfct_box_door_enable, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(5, rfct_fixture_type_num, 1, 1), DB_AOK);
    EXPECT_EQ(pv::rfct_box_door_enable(0, 0), 0);
    EXPECT_EQ(pv::rfct_fixture_name_num(0, 0), 55);
}

TEST_F(CircuitActions, FewerCasesFreeTheirPointsAndTheEachCaseSettings)
{
    Group_with_circuits(1);
    ASSERT_EQ(Db_putval(3, rfct_num_of_sensors_per_circ, 1, 1), DB_AOK);
    // The outputs for each case must be on before method 3 is written, because the method is
    // refused without them. The last check of this test shows that refusal.
    ASSERT_EQ(Db_putval(1, rfct_term_output_each_case, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(TERM_SENSOR, rfct_defr_term_type, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_term_input_each_case, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(3, rfct_defr_term_method, 1, 1), DB_AOK);
    EXPECT_TRUE(Has(rfct_anlg_defr_term, 1, 1, 3));
    EXPECT_TRUE(Has(rfct_defr_term, 1, 1, 3));
    ASSERT_EQ(Db_putval(1, rfct_num_of_sensors_per_circ, 1, 1), DB_AOK);
    for (int32_t k = 2; k <= 3; ++k)
        for (int32_t p : {rfct_case_temp, rfct_anlg_defr_term, rfct_defr_term})
            EXPECT_EQ(Pt(p, 1, 1, k), 0) << p << " " << k;
    EXPECT_TRUE(Has(rfct_case_temp, 1, 1, 1));
    // With a single case left, both each-case settings fall back to 0. The method then can't stay
    // at 3, as it needs the outputs just switched off. The test leaves open which other method is
    // chosen.
    EXPECT_EQ(pv::rfct_term_input_each_case(0, 0), 0);
    EXPECT_EQ(pv::rfct_term_output_each_case(0, 0), 0);
    EXPECT_NE(pv::rfct_defr_term_method(0, 0), 3);
    // Each-case termination without each-case outputs is refused.
    EXPECT_EQ(Db_putval(3, rfct_defr_term_method, 1, 1), DB_VAL);
}

// The circuit relay can be wanted for several reasons: temperature control, the generate setting
// or a door that shuts the circuit down. The steps switch these on and off in turn to show that
// the relay goes only when the last reason has gone.
TEST_F(CircuitActions, RelaysOfTemperatureControlDoorsAndDrives)
{
    Group_with_circuits(1);
    ASSERT_EQ(Db_putval(2, rfct_temp_cntl_enabl, 1, 1), DB_AOK);   // analogue output
    EXPECT_FALSE(Has(rfct_temp_cntl, 1, 1));
    EXPECT_TRUE(Has(rfct_temp_cntl_vo, 1, 1));
    ASSERT_EQ(Db_putval(1, rfct_generate_circuit_relay, 1, 1), DB_AOK);
    EXPECT_TRUE(Has(rfct_temp_cntl, 1, 1));
    ASSERT_EQ(Db_putval(0, rfct_temp_cntl_enabl, 1, 1), DB_AOK);
    EXPECT_TRUE(Has(rfct_temp_cntl, 1, 1));   // the generated relay stays
    EXPECT_FALSE(Has(rfct_temp_cntl_vo, 1, 1));
    // Temperature control is already 0, so this removes the last reason and the relay disappears.
    ASSERT_EQ(Db_putval(0, rfct_generate_circuit_relay, 1, 1), DB_AOK);
    EXPECT_FALSE(Has(rfct_temp_cntl, 1, 1));
    // A door that shuts the circuit down wants fans and a relay.
    ASSERT_EQ(Db_putval(1, rfct_box_door_enable, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_box_door_shutdown, 1, 1), DB_AOK);
    // Fan control was never written in this test. The door shutdown turns it on by itself and
    // brings the relay back, although temperature control and the generate setting are both still
    // 0.
    EXPECT_EQ(pv::rfct_fan_control_enable(0, 0), 1);
    EXPECT_TRUE(Has(rfct_temp_cntl, 1, 1));
    EXPECT_TRUE(Has(rfct_fan_cntl, 1, 1));
    ASSERT_EQ(Db_putval(1, rfct_monitor_door_position, 1, 1), DB_AOK);
    EXPECT_TRUE(Has(rfct_door_position, 1, 1, 1));
    ASSERT_EQ(Db_putval(1, rfct_shutdown_oi_type, 1, 1), DB_AOK);
    EXPECT_TRUE(Has(rfct_shutdown_circ, 1, 1));
    // The number of drives has one subscript because it belongs to the whole group, not to a
    // circuit.
    ASSERT_EQ(Db_putval(3, rfct_num_of_drives, 1), DB_AOK);
    EXPECT_TRUE(Has(rfgn_drive, 1, 3));
    ASSERT_EQ(Db_putval(1, rfct_num_of_drives, 1), DB_AOK);
    EXPECT_EQ(Pt(rfgn_drive, 1, 2), 0);
    ASSERT_EQ(Db_putval(1, rfct_leak_monitor, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_leak_horn_enable, 1, 1), DB_AOK);
    EXPECT_TRUE(Has(rfct_leak_horn_relay, 1, 1));
    // The horn setting is not touched here. Switching off the leak monitor is enough to take the
    // horn relay away.
    ASSERT_EQ(Db_putval(0, rfct_leak_monitor, 1, 1), DB_AOK);
    EXPECT_FALSE(Has(rfct_leak_horn_relay, 1, 1));
}

TEST_F(CircuitActions, AlarmInhibitLoadsTheCircuitCountdownsOnTheControllerOnly)
{
    Group_with_circuits(2);
    // The stored slot is 0-based, so the value 7 is used directly as the subscript of acfg below.
    // Slot and start value are written past the actions, and 55 is there so that the reset to 0
    // can be seen.
    pv::raw::almr_hi_case_temp(0, 1, 0) = 7;   // case 1's high alarm in slot 8
    pv::raw::acfg_pend_start(7) = 55;
    unit_type = UNIT_TYPE_CONTROLLER;
    ASSERT_EQ(Db_putval(2, rfct_mon_pt_alrm_inhibit, 1, 2), DB_AOK);
    ASSERT_EQ(Db_putval(4, rfct_mon_pt_alrm_inhibit, 1, 2), DB_AOK);
    // The calls are compared in order. The running inhibit timer has to be stopped before the
    // alarm delay is loaded, and all of them name group 1, circuit 2.
    const std::vector<SVC_CALL> expected = {
        {"refr_circuit_countdown", {CIRCUIT_INHIBIT_WAIT_TIMER, 1, 2, 43200}},
        {"refr_circuit_countdown", {CIRCUIT_INHIBIT_WAIT_TIMER, 1, 2, CIRCUIT_TIMER_STOP}},
        {"refr_circuit_countdown", {CIRCUIT_ALARM_DELAY_TIMER, 1, 2, 600}},
    };
    EXPECT_EQ(Calls("refr_circuit_countdown"), expected);
    EXPECT_EQ(pv::acfg_trip_timer(7), 1000000);
    EXPECT_EQ(pv::acfg_pend_start(7), 0);
    EXPECT_EQ(pv::rfct_mmi_disp_timer(0, 1), 10);
    EXPECT_EQ(Calls("mmi_refresh").size(), 2u);
    // The front end loads no countdown, but still redraws.
    svc_calls.clear();
    // Earlier calls were dropped just above, so what is recorded from here on comes from the
    // front-end write alone.
    unit_type = UNIT_TYPE_FRONT_END;
    ASSERT_EQ(Db_putval(2, rfct_mon_pt_alrm_inhibit, 1, 1), DB_AOK);
    EXPECT_TRUE(Calls("refr_circuit_countdown").empty());
    EXPECT_EQ(Calls("mmi_refresh"), (std::vector<SVC_CALL>{{"mmi_refresh", {4}}}));
}

// ---- Defrost --------------------------------------------------------------------------------------

TEST_F(DefrostActions, TheFirstStartTimeSpreadsTheOthersOverTheDay)
{
    Group_with_circuits(1);
    Electric(1, 3, 45);
    // Three defrosts of 45 minutes leave a gap of (1440 - 135) / 3 = 435 minutes. Each start is
    // then 45 + 435 = 480 minutes after the one before, which gives 02:00, 10:00 and 18:00.
    ASSERT_EQ(Db_putval(200, rfct_defr_start_time, 1, 1, 1), DB_AOK);
    EXPECT_EQ(Start(1, 2), 1000);
    EXPECT_EQ(Start(1, 3), 1800);
    EXPECT_EQ(bDefrostChanged, 1);
    // Start time 2 does not spread; start time 1 written with its own value does again.
    ASSERT_EQ(Db_putval(1130, rfct_defr_start_time, 1, 1, 2), DB_AOK);
    EXPECT_EQ(Start(1, 3), 1800);
    // An unchanged value still runs the action, so 1130 is overwritten. The start times of
    // case-controller circuits behave differently, as the test on node circuits shows.
    ASSERT_EQ(Db_putval(200, rfct_defr_start_time, 1, 1, 1), DB_AOK);
    EXPECT_EQ(Start(1, 2), 1000);
    // Four of 30 minutes from 0600 would run past midnight: nothing written.
    Electric(1, 4, 30);
    // A marker written past the action. The step would be 360 minutes, which puts the fourth start
    // from 06:00 at 24:00, so the spreading gives up as a whole and 1111 stays. The write of the
    // first time itself still succeeds.
    pv::raw::rfct_defr_start_time(0, 0, 1) = 1111;
    ASSERT_EQ(Db_putval(600, rfct_defr_start_time, 1, 1, 1), DB_AOK);
    EXPECT_EQ(Start(1, 2), 1111);
    // From midnight the same step fits: 00:00, 06:00, 12:00 and 18:00.
    ASSERT_EQ(Db_putval(0, rfct_defr_start_time, 1, 1, 1), DB_AOK);
    EXPECT_EQ(Start(1, 2), 600);
    EXPECT_EQ(Start(1, 4), 1800);
}

TEST_F(DefrostActions, ASpreadingThatStopsEarlyLeavesSpreadingWorking)
{
    Group_with_circuits(1);
    Electric(1, 2, 60);
    // The rack scheduler owns this circuit's times: the spreading stops at once.
    ASSERT_EQ(Db_putval(1, rfct_defr_auto_sched_enable, 1), DB_AOK);
    ASSERT_EQ(Db_putval(300, rfct_defr_start_time, 1, 1, 1), DB_AOK);
    // Both busy marks must be released on the early way out too. The second half of the test
    // proves it by spreading again once the scheduler is off.
    EXPECT_EQ(defrost_spread_busy, 0);
    EXPECT_EQ(defrost_schedule_busy, 0);
    ASSERT_EQ(Db_putval(0, rfct_defr_auto_sched_enable, 1), DB_AOK);
    ASSERT_EQ(Db_putval(300, rfct_defr_start_time, 1, 1, 1), DB_AOK);
    EXPECT_EQ(Start(1, 2), 1500);   // 0300, an hour, then the gap (1440 - 120) / 2 = 660
}

TEST_F(DefrostActions, ThreeAutomaticCircuitsFollowEachOtherAndTheLineIsBlanked)
{
    Group_with_circuits(3);
    for (int32_t c = 1; c <= 3; ++c)
        Electric(c, 1, 60);
    // The limit is set before the scheduler is enabled, so the first run already uses it. With 0
    // no two of these hour-long defrosts may overlap, which puts them at 00:00, 01:00 and 02:00.
    ASSERT_EQ(Db_putval(0, rfct_defr_auto_sched_max, 1), DB_AOK);
    svc_calls.clear();
    ASSERT_EQ(Db_putval(1, rfct_defr_auto_sched_enable, 1), DB_AOK);
    EXPECT_EQ(Start(1, 1), 0);
    EXPECT_EQ(Start(2, 1), 100);
    EXPECT_EQ(Start(3, 1), 200);
    EXPECT_EQ(pv::rfct_defr_auto_error(0), 0);
    // This has to be an ASSERT, since calling back() on an empty vector is undefined.
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), PHRASE_BLANK);
    EXPECT_EQ(Calls("mmi_message_timeout").back().args, std::vector<int32_t>{5});
}

TEST_F(DefrostActions, ACircuitThatFindsNoRoomGetsNoStartsAndTheMessageSaysSo)
{
    Group_with_circuits(2);
    ASSERT_EQ(Db_putval(0, rfct_defr_auto_sched_max, 1), DB_AOK);
    // Circuit 1 is fixed and takes the whole day: twelve electric defrosts of two hours.
    ASSERT_EQ(Db_putval(0, rfct_defr_auto_sched_on_circ, 1, 1), DB_AOK);
    Electric(1, 12, 120);
    // Twelve times 120 minutes is exactly 1440, so the gap is 0 and the starts lie two hours
    // apart, the last at 22:00. Not a minute is left for circuit 2.
    ASSERT_EQ(Db_putval(0, rfct_defr_start_time, 1, 1, 1), DB_AOK);
    ASSERT_EQ(Start(1, 12), 2200);
    Electric(2, 2, 30);
    // A start other than 0 is needed here. Otherwise the zeros expected after the failed run would
    // prove nothing.
    ASSERT_EQ(Db_putval(1300, rfct_defr_start_time, 1, 2, 1), DB_AOK);
    svc_calls.clear();
    ASSERT_EQ(Db_putval(1, rfct_defr_auto_sched_enable, 1), DB_AOK);
    for (int32_t k = 1; k <= 12; ++k)
        EXPECT_EQ(Start(2, k), 0) << k;
    EXPECT_EQ(Start(1, 12), 2200);
    // Result 2 stands for a circuit without room and goes with PHRASE_FAILED. Result 1, further
    // down, stands for fixed schedules that break the limit and goes with PHRASE_EXCEEDED.
    EXPECT_EQ(pv::rfct_defr_auto_error(0), 2);
    EXPECT_EQ(Messages(), std::vector<int32_t>{PHRASE_FAILED});
    EXPECT_EQ(defrost_schedule_busy, 0);
    // A fixed schedule over the limit: result 1.
    ASSERT_EQ(Db_putval(1, rfct_defr_auto_sched_max, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, rfct_defr_auto_sched_on_circ, 1, 2), DB_AOK);
    ASSERT_EQ(Db_putval(0, rfct_defr_auto_sched_max, 1), DB_AOK);
    // Circuit 2 is fixed by now, so its time is kept and checked, not moved. At 00:00 it meets
    // circuit 1, which defrosts all day.
    ASSERT_EQ(Db_putval(0, rfct_defr_start_time, 1, 2, 1), DB_AOK);
    EXPECT_EQ(pv::rfct_defr_auto_error(0), 1);
    EXPECT_EQ(Messages().back(), PHRASE_EXCEEDED);
}

TEST_F(DefrostActions, AFixedDefrostPastMidnightHoldsTheFirstMinutesOfTheDay)
{
    Group_with_circuits(3);
    ASSERT_EQ(Db_putval(0, rfct_defr_auto_sched_max, 1), DB_AOK);   // one electric defrost a minute
    // Circuit 1 is fixed: an hour from 23:30, so it still defrosts until 00:30.
    ASSERT_EQ(Db_putval(0, rfct_defr_auto_sched_on_circ, 1, 1), DB_AOK);
    Electric(1, 1, 60);
    // 23:30 is minute 1410, and 60 minutes more end at 1470, which is minute 30 of the day. The
    // scheduler has to carry this remainder round to the start of the day.
    ASSERT_EQ(Db_putval(2330, rfct_defr_start_time, 1, 1, 1), DB_AOK);
    // Circuit 2 is placed by the scheduler: after 00:30, not beside circuit 1 at 00:00.
    Electric(2, 1, 30);
    ASSERT_EQ(Db_putval(1, rfct_defr_auto_sched_enable, 1), DB_AOK);
    EXPECT_EQ(Start(1, 1), 2330);
    // The value 30 means 00:30, the very minute in which circuit 1 ends. An end is thus not
    // counted as occupied, and defrosts may touch.
    EXPECT_EQ(Start(2, 1), 30);
    EXPECT_EQ(pv::rfct_defr_auto_error(0), 0);
    // A fixed circuit at 00:10 meets circuit 1's last minutes: over the limit.
    ASSERT_EQ(Db_putval(0, rfct_defr_auto_sched_on_circ, 1, 3), DB_AOK);
    Electric(3, 1, 10);
    // Circuit 3 runs from 00:10 to 00:20, inside the part of circuit 1 that lies past midnight.
    // The error is reported, but circuit 2 keeps the start it was given.
    ASSERT_EQ(Db_putval(10, rfct_defr_start_time, 1, 3, 1), DB_AOK);
    EXPECT_EQ(pv::rfct_defr_auto_error(0), 1);
    EXPECT_EQ(Start(2, 1), 30);
}

TEST_F(DefrostActions, NoDefrostEndsTermination)
{
    Group_with_circuits(1);
    Electric(1, 2, 30);
    ASSERT_EQ(Db_putval(TERM_SENSOR, rfct_defr_term_type, 1, 1), DB_AOK);
    EXPECT_TRUE(Has(rfct_anlg_defr_term, 1, 1, 1));
    EXPECT_EQ(pv::rfct_defr_term_method(0, 0), 1);
    EXPECT_TRUE(Has(rfct_defr, 1, 1));
    ASSERT_EQ(Db_putval(1, rfct_advanced_defrost, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_pump_out_enabl, 1, 1), DB_AOK);
    EXPECT_TRUE(Has(rfct_pump_out_valve, 1, 1));
    // One write has to undo everything that hangs on the defrost: termination type, count, sensor
    // point, defrost relay and pump-out valve.
    ASSERT_EQ(Db_putval(DEFR_NONE, rfct_defr_type, 1, 1), DB_AOK);
    EXPECT_EQ(pv::rfct_defr_term_type(0, 0), TERM_NONE);
    EXPECT_EQ(pv::rfct_defr_num_per_day(0, 0), 0);
    EXPECT_FALSE(Has(rfct_anlg_defr_term, 1, 1, 1));
    EXPECT_FALSE(Has(rfct_defr, 1, 1));
    EXPECT_FALSE(Has(rfct_pump_out_valve, 1, 1));
    // The fan start method is fixed while the fans start on time.
    ASSERT_EQ(Db_putval(1, rfct_defr_strt_fan_ontime, 1, 1), DB_AOK);
    EXPECT_EQ(Db_putval(2, rfct_defr_fan_start_method, 1, 1), DB_VAL);
    EXPECT_EQ(pv::rfct_defr_fan_start_method(0, 0), 1);
}

TEST_F(DefrostActions, HotGasCircuitsShareTheRacksMasterValve)
{
    Group_with_circuits(2);
    ASSERT_EQ(Db_putval(1, rfct_defr_type, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_defr_type, 1, 2), DB_AOK);
    EXPECT_TRUE(Has(rfct_defr_mast_hot_gas_vlv, 1));
    ASSERT_EQ(Db_putval(DEFR_ELECTRIC, rfct_defr_type, 1, 1), DB_AOK);
    // Circuit 2 still uses hot gas, so the shared valve has to stay. It goes with the last such
    // circuit, and the rack's hot gas target setting goes with it.
    EXPECT_TRUE(Has(rfct_defr_mast_hot_gas_vlv, 1));
    pv::rfcd_enable_hotgas_target(0) = 1;
    ASSERT_EQ(Db_putval(DEFR_ELECTRIC, rfct_defr_type, 1, 2), DB_AOK);
    EXPECT_FALSE(Has(rfct_defr_mast_hot_gas_vlv, 1));
    EXPECT_EQ(pv::rfcd_enable_hotgas_target(0), 0);
}

TEST_F(DefrostActions, NodeCircuitStartTimesActOnAChangeOnly)
{
    Group_with_circuits(1);
    ASSERT_EQ(Db_putval(CT_59X, rfct_type, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rf59_defr_cntl, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, rf59_defr_num_per_day_sp, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(30, rf59_defr_duration_sp, 1, 1), DB_AOK);
    // Two defrosts of 30 minutes leave a gap of (1440 - 60) / 2 = 690 minutes, so the second start
    // is 720 minutes after 01:00.
    ASSERT_EQ(Db_putval(100, rf59_defr_start_time_sp, 1, 1, 1), DB_AOK);
    EXPECT_EQ(pv::rf59_defr_start_time_sp(0, 0, 1), 1300);
    // The marker 999 would be replaced by 1300 if the same first time spread again. It stays, so
    // the first time must really change before these circuits are spread.
    pv::raw::rf59_defr_start_time_sp(0, 0, 1) = 999;
    ASSERT_EQ(Db_putval(100, rf59_defr_start_time_sp, 1, 1, 1), DB_AOK);
    EXPECT_EQ(pv::rf59_defr_start_time_sp(0, 0, 1), 999);
}

// ---- Case controllers --------------------------------------------------------------------------

TEST_F(NodeActions, RurediDevidaNodesAreGroupedByTheirCircuit)
{
    Racks({2});
    // Group 2 and circuit 3 are used so that swapped or missing subscripts show up in the tag,
    // which must contain SG02CT03.
    ASSERT_EQ(Db_putval(3, rfct_num_of_circuits, 2), DB_AOK);
    ASSERT_EQ(Db_putval(CT_DM, rfct_type, 2, 3), DB_AOK);
    const int32_t first = Pt(rfdm_addr, 2, 3, 1);
    ASSERT_NE(first, 0);
    EXPECT_EQ(pv::rfdm_ref_misc_time(1, 2, 1), 60);
    EXPECT_FLOAT_EQ(Db_getfval(rfdm_ash_tergets, 2, 3, 1), 40.0f);
    EXPECT_EQ(pv::rfdm_ash_duty_cycle(1, 2, 5), 70);
    ASSERT_EQ(Db_putval(2, rfdm_num_of_dm_in_circ, 2, 3), DB_AOK);
    // Both numbers are read again after the count has changed. They must not be 0, because the
    // loop uses n - 1 as a subscript.
    const int32_t a = Pt(rfdm_addr, 2, 3, 1), b = Pt(rfdm_addr, 2, 3, 2);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    for (int32_t n : {a, b}) {
        EXPECT_NE(std::strstr(pv::dbsy_octl_dm_bdpt_tag(n - 1), "SG02CT03"), nullptr);
        EXPECT_EQ(pv::octl_group_id(n - 1), 53);
        // The group size has to be right on the first node as well, though it was set up when the
        // circuit had only one.
        EXPECT_EQ(pv::octl_group_size(n - 1), 2);
        EXPECT_EQ(pv::octl_init_flag(n - 1), 1);
    }
    // The termination sensor and the termination type keep each other consistent.
    pv::raw::rfdm_sensor_type(1, 2, 5) = 1;
    // The link works both ways. Termination type 2 turns sensor 6, subscript 5, into type 3, and
    // giving sensor 5 or 6 type 3 leaves the termination type at 2.
    ASSERT_EQ(Db_putval(2, rfdm_defr_term_type, 2, 3), DB_AOK);
    EXPECT_EQ(pv::rfdm_sensor_type(1, 2, 5), 3);
    ASSERT_EQ(Db_putval(3, rfdm_sensor_type, 2, 3, 6), DB_AOK);
    EXPECT_EQ(pv::rfdm_defr_term_type(1, 2), 2);
    ASSERT_EQ(Db_putval(3, rfdm_sensor_type, 2, 3, 5), DB_AOK);
    EXPECT_EQ(pv::rfdm_defr_term_type(1, 2), 2);
    // Writing a channel also sets the type of that sensor: sensor 7 becomes type 3 without a write
    // to its type.
    ASSERT_EQ(Db_putval(5, rfdm_sensor_channel, 2, 3, 7), DB_AOK);
    EXPECT_EQ(pv::rfdm_sensor_type(1, 2, 6), 3);
}

TEST_F(NodeActions, AnAlarmDelayReachesTheAlarmSlotsOfTheCircuitsNodes)
{
    Racks({1});
    ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, 1), DB_AOK);
    ASSERT_EQ(Db_putval(CT_DC, rfct_type, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, rfdc_num_of_dc_in_circ, 1, 1), DB_AOK);
    const int32_t a = Pt(rfdc_addr, 1, 1, 1), b = Pt(rfdc_addr, 1, 1, 2);
    // Columns are alarm slot, kind number and point number. Slots 10 and 11 match the circuit's
    // nodes. Slot 12 has the right number but another kind, and slot 13 the right kind but another
    // number, so both must agree before a delay is copied.
    const int32_t slots[][3] = {{10, Bdpt_kind_number(BDPT_KIND_DC), a}, {11, Bdpt_kind_number(BDPT_KIND_DC), b}, {12, Bdpt_kind_number(BDPT_KIND_DM), a}, {13, Bdpt_kind_number(BDPT_KIND_DC), 99}};
    for (const auto& s : slots) {
        pv::raw::acfg_node_type(s[0]) = Bdpt_kind_from_number(s[1]);
        pv::raw::acfg_bpindex(s[0]) = static_cast<uint8_t>(s[2]);
    }
    ASSERT_EQ(Db_putval(20, rfdc_alarm_delay, 1, 1), DB_AOK);
    EXPECT_EQ(pv::acfg_time_count(10), 20);
    EXPECT_EQ(pv::acfg_time_unit(10), 1);
    EXPECT_EQ(pv::acfg_time_count(11), 20);
    EXPECT_EQ(pv::acfg_time_count(12), 0);
    EXPECT_EQ(pv::acfg_time_count(13), 0);
}

TEST_F(NodeActions, CaseControllerModelsValvesAndTermination)
{
    Racks({1});
    ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, 1), DB_AOK);
    ASSERT_EQ(Db_putval(CT_59X, rfct_type, 1, 1), DB_AOK);
    // The controller type loads its own defaults: type 2 sets the MOP setpoint to 60, type 1 to
    // 32.
    ASSERT_EQ(Db_putval(2, rf59_type, 1, 1), DB_AOK);
    EXPECT_FLOAT_EQ(Db_getfval(rf59_mop_sp, 1, 1), 60.0f);
    EXPECT_EQ(pv::rf59_defr_num_per_day_sp(0, 0), 2);
    ASSERT_EQ(Db_putval(1, rf59_type, 1, 1), DB_AOK);
    EXPECT_FLOAT_EQ(Db_getfval(rf59_mop_sp, 1, 1), 32.0f);
    // The valve: a solenoid, an evaporator pressure valve, an expansion valve.
    pv::raw::rf59_mop_cntl(0, 0) = 1;
    ASSERT_EQ(Db_putval(0, rf59_valve_type, 1, 1), DB_AOK);
    EXPECT_EQ(pv::rf59_solenoid_valve(0, 0), 1);
    EXPECT_EQ(pv::rf59_mop_cntl(0, 0), 1);
    // The valve settings exclude each other: choosing type 2 clears the solenoid mark and sets the
    // rzv one. It also drops the MOP control, which type 0 had left at 1.
    ASSERT_EQ(Db_putval(2, rf59_valve_type, 1, 1), DB_AOK);
    EXPECT_EQ(pv::rf59_solenoid_valve(0, 0), 0);
    EXPECT_EQ(pv::rf59_rzv_valve(0, 0), 1);
    EXPECT_EQ(pv::rf59_mop_cntl(0, 0), 0);
    pv::raw::rf59_temp_cntl_mthd(0, 0) = 2;
    ASSERT_EQ(Db_putval(1, rf59_valve_type, 1, 1), DB_AOK);
    EXPECT_EQ(pv::rf59_rzv_valve(0, 0), 0);
    EXPECT_EQ(pv::rf59_temp_cntl_mthd(0, 0), 2);
    EXPECT_EQ(pv::rf59_disch_sensors(0, 0), 1);
    // Expected fields for a valve type and a termination type, where -1 means the field is not to
    // be touched. For example {2, 1, 1, 0, -1} expects stop on case temperature 1, stop on
    // temperature control 0 and the sensor field as it was.
    struct Case {
        int32_t valve, type, case_temp, temp_cntl, sensor;
    } cases[] = {
        {2, 0, 0, 1, -1}, {2, 1, 1, 0, -1}, {2, 3, 0, 0, -1},
        {1, 0, -1, 1, 0}, {1, 1, -1, 0, 2}, {1, 4, -1, 0, 1}, {0, 2, -1, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valve * 10 + c.type);
        // The valve type is written directly so that its own action does not run and alter the
        // fields under test. The 9s mark untouched fields, and the 9 in the termination type makes
        // each write below a change.
        pv::raw::rf59_valve_type(0, 0) = static_cast<uint8_t>(c.valve);
        pv::raw::rf59_defr_stop_on_case_temp(0, 0) = 9;
        pv::raw::rf59_defr_term_sensor(0, 0) = 9;
        pv::raw::rf59_defr_terminate_type(0, 0) = 9;
        ASSERT_EQ(Db_putval(c.type, rf59_defr_terminate_type, 1, 1), DB_AOK);
        EXPECT_EQ(pv::rf59_defr_stop_on_case_temp(0, 0), c.case_temp < 0 ? 9 : c.case_temp);
        EXPECT_EQ(pv::rf59_defr_stop_on_temp_cntl(0, 0), c.temp_cntl);
        EXPECT_EQ(pv::rf59_defr_term_sensor(0, 0), c.sensor < 0 ? 9 : c.sensor);
    }
    // Door positions follow the controllers.
    ASSERT_EQ(Db_putval(1, rfct_monitor_door_position, 1, 1), DB_AOK);
    EXPECT_TRUE(Has(rfct_door_position, 1, 1, 1));
    ASSERT_EQ(Db_putval(3, rf59_num_of_qzc594s_in_circ, 1, 1), DB_AOK);
    EXPECT_TRUE(Has(rfct_door_position, 1, 1, 3));
    EXPECT_TRUE(Has(rf59_addr, 1, 1, 3));
}

TEST_F(CircuitActions, WithEveryAnaloguePointTakenCountsStillGrow)
{
    Group_with_circuits(1);
    // Every free analogue slot taken by points of nobody.
    const auto any_free = [] {
        // Points are numbered from 1 and the table from 0. One invalid entry among the 255
        // analogue ones is enough to go on filling.
        for (int32_t p = 1; p <= 255; ++p)
            if (pv::dbsy_nclass_ntype(VALUE_CLASS_ANALOG, p - 1) == BDPT_KIND_INVALID)
                return true;
        return false;
    };
    // The ASSERT also keeps the loop from running for ever should New_point fail while a slot
    // still looks free.
    while (any_free())
        ASSERT_NE(New_point(BDPT_KIND_SI, 0), 0);
    // Read after the table is full, so any later rise comes from the writes under test.
    const uint16_t fails = pv::erro_bp_alloc();
    // A lack of points is no reason to refuse the count. The write succeeds, cases 2 to 4 simply
    // have point number 0, and only the error counter tells of it. Case 1 got its point before the
    // table was filled.
    ASSERT_EQ(Db_putval(4, rfct_num_of_sensors_per_circ, 1, 1), DB_AOK);
    EXPECT_EQ(pv::rfct_num_of_sensors_per_circ(0, 0), 4);
    for (int32_t k = 2; k <= 4; ++k)
        EXPECT_EQ(Pt(rfct_case_temp, 1, 1, k), 0) << k;
    EXPECT_GT(pv::erro_bp_alloc(), fails);
    ASSERT_EQ(Db_putval(3, rfct_num_of_circuits, 1), DB_AOK);
    EXPECT_EQ(pv::rfct_num_of_circuits(0), 3);
    EXPECT_EQ(pv::rfct_num_of_sensors_per_circ(0, 2), 1);
    EXPECT_EQ(Pt(rfct_case_temp, 1, 3, 1), 0);
    EXPECT_TRUE(Has(rfct_temp_cntl, 1, 3));   // digital points are still to be had
    // Number 0 now stands where points are missing. Code that subtracts 1 from it without a check
    // would reach outside a table, so the fault count has to be still 0 at the end.
    EXPECT_EQ(pv::index_faults, 0u);
}
