// The lighting screens' actions, called as the engine calls them: a zone's Auto/Manual/Timed On
// command, the main menu's lighting entry without zones, the schedule count, the case-controller
// schedule count, the panel circuits, the Cutler/Siemens protocol, the zone output list and the
// schedule page with relative times.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Mmi/audit.h"
#include "Mmi/keycodes.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "screens/common/members.h"
#include "db/dbpoint.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/hvac/lite_actions.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

class HvacLighting : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // Level 0 lets the commands through; the case light test further down shows level 7 being
        // refused.
        Set_auth(0);
    }
    // From the main menu to its Lighting entry, then Enter.
    static void Main_menu_lighting()
    {
        Screen_goto(SCN_MAIN);
        // The menu has to be brought up before the keys, since they move the focus on the screen
        // that is shown. The second refresh brings up the screen that Enter asked for, so callers
        // can check current_screen_moi at once.
        Mmi_refresh_screen();
        Keys({KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        Mmi_refresh_screen();
    }
};

TEST_F(HvacLighting, AutoManualAndTimedOn)
{
    Db_putval(1, lite_num_of_zones);
    cur_dim[DK_LZ] = 1;
    Focus(lite_zone_status, 1);
    // Entry 0 takes a manual status back to its automatic one, 2 to 0 and 3 to 1, and leaves 5 and
    // 9 alone. The other entries set a status: 1 turns 0 into 2, 2 turns 1 into 3, and 3 turns 0
    // into 9.
    struct CASE {
        int32_t before, entry, after;
    } cases[] = {
        {2, 0, 0}, {3, 0, 1}, {9, 0, 9}, {0, 1, 2}, {1, 2, 3}, {0, 3, 9}, {5, 0, 5},
    };
    for (const CASE& c : cases) {
        Db_putval(c.before, lite_zone_status, 1);
        Int_value(c.entry);
        Put(PUF_Put_zone_auto_man);
        EXPECT_EQ(Db_getval(lite_zone_status, 1), c.after) << c.before << " " << c.entry;
    }
}

TEST_F(HvacLighting, LightingEntryWithoutZonesOpensTheConfigurationMenu)
{
    // The focused field's target_id is the screen its Enter leads to. The check may replace it,
    // and the test watches both this target and the pending screen.
    SCREEN_FIELD* f = Focus();
    f->target_id = SCN_03_0020;
    pending_screen_moi = 0;
    Put(PUF_Check_4_no_lighting);
    EXPECT_EQ(Target(), SCN_03_0301);
    EXPECT_EQ(pending_screen_moi, SCN_03_0301);
    Db_putval(2, lite_num_of_zones);
    // The first call overwrote the target, so it is set again; with two zones it must come through
    // unchanged and no screen may be pending.
    f->target_id = SCN_03_0020;
    pending_screen_moi = 0;
    Put(PUF_Check_4_no_lighting);
    EXPECT_EQ(Target(), SCN_03_0020);
    EXPECT_EQ(pending_screen_moi, 0);
}

TEST_F(HvacLighting, ScheduleCountsZeroAndTooManyAreNotStored)
{
    Db_putval(1, lite_num_of_zones);
    cur_dim[DK_LZ] = 1;
    Focus(lite_num_of_scheds, 1);
    // A count of 3 is stored first so that a refused 0 shows as 3. Had the count been 0 already, a
    // stored 0 could not be told from a refused one.
    Db_putval(3, lite_num_of_scheds, 1);
    Int_value(0);
    Put(PUF_Set_num_lite_scheds);
    EXPECT_EQ(Db_getval(lite_num_of_scheds, 1), 3);
    Int_value(5);
    Put(PUF_Set_num_lite_scheds);
    EXPECT_EQ(Db_getval(lite_num_of_scheds, 1), 5);

    // The case controller's count is kept per suction group and circuit, here 1 and 1, and is put
    // by its own member. An entry of 12 is refused and the count still reads 0.
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    Focus(rf59_lite_num_of_scheds, 1);
    Int_value(12);
    Put(PUF_Put_rf59_num_of_lite_scheds);
    EXPECT_EQ(Db_getval(rf59_lite_num_of_scheds, 1, 1), 0);
}

TEST_F(HvacLighting, PanelCircuitCodesAndOverrides)
{
    pv::set::list_arg2(0, 7);   // a Dererezid panel
    cur_dim[DK_LP] = 2;
    // The circuit follows from the page and the row: page 2 of 14 rows, row 3, is (2 - 1) * 14 + 3
    // = 17.
    page_num = 2;
    flds_per_page = 14;
    Focus(lite_dererezid_zone, 0, 3);
    // A circuit's code carries its zone times 8 plus a low part, so this is zone 3 with low part
    // 2, stored as 26.
    Int_value(3 * 8 + 2);
    Put(PUF_Save_lite_index);
    EXPECT_EQ(Db_getval(lite_dererezid_zone, 2, 17), 3 * 8 + 2);
    // The list argument picks the table: 7 stores by the DK_LP panel in lite_dererezid_zone, 14 by
    // the DK_CH panel in lite_cutler_zone. The page, row and value stay as they were, so the same
    // code must land at circuit 17 of the other table.
    pv::set::list_arg2(0, 14);
    cur_dim[DK_CH] = 1;
    Put(PUF_Save_lite_index);
    EXPECT_EQ(Db_getval(lite_cutler_zone, 1, 17), 3 * 8 + 2);
    // Page 4 of 14 rows would reach circuit 45: nothing is stored.
    page_num = 4;
    Put(PUF_Save_lite_index);
    EXPECT_EQ(Db_getval(lite_cutler_zone, 1, 17), 3 * 8 + 2);
}

TEST_F(HvacLighting, CutlerToSiemensClearsThePanelNodesPoints)
{
    Db_putval(1, lite_num_of_cutlers);
    // The panel's type and its points are kept under the node number, not the panel number. It
    // must be above 0 before it is used as an index below.
    const int32_t node = Db_getval(lite_ch_addr, 1);
    ASSERT_GT(node, 0);
    pv::set::list_mmi_bp(0, static_cast<uint8_t>(node));
    Focus(lite_cutlr_siem_type, 0, 1);
    Db_putval(0, lite_cutlr_siem_type, node);
    // 33 is only a mark: it must outlast saving the same type and be gone once the type really
    // changes. The unchanged save therefore has to come first.
    Db_putval(33, dbsy_octl_ch_bdpt_num, DB_IDX_POINT, node);
    Int_value(0);   // the same type: nothing
    Put(PUF_Save_light_panel_type);
    EXPECT_EQ(Db_getval(dbsy_octl_ch_bdpt_num, DB_IDX_POINT, node), 33);
    Int_value(1);   // Siemens
    Put(PUF_Save_light_panel_type);
    EXPECT_EQ(Db_getval(lite_cutlr_siem_type, node), 1);
    EXPECT_EQ(Db_getval(dbsy_octl_ch_bdpt_num, DB_IDX_POINT, node), 0);
}

TEST_F(HvacLighting, DimmerRowMovesUpForAZoneWithoutRelays)
{
    Db_putval(1, lite_num_of_zones);
    cur_dim[DK_LZ] = 1;
    // A screen of two fields is built by hand, both on row 9 but in columns 24 and 2, to show
    // which of them is moved.
    cur_screen_def.field_count = 2;
    screen_fields[0] = SCREEN_FIELD{};
    screen_fields[0].row = 9;
    screen_fields[0].col = 24;
    screen_fields[1] = SCREEN_FIELD{};
    screen_fields[1].row = 9;
    screen_fields[1].col = 2;
    Init(ENF_Adjust_Dimmer_Output_Row);
    EXPECT_EQ(screen_fields[0].row, 9) << "the zone has a relay";
    // Without relays the field in column 24 goes up one row to 8, and the one in column 2 stays.
    // The fields are not rebuilt in between, because the first call left them where they were.
    Db_putval(0, lite_num_of_relays, 1);
    Init(ENF_Adjust_Dimmer_Output_Row);
    EXPECT_EQ(screen_fields[0].row, 8);
    EXPECT_EQ(screen_fields[1].row, 9);
}

TEST_F(HvacLighting, ZoneOutputListShowsTitlesDimmersRelaysAndCircuits)
{
    Db_putval(1, lite_num_of_panels);
    Db_putval(3, lite_num_of_zones);
    Db_putval(2, lite_num_of_relays, 1);
    Db_putval(1, lite_dimmer_enable, 1);
    // Type 0 makes zone 2 list panel circuits in place of relays. The two codes below give it
    // circuits 5 and 9 of panel 1, both with 2 as the zone part.
    Db_putval(0, lite_zone_type, 2);
    Db_putval(2 * 8 + 1, lite_dererezid_zone, 1, 5);
    Db_putval(2 * 8 + 3, lite_dererezid_zone, 1, 9);
    page_num = 1;
    Init(ENF_Init_lite_zone_list_screen);
    // 0xFF marks a zone's title row. Zone 1 has its title, a dimmer (3) and two relays (1); zone 2
    // its title and two panel circuits (7); zone 3 its title and one relay. That makes nine rows.
    const uint8_t kinds[] = {0xFF, 3, 1, 1, 0xFF, 7, 7, 0xFF, 1};
    ASSERT_EQ(Db_getval(list_count), static_cast<int32_t>(sizeof kinds));
    for (size_t i = 0; i < sizeof kinds; ++i)
        EXPECT_EQ(Bdpt_kind_number(pv::list_nodetype(i)), kinds[i]) << i;
    // Index 2 is zone 1's first relay, after the title and the dimmer. Index 6 is zone 2's second
    // circuit, so its argument is circuit number 9.
    EXPECT_EQ(pv::list_arg3(2), Db_getval(lite_zone_relays, 1, 1));
    EXPECT_EQ(pv::list_arg3(6), 9);
    EXPECT_EQ(flds_per_page, 16);
    // Nine rows fit on a page of 16, so no page follows.
    EXPECT_EQ(cur_screen_def.next_page, 0);
}

TEST_F(HvacLighting, RelativeScheduleOfAPageIsEditedAsADuration)
{
    Db_putval(1, lite_num_of_zones);
    Db_putval(4, lite_num_of_scheds, 1);
    Db_putval(10, lite_sched_type, 1, 3);
    Db_putval(11, lite_sched_type, 1, 4);
    cur_dim[DK_LZ] = 1;
    // With two schedules to a page, page 2 holds schedules 3 and 4, the two whose types are set
    // above.
    page_num = 2;
    page_offset = 0;
    cur_screen_def.field_count = 4;
    cur_screen_def.next_page = SCN_03_0020;
    // Each schedule has two time fields that share an ordinal: fields 0 and 1 get ordinal 1, which
    // is schedule 3 on this page, and fields 2 and 3 get ordinal 2, schedule 4.
    for (int i = 0; i < 4; ++i) {
        screen_fields[i] = SCREEN_FIELD{};
        screen_fields[i].type = FT_TI;
        screen_fields[i].width = 5;
        screen_fields[i].ordinal = static_cast<uint16_t>(i / 2 + 1);
    }
    Init(ENF_Prepare_light_sched);
    EXPECT_EQ(screen_fields[0].type, FT_TI);
    EXPECT_EQ(screen_fields[1].type, FT_TI);
    // Only schedule 4, of type 11, becomes a duration, and its fields widen from 5 to 6. Schedule
    // 3, of type 10, keeps its time fields.
    EXPECT_EQ(screen_fields[2].type, FT_DU);
    EXPECT_EQ(screen_fields[3].width, 6);
    EXPECT_EQ(cur_screen_def.next_page, 0) << "four schedules end on page 2";
}

// A zone's schedules by keys from its configuration: PgDn past the photocell page shows schedules
// 1 and 2, the next page schedule 3 and no further page; a schedule of the second page is edited
// there, and PgUp returns to the first.
TEST_F(HvacLighting, EverySchedulePageOfAZoneByKeys)
{
    Db_putval(1, lite_num_of_zones);
    Db_putval(3, lite_num_of_scheds, 1);
    // Times are stored as hours times 100 plus minutes, so 1130 is shown as 11:30 AM.
    const int32_t on_times[] = {600, 1000, 1130};
    for (int32_t k = 1; k <= 3; ++k)
        Db_putval(on_times[k - 1], lite_sched_ontime, 1, k);
    Main_menu_lighting();
    ASSERT_EQ(current_screen_moi, SCN_03_0020);
    Keys({KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_PGDN});
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_03_0303);
    Key(KEY_PGDN);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_03_0310);
    EXPECT_TRUE(Screen_shows("Schedule   1")) << Row(4);
    EXPECT_TRUE(Screen_shows("06:00 AM")) << Row(6);
    EXPECT_TRUE(Screen_shows("Schedule   2")) << Row(11);
    EXPECT_TRUE(Screen_shows("10:00 AM")) << Row(13);
    Key(KEY_PGDN);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_03_0310);
    EXPECT_TRUE(Screen_shows("Schedule   3")) << Row(4);
    EXPECT_TRUE(Screen_shows("11:30 AM")) << Row(6);
    // Row 11 held the label of the second schedule on the page before. Here that place would
    // belong to schedule 4, which does not exist.
    EXPECT_FALSE(Screen_shows("Schedule   4")) << Row(11);
    EXPECT_EQ(cur_screen_def.next_page, 0) << "three schedules end on the second page";
    // The third schedule's on time typed on its page (the focus starts on its type).
    Keys({KEY_DOWN, '0', '7', '0', '0', KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(lite_sched_ontime, 1, 3), 700);
    // Schedule 3 stands where schedule 1 stood on the first page, so an edit that left out the
    // page would have changed this one.
    EXPECT_EQ(Db_getval(lite_sched_ontime, 1, 1), 600);
    Key(KEY_PGUP);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_03_0310);
    EXPECT_TRUE(Screen_shows("Schedule   1")) << Row(4);
    EXPECT_TRUE(Screen_shows("Schedule   2")) << Row(11);
}

TEST_F(HvacLighting, MainMenuLightingOpensTheConfigurationThenTheZones)
{
    // No zones have been set up yet, so the Lighting entry is redirected to the configuration
    // menu.
    Main_menu_lighting();
    ASSERT_EQ(current_screen_moi, SCN_03_0301);
    EXPECT_TRUE(Screen_shows("Lighting Zones"));
    // Three zones entered on the configuration screen become relay zones named Zone 1 to 3.
    Keys({'3', KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(lite_num_of_zones), 3);
    Key(KEY_HOME);
    // The same path as before, but now three zones exist and the entry keeps its own target, the
    // zone list.
    Main_menu_lighting();
    ASSERT_EQ(current_screen_moi, SCN_03_0020);
    EXPECT_TRUE(Screen_shows("Zone 1"));
    EXPECT_TRUE(Screen_shows("Zone 3"));
    EXPECT_FALSE(Screen_shows("Zone 4"));
}

// A generic case controller at node position 5 (network address 33) serving evaporator 1 of
// circuit 1 of suction group 1, whose device marks parameter 13 as its light.
class CaseLight : public HvacLighting {
protected:
    // NODE_POS, SLOT and LIGHT_PARM count from 1, so arrays that count from 0 are read at one
    // less: parameter 13 has its value at index 12.
    static constexpr int32_t NODE_POS = 5, NODE_ADDR = 33, SLOT = 1, LIGHT_PARM = 13;
    void SetUp() override
    {
        HvacLighting::SetUp();
        Gn_msg_reset();
        Plant_set_address(BDPT_KIND_GN, NODE_POS, NODE_ADDR);
        // The node status is indexed by network address, while the file index and the description
        // go by node position. Mixing up 33 and 5 would mark another node as answering.
        pv::dbsy_node_status(BDPT_KIND_GN, NODE_ADDR - 1) = 1;
        Plant_store(rfgn_addr, NODE_POS, 1, 1, 1);
        pv::raw::octl_generic_file_idx(NODE_POS - 1) = SLOT;
        DEVICE_SLOT& d = device_slot[SLOT - 1];
        d.valid = 1;
        d.parm_count = 20;
        d.function[DEVF_LIGHT] = LIGHT_PARM;
        cur_dim[DK_SG] = cur_dim[DK_CT] = cur_dim[DK_CA] = 1;
        std::strcpy(pv::raw::octl_description(NODE_POS - 1, 0), "Deli cases");
        node_req_clear();
    }
    // Despite its name it touches no node request; it only resets the flag that shows a message
    // box is to be erased.
    static void node_req_clear() { erase_messagebox = 0; }
    // Lays out the newest audit entry in up to four rows and returns one of them, so r must be 0
    // to 3. Row 0 names what was changed and row 1 the new state.
    static std::string Audit_row(int32_t r)
    {
        char rows[4][AUDIT_LINE_SIZE] = {};
        Audit_entry_rows(Audit_newest_entry(), 0, rows, 4);
        return rows[r];
    }
    static int32_t Setting() { return pv::octl_gsp_case_lites_ctrl(NODE_POS - 1); }
};

TEST_F(CaseLight, ConfirmedCommandStoresSendsAndAudits)
{
    // On stores 1 and writes 1, Off stores 2 but writes 0, and Auto stores 0 and writes nothing to
    // the node. Key 2 cancels, so the setting keeps the 9 it is given before each case.
    const struct {
        int32_t row, key, setting, sent_value;   // sent_value -1: nothing sent
        const char *message, *audit;
    } cases[] = {
        {1, '1', 1, 1, "Command sent", "Manual On"},
        {2, '1', 2, 0, "Command sent", "Manual Off"},
        {3, '1', 0, -1, "Command sent", "Auto"},
        {1, '2', 9, -1, "Operation Cancelled", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row * 1000 + c.key);
        pv::octl_gsp_case_lites_ctrl(NODE_POS - 1) = 9;
        // Messages and audit entries pile up over the cases, so each case compares with the counts
        // taken just before it.
        const int32_t sent = gn_msg_count, audits = Audit_newest_entry();
        Focus(0, 0, static_cast<uint16_t>(c.row));
        Set_auth(0);
        // The put only opens the box; storing, sending and auditing wait for the key that is
        // handed to the callback below.
        Put(PUF_Put_VOZ_GN_light_service);
        ASSERT_TRUE(Messagebox_waits_for_key());
        EXPECT_NE(std::string(messagebox_text).find("Press (1) to continue"), std::string::npos) << messagebox_text;
        EXPECT_EQ(gn_msg_count, sent) << "nothing goes before the key";
        messagebox_key_cb(c.key);
        EXPECT_EQ(Setting(), c.setting);
        EXPECT_EQ(erase_messagebox, 1);
        EXPECT_NE(std::string(msg_line.text).find(c.message), std::string::npos) << msg_line.text;
        if (c.sent_value < 0) {
            EXPECT_EQ(gn_msg_count, sent);
        } else {
            ASSERT_GT(gn_msg_count, sent);
            // The count taken before the command is also the index of the first message sent after
            // it, which is the write.
            EXPECT_EQ(Gn_msg_write_value(*Gn_msg_at(sent)), c.sent_value);
            // The node's value held here follows the command at once, without an answer from the
            // node.
            EXPECT_EQ(pv::octl_generic_value(NODE_POS - 1, LIGHT_PARM - 1), c.sent_value);
        }
        if (c.audit) {
            EXPECT_EQ(Audit_row(0), "Deli cases Lights");
            EXPECT_EQ(Audit_row(1), c.audit);
        } else {
            EXPECT_EQ(Audit_newest_entry(), audits);
        }
        // Cleared so that the check for 1 in the next case can be met only by its own key.
        erase_messagebox = 0;
    }
    // Other keys leave the box up and do nothing.
    Put(PUF_Put_VOZ_GN_light_service);
    const int32_t sent = gn_msg_count;
    messagebox_key_cb('7');
    EXPECT_EQ(erase_messagebox, 0);
    EXPECT_EQ(gn_msg_count, sent);
}

TEST_F(CaseLight, RefusedWithoutAuthorizationOrWithoutANode)
{
    Focus(0, 0, 1);
    Set_auth(7);
    // An empty box without a key callback replaces whatever was there, so a box that waits for a
    // key could only come from the put.
    Messagebox_show(0, nullptr, "", "");
    Put(PUF_Put_VOZ_GN_light_service);
    EXPECT_FALSE(Messagebox_waits_for_key()) << "level 7 gets no box";
    EXPECT_NE(std::string(msg_line.text).find("Access Denied"), std::string::npos) << msg_line.text;

    Set_auth(0);
    cur_dim[DK_CA] = 2;   // an evaporator without a node
    Put(PUF_Put_VOZ_GN_light_service);
    EXPECT_FALSE(Messagebox_waits_for_key());
    EXPECT_EQ(gn_msg_count, 0);
}

TEST_F(CaseLight, DirectCommandOfTheCurrentEvaporator)
{
    // The list is read from index 1 and closed by an end entry. The generic entry names suction
    // group 1, circuit 1 and evaporator 1, the place the fixture's node serves.
    evaporator_list[1] = EVAP_ENTRY{RFCT_TYPE_GENERIC, 1, 1, 1, 0};
    evaporator_list[2] = EVAP_ENTRY{EVAP_LIST_END, 0, 0, 0, 0};
    evap_num = 2;
    current_evaporator = 1;
    Focus(0, 0, 2);
    // This put asks for no confirmation: the setting is stored and the message sent within the
    // call.
    Put(PUF_Put_GN_light_service);
    EXPECT_EQ(Setting(), 2);
    ASSERT_EQ(gn_msg_count, 2) << "the write and its read-back";
    EXPECT_EQ(Gn_msg_write_value(*Gn_msg_at(0)), 0);
    EXPECT_EQ(Audit_row(1), "Manual Off");
    // An evaporator whose node has no network address: nothing.
    Plant_set_address(BDPT_KIND_GN, NODE_POS, 0);
    Focus(0, 0, 1);
    Put(PUF_Put_GN_light_service);
    // Row 1 would have stored 1, so the 2 left by the first command shows that the setting is
    // untouched too, not just that nothing was sent.
    EXPECT_EQ(Setting(), 2);
    EXPECT_EQ(gn_msg_count, 2);
}

TEST_F(HvacLighting, CaseControllerSchedulePagesLeadToTheirAlarmsOrTheNextEvaporatorPage)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 2;
    // Two schedules fit on a page, so the third needs page 2, and only there does the next page
    // change.
    Db_putval(3, rf59_lite_num_of_scheds, 1, 2);
    page_offset = 0;
    page_num = 1;
    // A screen other than the alarm page, so that both outcomes can be seen: left alone on page 1,
    // replaced on page 2.
    cur_screen_def.next_page = SCN_01_1050 + 1;
    Init(ENF_Prepare_594_lite_sched);
    EXPECT_EQ(flds_per_page, 2);
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_1050 + 1) << "a third schedule is still to come";
    page_num = 2;
    Init(ENF_Prepare_594_lite_sched);
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_1050);
    EXPECT_EQ(pv::list_nodetype(0), BDPT_KIND_59X) << "a case controller's alarms";
    EXPECT_EQ(cur_dim[DK_CA], 1);
    // The alarm page takes its node from the list, so the list must hold the address of the
    // circuit's first evaporator.
    EXPECT_EQ(Db_getval(list_dim1), Db_getval(rf59_addr, 1, 2, 1));

    // Up to two schedules fit on the first page, so 0 and 2 lead straight to SCN_01_1085. From 3
    // on the further schedule page stays next.
    const struct {
        int32_t schedules;
        MMI_ID next;
    } deru[] = {{0, SCN_01_1085}, {2, SCN_01_1085}, {3, SCN_01_1087}, {11, SCN_01_1087}};
    for (const auto& c : deru) {
        Db_putval(c.schedules, rfdm_lite_num_of_scheds, 1, 2);
        // Set again for each case, because a case with few schedules replaces it.
        cur_screen_def.next_page = SCN_01_1087;
        Init(ENF_DERU_More_light_sched);
        EXPECT_EQ(cur_screen_def.next_page, c.next) << c.schedules;
    }
}

TEST_F(HvacLighting, BreakerPagesEndAtTheThird)
{
    // Three pages of 14 rows cover circuits 1 to 42. The next page is set again on each pass so
    // that the 0 on page 3 comes from that call.
    for (int32_t page = 1; page <= 3; ++page) {
        page_num = page;
        cur_screen_def.next_page = SCN_03_0113;
        Init(ENF_Init_light_panel_breakers);
        EXPECT_EQ(flds_per_page, 14);
        EXPECT_EQ(cur_screen_def.next_page, page < 3 ? SCN_03_0113 : 0) << page;
    }
}

TEST_F(HvacLighting, ZoneOutputListShowsWhetherEachModuleCommunicates)
{
    Db_putval(2, lite_num_of_zones);
    Db_putval(2, lite_num_of_relays, 1);
    const int32_t r1 = Db_getval(lite_zone_relays, 1, 1), r2 = Db_getval(lite_zone_relays, 1, 2);
    ASSERT_GT(r1, 0);
    ASSERT_GT(r2, 0);
    Plant_set_address(BDPT_KIND_RO, r1, 301);   // board 1, point 1
    Plant_set_address(BDPT_KIND_RO, r2, 302);   // board 2, point 1
    BDPT_REC a{}, b{};
    // The status is kept per module, not per relay, so each relay's position is first looked up to
    // find its node. The two must differ, or the second status would overwrite the first.
    Bdpt_lookup(&a, BDPT_KIND_RO, r1);
    Bdpt_lookup(&b, BDPT_KIND_RO, r2);
    ASSERT_NE(a.node, b.node);
    pv::dbsy_node_status(BDPT_KIND_RO, a.node - 1) = 1;
    pv::dbsy_node_status(BDPT_KIND_RO, b.node - 1) = 0;
    page_num = 1;
    Init(ENF_Init_lite_zone_list_screen);
    ASSERT_GE(Db_getval(list_count), 3);
    // Index 0 is zone 1's title row, so its relays stand at 1 and 2.
    EXPECT_EQ(pv::list_nodetype(1), BDPT_KIND_RO);
    EXPECT_EQ(pv::list_level(1), 1) << "relay 1's module answers";
    EXPECT_EQ(pv::list_level(2), 0) << "relay 2's module does not";
    // The same state is then checked as the operator sees it, on the zone output screen itself.
    Key(KEY_HOME);
    Screen_goto(SCN_03_0001);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows("Offline"));
}

TEST_F(HvacLighting, ByKeysFromTheZonesToEachZoneAndPanelScreen)
{
    Db_putval(2, lite_num_of_zones);
    Db_putval(1, lite_photo_type, 1);
    Db_putval(1, lite_num_of_scheds, 1);
    Db_putval(1, lite_num_of_panels);
    Main_menu_lighting();
    ASSERT_EQ(current_screen_moi, SCN_03_0020);
    // Sends the keys, brings up the screen they asked for and returns its id, so each step below
    // checks where it ended. Every step starts from the screen and focus that the one before left,
    // so their order matters.
    const auto open = [](std::initializer_list<int32_t> keys) {
        Keys(keys);
        Mmi_refresh_screen();
        return current_screen_moi;
    };
    // A zone's name opens its status; its entries open its settings and configuration.
    EXPECT_EQ(open({KEY_DOWN, KEY_ENTER}), SCN_03_0102);
    // The zone list passes its choice on through cur_dim, which the screens opened from there use
    // as their zone.
    EXPECT_EQ(cur_dim[DK_LZ], 2);
    EXPECT_TRUE(Screen_shows("Zone 2"));
    EXPECT_EQ(open({KEY_DOWN, KEY_ENTER}), SCN_03_0103);
    EXPECT_TRUE(Screen_shows("Min on"));
    EXPECT_EQ(open({KEY_ESC, KEY_DOWN, KEY_DOWN, KEY_ENTER}), SCN_03_0305);
    EXPECT_EQ(open({KEY_PGDN}), SCN_03_0303) << "zone 2 has no photocell";
    // One Esc goes back to the zone's status and the second to the zone list, where the focus is
    // still on zone 2. That is why the next step starts with Up.
    Key(KEY_ESC);
    Key(KEY_ESC);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_03_0020);
    // Zone 1: the photocell page, then its schedule.
    EXPECT_EQ(open({KEY_UP, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_PGDN}), SCN_03_0303);
    EXPECT_EQ(open({KEY_PGDN}), SCN_03_0310);
    // The page names its zone; the schedule rows and their labels show only for the schedules
    // that exist at this page.
    EXPECT_TRUE(Screen_shows("Zone 1")) << Row(1);
    Key(KEY_HOME);
    Main_menu_lighting();
    ASSERT_EQ(current_screen_moi, SCN_03_0020);
    // From zone 1 the two Downs pass zone 2 and reach the Zone Outputs entry below the zones.
    EXPECT_EQ(open({KEY_DOWN, KEY_DOWN, KEY_ENTER}), SCN_03_0001);
    EXPECT_TRUE(Screen_shows("Zone 1"));
    Key(KEY_ESC);   // back on the Zone Outputs entry
    EXPECT_EQ(open({KEY_DOWN, KEY_ENTER}), SCN_08_0112);
    EXPECT_EQ(open({KEY_ENTER}), SCN_03_0113);
    // Opening the first panel in the list selects it, and the breaker page works on that panel.
    EXPECT_EQ(cur_dim[DK_LP], 1);
}

}  // namespace
