// Alarm sources beside the control passes: node alarm messages through the alarm task's
// dispatcher (state changes only, overrides, unmapped and short messages) and the periodic checks
// of the BOOL task (database cleared, unit count, energy meters, point alarms).
#include <cstring>
#include <vector>

#include "alarm/alarmsrc.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"

namespace {

constexpr int32_t NODE = 5;          // the node's slot
constexpr int32_t NODE_ADDRESS = 12;
bool rack_hold = false;
bool case_hold = false;

class AlarmSources : public AlarmTaskTest {
protected:
    void SetUp() override
    {
        AlarmTaskTest::SetUp();
        rack_hold = case_hold = false;
        alarm_source_services.rack_hold_running = [](int32_t rack) { return rack == 1 && rack_hold; };
        alarm_source_services.case_hold_running = [](int32_t, int32_t, int32_t) { return case_hold; };
    }

    // An alarm message as a node sends it (from its address).
    static void Node_msg(std::vector<uint8_t> payload, uint16_t length = 6, int32_t address = NODE_ADDRESS)
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_ALARM, &m), 1);
        std::memset(m, 0, sizeof *m);
        m->kind = MSG_ALARM;
        m->destination = ALRM_ID;
        m->source = static_cast<uint16_t>(address);
        m->command = 2;
        m->length = length;
        std::memcpy(m->payload, payload.data(), payload.size());
        ajsend(ALRM_ID, 3, &m);
        Run_all_pending_tasks();
    }
    // A case controller of product 1849 at the node, in suction group 1, circuit 2, case 3.
    static void Case_controller(int32_t product = 1849)
    {
        Plant_set_address(Bdpt_kind_from_number(4), NODE, NODE_ADDRESS);
        pv::raw::boot_octl_pnum(NODE - 1) = static_cast<uint16_t>(product);
        pv::raw::boot_octl_dim1(NODE - 1) = 1;
        pv::raw::boot_octl_dim2(NODE - 1) = 2;
        pv::raw::boot_octl_dim3(NODE - 1) = 3;
        pv::raw::alma_sensor_fail(NODE - 1) = ALARM_LEVEL_NORMAL;
        pv::refr_sctn_grp_index(0, 0) = 1;   // rack 1 holds suction group 1
    }
    static int32_t Entries(ALARM_DEF_NUM def, int32_t i1, int32_t i2 = 0) { return Alarm_test_entries(def, i1, i2, 0); }
    static int32_t Active(ALARM_DEF_NUM def, int32_t i1, int32_t i2 = 0) { return Alarm_log_find_active(def, i1, i2, 0); }
};

TEST_F(AlarmSources, ACaseControllerAlarmLogsOnlyItsChanges)
{
    Case_controller();
    Node_msg({2, 1, 101});
    EXPECT_EQ(Entries(ALARM_DEF_59X_GAS_SENSOR_FAIL, NODE), 1);
    EXPECT_EQ(Active(ALARM_DEF_59X_GAS_SENSOR_FAIL, NODE), 1);
    Node_msg({2, 1, 101});   // the same state again
    EXPECT_EQ(Entries(ALARM_DEF_59X_GAS_SENSOR_FAIL, NODE), 1);
    Node_msg({2, 0, 101});
    EXPECT_EQ(Active(ALARM_DEF_59X_GAS_SENSOR_FAIL, NODE), 0);
    Node_msg({2, 0, 101});   // a clear of an alarm that is not active
    EXPECT_EQ(pv::alog_count(), 1);
    // Alarm number 112 and numbers outside the map are ignored, as are nodes of other products
    // and addresses without a node.
    Node_msg({2, 1, 112});
    Node_msg({2, 1, 99});
    Node_msg({2, 1, 119});
    Node_msg({2, 1, 101}, 6, 77);
    pv::raw::boot_octl_pnum(NODE - 1) = 2050;
    Node_msg({2, 1, 101});
    EXPECT_EQ(pv::alog_count(), 1);
}

TEST_F(AlarmSources, HighCaseTemperatureIsSuppressedWhileTheRegulatorRests)
{
    Case_controller();
    Alarm_test_slot({.slot = 40, .def = ALARM_DEF_59X_HI_CASE_TEMP, .i1 = NODE, .i2 = 0, .i3 = 0, .level = 2, .setpoint = 400});
    Gl_putval(45.0 * 10, octl_case_temp, DB_IDX_POINT, NODE);
    pv::octl_case_temp(NODE - 1) = 450;
    for (int32_t status : {4, 5, 6, 17}) {
        pv::octl_regulator_status(NODE - 1) = static_cast<uint8_t>(status);
        Node_msg({2, 1, 105});
        EXPECT_EQ(pv::alog_count(), 0) << status;
    }
    pv::octl_regulator_status(NODE - 1) = 3;
    Node_msg({2, 1, 105});
    ASSERT_EQ(pv::alog_count(), 1);
    EXPECT_EQ(pv::alog_config_index(Alarm_log_newest()), 40);
    EXPECT_EQ(pv::alog_trip_value(Alarm_log_newest()), 450);
    // A clear passes whatever the regulator does.
    pv::octl_regulator_status(NODE - 1) = 4;
    Node_msg({2, 0, 105});
    EXPECT_EQ(pv::alog_status(Alarm_log_newest()), 0);
}

TEST_F(AlarmSources, OverridesSuppressTripsButNeverClears)
{
    Case_controller();
    Node_msg({2, 1, 101});
    ASSERT_EQ(Active(ALARM_DEF_59X_GAS_SENSOR_FAIL, NODE), 1);
    pv::refr_rack_alarm_override(0) = 1;
    rack_hold = true;
    Node_msg({2, 1, 102});
    EXPECT_EQ(Entries(ALARM_DEF_59X_CASE_SENSOR_FAIL, NODE), 0);
    Node_msg({2, 0, 101});
    EXPECT_EQ(Active(ALARM_DEF_59X_GAS_SENSOR_FAIL, NODE), 0);
    // The override without its countdown running suppresses nothing.
    rack_hold = false;
    Node_msg({2, 1, 102});
    EXPECT_EQ(Entries(ALARM_DEF_59X_CASE_SENSOR_FAIL, NODE), 1);
    // The case's soft override while its countdown runs, and the circuit's override input.
    Node_msg({2, 0, 102});
    pv::raw::rfct_soft_alarm_override(0, 1, 2) = 1;
    case_hold = true;
    Node_msg({2, 1, 100});
    EXPECT_EQ(Entries(ALARM_DEF_59X_LIQUID_SENSOR_FAIL, NODE), 0);
    case_hold = false;
    pv::raw::rfct_alarm_override_enabled(0, 1) = 1;
    pv::raw::rfct_alarm_override_oi_bpidx(0, 1) = 9;
    pv::digi_current_value(8) = 1;
    Node_msg({2, 1, 100});
    EXPECT_EQ(Entries(ALARM_DEF_59X_LIQUID_SENSOR_FAIL, NODE), 0);
    pv::digi_current_value(8) = 0;
    pv::alma_override_timer(8) = 30;   // the input's countdown still runs
    Node_msg({2, 1, 100});
    EXPECT_EQ(Entries(ALARM_DEF_59X_LIQUID_SENSOR_FAIL, NODE), 0);
    pv::alma_override_timer(8) = ALARM_TIMER_IDLE;
    Node_msg({2, 1, 100});
    EXPECT_EQ(Entries(ALARM_DEF_59X_LIQUID_SENSOR_FAIL, NODE), 1);
}

TEST_F(AlarmSources, GenericDeviceAlarmsByTheirListedCode)
{
    pv::raw::octl_generic_file_idx(NODE - 1) = 1;
    pv::raw::octl_generic_alarm_list(NODE - 1, 3) = 0x1234;
    pv::raw::almg_generic_qz2(NODE - 1, 3) = ALARM_LEVEL_NORMAL;
    Node_msg({26, 1, NODE, 0x12, 0x35});   // not in the list
    Node_msg({26, 1, NODE, 0x00, 0x00});   // code 0
    EXPECT_EQ(pv::alog_count(), 0);
    Node_msg({26, 1, NODE, 0x12, 0x34});
    EXPECT_EQ(Active(ALARM_DEF_GENERIC, NODE, 4), 1);
    Node_msg({26, 0, NODE, 0x12, 0x34});
    EXPECT_EQ(Active(ALARM_DEF_GENERIC, NODE, 4), 0);
    // A node without a device slot reports nothing.
    pv::raw::octl_generic_file_idx(NODE - 1) = 0;
    Node_msg({26, 1, NODE, 0x12, 0x34});
    EXPECT_EQ(pv::alog_count(), 1);
}

TEST_F(AlarmSources, NodeBitsMapToTheirDefinitions)
{
    // Command 16: definitions 118 to 125 from bit 7 down.
    pv::raw::almb_dirty_filter(NODE - 1) = ALARM_LEVEL_NORMAL;
    pv::raw::almb_run_proof(NODE - 1) = ALARM_LEVEL_NORMAL;
    Node_msg({16, NODE, 0x81});
    EXPECT_EQ(Active(ALARM_DEF_MODULE_OIL_FILTER, NODE), 1);
    EXPECT_EQ(Active(ALARM_DEF_MODULE_RUN_PROOF, NODE), 1);
    Node_msg({16, NODE, 0x01});
    EXPECT_EQ(Active(ALARM_DEF_MODULE_OIL_FILTER, NODE), 0);
    EXPECT_EQ(Active(ALARM_DEF_MODULE_RUN_PROOF, NODE), 1);
    // Command 20 reads 8 bytes; with 6 it is released without effect.
    pv::raw::almd_case_clean(NODE - 1) = ALARM_LEVEL_NORMAL;
    const int32_t before = pv::alog_count();
    Node_msg({20, NODE, 0x20, 0, 0, 0}, 6);
    EXPECT_EQ(pv::alog_count(), before);
    Node_msg({20, NODE, 0x20, 0, 0, 0, 0, 0}, 8);
    EXPECT_EQ(Active(ALARM_DEF_DM_CASE_CLEANING, NODE), 1);
    // Lighting zones: zone 1 in bit 7 of byte 1.
    pv::lite_num_of_zones() = 10;
    pv::alml_zone(9) = ALARM_LEVEL_NORMAL;
    Node_msg({24, 0x00, 0x40});
    EXPECT_EQ(Active(ALARM_DEF_LITE_BREAKER_FAULT, 10), 1);
}

TEST_F(AlarmSources, BadNodeMessagesAreReleasedWithoutEffect)
{
    for (int32_t n = 0; n < 120; ++n)
        pv::raw::almb_dirty_filter(n) = ALARM_LEVEL_NORMAL;
    const std::vector<std::vector<uint8_t>> bad = {
        {16, 0, 0xFF}, {16, 121, 0xFF}, {16, 255, 0xFF}, {20, 0, 0xFF, 0xFF, 0, 0, 0, 0},
        {21, 200, 0xFF}, {22, 0, 0xFF}, {25, 130, 1}, {26, 1, 0, 1, 2}, {26, 1, 121, 1, 2},
        {15, 0x02, 0x58, 1, 0, 0}, {99, 1, 1},
    };
    for (const std::vector<uint8_t>& p : bad)
        Node_msg(p, p.size() > 6 ? 8 : 6);
    Node_msg({16, NODE, 0xFF}, 5);   // a length the alarm messages do not have
    Node_msg({16, NODE, 0xFF}, 12);
    EXPECT_EQ(pv::alog_count(), 0);
}

// ---- Periodic checks ------------------------------------------------------------------------------

class PeriodicChecks : public AlarmSources {
protected:
    static void Passes(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) {
            Alarm_periodic_checks();
            Run_all_pending_tasks();
        }
    }
};

TEST_F(PeriodicChecks, TheDatabaseClearedFlagPostsAndResets)
{
    pv::alms_db_cleared() = ALARM_LEVEL_NORMAL;
    pv::alms_db_cleared_flag() = 1;
    Passes(1);
    EXPECT_EQ(pv::alms_db_cleared_flag(), 0);
    EXPECT_EQ(Active(ALARM_DEF_DB_CLEARED, this_81_addr), 1);
    pv::alms_db_cleared_flag() = 2;
    Passes(1);
    EXPECT_EQ(pv::alms_db_cleared_flag(), 0);
    EXPECT_EQ(Active(ALARM_DEF_DB_CLEARED, this_81_addr), 0);
}

TEST_F(PeriodicChecks, TheUnitCountOnlyOnTheMasterAfterTenMinutes)
{
    pv::alms_host_comm_error() = ALARM_LEVEL_NORMAL;
    pv::alms_host_cnt_error() = ALARM_LEVEL_NORMAL;
    pv::alms_host_cnt_physical() = 3;
    pv::syst_num_of_qzc81s() = 2;
    pv::syst_address_of_qzc81(1) = 0x02;          // unit 2 not present
    pv::syst_address_of_qzc81(2) = 0x80 | 0x03;   // unit 3 present
    pv::syst_current_on_sec() = 600;
    Passes(8);
    EXPECT_EQ(pv::alog_count(), 0);
    pv::syst_current_on_sec() = 601;
    this_81_addr = 1;
    Passes(4);
    EXPECT_EQ(pv::alog_count(), 0);
    this_81_addr = 0;
    Passes(3);
    EXPECT_EQ(pv::alog_count(), 0);   // every fourth pass only
    Passes(1);
    EXPECT_EQ(Active(ALARM_DEF_HOST_COMM_ERROR, 3), 1);
    EXPECT_EQ(Active(ALARM_DEF_HOST_COUNT_ERROR, 0), 1);
    EXPECT_EQ(pv::alog_count(), 2);
}

TEST_F(PeriodicChecks, EnergyMetersOfEachKindReadTheirOwnValues)
{
    pv::emon_num_of_meters() = 3;
    pv::emon_is_an_emon(0) = EMON_IS_AN_EMON_WN_PLUS;   // wired meter: phase voltages
    pv::emon_is_an_emon(1) = EMON_IS_AN_EMON_GENERIC;   // generic node meter: its parameter values
    pv::emon_is_an_emon(2) = EMON_IS_AN_EMON_WN_PLUS;
    pv::emgn_addr(1) = 9;
    pv::emgn_addr(2) = 9;
    pv::raw::octl_generic_value(8, 19) = 3000;    // element 20: 300.0 V
    Gl_putfval(300.0, emon_wnp_phase_voltage, 1, 1);
    Gl_putfval(100.0, emon_wnp_phase_voltage, 3, 1);
    for (int32_t m = 1; m <= 3; ++m)
        Alarm_test_slot({.slot = 60 + m, .def = m == 2 ? ALARM_DEF_METER_HI_VOLTAGE_A : ALARM_DEF_EM_HI_VOLTAGE_A, .i1 = m, .i2 = 0, .i3 = 0, .level = 2,
                         .setpoint = 2500});
    Passes(4);
    EXPECT_EQ(Active(ALARM_DEF_EM_HI_VOLTAGE_A, 1), 1);
    EXPECT_EQ(Active(ALARM_DEF_METER_HI_VOLTAGE_A, 2), 1);
    EXPECT_EQ(Active(ALARM_DEF_EM_HI_VOLTAGE_A, 3), 0);
    EXPECT_EQ(pv::alog_count(), 2);
}

TEST_F(PeriodicChecks, PointAlarmsWithinTheirSlotsWindow)
{
    constexpr int32_t P = 4;
    pv::raw::dbsy_anlg_si_bdpt_num(P - 1) = 401;
    pv::raw::anlg_alarm_count(P - 1) = 1;
    Alarm_test_slot({.slot = 70, .def = ALARM_DEF_HI_SENSOR_VALUE, .i1 = P, .i2 = 1, .i3 = 0, .level = 2, .setpoint = 500});
    Gl_putfval(60.0, anlg_current_value, DB_IDX_POINT, P);
    // Today is not among the slot's days: not evaluated.
    pv::syst_current_dow() = 2;
    pv::raw::acfg_sched_days(70) = static_cast<uint8_t>(0x7F & ~(1 << 2));
    Passes(1);
    EXPECT_EQ(pv::alog_count(), 0);
    pv::raw::acfg_sched_days(70) = 0x7F;
    pv::raw::acfg_sched_on(70) = 800;
    pv::raw::acfg_sched_off(70) = 800;   // on equal to off: all day
    pv::syst_current_time() = 300;
    Passes(1);
    EXPECT_EQ(Active(ALARM_DEF_HI_SENSOR_VALUE, P, 1), 1);
    // An unassigned point is not evaluated.
    pv::raw::dbsy_anlg_si_bdpt_num(P - 1) = 65500;
    Gl_putfval(10.0, anlg_current_value, DB_IDX_POINT, P);
    Passes(1);
    EXPECT_EQ(Active(ALARM_DEF_HI_SENSOR_VALUE, P, 1), 1);
}

}  // namespace
