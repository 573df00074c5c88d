// The condition members of the alarm, refrigeration, circuit, HVAC, meter, panel, override,
// system, user, list and history screens, called by id as the engine calls them: one case table
// per family with a seeded database and the selection set as the set functions set it, the rows
// built soundly where the written test would read past its data or names what the table lacks,
// and the check that none of these members is left on the inert body.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "Mmi/refresh.h"
#include "alarm/alarmdef.h"
#include "Mmi/undo.h"
#include "control/energy/emonhist.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/pointkind.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "nodes/devslot.h"
#include "screens/alarms/alarmprint.h"
#include "screens/common/members.h"
#include "screens/hvac/rtcinputs.h"
#include "screens_gen/cond_members.h"
#include "screens_gen/cond_rows.h"
#include "tests/screens/conditions_test.h"
#include "tests/support/circuit_plant.h"

namespace {

// Common base of the fixtures and tests here. It adds one reading to what Conditions supplies, the
// database's own counter of bad parameter numbers, so that a test can show that a member asked for
// nothing the parameter table lacks.
class ScreenConditions : public Conditions {
protected:
    // Take one reading before the call under test and compare it with one after; only the
    // difference matters, so a count left by earlier steps does no harm.
    static int32_t Errors() { return Db_getval(erro_bad_pnum_count); }
};

// Written to an alarm slot parameter to say that no slot is allocated. It lies beyond the slot
// table, so Slot() stores it and sets no enable state.
constexpr int32_t NO_SLOT = 65535;

// ---------------------------------------------------------------------------------------------
// Alarm screens.

class CaseAlarms : public ScreenConditions {
protected:
    // Slot() addresses its parameter through cur_dim, so these four selections must stand before
    // the first Slot() call. They are made after the base SetUp so that nothing done there can
    // replace them.
    void SetUp() override
    {
        ScreenConditions::SetUp();
        cur_dim[DK_SG] = 1;
        cur_dim[DK_CT] = 1;
        cur_dim[DK_CA] = 1;
        cur_dim[DK_SC] = 1;
    }
    // The slot parameter of the current case names slot s (or none), whose enable state is e.
    static void Slot(int32_t pnum, int32_t s, int32_t enable = 0)
    {
        // The index vector lets one helper serve parameters with different indexes: the case
        // alarms take theirs from the group, circuit and case selection, the subcooler alarms from
        // the subcooler selection. A failed ASSERT in here leaves only this helper, and the test
        // itself goes on.
        ASSERT_EQ(Db_putval(s, pnum, DB_IDX_VECTOR, cur_dim), DB_AOK) << pnum;
        // The slot number goes into the parameter whatever its size, but the enable state is
        // written straight into the table, without the database's checks. The bound keeps NO_SLOT
        // and deliberately large numbers such as 500 and 60000 from writing past the table.
        if (s < dim_kind[DK_ACIDX].count)
            pv::raw::acfg_enable(s) = static_cast<uint8_t>(enable);
    }
    // Rows 1 to 9 and 17 of a member.
    void Expect_rows(MMI_ID id, const uint8_t (&shown)[10])
    {
        // The tenth expectation belongs to row 17, not row 10. Keep this list in step with the
        // column headings written over the first expectation table.
        const uint16_t rows[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 17};
        for (int k = 0; k < 10; ++k) {
            Row(rows[k]);
            EXPECT_EQ(Cond(id), shown[k]) << id << " row " << rows[k];
        }
    }
};

// Rows 1 to 8 each answer for one slot parameter, in the order set below. Row 9 answers for the
// four case temperature slots together, and row 17 asks whether one of those four is allocated at
// all, enabled or not.
TEST_F(CaseAlarms, EachRowNamesItsSlotAndRowSeventeenCountsAllocatedSlots)
{
    // The state given to the slot decides the outcome: 0 is disabled, 1 is enabled without an
    // action, and 2 or 3 is enabled with one. Slot 10 therefore shows row 1 for the first member
    // and hides it for the second.
    Slot(almr_lo_case_temp, 10, 1);       // row 1: enabled, no action
    Slot(almr_hi_case_temp, NO_SLOT);     // row 2: none
    Slot(almr_lo_case_dual, 11, 0);       // row 3: allocated, disabled
    Slot(almr_hi_case_dual, 12, 2);       // row 4: with an action
    Slot(almr_box_door_open, NO_SLOT);
    Slot(almr_box_door_position, 13, 3);  // row 6
    Slot(almr_mon_defr, 14, 0);
    Slot(almr_mon_oi, NO_SLOT);
    //                       1  2  3  4  5  6  7  8  9  17
    Expect_rows(VIF_Alarm_81_case_enabled, {1, 0, 0, 1, 0, 1, 0, 0, 1, 1});
    // Row 1 drops out because state 1 has no action, while rows 4 and 6 stay with states 2 and 3.
    // Row 9 stays on account of row 4's slot. Row 17 is false here although slots are allocated:
    // it shows for the other member only.
    Expect_rows(VIF_Alarm_81_case_enabled_and_action, {0, 0, 0, 1, 0, 1, 0, 0, 1, 0});
    // Only a disabled slot among the four case slots: allocated, so row 17, but enabled nowhere.
    Slot(almr_lo_case_temp, NO_SLOT);
    Slot(almr_hi_case_dual, NO_SLOT);
    // Slot 11 is the one case slot left and it is disabled, so row 9 goes while row 17 stays. Row
    // 6 still shows with slot 13, which proves that row 9 does not count the door slots.
    Expect_rows(VIF_Alarm_81_case_enabled, {0, 0, 0, 0, 0, 1, 0, 0, 0, 1});
    // Taking away slot 11 leaves none of the four allocated, which is the one change that clears
    // row 17.
    Slot(almr_lo_case_dual, NO_SLOT);
    Expect_rows(VIF_Alarm_81_case_enabled, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    // A subcooler list reads the subcooler's slots on rows 1 and 2.
    Slot(almr_lo_subcool_temp, 20, 1);
    // With list type 1, row 1 follows slot 20 of the subcooler although the case's own low
    // temperature slot is none. Rows 9 and 17 stay false, so the subcooler's slot does not count
    // for them, and row 6 still reads the case's door slot.
    Set(1, list_type, 1);
    Expect_rows(VIF_Alarm_81_case_enabled, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    // Rows other than these name no slot.
    for (uint16_t row : {0, 10, 16, 18, 255}) {
        Row(row);
        EXPECT_EQ(Cond(VIF_Alarm_81_case_enabled), 0) << row;
        EXPECT_EQ(Cond(VIF_Alarm_81_case_enabled_and_action), 0) << row;
    }
}

// A slot number past the table still counts as allocated, since it is not NO_SLOT, so row 17
// shows. Its enable state must not be looked up, so rows 1, 2 and 9 stay false.
TEST_F(CaseAlarms, SlotsBeyondTheSlotTablesAreNotEnabled)
{
    // The fault counter is compared before and after. A lookup with slot 500 or 60000 could give
    // the expected false by luck, and the unchanged counter rules that out.
    const uint32_t faults = pv::index_faults;
    Slot(almr_lo_case_temp, 500);
    Slot(almr_hi_case_temp, 60000);
    Expect_rows(VIF_Alarm_81_case_enabled, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(pv::index_faults, faults);
}

// A row needs both its list entry enabled and the alarm behind it: rows 1 and 2 read the node's
// own case alarms, row 11 the slot of the door position. Row 3 has no enabled entry, and rows 0
// and 12 lie outside the list used.
TEST_F(CaseAlarms, ControllerCaseAlarmsOnRowsOneTwoAndEleven)
{
    Set(7, list_bpindex, 1);   // the case controller's node
    Set(1, list_enable, 1);
    Set(1, list_enable, 2);
    Set(1, list_enable, 11);
    Plant_set_address(BDPT_KIND_59X, 7, 30);
    // The raw tables count from 0 and node numbers from 1, so node 7 is element 6.
    pv::raw::alma_lo_case_temp(6) = 3;   // the node's own case alarms
    pv::raw::alma_hi_case_temp(6) = 4;
    Slot(almr_box_door_position, 5, 1);
    const struct {
        uint16_t row;
        uint8_t shown;
    } cases[] = {{1, 1}, {2, 1}, {3, 0}, {11, 1}, {0, 0}, {12, 0}};
    for (const auto& c : cases) {
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Alarm_qzc59_case_enabled), c.shown) << c.row;
    }
    // On the controller screen of a circuit without controllers: none.
    Show(SCN_01_1050);
    // The loop above ended on row 12, which is false on its own account. Row 1 must be chosen
    // again, or the next check would pass without testing the circuit's controller count.
    Row(1);
    EXPECT_EQ(Cond(VIF_Alarm_qzc59_case_enabled), 0);
    Set(1, rf59_num_of_qzc594s_in_circ, 1, 1);
    EXPECT_EQ(Cond(VIF_Alarm_qzc59_case_enabled), 1);
    // A node beyond the nodes names no controller.
    pv::raw::list_bpindex(0) = 200;
    // The circuit still has its one controller, so the node number 200 alone turns the answer to
    // false.
    EXPECT_EQ(Cond(VIF_Alarm_qzc59_case_enabled), 0);
}

// Fixture for members that take their alarm from an entry of the shared MMI list. Entries are
// numbered from 1 while the raw arrays start at 0. Entry() writes the arrays directly, so a test
// can plant entries beyond list_count and definition numbers beyond the definition table.
class AlarmLists : public ScreenConditions {
protected:
    // Entry e of the MMI list: enable state and alarm definition.
    static void Entry(int32_t e, int32_t enable, int32_t def)
    {
        pv::raw::list_enable(e - 1) = static_cast<uint8_t>(enable);
        pv::raw::list_lkup(e - 1) = static_cast<uint8_t>(def);
    }
};

// Six members are asked about the same entry while its definition changes, so the differences in a
// table row come from the definition's kind alone. The order of ids must match the columns of
// shown.
TEST_F(AlarmLists, ListEntriesByTheKindOfTheirDefinition)
{
    const MMI_ID ids[] = {VIF_Alarm_list_item_disabled, VIF_Alarm_list_item_disabled_or_cycle,
                          VIF_Alarm_list_item_disabled_or_float, VIF_Alarm_list_item_disabled_or_digi,
                          VIF_Alarm_list_item_disabled_or_anlg, VIF_Alarm_list_rtc_time_required};
    const struct {
        int32_t def;
        uint8_t shown[6];   // disabled, cycle, float, digital, analog, time required
    } cases[] = {
        {20, {1, 1, 0, 1, 0, 1}},    // high suction pressure: analog, of a sensor input
        {25, {1, 0, 1, 1, 0, 1}},    // compressor short cycle: counting, of a relay
        {139, {0, 0, 0, 0, 0, 1}},   // compressor oil failure: reads as tripped
        {86, {1, 0, 0, 0, 0, 0}},    // a rooftop unit's sensor failure: digital, no time
        {0, {1, 1, 0, 0, 0, 1}},     // a case controller's low case temperature
        {194, {0, 0, 0, 0, 0, 0}},   // reserved
        {250, {0, 0, 0, 0, 0, 0}},   // beyond the table
    };
    // One entry on page 1 of five rows: row 1 is entry 1, and the other rows lie past the count.
    pv::list_count() = 1;
    Page(1, 5);
    Row(1);
    for (const auto& c : cases) {
        // State 2 is what lets the members answer by definition. The same definition with state 0
        // gives false for all six, whatever the word disabled in their names suggests.
        Entry(1, 2, c.def);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(Cond(ids[k]), c.shown[k]) << c.def << " member " << ids[k];
        // Disabled, or beyond the count: no definition is looked at.
        Entry(1, 0, c.def);
        for (MMI_ID id : ids)
            EXPECT_EQ(Cond(id), 0) << c.def << " member " << id;
    }
    // Entry 2 is filled like a real alarm but lies past the count of 1, so a member that skipped
    // the count check would show it. Row 0 names no entry, and row 601 would lie past the list's
    // 600.
    Entry(2, 2, 20);
    for (uint16_t row : {0, 2, 601})
        for (MMI_ID id : ids) {
            Row(row);
            EXPECT_EQ(Cond(id), 0) << id << " row " << row;
        }
}

// Entries with states 1, 2 and 4 lie within the count of 3. State 1 is enabled without an action,
// so row 1 is false; states 2 and 4 show rows 2 and 3. Row 4 has state 3, which would show if the
// count were not checked.
TEST_F(AlarmLists, ActionsOfListEntriesNeedAnEnableStateAboveOne)
{
    pv::list_count() = 3;
    Entry(1, 1, 0);
    Entry(2, 2, 0);
    Entry(3, 4, 0);
    Entry(4, 3, 0);   // beyond the count
    // With the extra S5 action switched on, the members that want S5 follow the action state, and
    // the member that wants it absent is false in each row.
    Set(1, acfg_use_s5_extra_action);
    Page(1, 5);
    const struct {
        uint16_t row;
        uint8_t need, enabled, s5;
    } cases[] = {{1, 0, 0, 0}, {2, 1, 1, 1}, {3, 1, 1, 1}, {4, 0, 0, 0}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Alarm_list_item_need_action), c.need) << c.row;
        EXPECT_EQ(Cond(VIF_List_cnt_and_alrm_enabled), c.enabled) << c.row;
        EXPECT_EQ(Cond(VIF_List_cnt_and_S5_action), c.s5) << c.row;
        EXPECT_EQ(Cond(VIF_List_cnt_and_not_S5_action), 0) << c.row;
        EXPECT_EQ(Cond(VIF_Alarm_list_item_action_has_S5), c.need) << c.row;
    }
    // A loaded count beyond the list's 600 entries: rows beyond 600 read nothing.
    const uint32_t faults = pv::index_faults;
    // The count is written directly into its variable, without Db_putval, to set up what a loaded
    // database could hold. The members must then respect the list's own size as well as the count.
    pv::list_count() = 700;
    // The first entry of a page is (page - 1) x rows + 1, here 120 x 5 + 1 = 601, so all five rows
    // lie just past the list while still within the count of 700.
    Page(121, 5);   // entries 601 to 605
    for (uint16_t row = 1; row <= 5; ++row) {
        Row(row);
        EXPECT_EQ(Cond(VIF_List_cnt_and_alrm_enabled), 0) << row;
        EXPECT_EQ(Cond(VIF_List_cnt_and_alrm_enabled_not), 0) << row;
        EXPECT_EQ(Cond(VIF_Alarm_list_rtc_time_required), 0) << row;
    }
    EXPECT_EQ(pv::index_faults, faults);
}

// The count that limits the rows depends on the kind of point: kinds 0 and 1 use the digital count
// of 2, kinds 2 and 3 the analog count of 3. Kind 4 uses its first count, 1, on SCN_04_1108 and
// its second, 3, on the other screen tried. Kinds 5 and 255 have no count.
TEST_F(AlarmLists, PointAlarmCountsByTheKindOfThePoint)
{
    // Point 9 is element 8 of the zero-based tables. The four counts are planted together, so
    // reading the wrong table changes the last row shown in at least one case.
    pv::raw::list_bpindex(0) = 9;
    pv::raw::digi_alarm_count(8) = 2;
    pv::raw::anlg_alarm_count(8) = 3;
    pv::raw::octl_alarm_count(8) = 1;
    pv::raw::octl_alarm_count2(8) = 3;
    const struct {
        int32_t kind;
        MMI_ID screen;
        uint16_t last_row;
    } cases[] = {{0, 0, 2}, {1, 0, 2}, {2, 0, 3}, {3, 0, 3}, {4, SCN_04_1108, 1}, {4, SCN_01_0301, 3},
                 {5, 0, 0}, {255, 0, 0}};
    for (const auto& c : cases) {
        pv::raw::list_nodetype(0) = Bdpt_kind_from_number(c.kind);
        Show(c.screen ? c.screen : SCN_01_0301);
        Row(c.last_row);
        // A last row of 0 means that the kind shows nothing. There is no shown row to check then,
        // and the check after it covers row 1.
        if (c.last_row > 0) {
            EXPECT_EQ(Cond(VIF_Alarm_misc_cfg_count), 1) << c.kind;
        }
        Row(static_cast<uint16_t>(c.last_row + 1));
        EXPECT_EQ(Cond(VIF_Alarm_misc_cfg_count), 0) << c.kind;
    }
    // Alarm 2 of the point allocated, alarm 3 not; an alarm number outside 1 to 3 names none.
    pv::raw::list_nodetype(0) = BDPT_KIND_SI;
    // The three entries name the same point and alarms 1, 2 and 3. The alarm number, not the list
    // row, picks the index below: alarm 2 reads element (8, 1), slot 41, and alarm 3 finds
    // NO_SLOT.
    for (int32_t r = 0; r < 3; ++r) {
        pv::raw::list_enable(r) = 2;
        pv::raw::list_bpindex(r) = 9;
        pv::raw::list_arg2(r) = static_cast<uint8_t>(r + 1);
    }
    pv::raw::almm_anlg_alarm_index(8, 0) = 40;
    pv::raw::almm_anlg_alarm_index(8, 1) = 41;
    pv::raw::almm_anlg_alarm_index(8, 2) = NO_SLOT;
    const uint8_t alloc[] = {1, 1, 0};
    for (uint16_t row = 1; row <= 3; ++row) {
        Row(row);
        EXPECT_EQ(Cond(VIF_Alarm_misc_cfg_count_and_alloc), alloc[row - 1]) << row;
        // This member is content with the list entry's enable state, so row 3 shows here although
        // its alarm has no slot.
        EXPECT_EQ(Cond(VIF_Alarm_misc_cfg_count_and_enab), 1) << row;
    }
    const uint32_t faults = pv::index_faults;
    // The table holds three alarms for each point, so number 4 has to be turned away before the
    // lookup. The fault counter checked at the end covers this step and the point number 0 after
    // it.
    pv::raw::list_arg2(0) = 4;
    Row(1);
    EXPECT_EQ(Cond(VIF_Alarm_misc_cfg_count_and_alloc), 0);
    pv::raw::list_bpindex(0) = 0;   // no point: no table is read
    EXPECT_EQ(Cond(VIF_Alarm_misc_cfg_count), 0);
    EXPECT_EQ(Cond(VIF_Alarm_misc_snsr_fail_enab_S5), 0);
    EXPECT_EQ(pv::index_faults, faults);
}

// Actions 0 and 1 need no choice of action; 2, 4 and 5 do. The third member also sets an upper
// limit: 4 is accepted and 5 is not. The list holds point 5, so the value must come from element
// 4.
TEST_F(AlarmLists, SensorFailureActionOfTheListsPointIsReadAtThatPoint)
{
    constexpr int32_t SENSOR = 5;
    Plant_set_address(BDPT_KIND_SI, SENSOR, 301);
    pv::raw::list_bpindex(0) = SENSOR;
    Set(1, acfg_use_s5_extra_action);
    const struct {
        int32_t action;
        uint8_t needed, enabled;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {4, 1, 1}, {5, 1, 0}};
    for (const auto& c : cases) {
        pv::raw::almm_anlg_sensor_fail(SENSOR - 1) = static_cast<uint8_t>(c.action);
        EXPECT_EQ(Cond(VIF_Alarm_sensor_fail_action), c.needed) << c.action;
        EXPECT_EQ(Cond(VIF_Alarm_sensor_fail_action_has_S5), c.needed) << c.action;
        EXPECT_EQ(Cond(VIF_Alarm_misc_snsr_fail_enab_S5), c.enabled) << c.action;
    }
}

// The member answers only for a field that edits an action, and reads the matching alarm state at
// the list's node. Fan timeout has state 2, so its action is needed; power fail has state 1, so it
// is not. A field on alma_fan_timeout itself gives false although its state is 2.
TEST_F(AlarmLists, NodeAlarmActionsFollowTheFieldsParameter)
{
    pv::raw::list_bpindex(0) = 4;
    Plant_set_address(BDPT_KIND_59X, 4, 31);
    pv::raw::alma_fan_timeout(3) = 2;
    pv::raw::alma_power_fail(3) = 1;
    const struct {
        uint16_t pnum;
        uint8_t needed;
    } cases[] = {{alma_fan_timeout_action, 1}, {alma_power_fail_action, 0}, {alma_fan_timeout, 0}, {0, 0}};
    for (const auto& c : cases) {
        Focus(c.pnum, 0, 1);
        EXPECT_EQ(Cond(VIF_List_bp_fld_direct_action_needed), c.needed) << c.pnum;
    }
    pv::raw::list_bpindex(0) = 121;   // beyond the nodes
    // The loop left parameter 0 in focus, which is false by itself. Focusing the fan timeout
    // action again, which showed for node 4, makes the node number 121 the only reason for the
    // false below.
    Focus(alma_fan_timeout_action, 0, 1);
    EXPECT_EQ(Cond(VIF_List_bp_fld_direct_action_needed), 0);
}

// Relay 3 has both its use and its enabler set. Relay 2 has neither, so it shows only for the two
// members that ask for absence. Rows 0 and 11 name no relay and are still true for the plain "not
// used" member.
TEST_F(ScreenConditions, AlarmRelaysAndOutputs)
{
    Set(1, glob_alarm_relay, 3);
    Set(1, glob_oab_enable_oi_needed, 3);
    const struct {
        uint16_t row;
        uint8_t used, both, no_enabler;
    } cases[] = {{3, 1, 1, 0}, {2, 0, 0, 1}, {0, 0, 0, 0}, {11, 0, 0, 0}};
    for (const auto& c : cases) {
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Alrm_rly_used_this_81), c.used) << c.row;
        // This member is the plain negation of the one above, out-of-range rows included. The
        // enabler member two checks further on is not: it is false for rows 0 and 11.
        EXPECT_EQ(Cond(VIF_Alrm_rly_not_used_this_81), c.used ? 0 : 1) << c.row;
        EXPECT_EQ(Cond(VIF_Alrm_rly_used_this_81_and_enabler), c.both) << c.row;
        EXPECT_EQ(Cond(VIF_Alrm_rly_enabler_not_used_this_81), c.no_enabler) << c.row;
    }
    EXPECT_EQ(Cond(VIF_Any_alrm_rly_used_this_81), 1);
    // Output 14 (a telephone output) routed: the phone, network and printer page shows.
    EXPECT_EQ(Cond(VIF_Alrm_action_has_phone_net_print), 0);
    Set(1, acfg_action_sel, 14, 2);
    EXPECT_EQ(Cond(VIF_Alrm_action_has_phone_net_print), 1);
    Row(14);
    EXPECT_EQ(Cond(VIF_Alrm_rly_used), 1);
    Row(22);
    EXPECT_EQ(Cond(VIF_Alrm_rly_used), 0);
    EXPECT_EQ(Cond(VIF_Alrm_action_has_repeat), 0);
    // Output 21 with a stop value of 4 is the first one here that repeats, so the answer moves
    // from 0 to 1 through this setting alone.
    Set(4, acfg_action_stop, 21);
    EXPECT_EQ(Cond(VIF_Alrm_action_has_repeat), 1);
}

// Three things decide: an enabled slot for the selected case, no active high temperature alarm of
// that case in the log, and no inhibit already set. The steps change one of them at a time.
TEST_F(ScreenConditions, MonitoredHighAlarmMayBeInhibitedWhileNoneIsActive)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 2;
    cur_dim[DK_CA] = 3;
    // Slot 30 is stored for group 1, circuit 2, case 3, the same indexes as the selection above
    // and as the three arguments of the log entry below. A difference in one of them makes the
    // entry another case's alarm.
    ASSERT_EQ(Db_putval(30, almr_lo_case_temp, 1, 2, 3), DB_AOK);
    pv::raw::acfg_enable(30) = 1;
    Row(1);
    EXPECT_EQ(Cond(VIF_Mon_high_alrm_ok_to_inhibit), 1);
    // An active high case temperature of this case in the log.
    pv::alog_count() = 1;
    pv::alog_cursor() = 1;
    pv::raw::alog_lookup(0) = ALARM_DEF_HI_CASE_TEMP;
    pv::raw::alog_arg1(0) = 1;
    pv::raw::alog_arg2(0) = 2;
    pv::raw::alog_arg3(0) = 3;
    pv::raw::alog_status(0) = 1;
    EXPECT_EQ(Cond(VIF_Mon_high_alrm_ok_to_inhibit), 0);
    pv::raw::alog_status(0) = 0;   // cleared
    EXPECT_EQ(Cond(VIF_Mon_high_alrm_ok_to_inhibit), 1);
    pv::raw::alog_arg3(0) = 4;     // another case's
    pv::raw::alog_status(0) = 1;
    EXPECT_EQ(Cond(VIF_Mon_high_alrm_ok_to_inhibit), 1);
    // The active log entry now belongs to case 4 and does not block, so the inhibit flag is the
    // one cause of this false.
    Set(1, rfct_mon_pt_alrm_inhibit, 1, 2);
    EXPECT_EQ(Cond(VIF_Mon_high_alrm_ok_to_inhibit), 0);
}

// The answer is 1 in each case, and the work is in the side effects. Only when a print was under
// way and the start flag has fallen to 0 does the member ask for the box to be erased and clear
// printing_alarms. While the flag is 1, both are left as they were.
TEST_F(ScreenConditions, ThePrintMessageBoxGoesOnceThePrintHasFinished)
{
    const struct {
        uint8_t printing, started, erase, still_printing;
    } cases[] = {{1, 0, 1, 0}, {1, 1, 0, 1}, {0, 0, 0, 0}, {0, 2, 0, 0}};
    for (const auto& c : cases) {
        printing_alarms = c.printing;
        pv::comm_start_printing() = c.started;
        // Reset for each case, since the first one leaves it at 1 and the later ones expect 0.
        erase_messagebox = 0;
        EXPECT_EQ(Cond(VIF_Clear_print_messagebox), 1);
        EXPECT_EQ(erase_messagebox, c.erase) << int(c.printing) << int(c.started);
        EXPECT_EQ(printing_alarms, c.still_printing) << int(c.printing) << int(c.started);
    }
    EXPECT_EQ(Cond(VIF_Clear_print_messagebox_logger), 0);   // never a logger
}

// ---------------------------------------------------------------------------------------------
// Suction groups, compressors and condensers.

TEST_F(ScreenConditions, EvenRackNeedsEqualCompressorsWithoutInverters)
{
    // Two compressors equal in capacity and unloaders make the even rack. Each later check spoils
    // one property of it and then puts that property back, so each false has a single cause.
    cur_dim[DK_SG] = 1;
    Set(2, rfcp_num_of_comp, 1);
    for (int32_t c = 1; c <= 2; ++c) {
        ASSERT_EQ(Db_putfval(200.0, rfcp_btus, 1, c), DB_AOK);
        Set(1, rfcp_num_of_unld, 1, c);
    }
    EXPECT_EQ(Cond(VIF_Even_rack), 1);
    Set(1, rfcp_inv_cntl_type, 1, 2);
    EXPECT_EQ(Cond(VIF_Even_rack), 0);
    Set(0, rfcp_inv_cntl_type, 1, 2);
    // The difference is only half a unit, so a comparison that dropped the fraction would still
    // call the two equal.
    ASSERT_EQ(Db_putfval(200.5, rfcp_btus, 1, 2), DB_AOK);
    EXPECT_EQ(Cond(VIF_Even_rack), 0);
    ASSERT_EQ(Db_putfval(200.0, rfcp_btus, 1, 2), DB_AOK);
    Set(2, rfcp_num_of_unld, 1, 2);
    EXPECT_EQ(Cond(VIF_Even_rack), 0);
    Set(1, rfcp_num_of_unld, 1, 2);
    Set(1, rfcp_num_of_comp, 1);   // one compressor is no rack to even out
    EXPECT_EQ(Cond(VIF_Even_rack), 0);
}

// A page holds seven steps and, with two compressors, page 5 is the first page of steps. Eight
// steps therefore leave one for a further page, while seven fill this page exactly, and the member
// ends the paging.
TEST_F(ScreenConditions, StepLinesFollowTheCompressorsPages)
{
    cur_dim[DK_SG] = 1;
    Set(2, rfcp_num_of_comp, 1);
    Set(8, rfcp_max_pattern, 1);
    Page(5, 0);
    Paging_on();
    EXPECT_EQ(Cond(VIF_More_steps), 1);
    EXPECT_FALSE(Paging_ended());
    Set(7, rfcp_max_pattern, 1);
    EXPECT_EQ(Cond(VIF_More_steps), 0);
    EXPECT_TRUE(Paging_ended());
    // Manual patterns count the second table's steps.
    Set(1, refr_manual_patterns, 1);
    // The first table's maximum is still 7, which gave false above. The true answer can come only
    // from the second table's 8.
    Set(8, rfcp_max_pattern2, 1);
    Paging_on();
    EXPECT_EQ(Cond(VIF_More_steps), 1);
    // On the first page of steps (page n + 3), line 9 shows step 2: 7 x 0 + (9 + 1) / 2 - 3.
    Set(2, rfcp_max_pattern2, 1);
    Page(5, 0);
    Row(1)->row = 9;
    EXPECT_EQ(Cond(VIF_Number_of_steps), 1);
    EXPECT_EQ(Cond(VIF_Number_of_compressors_and_steps), 0);
    EXPECT_EQ(Cond(VIF_Number_of_compressors_and_steps2), 1);
    field.row = 11;   // step 3
    EXPECT_EQ(Cond(VIF_Number_of_steps), 0);
    EXPECT_EQ(Cond(VIF_Number_of_compressors_and_steps2), 0);
}

// On SCN_01_0307 with style 1 the drive decides the next page: type 2 leads to SCN_01_0324, and
// type 1 ends the paging. With style 2, or on the other screen tried, the next page is left alone
// and only the answer follows the drive.
TEST_F(ScreenConditions, FanDriveChoosesTheCondenserFanPage)
{
    cur_dim[DK_RK] = 1;
    Set(1, rfcd_cond_style, 1);
    Set(2, rfcd_inv_cntl_type, 1);
    const struct {
        MMI_ID screen;
        int32_t style, drive;
        MMI_ID next;
        uint8_t result;
    } cases[] = {
        {SCN_01_0307, 1, 2, SCN_01_0324, 1}, {SCN_01_0307, 1, 1, 0, 0},
        {SCN_01_0307, 2, 2, PAGING_ON, 1},   {SCN_01_0301, 1, 2, PAGING_ON, 1},
        {SCN_01_0301, 1, 0, PAGING_ON, 0},
    };
    for (const auto& c : cases) {
        Set(c.style, rfcd_cond_style, 1);
        Set(c.drive, rfcd_inv_cntl_type, 1);
        Show(c.screen);
        // The member overwrites next_page, so the marker has to be put back before each case.
        // Otherwise a page left by the case before could pass for a choice, or hide one.
        Paging_on();
        EXPECT_EQ(Cond(VIF_RXT_fan_control), c.result) << c.screen << c.style << c.drive;
        EXPECT_EQ(cur_screen_def.next_page, c.next) << c.screen << c.style << c.drive;
    }
}

// Having a drive configured and having it located are separate questions. The first needs only the
// drive type; the second also needs an allocated node with a network address. The test climbs
// these steps in order and ends with a warning on the node.
TEST_F(ScreenConditions, DrivesAreLocatedByTheirPointsAddress)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CP] = 1;
    cur_dim[DK_RK] = 1;
    cur_dim[DK_AH] = 1;
    Set(2, rfcp_inv_cntl_type, 1, 1);
    EXPECT_EQ(Cond(VIF_Allow_if_rxt_located_comp), 0);   // no drive node assigned
    EXPECT_EQ(Cond(VIF_Allow_if_no_rxt_located_comp), 1);
    // The row says which equipment is asked about. Row 0 is true through the compressor set above,
    // and row 2 becomes true once the fan type is 3.
    Row(0);
    EXPECT_EQ(Cond(VIF_Allow_if_rxt), 1);
    Row(1);
    EXPECT_EQ(Cond(VIF_Allow_if_rxt), 0);
    Set(3, hvfn_fan_type, 1);
    Row(2);
    EXPECT_EQ(Cond(VIF_Allow_if_rxt), 1);
    Row(3);
    EXPECT_EQ(Cond(VIF_Allow_if_rxt), 0);
    // The warnings of an unassigned condenser drive read no node.
    const uint32_t faults = pv::index_faults;
    EXPECT_EQ(Cond(VIF_Any_RXT_warnings_cond), 0);
    EXPECT_EQ(Cond(VIF_Any_RXT_warnings_hvac), 0);
    EXPECT_EQ(pv::index_faults, faults);
    // A condenser drive on node 12 of the network, with a warning: located, and warning.
    Set(2, rfcd_inv_cntl_type, 1);
    // Writing the allocate value makes the database assign a node, so its number is read back
    // rather than assumed. The check that it is above 0 must come first, because node - 1 indexes
    // a raw table further down.
    Set(DB_POINT_ALLOCATE, rfcd_rxt_cond, 1);
    const int32_t node = Db_getval(rfcd_rxt_cond, 1);
    ASSERT_GT(node, 0);
    EXPECT_EQ(Cond(VIF_Allow_if_rxt_located_cond), 0);   // no address yet
    // The point kind is taken from the parameter's own definition, so the address is planted under
    // the kind that belongs to this parameter.
    Plant_set_address(parm_def[Db_parm_index(rfcd_rxt_cond)].point_kind, node, 12);
    EXPECT_EQ(Cond(VIF_Allow_if_rxt_located_cond), 1);
    EXPECT_EQ(Cond(VIF_Any_RXT_warnings_cond), 0);
    pv::octl_rxt_warning_in(node - 1) = 4;
    EXPECT_EQ(Cond(VIF_Any_RXT_warnings_cond), 1);
}

// With one valve only row 1 shows, although three stages are configured. With two valves the stage
// count is the limit: row 3 shows and row 4 does not.
TEST_F(ScreenConditions, SubcoolerStagesAndSplitValves)
{
    cur_dim[DK_SC] = 1;
    cur_dim[DK_RK] = 1;
    Set(1, rfsc_num_of_valves, 1);
    Set(3, rfsc_num_of_stages, 1);
    const struct {
        int32_t valves;
        uint16_t row;
        uint8_t shown;
    } stages[] = {{1, 1, 1}, {1, 2, 0}, {2, 3, 1}, {2, 4, 0}};
    for (const auto& c : stages) {
        Set(c.valves, rfsc_num_of_valves, 1);
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Number_of_subcooler_stages), c.shown) << c.valves << "/" << c.row;
    }
    // Heat-reclaim target by the control sensor: temperatures 0, 2, 3; pressures 1 and 4 up.
    Set(1, rfcd_cond_style, 1);
    Set(1, rfcd_enable_htrclm_target, 1);
    for (int32_t sensor = 0; sensor <= 4; ++sensor) {
        Set(sensor, rfcd_cntl_sensor_type, 1);
        // Exactly one of the two members is true for each sensor type, so the screen shows the
        // target in one unit at a time.
        const bool temp = sensor == 0 || sensor == 2 || sensor == 3;
        EXPECT_EQ(Cond(VIF_Config_condenser_hr_target_tmp), temp ? 1 : 0) << sensor;
        EXPECT_EQ(Cond(VIF_Config_condenser_hr_target_psi), temp ? 0 : 1) << sensor;
    }
}

// ---------------------------------------------------------------------------------------------
// Circuits, case controllers and Dizavi Zerozo controllers.

class Circuit : public ScreenConditions {
protected:
    void SetUp() override
    {
        ScreenConditions::SetUp();
        cur_dim[DK_SG] = 1;
        cur_dim[DK_CT] = 1;
    }
};

TEST_F(Circuit, ShowTargetByControllerAndMethod)
{
    // A type 1 controller shows its target for method 2 and not for method 0. A type 0 controller
    // with valve 0 shows it even with method 0; with valve 1 the method must be other than 0, as
    // in the last case.
    const struct {
        int32_t type, method, valve;   // rf59_type 0: 594, 1: 596; valve 0 solenoid
        uint8_t shown;
    } cases[] = {{1, 0, 0, 0}, {1, 2, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 1, 1}};
    for (const auto& c : cases) {
        Set(c.type, rf59_type, 1, 1);
        Set(c.valve, rf59_valve_type, 1, 1);   // a valve sets its own method: the method after it
        Set(c.method, rf59_temp_cntl_mthd, 1, 1);
        EXPECT_EQ(Cond(VIF_Show_target), c.shown) << c.type << c.method << c.valve;
    }
}

// Termination type 1 needs two sensors in the circuit. Type 0 needs in addition an input for each
// case. One sensor is too few in either form.
TEST_F(Circuit, StartFanOnSensorsNeedsSeveralSensors)
{
    // These five settings stay fixed, so the three varied in the table are the only cause of a
    // changed answer.
    Set(1, rfct_defr_type, 1, 1);
    Set(1, rfct_fan_control_enable, 1, 1);
    Set(0, rfct_defr_fans_on_during_def, 1, 1);
    Set(1, rfct_defr_fan_delay_cntl, 1, 1);
    Set(0, rfct_defr_strt_fan_ontime, 1, 1);
    const struct {
        int32_t term, each_case, sensors;
        uint8_t shown;
    } cases[] = {{1, 0, 2, 1}, {1, 0, 1, 0}, {0, 1, 2, 1}, {0, 0, 2, 0}, {0, 1, 1, 0}};
    for (const auto& c : cases) {
        Set(c.term, rfct_defr_term_type, 1, 1);
        Set(c.each_case, rfct_term_input_each_case, 1, 1);
        Set(c.sensors, rfct_num_of_sensors_per_circ, 1, 1);
        EXPECT_EQ(Cond(VIF_Start_fan_on_sensors), c.shown) << c.term << c.each_case << c.sensors;
    }
}

TEST_F(Circuit, SensorModesReadTheFlagOfTheRowsSensorOnly)
{
    // Rows count from 0 here, so the fourth sensor's flag belongs to row 3. Row 4 is past the
    // flags and must be neither in auto nor in manual.
    Set(1, wk59_s4_in_manual);
    ASSERT_EQ(Db_putfval(1.0, wk59_s1_offset), DB_AOK);   // what row 4 would read
    Set(3, rf59_defr_term_sensor, 1, 1);
    const struct {
        uint16_t row;
        uint8_t auto_, manual;
    } cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 1, 0}, {3, 0, 1}, {4, 0, 0}, {255, 0, 0}};
    for (const auto& c : cases) {
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Is_sensor_in_auto), c.auto_) << c.row;
        EXPECT_EQ(Cond(VIF_Is_sensor_in_manual), c.manual) << c.row;
        EXPECT_EQ(Cond(VIF_Is_defrost_sensor_in_auto), c.auto_) << c.row;
        EXPECT_EQ(Cond(VIF_Is_defrost_sensor_in_manual), c.manual) << c.row;
    }
    // Row 2 is still a sensor in auto mode, as the plain member showed above. The lower defrost
    // sensor setting alone takes the row away from the defrost member.
    Set(1, rf59_defr_term_sensor, 1, 1);
    Row(2);
    EXPECT_EQ(Cond(VIF_Is_defrost_sensor_in_auto), 0);
}

// The node leads to a group and circuit, and the controller type stored there decides which
// history exists: type 1 at group 2, circuit 3 gives the second member, type 0 at group 1, circuit
// 1 the first. An index of 0 or one out of range gives neither, and must not reach a table.
TEST_F(Circuit, HistoryOfTheControllerOfTheCurrentNode)
{
    Set(1, rf59_type, 2, 3);
    Set(0, rf59_type, 1, 1);
    pv::raw::boot_octl_dim1(4) = 2;   // node 5 on circuit 3 of group 2
    pv::raw::boot_octl_dim2(4) = 3;
    const struct {
        int32_t node, sg, ct;
        uint8_t qzc594, qzc596;
    } cases[] = {{5, 2, 3, 0, 1}, {5, 1, 1, 1, 0}, {5, 0, 3, 0, 0}, {5, 2, 0, 0, 0}, {0, 2, 3, 0, 0},
                 {121, 2, 3, 0, 0}, {5, 200, 3, 0, 0}};
    const uint32_t faults = pv::index_faults;
    for (const auto& c : cases) {
        cur_dim[DK_OCTL] = c.node;
        // The owner of node 5 is rewritten for each case, even where the selected node is 0 or
        // 121. Those two cases thus keep a valid circuit beside them, and the node number is the
        // only reason for false.
        pv::raw::boot_octl_dim1(4) = static_cast<uint8_t>(c.sg);
        pv::raw::boot_octl_dim2(4) = static_cast<uint8_t>(c.ct);
        EXPECT_EQ(Cond(VIF_Have_hist_qzc594), c.qzc594) << c.node << "/" << c.sg << "/" << c.ct;
        EXPECT_EQ(Cond(VIF_Have_hist_qzc596), c.qzc596) << c.node << "/" << c.sg << "/" << c.ct;
    }
    EXPECT_EQ(pv::index_faults, faults);
}

TEST_F(Circuit, DizaviChannelsByRow)
{
    Set(4, rfdm_sensor_channel, 1, 1, 6);
    Set(3, rfdm_sensor_type, 1, 1, 6);
    Set(2, rfdm_sensor_channel, 1, 1, 1);
    const struct {
        uint16_t row;
        uint8_t has, assigned;
    } cases[] = {{6, 1, 1}, {7, 0, 1}, {9, 1, 1}, {12, 0, 1}, {13, 1, 1}, {0, 1, 1}, {5, 1, 0}};
    for (const auto& c : cases) {
        Row(c.row);
        EXPECT_EQ(Cond(VIF_DEGMsensorHasChannel), c.has) << c.row;
        EXPECT_EQ(Cond(VIF_DERUChannelBeenAssigned), c.assigned) << c.row;
    }
    // Row 12 had no channel while sensor 6 was of type 3. Changing only the type to 1 gives it
    // one, so the type decides together with the channel number.
    Set(1, rfdm_sensor_type, 1, 1, 6);
    Row(12);
    EXPECT_EQ(Cond(VIF_DEGMsensorHasChannel), 1);
    // The fixture name chosen as user-defined.
    Set(0, rfct_fixture_name_num, 1, 1);
    // The expectation is worked out from the list's first entry, because the fixture name number 0
    // selects that entry. The check then holds whether or not the list begins with the
    // user-defined name.
    const bool user_first = List_entry_value(LIS_CASE_FIXTURE_NAME, 0) == FPH_User_Def_;
    EXPECT_EQ(Cond(VIF_Fixture_name_is_user_defined), user_first ? 1 : 0);
}

// The member does two jobs: it answers whether there are more alarms and, when there are none,
// clears the next page. Paging is switched on again before the second call because the first has
// ended it.
TEST_F(Circuit, MoreControllerAlarmsEndThePagesWithoutTheDoor)
{
    Paging_on();
    EXPECT_EQ(Cond(VIF_More_59x_alarms), 0);
    EXPECT_TRUE(Paging_ended());
    Set(1, rfct_monitor_door_position, 1, 1);
    Paging_on();
    EXPECT_EQ(Cond(VIF_More_59x_alarms), 1);
    EXPECT_FALSE(Paging_ended());
}

// ---------------------------------------------------------------------------------------------
// HVAC units.

class Rooftop : public ScreenConditions {
protected:
    // Method 2 makes unit 1 a rooftop unit. All eight sensor inputs start as not configured, so a
    // true answer in a test comes from an input that the test itself switched on.
    void SetUp() override
    {
        ScreenConditions::SetUp();
        cur_dim[DK_AH] = 1;
        Set(2, hvac_cntl_mthd, 1);
        for (int32_t i = 1; i <= 8; ++i)
            Set(0, rtc_si_config, 1, i);
    }
    // Each input has its own type parameter, so the parameter number is looked up from the input,
    // and the index 1 is the unit.
    static void Type(int32_t input, int32_t type) { Set(type, Rtc_si_type_cfg_parm(input), 1); }
};

// The search stops at the first input whose type fits, and only that input's configured flag
// counts. Input 3 has the type and is configured, yet the answer is 0 until input 1 is configured
// too.
TEST_F(Rooftop, TheFirstInputOfARoleDecidesEvenWhenNotConfigured)
{
    Type(1, 6);   // zone 1 humidity on inputs 1 and 3
    Type(3, 6);
    Set(1, rtc_si_config, 1, 3);
    EXPECT_EQ(Cond(VIF_RTC_zone1_humid_config), 0);
    Set(1, rtc_si_config, 1, 1);
    EXPECT_EQ(Cond(VIF_RTC_zone1_humid_config), 1);
    // No input of the role.
    for (int32_t i = 1; i <= 8; ++i)
        Type(i, 1);
    EXPECT_EQ(Cond(VIF_RTC_zone1_humid_config), 0);
    // All inputs now have type 1, and input 1 is still configured from the step above, so the
    // first match for this role succeeds.
    EXPECT_EQ(Cond(VIF_RTC_return_config), 1);
    // Zone 2 temperature used for the set-point adjustment is no zone sensor.
    Type(2, 4);
    Set(1, rtc_si_config, 1, 2);
    EXPECT_EQ(Cond(VIF_RTC_zone2_temp_config), 1);
    Set(1, rtc_target_adjust_input, 1);
    EXPECT_EQ(Cond(VIF_RTC_zone2_temp_config), 0);
}

// A set bit means manual, and the sensor type, not the row, picks the mask and the bit. Bit 10 of
// the second mask takes the CO2 input out of auto mode, while bit 10 of the first changes neither
// input.
TEST_F(Rooftop, SensorInputInAutoModeByItsTypesManualBit)
{
    // Input 1 a CO2 sensor (its bit in the second mask), input 2 an outside dew point (bit 12 of
    // the first).
    Type(1, 9);
    Type(2, 10);
    const struct {
        int32_t mask1, mask2;
        uint8_t co2, dewpoint;
    } cases[] = {{0, 0, 1, 1}, {0, 1 << 10, 0, 1}, {1 << 10, 0, 1, 1}, {1 << 12, 0, 1, 0}, {0xFFFF, 0xFFFF, 0, 0}};
    for (const auto& c : cases) {
        Set(c.mask1, wkrt_mode_params1);
        Set(c.mask2, wkrt_mode_params2);
        Row(1);
        EXPECT_EQ(Cond(VIF_RTC_SI_in_auto_mode), c.co2) << c.mask1 << "/" << c.mask2;
        Row(2);
        EXPECT_EQ(Cond(VIF_RTC_SI_in_auto_mode), c.dewpoint) << c.mask1 << "/" << c.mask2;
        // Both members asked below want a configured input as well, so they answer 0 for such
        // rows, whereas this one answers 1.
        for (uint16_t row : {0, 9}) {   // no input: no bit
            Row(row);
            EXPECT_EQ(Cond(VIF_RTC_SI_in_auto_mode), 1) << row;
        }
    }
    // The type members: a configured CO2 input in auto mode.
    Set(0, wkrt_mode_params2);
    Set(1, rtc_si_config, 1, 1);
    Row(1);
    EXPECT_EQ(Cond(VIF_RTC_SI_cfg_and_auto_CO2), 1);
    EXPECT_EQ(Cond(VIF_RTC_SI_cfg_and_auto_not_sp_adj), 0);
    for (uint16_t row : {0, 9, 255}) {
        Row(row);
        EXPECT_EQ(Cond(VIF_RTC_SI_cfg_and_auto_CO2), 0) << row;
        EXPECT_EQ(Cond(VIF_RTC_SI_cfg_and_auto_not_sp_adj), 0) << row;
    }
}

TEST_F(Rooftop, FilterAlarmsAndTheUnknownAuthorisation)
{
    EXPECT_EQ(Cond(VIF_RTC_filter_elapse_enabled), 0);
    // The low byte of 256 is 0, so a member that looked at one byte of the total would take it for
    // unset.
    Set(256, rtc_filter_almstpt_total, 1);
    EXPECT_EQ(Cond(VIF_RTC_filter_elapse_enabled), 1);
    EXPECT_EQ(Cond(VIF_RTC_filter_run_or_elapse_enabled), 1);
    // The answer 0 alone would not tell a clean refusal from a lookup that failed. The unchanged
    // error count shows that no bad parameter number was asked for.
    const int32_t errors = Errors();
    this_uconn = 1;
    EXPECT_EQ(Cond(VIF_Zadivor_4_auth), 0);
    EXPECT_EQ(Errors(), errors);
}

// Two cooling stages fill rows 2 and 3, and two heating stages fill rows 18 and 19; the row after
// each pair is hidden. Rows 22 and 23 show on other screens but not on SCN_02_1220.
TEST_F(ScreenConditions, DevuzOutputStages)
{
    cur_dim[DK_AH] = 1;
    Set(4, hvac_cntl_mthd, 1);
    Set(2, hvcl_num_of_cool_stages, 1);
    Set(2, hvht_num_of_aux_heat_stages, 1);
    Set(0, hvac_ct_air_flow_control, 1);
    Set(0, hvac_ct_stage_rly, 1, 22);
    Set(0, hvac_ct_stage_rly, 1, 23);
    const struct {
        uint16_t row;
        uint8_t off_screen, on_screen;
    } cases[] = {{2, 1, 1}, {3, 1, 1}, {4, 0, 0}, {18, 1, 1}, {19, 1, 1}, {20, 0, 0},
                 {22, 1, 0}, {23, 1, 0}, {0, 0, 0}, {24, 0, 0}};
    for (const auto& c : cases) {
        Row(c.row);
        Show(SCN_02_0101);
        EXPECT_EQ(Cond(VIF_Devuz_output_stage_display), c.off_screen) << c.row;
        Show(SCN_02_1220);
        EXPECT_EQ(Cond(VIF_Devuz_output_stage_display), c.on_screen) << c.row;
    }
    // Row 19 showed on this same screen in the loop. With the gas valve enabled, the second
    // heating stage no longer has its row.
    Set(1, hvac_ct_gas_valve_enable, 1);
    Row(19);
    EXPECT_EQ(Cond(VIF_Devuz_output_stage_display), 0);
}

// Both sensor counts are 2 throughout, so the control method alone decides: methods 0 and 2 show
// the row, 1 and 3 do not.
TEST_F(ScreenConditions, HumidityControlWithSeveralSensorsByMethod)
{
    cur_dim[DK_AH] = 1;
    Set(0, hvac_cntl_mthd, 1);
    Set(1, hvdh_type, 1);
    Set(2, hvac_num_humi_sensors);
    Set(2, hvac_num_dept_sensors);
    const struct {
        int32_t method;
        uint8_t shown;
    } cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}};
    for (const auto& c : cases) {
        Set(c.method, hvdh_cntl_mthd, 1);
        EXPECT_EQ(Cond(VIF_Multi_sensor_humidity_control), c.shown) << c.method;
    }
}

// ---------------------------------------------------------------------------------------------
// Energy meters, lighting panels and overrides.

TEST_F(ScreenConditions, GenericMeterNeedsADeviceFileForItsNode)
{
    // The file index belongs to the node rather than to the meter, so a node has to be allocated
    // and its number read back before a file can be planted for it.
    cur_dim[DK_EM] = 1;
    Set(5, emon_is_an_emon, 1);
    Set(DB_POINT_ALLOCATE, emgn_addr, 1);
    const int32_t node = Db_getval(emgn_addr, 1);
    ASSERT_GT(node, 0);
    Show(SCN_12_0502);
    EXPECT_EQ(Cond(VIF_This_emon_is_gn_or_not), 0);   // no device file for the node yet
    EXPECT_EQ(Cond(VIF_This_emon_is_gn_and_cfg), 0);
    pv::raw::octl_generic_file_idx(node - 1) = 3;
    EXPECT_EQ(Cond(VIF_This_emon_is_gn_or_not), 1);
    EXPECT_EQ(Cond(VIF_This_emon_is_gn_and_cfg), 1);
    Show(SCN_12_0506);   // the meter's set-up screen: no file asked for
    pv::raw::octl_generic_file_idx(node - 1) = 0;
    EXPECT_EQ(Cond(VIF_This_emon_is_gn_and_cfg), 1);
    // In a circuit's list of generic cases: the case the row shows, within the circuit's count.
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    // Only case 2 gets a node. In the table below row 1 is therefore false for want of one, row 2
    // is false once the circuit's count drops to 1, and row 16 lies outside the count.
    Set(DB_POINT_ALLOCATE, rfgn_addr, 1, 1, 2);
    const int32_t case_node = Db_getval(rfgn_addr, 1, 1, 2);
    ASSERT_GT(case_node, 0);
    pv::raw::octl_generic_file_idx(case_node - 1) = 1;
    Show(SCN_01_0301);
    Page(1, 5);
    const struct {
        int32_t cases;
        uint16_t row;
        uint8_t valid;
    } cases[] = {{2, 2, 1}, {1, 2, 0}, {2, 1, 0}, {2, 16, 0}};
    for (const auto& c : cases) {
        Set(c.cases, rfgn_num_of_gn_in_circ, 1, 1);
        Row(c.row);
        EXPECT_EQ(Valid_generic_file(), c.valid) << c.cases << "/" << c.row;
    }
}



// Page 3 begins at meter (3 - 1) x 5 + 1 = 11, so row 2 is meter 12, the last, and row 3 would be
// 13. The page offset must not shift this sum.
TEST_F(ScreenConditions, TwelveMetersAtFiveRowsAPage)
{
    Set(12, emon_num_of_meters);
    for (int32_t offset : {0, 1, 2}) {
        Page(3, 5);
        page_offset = offset;
        Row(2);
        EXPECT_EQ(Cond(VIF_Number_of_emons), 1) << offset;
        Row(3);
        EXPECT_EQ(Cond(VIF_Number_of_emons), 0) << offset;
    }
}

TEST_F(ScreenConditions, GenericMeterUsersAndModels)
{
    cur_dim[DK_EM] = 1;
    Set(5, emon_is_an_emon, 1);
    EXPECT_EQ(Cond(VIF_This_emon_is_gn_and_Users), 1);   // no users: the type decides
    Set(2, emon_num_of_users, 1);
    // Two users are configured, so first indexes 0 to 2 show and 3 does not.
    for (uint16_t first = 0; first <= 3; ++first) {
        Focus(0, first, 1);
        EXPECT_EQ(Cond(VIF_This_emon_is_gn_and_Users), first <= 2 ? 1 : 0) << first;
    }
    // The model by the first eight characters of the slot's key.
    std::strcpy(device_slot[2].model_key, "EM24-AV5XYZ");
    // Slot numbers start at 1, so these keys belong to slots 3 and 4. The first matches although
    // its key goes on after the eighth character; the second differs in exactly the eighth. Slots
    // 0 and 11 have no entry to compare.
    std::strcpy(device_slot[3].model_key, "EM24-AV7");
    const struct {
        int32_t slot;
        uint8_t ct_vt;
    } cases[] = {{3, 1}, {4, 0}, {0, 0}, {11, 0}};
    for (const auto& c : cases) {
        cur_dim[DK_DFILE] = c.slot;
        EXPECT_EQ(Cond(VIF_This_emon_is_generic_meter_CT_VT), c.ct_vt) << c.slot;
    }
    cur_dim[DK_DFILE] = 3;
    // Slot 3 still holds the matching key. The meter's type, no longer 5, is what makes the answer
    // false.
    Set(2, emon_is_an_emon, 1);
    EXPECT_EQ(Cond(VIF_This_emon_is_generic_meter_CT_VT), 0);
}

// While no meter is chosen for demand limiting, every meter may be offered. Once meter 3 is
// chosen, meter 2 is refused and meter 3 is the one in use.
TEST_F(ScreenConditions, DemandLimitingMeterAndHistoryDays)
{
    cur_dim[DK_EM] = 2;
    EXPECT_EQ(Cond(VIF_No_emon_or_this_emon), 1);
    Set(3, dlim_use_emon);
    EXPECT_EQ(Cond(VIF_No_emon_or_this_emon), 0);
    cur_dim[DK_EM] = 3;
    EXPECT_EQ(Cond(VIF_This_emon_for_demand_limiting), 1);
    EXPECT_EQ(Cond(VIF_Any_emon_days), 0);
    Emon_hist_stat_set(EMON_STAT_COUNT, 4);   // the last history selection found four days
    EXPECT_EQ(Cond(VIF_Any_emon_days), 1);
    EXPECT_EQ(Cond(VIF_No_emon_days), 0);
}

TEST_F(ScreenConditions, LightingPanelsOfAPanelList)
{
    Set(2, lite_num_of_panels);
    Set(1, lite_num_of_cutlers);
    // In a panel list the row number is itself the raw index, so element 0 belongs to no row here.
    // In the alarm lists above, row 1 is element 0.
    pv::raw::list_nodetype(1) = BDPT_KIND_LP;    // row 1
    pv::raw::list_nodetype(2) = BDPT_KIND_CH;   // row 2
    pv::raw::list_nodetype(3) = BDPT_KIND_LP;    // row 3
    pv::raw::list_nodetype(4) = BDPT_KIND_LP;    // row 4, beyond the panels
    // Two panels and one cutler allow three rows. Row 4 has a valid panel kind and is hidden by
    // the sum of the two counts alone, for both the panel and the cutler members.
    const struct {
        uint16_t row;
        uint8_t square_d, cutler;
    } cases[] = {{1, 1, 0}, {2, 0, 1}, {3, 1, 0}, {4, 0, 0}};
    for (const auto& c : cases) {
        Row(c.row);
        EXPECT_EQ(Cond(VIF_SquareD_AS_type), c.square_d) << c.row;
        EXPECT_EQ(Cond(VIF_Number_of_lps_and_not_cutler), c.square_d) << c.row;
        EXPECT_EQ(Cond(VIF_Number_of_lps_and_cutler), c.cutler) << c.row;
        EXPECT_EQ(Cond(VIF_Not_SquareD_AS_type), c.cutler) << c.row;
    }
    // A count loaded beyond the list: rows past its last entry read nothing.
    const uint32_t faults = pv::index_faults;
    pv::lite_num_of_panels() = 255;
    pv::lite_num_of_cutlers() = 255;
    Row(600);
    EXPECT_EQ(Cond(VIF_SquareD_AS_type), 0);
    EXPECT_EQ(pv::index_faults, faults);
}

// ---------------------------------------------------------------------------------------------
// System, users, lists and history display.

TEST_F(ScreenConditions, ListCountsAndTheirPaging)
{
    // Two kinds of member are told apart here. List_count ends the paging when its row has no
    // entry, whereas the two after it answer false and leave the next page as it was.
    Page(1, 5);
    Row(1);
    Paging_on();
    EXPECT_EQ(Cond(VIF_List_count), 0);
    EXPECT_TRUE(Paging_ended());
    Paging_on();
    EXPECT_EQ(Cond(VIF_List_count_and_action_needed), 0);
    EXPECT_EQ(Cond(VIF_List_not_scanning), 0);
    EXPECT_FALSE(Paging_ended());
    // A disabled entry within the count: false, and the list pages on.
    Set(3, list_count);
    Set(0, list_enable, 2);
    Row(2);
    EXPECT_EQ(Cond(VIF_List_enable), 0);
    EXPECT_FALSE(Paging_ended());
    Row(4);
    EXPECT_EQ(Cond(VIF_List_enable), 0);
    EXPECT_TRUE(Paging_ended());
    // Seven modem log entries at five rows a page: the second page shows two.
    Set(7, comi_count, 1);
    // Page 2 starts at entry 6, so rows 1 and 2 are entries 6 and 7. The rows after them are
    // empty, and each one ends the paging by itself.
    Page(2, 5);
    for (uint16_t row = 1; row <= 5; ++row) {
        Row(row);
        Paging_on();
        EXPECT_EQ(Cond(VIF_Modem_log_count), row <= 2 ? 1 : 0) << row;
        EXPECT_EQ(Paging_ended(), row > 2) << row;
    }
}

// Node 2 is detected and selected from the start, yet its row stays hidden while the list is
// empty. Raising the count to 3 is the one change that shows it.
TEST_F(ScreenConditions, NetworkNodesBeyondTheDetectedOnesAreNotSelected)
{
    Set(2, smgt_jtc_select_node, 2);
    pv::smgt_jtc_detected_ip(1, 1) = 0x0A000002;
    Page(1, 5);
    Row(2);
    EXPECT_EQ(Cond(VIF_Snmp_list_node_config_enable), 0);   // beyond the list
    Set(3, list_count);
    EXPECT_EQ(Cond(VIF_Snmp_list_node_config_enable), 1);
    // A count loaded beyond the 250 detected nodes: the entries past them read nothing.
    const uint32_t faults = pv::index_faults;
    pv::list_count() = 600;
    // The sum is (51 - 1) x 5 + 1 = 251, one past the detected nodes but well inside the count of
    // 600, so the count check alone would let it through.
    Page(51, 5);   // entries 251 to 255
    Row(1);
    EXPECT_EQ(Cond(VIF_Snmp_list_node_config_enable), 0);
    EXPECT_EQ(pv::index_faults, faults);
}

// The members count the filled slots of one kind and show that many rows. Point 12 stands in two
// slots, so digital has rows 1 and 2; point 30 stands in one, so analog has row 1. The slots with
// 0 and 700 add to neither.
TEST_F(ScreenConditions, HistoryDisplaySlotsByKind)
{
    const int32_t points[] = {0, 12, 700, 12, 30};
    for (int32_t k = 0; k < 5; ++k)
        pv::hist_disp_dp(k, 1) = static_cast<uint16_t>(points[k]);
    pv::raw::hist_ldp_node_type(11) = BDPT_KIND_RO;   // point 12 digital
    pv::raw::hist_ldp_node_type(29) = BDPT_KIND_SI;   // point 30 analog
    Set(1, hist_disp_auto_view);
    const struct {
        uint16_t row;
        uint8_t digital, analog;
    } cases[] = {{1, 1, 1}, {2, 1, 0}, {3, 0, 0}};
    for (const auto& c : cases) {
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Num_hist_display_digital), c.digital) << c.row;
        EXPECT_EQ(Cond(VIF_Num_hist_display_analog), c.analog) << c.row;
    }
    // A view that is neither 0 nor 1 counts nothing.
    const uint32_t faults = pv::index_faults;
    // The view is an index into the slot table, so a loaded value of 2 has to be refused before a
    // slot is read. It is written directly for that reason.
    pv::hist_disp_auto_view() = 2;
    Row(1);
    EXPECT_EQ(Cond(VIF_Num_hist_display_digital), 0);
    EXPECT_EQ(Cond(VIF_Num_hist_display_analog), 0);
    EXPECT_EQ(pv::index_faults, faults);
}

// Whether bnum is 0 and whether top is set give four combinations, and each shows one row of its
// own. All the rows around them are tried, so a second row showing by mistake would fail.
TEST_F(ScreenConditions, AuditEntryViewRows)
{
    const struct {
        int32_t bnum, top;
        uint16_t row;   // the one row shown
    } cases[] = {{0, 1, 101}, {5, 1, 104}, {5, 0, 105}, {0, 0, 108}};
    for (const auto& c : cases) {
        pv::audt_view_bnum() = static_cast<uint16_t>(c.bnum);
        pv::audt_view_top() = static_cast<uint8_t>(c.top);
        for (uint16_t row : {0, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109}) {
            Row(row);
            EXPECT_EQ(Cond(VIF_Viewing_audit_entry), row == c.row ? 1 : 0) << c.bnum << c.top << "/" << row;
        }
    }
}

TEST_F(ScreenConditions, UnitsConnectionsAndLevels)
{
    Set(3, syst_num_of_connected_units);
    // Level 0 is stored for connection 2 only. That is why both supervisor members follow the
    // connection and not the row, as the case with connection 2 and row 1 shows.
    Set(0, syst_auth_level, 2);
    const struct {
        int32_t uconn;
        uint16_t row;
        uint8_t this_46, supervisor;
    } cases[] = {{0, 0, 0, 0}, {2, 2, 1, 1}, {2, 1, 0, 1}, {1, 1, 1, 0},
                 {5, 5, 1, 0}};   // no connection 5: no level, the row compared as it stands
    for (const auto& c : cases) {
        this_uconn = c.uconn;
        Row(c.row);
        EXPECT_EQ(Cond(VIF_This_46), c.this_46) << c.uconn << "/" << c.row;
        EXPECT_EQ(Cond(VIF_Supervisor), c.supervisor) << c.uconn;
        EXPECT_EQ(Cond(VIF_Supervisor_plus), c.supervisor) << c.uconn;
    }
    // Level 7 (view only) on connection 1: the authorisation row 7 shows; no connection shows none.
    this_uconn = 1;
    Row(7);
    EXPECT_EQ(Cond(VIF_Auth_level), 1);
    this_uconn = 0;
    EXPECT_EQ(Cond(VIF_Auth_level), 0);
    // Connection 2 on row 2 was true with three connected units. With two, the same pair gives
    // false, so the member also depends on how many units are connected.
    Set(2, syst_num_of_connected_units);
    this_uconn = 2;
    Row(2);
    EXPECT_EQ(Cond(VIF_This_46), 0);
}

TEST_F(ScreenConditions, CalculatedPointsAndTheSilentDenial)
{
    EXPECT_EQ(Cond(VIF_Unused_calc_points), 1);
    // All 96 points are taken first. Then only the last is freed, which shows that the search runs
    // to the end of the table.
    for (int32_t k = 0; k < 96; ++k)
        pv::cal_formula_units(k) = 2;
    EXPECT_EQ(Cond(VIF_Unused_calc_points), 0);
    pv::cal_formula_units(95) = 0;
    EXPECT_EQ(Cond(VIF_Unused_calc_points), 1);
    // Point 96 is still free, so the silent denial alone turns the answer to false: it outranks
    // the search.
    edit_denied_phrase = 4;   // the silent denial
    EXPECT_EQ(Cond(VIF_Unused_calc_points), 0);
}

TEST_F(ScreenConditions, SingleDigitComparesSigned)
{
    // The field's parameter at its first index and the row: a signed value below 10.
    const int32_t values[] = {-5, 9, 10};
    const uint8_t shown[] = {1, 1, 0};
    for (int k = 0; k < 3; ++k) {
        // The raw element (1, 0) is the parameter at indexes 2 and 1, the pair given to Focus
        // below. Read as unsigned, -5 would be a huge number and would not count as a single
        // digit.
        pv::raw::emon_total_consumption(1, 0) = values[k];
        Focus(emon_total_consumption, 2, 1);
        EXPECT_EQ(Cond(VIF_Single_digit), shown[k]) << values[k];
    }
    // With no field in focus there is no parameter to read, and the member must answer 0 without
    // following the pointer.
    global_v_fld = nullptr;
    EXPECT_EQ(Cond(VIF_Single_digit), 0);
}

TEST_F(ScreenConditions, UndoAndRedoFollowTheRing)
{
    // The ring needs a size and its two callbacks before it can step. They do nothing here, so the
    // test sees only how the ring keeps its place.
    undo_ring.size = 10;
    undo_ring.save = [] {};
    undo_ring.restore = [] {};
    EXPECT_EQ(Cond(VIF_Undoable), 0);
    EXPECT_EQ(Cond(VIF_Redoable), 0);
    undo_ring.step = 0;   // an edit records a state
    Ring_browse_step();
    EXPECT_EQ(Cond(VIF_Undoable), 1);
    EXPECT_EQ(Cond(VIF_Redoable), 0);
    // Only one edit was recorded, so one step back uses up the undo and leaves a single redo. The
    // step forward after it restores the former answers.
    undo_ring.step = -1;   // undo
    Ring_browse_step();
    EXPECT_EQ(Cond(VIF_Undoable), 0);
    EXPECT_EQ(Cond(VIF_Redoable), 1);
    undo_ring.step = 1;    // redo
    Ring_browse_step();
    EXPECT_EQ(Cond(VIF_Undoable), 1);
    EXPECT_EQ(Cond(VIF_Redoable), 0);
}

TEST_F(ScreenConditions, FixedAnswersAndTheProduct)
{
    EXPECT_EQ(Cond(VIF_Is_windows), 1);
    EXPECT_EQ(Cond(VIF_Is_real_81), 0);
    EXPECT_EQ(Cond(VIF_Is_real_81_with_modem), 0);
    EXPECT_EQ(Cond(VIF_Is_development_code), 0);
    EXPECT_EQ(Cond(VIF_Is_tradeshow_code), 0);
    unit_type = UNIT_TYPE_CONTROLLER;
    EXPECT_EQ(Cond(VIF_Unit_type_81), 1);
    EXPECT_EQ(Cond(VIF_Unit_type_46), 0);
    // The modem is custom above brand 8, or while the service mode is open.
    Set(9, comm_modem_brand);
    EXPECT_EQ(Cond(VIF_Modem_is_custom), 1);
    Set(8, comm_modem_brand);
    EXPECT_EQ(Cond(VIF_Modem_is_custom), 0);
    // The brand is 8 at this point, which gave false just above, so the open service mode is the
    // only reason for the answer 1.
    back_door_open = 1;
    EXPECT_EQ(Cond(VIF_Modem_is_custom), 1);
}

// ---------------------------------------------------------------------------------------------
// The families of these members.

TEST_F(ScreenConditions, NoMemberOfTheseScreensIsLeftOnTheInertBody)
{
    // The names are compared exactly with the family column of cond_rows. A misspelt one would
    // match no row and check nothing, which the total at the end brings to light.
    const char* const families[] = {"alarm_screens", "refrigeration_screens", "circuit_screens",
                                    "hvac_screens", "meters", "system"};
    std::ifstream in(SCREENS_INERT_MEMBERS);
    ASSERT_TRUE(in.good()) << SCREENS_INERT_MEMBERS;
    std::set<int32_t> inert;
    std::string line;
    // The file is read as one member id on each line. std::stoi throws on a line that does not
    // begin with a number, an empty one included, and the test then fails.
    while (std::getline(in, line))
        inert.insert(std::stoi(line));
    int32_t rows = 0;
    for (const COND_ROW& r : cond_rows)
        for (const char* f : families)
            if (std::strcmp(r.family, f) == 0) {
                ++rows;
                EXPECT_EQ(inert.count(r.id), 0u) << r.id << " " << r.name;
            }
    // The total keeps the check from passing on too few rows, for instance when a family is
    // renamed. It has to be changed together with the table when members join or leave these
    // families.
    EXPECT_EQ(rows, 472);
}

}  // namespace
