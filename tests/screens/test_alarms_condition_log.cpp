// The alarm-log members over the real alarm log: alarms raised and cleared through the alarm task,
// acknowledged and cleared by hand as the log's commands do, counted by the list members of the
// three views, paged by the engine on the alarm log screen, and the detail screen closing once its
// alarm leaves the list it was opened from.  Logs the task cannot write (positions and counts out
// of range, a full log, free and unknown slots) are stored directly.
#include <gtest/gtest.h>

#include "alarm/alarmcheck.h"
#include "alarm/alarmlog.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/screens/conditions_test.h"

namespace {

constexpr int32_t VIEW_ACTIVE = 0, VIEW_ACKNOWLEDGED = 254, VIEW_CLEARED = 255;
constexpr int32_t USER = 3;          // who acknowledges
constexpr int32_t LEVEL_HIGH = 2;    // the slot's comparison: above the set point
constexpr int32_t SETPOINT = 400;    // 40.0 degrees, in tenths
constexpr double HOT = 50.0, COOL = 30.0;

class AlarmLogConditions : public Conditions {
protected:
    void SetUp() override
    {
        Conditions::SetUp();
        unit_type = UNIT_TYPE_CONTROLLER;
        Alarm_test_install();
        Alarm_test_start();
        Alarm_chg_services_install();
        cur_dim[DK_SG] = 1;
        cur_dim[DK_CT] = 1;
    }

    // The high case temperature of case ca of circuit ct, group 1, watched by slot 100 + ...
    static int32_t Slot_of(int32_t ct, int32_t ca) { return 100 + ct * 20 + ca; }
    static void Trip(int32_t ca, int32_t ct = 1)
    {
        Alarm_test_slot({.slot = Slot_of(ct, ca), .def = ALARM_DEF_HI_CASE_TEMP, .i1 = 1, .i2 = ct, .i3 = ca,
                         .level = LEVEL_HIGH, .setpoint = SETPOINT});
        ASSERT_EQ(Alarm_check(ALARM_DEF_HI_CASE_TEMP, 1, ct, ca, HOT), 1) << ca;
        Run_all_pending_tasks();
    }
    static void Condition_clears(int32_t ca, int32_t ct = 1)
    {
        ASSERT_EQ(Alarm_check(ALARM_DEF_HI_CASE_TEMP, 1, ct, ca, COOL), 0) << ca;
        Run_all_pending_tasks();
    }
    static int32_t Position(int32_t ca, int32_t ct = 1) { return Alarm_test_entry(ALARM_DEF_HI_CASE_TEMP, 1, ct, ca); }
    static void Acknowledge(int32_t ca)
    {
        ASSERT_EQ(Db_putval(USER, alog_acknowledge, Position(ca) + 1), DB_AOK);
        Run_all_pending_tasks();
    }
    static void Clear_by_hand(int32_t ca)
    {
        Alarm_cmd_clear_entry(Position(ca));
        Run_all_pending_tasks();
    }
    static void View(int32_t view) { ASSERT_EQ(Db_putval(view, list_dim1), DB_AOK); }

    // The entries the member counts, found as the last row it shows on one long page.
    int32_t Rows_shown(MMI_ID id)
    {
        Page(1, 0);
        int32_t n = 0;
        for (uint16_t row = 1; row <= 251; ++row) {
            Row(row);
            if (!Cond(id))
                break;
            n = row;
        }
        return n;
    }
};

TEST_F(AlarmLogConditions, AnEmptyLogShowsNoRowAndNoPage)
{
    Page(1, 5);
    total_pages = 9;
    for (uint16_t row = 1; row <= 5; ++row) {
        Row(row);
        Paging_on();
        EXPECT_EQ(Cond(VIF_Alarm_count), 0) << row;
        EXPECT_TRUE(Paging_ended()) << row;
    }
    EXPECT_EQ(total_pages, 0);
    EXPECT_EQ(Cond(VIF_Alarm_count_more_than_2), 0);
    EXPECT_EQ(Cond(VIF_Alarm_count_mntr), 0);
}

TEST_F(AlarmLogConditions, ElevenAlarmsMakeThreePagesOfFive)
{
    for (int32_t ca = 1; ca <= 11; ++ca)
        Trip(ca);
    View(VIEW_ACTIVE);
    const struct {
        int32_t page;
        uint16_t row;
        uint8_t shown;
    } cases[] = {{1, 1, 1}, {1, 5, 1}, {3, 1, 1}, {3, 2, 0}, {4, 1, 0}};
    for (const auto& c : cases) {
        Page(c.page, 5);
        Row(c.row);
        Paging_on();
        total_pages = -1;
        EXPECT_EQ(Cond(VIF_Alarm_count), c.shown) << c.page << "/" << c.row;
        EXPECT_EQ(total_pages, 3);
        EXPECT_EQ(Paging_ended(), c.shown == 0) << c.page << "/" << c.row;
    }
    EXPECT_EQ(Cond(VIF_Active_alarm_count), 0);   // page 4
    Page(1, 5);
    EXPECT_EQ(Cond(VIF_Active_alarm_count), 1);
    // Without rows per page the page count stays.
    Page(1, 0);
    total_pages = 7;
    Cond(VIF_Alarm_count);
    EXPECT_EQ(total_pages, 7);
}

TEST_F(AlarmLogConditions, EachViewCountsItsOwnEntries)
{
    Trip(1);                   // active
    Trip(2);                   // acknowledged while active
    Acknowledge(2);
    Trip(3);                   // acknowledged, then the condition cleared
    Acknowledge(3);
    Condition_clears(3);
    Trip(4);                   // the condition cleared unacknowledged: cleared by the clear
    Condition_clears(4);
    Trip(5);                   // acknowledged, cleared, and cleared by hand
    Acknowledge(5);
    Condition_clears(5);
    Clear_by_hand(5);
    ASSERT_NE(pv::alog_secs_man_cleared(Position(5)), 0);
    const struct {
        int32_t view;
        int32_t counted;
    } cases[] = {{VIEW_ACTIVE, 1}, {1, 1}, {VIEW_ACKNOWLEDGED, 2}, {VIEW_CLEARED, 2}};
    for (const auto& c : cases) {
        View(c.view);
        EXPECT_EQ(Rows_shown(VIF_Alarm_count), c.counted) << c.view;
        EXPECT_EQ(Rows_shown(VIF_Alarm_count_mntr), c.counted) << c.view;
        EXPECT_EQ(Cond(VIF_Alarm_count_more_than_2), c.counted >= 2 ? 1 : 0) << c.view;
    }
    // The acknowledged alarm whose condition cleared stays in the acknowledged view until it is
    // cleared by hand.
    Clear_by_hand(3);
    View(VIEW_ACKNOWLEDGED);
    EXPECT_EQ(Rows_shown(VIF_Alarm_count), 1);
    View(VIEW_CLEARED);
    EXPECT_EQ(Rows_shown(VIF_Alarm_count), 3);
}

TEST_F(AlarmLogConditions, EntriesOfFreedSlotsAreLeftOutOfTheListButNotOfTheCircuitsCount)
{
    Trip(1);
    Trip(2);
    Trip(3, 2);   // another circuit
    View(VIEW_ACTIVE);
    EXPECT_EQ(Rows_shown(VIF_Alarm_count), 3);
    pv::raw::acfg_enable(Slot_of(1, 2)) = 255;   // the slot of case 2 freed
    EXPECT_EQ(Rows_shown(VIF_Alarm_count), 2);
    EXPECT_EQ(Rows_shown(VIF_Alarm_count_mntr), 2);   // circuit 1's, whatever the slot
    cur_dim[DK_CT] = 2;
    EXPECT_EQ(Rows_shown(VIF_Alarm_count_mntr), 1);
    // A slot number beyond the slots is no free slot: the entry counts, and no slot is read.
    const uint32_t faults = pv::index_faults;
    pv::raw::alog_config_index(Position(1)) = 600;
    EXPECT_EQ(Rows_shown(VIF_Alarm_count), 2);
    EXPECT_EQ(pv::index_faults, faults);
}

TEST_F(AlarmLogConditions, TheWalkStartsBehindTheCursorAndVisitsEachPositionOnce)
{
    // The newest entry at position 249 (the cursor back at 0), the only one in view.
    pv::alog_count() = 1;
    pv::alog_cursor() = 0;
    pv::raw::alog_acknowledge(249) = 0;
    pv::raw::alog_acknowledge(0) = USER;
    View(VIEW_ACTIVE);
    EXPECT_EQ(Rows_shown(VIF_Alarm_count), 1);
    pv::raw::alog_acknowledge(249) = USER;
    pv::raw::alog_acknowledge(0) = 0;
    EXPECT_EQ(Rows_shown(VIF_Alarm_count), 0);
    // A full log: 250 alarms through the task, each counted once.
    constexpr int32_t CASES = 15;
    static_assert(CASES == DIM_SIZE_CA, "the fixture pins the plant's cases of a circuit");
    for (int32_t ct = 1; ct <= 17; ++ct)
        for (int32_t ca = 1; ca <= CASES && (ct - 1) * CASES + ca <= ALARM_LOG_SIZE; ++ca) {
            Alarm_test_slot({.slot = (ct - 1) * CASES + ca - 1, .def = ALARM_DEF_HI_CASE_TEMP, .i1 = 1, .i2 = ct,
                             .i3 = ca, .level = LEVEL_HIGH, .setpoint = SETPOINT});
            ASSERT_EQ(Alarm_check(ALARM_DEF_HI_CASE_TEMP, 1, ct, ca, HOT), 1);
            Run_all_pending_tasks();
        }
    ASSERT_EQ(pv::alog_count(), ALARM_LOG_SIZE);
    EXPECT_EQ(Rows_shown(VIF_Alarm_count), ALARM_LOG_SIZE);
    // Count and cursor as a loaded image may hold them: one walk round the log, no more.
    const uint32_t faults = pv::index_faults;
    pv::alog_count() = 255;
    pv::alog_cursor() = 255;
    EXPECT_EQ(Rows_shown(VIF_Alarm_count), ALARM_LOG_SIZE);
    EXPECT_EQ(pv::index_faults, faults);
}

TEST_F(AlarmLogConditions, AGenericNodesAlarmsNewestFirst)
{
    // The case's generic node, at address 23 of the field network.
    constexpr int32_t ADDRESS = 23;
    constexpr int32_t NODE_KIND_ARG = 17;   // the first argument of a node's communication error
    constexpr int32_t LEVEL_NORMAL = 2;
    cur_dim[DK_CA] = 1;
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfgn_addr, 1, 1, 1), DB_AOK);
    const int32_t node = Db_getval(rfgn_addr, 1, 1, 1);
    ASSERT_GT(node, 0);
    Plant_set_address(parm_def[Db_parm_index(rfgn_addr)].point_kind, node, ADDRESS);
    // Its alarms as the node layer posts them: a generic node alarm, another case's alarm, then
    // the node's communication error.
    pv::raw::almg_generic_qz2(node - 1, 0) = LEVEL_NORMAL;
    pv::raw::alms_io_comm_error(BDPT_KIND_GN, ADDRESS - 1) = LEVEL_NORMAL;
    Alarm_post_event(ALARM_DEF_GENERIC, node, 1, 0, ALARM_STATE_SET);
    Run_all_pending_tasks();
    Trip(2);
    Alarm_post_event(ALARM_DEF_IO_COMM_ERROR, NODE_KIND_ARG, ADDRESS, 0, ALARM_STATE_SET);
    Run_all_pending_tasks();
    ASSERT_EQ(pv::alog_count(), 3);
    View(VIEW_ACTIVE);
    cur_dim[DK_OCTL] = 0;
    Page(1, 5);
    Row(2);
    EXPECT_EQ(Cond(VIF_Alarm_count_QZ2), 1);
    EXPECT_EQ(cur_dim[DK_OCTL], node);
    EXPECT_EQ(pv::list_count(), 2);
    EXPECT_EQ(pv::list_pnum(0), 2);   // newest first: the communication error
    EXPECT_EQ(pv::list_pnum(1), 0);
    Row(3);
    EXPECT_EQ(Cond(VIF_Alarm_count_QZ2), 0);
    // Acknowledged, the node's alarms leave the active list.
    ASSERT_EQ(Db_putval(USER, alog_acknowledge, 1), DB_AOK);
    Row(2);
    EXPECT_EQ(Cond(VIF_Alarm_count_QZ2), 0);
    EXPECT_EQ(pv::list_count(), 1);
    // The node of another case, without alarms: an empty list, paging ends, the node is
    // selected all the same.
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfgn_addr, 1, 1, 2), DB_AOK);
    cur_dim[DK_CA] = 2;
    Row(1);
    Paging_on();
    EXPECT_EQ(Cond(VIF_Alarm_count_QZ2), 0);
    EXPECT_EQ(pv::list_count(), 0);
    EXPECT_TRUE(Paging_ended());
    EXPECT_EQ(cur_dim[DK_OCTL], Db_getval(rfgn_addr, 1, 1, 2));
}

TEST_F(AlarmLogConditions, DetailOfAnEntryBeyondTheLogIsNeitherShownNorClosed)
{
    const uint32_t faults = pv::index_faults;
    for (int32_t detail : {250, 255}) {
        pv::alog_alarm_detail() = static_cast<uint8_t>(detail);
        pv::syst_exit_screen() = 0;
        for (uint16_t row : {0, 1}) {
            Row(row);
            EXPECT_EQ(Cond(VIF_Alarm_acknowledged), 0) << detail << "/" << row;
            EXPECT_EQ(Cond(VIF_Alarm_cleared), 0) << detail;
            EXPECT_EQ(Cond(VIF_Alarm_disappeared), 0) << detail;
        }
        EXPECT_EQ(pv::syst_exit_screen(), 0);
    }
    EXPECT_EQ(pv::index_faults, faults);
}

class AlarmDetail : public AlarmLogConditions {
protected:
    // The detail screen of the alarm of case ca, opened from the log list in a view.
    void Open(int32_t ca, int32_t view)
    {
        View(view);
        ASSERT_EQ(Db_putval(Position(ca), alog_alarm_detail), DB_AOK);
        Screen_stack_reset();
        Show(SCN_04_1000);
        Screen_push(PUSH_NORMAL);
        Show(SCN_04_1001);
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_04_1001);
    }
    static void Refresh()
    {
        Refresh_request(REFRESH_VALUES);
        Mmi_refresh_screen();
    }
};

TEST_F(AlarmDetail, AcknowledgedOutOfTheActiveListTheScreenCloses)
{
    Trip(1);
    Open(1, VIEW_ACTIVE);
    Refresh();
    EXPECT_EQ(current_screen_moi, SCN_04_1001);
    Acknowledge(1);
    Refresh();
    EXPECT_EQ(current_screen_moi, SCN_04_1000);
    EXPECT_EQ(pv::syst_exit_screen(), 0);   // the refresh took the request
}

TEST_F(AlarmDetail, OpenedFromTheClearedListTheScreenStays)
{
    Trip(1);
    Condition_clears(1);
    Open(1, VIEW_CLEARED);
    Refresh();
    EXPECT_EQ(current_screen_moi, SCN_04_1001);
    // The acknowledge button is gone, the time of the acknowledgement shows.
    global_v_fld = nullptr;
    Focus(0, 0, 0);
    EXPECT_EQ(Cond(VIF_Alarm_acknowledged), 0);
    Focus(0, 0, 1);
    EXPECT_EQ(Cond(VIF_Alarm_acknowledged), 1);
    EXPECT_EQ(Cond(VIF_Alarm_cleared), 1);
    EXPECT_EQ(pv::syst_exit_screen(), 0);
}

TEST_F(AlarmDetail, ClearedByHandOutOfTheAcknowledgedListTheScreenCloses)
{
    Trip(1);
    Acknowledge(1);
    Open(1, VIEW_ACKNOWLEDGED);
    Refresh();
    EXPECT_EQ(current_screen_moi, SCN_04_1001);
    Condition_clears(1);   // still in the acknowledged list
    Refresh();
    EXPECT_EQ(current_screen_moi, SCN_04_1001);
    Clear_by_hand(1);
    Refresh();
    EXPECT_EQ(current_screen_moi, SCN_04_1000);
}

}  // namespace
