// Alarm set-up from the screens: configuration rows written back into the alarm slots, the action
// rule, routing and single-alarm actions, the test alarm, 59x limits and the suspensions; and the
// presence of every alarm, history and audit member in the tables.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "alarm/alarmcheck.h"
#include "alarm/alarmlog.h"
#include "db/changes/chg_cmd.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "screens/alarms/alarmlogs.h"
#include "screens/common/pointlist.h"
#include "system/nodemsg.h"
#include "tests/screens/alarm_screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

// Drives alarm set-up through the screens' put functions and checks what ends up in the database,
// on the message line, in the message box or in the messages to another task. A test seeds a list
// row or plant values, shows a screen, focuses a field, loads the entered value and then calls Put
// with the function under test. All these steps work on global state (cur_dim, the pv tables,
// field_value, refresh_mode), so their order counts: a put acts on the field and value set last.
// Two tests follow the data further, into the alarm log and into the payload for a field
// controller.
constexpr MMI_ID SCREEN_OWN_EVAP = 7099;
constexpr MMI_ID SCREEN_MISC_DIGI = 7103;
constexpr MMI_ID SCREEN_59X = 6809;
constexpr MMI_ID SCREEN_ALARM_SERVICE = 7054;

// Case_row supplies the row, Edit makes one complete integer entry on it, and Message_is reads the
// outcome from the message line. Tests that need another put function, a float or a text call
// Show, Focus and Put themselves.
class AlarmSetup : public AlarmScreensTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the alarm change services are then installed on top of
        // it for each test of this class.
        AlarmScreensTest::SetUp();
        Alarm_chg_services_install();
    }
    // Row 1 of the list: the high case-temperature alarm of case (1, 1, 1), no slot yet.
    static void Case_row()
    {
        pv::list_class() = 9;
        pv::list_count() = 1;
        pv::raw::list_lkup(0) = 38;
        pv::raw::list_arg1(0) = 1;
        pv::raw::list_arg2(0) = 1;
        pv::raw::list_arg3(0) = 1;
        pv::raw::list_level(0) = 0;
        pv::raw::list_enable(0) = 2;
        // 65535 marks a row without a slot. Tests use it to tell whether an apply took place: the
        // value stays as long as no slot has been assigned.
        pv::raw::list_cfgidx(0) = 65535;
        pv::raw::list_action(0) = 1;
        // The selected suction group and circuit agree with list_arg1 and list_arg2, so the screen
        // and the row mean the same circuit.
        cur_dim[DK_SG] = 1;
        cur_dim[DK_CT] = 1;
    }
    // Enters v in row 1 of field pnum and applies it with PUF_Alarm_configure. The screen, the
    // focus and the value must all be in place before the put, which takes no arguments of its
    // own.
    void Edit(MMI_ID screen, uint16_t pnum, int32_t v)
    {
        Show(screen);
        Focus(pnum, 0, 1);
        Int_value(v);
        // Cleared right before the put, so that a nonzero value afterwards comes from the put and
        // not from showing the screen. Two tests take 0 as the sign that the put ended early.
        refresh_mode = 0;
        Put(PUF_Alarm_configure);
    }
    // With start position 0, rfind can match only at the beginning, so this is a prefix test: the
    // line may go on after the text. An empty text would match any line.
    static bool Message_is(const char* text) { return std::string(msg_line.text).rfind(text, 0) == 0; }
};

// The alarm configuration of a DERU circuit's case controllers names each alarm whole, the
// longest (a sensor's failure) among them, beside its action and set point.
TEST_F(AlarmSetup, DeruAlarmsShowTheirWholeNames)
{
    // Rows 5 to 17 are 13 screen lines, one for each of the 13 definitions seeded below, so
    // LAST_ROW and DEFS have to change together.
    constexpr int32_t FIRST_ROW = 5, LAST_ROW = 17, NAME_WIDTH = 24;
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    Screen_goto(SCN_01_1087);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_01_1087);
    // The controllers' alarm definitions, one row each, as the list of the circuit holds them.
    constexpr int32_t FIRST_DEF = 141, DEFS = 13;
    // Seeded after the screen has been entered, so that these rows, definitions 141 to 153,
    // replace whatever the entry left in the list.
    pv::list_count() = DEFS;
    for (int32_t i = 0; i < DEFS; ++i) {
        pv::raw::list_lkup(i) = static_cast<uint16_t>(FIRST_DEF + i);
        pv::raw::list_enable(i) = 2;
        pv::raw::list_cfgidx(i) = 65535;
    }
    // Asks for the values alone and does not enter the screen again, which leaves the seeded list
    // in place.
    Refresh_request(REFRESH_VALUES);
    Mmi_refresh_screen();
    std::set<std::string> names;
    for (int32_t r = FIRST_ROW; r <= LAST_ROW; ++r) {
        // Trailing blanks are cut off. For a row of blanks find_last_not_of gives npos, and npos +
        // 1 wraps to 0, so the name becomes an empty string.
        std::string name = Row(r).substr(0, NAME_WIDTH);
        names.insert(name.substr(0, name.find_last_not_of(' ') + 1));
    }
    // A name cut short on the screen would enter the set in its short form and the whole name
    // would count 0. "Defrost Term sensor fail" has 24 characters and fills NAME_WIDTH exactly.
    // The set makes the check independent of the row order.
    for (const char* whole : {"Defrost Term sensor fail", "Discharge sensor fail", "Coil Out sensor fail"})
        EXPECT_EQ(names.count(whole), 1u) << whole << "\n" << Row(FIRST_ROW);
}

TEST_F(AlarmSetup, CaseLimitEnteredInCelsiusTripsTheAlarmCheck)
{
    Db_putval(2, syst_mmiunits_pres);
    Db_putval(4, syst_mmiunits_temp);
    Case_row();
    constexpr int32_t POINT = 5;
    Db_putval(1, anlg_value_type, DB_IDX_POINT, POINT);   // a temperature in degrees F
    pv::raw::list_bpindex(0) = POINT;
    Show(SCREEN_OWN_EVAP);
    Focus(list_setpoint, 0, 1);
    // With the units chosen above, this is 4.0 degrees C: 4.0 x 1.8 + 32 = 39.2 degrees F, stored
    // as 392 tenths.
    Float_value(4.0);
    Put(PUF_Alarm_configure);
    const int32_t slot = pv::list_cfgidx(0);
    // Stops the test here when no slot was assigned, because 65535 would be used as an index in
    // the next line.
    ASSERT_NE(slot, 65535);
    EXPECT_EQ(pv::acfg_setpoint(slot), 392);   // tenths of a degree F
    EXPECT_EQ(refresh_mode, REFRESH_REDRAW);
    // The limit itself does not trip: 39.2 equals the stored 392 tenths and gives 0, while 39.3
    // lies above it and gives 1.
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_CASE_TEMP, 1, 1, 1, 39.2), 0);
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_CASE_TEMP, 1, 1, 1, 39.3), 1);
    // The trip goes to the alarm task once its delay has run; its handler logs it, and the entry
    // shows in the active view.
    Capture_task(ALRM_ID);
    std::vector<MSG_BUF> msgs;
    // Each pass is one simulated second in which the high temperature is reported again. The loop
    // ends with the first captured message; the bound of 3600 passes turns a message that does not
    // come into a failed size check instead of an endless loop.
    for (int32_t s = 0; s < 3600 && msgs.empty(); ++s) {
        Alarm_tick_1s();
        Alarm_check(ALARM_DEF_HI_CASE_TEMP, 1, 1, 1, 39.3);
        msgs = Sent();
    }
    ASSERT_EQ(msgs.size(), 1u);
    // Capturing collects the message without handling it, so the test passes it to the handler
    // itself before it looks at the log.
    Alarm_event_dispatch(&msgs[0]);
    ASSERT_EQ(pv::alog_count(), 1);
    const int32_t e = Alarm_log_newest();
    EXPECT_EQ(pv::alog_lookup(e), ALARM_DEF_HI_CASE_TEMP);
    EXPECT_TRUE(Alarm_entry_in_view(e, 0));
}

TEST_F(AlarmSetup, PriorityOnA59xScreenWithoutControllersDoesNothing)
{
    Case_row();
    Edit(SCREEN_59X, list_enable, 3);
    // The row keeps the 2 from Case_row and refresh_mode keeps the 0 from Edit, so the put ended
    // before it stored anything or asked for a redraw.
    EXPECT_EQ(pv::list_enable(0), 2);
    EXPECT_EQ(refresh_mode, 0);
}

TEST_F(AlarmSetup, SameActionAgainEndsThePut)
{
    Case_row();
    // Case_row already holds action 1, so this entry changes nothing and the put must end before
    // it assigns a slot.
    Edit(SCREEN_OWN_EVAP, list_action, 1);
    EXPECT_EQ(refresh_mode, 0);
    EXPECT_EQ(pv::list_cfgidx(0), 65535);
}

TEST_F(AlarmSetup, ActionRule)
{
    Case_row();
    Edit(SCREEN_OWN_EVAP, list_action, 12);   // above 8 without the extra actions: not stored
    EXPECT_EQ(pv::list_action(0), 1);
    // The extra actions raise the upper limit: 12 is now stored, while 16 is still too high and
    // leaves the 12 in place.
    pv::acfg_use_s5_extra_action() = 1;
    Edit(SCREEN_OWN_EVAP, list_action, 12);
    EXPECT_EQ(pv::list_action(0), 12);
    Edit(SCREEN_OWN_EVAP, list_action, 16);
    EXPECT_EQ(pv::list_action(0), 12);
}

TEST_F(AlarmSetup, ActionOfAnActiveAlarmOpensTheBox)
{
    Case_row();
    // The log entry carries the definition and the three arguments of the list row, which is what
    // makes the row's alarm an active one.
    pv::raw::alog_lookup(0) = ALARM_DEF_HI_CASE_TEMP;
    pv::raw::alog_arg1(0) = 1;
    pv::raw::alog_arg2(0) = 1;
    pv::raw::alog_arg3(0) = 1;
    pv::raw::alog_status(0) = 1;
    pv::alog_count() = 1;
    pv::alog_cursor() = 1;
    Edit(SCREEN_OWN_EVAP, list_action, 3);
    // The old action stays while the question is open.
    EXPECT_EQ(pv::list_action(0), 1);
    ASSERT_TRUE(draw_messagebox);
    // Key 2 leaves the box standing; key 1 is the one that asks for it to be erased.
    EXPECT_EQ(messagebox_key_cb('2'), 0);
    EXPECT_EQ(erase_messagebox, 0);
    messagebox_key_cb('1');
    EXPECT_EQ(erase_messagebox, 1);
}

TEST_F(AlarmSetup, CyclesAndPpmLimits)
{
    Case_row();
    // An entry of 25 is not refused but cut to 9.
    Edit(SCREEN_MISC_DIGI, list_cycles, 25);
    EXPECT_EQ(pv::list_cycles(0), 9);
    pv::raw::list_lkup(0) = 180;
    Edit(SCREEN_OWN_EVAP, list_setpoint, 125);
    // The integer 125 is taken as tenths and reads back as 12.5. Db_getfval counts rows from 1 and
    // the pv accessors from 0, so index 1 here and index 0 above are the same row.
    EXPECT_FLOAT_EQ(Db_getfval(list_setpoint, 1), 12.5f);
}

TEST_F(AlarmSetup, MiscLevelChoosesDefinitionAndLevel)
{
    Case_row();
    pv::raw::list_nodetype(0) = BDPT_KIND_OI;
    Show(SCREEN_MISC_DIGI);
    // The field has no parameter number, so the target must come from the row: for a row of kind
    // OI, entry 1 chooses definition 83 and level 10.
    Focus(0, 0, 1);
    Int_value(1);
    Put(PUF_Put_alarm_misc_level);
    EXPECT_EQ(pv::list_lkup(0), 83);
    EXPECT_EQ(pv::list_level(0), 10);
}

TEST_F(AlarmSetup, AllActionsAndSingleActions)
{
    Show(SCREEN_ALARM_SERVICE);
    Focus(acfg_all_actions);
    Int_value(12);
    // Kept to show that no audit record is added. The 12 is cut to 8 here, unlike the action of a
    // list row, which keeps its old value when the entry is too high.
    const int32_t before = Audit_record_number(Audit_newest_entry());
    Put(PUF_Put_all_alarm_actval);
    EXPECT_EQ(pv::acfg_all_actions(), 8);
    EXPECT_EQ(Audit_record_number(Audit_newest_entry()), before);

    pv::acfg_use_s5_extra_action() = 1;
    Focus(alms_ramdisk_full_action);
    Int_value(12);
    Put(PUF_Put_alarm_action);
    EXPECT_EQ(pv::alms_ramdisk_full_action(), 12);
}

TEST_F(AlarmSetup, UsesNamesAndInhibit)
{
    Focus(acfg_action_use, 21, 21);
    std::snprintf(field_value.mmi_fld_text, sizeof field_value.mmi_fld_text, "Buzzer");
    field_value.mmi_fld_kind = FV_TEXT;
    Put(PUF_Put_alrm_uses_name);
    // The element decides where the name goes: element 14 of acfg_action_use ends up as
    // comm_phone_name 2, which is read back below. The value kind is still text from the first
    // entry.
    Focus(acfg_action_use, 14, 14);
    std::snprintf(field_value.mmi_fld_text, sizeof field_value.mmi_fld_text, "Office");
    Put(PUF_Put_alrm_uses_name);
    char name[64] = {};
    Db_gets(name, comm_phone_name, 2);
    EXPECT_STREQ(name, "Office");

    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    // Each put moves the stored value on: 3 becomes 4, but 2 goes back to 0 and does not reach 3.
    // The starting value is stored anew for each pass.
    for (auto [before, after] : {std::pair{3, 4}, std::pair{2, 0}}) {
        Db_putval(before, rfct_mon_pt_alrm_inhibit, 1, 1);
        Focus(0, 0, 1);
        Put(PUF_Put_mon_pt_alrm_inhibit);
        EXPECT_EQ(Db_getval(rfct_mon_pt_alrm_inhibit, 1, 1), after) << before;
    }
}

TEST_F(AlarmSetup, SetAllActionsOnlyOnKeyOne)
{
    Put(PUF_Set_alarm_actions);
    ASSERT_TRUE(draw_messagebox);
    const int32_t before = Audit_record_number(Audit_newest_entry());
    messagebox_key_cb('2');
    EXPECT_EQ(Audit_record_number(Audit_newest_entry()), before);
    // Key 2 has answered the first question without an audit record, so the put must ask again
    // before key 1 can confirm. The confirmed run adds exactly one record.
    Put(PUF_Set_alarm_actions);
    messagebox_key_cb('1');
    EXPECT_EQ(Audit_record_number(Audit_newest_entry()), before + 1);
    int32_t word0 = 0;
    // Copies the first 32-bit word of the command buffer, whatever the buffer's element type; it
    // holds the command number negated.
    std::memcpy(&word0, pv::dbsy_global_command(), sizeof word0);
    EXPECT_EQ(word0, -DB_CMD_ALARM_ACTIONS);
}

TEST_F(AlarmSetup, TestAlarmPriorityAndSuspensions)
{
    Show(SCREEN_ALARM_SERVICE);
    Focus(alms_test_alarm);
    Int_value(5);
    Put(PUF_Put_test_alrm_enab);
    EXPECT_EQ(pv::alms_test_alarm(), 0);

    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    dialog_screen = 7352;
    for (int32_t v : {0, 1}) {
        Focus(rfct_soft_alarm_override);
        Int_value(v);
        Put(PUF_Set_software_alarm_suspension);
    }
    EXPECT_EQ(Db_getval(refr_rack_alarm_override, 1), 0);
    dialog_screen = 0;

    Focus(refr_rack_alarm_duration);
    Int_value(30);
    Put(PUF_Set_rack_alarm_suspend_time);
    EXPECT_EQ(Db_getval(refr_rack_alarm_override, 1), 0);
    // While the override was 0, entering a duration did not start a suspension. With the override
    // at 2 the same put stores the 45 and moves the override to 3. The focus is still on the
    // duration field.
    Db_putval(2, refr_rack_alarm_override, 1);
    Int_value(45);
    Put(PUF_Set_rack_alarm_suspend_time);
    EXPECT_EQ(Db_getval(refr_rack_alarm_duration, 1), 45);
    EXPECT_EQ(Db_getval(refr_rack_alarm_override, 1), 3);
}

TEST_F(AlarmSetup, TestAlarmFromTheWebSaysSo)
{
    // Set around this one put: the audit text gets its web ending from it, and it is cleared at
    // once so that it does not mark anything later.
    web_put_active = 1;
    Put(PUF_Send_test_alarm);
    web_put_active = 0;
    char rows[8][AUDIT_LINE_SIZE] = {};
    const int32_t n = Audit_entry_rows(Audit_newest_entry(), 0, rows, 8);
    // Makes sure that the entry has a second row before rows[1] is compared.
    ASSERT_GE(n, 2);
    EXPECT_STREQ(rows[1], "Send Test Alarm (via Web/XML)");
}

TEST_F(AlarmSetup, NoNodeAddressNoRequest)
{
    pv::raw::list_bpindex(0) = 0;
    node_req.busy = NODE_REQ_IDLE;
    const uint8_t seq = msg_seq_num;
    Put(PUF_Send_59x_alarm_data);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    // An unchanged sequence number shows that no message number was used up, beside the request
    // state still being idle.
    EXPECT_EQ(msg_seq_num, seq);
    EXPECT_TRUE(Message_is(Phrase_text(MPH_Operation_Failed_QZC59x_input_denie)));
}

TEST_F(AlarmSetup, CaseLimitsGoDownToThe59xController)
{
    Capture_task(IOID_ID);
    constexpr int32_t SLOT = 3, NODE = 17, HI = 7;
    Plant_set_address(Bdpt_kind_from_number(4), SLOT, NODE);
    pv::raw::list_bpindex(0) = SLOT;
    Db_putval(HI, alma_hi_case_temp, DB_IDX_POINT, SLOT);
    Db_putval(65535, alma_lo_case_temp, DB_IDX_POINT, SLOT);
    Db_putval(20, alma_delay_after_defrost, DB_IDX_POINT, SLOT);
    // alma_hi_case_temp holds a slot index counted from 0, while Db_putfval counts elements from
    // 1; hence HI + 1.
    Db_putfval(38.5, acfg_setpoint, HI + 1);
    Db_putval(2, acfg_time_count, HI + 1);
    Db_putval(2, acfg_time_unit, HI + 1);   // hours: sent as minutes
    Put(PUF_Send_59x_alarm_data);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_EQ(node_req.code, 255);
    EXPECT_EQ(node_req.timeout, 35);
    auto msgs = Sent();
    ASSERT_EQ(msgs.size(), 1u);
    // The unit's own address forms the high byte of the destination and the node, 17, the low
    // byte.
    EXPECT_EQ(msgs[0].destination, this_81_addr * 256 + NODE);
    uint8_t want[OCTL_PAYLOAD_MAX] = {};
    // Builds the payload byte for byte, so the order of the items counts: the set point as item
    // 40, the delay of 2 x 60 = 120 minutes as item 43, the 20 after defrost as item 42, and item
    // 39 = 1. The low limit has no slot and adds nothing.
    int32_t n = Append_octl_float(want, 0, 4, 40, Db_getfval(acfg_setpoint, HI + 1));
    n = Append_octl_long(want, n, 4, 43, 120);
    n = Append_octl_long(want, n, 4, 42, 20);
    n = Append_octl_long(want, n, 4, 39, 1);
    EXPECT_EQ(Payload(msgs[0]), std::vector<uint8_t>(want, want + n));

    // Neither slot: only item 39 = 0.
    node_req.busy = NODE_REQ_IDLE;
    Db_putval(65535, alma_hi_case_temp, DB_IDX_POINT, SLOT);

    Put(PUF_Send_59x_alarm_data);
    msgs = Sent();
    ASSERT_EQ(msgs.size(), 1u);
    uint8_t only[OCTL_PAYLOAD_MAX] = {};
    const int32_t m = Append_octl_long(only, 0, 4, 39, 0);
    EXPECT_EQ(Payload(msgs[0]), std::vector<uint8_t>(only, only + m));
}

TEST_F(AlarmSetup, AFailedApplyShowsItAndALaterSuccessClearsTheLine)
{
    Case_row();
    pv::raw::list_lkup(0) = 250;   // no such definition: the row cannot be written
    Edit(SCREEN_OWN_EVAP, list_time_count, 5);
    EXPECT_TRUE(Message_is(Phrase_text(MPH_Operation_Failed)));
    EXPECT_EQ(pv::list_time_count(0), 5);   // the row keeps what was entered
    pv::raw::list_lkup(0) = 38;
    Edit(SCREEN_OWN_EVAP, list_time_count, 6);
    EXPECT_EQ(msg_line.text[0], 0);
}

TEST_F(AlarmSetup, ZoneDelayRefusedAppliesNothing)
{
    Case_row();
    pv::list_count() = 3;
    cur_dim[DK_AH] = 1;
    // List rows 2 and 3, at indexes 1 and 2, are the ones to which an accepted zone delay is
    // carried; row 1 belongs to the edited field.
    for (int32_t r = 1; r <= 2; ++r) {
        pv::raw::list_lkup(r) = 38;
        pv::raw::list_cfgidx(r) = 65535;
        pv::raw::list_enable(r) = 2;
    }
    Edit(7109, hvac_ct_alarm_delay, 300);   // beyond the byte: refused
    EXPECT_EQ(pv::list_time_count(1), 0);
    EXPECT_EQ(pv::list_time_count(2), 0);
    EXPECT_EQ(pv::list_cfgidx(1), 65535);
    Edit(7109, hvac_ct_alarm_delay, 5);
    EXPECT_EQ(Db_getval(hvac_ct_alarm_delay, 1), 5);
    EXPECT_EQ(pv::list_time_count(1), 5);
    EXPECT_EQ(pv::list_time_count(2), 5);
    EXPECT_EQ(pv::list_cfgidx(0), 65535);   // the row of the field itself is not applied
}

TEST_F(AlarmSetup, ThreeCaseSensorsApplyThreeSlots)
{
    Case_row();
    // The row starts on sensor 2, so a put that steps through sensors 1 to 3 and did not restore
    // the argument would be noticed below.
    pv::raw::list_arg3(0) = 2;
    Db_putval(3, rfct_num_of_sensors_per_circ, 1, 1);
    Edit(6810, list_time_count, 5);
    EXPECT_EQ(pv::list_arg3(0), 2);
    for (int32_t k = 1; k <= 3; ++k)
        EXPECT_NE(Db_getval(almr_hi_case_temp, 1, 1, k), 65535) << k;
}

TEST_F(AlarmSetup, ControlModuleCommAlarmIsStoredUnderKind17)
{
    // A point list of one entry made by hand: its kind leads to the first index, 17, of
    // alms_io_comm_error, and its index 4 to the second.
    bdpt_list_len = 1;
    bdpt_list[0] = BDPT_LIST_ENTRY{};
    bdpt_list[0].index[0] = 4;
    bdpt_list[0].kind = BDPT_KIND_CTL;
    Show(7064);
    flds_per_page = 0;
    Focus(0, 0, 1);
    Int_value(3);
    Put(PUF_Put_alrm_io_comm_enab);
    EXPECT_EQ(Db_getval(alms_io_comm_error, 17, 4), 3);
}

// Every put, init, key and button member of the alarm, history and audit screens has its body.
TEST_F(AlarmSetup, EveryMemberHasItsBody)
{
    const std::set<int32_t> inert = Inert_members();
    // An unreadable list could give an empty set, and each check below would then pass without
    // testing anything.
    ASSERT_TRUE(Inert_list_readable());
    const std::vector<int32_t> ids = {
        // configuration and actions
        6199, 6200, 6508, 6198, 6196, 6197, 6323, 6292, 8026, 8027, 8028, 8173, 6501, 6503, 6526, 6525, 6527,
        6507, 6517, 6506, 6332, 6333, 6394, 6395, 7916, 7917, 8171, 8102, 8168, 8167,
        // logs, test alarm, limits and suspension
        6509, 6201, 6093, 6094, 6095, 6512, 6398, 6194, 6085, 6295, 6307, 6308, 8024, 8025, 8172, 8029, 7945,
        6504, 6505, 6195, 6208, 6329, 6342, 6343, 6344, 6350,
        // history set-up, views and energy history
        6168, 8031, 6169, 8032, 8034, 6170, 6171, 8035, 6172, 6173, 8033, 8080, 8081, 8082, 8083, 8084, 6177,
        6178, 6179, 6180, 6181, 6182, 6183, 6193, 8212, 8233, 8036, 8037, 8063, 8064, 8065, 8066, 6218,
        // audit trail viewer
        6289, 7953, 8225, 6524};
    for (int32_t id : ids)
        EXPECT_EQ(inert.count(id), 0u) << id;
    // Guards the list itself: an id lost or added by accident changes the total.
    EXPECT_EQ(ids.size(), 93u);
}

}  // namespace
