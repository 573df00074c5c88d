// The condition members of the dual-case units, condensers, HVAC units, point lists, generic
// field nodes, schedules, makers' units, rail heat, exhaust fans and languages, called by id as the
// engine calls them: one case table per family with a seeded database and the selection set as
// the set functions set it, the rows built soundly where the written test would read past its
// data, and the bad input that must answer false without a read.
#include <gtest/gtest.h>

#include <cstring>

#include "Mmi/mmiid.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "screens/common/nodeviews.h"
#include "screens/common/pointlist.h"
#include "screens_gen/cond_members.h"
#include "tests/screens/conditions_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/node_db_model.h"

namespace {

// Calls condition members through Cond and compares their answers with small tables of cases. A
// test seeds parameters, sets the selection in cur_dim, the page and the row, and then asks. All
// of this is global, so a value set for one case stays until another overwrites it. Set counts
// indexes from 1, while pv counts from 0 and stores a value as it stands, which lets a test plant
// counts beyond a table. Where bad input must not be read, the tests also compare the error count
// before and after. The derived fixtures add builders for their families.
class DeviceConditions : public Conditions {
protected:
    // The database's read-error count of a parameter: a get through an index outside the
    // parameter's dimensions counts one.
    static int32_t Read_errors(int32_t pnum) { return pv::erro_read_count(Db_parm_index(pnum)); }
    // A generic node on the field network (its slot allocated, its address the node number), as
    // the node-address parameters decode it.
    static void Gn_node(int32_t node) { Plant_set_address(BDPT_KIND_GN, node, node); }
};

// ---------------------------------------------------------------------------------------------
// Dual-case units, circuits, alarm suspension and case lights.

// Global puts that leave for the other units.
int32_t global_puts = 0;
// Stands in for the sending of global puts: it ignores its arguments and counts the calls, so a
// test can tell how often a change would have left for the other units.
void Count_global_put(const void*, int32_t, int32_t, uint16_t, uint16_t, uint16_t, uint16_t) { ++global_puts; }

// Installs the counting sink for the length of one test. The sink belongs to the database module
// and not to the fixture, so TearDown has to remove it again, or later tests would go on counting.
class CaseLights : public DeviceConditions {
protected:
    void SetUp() override
    {
        DeviceConditions::SetUp();
        // The counter is a global that outlives a single test, so each one starts it from 0 before
        // the sink is installed.
        global_puts = 0;
        Db_set_global_put_sink(Count_global_put);
    }
    void TearDown() override
    {
        // Removed before the base fixture is torn down, so puts made there no longer reach the
        // counter.
        Db_set_global_put_sink(nullptr);
        DeviceConditions::TearDown();
    }
    // A case-controller circuit with case lights (or without) on suction group sg.
    static void Case_lights_on(int32_t sg, int32_t type59 = 0)
    {
        Set(1, rfct_num_of_circuits, sg);
        Set(2, rfct_type, sg, 1);
        Set(type59, rf59_type, sg, 1);
    }
};

TEST_F(CaseLights, TheWalkEndsWithTheRackThatCompletesTheCount)
{
    // Two racks configured; racks 1 and 3 exist, each with one group; rack 2 is passed over and
    // rack 4 is never reached.
    // (Stored as a loaded image holds them: the racks' change actions would recount them.)
    pv::refr_num_of_racks() = 2;
    for (int32_t r : {1, 2, 3, 4}) {
        pv::refr_rack_exists(r - 1) = r == 2 ? 0 : 1;
        pv::refr_num_of_sctn_grps_per_rack(r - 1) = 1;
        pv::refr_sctn_grp_index(r - 1, 0) = static_cast<uint8_t>(r);
    }
    // Groups 2 and 4 belong to racks that must not count: rack 2 does not exist, and racks 1 and 3
    // already complete the count of two before rack 4. The answer therefore stays 0 until group 3
    // gets a circuit.
    Case_lights_on(2);
    Case_lights_on(4);
    EXPECT_EQ(Cond(VIF_Have_59x_case_lights), 0);
    Case_lights_on(3, 1);
    EXPECT_EQ(Cond(VIF_Have_59x_case_lights), 1);
    Set(2, rf59_type, 3, 1);   // a controller type without case lights
    EXPECT_EQ(Cond(VIF_Have_59x_case_lights), 0);
}

TEST_F(CaseLights, WithoutCaseLightsTheOverrideIsSwitchedOffOnEveryUnit)
{
    Rack(1, {1});
    Set(2, refr_case_lights_ovr_switch);
    Set(1, refr_case_lights_timed);
    // Cleared again, because the Set calls above may have sent global puts of their own.
    global_puts = 0;
    EXPECT_EQ(Cond(VIF_Override_case_lights_timeout), 1);
    EXPECT_EQ(Cond(VIF_Have_59x_case_lights), 0);
    // Asking has an effect here: by now the switch has gone from 2 to 0 and the change has been
    // sent once. The condition asked next finds the switch off already, which is why the count
    // must still be 1 at the end.
    EXPECT_EQ(pv::refr_case_lights_ovr_switch(), 0);
    EXPECT_EQ(global_puts, 1);
    EXPECT_EQ(Cond(VIF_Override_case_lights), 0);
    EXPECT_EQ(Cond(VIF_Have_59x_case_lights), 0);
    EXPECT_EQ(global_puts, 1);   // nothing more to switch off
}

TEST_F(DeviceConditions, DualCaseUnitRows)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 2;
    // The sensor slot one above the field's row; none beyond the circuit's 18.
    Set(4, rfdc_sensor_channel, 1, 2, 4);
    // Row 3 stands for sensor slot 4, which has a channel; row 4 stands for slot 5, which has
    // none.
    Row(3);
    EXPECT_EQ(Cond(VIF_RuzSnsrHasChan), 1);
    Row(4);
    EXPECT_EQ(Cond(VIF_RuzSnsrHasChan), 0);
    Set(5, rfdc_sensor_channel, 1, 2, 18);
    Row(17);
    EXPECT_EQ(Cond(VIF_RuzSnsrHasChan), 1);
    // Row 18 would mean slot 19. An answer of 0 alone would not show whether the slot was read, so
    // the error count is compared as well: it stays the same only if the range is tested before
    // the get.
    const int32_t errors = Read_errors(rfdc_sensor_channel);
    Row(18);
    EXPECT_EQ(Cond(VIF_RuzSnsrHasChan), 0);
    EXPECT_EQ(Read_errors(rfdc_sensor_channel), errors);
    // Control types and modes.
    const struct {
        int32_t control, aux;
        uint8_t eepr, eev, dual, dual_case_not_soln, not_soln;
    } cases[] = {
        {0, 0, 0, 1, 0, 0, 1}, {1, 3, 0, 0, 1, 0, 0}, {2, 3, 1, 0, 1, 1, 1}, {3, 1, 1, 0, 1, 0, 1},
    };
    // Type 0 is the EEV, types 2 and 3 are the EEPR, and type 1 is the solenoid output. Modes 1
    // and 3 are dual and mode 0 is not. The dual-case member needs mode 3 without a solenoid, so
    // of the two rows with mode 3 it holds for type 2 and not for type 1.
    for (const auto& c : cases) {
        Set(c.control, rfdc_control_type, 1, 2);
        Set(c.aux, rfdc_aux_refr_control, 1, 2);
        EXPECT_EQ(Cond(VIF_RuzCtrlIsEepr), c.eepr) << c.control;
        EXPECT_EQ(Cond(VIF_RuzCtrlIsEev), c.eev) << c.control;
        EXPECT_EQ(Cond(VIF_RuzModeIsDual), c.dual) << c.aux;
        EXPECT_EQ(Cond(VIF_RuzModeIsDualCaseAndNotSoln), c.dual_case_not_soln) << c.control << c.aux;
        EXPECT_EQ(Cond(VIF_RuzOutptIsNotSoln), c.not_soln) << c.control;
    }
}

TEST_F(DeviceConditions, ElectronicValvesOfTheGroupsCircuitsByTheirKind)
{
    cur_dim[DK_SG] = 1;
    Set(3, rfct_num_of_circuits, 1);
    Set(2, rfct_type, 1, 1);   // a case controller with a solenoid
    Set(0, rf59_valve_type, 1, 1);
    Set(5, rfct_type, 1, 2);   // a RUZ on a solenoid output
    Set(1, rfdc_control_type, 1, 2);
    Set(6, rfct_type, 1, 3);   // a generic node without a description
    // Circuit 3 of group 1, at indexes 0 and 2, names node 9. The node has an address but no
    // device description yet, so none of the three circuits counts as having an electronic valve.
    pv::raw::rfgn_addr(0, 2, 0) = 9;
    Gn_node(9);
    EXPECT_EQ(Cond(VIF_Is_59x_Or_Ruz_And_Eev), 0);
    // The node's file index is the one thing that changes, so the new answer comes from circuit 3
    // alone.
    pv::raw::octl_generic_file_idx(9 - 1) = 2;
    EXPECT_EQ(Cond(VIF_Is_59x_Or_Ruz_And_Eev), 1);
    // The description is taken away first, so that the next 1 can come only from the valve type of
    // circuit 1.
    pv::raw::octl_generic_file_idx(9 - 1) = 0;
    Set(1, rf59_valve_type, 1, 1);
    EXPECT_EQ(Cond(VIF_Is_59x_Or_Ruz_And_Eev), 1);
    Set(2, rfct_num_of_circuits, 1);   // circuits beyond the count are not looked at
    // Circuit 1 loses its valve and circuit 3 gets its description back; with the count at 2 the
    // latter no longer matters.
    Set(0, rf59_valve_type, 1, 1);
    pv::raw::octl_generic_file_idx(9 - 1) = 2;
    EXPECT_EQ(Cond(VIF_Is_59x_Or_Ruz_And_Eev), 0);
}

TEST_F(DeviceConditions, RackAlarmSuspensionDialogReadsTheRack)
{
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CA] = 1;
    // The rack's override is 2 and the circuit's is 0. They differ so that the answer tells which
    // one was read: 1 for the rack, 0 for the circuit.
    Set(2, refr_rack_alarm_override, 1);
    Set(0, rfct_soft_alarm_override, 1, 1, 1);
    Show(SCN_01_0201);
    EXPECT_EQ(Cond(VIF_Have_alarm_suspension), 0);   // a circuit screen
    // The circuit screen still lies underneath, but an open dialogue takes precedence and leads to
    // the rack.
    dialog_screen = SCN_99_0101;
    EXPECT_EQ(Cond(VIF_Have_alarm_suspension), 1);
    EXPECT_EQ(Cond(VIF_Have_no_alarm_suspension), 0);
    dialog_screen = 0;
    // Without a dialogue, this screen leads to the rack's override by itself.
    Show(SCN_01_0801);
    EXPECT_EQ(Cond(VIF_Have_alarm_suspension), 1);
}

TEST_F(DeviceConditions, RuzAlarmLinesByRow)
{
    constexpr int32_t NODE = 11, NO_ALARM = 65535;
    Set(NODE, list_bpindex, 1);
    for (int32_t e = 1; e <= 4; ++e)
        Set(1, list_enable, e);
    // Rows 1 to 4 take their alarm index from these four parameters in turn. 65535 means no alarm
    // and switches row 3 off, while 0 is a valid index and leaves row 4 on. Rows 0 and 5 have no
    // parameter behind them.
    pv::raw::almu_case_hi_temp(NODE - 1) = 1;
    pv::raw::almu_case_lo_temp(NODE - 1) = 2;
    pv::raw::almu_evap(NODE - 1) = NO_ALARM;
    pv::raw::almu_door(NODE - 1) = 0;
    const struct {
        uint16_t row;
        uint8_t enabled;
    } rows[] = {{1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 0}, {0, 0}};
    for (const auto& r : rows) {
        Row(r.row);
        EXPECT_EQ(Cond(VIF_Alarm_RUZ_enabled), r.enabled) << r.row;
        EXPECT_EQ(Cond(VIF_Alarm_RUZ_enabled_and_action), 0) << r.row;   // enabled, no action
    }
    // An enable value of 1 is enabled without an action; raising the first element to 2 gives row
    // 1 its action.
    Set(2, list_enable, 1);
    Row(1);
    EXPECT_EQ(Cond(VIF_Alarm_RUZ_enabled_and_action), 1);
    // A node outside the node table reads no alarm index.
    Set(121, list_bpindex, 1);
    // The first alarm parameter stands for the others: its error count must not move when the node
    // number is past the table.
    const int32_t errors = Read_errors(almu_case_hi_temp);
    EXPECT_EQ(Cond(VIF_Alarm_RUZ_enabled), 0);
    EXPECT_EQ(Read_errors(almu_case_hi_temp), errors);
}

TEST_F(DeviceConditions, CircuitShutdownInputAndLeakMonitoring)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    EXPECT_EQ(Cond(VIF_Have_circuit_shutdown_OI), 0);   // no input named
    Set(5, rfct_leak_monitor, 1, 1);
    cur_dim[DK_LEAK] = 5;
    Set(1, glob_leak_type, 5);   // a Yokogawa detector asks for a zone
    EXPECT_EQ(Cond(VIF_Circuit_leak_monitor), 0);
    Set(2, rfct_leak_zone_monitor, 1, 1);
    EXPECT_EQ(Cond(VIF_Circuit_leak_monitor), 1);
    // Another type of detector needs no zone: the zone is set back to 0 and the monitor alone is
    // enough.
    Set(0, glob_leak_type, 5);
    Set(0, rfct_leak_zone_monitor, 1, 1);
    EXPECT_EQ(Cond(VIF_Circuit_leak_monitor), 1);
    // The shunt-relay fields have row 0.
    Row(0);
    EXPECT_EQ(Cond(VIF_Have_leak_alarm_shunt), 0);
    Set(1, glob_leak_num_of_shunt_relay, 5);
    EXPECT_EQ(Cond(VIF_Have_leak_alarm_shunt), 1);
}

// ---------------------------------------------------------------------------------------------
// Condensers.

TEST_F(DeviceConditions, AveragedSensorExclusionBeyondTheEighthIsNotRead)
{
    cur_dim[DK_RK] = 1;
    Set(2, rfcd_avg_cond_num, 1);
    // This flag stays set while the number of sensors changes from 2 to 8, so row 3 answers 1 as
    // soon as the count reaches it.
    Set(1, rfcd_avg_cond_exclude, 1, 3);
    Row(3);
    EXPECT_EQ(Cond(VIF_Cond_avg_sensor_excluded), 0);   // only two sensors
    Set(8, rfcd_avg_cond_num, 1);
    EXPECT_EQ(Cond(VIF_Cond_avg_sensor_excluded), 1);
    pv::rfcd_avg_cond_num(0) = 200;   // a loaded count beyond the eight
    // Row 9 lies within the loaded count of 200 but past the eight elements, so the size of the
    // table must limit the row as well as the count does.
    Row(9);
    EXPECT_EQ(Cond(VIF_Cond_avg_sensor_excluded), 0);
    // The exhaust fans' ten averaged sensors likewise.
    pv::rffn_exh_rm_sensors() = 200;
    pv::rffn_avg_exha_exclude(9) = 1;
    // Row 10 is the last element and answers from its flag. Row 11 still lies within the count of
    // 200 and has to be turned away before the read.
    Row(10);
    EXPECT_EQ(Cond(VIF_Exha_avg_sensor_excluded), 1);
    const int32_t errors = Read_errors(rffn_avg_exha_exclude);
    Row(11);
    EXPECT_EQ(Cond(VIF_Exha_avg_sensor_excluded), 0);
    EXPECT_EQ(Read_errors(rffn_avg_exha_exclude), errors);
    // Looks at the fault count of the pv accessors, beside the read errors of the parameter
    // checked above.
    EXPECT_EQ(pv::index_faults, 0u);
    // The receiver is off only without control and with liquid-level type 2.
    const struct {
        int32_t control, level;
        uint8_t on;
    } receivers[] = {{0, 2, 0}, {1, 2, 1}, {0, 0, 1}};
    for (const auto& r : receivers) {
        Set(r.control, rfsu_cntl_enabl, 1);
        Set(r.level, rfsu_mntr_liq_lvl_type, 1);
        EXPECT_EQ(Cond(VIF_Receiver_enabled), r.on) << r.control << r.level;
    }
}

TEST_F(DeviceConditions, WaterSupplyOfTheFirstRackThatControlsIt)
{
    for (int32_t rk = 1; rk <= 5; ++rk) {
        cur_dim[DK_RK] = rk;
        EXPECT_EQ(Cond(VIF_WCC_this_rk_ctrls_wtr_or_none), 1) << rk;
    }
    // While no rack controlled the water supply the condition held on all five. One rack with the
    // flag is enough to turn it off for the other four.
    Set(1, rfcd_wcc_ctrl_water_supply, 3);
    for (int32_t rk = 1; rk <= 5; ++rk) {
        cur_dim[DK_RK] = rk;
        EXPECT_EQ(Cond(VIF_WCC_this_rk_ctrls_wtr_or_none), rk == 3 ? 1 : 0) << rk;
    }
}

TEST_F(DeviceConditions, FirstStageFanInterlockNeedsMoreThanTwoFans)
{
    cur_dim[DK_RK] = 1;
    // The other settings the interlock depends on are fixed here, so the step from two fans to
    // three is all that changes the answer.
    Set(1, rfcd_cond_style, 1);
    Set(1, rfcd_fan_style, 1);
    Set(0, rfcd_air_paired_fans, 1);
    Set(0, rfcd_inv_cntl_type, 1);
    Set(0, rfcd_auto_rotate, 1);
    Set(2, rfcd_num_of_fans, 1);
    EXPECT_EQ(Cond(VIF_Enable_first_stage_fan_interlock), 0);
    Set(3, rfcd_num_of_fans, 1);
    EXPECT_EQ(Cond(VIF_Enable_first_stage_fan_interlock), 1);
    Set(1, rfcd_1st_stage_fan_enabl, 1);
    EXPECT_EQ(Cond(VIF_Condenser_but_not_WC_and_FI), 0);
}

// ---------------------------------------------------------------------------------------------
// HVAC units and lighting.

TEST_F(DeviceConditions, RooftopRemoteSetPointAndFanLockout)
{
    constexpr int32_t NODE = 4, LOCKOUT_BYTE = 8;
    cur_dim[DK_AH] = 2;
    EXPECT_EQ(Cond(VIF_Remote_setpoint_adjust_SI_addr), 0);   // no input named
    // The address table counts from 0, so element 1 belongs to unit 2, the one selected in
    // cur_dim.
    pv::rtc_addr(1) = NODE;
    EXPECT_EQ(Cond(VIF_RTC_fan_locked_out), 0);
    // Node 4 is element 3 of the table, and one byte of its value block carries the lockout.
    pv::octl_rtc_current_value3(NODE - 1)[LOCKOUT_BYTE] = 1;
    EXPECT_EQ(Cond(VIF_RTC_fan_locked_out), 1);
    pv::rtc_addr(1) = 121;   // a node beyond the table
    // The same selection now leads to node 121. The condition must give up before it reads the
    // value block, so the error count has to stay as it is.
    const int32_t errors = Read_errors(octl_rtc_current_value3);
    EXPECT_EQ(Cond(VIF_RTC_fan_locked_out), 0);
    EXPECT_EQ(Read_errors(octl_rtc_current_value3), errors);
    // Zone-2 adjustment of the set point.
    const struct {
        int32_t input;
        uint8_t hum, tmp, tmp_not;
    } inputs[] = {{0, 0, 0, 1}, {1, 0, 1, 0}, {2, 1, 0, 1}};
    // Input 1 means temperature and input 2 humidity, while 0 means neither. The last member is
    // the plain opposite of the temperature one, so it holds for humidity and for no input alike.
    for (const auto& i : inputs) {
        Set(i.input, rtc_target_adjust_input, 2);
        EXPECT_EQ(Cond(VIF_RTC_zone2_hum_for_setpoint_adj), i.hum) << i.input;
        EXPECT_EQ(Cond(VIF_RTC_zone2_tmp_for_setpoint_adj), i.tmp) << i.input;
        EXPECT_EQ(Cond(VIF_RTC_zone2_tmp_for_setpoint_adj_not), i.tmp_not) << i.input;
    }
}

TEST_F(DeviceConditions, TimedShutdownOfAZoneCountsOnlyForItsStatus)
{
    cur_dim[DK_LZ] = 3;
    const struct {
        int32_t status, enable;
        uint8_t on;
    } cases[] = {{4, 0, 1}, {9, 0, 1}, {14, 0, 0}, {14, 1, 1}, {13, 1, 0}};
    // Statuses 4 and 9 count although the shutdown is not enabled. Status 14 needs the enable, and
    // status 13 does not count even with it.
    for (const auto& c : cases) {
        Set(c.status, lite_zone_status, 3);
        Set(c.enable, lite_timed_shutdown_enable, 3);
        EXPECT_EQ(Cond(VIF_Lighting_timed_or_shtdwn_on), c.on) << c.status << c.enable;
    }
}

// ---------------------------------------------------------------------------------------------
// Ethernet, analog outputs and paging.

TEST_F(DeviceConditions, HostnameCountsOnlyOnTheMaster)
{
    Set(1, ethe_using_dns);
    Set(0, ethe_master);
    Set(0, ethe_preferred_hostname);
    EXPECT_EQ(Cond(VIF_Check_dns_and_prehost), 1);
    EXPECT_EQ(Cond(VIF_Check_dns_and_slave), 0);
    Set(1, ethe_preferred_hostname);
    EXPECT_EQ(Cond(VIF_Check_dns_and_slave), 1);
    // On a unit that is not the master, the missing preferred hostname made no difference. With
    // the same DNS setting on the master it turns the answer to 0.
    Set(1, ethe_master);
    Set(0, ethe_preferred_hostname);
    EXPECT_EQ(Cond(VIF_Check_dns_and_prehost), 0);
    // The two members are compared with each other and not with a fixed value: they have to agree
    // in both roles.
    for (int32_t master : {0, 1}) {
        Set(master, ethe_master);
        EXPECT_EQ(Cond(VIF_Check_master_or_slave), Cond(VIF_Check_slave_shows)) << master;
    }
    // DHCP with DNS ends the paging.
    Set(1, ethe_using_dhcp);
    // Paging_on sets the paging state just before the condition is asked, so Paging_ended tells
    // whether this very call ended it. The other paging checks use the same pair, and it has to be
    // repeated before each call that is to be judged.
    Paging_on();
    EXPECT_EQ(Cond(VIF_Check_dns_and_nodhcp), 0);
    EXPECT_TRUE(Paging_ended());
}

// Builds the chain that the output conditions follow: page and row, or a chosen number, give an
// entry of the point list, the entry gives a point, and the point's value type and address tell
// what it drives. Point_list fills the first part and Output the last. Points are numbered from 1
// and the tables from 0, so Output writes at point - 1.
class AnalogOutputs : public DeviceConditions {
protected:
    // The MMI point list: its count, then the points of entries 1, 2, ...
    static void Point_list(std::initializer_list<int32_t> points)
    {
        // Element 0 is the count, so entry numbers can be used as indexes directly. Entries of an
        // earlier, longer list stay behind the new count, and a condition must not reach them.
        pv::raw::list_mmi_bp(0) = static_cast<uint8_t>(points.size());
        int32_t e = 1;
        for (int32_t p : points)
            pv::raw::list_mmi_bp(e++) = static_cast<uint8_t>(p);
    }
    static void Output(int32_t point, int32_t value_type, int32_t address)
    {
        pv::raw::anlg_value_type(point - 1) = static_cast<uint8_t>(value_type);
        pv::raw::dbsy_anlg_vo_bdpt_num(point - 1) = static_cast<uint16_t>(address);
    }
};

TEST_F(AnalogOutputs, TheRowsEntryIsLookedUpAcrossPagesAndNotBeyondTheList)
{
    constexpr int32_t STEPPER = 94;
    Point_list({10, 11, 12});
    Output(12, STEPPER, 0);
    Page(1, 10);
    Row(3);
    EXPECT_EQ(Cond(VIF_VO_is_stepper), 1);
    // Row 4 lies past the three entries, and row 0 is no row at all; both must answer 0.
    Row(4);
    EXPECT_EQ(Cond(VIF_VO_is_stepper), 0);
    Row(0);
    EXPECT_EQ(Cond(VIF_VO_is_stepper), 0);
    // Page 2 of a list of two rows a page: row 2 is entry 4.
    Point_list({10, 11, 12, 13});
    Output(12, 0, 0);
    Output(13, STEPPER, 0);
    Page(2, 2);
    Row(2);
    EXPECT_EQ(Cond(VIF_VO_is_stepper), 1);
    // Row 1 of this page is entry (2 - 1) x 2 + 1 = 3, point 12, whose type was set back to 0
    // above.
    Row(1);
    EXPECT_EQ(Cond(VIF_VO_is_stepper), 0);
}

TEST_F(AnalogOutputs, AssignedOutputsAndModuleDevicePoints)
{
    constexpr int32_t STEPPER = 94;
    Point_list({20});
    Page(1, 10);
    Row(1);
    // The two addresses tried here are neighbours and mark the limit: 11010 counts as not
    // assigned, 11011 as assigned.
    Output(20, STEPPER, 11010);
    EXPECT_EQ(Cond(VIF_VO_is_assigned_stepper), 0);
    Output(20, STEPPER, 11011);
    EXPECT_EQ(Cond(VIF_VO_is_assigned_stepper), 1);
    // Module outputs: device points 25 to 28 of an input/output module (address / 1000).
    const struct {
        int32_t address;
        uint8_t module_output;
    } points[] = {{24105, 0}, {25105, 1}, {28105, 1}, {29105, 0}};
    // 25105 / 1000 = 25 and 28105 / 1000 = 28 are the two ends of the range, and 24 and 29 lie
    // just outside it. Value type 0 keeps the stepper half of the condition out of play, so the
    // address alone decides.
    for (const auto& p : points) {
        Output(20, 0, p.address);
        EXPECT_EQ(Cond(VIF_VO_is_stepper_or_AO), p.module_output) << p.address;
    }
}

TEST_F(AnalogOutputs, TheChosenEntryMustLieWithinTheList)
{
    constexpr int32_t STEPPER = 94, PREDEF = 3;
    Point_list({30, 31});
    Output(31, 0, 28105);
    pv::raw::anlg_ao_predef_type(31 - 1) = PREDEF;
    const struct {
        int32_t chosen;
        uint8_t module, predef;
    } cases[] = {{2, 1, 1}, {1, 0, 0}, {0, 0, 0}, {3, 0, 0}, {255, 0, 0}};
    // The chosen number counts entries from 1. Entry 2 is point 31, with the module address and
    // the predefined type; entry 1 is point 30, which has neither. The numbers 0, 3 and 255 name
    // no entry of this list of two.
    for (const auto& c : cases) {
        Set(c.chosen, list_dim1);
        EXPECT_EQ(Cond(VIF_VO_is_AO_module), c.module) << c.chosen;
        EXPECT_EQ(Cond(VIF_VO_is_AO_module_and_predef), c.predef) << c.chosen;
    }
    // With the stepper type, the same module address moves from one condition to the other: the
    // two exclude each other.
    Output(31, STEPPER, 28105);
    Set(2, list_dim1);
    EXPECT_EQ(Cond(VIF_VO_is_stepper_module), 1);
    EXPECT_EQ(Cond(VIF_VO_is_AO_module), 0);
}

TEST_F(DeviceConditions, AuthorizationCodesPageOnWhileCodesRemain)
{
    const struct {
        int32_t rows, page;
        uint8_t more;
    } cases[] = {{10, 1, 1}, {10, 6, 1}, {10, 7, 0}, {11, 5, 1}, {11, 6, 0}};
    // Ten rows on six pages show 60 codes and some remain, while eleven rows on six pages show 66
    // and none do. The number of codes therefore lies above 60 and is at most 66. Paging has to
    // end exactly where no codes remain.
    for (const auto& c : cases) {
        Page(c.page, c.rows);
        Paging_on();
        EXPECT_EQ(Cond(VIF_Have_more_auth_codes), c.more) << c.rows << "/" << c.page;
        EXPECT_EQ(Paging_ended(), c.more == 0) << c.rows << "/" << c.page;
    }
}

TEST_F(DeviceConditions, ManualSensorOfTheRowsPointListEntry)
{
    constexpr int32_t POINT = 40, MANUAL = 2;
    // The service list of points by number.
    Show(SCN_11_0313);
    bdpt_list_len = 3;
    Page(1, 10);
    // Entry 2 of the list names point 40, so row 2 of page 1 reads the override status of that
    // point.
    Set(POINT, list_bpindex, 2);
    pv::raw::anlg_override_status(POINT - 1) = MANUAL;
    Row(2);
    EXPECT_EQ(Cond(VIF_Anal_man), 1);
    EXPECT_EQ(Cond(VIF_Anal_man_not), 0);
    Row(4);   // beyond the list
    EXPECT_EQ(Cond(VIF_Anal_man), 0);
    // Past the list the negated member is 0 as well. It is no plain opposite: both need an entry
    // to speak about.
    EXPECT_EQ(Cond(VIF_Anal_man_not), 0);
}

// ---------------------------------------------------------------------------------------------
// Carrier points and e-mail.

TEST_F(DeviceConditions, CarrierPointsTakeTheRowWithoutThePage)
{
    cur_dim[DK_AH] = 1;
    Set(1, hvcr_si_config, 1, 2);
    // If the page counted, row 2 would be entry (3 - 1) x 5 + 2 = 12, far past the three points.
    // The 1 below shows that the row is used by itself.
    Page(3, 5);
    Row(2);
    EXPECT_EQ(Cond(VIF_Carrier_recv_si_point), 1);
    Row(3);
    EXPECT_EQ(Cond(VIF_Carrier_recv_si_point), 0);
    Row(4);   // beyond the three points
    EXPECT_EQ(Cond(VIF_Carrier_recv_si_point), 0);
}

TEST_F(DeviceConditions, EmailMembersWithoutAConnectionAreBothFalse)
{
    constexpr int32_t E_MAIL = 0, MODEM = 1;
    // With these connection numbers there is nothing to ask about, so the member and its negation
    // both answer 0. For connection 2 below they are opposites.
    for (int32_t pn : {0, 9}) {
        cur_dim[DK_PN] = pn;
        EXPECT_EQ(Cond(VIF_Send_alarm_via_email), 0) << pn;
        EXPECT_EQ(Cond(VIF_Send_alarm_via_email_not), 0) << pn;
    }
    cur_dim[DK_PN] = 2;
    Set(E_MAIL, comm_ethernet_type, 2);
    EXPECT_EQ(Cond(VIF_Send_alarm_via_email), 1);
    EXPECT_EQ(Cond(VIF_Send_alarm_via_email_not), 0);
    Set(MODEM, comm_ethernet_type, 2);
    EXPECT_EQ(Cond(VIF_Send_alarm_via_email), 0);
    EXPECT_EQ(Cond(VIF_Send_alarm_via_email_not), 1);
}

// ---------------------------------------------------------------------------------------------
// Generic field nodes: parameter lists, cases, alarms, board points.

class GenericNodes : public DeviceConditions {
protected:
    // The device slot and the node have different numbers, so a condition that took one for the
    // other would fail.
    static constexpr int32_t SLOT = 3, NODE = 12;
    void SetUp() override
    {
        DeviceConditions::SetUp();
        // Prepares both ways to the device: DK_DFILE selects the slot directly, and DK_OCTL
        // selects the node, whose file index leads to the same slot. A test can then cut one link
        // and leave the other in place.
        cur_dim[DK_DFILE] = SLOT;
        cur_dim[DK_OCTL] = NODE;
        Gn_node(NODE);
        pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
    }
    // Slots are numbered from 1. The reference goes straight into the global slot table, so what a
    // test writes is what the conditions read.
    static DEVICE_SLOT& Slot() { return device_slot[SLOT - 1]; }
    // The node's parameter list: list position k names device parameter parms[k - 1].
    static void Parameter_list(std::initializer_list<int32_t> parms)
    {
        pv::octl_generic_num_param_list() = static_cast<uint16_t>(parms.size());
        int32_t k = 0;
        for (int32_t p : parms)
            pv::octl_generic_param_list(k++) = static_cast<uint16_t>(p);
    }
};

TEST_F(GenericNodes, ParameterTypeMembersExcludeEachOther)
{
    Slot().parm[0].type = DEV_PARM_BOOL;
    Slot().parm[1].type = DEV_PARM_FLOAT;
    Slot().parm[2].type = DEV_PARM_INT;
    Slot().parm[3].type = DEV_PARM_BOOL;
    Slot().parm[3].enum_list = 1;   // a list parameter of type 'B' is a list parameter
    // Positions 5 and 6 hold 0 and 301, neither of which names a device parameter, and position 7
    // is past the end of the list. All three must answer for no type.
    Parameter_list({1, 2, 3, 4, 0, 301});
    const MMI_ID members[] = {VIF_Is_this_generic_lparam, VIF_Is_this_generic_bparam, VIF_Is_this_generic_fparam,
                              VIF_Is_this_generic_iparam};
    const int32_t expected[] = {1, 2, 3, 0, -1, -1, -1, -1};   // the member that holds, -1 none
    // On page 1 with 0 rows a page the offset is (1 - 1) x 0 = 0, so the row number is the list
    // position itself.
    Page(1, 0);
    for (uint16_t row = 0; row <= 7; ++row) {
        Row(row);
        // Asks all four members for each row: count shows that no two hold together, and holds
        // keeps which one did. Row 4 is a boolean with an enumeration list, so the list member,
        // index 0, must answer and not the boolean one.
        int32_t holds = -1, count = 0;
        for (int32_t m = 0; m < 4; ++m)
            if (Cond(members[m])) {
                holds = m;
                ++count;
            }
        EXPECT_LE(count, 1) << row;
        EXPECT_EQ(holds, row == 0 ? -1 : expected[row - 1]) << row;
        // Index 0 is the list member, so a holds value above 0 means another type. For a row
        // without a parameter holds is -1 and this member is 0 too: it asks for a parameter that
        // is not a list.
        EXPECT_EQ(Cond(VIF_Is_not_generic_lparam), holds > 0 ? 1 : 0) << row;
    }
    // A slot outside 1 to 10 answers none of them.
    cur_dim[DK_DFILE] = 11;
    Row(1);
    for (MMI_ID m : members)
        EXPECT_EQ(Cond(m), 0);
}

TEST_F(GenericNodes, NotNumberOfParametersIsFalseOnTheFirstPage)
{
    Parameter_list({});
    Page(1, 10);
    Row(1);
    Paging_on();
    EXPECT_EQ(Cond(VIF_Not_Number_of_generic_parameters), 0);
    EXPECT_TRUE(Paging_ended());
    Parameter_list({1, 2, 3});
    // With three parameters and ten rows a page, page 2 would begin at entry 11, so there is
    // nothing to show and the condition holds. On page 1 it is 0, even for the empty list above.
    Page(2, 10);
    EXPECT_EQ(Cond(VIF_Not_Number_of_generic_parameters), 1);
    Page(1, 10);
    EXPECT_EQ(Cond(VIF_Not_Number_of_generic_parameters), 0);
}

TEST_F(GenericNodes, AlarmRowsFollowTheNodesAlarmList)
{
    Parameter_list({5, 6, 7});
    Slot().parm_count = 3;
    pv::raw::octl_generic_alarm_list(NODE - 1, 9) = 6;   // device parameter 6 is listed tenth
    Page(1, 10);
    const struct {
        int32_t action, use_s5;
        uint8_t s5, not_s5, enabled, disabled;
    } cases[] = {{0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {2, 1, 1, 0, 1, 0}, {4, 0, 0, 1, 1, 0}};
    // Row 2 leads to device parameter 6, this to the tenth place of the node's alarm list, and
    // that to the action stored at the same place. Actions 0 and 1 count as disabled, 2 and 4 as
    // enabled. For an enabled alarm, the use of the extra actions decides which of the two action
    // members holds.
    for (const auto& c : cases) {
        pv::raw::almg_generic_qz2(NODE - 1, 9) = static_cast<uint8_t>(c.action);
        pv::acfg_use_s5_extra_action() = static_cast<uint8_t>(c.use_s5);
        Row(2);
        EXPECT_EQ(Cond(VIF_Gn_alrm_allowed), 1);
        EXPECT_EQ(Cond(VIF_Gn_alrm_allowed_and_S5_action), c.s5) << c.action;
        EXPECT_EQ(Cond(VIF_Gn_alrm_allowed_not_S5_action), c.not_s5) << c.action;
        EXPECT_EQ(Cond(VIF_Gn_alrm_enabled), c.enabled) << c.action;
        EXPECT_EQ(Cond(VIF_Gn_alrm_allowed_disabled), c.disabled) << c.action;
        Row(1);   // parameter 5 is not listed
        EXPECT_EQ(Cond(VIF_Gn_alrm_allowed), 0);
        EXPECT_EQ(Cond(VIF_Gn_alrm_enabled), 0);
    }
    // One alarm row per device parameter of the node's device; paging ends with the last.
    Row(3);
    Paging_on();
    EXPECT_EQ(Cond(VIF_Number_of_generic_alarms), 1);
    Row(4);
    EXPECT_EQ(Cond(VIF_Number_of_generic_alarms), 0);
    EXPECT_TRUE(Paging_ended());
}

TEST_F(GenericNodes, BoardPointsOfTheNodeBeyondItsSixteenInputsAreFalse)
{
    constexpr int32_t POINT = 50;
    pv::raw::octl_generic_si_bdpt(NODE - 1, 15) = POINT;
    pv::raw::dbsy_anlg_si_bdpt_num(POINT - 1) = 33017;
    // The sensor-input point screen, as its record names it.
    cur_screen_def.group = Screen_record(SCN_11_0505)->group;
    cur_screen_def.number = Screen_record(SCN_11_0505)->number;
    Page(1, 0);
    Row(16);
    EXPECT_EQ(Cond(VIF_Have_a_gn_bdpt), 1);
    // The input still names point 50, but the address of that point is now free, so the chain
    // breaks at its last step.
    pv::raw::dbsy_anlg_si_bdpt_num(POINT - 1) = BDPT_SLOT_FREE;
    EXPECT_EQ(Cond(VIF_Have_a_gn_bdpt), 0);
    Row(17);
    EXPECT_EQ(Cond(VIF_Have_a_gn_bdpt), 0);
    cur_screen_def.group = 1;   // the rack screen of the same number has no point to test
    cur_screen_def.number = Screen_record(SCN_01_0802)->number;
    Row(16);
    EXPECT_EQ(Cond(VIF_Have_a_gn_bdpt), 0);
    // The point-list row's input.
    bdpt_list_len = 20;
    Row(16);
    // This member does not ask for the address: point 50 is still free here, and it is enough that
    // the input names a point.
    EXPECT_EQ(Cond(VIF_Generic_bdpt), 1);
    // Row 17 lies within the list of 20 rows but past the sixteen inputs of the node, so the
    // length of the list cannot be the only guard of this read.
    Row(17);
    const int32_t errors = Read_errors(octl_generic_si_bdpt);
    EXPECT_EQ(Cond(VIF_Generic_bdpt), 0);
    EXPECT_EQ(Read_errors(octl_generic_si_bdpt), errors);
}

TEST_F(GenericNodes, ImportedInputsOfTheUnitOrMeterThatNamesTheNode)
{
    pv::hvgn_addr(4 - 1) = NODE;
    pv::raw::octl_generic_oi_bdpt(NODE - 1, 1) = 9;
    Page(1, 0);
    Row(2);
    EXPECT_EQ(Cond(VIF_gn_import_oi_point), 1);
    EXPECT_EQ(Cond(VIF_gn_import_si_point), 0);
    Row(17);
    EXPECT_EQ(Cond(VIF_gn_import_oi_point), 0);
    // Without a unit that names the node there is nothing to import, although the input itself
    // still has its point.
    pv::hvgn_addr(4 - 1) = 0;
    Row(2);
    EXPECT_EQ(Cond(VIF_gn_import_oi_point), 0);
    // Now meter 70 names the node in place of unit 4 and the answer comes back: either table can
    // lead to the node.
    pv::emgn_addr(70 - 1) = NODE;
    EXPECT_EQ(Cond(VIF_gn_import_oi_point), 1);
}

TEST_F(GenericNodes, EvaporatorCasesOfAOneSectionDevice)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    pv::raw::rfgn_addr(0, 0, 0) = NODE;
    Slot().num_of_sections = 1;
    // The eight rows form two groups of four. With one section, the first row of each group is
    // shown, rows 1 and 5.
    const uint8_t shown[] = {1, 0, 0, 0, 1, 0, 0, 0};
    for (uint16_t row = 1; row <= 8; ++row) {
        Row(row);
        EXPECT_EQ(Cond(VIF_Number_of_gn_evap_cases), shown[row - 1]) << row;
    }
    // Four sections, three configured by the device's section-count parameter.
    Slot().num_of_sections = 4;
    // The slot names device parameter 20 as the one that holds the number of sections, so the
    // count is the node's value at index 19. It is 3, less than the four the device could have.
    Slot().num_of_cases_idx = 20;
    pv::raw::octl_generic_value(NODE - 1, 20 - 1) = 3;
    for (uint16_t row = 1; row <= 8; ++row) {
        Row(row);
        // Three sections show rows 1 to 3 and 5 to 7. Rows 4 and 8 are the fourth of their group,
        // where the remainder is 0.
        EXPECT_EQ(Cond(VIF_Number_of_gn_evap_cases), row % 4 != 0 ? 1 : 0) << row;
    }
}

TEST_F(GenericNodes, NodeFunctionsComeFromTheDeviceDescription)
{
    EXPECT_EQ(Cond(VIF_Support_defrost), 0);
    // A nonzero entry for the function is what marks it as supported; the entry for the light is
    // left alone and answers 0.
    Slot().function[DEVF_DEFROST] = 12;
    EXPECT_EQ(Cond(VIF_Support_defrost), 1);
    EXPECT_EQ(Cond(VIF_Support_light), 0);
    // The schedule goes by the model name and not by a function entry: this name rules it out and
    // the next one allows it, with nothing else changed.
    std::strcpy(Slot().model_name, "Drive QZD102");
    EXPECT_EQ(Cond(VIF_Support_schedule), 0);
    std::strcpy(Slot().model_name, "Case controller");
    EXPECT_EQ(Cond(VIF_Support_schedule), 1);
    // A node without a description supports nothing.
    pv::raw::octl_generic_file_idx(NODE - 1) = 0;
    EXPECT_EQ(Cond(VIF_Support_defrost), 0);
    EXPECT_EQ(Cond(VIF_Support_schedule), 0);
}

TEST_F(GenericNodes, DeviceListOf256EntriesIsPresent)
{
    // 256 is the first count that does not fit in a byte, where it would turn into 0 and the list
    // would seem empty.
    pv::octl_generic_devlist_num() = 256;
    EXPECT_EQ(Cond(VIF_Device_lst), 1);
    pv::octl_generic_devlist_num() = 0;
    EXPECT_EQ(Cond(VIF_Device_lst), 0);
}

TEST_F(GenericNodes, NodesAndSlotsOutsideTheirTablesAnswerFalseAndReadNothing)
{
    // The slot, the parameter list, the page and the row are all made valid first, so that the
    // zeros below are due to the node number.
    Slot().function[DEVF_DEFROST] = 12;
    Slot().parm_count = 200;
    Parameter_list({1});
    Page(1, 10);
    Row(1);
    const int32_t mismatch = Read_errors(octl_generic_mismatch);
    // 0 and 121 lie just outside the nodes 1 to 120, and -1 tests the sign.
    for (int32_t node : {0, 121, -1}) {
        cur_dim[DK_OCTL] = node;
        EXPECT_EQ(Cond(VIF_Support_defrost), 0) << node;
        EXPECT_EQ(Cond(VIF_Generic_device_mismatch), 0) << node;
        EXPECT_EQ(Cond(VIF_Number_of_generic_alarms), 0) << node;
        EXPECT_EQ(Cond(VIF_Gn_alarm_select), 0) << node;
        EXPECT_EQ(Cond(VIF_Gn_alrm_allowed), 0) << node;
        EXPECT_EQ(Cond(VIF_Generic_bdpt), 0) << node;
        EXPECT_EQ(Cond(VIF_gn_import_si_point), 0) << node;
    }
    EXPECT_EQ(Read_errors(octl_generic_mismatch), mismatch);
    cur_dim[DK_OCTL] = NODE;
    // The same set-up answers 1 as soon as the node is valid again, which shows that the zeros
    // were not caused by missing data.
    EXPECT_EQ(Cond(VIF_Gn_alarm_select), 1);
    // The unit's node decoded from its address: beyond the table nothing is read.
    cur_dim[DK_AH] = 1;
    pv::hvgn_addr(0) = 200;
    for (MMI_ID m : {VIF_Munter_fault, VIF_Munter_afs_on, VIF_Munter_afs_off, VIF_lennox_VAV_info,
                     VIF_Carrier_UPC_comp_info, VIF_Two_cooling_stages_Distech})
        EXPECT_EQ(Cond(m), 0) << m;
    pv::hvgn_addr(0) = NODE;
    EXPECT_EQ(Cond(VIF_Munter_afs_on), 1);
    EXPECT_EQ(pv::index_faults, 0u);
}

// ---------------------------------------------------------------------------------------------
// Schedules, directories, meters, NTP.

TEST_F(DeviceConditions, DigitalOnlySchedulesHideTheirScheduleRows)
{
    constexpr int32_t DIGITAL = 1, SHUTDOWN = 3, DEFROST = 4;
    cur_dim[DK_GSP] = 2;
    Set(DIGITAL, gsp_sched_ctrl, 2);
    Set(SHUTDOWN, gsp_usage, 2);
    // The four time schedules exist, but control by a digital input hides their rows and ends the
    // paging.
    Set(4, gsp_sched_num, 2);
    Row(1);
    Paging_on();
    EXPECT_EQ(Cond(VIF_GSP_is_not_defrost), 0);
    EXPECT_EQ(Cond(VIF_GSP_num_of_scheds_defrost), 0);
    EXPECT_TRUE(Paging_ended());
    EXPECT_EQ(Cond(VIF_GSP_Pre_Post_Delay), 1);
    // A time schedule of a defrost shows its rows up to its count; a count of 0 ends paging.
    Set(0, gsp_sched_ctrl, 2);
    Set(DEFROST, gsp_usage, 2);
    // Row 4 is the last of the four schedules: it is shown, and reaching the count does not end
    // the paging here.
    Row(4);
    Paging_on();
    EXPECT_EQ(Cond(VIF_GSP_num_of_scheds_defrost), 1);
    EXPECT_FALSE(Paging_ended());
    Set(0, gsp_sched_num, 2);
    Row(1);
    EXPECT_EQ(Cond(VIF_GSP_num_of_scheds_defrost), 0);
    EXPECT_TRUE(Paging_ended());
}

TEST_F(DeviceConditions, EnergyMonitorsEndPagingWhereTheNextPageWouldBeEmpty)
{
    const struct {
        int32_t meters, page;
        uint16_t row;
        uint8_t shown;
        bool ended;
    } cases[] = {{10, 1, 10, 1, true}, {11, 1, 10, 1, false}, {11, 2, 1, 1, true}, {11, 2, 2, 0, true}};
    // At ten rows a page, 10 meters fill page 1, so its last row is shown and ends the paging at
    // once. With 11 the paging goes on, since the eleventh is row 1 of page 2: (2 - 1) x 10 + 1 =
    // 11. Row 2 there would be a twelfth and is hidden.
    for (const auto& c : cases) {
        Set(c.meters, emon_num_of_meters);
        Page(c.page, 10);
        Row(c.row);
        Paging_on();
        EXPECT_EQ(Cond(VIF_Number_of_energy_monitors), c.shown) << c.meters << "/" << c.page << "/" << c.row;
        EXPECT_EQ(Paging_ended(), c.ended) << c.meters << "/" << c.page << "/" << c.row;
    }
    // Rail-heat relays count the same way.
    Set(8, rail_relay_count);
    Page(1, 8);
    Row(8);
    Paging_on();
    EXPECT_EQ(Cond(VIF_Number_of_rail_heat_relays), 1);
    EXPECT_TRUE(Paging_ended());
}

TEST_F(DeviceConditions, ProductModeDecidesNtpAndFileLocations)
{
    Set(1, ethe_ntp);
    unit_type = UNIT_TYPE_FRONT_END;
    // On a front end the NTP setting is not enough: the same setting answers 0 at unit address 3
    // and 1 at address 0.
    this_81_addr = 3;
    EXPECT_EQ(Cond(VIF_Support_ntp), 0);
    this_81_addr = 0;
    EXPECT_EQ(Cond(VIF_Support_ntp), 1);
    Set(1, octl_dir_location);
    EXPECT_EQ(Cond(VIF_Allow_path), 0);
    // The location is still 1; the type of the unit alone changes the answer from 0 to 1.
    unit_type = UNIT_TYPE_CONTROLLER;
    EXPECT_EQ(Cond(VIF_Allow_path), 1);
    // The front end's own listing is counted under the connection in use.
    unit_type = UNIT_TYPE_FRONT_END;
    Set(0, octl_dir_location);
    this_uconn = 3;
    // The result count is kept for each connection. This one says four entries for connection 3,
    // so row 4 is the last shown; with this_uconn at 0 there is no count to go by, and the paging
    // ends.
    Set(4, octl_dir_result_num, 3);
    Page(1, 10);
    Row(4);
    EXPECT_EQ(Cond(VIF_Number_of_directory_entries), 1);
    EXPECT_EQ(Cond(VIF_Is_46_and_local), 1);
    this_uconn = 0;
    Paging_on();
    EXPECT_EQ(Cond(VIF_Number_of_directory_entries), 0);
    EXPECT_TRUE(Paging_ended());
}

// ---------------------------------------------------------------------------------------------
// Makers' units.

TEST_F(DeviceConditions, DeviceFamiliesOfTheSelectedSlot)
{
    const MMI_ID families[] = {VIF_Distech_device, VIF_Distech_DT0012xx_device, VIF_Distech_DT000Axx_device,
                               VIF_Munters_device, VIF_CarrierUPC_device, VIF_Lennox_device,
                               VIF_Lennox_010x_device, VIF_Lennox_020x_device, VIF_Lennox_or_Munters_device,
                               VIF_qzd_device, VIF_Is_qz2_device};
    const MMI_ID negations[] = {VIF_Not_CarrierUPC_device, VIF_Not_lennox_device,
                                VIF_Not_lennox_and_CarrierUPC_device, VIF_Not_qzd_device};
    // Each slot gets a key that belongs to a family, and slot 5 then gets one of its own. If slot
    // 0 or 11 were moved back into the table, it would find a real family and not answer as an
    // unknown slot.
    for (int32_t s = 0; s < DEVICE_SLOT_COUNT; ++s)
        std::strcpy(device_slot[s].model_key, "LENNOX_020x");
    std::strcpy(device_slot[4].model_key, "QZD-102_010x");
    for (int32_t slot : {0, 11}) {
        cur_dim[DK_DFILE] = slot;
        for (MMI_ID m : families)
            EXPECT_EQ(Cond(m), 0) << slot << " " << m;
        // For a slot outside the table the negated members are 1, since no device is of the
        // family. The negations for sensors and e-mail in other tests answer 0 in such a case.
        for (MMI_ID m : negations)
            EXPECT_EQ(Cond(m), 1) << slot << " " << m;
    }
    cur_dim[DK_DFILE] = 2;
    EXPECT_EQ(Cond(VIF_Lennox_020x_device), 1);
    EXPECT_EQ(Cond(VIF_Lennox_010x_device), 0);
    EXPECT_EQ(Cond(VIF_Lennox_or_Munters_device), 1);
    EXPECT_EQ(Cond(VIF_Not_lennox_and_CarrierUPC_device), 0);
    cur_dim[DK_DFILE] = 5;
    EXPECT_EQ(Cond(VIF_qzd_device), 1);
    EXPECT_EQ(Cond(VIF_Is_qz2_device), 0);
    std::strcpy(device_slot[4].model_key, "818QZ2-0100");
    EXPECT_EQ(Cond(VIF_Is_qz2_device), 1);
}

TEST_F(DeviceConditions, MuntersStagesAndShutdownRows)
{
    constexpr int32_t NODE = 30, SLOT = 2, HEAT_STAGES_PARM = 40;
    cur_dim[DK_AH] = 1;
    pv::hvgn_addr(0) = NODE;
    Gn_node(NODE);
    pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
    // The slot tells which device parameter holds the number of heating stages, and the node's
    // value for that parameter gives the 2.
    device_slot[SLOT - 1].heat_stages = HEAT_STAGES_PARM;
    pv::raw::octl_generic_value(NODE - 1, HEAT_STAGES_PARM - 1) = 2;
    const struct {
        uint16_t number, row;
        uint8_t shown;
    } cases[] = {{1070, 6, 1}, {1070, 8, 1}, {1070, 9, 0}, {1071, 13, 1}, {1071, 15, 1}, {1071, 16, 0}};
    // Two stages make row 6 + 2 = 8 the last one shown on screen number 1070 and row 13 + 2 = 15
    // the last on 1071; the row after it is hidden on both.
    for (const auto& c : cases) {
        cur_screen_def.number = c.number;
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Number_of_heating_stages_Mun), c.shown) << c.number << "/" << c.row;
    }
    // A device that names no heating-stage parameter shows no stage rows.
    device_slot[SLOT - 1].heat_stages = 0;
    Row(1);
    EXPECT_EQ(Cond(VIF_Number_of_heating_stages_Mun), 0);
    // Shutdown rows 1 to 4 stand for the statuses 0 to 3.
    Set(3, hvac_status, 1);
    for (uint16_t row = 1; row <= 6; ++row) {
        Row(row);
        EXPECT_EQ(Cond(VIF_Shutdown_Mun), row == 4 ? 1 : 0) << row;
    }
}

TEST_F(DeviceConditions, UnknownNodesAmongTheNodesInUse)
{
    for (int32_t n = 0; n < 120; ++n)
        pv::raw::ndb_board_type(n) = 0;
    EXPECT_EQ(Cond(VIF_Unknown_nodes), 0);
    pv::raw::ndb_board_type(5 - 1) = 255;
    EXPECT_EQ(Cond(VIF_Unknown_nodes), 0);   // no node in use
    pv::ndb_no_nodes() = 5;
    EXPECT_EQ(Cond(VIF_Unknown_nodes), 1);
    // Node 5 is made known again, so the next 1 has to come from node 120, the last of the table.
    pv::raw::ndb_board_type(5 - 1) = 0;
    pv::ndb_no_nodes() = 255;   // a count beyond the table stops at its last node
    pv::raw::ndb_board_type(120 - 1) = 255;
    EXPECT_EQ(Cond(VIF_Unknown_nodes), 1);
    EXPECT_EQ(pv::index_faults, 0u);
}

TEST_F(DeviceConditions, CarrierCircuitRowsByCircuitCount)
{
    constexpr int32_t NODE = 8, CIRCUITS = 82;
    cur_dim[DK_AH] = 1;
    pv::hvgn_addr(0) = NODE;
    Gn_node(NODE);
    // Row 5 is shown for both counts and rows 7, 10 and 13 are hidden for both. Row 6 is the one
    // that needs a third circuit.
    for (int32_t circuits : {2, 3}) {
        pv::raw::octl_generic_value(NODE - 1, CIRCUITS - 1) = circuits;
        for (uint16_t row : {7, 10, 13}) {
            Row(row);
            EXPECT_EQ(Cond(VIF_Carrier_UPC_circuits_info), 0) << circuits << "/" << row;
        }
        Row(5);
        EXPECT_EQ(Cond(VIF_Carrier_UPC_circuits_info), 1) << circuits;
        Row(6);
        EXPECT_EQ(Cond(VIF_Carrier_UPC_circuits_info), circuits == 3 ? 1 : 0) << circuits;
    }
}

// Builds the two sides that the check compares: Module records the type of the module at a
// position, and On_module gives the address of an input on such a module. An input is listed when
// the recorded type cannot serve the device point in its address.
class IoSetupCheck : public DeviceConditions {
protected:
    // Module `board` of node `node` with a type code in its record.
    static void Module(int32_t node, int32_t board, int32_t index, const char code[2])
    {
        Seed_node_module(node, board, index, code);
    }
    // An input on device point p of module `board` of node `node` (address p x 1000 + board x
    // 100 + node).
    static uint16_t On_module(int32_t node, int32_t board, int32_t p)
    {
        return Module_input_address(node, board, p);
    }
};

TEST_F(IoSetupCheck, NoModuleInputsNoListing)
{
    // Leftovers of an earlier listing. The condition must clear the count in element 0 of both
    // lists even when it has nothing to report, or the screens would show old rows.
    pv::raw::list_mmi_bp(0) = 7;
    pv::raw::list_bpindex(0) = 7;
    EXPECT_EQ(Cond(VIF_check_invalid_io_setup), 0);
    EXPECT_EQ(pv::list_mmi_bp(0), 0);
    EXPECT_EQ(pv::list_bpindex(0), 0);
}

TEST_F(IoSetupCheck, InputsTheModuleCannotServeAreListed)
{
    Module(5, 1, 3, "00");
    Module(6, 2, 4, "AI");
    // Sensor inputs on module inputs 17 to 20 are served, 21 is not; on/off inputs 1 to 4 are
    // served, 5 is not; a module of another type serves all.
    pv::raw::dbsy_anlg_si_bdpt_num(1 - 1) = On_module(5, 1, 20);
    // The address is 21 x 1000 + 1 x 100 + 5 = 21105, one device point past the last sensor input
    // that this module serves.
    pv::raw::dbsy_anlg_si_bdpt_num(2 - 1) = On_module(5, 1, 21);
    pv::raw::dbsy_anlg_si_bdpt_num(3 - 1) = On_module(6, 2, 21);
    pv::raw::dbsy_digi_oi_bdpt_num(4 - 1) = On_module(5, 1, 4);
    pv::raw::dbsy_digi_oi_bdpt_num(5 - 1) = On_module(5, 1, 5);
    EXPECT_EQ(Cond(VIF_check_invalid_io_setup), 1);
    // The result lies in two lists that each begin with their count: list_mmi_bp holds one sensor
    // input, point 2, and list_bpindex one on/off input, point 5. Point 3 has device point 21 too,
    // but on a module of another type.
    EXPECT_EQ(pv::list_mmi_bp(0), 1);
    EXPECT_EQ(pv::list_mmi_bp(1), 2);
    EXPECT_EQ(pv::list_bpindex(0), 1);
    EXPECT_EQ(pv::list_bpindex(1), 5);
    // An address naming no module (module 0) is passed over, as is a module without a type
    // record at its position.
    pv::raw::dbsy_anlg_si_bdpt_num(6 - 1) = On_module(5, 0, 22);
    // The address of point 6 is 22 x 1000 + 0 x 100 + 5 = 22005. Device point 22 would be too
    // high, yet with module 0 it is not listed and the count stays 1.
    EXPECT_EQ(Cond(VIF_check_invalid_io_setup), 1);
    EXPECT_EQ(pv::list_mmi_bp(0), 1);
    // Node 5 loses the type record of module 1, so the two inputs listed before are passed over
    // and nothing remains.
    pv::raw::ndb_rco_module_index(5 - 1, 1 - 1) = 0;
    EXPECT_EQ(Cond(VIF_check_invalid_io_setup), 0);
    EXPECT_EQ(pv::index_faults, 0u);
}

// ---------------------------------------------------------------------------------------------
// Ramdisk, languages.

TEST_F(DeviceConditions, RamdiskIsGettingFullBelowTenPercentFree)
{
    const struct {
        int32_t total, free;
        uint8_t full;
    } cases[] = {{100, 9, 1}, {100, 10, 0}, {1000, 99, 1}, {0, 0, 0}, {0, 5, 0}};
    // 9 of 100 is below a tenth; 10 of 100 is exactly a tenth and does not count. 99 of 1000 shows
    // that the share decides and not the amount. A total of 0 has no share and answers 0, whatever
    // is free.
    for (const auto& c : cases) {
        pv::syst_817_hardware_info(7) = c.total;
        pv::syst_817_hardware_info(8) = c.free;
        EXPECT_EQ(Cond(VIF_Ramdisk_getting_full), c.full) << c.total << "/" << c.free;
    }
}

TEST_F(DeviceConditions, LanguageRowsAskForTheEnabledLanguages)
{
    // English, German and French enabled.
    for (int32_t k = 0; k < 8; ++k)
        pv::syst_lang_enabl(k) = static_cast<uint8_t>(k == 0 || k == 3 || k == 6);
    const struct {
        uint16_t pnum, row;
        uint8_t shown;
    } cases[] = {{4814, 1, 1}, {4814, 3, 1}, {4814, 4, 0}, {0, 1, 1}, {0, 4, 1}, {0, 5, 0},
                 {4814, 0, 0}, {0, 0, 0}};
    // Elements 0, 3 and 6 are enabled, three in all. Field 4814 shows row 3 although element 2 is
    // off, and hides row 4 although element 3 is on, so it goes by how many are enabled. Field 0
    // still shows row 4 and hides row 5. Row 0 is hidden for both.
    for (const auto& c : cases) {
        Focus(c.pnum, 0, c.row);
        EXPECT_EQ(Cond(VIF_Lang_enabled), c.shown) << c.pnum << "/" << c.row;
    }
    // Language 3 is enabled, 1 is not, and 9 lies past the eight elements of the table and must
    // answer 0.
    mmi_lang = 3;
    EXPECT_EQ(Cond(VIF_Sram_language_enabled), 1);
    mmi_lang = 1;
    EXPECT_EQ(Cond(VIF_Sram_language_enabled), 0);
    mmi_lang = 9;
    EXPECT_EQ(Cond(VIF_Sram_language_enabled), 0);
    // mmi_lang is a global and would otherwise keep the 9 after this test.
    mmi_lang = 0;
}

}  // namespace
