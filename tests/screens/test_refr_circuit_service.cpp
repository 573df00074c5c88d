// A circuit's service pages by keys: main menu, Refrigeration, the rack, Rack Service, Evaporators;
// a line opens the service menu of its circuit's type, each entry of that menu opens its page, a
// value typed there lands on the circuit of the line, and Prev/Next on a page steps to the same
// page of the next circuit, whatever its type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/keycodes.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmireply.h"
#include "Mmi/msgline.h"
#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/tasks.h"

namespace {

constexpr int32_t RACK = 1, SG = 1;
constexpr int32_t OWN_IO = 0, SUBCOOLER = 1, CASE_59X = 2, DERU = 4, RUZ = 5;
constexpr int32_t MODEL_597 = 2;

class CircuitService : public PanelTest {
protected:
    // Rack A with one suction group holding one circuit of each type given (one evaporator each).
    static void Plant(const std::vector<int32_t>& types)
    {
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(static_cast<int32_t>(types.size()), rfct_num_of_circuits, SG), DB_AOK);
        for (int32_t ct = 1; ct <= static_cast<int32_t>(types.size()); ++ct) {
            ASSERT_EQ(Db_putval(types[ct - 1], rfct_type, SG, ct), DB_AOK);
            pv::raw::rfct_num_of_sensors_per_circ(SG - 1, ct - 1) = 1;
            pv::raw::rf59_num_of_qzc594s_in_circ(SG - 1, ct - 1) = 1;
            pv::raw::rfdm_num_of_dm_in_circ(SG - 1, ct - 1) = 1;
            pv::raw::rfdc_num_of_dc_in_circ(SG - 1, ct - 1) = 1;
            pv::raw::rfct_subc_index(SG - 1, ct - 1) = static_cast<uint8_t>(types[ct - 1] == SUBCOOLER ? 1 : 0);
        }
    }
    // Refrigeration -> rack A -> Rack Service -> Evaporators, then line `line` of the list.
    static void To_line(int32_t line)
    {
        Key(KEY_HOME);
        Open(SCN_01_0001);
        Open(SCN_01_0002);
        Open(SCN_01_0901);
        Open(SCN_01_0904);
        ASSERT_EQ(current_screen_moi, SCN_01_0904);
        for (int32_t i = 1; i < line; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
    }
    static std::string Screen_text()
    {
        std::string all;
        for (int32_t r = 0; r < 24; ++r)
            all += Row(r) + "\n";
        return all;
    }
};

// Every circuit type's line opens its own service menu, and each entry of the menu its page,
// which shows its labels (no "?") and leads back to the menu with Esc.
TEST_F(CircuitService, EachTypesLineOpensItsMenuAndEveryPageOfIt)
{
    const struct {
        int32_t type;
        MMI_ID menu;
        std::vector<MMI_ID> pages;
    } cases[] = {
        {OWN_IO, SCN_01_0212,
         {SCN_01_0211, SCN_01_0213, SCN_01_0214, SCN_01_0224, SCN_01_0226, SCN_01_0237, SCN_01_0239,
          SCN_01_0265}},
        {SUBCOOLER, SCN_01_0220, {SCN_01_0216, SCN_01_0227, SCN_01_0217}},
        {CASE_59X, SCN_01_0205,
         {SCN_01_0204, SCN_01_0221, SCN_01_0207, SCN_01_0206, SCN_01_0208, SCN_01_0238, SCN_01_0203}},
        {DERU, SCN_01_0255, {SCN_01_1079, SCN_01_1087, SCN_01_0231}},
        {RUZ, SCN_01_0235, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "circuit type " << c.type);
        Plant({c.type});
        To_line(1);
        ASSERT_EQ(current_screen_moi, c.menu);
        for (MMI_ID page : c.pages) {
            SCOPED_TRACE(testing::Message() << "page " << page);
            Open(page);
            ASSERT_EQ(current_screen_moi, page);
            EXPECT_EQ(Screen_text().find('?'), std::string::npos) << Screen_text();
            Key(KEY_ESC);
            ASSERT_EQ(current_screen_moi, c.menu);
        }
    }
}

// A value typed on a settings page is stored for the circuit of the line it was opened from,
// not for the first circuit of the group.
TEST_F(CircuitService, ASettingTypedLandsOnTheCircuitOfTheLine)
{
    Plant({OWN_IO, OWN_IO, SUBCOOLER});
    To_line(2);
    ASSERT_EQ(current_screen_moi, SCN_01_0212);
    Open(SCN_01_0211);
    Focus_parameter(rfct_defr_num_per_day);
    Key(KEY_ENTER);
    Type("4");
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(rfct_defr_num_per_day, SG, 2), 4);
    EXPECT_NE(Db_getval(rfct_defr_num_per_day, SG, 1), 4);

    To_line(3);
    ASSERT_EQ(current_screen_moi, SCN_01_0220);
    Open(SCN_01_0216);
    Focus_parameter(rfsc_min_on);
    Key(KEY_ENTER);
    Type("7");
    Key(KEY_ENTER);
    EXPECT_EQ(pv::rfsc_min_on(0), 7);
}

// Prev/Next on a service page shows the matching page of the neighbouring circuit by its type
// (a 597 controller its own pages), and comes back to the page it started from.
TEST_F(CircuitService, NextStepsToTheMatchingPageOfTheNextCircuit)
{
    Plant({OWN_IO, SUBCOOLER, CASE_59X, CASE_59X});
    pv::raw::rf59_type(SG - 1, 3) = MODEL_597;
    const struct {
        MMI_ID entry;
        std::vector<MMI_ID> walk;   // the page on circuits 1, 2, 3, 4 in turn, then circuit 1 again
    } cases[] = {
        {SCN_01_0211, {SCN_01_0211, SCN_01_0216, SCN_01_0204, SCN_01_1101, SCN_01_0211}},
        {SCN_01_0213, {SCN_01_0213, SCN_01_0227, SCN_01_0221, SCN_01_1105, SCN_01_0213}},
        {SCN_01_0214, {SCN_01_0214, SCN_01_0217, SCN_01_0207, SCN_01_1103, SCN_01_0214}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.entry);
        To_line(1);
        Open(c.entry);
        std::vector<MMI_ID> seen{current_screen_moi};
        for (size_t i = 1; i < c.walk.size(); ++i) {
            Key(KEY_NEXT);
            seen.push_back(current_screen_moi);
        }
        EXPECT_EQ(seen, c.walk);
        EXPECT_EQ(cur_dim[DK_CT], 1);
    }
    // The service menus themselves step the same way.
    To_line(1);
    std::vector<MMI_ID> menus{current_screen_moi};
    for (int32_t i = 0; i < 3; ++i) {
        Key(KEY_NEXT);
        menus.push_back(current_screen_moi);
    }
    EXPECT_EQ(menus, (std::vector<MMI_ID>{SCN_01_0212, SCN_01_0220, SCN_01_0205, SCN_01_1102}));
}

// The case alarm override: its minutes typed by keys are stored for the case of the line.
TEST_F(CircuitService, AlarmOverrideIsSetForTheCaseOfTheLine)
{
    Plant({OWN_IO});
    To_line(1);
    Open(SCN_01_0237);
    Focus_parameter(rfct_soft_alarm_duration);
    Key(KEY_ENTER);
    Type("30");
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(rfct_soft_alarm_duration, SG, 1, 1), 30);
}

// A DERU circuit's on/off inputs, from the line of the second of two DERU circuits: its own dual
// temperature switch is listed and the other circuit's is not; Manual On there overrides that
// switch alone.
TEST_F(CircuitService, DeruInputsShowTheLinesCircuitAndOverrideItsPoint)
{
    constexpr int32_t AUTO = 0;
    Plant({DERU, DERU});
    int32_t dual[2] = {};
    for (int32_t ct = 1; ct <= 2; ++ct) {
        dual[ct - 1] = Plant_point(rfct_dual_temp, SG, ct);
        ASSERT_GT(dual[ct - 1], 0);
        const std::string name = "Dual " + std::to_string(ct);
        ASSERT_EQ(Db_puts(name.c_str(), digi_name, DB_IDX_POINT, dual[ct - 1]), DB_AOK);
    }
    To_line(2);
    ASSERT_EQ(current_screen_moi, SCN_01_0255);
    Open(SCN_01_0231);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows("Dual 2")) << Screen_text();
    EXPECT_FALSE(Screen_shows("Dual 1")) << Screen_text();
    Key(KEY_PLUS);
    Key(KEY_DOWN);   // Auto, Manual On
    Key(KEY_ENTER);
    EXPECT_NE(Db_getval(digi_override_status, DB_IDX_POINT, dual[1]), AUTO);
    EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, dual[1]), 1);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, dual[0]), AUTO);
}

// A circuit's Alarms page lists the alarms of the case of its line (its case sensor's low and
// high temperature), every row reached by Down, and F2 opens the alarm menu.
TEST_F(CircuitService, CircuitAlarmsListTheCasesAlarms)
{
    Plant({OWN_IO, OWN_IO});
    ASSERT_NE(Plant_point(rfct_case_temp, SG, 2, 1), 0);
    To_line(2);
    Open(SCN_01_0265);
    ASSERT_EQ(current_screen_moi, SCN_01_0265);
    EXPECT_EQ(pv::list_count(), 2);
    EXPECT_TRUE(Screen_shows("Low Temperature")) << Screen_text();
    EXPECT_TRUE(Screen_shows("High Temperature")) << Screen_text();
    for (int32_t i = 0; i < 6; ++i)
        Key(KEY_DOWN);
    EXPECT_EQ(screen_fields[current_location].ordinal, 2);
    Key(KEY_F2);
    EXPECT_EQ(current_screen_moi, SCN_04_0009);
}

}  // namespace

namespace {
std::vector<MSG_BUF> node_msgs;
void Capture_node_msg(MSG_BUF* m)
{
    node_msgs.push_back(*m);
    Release_buffer(m, IOID_ID);
}
// The node's answer to the pending request (command/return code 0: good).
void Node_answers()
{
    MSG_BUF* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_TASK, &m));
    Fill_data_msg(m, node_req.source, nullptr, 0, node_req.destination, node_req.code, 0, node_req.seq, 0, 2);
    ajsend(MMIT_ID, 3, &m);
    Run_all_pending_tasks();
}
constexpr uint8_t READ_59X = 20, WRITE_59X = 0;
constexpr int32_t ADDRESS_59X = 5;
}  // namespace

// A 59x controller's settings page reads the node when it opens; a value typed there goes to the
// node; leaving the page and opening it again reads the node anew, so the page shows what the
// node holds now.
TEST_F(CircuitService, TheSettingsPageReadsTheNodeEachTimeItOpens)
{
    Plant({CASE_59X});
    const int32_t node = Db_putval(0xffff, rf59_addr, SG, 1, 1) == DB_AOK ? Db_getval(rf59_addr, SG, 1, 1) : 0;
    ASSERT_GT(node, 0);
    Plant_set_address(BDPT_KIND_59X, node, ADDRESS_59X);
    Install_task(IOID_ID, Capture_node_msg);
    const auto Commands = [] {
        Run_all_pending_tasks();
        std::vector<uint8_t> c;
        for (const MSG_BUF& m : node_msgs)
            c.push_back(m.command);
        node_msgs.clear();
        return c;
    };
    To_line(1);
    Open(SCN_01_0204);
    EXPECT_EQ(Commands(), std::vector<uint8_t>({READ_59X}));
    Node_answers();
    Focus_parameter(6036);
    Key(KEY_ENTER);
    Type("45");
    Key(KEY_ENTER);
    EXPECT_EQ(Commands(), std::vector<uint8_t>({WRITE_59X}));
    Node_answers();
    Key(KEY_ESC);
    ASSERT_EQ(current_screen_moi, SCN_01_0205);
    Open(SCN_01_0204);
    EXPECT_EQ(Commands(), std::vector<uint8_t>({READ_59X})) << "opened again: read anew";
    Node_answers();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
}

// The 59x service menu's Status page reads the controller's state when it opens (22 items, the
// case temperature among them), ends in "Operation Successful" on the answer, and reads again
// while it stays open.
TEST_F(CircuitService, TheStatusPageReadsTheControllersState)
{
    Plant({CASE_59X});
    const int32_t node = Db_putval(0xffff, rf59_addr, SG, 1, 1) == DB_AOK ? Db_getval(rf59_addr, SG, 1, 1) : 0;
    ASSERT_GT(node, 0);
    Plant_set_address(BDPT_KIND_59X, node, ADDRESS_59X);
    Install_task(IOID_ID, Capture_node_msg);
    To_line(1);
    Open(SCN_01_0203);
    Run_all_pending_tasks();
    ASSERT_EQ(node_msgs.size(), 1u);
    EXPECT_EQ(node_msgs[0].command, READ_59X);
    EXPECT_EQ(node_msgs[0].destination, ADDRESS_59X);
    EXPECT_EQ(node_msgs[0].length, 22);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(node_msgs[0].payload), node_msgs[0].length).find('\x17'),
              std::string::npos) << "item 23, the case temperature";
    node_msgs.clear();
    Node_answers();
    EXPECT_NE(std::string(msg_line.text).find("Operation Successful"), std::string::npos) << msg_line.text;
    Advance(12000);
    Run_all_pending_tasks();
    EXPECT_EQ(node_msgs.size(), 1u) << "read again while the page is open";
}
