// Refrigeration set-up entry: the rack's suction groups with their confirmation, new rack labels,
// the compressor step patterns, the condenser set points stored by the control sensor, the case
// controller's defrost limits, fast recovery, leak zones and the rack button.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/audit.h"
#include "Mmi/fieldedit.h"
#include "Mmi/keycodes.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "control/refr/refr_task.h"
#include "db/changes/chg_refr.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "db_gen/pv.h"
#include "screens/common/get_drawing.h"
#include "screens/common/members.h"
#include "screens/refr/refrsetup.h"
#include "tests/Mmi/audit_screen.h"
#include "tests/screens/screens_test.h"
#include "tests/support/tasks.h"

namespace {

class RefrSetup : public ScreensTest {
protected:
    // Rack 1 with suction group 1 in its first slot, selected.
    static void Rack()
    {
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = 1;
        pv::rfct_num_of_circuits(0) = 2;
        cur_dim[DK_RK] = 1;
        cur_dim[DK_SG] = 1;
        cur_dim[DK_CT] = 1;
    }
    static void Text_value(const char* t)
    {
        Field_value_reset(FV_TEXT);
        std::strncpy(field_value.mmi_fld_text, t, FV_TEXT_SIZE - 1);
    }
    static std::string Label(int32_t rack) { return pv::refr_racks_id(rack - 1); }
    // The pattern screen shown as page `page` of its own pages, after the group's set-up pages:
    // the earlier pattern pages lie on the stack below it.
    static void Pattern_page(int32_t page)
    {
        constexpr int32_t PAGES_BEFORE = 5;   // the group's pages, two compressors, count, set-up
        Show(SCN_01_1025);
        scr_depth = 0;
        for (int32_t p = 1; p < PAGES_BEFORE + page; ++p)
            screen_stack[scr_depth++].screen = p <= PAGES_BEFORE ? SCN_01_0920 : SCN_01_1025;
        page_num = PAGES_BEFORE + page;
    }
};

TEST_F(RefrSetup, ZeroSuctionGroupsAsksFirstAndOnlyKeyOneDeletes)
{
    Rack();
    Set_auth(0);
    Screen_goto(SCN_06_0503);
    Mmi_refresh_screen();
    Audit_screen_build();
    screen_fields[0].pnum = refr_num_of_sctn_grps_per_rack;
    screen_fields[0].put_id = PUF_Save_num_suction_groups;
    Call_set_fn(screen_fields[0].set_id);
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    const int32_t before = Audit_newest_entry();
    Keys({'0', KEY_ENTER});
    ASSERT_TRUE(Messagebox_waits_for_key());
    EXPECT_STREQ(messagebox_caption, "Warning");
    EXPECT_NE(std::string(messagebox_text).find("delete all information"), std::string::npos);
    EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(0), 1);
    Key('5');   // any other key leaves the box up
    EXPECT_TRUE(Messagebox_waits_for_key());
    Key('2');
    Mmi_refresh_screen();
    EXPECT_FALSE(Messagebox_waits_for_key());
    EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(0), 1);
    EXPECT_EQ(Audit_newest_entry(), before);

    // A non-zero count is stored at once; key 1 of the box deletes the groups.
    Focus(refr_num_of_sctn_grps_per_rack);
    Int_value(1);
    Put(PUF_Save_num_suction_groups);
    EXPECT_FALSE(Messagebox_waits_for_key());
    Int_value(0);
    Put(PUF_Save_num_suction_groups);
    EXPECT_EQ(audit_mode, AUDIT_PREPARED);
    Confirm_box_key('1');
    EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(0), 0);
}

TEST_F(RefrSetup, KeysTypedRightAfterTheDeleteRackAnswerReachTheScreen)
{
    Rack();
    Set_auth(0);
    Screen_goto(SCN_06_0503);
    Mmi_refresh_screen();
    screen_fields[0].pnum = refr_num_of_sctn_grps_per_rack;
    screen_fields[0].put_id = PUF_Save_num_suction_groups;
    Call_set_fn(screen_fields[0].set_id);
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    Keys({'0', KEY_ENTER});
    ASSERT_TRUE(Messagebox_waits_for_key());
    // Answered with 1: the groups go, and the box with them.
    Key('1');
    EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(0), 0);
    EXPECT_FALSE(Messagebox_waits_for_key());
    EXPECT_EQ(draw_messagebox, 0);
    EXPECT_FALSE(Screen_shows("delete all information"));
    // The next key, typed before the display's own next redraw, is the screen's: Esc leaves it.
    ASSERT_EQ(current_screen_moi, SCN_06_0503);
    Key(KEY_ESC);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

TEST_F(RefrSetup, NewRackTakesTheNextFreeLabel)
{
    struct CASE {
        const char* labels[4];
        const char* expected;
    } cases[] = {
        {{nullptr}, "A"},
        {{"A", "C", nullptr}, "D"},
        {{"9", "B", nullptr}, "8"},
        {{"Z", nullptr}, "0"},
        {{"9", "8", "7", nullptr}, "6"},
    };
    for (const CASE& c : cases) {
        for (int32_t r = 0; r < 5; ++r) {
            pv::refr_rack_exists(r) = 0;
            std::memset(pv::refr_racks_id(r), 0, 2);
        }
        int32_t r = 0;
        for (; r < 4 && c.labels[r]; ++r) {
            pv::refr_rack_exists(r) = 1;
            std::strcpy(pv::refr_racks_id(r), c.labels[r]);
        }
        cur_dim[DK_RK] = 0;
        Focus();
        Put(PUF_Select_new_rack);
        EXPECT_EQ(cur_dim[DK_RK], r + 1) << c.expected;
        EXPECT_EQ(Label(r + 1), c.expected);
    }
    // Every rack exists: nothing happens.
    for (int32_t k = 0; k < 5; ++k)
        pv::refr_rack_exists(k) = 1;
    cur_dim[DK_RK] = 3;
    Put(PUF_Select_new_rack);
    EXPECT_EQ(cur_dim[DK_RK], 3);
}

TEST_F(RefrSetup, RackLabelTakesCapitalsOnly)
{
    Rack();
    struct CASE {
        const char* entered;
        const char* stored;
    } cases[] = {{"b", "B"}, {"K", "K"}, {"7", "7"}, {"#", "7"}, {"\x01", "7"}, {" ", "7"}};
    for (const CASE& c : cases) {
        Focus(refr_racks_id);
        Text_value(c.entered);
        Put(PUF_Save_rack_label);
        EXPECT_EQ(Label(1), c.stored) << c.entered;
    }
}

// A label another rack shows is refused with the reason on the message line and nothing stored:
// one a rack holds ("A"), and the letter by place of a rack without a label of its own (rack 3
// shows "C"), which named two racks "C" and two groups "Suction CA".  A label no rack shows is
// stored; the other racks keep theirs.
TEST_F(RefrSetup, RackLabelAnotherRackShowsIsRefused)
{
    Rack();
    pv::refr_num_of_racks() = 3;
    for (int32_t k = 0; k < 3; ++k)
        pv::refr_rack_exists(k) = 1;
    std::memcpy(pv::refr_racks_id(0), "A", 2);
    std::memcpy(pv::refr_racks_id(1), "B", 2);
    std::memset(pv::refr_racks_id(2), 0, 2);
    cur_dim[DK_RK] = 2;
    const struct {
        const char* entered;
        const char* stored;
        const char* message;
    } cases[] = {{"c", "B", "Rack 3 already has the id C"}, {"A", "B", "Rack 1 already has the id A"}, {"D", "D", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        msg_line.text[0] = '\0';
        Focus(refr_racks_id);
        Text_value(c.entered);
        Put(PUF_Save_rack_label);
        EXPECT_EQ(Label(2), c.stored);
        EXPECT_NE(std::string(msg_line.text).find(c.message), std::string::npos) << msg_line.text;
        EXPECT_EQ(Label(1), "A");
        EXPECT_EQ(pv::refr_racks_id(2)[0], '\0');
    }
}

TEST_F(RefrSetup, PatternFieldCyclesTheCompressorsStages)
{
    Rack();
    // Compressor 1 without unloaders (bit 0), compressor 2 with one (bits 1 and 2).
    pv::rfcp_num_of_comp(0) = 2;
    pv::rfcp_num_of_unld(0, 0) = 0;
    pv::rfcp_num_of_unld(0, 1) = 1;
    pv::rfsg_point_count(0) = 3;
    Db_putfval(10.0, rfsg_point_capacity, 1, 1);
    Db_putfval(20.0, rfsg_point_capacity, 1, 2);
    Db_putfval(5.0, rfsg_point_capacity, 1, 3);
    pv::refr_manual_patterns(0) = 1;
    pv::raw::refr_rack_pattern2(0, 2) = 1;   // step 3: compressor 1 on
    Pattern_page(1);
    struct STEP {
        uint16_t word;
        double capacity;
    } steps[] = {{1 | 2, 30.0}, {1 | 6, 35.0}, {1, 10.0}, {1 | 2, 30.0}};
    for (const STEP& s : steps) {
        pv::refr_rebuild_patterns() = REBUILD_PATTERNS_DONE;
        Focus(0, 0, 2)->row = 9;   // step 3
        Put(PUF_Set_pattern);
        EXPECT_EQ(pv::raw::refr_rack_pattern2(0, 2), s.word);
        EXPECT_NEAR(Db_getfval(rfsg_step_capacity2, 1, 3), s.capacity, 0.05);
        EXPECT_EQ(pv::refr_rebuild_patterns(), REBUILD_PATTERNS_REQUEST);
    }

    // Step 1 is everything off: only the message.
    pv::refr_rebuild_patterns() = REBUILD_PATTERNS_DONE;
    Focus(0, 0, 2)->row = 5;
    Put(PUF_Set_pattern);
    EXPECT_EQ(std::string(msg_line.text).find("This step must be off") != std::string::npos, true);
    EXPECT_EQ(pv::raw::refr_rack_pattern2(0, 0), 0);
    EXPECT_EQ(pv::refr_rebuild_patterns(), REBUILD_PATTERNS_DONE);

    // Nothing while the patterns are automatic, for a step beyond 80, or for a compressor whose
    // stages would lie beyond the step word.
    pv::refr_manual_patterns(0) = 0;
    Focus(0, 0, 2)->row = 9;
    Put(PUF_Set_pattern);
    EXPECT_EQ(pv::raw::refr_rack_pattern2(0, 2), 1 | 2);
    pv::refr_manual_patterns(0) = 1;
    Pattern_page(13);
    Focus(0, 0, 1)->row = 9;   // step 87
    Put(PUF_Set_pattern);
    pv::rfcp_num_of_comp(0) = 5;
    for (int32_t c = 0; c < 5; ++c)
        pv::rfcp_num_of_unld(0, c) = 3;   // 4 bits each: compressor 5 would need bits 16-19
    Pattern_page(1);
    Focus(0, 0, 5)->row = 9;
    Put(PUF_Set_pattern);
    EXPECT_EQ(pv::raw::refr_rack_pattern2(0, 2), 1 | 2);
    EXPECT_EQ(pv::refr_rebuild_patterns(), REBUILD_PATTERNS_DONE);
}

// The pattern entered on the screen reaches the running refrigeration task: its next pass
// rebuilds the group's manual list with the new step.
TEST_F(RefrSetup, PatternEntryReachesTheRunningTask)
{
    Rack();
    pv::rfcp_num_of_comp(0) = 2;
    pv::rfcp_num_of_unld(0, 0) = 0;
    pv::rfcp_num_of_unld(0, 1) = 1;
    pv::rfsg_point_count(0) = 3;
    Db_putfval(10.0, rfsg_point_capacity, 1, 1);
    Db_putfval(20.0, rfsg_point_capacity, 1, 2);
    Db_putfval(5.0, rfsg_point_capacity, 1, 3);
    pv::refr_manual_patterns(0) = 1;
    pv::rfcp_max_pattern2(0) = 3;
    pv::raw::refr_rack_pattern2(0, 1) = 1;
    pv::raw::refr_rack_pattern2(0, 2) = 1;
    Db_putfval(10.0, rfsg_step_capacity2, 1, 2);
    Db_putfval(10.0, rfsg_step_capacity2, 1, 3);
    Install_task(REFR_ID, Refr_task);
    for (int32_t i = 0; i < 2; ++i) {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        m->source = static_cast<uint16_t>(this_unit_addr << 8 | MAST_ID);
        ajsend(REFR_ID, 3, &m);
        Run_all_pending_tasks();
    }
    ASSERT_EQ(init_message_count, 2);
    EXPECT_EQ(pv::raw::refr_rack_pattern1(0, 2), 1);
    EXPECT_EQ(pv::refr_rebuild_patterns(), REBUILD_PATTERNS_DONE);

    Pattern_page(1);
    Focus(0, 0, 2)->row = 9;   // compressor 2, step 3
    Put(PUF_Set_pattern);
    EXPECT_EQ(pv::refr_rebuild_patterns(), REBUILD_PATTERNS_REQUEST);
    Advance(1000);
    EXPECT_EQ(pv::refr_rebuild_patterns(), REBUILD_PATTERNS_DONE);
    EXPECT_EQ(pv::raw::refr_rack_pattern1(0, 2), 1 | 2);
    EXPECT_NEAR(Db_getfval(rfsg_step_capacity, 1, 3), 30.0, 0.05);
    EXPECT_EQ(pv::rfcp_max_pattern(0), 3);
    Timer_delete(refr_timer_id);
}

TEST_F(RefrSetup, CaseControllerLimitsAndLeakZones)
{
    Rack();
    // At most six defrosts.
    for (int32_t v : {7, 6, 9}) {
        Focus(rfdm_num_of_defr);
        Int_value(v);
        Put(PUF_Limit_num_of_defrost);
    }
    EXPECT_EQ(pv::raw::rfdm_num_of_defr(0, 0), 6);

    // Each minimum stays at or below its maximum.
    pv::raw::rfdm_ash_duty_cycle(0, 0, 0) = 10;
    pv::raw::rfdm_ash_duty_cycle(0, 0, 1) = 50;
    struct ASH {
        uint16_t row;
        int32_t value;
        int32_t min, max;
    } ash[] = {{1, 60, 10, 50}, {1, 40, 40, 50}, {2, 30, 40, 50}, {2, 45, 40, 45}};
    for (const ASH& a : ash) {
        Focus(rfdm_ash_duty_cycle, 0, a.row);
        Int_value(a.value);
        Put(PUF_Set_deru_ash_duty_cycle);
        EXPECT_EQ(pv::raw::rfdm_ash_duty_cycle(0, 0, 0), a.min) << a.row << "/" << a.value;
        EXPECT_EQ(pv::raw::rfdm_ash_duty_cycle(0, 0, 1), a.max) << a.row << "/" << a.value;
    }

    // A zone is taken only when the circuit's detector monitors it; zone 0 always.
    pv::raw::rfct_leak_monitor(0, 0) = 3;
    pv::raw::glob_leak_monitor_zone(2, 3) = 1;   // detector 3 monitors zone 4
    struct ZONE {
        int32_t zone, stored;
    } zones[] = {{5, 0}, {4, 4}, {0, 0}};
    for (const ZONE& z : zones) {
        Focus(rfct_leak_zone_monitor);
        Int_value(z.zone);
        Put(PUF_Set_circuit_leak_zone);
        EXPECT_EQ(pv::raw::rfct_leak_zone_monitor(0, 0), z.stored) << z.zone;
    }
    // A new detector forgets the zone.
    Gl_putval(4, rfct_leak_zone_monitor, 1, 1);
    Focus(rfct_leak_monitor);
    Int_value(7);
    Put(PUF_Set_circuit_leak);
    EXPECT_EQ(pv::raw::rfct_leak_monitor(0, 0), 7);
    EXPECT_EQ(cur_dim[DK_LEAK], 7);
    EXPECT_EQ(pv::raw::rfct_leak_zone_monitor(0, 0), 0);
}

TEST_F(RefrSetup, FastRecoveryNeedsADropLegSensor)
{
    Rack();
    Focus(rffn_fast_recovery_enabl);
    Int_value(1);
    Put(PUF_Fast_recovery_setup);
    EXPECT_EQ(pv::rffn_fast_recovery_enabl(), 0);
    EXPECT_TRUE(draw_messagebox);
    EXPECT_NE(std::string(messagebox_text).find("The function is NOT available"), std::string::npos);
    // Switching off is always taken.
    pv::rffn_fast_recovery_enabl() = 1;
    Int_value(0);
    Put(PUF_Fast_recovery_setup);
    EXPECT_EQ(pv::rffn_fast_recovery_enabl(), 0);
}

TEST_F(RefrSetup, CaseTypeSetsTheValveAndTheNextScreen)
{
    Rack();
    struct CASE {
        int32_t type, valve;
        MMI_ID screen;
    } cases[] = {{1, 2, SCN_01_1040}, {0, 1, SCN_01_1040}, {2, 1, SCN_01_0923}};
    for (const CASE& c : cases) {
        Focus(rf59_type);
        Int_value(c.type);
        Put(PUF_Save_case_type);
        EXPECT_EQ(pv::raw::rf59_type(0, 0), c.type);
        EXPECT_EQ(pv::raw::rf59_valve_type(0, 0), c.valve);
        EXPECT_EQ(field.target_id, c.screen);
        EXPECT_EQ(put_screen_on_stack, 0);
    }
}

TEST_F(RefrSetup, SetPointsGoWhereTheCondenserControlReadsThem)
{
    Rack();
    cur_dim[DK_FN] = 1;
    struct CASE {
        int32_t sensor;
        MMI_ID put;
        int32_t own, stored_in;
    } cases[] = {
        {1, PUF_Put_cutIn_value, rfcd_fan_ci_sp, rfcd_fan_ci_sp},
        {2, PUF_Put_cutIn_value, rfcd_fan_ci_sp, rfcd_fan_ci_sp_dleg},
        {4, PUF_Put_evap_fan_cutIn_value, rfcd_fan_ci_sp_dleg, rfcd_fan_ci_sp},
        {2, PUF_Put_evap_fan_cutIn_value, rfcd_fan_ci_sp_dleg, rfcd_fan_ci_sp_dleg},
    };
    for (const CASE& c : cases) {
        pv::rfcd_cntl_sensor_type(0) = static_cast<uint8_t>(c.sensor);
        Db_putfval(0.0, rfcd_fan_ci_sp, 1, 1);
        Db_putfval(0.0, rfcd_fan_ci_sp_dleg, 1, 1);
        Focus(static_cast<uint16_t>(c.own));
        Float_value(42.0);
        Put(c.put);
        EXPECT_NEAR(Db_getfval(c.stored_in, 1, 1), 42.0, 0.05) << c.sensor << "/" << c.put;
        const int32_t other = c.stored_in == rfcd_fan_ci_sp ? rfcd_fan_ci_sp_dleg : rfcd_fan_ci_sp;
        EXPECT_NEAR(Db_getfval(other, 1, 1), 0.0, 0.05) << c.sensor << "/" << c.put;
    }
}

TEST_F(RefrSetup, RoutingAndSmallPuts)
{
    Rack();
    // The refrigeration menu entry leads to the rack set-up while there is no rack.
    Show(SCN_00_0001);
    Focus()->target_id = SCN_12_0001;
    Put(PUF_Check_4_no_refrig);
    EXPECT_EQ(field.target_id, SCN_01_0001);
    pv::refr_num_of_racks() = 0;
    Put(PUF_Check_4_no_refrig);
    EXPECT_EQ(field.target_id, SCN_09_0102);

    // Suction groups 1 to 5 only.
    cur_dim[DK_SG] = 2;
    for (int32_t v : {6, 0, 4}) {
        Int_value(v);
        Put(PUF_Set_cur_DIM_SG);
    }
    EXPECT_EQ(cur_dim[DK_SG], 4);

    // Target modes: 1 stays 1, anything else becomes 3.
    for (int32_t v : {2, 1}) {
        Int_value(v);
        Put(PUF_Put_non_inv_cond_target_ctrl);
        EXPECT_EQ(pv::rfcd_target_mode(0), v == 1 ? 1 : 3);
    }

    // The JTC 201 is not offered.
    Focus(rfdm_num_of_defr);
    Int_value(3);
    Put(PUF_Disallow_JTC201);
    EXPECT_EQ(pv::raw::rfdm_num_of_defr(0, 0), 0);

    // One suction group: the defrost map opens directly.
    Focus()->target_id = SCN_12_0001;
    Put(PUF_Set_defrost_map_screen);
    EXPECT_EQ(field.target_id, SCN_01_0256);
}

TEST_F(RefrSetup, RackWithoutSuctionGroupsLosesItsLabel)
{
    Rack();
    std::strcpy(pv::refr_racks_id(0), "A");
    Button(EXF_Handle_if_rack_deleted);
    EXPECT_EQ(Label(1), "A");
    EXPECT_EQ(cur_dim[DK_RK], 1);
    pv::refr_num_of_sctn_grps_per_rack(0) = 0;
    Button(EXF_Handle_if_rack_deleted);
    EXPECT_EQ(Label(1), "");
    EXPECT_EQ(cur_dim[DK_RK], 0);
}

// Every member of the refrigeration set-up, manual defrost, case controller, node list, status and
// MLC screens has its body.
TEST_F(RefrSetup, EveryMemberOfTheseScreensHasItsBody)
{
    const std::set<int32_t> inert = Inert_members();
    ASSERT_TRUE(Inert_list_readable()) << SCREENS_INERT_MEMBERS;
    static constexpr MMI_ID members[] = {
        ENF_CaseSensorNameSetup, PUF_Check_4_no_refrig, ENF_Check_allow_manual_defrost,
        ENF_ChkIfShutdownSchedNext, PUF_Clear_WCC_pump_switch, EXF_Clear_ruz_first, EXF_Clear_yoko_msg,
        EXF_Comm_toggle, PUF_Condenser_clear_bypass, ENF_Config_594_circuits, ENF_Config_circuits,
        ENF_Config_compressors, ENF_Config_leak_detectors, PUF_Disallow_JTC201, PUF_Enable_or_disable_shutdown,
        PUF_Fast_recovery_setup, EXF_Handle_if_rack_deleted, PUF_Init_DERU, ENF_Init_DERU_case_list,
        PUF_Init_GN, PUF_Init_GN_alt, ENF_Init_Generic_case_list, ENF_Init_JTC_case_list, ENF_Init_MLC_screen,
        PUF_Init_RUZ, ENF_Init_RUZ_Service, ENF_Init_RUZ_case_list, ENF_Init_bdpt_JTC,
        ENF_Init_compressor_stat_screen, ENF_Init_cond_NZ_screen, ENF_Init_condenser_NZ_screen,
        ENF_Init_condenser_stat_screen, ENF_Init_evap_cond_NZ_screen, ENF_Init_evap_cond_fan_stat,
        ENF_Init_evap_cond_water_pump_stat, ENF_Init_generic_list_for_evap, ENF_Init_init_node_list,
        ENF_Init_overview, ENF_Init_rail_heat_config, ENF_Init_rail_heat_relays, ENF_Init_rail_heat_settings,
        ENF_Init_rail_heat_status, PUF_Init_smart_case, ENF_Init_smart_case_list, PUF_Init_smart_jtc,
        ENF_Init_unknown_node_id, ENF_Init_upload_node_list, PUF_Limit_num_of_defrost, PUF_Locate_DERU,
        PUF_Locate_RUZ, PUF_Next_suction_group_overview, ENF_Prepare_81evap_shutdown_sched,
        ENF_Prepare_Bitzer_list, ENF_Prepare_case_man_op, ENF_Prepare_evap_cond_sched,
        ENF_Prepare_floating_suction, ENF_Prepare_for_81evap_shutdowns, ENF_Prepare_for_defrost_setup,
        ENF_Prepare_overview_screen, ENF_Prepare_refrig_menu_cells, PUF_Put_594_defrost_status, PUF_Put_594_fld,
        PUF_Put_DERU_Channel_Num, PUF_Put_DERU_Channel_Type, PUF_Put_DERU_service, PUF_Put_RUZ_Channel_Num,
        PUF_Put_RUZ_Channel_Offset, PUF_Put_RUZ_Channel_Type, PUF_Put_RUZ_service,
        PUF_Put_advanced_defrost_setup, PUF_Put_cutIn_value, PUF_Put_cutOut_value, PUF_Put_evap_fan_cutIn_value,
        PUF_Put_evap_fan_cutOut_value, PUF_Put_evap_louver_cutIn_value, PUF_Put_evap_louver_cutOut_value,
        PUF_Put_evap_pump_cutIn_value, PUF_Put_evap_pump_cutOut_value, PUF_Put_evap_shutdown_sched_num,
        PUF_Put_gas_valve_man_override, PUF_Put_ignoring_override_refresh, PUF_Put_jtc_fld, PUF_Put_mlc,
        PUF_Put_non_inv_cond_target_ctrl, PUF_Put_non_inv_ehfan_target_ctrl, ENF_Read_defrost_data_from_594,
        ENF_Read_manual_op_data_from_594, ENF_Read_schedule_data_from_JTC, ENF_Read_sensor_automan_from_594,
        ENF_Read_sensor_data_from_594, ENF_Read_setting2_data_from_594, ENF_Read_setting_data_from_594,
        ENF_Read_settings1_data_from_JTC, ENF_Read_settings2_data_from_JTC, ENF_Read_settings3_data_from_JTC,
        ENF_Read_shutdown_data_from_594, ENF_Read_status1_data_from_594, ENF_Read_status2_data_from_594,
        ENF_Read_status_data_from_597, ENF_Read_status_data_from_JTC, PUF_Reset_refrig_relays,
        PUF_Save_case_type, PUF_Save_num_suction_groups, PUF_Save_rack_label, PUF_Select_evap,
        PUF_Select_new_rack, PUF_Select_refrig_inverter, ENF_Set_WCC_next_cfg_pg, PUF_Set_case_loading_screen,
        PUF_Set_circuit_leak, PUF_Set_circuit_leak_zone, PUF_Set_cond_maint_hrs_screen,
        PUF_Set_cond_status_screen, ENF_Set_condenser_and_fan, PUF_Set_cur_DIM_SG, PUF_Set_defrost_map_screen,
        PUF_Set_deru_ash_duty_cycle, PUF_Set_generic_init_check, PUF_Set_generic_upload_check,
        PUF_Set_manual_defrost, EXF_Set_next_cond_cfg_page, EXF_Set_next_exhaustfan_cfg_page,
        PUF_Set_node_list_type, PUF_Set_pattern, ENF_Set_pgdn_to_neutral_zone_cfg, EXF_Set_ruz_screen,
        ENF_Set_subcooler_dim, PUF_Set_upload_check_flag, EXF_Skip_cond_fan_page, PUF_Start_jtc_defrost,
        ENF_Store_sensor_number, PUF_Suction_clear_bypass, PUF_Upload_DERU, PUF_Upload_RUZ, PUF_Upload_jtc_case,
        PUF_Wink_DERU_case, PUF_Wink_jtc_case, ENF_init_leak,
    };
    for (MMI_ID id : members)
        EXPECT_EQ(inert.count(id), 0u) << id;
    EXPECT_EQ(sizeof members / sizeof members[0], 138u);
}

}  // namespace

// The automatic patterns' view shows four steps a page from its chain's third page on: each step's
// number heads its rows, a compressor turns in the steps that run it, and its unloader icons show
// the stages the step's word sets.
TEST_F(RefrSetup, AutomaticPatternViewShowsFourStepsAPage)
{
    Rack();
    constexpr int32_t FIRST_PAGE = 3, STEPS_PER_PAGE = 4, STEP_ROWS = 3, FIRST_STEP_ROW = 8;
    // Compressor 1 without unloaders (bit 0); compressor 2 (bit 1) with three (bits 2-4).
    pv::rfcp_num_of_comp(0) = 2;
    pv::rfcp_num_of_unld(0, 0) = 0;
    pv::rfcp_num_of_unld(0, 1) = 3;
    ASSERT_EQ(Compressor_pattern_bit(1, 2), 1);
    const uint16_t words[8] = {0, 1, 1 | 2, 1 | 2 | 4, 2 | 4 | 8, 2 | 16, 1 | 2 | 8 | 16, 2};
    for (int32_t s = 0; s < 8; ++s)
        pv::raw::refr_rack_pattern1(0, s) = words[s];
    pv::syst_current_min_sec() = 1;   // a turning compressor shows its second frame
    for (int32_t page = FIRST_PAGE; page <= FIRST_PAGE + 1; ++page) {
        Show(SCN_04_0005);
        scr_depth = 0;
        for (int32_t p = 1; p < page; ++p)
            screen_stack[scr_depth++].screen = SCN_04_0005;
        page_num = page;
        Refresh_request(REFRESH_REDRAW);
        Mmi_refresh_screen();
        for (int32_t k = 0; k < STEPS_PER_PAGE; ++k) {
            const int32_t step = (page - FIRST_PAGE) * STEPS_PER_PAGE + k + 1;
            const uint16_t w = words[step - 1];
            const int32_t top = FIRST_STEP_ROW + k * STEP_ROWS;
            EXPECT_NE(Row(top + 1).find("Step " + std::to_string(step)), std::string::npos) << Row(top + 1);
            for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
                SCREEN_FIELD& f = screen_fields[i];
                if (f.row < top || f.row >= top + STEP_ROWS || f.ordinal < 1 || f.ordinal > 2)
                    continue;
                SCOPED_TRACE(testing::Message() << "step " << step << " row " << f.row << " compressor " << f.ordinal);
                global_v_fld = &f;
                Field_value_reset(FV_INT);
                if (f.row == top + 1) {
                    Animate_icon_if_on();
                    EXPECT_EQ(field_value.mmi_fld_value.i != 0, (w >> (f.ordinal - 1) & 1) != 0);
                } else if (f.ordinal == 2) {
                    const int32_t first = f.row == top ? 5 : 3;   // top pair: unloaders 3-4, bottom: 1-2
                    if (f.row == top)
                        Get_top_unloader_icon();
                    else
                        Get_bottom_unloader_icon();
                    const bool s1 = (w >> (first - 1)) & 1, s2 = (w >> first) & 1;
                    const MMI_ID want = f.row == top ? (s1 ? ICO_ONE_ON : ICO_ONE_OFF)
                                                     : (s1 ? (s2 ? ICO_TWO_ON_ON : ICO_TWO_ON_OFF)
                                                           : (s2 ? ICO_TWO_OFF_ON : ICO_TWO_OFF_OFF));
                    EXPECT_EQ(f.phrase_id, want);
                }
            }
        }
    }
}
