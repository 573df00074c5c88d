// The points a generic node publishes, by keys from the main menu: a generic meter's
// configuration opens the sensor-input screen through its Points row, a device parameter chosen
// there creates the point (counted in the point census) with the value type its unit class
// gives, the type is changed by its list and "None" frees the point again; the on/off inputs
// likewise.  On a generic HVAC unit the configuration path leads from the unit's menu through the
// parameter groups to the group's settings, and its Points row to the device's own point list.
// Then the members' edge cases: no device, rows out of range, rows without a point, the screens
// recognised through their table only, and the list of generic nodes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_refr_util.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/members.h"
#include "screens/nodes/gn_points.h"
#include "screens/points/bdptlists.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"

namespace {

constexpr int32_t METER = 2, NODE = 12, ADDRESS = 21, SLOT = 3;
constexpr int32_t PARMS = 10;
// The device's parameters: 3 a voltage, 5 a current, 7 a power; its SI list 2 and 4, its OI list 8.
constexpr int32_t P_VOLT = 3, P_AMP = 5, P_KW = 7, P_SI_A = 2, P_SI_B = 4, P_OI = 8;
constexpr int32_t VALUE_TYPE_NONE = 24, VALUE_TYPE_KW = 43, VALUE_TYPE_PRESSURE = 6;
constexpr int32_t DIGI_INVERTED = 12;

class GnPointScreens : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        Gn_msg_reset();
        node_req.busy = NODE_REQ_IDLE;
        Db_putval(3, emon_num_of_meters);
        Db_putval(5, emon_is_an_emon, METER);   // a generic meter
        Chg_store_direct(emgn_addr, NODE, METER);
        Plant_set_address(BDPT_KIND_GN, NODE, ADDRESS);
        pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
        DEVICE_SLOT* d = Dev_slot_define(SLOT, "METER", DEV_CATEGORY1_METER, 0);
        ASSERT_NE(d, nullptr);
        const uint8_t unit_class[PARMS + 1] = {0, 0, 0, 7, 0, 8, 0, 9, 0, 0, 0};
        for (int32_t p = 1; p <= PARMS; ++p)
            Dev_parm_define(SLOT, p, 'I', 0, unit_class[p], 0, ("Parm " + std::to_string(p)).c_str());
        d->si_points = {2, {P_SI_A, P_SI_B}};
        d->oi_points = {1, {P_OI}};
    }
    static void Refresh()
    {
        Mmi_refresh_screen();
        Run_all_pending_tasks();
    }
    // Main menu -> Energy -> Meter configuration -> the generic meter -> Points.
    static void To_meter_points()
    {
        constexpr int ENTRY_METER_CONFIG = 3;
        Energy_entry(ENTRY_METER_CONFIG);
        ASSERT_EQ(current_screen_moi, SCN_12_0512);
        Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});   // past the meter count to the second meter
        Refresh();
        ASSERT_EQ(current_screen_moi, SCN_12_0502);
        Open(SCN_11_0505);
        Refresh();
        ASSERT_EQ(current_screen_moi, SCN_11_0505);
    }
    // Chooses entry `to` of the focused list field, whose choice is now `from` of `count`: the
    // toggle key opens the list, Down steps (round the end), Enter stores.
    static void Choose(int32_t from, int32_t to, int32_t count)
    {
        Key(KEY_TOGGLE);
        for (int32_t i = 0; i < (to - from + count) % count; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Refresh();
    }
    static void Focus_put(MMI_ID put, int32_t ordinal)
    {
        const auto at = [&] {
            return screen_fields[current_location].put_id == put && screen_fields[current_location].ordinal == ordinal;
        };
        for (int32_t i = 0; i < 20 && !at(); ++i)
            Key(KEY_UP);
        for (int32_t i = 0; i < 20 && !at(); ++i)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].put_id, put);
        ASSERT_EQ(screen_fields[current_location].ordinal, ordinal);
    }
    static int32_t Si_point(int32_t row) { return pv::octl_generic_si_bdpt(NODE - 1, row - 1); }
    static int32_t Oi_point(int32_t row) { return pv::octl_generic_oi_bdpt(NODE - 1, row - 1); }
};

TEST_F(GnPointScreens, MeterPointCreatedTypedAndFreedByKeys)
{
    To_meter_points();
    EXPECT_EQ(cur_dim[DK_OCTL], NODE) << "the Points row selects the meter's node";
    EXPECT_FALSE(Screen_shows("Type")) << "no point yet: no type row";
    // The meter path offers the parameters of the electrical unit classes.
    ASSERT_EQ(Db_getval(octl_generic_num_param_list), 3);
    EXPECT_EQ(Db_getval(octl_generic_param_list, 1), P_VOLT);
    EXPECT_EQ(Db_getval(octl_generic_param_list, 2), P_AMP);
    EXPECT_EQ(Db_getval(octl_generic_param_list, 3), P_KW);
    const POINT_CENSUS before = Qz_point_census();

    // Point 2 shows the power: an SI point is created and takes "kW".
    Focus_put(PUF_Create_generic_bdpt, 2);
    Choose(0, 3, 4);
    EXPECT_EQ(pv::octl_generic_si_bdpt_alloc(NODE - 1, 1), P_KW);
    const int32_t point = Si_point(2);
    ASSERT_NE(point, 0);
    EXPECT_EQ(Db_getval(anlg_value_type, DB_IDX_POINT, point), VALUE_TYPE_KW);
    POINT_CENSUS grown = before;
    grown.per_kind[BDPT_KIND_SI] += 1;
    grown.total += 1;
    EXPECT_EQ(Qz_point_census(), grown) << Qz_point_owners();
    EXPECT_TRUE(Screen_shows("Parm 7"));
    EXPECT_TRUE(Screen_shows("Type")) << "the type row shows once the point exists";

    // Its type row shows now: "kW" (choice 5) to "Pressure" (2), then "None" (0).
    Focus_put(PUF_Put_gn_bp_type, 2);
    Choose(5, 2, GN_ANALOG_TYPE_CHOICES);
    EXPECT_EQ(Db_getval(anlg_value_type, DB_IDX_POINT, point), VALUE_TYPE_PRESSURE);
    Choose(2, 0, GN_ANALOG_TYPE_CHOICES);
    EXPECT_EQ(Db_getval(anlg_value_type, DB_IDX_POINT, point), VALUE_TYPE_NONE);

    // "Not configured" frees the point: the census comes back.
    Focus_put(PUF_Create_generic_bdpt, 2);
    Choose(3, 0, 4);
    EXPECT_EQ(pv::octl_generic_si_bdpt_alloc(NODE - 1, 1), 0);
    EXPECT_EQ(Si_point(2), 0);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();
}

TEST_F(GnPointScreens, OnOffPointByKeysTakesTheDevicesParameterAndItsInversion)
{
    To_meter_points();
    Open(SCN_11_0506);
    Refresh();
    ASSERT_EQ(current_screen_moi, SCN_11_0506);
    ASSERT_EQ(Db_getval(octl_generic_num_param_list), 1);
    EXPECT_EQ(Db_getval(octl_generic_param_list, 1), P_OI);
    const POINT_CENSUS before = Qz_point_census();
    // On the meter path the choice is the place in the offered list.
    Focus_put(PUF_Create_generic_bdpt, 1);
    Choose(0, 1, 2);
    EXPECT_EQ(pv::octl_generic_oi_bdpt_alloc(NODE - 1, 0), P_OI);
    const int32_t point = Oi_point(1);
    ASSERT_NE(point, 0);
    EXPECT_EQ(Qz_point_census().total, before.total + 1);
    Focus_put(PUF_Put_gn_bp_type, 1);
    Choose(0, 1, 2);   // "Normal" to "Inverted"
    EXPECT_EQ(Db_getval(digi_value_type, DB_IDX_POINT, point), DIGI_INVERTED);
}

// A generic HVAC unit's configuration by keys: its menu's Configuration row opens the parameter
// groups, a group its settings (with that group chosen), and the Points row the unit's node's
// sensor inputs with the device's own list.
TEST_F(GnPointScreens, HvacUnitConfigurationReachesGroupSettingsAndPoints)
{
    constexpr int32_t UNIT = 1, HVAC_NODE = 9, HVAC_ADDRESS = 60, HVAC_SLOT = 2, GROUPS = 2;
    constexpr int32_t GROUP_TWO_PARM = 6;
    Plant_store(hvac_num_of_ahu, 1);
    Plant_store(hvac_ahu_exists, 1, UNIT);
    Plant_store(hvac_cntl_mthd, 7, UNIT);
    Plant_set_address(BDPT_KIND_GN, HVAC_NODE, HVAC_ADDRESS);
    Plant_store(hvgn_addr, HVAC_NODE, UNIT);
    pv::raw::octl_generic_file_idx(HVAC_NODE - 1) = HVAC_SLOT;
    DEVICE_SLOT* d = Dev_slot_define(HVAC_SLOT, "GENAHU_010x", DEV_CATEGORY1_HVAC, 0);
    ASSERT_NE(d, nullptr);
    for (int32_t p = 1; p <= PARMS; ++p) {
        Dev_parm_define(HVAC_SLOT, p, 'I', 0, 0, 0, ("Hvac " + std::to_string(p)).c_str());
        d->parm[p - 1].group = p == GROUP_TWO_PARM ? 2 : 1;
        d->parm[p - 1].min = -1000;
        d->parm[p - 1].max = 1000;
    }
    d->group_count = GROUPS;
    std::strcpy(d->group_text[0], "Cooling");
    std::strcpy(d->group_text_base[0], "Cooling");
    std::strcpy(d->group_text[1], "Fans");
    std::strcpy(d->group_text_base[1], "Fans");
    d->si_points = {2, {P_SI_A, P_SI_B}};
    cur_dim[DK_DFILE] = HVAC_SLOT;

    Key(KEY_HOME);
    Screen_goto(SCN_02_0002);
    Refresh();
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});   // past the sensor counts to the first unit
    Refresh();
    ASSERT_EQ(current_screen_moi, SCN_02_1060);
    Open(SCN_02_1061);
    Refresh();
    ASSERT_EQ(current_screen_moi, SCN_02_1061);
    EXPECT_TRUE(Screen_shows("Fans"));
    // The second group: its settings list only its parameter.
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    Refresh();
    ASSERT_EQ(current_screen_moi, SCN_02_1062);
    EXPECT_EQ(cur_dim[DK_GROUP], 2);
    ASSERT_EQ(Db_getval(octl_generic_num_param_list), 1);
    EXPECT_EQ(Db_getval(octl_generic_param_list, 1), GROUP_TWO_PARM);
    EXPECT_TRUE(Screen_shows("Hvac 6"));
    // A value typed there goes to the unit's node.
    const int32_t sent = gn_msg_count;
    Focus_put(PUF_Put_generic_ivalue, 1);
    Keys({'4', '2', KEY_ENTER});
    Refresh();
    EXPECT_GT(gn_msg_count, sent);
    EXPECT_EQ(Gn_msg_at(gn_msg_count - 1)->position, HVAC_NODE - 1);

    Key(KEY_ESC);
    Refresh();
    ASSERT_EQ(current_screen_moi, SCN_02_1061);
    Open(SCN_11_0505);
    Refresh();
    ASSERT_EQ(current_screen_moi, SCN_11_0505);
    EXPECT_EQ(cur_dim[DK_OCTL], HVAC_NODE);
    ASSERT_EQ(Db_getval(octl_generic_num_param_list), 2);
    EXPECT_EQ(Db_getval(octl_generic_param_list, 1), P_SI_A);
    EXPECT_EQ(Db_getval(octl_generic_param_list, 2), P_SI_B);
}

// The members on their own: no device, rows out of range, rows without a point, and the screens
// recognised by their table (a screen of another group with the same number is not one of them).
TEST_F(GnPointScreens, MembersRefuseWhatTheyCannotStore)
{
    // No device file selected: nothing offered and no further page.
    cur_dim[DK_DFILE] = 0;
    Show(SCN_11_0505);
    cur_screen_def.next_page = SCN_11_0505;
    Db_putval(5, octl_generic_num_param_list);
    Init_generic_si_bdpt_list();
    EXPECT_EQ(Db_getval(octl_generic_num_param_list), 0);
    EXPECT_EQ(cur_screen_def.next_page, 0);
    // The fourth page is the last; the list is the device's own off the meter path.
    cur_dim[DK_DFILE] = SLOT;
    cur_dim[DK_OCTL] = NODE;
    cur_screen_def.next_page = SCN_11_0505;
    page_num = 4;
    Init_generic_si_bdpt_list();
    EXPECT_EQ(cur_screen_def.next_page, 0);
    EXPECT_EQ(Db_getval(octl_generic_num_param_list), 2);
    page_num = 1;

    const POINT_CENSUS before = Qz_point_census();
    const struct {
        const char* what;
        int32_t node, ordinal, pnum;
    } refused[] = {
        {"row 17", NODE, 17, octl_generic_si_bdpt_alloc},
        {"row 0", NODE, 0, octl_generic_si_bdpt_alloc},
        {"node 121", 121, 1, octl_generic_si_bdpt_alloc},
        {"another parameter", NODE, 1, anlg_value_type},
    };
    flds_per_page = 0;
    for (const auto& c : refused) {
        cur_dim[DK_OCTL] = c.node;
        Focus(static_cast<uint16_t>(c.pnum), 0, static_cast<uint16_t>(c.ordinal));
        Int_value(P_SI_A);
        Create_generic_bdpt();
        EXPECT_EQ(Qz_point_census(), before) << c.what;
    }
    // A row without a point takes no type, on either screen.
    cur_dim[DK_OCTL] = NODE;
    for (MMI_ID screen : {SCN_11_0505, SCN_11_0506}) {
        Show(screen);
        Focus(0, 0, 1);
        Int_value(1);
        Put_gn_bp_type();
        EXPECT_EQ(Qz_point_census(), before);
    }

    // The screens by their table.
    EXPECT_EQ(Gn_point_screen_kind(*Screen_record(SCN_11_0505)), GN_POINTS_SI);
    EXPECT_EQ(Gn_point_screen_kind(*Screen_record(SCN_11_0506)), GN_POINTS_OI);
    EXPECT_EQ(Gn_point_screen_kind(*Screen_record(SCN_01_0802)), GN_POINTS_NONE) << "number 802 of the racks";
    EXPECT_EQ(Gn_point_screen_kind(*Screen_record(SCN_01_0803)), GN_POINTS_NONE);
    // A point of row 1 exists: on the rack screen numbered 802 the point condition stays false.
    Focus(octl_generic_si_bdpt_alloc, 0, 1);
    Int_value(P_SI_A);
    Show(SCN_11_0505);
    Create_generic_bdpt();
    ASSERT_NE(Si_point(1), 0);
    Screen_goto(SCN_01_0802);
    Mmi_refresh_screen();
    Focus(0, 0, 1);
    EXPECT_FALSE(Condition(VIF_Have_a_gn_bdpt));
    Screen_goto(SCN_11_0505);
    Mmi_refresh_screen();
    flds_per_page = 0;
    Focus(0, 0, 1);
    EXPECT_TRUE(Condition(VIF_Have_a_gn_bdpt));
}

// The points row: on the configuration screens of objects with a generic node only with the
// object's node; on the screens of any other group always.
TEST_F(GnPointScreens, PointsRowOpensThePointScreenOnlyForAnObjectWithANode)
{
    const struct {
        MMI_ID shown;
        int32_t meter;
        MMI_ID target;
    } cases[] = {
        {SCN_12_0502, METER, SCN_11_0505},   // the generic meter's node
        {SCN_12_0502, 1, 0},                  // a meter without one: the record's target
        {SCN_12_0001, 1, 0},                  // another number of the group: the record's target
        {SCN_08_0201, 1, SCN_11_0505},        // another group
    };
    for (const auto& c : cases) {
        Show(c.shown);
        cur_dim[DK_EM] = c.meter;
        cur_dim[DK_OCTL] = 0;
        Focus();
        field.target_id = 0;
        Set_generic_bdpt_screen();
        EXPECT_EQ(field.target_id, c.target) << c.shown << " meter " << c.meter;
        EXPECT_EQ(cur_dim[DK_OCTL], c.shown == SCN_12_0502 && c.meter == METER ? NODE : 0);
    }
}

TEST_F(GnPointScreens, GenericNodeListHoldsEveryGenericNode)
{
    constexpr int32_t OTHER = 14;
    Plant_set_address(BDPT_KIND_GN, OTHER, ADDRESS + 1);
    Init_bdpt_GN();
    EXPECT_EQ(flds_per_page, 12);
    EXPECT_EQ(pv::list_nodetype(1), BDPT_KIND_GN);
    bool node = false, other = false;
    for (int32_t e = 1; e <= pv::list_mmi_bp(0); ++e) {
        node = node || pv::list_mmi_bp(e) == NODE;
        other = other || pv::list_mmi_bp(e) == OTHER;
    }
    EXPECT_TRUE(node && other);
}

}  // namespace
