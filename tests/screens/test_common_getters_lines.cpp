// The line formatters of the node and point screens and the value formatters of the float,
// generic-node, schedule and history screens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/kvars.h"
#include "nodes/devslot.h"
#include "nodes/duplist.h"
#include "nodes/qz2mod.h"
#include "format/line_formats.h"
#include "format/value_formats.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"
#include "tests/screens/getters_test.h"

namespace {

using Lines = Getters;

std::string Str(const char* s) { return std::string(s); }

TEST_F(Lines, QZ2ModuleLines)
{
    pv::syst_81_cpu_type() = 1;   // real modules, not the simulated one
    QZ2_MOD_STATUS mod{};
    mod.type = 352;
    mod.status = 0;
    mod.reading[0] = 2500;
    Db_puta(&mod, dbsy_qz2_mod_status, 7, 2);
    char out[FV_TEXT_SIZE];
    Format_qz2_module_info(out, sizeof out, 7, 2, 3, false);
    // Module 2: an output module, its first reading and "N/A" for the others.
    EXPECT_EQ(Str(out).substr(0, 9), "2 8DO    ");
    EXPECT_NE(Str(out).find("2.5   N/A  N/A  N/A"), std::string::npos) << out;
    // A sub-module that has not reported shows stars; the wide line is cut at the buffer.
    mod.status = QZ2_NOT_REPORTED;
    Db_puta(&mod, dbsy_qz2_mod_status, 7, 2);
    Format_qz2_module_info(out, sizeof out, 7, 2, 3, true);
    EXPECT_NE(Str(out).find("***"), std::string::npos) << out;
    EXPECT_LT(std::strlen(out), sizeof out);
    // The simulated controller shows its fixed analog module.
    pv::syst_81_cpu_type() = 0;
    unit_type = UNIT_TYPE_CONTROLLER;
    Format_qz2_module_info(out, sizeof out, 7, 2, 3, false);
    EXPECT_EQ(Str(out).substr(0, 8), "2 8AI   ") << out;
}

TEST_F(Lines, DuplicateNodesShowWhenTheyWereLastHeardOf)
{
    pv::syst_current_tot_sec() = 1700000000;
    pv::syst_current_on_sec() = 100000;
    pv::raw::ndb_board_type(0) = '1';
    dup_node_list[0] = DUP_NODE_ITEM{3, 5, 0, '1', 1, {}};
    numDupes = 1;
    // Heard of 10 minutes ago: a time; 25 hours ago: a date.
    pv::dbsy_last_msg_time(BDPT_KIND_59X, 4) = 100000 - 600;
    Field(0, 0, 1);
    Page(1, 12);
    const std::string recent = Text(GEF_Get_duplicate_data);
    EXPECT_EQ(recent.substr(0, 5), "594  ");
    EXPECT_EQ(recent.substr(5, 2), " 3");      // no name: the subnet
    EXPECT_EQ(recent.substr(15, 3), "  5");
    EXPECT_EQ(recent[22], ':') << recent;
    EXPECT_EQ(recent[34], '*');
    EXPECT_EQ(recent.size(), 39u);
    pv::dbsy_last_msg_time(BDPT_KIND_59X, 4) = 100000 - 25 * 3600;
    const std::string old = Text(GEF_Get_duplicate_data);
    EXPECT_EQ(old[22], '/') << old;
    // Never heard of; past the list: empty.
    pv::dbsy_last_msg_time(BDPT_KIND_59X, 4) = 0;
    EXPECT_EQ(Text(GEF_Get_duplicate_data).substr(20, 8), "-- -- --");
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_duplicate_data), "");
}

TEST_F(Lines, ListPhrasesOnlyFromTheScreenLists)
{
    char out[32] = "kept";
    EXPECT_EQ(Copy_list_item_phrase(out, sizeof out, 0, 7374), 0);
    EXPECT_STREQ(out, "kept");
    EXPECT_EQ(Copy_list_item_phrase(out, sizeof out, 2, LIS_OFF_ON), 0);
    EXPECT_EQ(Copy_list_item_phrase(out, sizeof out, 1, LIS_OFF_ON), 1);
    EXPECT_STREQ(out, Phrase_text(FPH_On));
}

TEST_F(Lines, OnlineStateOfAPointsNode)
{
    char out[FV_TEXT_SIZE];
    // A sensor input with no address.
    const int32_t unassigned = Plant_free_point(BDPT_KIND_SI);
    Plant_set_address(BDPT_KIND_SI, unassigned, 0);
    EXPECT_EQ(Format_point_online_status(out, sizeof out, BDPT_KIND_SI, unassigned), 0);
    EXPECT_STREQ(out, Phrase_text(FPH_Config));
    // A relay output on board node 3, starting up.
    const int32_t relay = Plant_free_point(BDPT_KIND_RO);
    Plant_set_address(BDPT_KIND_RO, relay, 203);   // board point 0 of node 3
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_RO, relay);
    ASSERT_NE(rec.node, 0);
    pv::dbsy_node_status(BDPT_KIND_RO, rec.node - 1) = 2;
    EXPECT_EQ(Format_point_online_status(out, sizeof out, BDPT_KIND_RO, relay), 2);
    EXPECT_STREQ(out, Phrase_text(FPH_Startup));
    // Receiving a broadcast whose source is offline.
    pv::raw::digi_bcast(relay - 1) = 2;
    pv::dbsy_point_status_rcv(1, relay - 1) = 0;
    EXPECT_EQ(Format_point_online_status(out, sizeof out, BDPT_KIND_RO, relay), 0);
    EXPECT_STREQ(out, "Rec/Off");
}

TEST_F(Lines, GenericNodeDropListsAndHistoryMarks)
{
    DEVICE_SLOT* d = Dev_slot_define(2, "TEST", 0, 0);
    ASSERT_NE(d, nullptr);
    const int32_t values[] = {1, 2, 0x105};
    const char* const texts[] = {"One", "Two", "Five"};
    Dev_drop_define(2, 1, 3, values, texts);
    pv::raw::octl_generic_value(4, 9) = 5;                      // low byte 5: the third entry
    EXPECT_EQ(Gn_drop_list_index(1, 0, 9, 4), 2);
    pv::raw::octl_generic_value(4, 9) = 7;
    EXPECT_EQ(Gn_drop_list_index(1, 0, 9, 4), GN_NO_DROP_ENTRY);
    EXPECT_EQ(Gn_drop_list_index(10, 0, 9, 4), GN_NO_DROP_ENTRY);
    EXPECT_EQ(Gn_drop_list_index(1, 70, 9, 4), GN_NO_DROP_ENTRY);
    char out[16];
    EXPECT_STREQ(Format_hist_sentinel_text(out, sizeof out, HIST_MARK_NO_DATA), " -----");
    EXPECT_STREQ(Format_hist_sentinel_text(out, sizeof out, HIST_MARK_SUSPENDED), " Susp");
    EXPECT_STREQ(Format_hist_sentinel_text(out, sizeof out, HIST_MARK_OVERFLOW), " *****");
    EXPECT_STREQ(Format_hist_sentinel_text(out, sizeof out, HIST_MARK_EMPTY), "");
}

TEST_F(Lines, VersionAtTheEndOfAVersionText)
{
    struct CASE {
        const char* text;
        const char* version;
    };
    const CASE cases[] = {{"Ctrl 1.23", "v1.23"}, {"1.2.3", "v2.3"}, {"build 12.345.6789", "v?.??"}, {"nodots", "v?.??"},
                          {"a text that is far too long 1.0", "v?.??"}};
    for (const CASE& c : cases) {
        char text[48];
        std::strcpy(text, c.text);
        EXPECT_STREQ(Format_version_suffix(text, sizeof text), c.version) << c.text;
    }
}

// ---------------------------------------------------------------------------------------------
// Float, generic-node, schedule and history values.

TEST_F(Lines, FloatStateOfASuctionGroup)
{
    Rack(3, RFCT_TYPE_OWN_SENSORS);
    char out[FV_TEXT_SIZE];
    pv::syst_io_network_status() = 3;
    Format_gte_name_and_status(out, sizeof out, 1, 1, nullptr);
    EXPECT_STREQ(out, "No float - I/O scan in progress");
    pv::syst_io_network_status() = 255;
    Format_gte_name_and_status(out, sizeof out, 1, 1, nullptr);
    EXPECT_STREQ(out, "Float up (all satisfied)");
    // A fixture holds the float.
    pv::rfct_mlc_circuit(0) = 3;
    pv::rfct_mlc_case(0) = 1;
    Db_puts("1", refr_racks_id, 1);
    pv::raw::rfct_fixture_name_num(0, 2) = 0;
    Format_gte_name_and_status(out, sizeof out, 1, 1, nullptr);
    EXPECT_STREQ(out, "Float based on Meat Box 1A3");
    // Shares of a one-day period; an excluded circuit.
    pv::rfct_mlc_time_length() = 1;
    Db_putval(1, list_circ, 1);
    Db_putval(720, list_time, 1);
    pv::raw::rfct_mlc_include_circuit(0, 0) = 1;
    EXPECT_STREQ(Format_gte_value(out, sizeof out, 1, 1), "50.0%");
    Db_putval(2000, list_time, 1);
    EXPECT_STREQ(Format_gte_value(out, sizeof out, 1, 1), "100.0%");
    pv::raw::rfct_mlc_include_circuit(0, 0) = 0;
    EXPECT_STREQ(Format_gte_value(out, sizeof out, 1, 1), "N/A");
}

TEST_F(Lines, PackStateOnAGenericPackRack)
{
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    pv::refr_type_of_rack(0) = REFR_TYPE_OF_RACK_GENERIC;
    pv::syst_io_network_status() = 255;
    Node(Bdpt_kind_number(BDPT_KIND_GN), 9, 40, 0);
    pv::rfgn_pack(0) = 9;
    char out[FV_TEXT_SIZE];
    pv::dbsy_node_status(BDPT_KIND_GN, 39) = 0;
    EXPECT_EQ(Format_gte_bar(out, sizeof out, 1, 1, 2), 0);   // a row without circuit and case
    EXPECT_STREQ(out, " Pack Offline");
    pv::dbsy_node_status(BDPT_KIND_GN, 39) = 2;
    EXPECT_EQ(Format_gte_bar(out, sizeof out, 1, 1, 2), 0);
    EXPECT_STREQ(out, " Pack Startup");
    Format_gte_name_and_status(out, sizeof out, 1, 1, nullptr);
    EXPECT_STREQ(out, "No float - Pack offline");
    pv::refr_type_of_rack(0) = REFR_TYPE_OF_RACK_RACK;
    EXPECT_EQ(Format_gte_bar(out, sizeof out, 1, 1, 2), 1);
}

TEST_F(Lines, GenericNodeValuesByTheirTypeLetter)
{
    Dev_slot_define(3, "TEST", 0, 0);
    Dev_parm_define(3, 5, 'B', 0, 0, 0, "Fan");
    Dev_parm_define(3, 6, 'F', 1, DEV_UNIT_DEGF, 0, "Temp");
    pv::raw::octl_generic_value(7, 4) = 5;
    pv::raw::octl_generic_value(7, 5) = 500;   // 50.0 degrees F
    int32_t kind = -1;
    Field();
    Format_gn_field_value(7, 2, 4, &kind);
    EXPECT_EQ(kind, DISPLAY_KIND_LIST);
    EXPECT_EQ(field_value.mmi_fld_value.i, 1);
    EXPECT_EQ(Str(field_value.mmi_fld_text), std::string("      ") + Phrase_text(FPH_On));
    Metric(true);
    Format_gn_field_value(7, 2, 5, &kind);
    EXPECT_EQ(kind, DISPLAY_KIND_REAL);
    EXPECT_EQ(field_value.mmi_fld_kind, 0x201);
    EXPECT_NEAR(field_value.mmi_fld_value.d, 10.0, 1e-6);
    EXPECT_STREQ(field_value.mmi_fld_text, "    10.0");
    char units[16];
    Format_gn_param_units(units, sizeof units, 2, 5);
    EXPECT_STREQ(units, Phrase_text(List_entry_value(LIS_UNITS, 4)));
    Format_gn_param_units(units, sizeof units, 2, 4);
    EXPECT_STREQ(units, "");
    // A value the field cannot hold shows "NaN"; no slot: "N/A".
    pv::raw::octl_generic_value(7, 5) = 2000000000;
    Format_gn_field_value(7, 2, 5, &kind);
    EXPECT_STREQ(field_value.mmi_fld_text, "NaN");
    Format_gn_field_value(7, -1, 5, &kind);
    EXPECT_STREQ(field_value.mmi_fld_text, "N/A");
}

class Schedules : public Getters {
protected:
    void SetUp() override
    {
        Getters::SetUp();
        cur_dim[DK_LZ] = 1;
        pv::syst_current_dow() = 2;
        pv::syst_current_bit_day() = 0x02;        // today's weekday bit, no holiday
        Db_putval(700, syst_building_hours_open, 2);
        Db_putval(2300, syst_building_hours_closed, 2);
        Db_putval(1, syst_mmiunits_time);         // 24-hour clock
        pv::lite_num_of_scheds(0) = 1;
        pv::raw::lite_sched_type(0, 0) = 11;            // relative to the building hours
        Db_putval(-30, lite_sched_ontime, 1, 1);
        Db_putval(200, lite_sched_offtime, 1, 1);
        pv::raw::lite_sched_days(0, 0) = 0x02;
    }
    static std::string Event(int32_t mode)
    {
        char out[FV_TEXT_SIZE];
        return Format_sched_event(out, sizeof out, cur_dim, mode);
    }
};

TEST_F(Schedules, RelativeScheduleRunsPastMidnight)
{
    pv::syst_current_day_min() = 23 * 60 + 30;
    EXPECT_EQ(Event(SCHED_EVENT_CURRENT), "Current :  06:30  To  01:00(T)");
    EXPECT_EQ(Event(SCHED_EVENT_NEXT), "");
    // Before it starts it is the next one.
    pv::syst_current_day_min() = 5 * 60;
    EXPECT_EQ(Event(SCHED_EVENT_NEXT), "Next    :  06:30  To  01:00(T)");
    EXPECT_EQ(Event(SCHED_EVENT_CURRENT), "   No schedule active today");
}

TEST_F(Schedules, AHolidayWithoutAScheduleSaysSo)
{
    pv::syst_current_bit_day() = 0x0102;   // holiday 1
    pv::raw::lite_sched_type(0, 0) = 0;
    Db_putval(600, lite_sched_ontime, 1, 1);
    Db_putval(700, lite_sched_offtime, 1, 1);
    pv::raw::lite_sched_days(0, 0) = 0x04;      // another day
    pv::raw::lite_sched_hdays(0, 0) = 0;
    pv::syst_current_day_min() = 9 * 60;
    EXPECT_EQ(Event(SCHED_EVENT_CURRENT), " Holiday - No schedule active today");
}

TEST_F(Schedules, ARelativeScheduleOfAnotherDayIsNoCandidate)
{
    pv::raw::lite_sched_days(0, 0) = 0x08;      // not today, not tomorrow
    pv::syst_current_day_min() = 5 * 60;
    EXPECT_EQ(Event(SCHED_EVENT_NEXT), "");
    // An ordinary schedule that ran earlier today is the previous one.
    pv::lite_num_of_scheds(0) = 2;
    pv::raw::lite_sched_type(0, 1) = 0;
    Db_putval(100, lite_sched_ontime, 1, 2);
    Db_putval(200, lite_sched_offtime, 1, 2);
    pv::raw::lite_sched_days(0, 1) = 0x02;
    EXPECT_EQ(Event(SCHED_EVENT_CURRENT), "Previous:  01:00  To  02:00");
}

TEST_F(Lines, NarrowHistoryTextsKeepFiveCharacters)
{
    char out[16];
    EXPECT_STREQ(Hist_narrow_real(out, sizeof out, 12.25, "%5.1f"), " 12.2");
    EXPECT_STREQ(Hist_narrow_real(out, sizeof out, 12345.5, "%5.1f"), "12346");
    EXPECT_STREQ(Hist_narrow_real(out, sizeof out, -2.5, "%5.3f"), " -2.5");
    EXPECT_STREQ(Hist_narrow_int(out, sizeof out, 123456), "99999");
    EXPECT_STREQ(Hist_narrow_int(out, sizeof out, -123456), "-9999");
    EXPECT_STREQ(Hist_narrow_int(out, sizeof out, -9999), "-9999");
    // Through the history table: a logged temperature of 123456.7 degrees shows 99999.
    pv::raw::hist_ldp_create_time(0) = 1;
    pv::raw::hist_ldp_data_type(0) = 2;
    pv::raw::hist_ldp_param_type(0) = 18;
    pv::raw::hist_ldp_param_num(0) = rfct_target_temp;
    pv::hist_disp_dp(0, 0) = 1;
    pv::hist_disp_sample_buf(0, 2) = 1234567;
    Field(0, 3, 1);
    EXPECT_EQ(Text(GEF_Get_history_data), "99999");
    pv::hist_disp_sample_buf(0, 2) = 123;
    EXPECT_EQ(Text(GEF_Get_history_data), " 12.3");
    pv::hist_disp_sample_buf(0, 2) = HIST_MARK_OFFLINE;
    EXPECT_EQ(Text(GEF_Get_history_data), " OffLn");
}

}  // namespace

#include "alarm/alarmdef.h"
#include "db/dbdevslot.h"

namespace {

// The alarm or offline state of a generic evaporator node asks the alarm log the same way by its
// position and by its element.
TEST_F(Lines, GenericNodeAlarmOrOfflineAgreesOnBothPaths)
{
    // An alarm of a generic node: the first definition of that point kind.
    ALARM_DEF_NUM GN_NODE_ALARM = ALARM_DEF_59X_LO_CASE_TEMP;
    for (const ALARM_DEF_NUM def : Alarm_def_all()) {
        if (GN_NODE_ALARM == ALARM_DEF_59X_LO_CASE_TEMP && Alarm_def(def) && Alarm_def(def)->point_kind == BDPT_KIND_GN &&
            Alarm_def(def)->condition != 13)
            GN_NODE_ALARM = def;
    }
    ASSERT_NE(GN_NODE_ALARM, ALARM_DEF_59X_LO_CASE_TEMP);
    Node(Bdpt_kind_number(BDPT_KIND_GN), 3, 40, 0);
    pv::raw::rfgn_addr(0, 1, 1) = 3;   // group 1, circuit 2, evaporator 2
    pv::raw::octl_generic_file_idx(2) = 1;
    Dev_slot_define(1, "CASE100", 1, 1);
    auto both = [] { return std::make_pair(Gn_node_alarm_or_offline(rfgn_addr, 1, 2, 2, 0), Gn_node_alarm_or_offline(rfgn_addr, 0, 0, 0, 3)); };
    EXPECT_EQ(both(), std::make_pair(0, 0));
    pv::dbsy_node_status(BDPT_KIND_GN, 39) = 0;
    EXPECT_EQ(both(), std::make_pair(1, 1));
    pv::dbsy_node_status(BDPT_KIND_GN, 39) = 1;
    // An active alarm of the node.
    const ALARM_DEF* d = Alarm_def(GN_NODE_ALARM);
    ASSERT_NE(d, nullptr);
    pv::raw::alog_lookup(0) = GN_NODE_ALARM;
    pv::raw::alog_class(0) = d->alarm_class;
    pv::raw::alog_arg1(0) = 3;
    pv::raw::alog_arg2(0) = 1;
    pv::raw::alog_status(0) = 1;
    pv::alog_count() = 1;
    pv::alog_cursor() = 1;
    EXPECT_EQ(both(), std::make_pair(1, 1));
    // Without a loaded description the node is not in alarm on either path.
    device_slot_alarms[0].loaded = 0;
    EXPECT_EQ(both(), std::make_pair(0, 0));
    // Packs ask with the pack's code.
    pv::rfgn_pack(0) = 3;
    device_slot_alarms[0].loaded = 1;
    EXPECT_EQ(Gn_node_alarm_or_offline(rfgn_pack, 1, 0, 0, 0), 1);
    EXPECT_EQ(Gn_node_alarm_or_offline(rfgn_pack, 0, 0, 0, 3), 1);
}

}  // namespace
