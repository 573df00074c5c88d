// The alarm set-up of one point or one case controller, by keys from the main menu: a relay
// output's alarms and a 59x case controller's value alarms, whose rows appear as their count
// grows and are reached by Down at once; one 59x controller's alarms from its circuit's status
// and the alarms the controller raises itself; the compressor modules' and drives' Locate rows
// of the rack service menu; the SNMP controllers chosen by keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/msgbox.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "screens/nodes/rescan.h"
#include "tests/Mmi/content_seed.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/tasks.h"

namespace {

std::vector<MSG_BUF> captured;
void Capture(MSG_BUF* m)
{
    captured.push_back(*m);
    Release_buffer(m, m->destination & 0xff);
}

class AlarmMiscScreens : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        captured.clear();
        for (TASK_ID id : {SMON_ID, IOID_ID})
            Install_task(id, Capture);
    }
    static std::vector<MSG_BUF> Sent()
    {
        Run_all_pending_tasks();
        std::vector<MSG_BUF> m;
        m.swap(captured);
        return m;
    }
    // Down until the field of `pnum` on alarm row `ordinal` has the focus; false when Down does
    // not reach it.
    static bool Down_to(uint16_t pnum, uint16_t ordinal)
    {
        for (int32_t i = 0; i <= cur_screen_def.field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[current_location];
            if (f.pnum == pnum && f.ordinal == ordinal)
                return true;
            Key(KEY_DOWN);
        }
        return false;
    }
    // Enter, the digits, Enter: an integer typed into the focused field.
    static void Enter_number(const char* digits)
    {
        Key(KEY_ENTER);
        Type(digits);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
    }
    static bool Row_blank(int32_t r) { return Row(r).find_first_not_of(' ') == std::string::npos; }
};

constexpr MMI_ID SCREEN_MISC_DIGI = SCN_04_1109;
constexpr MMI_ID SCREEN_NODE_ALARMS = SCN_04_1108;
constexpr MMI_ID SCREEN_NODE_ALARMS_2 = SCN_04_1116;
constexpr MMI_ID SCREEN_ONE_59X = SCN_04_1114;
constexpr MMI_ID SCREEN_ONE_59X_OWN = SCN_04_1113;
constexpr int32_t FIRST_ROW_LINE = 7, SECOND_ROW_LINE = 12, THIRD_ROW_LINE = 17;   // each row's name line
constexpr int32_t DEF_RELAY_CYCLES = 81, LEVEL_RELAY_CYCLES = 8;   // a relay output's third level
constexpr int32_t DEF_NODE_BELOW_2 = 190;
constexpr int32_t CYCLES_CAPPED = 9;

// Configuration, I/O Points, Relay Outputs, the relay: its alarm screen shows only the count
// until alarms are asked for; two give two rows, each reached by Down at once; the third level
// of a relay counts cycles, and a cycle count above 9 is kept at 9.
TEST_F(AlarmMiscScreens, ARelaysAlarmsAppearAsTheirCountGrowsAndTakeTheirLevelByKeys)
{
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, glob_alarm_relay, 1), DB_AOK);
    const int32_t horn = Db_getval(glob_alarm_relay, 1);
    ASSERT_GT(horn, 0);
    ASSERT_EQ(Db_puts("Horn", digi_name, DB_IDX_POINT, horn), DB_AOK);
    Open(SCN_09_0001);
    Open(SCN_11_0101);
    Open(SCN_11_0314);
    ASSERT_TRUE(Screen_shows("Horn"));
    Open(SCREEN_MISC_DIGI);
    EXPECT_TRUE(Screen_shows("Horn"));
    EXPECT_TRUE(Screen_shows("Number of alarms"));
    EXPECT_TRUE(Row_blank(FIRST_ROW_LINE)) << Row(FIRST_ROW_LINE);
    ASSERT_EQ(screen_fields[current_location].pnum, digi_alarm_count);

    Enter_number("2");
    EXPECT_EQ(Db_getval(digi_alarm_count, DB_IDX_POINT, horn), 2);
    EXPECT_FALSE(Row_blank(FIRST_ROW_LINE));
    EXPECT_FALSE(Row_blank(SECOND_ROW_LINE));
    EXPECT_TRUE(Row_blank(THIRD_ROW_LINE)) << Row(THIRD_ROW_LINE);
    // The rows the count shows take the focus without leaving the screen (the second row's last
    // field: a disabled alarm's action takes none).
    EXPECT_TRUE(Down_to(list_time_unit, 2));
    EXPECT_EQ(current_screen_moi, SCREEN_MISC_DIGI);

    Key(KEY_HOME);
    Open(SCN_09_0001);
    Open(SCN_11_0101);
    Open(SCN_11_0314);
    Open(SCREEN_MISC_DIGI);
    ASSERT_TRUE(Down_to(list_level, 1));
    Pick(2);   // "If Cycles above"
    EXPECT_EQ(pv::list_lkup(0), DEF_RELAY_CYCLES);
    EXPECT_EQ(pv::list_level(0), LEVEL_RELAY_CYCLES);
    EXPECT_TRUE(Screen_shows("If Cycles above"));
    ASSERT_TRUE(Down_to(list_cycles, 1));
    Enter_number("25");
    EXPECT_EQ(pv::list_cycles(0), CYCLES_CAPPED);
}

// Configuration, I/O Points, Case Controllers, a controller: the first set of its value alarms,
// then Page Down to the second set, each with its own count; a second-set alarm set to "If
// below" takes its own definition.
TEST_F(AlarmMiscScreens, ACaseControllersTwoSetsOfValueAlarmsByKeys)
{
    Content_seed_plant();
    Open(SCN_09_0001);
    Open(SCN_11_0101);
    Open(SCN_11_0318);
    ASSERT_GT(pv::list_mmi_bp(0), 0);   // the count of the controllers listed
    const std::string name = Row(5).substr(1, 20);
    Open(SCREEN_NODE_ALARMS);
    const int32_t node = pv::list_bpindex(0);
    ASSERT_GT(node, 0);
    EXPECT_TRUE(Screen_shows(name.substr(0, name.find_last_not_of(' ') + 1).c_str())) << name;
    Enter_number("1");
    EXPECT_EQ(Db_getval(octl_alarm_count, DB_IDX_POINT, node), 1);
    EXPECT_FALSE(Row_blank(FIRST_ROW_LINE));
    EXPECT_TRUE(Row_blank(SECOND_ROW_LINE));

    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCREEN_NODE_ALARMS_2);
    EXPECT_TRUE(Row_blank(FIRST_ROW_LINE)) << Row(FIRST_ROW_LINE);
    Enter_number("1");
    EXPECT_EQ(Db_getval(octl_alarm_count2, DB_IDX_POINT, node), 1);
    EXPECT_EQ(Db_getval(octl_alarm_count, DB_IDX_POINT, node), 1);
    ASSERT_TRUE(Down_to(list_level, 1));
    Pick(1);   // "If below"
    EXPECT_EQ(pv::list_lkup(0), DEF_NODE_BELOW_2);
    EXPECT_TRUE(Screen_shows("If below"));
}

// Rack A, Evaporators, the 59x circuit, Alarm Configuration: the alarms of that controller, a
// priority chosen by keys and kept; Controller alarms: the alarms it raises itself, an action
// written to that controller.
TEST_F(AlarmMiscScreens, OneCaseControllersAlarmsFromItsCircuitsStatus)
{
    Content_seed_plant();
    Key(KEY_ENTER);            // Refrigeration
    Key(KEY_ENTER);            // rack A
    ASSERT_EQ(current_screen_moi, SCN_01_0002);
    Open(SCN_01_0201);
    Key(KEY_DOWN);             // the second circuit: 59x case controllers
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, SCN_01_0202);
    Open(SCREEN_ONE_59X);
    const int32_t node = Db_getval(rf59_addr, cur_dim[DK_SG], cur_dim[DK_CT], cur_dim[DK_CA]);
    ASSERT_GT(node, 0);
    EXPECT_EQ(pv::list_bpindex(0), node);
    ASSERT_GT(pv::list_count(), 0);
    EXPECT_TRUE(Screen_shows("Configure"));
    ASSERT_TRUE(Down_to(list_enable, 1));
    Pick(3);   // "Severe"
    EXPECT_EQ(pv::list_enable(0), 3);
    Key(KEY_ESC);
    Open(SCREEN_ONE_59X);
    EXPECT_EQ(pv::list_enable(0), 3);
    EXPECT_NE(pv::list_cfgidx(0), 0xffff);

    Open(SCREEN_ONE_59X_OWN);
    EXPECT_TRUE(Screen_shows("Low Superheat"));
    EXPECT_EQ(Row(5).find("Normal"), std::string::npos) << Row(5);
    Pick(2);   // "Normal", read back from the controller's own parameter
    EXPECT_NE(Row(5).find("Normal"), std::string::npos) << Row(5);
    Key(KEY_ESC);
    Open(SCREEN_ONE_59X_OWN);
    EXPECT_NE(Row(5).find("Normal"), std::string::npos) << Row(5);
}

// Rack Service Menu, Compressor Modules and RXT Drives: each module of the rack with a Locate
// that asks its node and names it in the box.
TEST_F(AlarmMiscScreens, TheRackServiceMenuLocatesACompressorsDrive)
{
    Content_seed_plant();
    const int32_t sg = 1, cp = 2;
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfcp_rxt_comp, sg, cp), DB_AOK);
    BDPT_REC rec{};
    ASSERT_EQ(Db_getbp(&rec, rfcp_rxt_comp, sg, cp), DB_AOK);
    Plant_set_address(BDPT_KIND_RX, rec.point, 41);
    std::memcpy(pv::raw::octl_name(rec.point - 1), "Drive two", 9);
    Key(KEY_ENTER);
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, SCN_01_0002);
    Open(SCN_01_0901);
    Open(SCN_01_0928);
    EXPECT_TRUE(Screen_shows("Compressor Modules"));
    Key(KEY_ESC);
    Open(SCN_01_1046);
    ASSERT_TRUE(Screen_shows("Drive two")) << Row(5);
    Key(KEY_ENTER);   // Locate on the first line
    EXPECT_EQ(cur_dim[DK_SG], sg);
    EXPECT_EQ(cur_dim[DK_CP], cp);
    EXPECT_NE(std::string(messagebox_text).find("Press the service pin"), std::string::npos) << messagebox_text;
    EXPECT_NE(std::string(messagebox_text).find("Drive two"), std::string::npos) << messagebox_text;
    const std::vector<MSG_BUF> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 856);
}

// Communications, Rescan Network, SNMP Controllers: a controller chosen by keys ("+", Yes) is
// kept, and leaving asks for the rescan; leaving with the choice as it was asks nothing.
TEST_F(AlarmMiscScreens, AnSnmpControllerIsChosenByKeysAndLeavingAsksForTheRescan)
{
    constexpr int32_t NODES = 3;
    pv::smgt_rscn_tot_nodes(0) = NODES;
    for (int32_t i = 0; i < NODES; ++i) {
        pv::smgt_jtc_detected_ip(i, 0) = static_cast<int32_t>(0x0a000001u + static_cast<uint32_t>(i));
        pv::smgt_jtc_lon_address(i) = static_cast<uint16_t>(10 + i);
        pv::smgt_jtc_select_node(i) = 0;
    }
    Open(SCN_08_0001);
    Open(SCN_08_0509);
    Open(SCN_08_0508);
    Key(KEY_ESC);
    Mmi_refresh_screen();
    EXPECT_EQ(current_screen_moi, SCN_08_0509);
    EXPECT_EQ(dialog_screen, 0);

    Open(SCN_08_0508);
    Key(KEY_DOWN);   // the second controller
    Pick(1);         // Yes
    EXPECT_EQ(pv::smgt_jtc_select_node(1), 1);
    EXPECT_EQ(pv::smgt_jtc_select_node(0), 0);
    EXPECT_NE(Row(6).find("Yes"), std::string::npos) << Row(6);
    Key(KEY_ESC);
    Mmi_refresh_screen();
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_08_0509);
    EXPECT_EQ(dialog_screen, SCN_99_0206);
}

}  // namespace
