// The extended set-up of a pack, a generic case and a drive, and the case-lights override, by
// keys.  The plant has two racks with packs of their own (rack A runs group 1, rack B group 3),
// a single-section and a four-section generic case on each group and two drives on group 3, each
// node with its own overview parameter: every page shows the object it was opened for, and an
// edit there lands on that object alone.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/nodesvc.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "system/devlib.h"
#include "tests/screens/gn_plant.h"
#include "tests/screens/panel_test.h"

namespace {

constexpr int32_t RACK_A = 1, RACK_B = 2, SG_A = 1, SG_B = 3;
constexpr int32_t CT_SINGLE = 1, CT_FOUR = 2;
constexpr int32_t CIRCUIT_GENERIC = 6;
constexpr int32_t SLOT_CASE = 1, SLOT_FOUR = 2, SLOT_PACK = 3, SLOT_DRIVE = 4;
constexpr int32_t SECTIONS = 4;

// Alarm priorities of list ALARM_ACTION; "<Delete>" is stored as disabled.
constexpr int32_t ALARM_DISABLED = 0, ALARM_SEVERE = 3, ALARM_DELETE = 5;

// A value chosen or typed on the focused field, and the screen drawn again.
class ValueKeys : public PanelTest {
protected:
    // The list or dynamic-list field in focus takes the entry `downs` below its present one.
    static void Choose_below(int32_t downs)
    {
        Key(KEY_TOGGLE);
        for (int32_t i = 0; i < downs; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
    }
    static void Type_value(const char* digits)
    {
        Type(digits);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
    }
};

class ExtendedConfig : public ValueKeys {
protected:
    int32_t pack_a = 0, pack_b = 0, case_a = 0, four_a = 0, case_b = 0, four_b = 0, drive_b1 = 0, drive_b2 = 0;

    void SetUp() override
    {
        PanelTest::SetUp();
        Gn_plant_reset();
        // The parameter lists name the device slots' parameters, as the program installs them.
        Mmi_set_node_services(MMI_NODE_SERVICES{nullptr, Dev_parm_count, Dev_parm_name_text, Dev_drop_count,
                                                Dev_drop_text, nullptr});
        Gn_load_slot(SLOT_CASE, "QZ2CC303_010x", "qz2cc303.edf");
        Gn_load_slot(SLOT_FOUR, "QZ4CC410_010x", "qz4cc410.edf");
        Gn_load_slot(SLOT_PACK, "QZP220_010x", "qzp220.edf");
        Gn_load_slot(SLOT_DRIVE, "QZD-102_010x", "qzd102.edf");
        const struct {
            int32_t rack, sg;
            const char* id;
        } racks[] = {{RACK_A, SG_A, "A"}, {RACK_B, SG_B, "B"}};
        for (const auto& r : racks) {
            ASSERT_EQ(Db_puts(r.id, refr_racks_id, r.rack), DB_AOK);
            ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, r.rack), DB_AOK);
            pv::refr_sctn_grp_index(r.rack - 1, 0) = static_cast<uint8_t>(r.sg);
            ASSERT_EQ(Db_putval(1, refr_pack_enable, r.rack), DB_AOK);
            ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, r.sg), DB_AOK);
            for (int32_t ct : {CT_SINGLE, CT_FOUR}) {
                ASSERT_EQ(Db_putval(CIRCUIT_GENERIC, rfct_type, r.sg, ct), DB_AOK);
                ASSERT_EQ(Db_putval(1, rfgn_num_of_gn_in_circ, r.sg, ct), DB_AOK);
            }
            ASSERT_EQ(Db_putval(1, rfgn_is_multi_evap, r.sg, r.sg == SG_A ? CT_SINGLE : CT_FOUR), DB_AOK);
        }
        ASSERT_EQ(Db_putval(2, refr_num_of_racks), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfct_num_of_drives, SG_B), DB_AOK);
        pack_a = Gn_bind(rfgn_pack, SLOT_PACK, 43, SG_A);
        pack_b = Gn_bind(rfgn_pack, SLOT_PACK, 44, SG_B);
        four_a = Gn_bind(rfgn_addr, SLOT_FOUR, 45, SG_A, CT_SINGLE, 1);
        case_a = Gn_bind(rfgn_addr, SLOT_CASE, 50, SG_A, CT_FOUR, 1);
        case_b = Gn_bind(rfgn_addr, SLOT_CASE, 46, SG_B, CT_SINGLE, 1);
        four_b = Gn_bind(rfgn_addr, SLOT_FOUR, 47, SG_B, CT_FOUR, 1);
        drive_b1 = Gn_bind(rfgn_drive, SLOT_DRIVE, 48, SG_B, 1);
        drive_b2 = Gn_bind(rfgn_drive, SLOT_DRIVE, 49, SG_B, 2);
        ASSERT_TRUE(pack_a && pack_b && case_a && four_a && case_b && four_b && drive_b1 && drive_b2);
        // Each node's overview sections name parameters of their own.
        for (int32_t node : {pack_a, pack_b, case_a, four_a, case_b, four_b, drive_b1, drive_b2})
            for (int32_t s = 1; s <= SECTIONS; ++s)
                pv::set::octl_status_overview_val(node - 1, s - 1, Overview(node, s));
        Key(KEY_HOME);
    }
    void TearDown() override
    {
        Mmi_set_node_services(MMI_NODE_SERVICES{});
        ValueKeys::TearDown();
    }
    // The overview parameter preset for section s of a node: distinct for every node and section.
    static int32_t Overview(int32_t node, int32_t s) { return node * 2 + s; }
    static std::string Parm_name(int32_t slot, int32_t q)
    {
        char name[64] = {};
        Dev_parm_name_text(name, sizeof name, slot, q);
        return name;
    }
    // The overview sections of every node, as "node.section=value" outside the expected change.
    std::string Overviews_but(int32_t node, int32_t section) const
    {
        std::string changed;
        for (int32_t n : {pack_a, pack_b, case_a, four_a, case_b, four_b, drive_b1, drive_b2})
            for (int32_t s = 1; s <= SECTIONS; ++s)
                if (!(n == node && s == section) && pv::octl_status_overview_val(n - 1, s - 1) != Overview(n, s))
                    changed += std::to_string(n) + "." + std::to_string(s) + " ";
        return changed;
    }
    // Configuration -> Refrigeration -> Pack Configuration -> the rack (A or B).
    static void To_pack_config(int32_t rack)
    {
        Key(KEY_HOME);
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_09_0103);
        for (int32_t r = RACK_A; r < rack; ++r)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_01_1200);
        ASSERT_EQ(cur_dim[DK_SG], rack == RACK_A ? SG_A : SG_B);
    }
    static void To_pack_config_b() { To_pack_config(RACK_B); }
    // Down the list's first column to row o, right to the field of that row that opens
    // `target`, then Enter.
    static void Enter_row(MMI_ID target, int32_t o)
    {
        for (int32_t i = 0; i < 2 * cur_screen_def.field_count && screen_fields[current_location].ordinal != o; ++i)
            Key(KEY_DOWN);
        for (int32_t i = 0; i < 3 && screen_fields[current_location].target_id != target; ++i)
            Key(KEY_RIGHT);
        ASSERT_EQ(screen_fields[current_location].target_id, target);
        ASSERT_EQ(screen_fields[current_location].ordinal, o);
        Key(KEY_ENTER);
    }
};

// Rack B's pack: its overview parameter by name, its group's suction optimization with the float
// limits and the offline alarm; each edit lands on group 3 or pack B alone.
TEST_F(ExtendedConfig, PackOfRackBShowsAndTakesItsOwnSettings)
{
    ASSERT_EQ(Db_putval(4, rfsg_offline_dly_for_no_po, SG_A), DB_AOK);
    ASSERT_EQ(Db_putval(4, rfsg_offline_dly_for_no_po, SG_B), DB_AOK);
    To_pack_config_b();
    Open(SCN_01_1208);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows(Parm_name(SLOT_PACK, Overview(pack_b, 1)).c_str())) << Row(5);
    EXPECT_FALSE(Screen_shows(Parm_name(SLOT_PACK, Overview(pack_a, 1)).c_str())) << "pack A's overview";
    EXPECT_FALSE(Screen_shows("Max Float")) << "suction optimization is off";

    Focus_parameter(octl_status_overview_val);
    Choose_below(1);
    EXPECT_EQ(pv::octl_status_overview_val(pack_b - 1, 0), Overview(pack_b, 1) + 1);
    EXPECT_EQ(Overviews_but(pack_b, 1), "");

    Focus_parameter(rfsg_voz_use_suct_float);
    Choose_below(1);
    EXPECT_EQ(Db_getval(rfsg_voz_use_suct_float, SG_B), 1);
    EXPECT_EQ(Db_getval(rfsg_voz_use_suct_float, SG_A), 0);
    EXPECT_TRUE(Screen_shows("Max Float"));

    Focus_parameter(rfsg_offline_dly_for_no_po);
    Type_value("7");
    EXPECT_EQ(Db_getval(rfsg_offline_dly_for_no_po, SG_B), 7);
    EXPECT_EQ(Db_getval(rfsg_offline_dly_for_no_po, SG_A), 4);

    EXPECT_FALSE(Screen_shows("Action")) << "the alarm is disabled";
    Focus_parameter(almr_mlc_no_float);
    Choose_below(ALARM_SEVERE);
    EXPECT_EQ(Db_getval(almr_mlc_no_float, SG_B), ALARM_SEVERE);
    EXPECT_EQ(Db_getval(almr_mlc_no_float, SG_A), ALARM_DISABLED);
    ASSERT_TRUE(Screen_shows("Action"));
    const int32_t action_a = Db_getval(almr_mlc_no_float_action, SG_A);
    Focus_parameter(almr_mlc_no_float_action);
    Type_value("5");
    EXPECT_EQ(Db_getval(almr_mlc_no_float_action, SG_B), 5);
    EXPECT_EQ(Db_getval(almr_mlc_no_float_action, SG_A), action_a);

    // "<Delete>" disables the alarm.
    Key(KEY_UP);
    ASSERT_EQ(screen_fields[current_location].pnum, almr_mlc_no_float);
    Choose_below(ALARM_DELETE - ALARM_SEVERE);
    EXPECT_EQ(Db_getval(almr_mlc_no_float, SG_B), ALARM_DISABLED);
    EXPECT_FALSE(Screen_shows("Action"));
}

// A four-section case (rack A's first circuit) shows a row per section, and a parameter chosen
// for its last section lands there alone; a single-section case (rack B's first circuit) shows
// its one section and takes a parameter for it alone.
TEST_F(ExtendedConfig, CaseSectionsShowAndTakeTheirOwnOverview)
{
    const struct {
        int32_t rack, rows, slot;
    } cases[] = {{RACK_B, 1, SLOT_CASE}, {RACK_A, SECTIONS, SLOT_FOUR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rack);
        const int32_t node = c.rack == RACK_B ? case_b : four_a;
        To_pack_config(c.rack);
        Open(SCN_01_1201);
        Open(SCN_01_1203);
        ASSERT_EQ(cur_dim[DK_OCTL], node);
        Open(SCN_01_1207);
        Mmi_refresh_screen();
        int32_t shown = 0;
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            shown += screen_fields[i].pnum == octl_status_overview_val && Condition_true(i);
        EXPECT_EQ(shown, c.rows);
        for (int32_t s = 1; s <= c.rows; ++s)
            EXPECT_TRUE(Screen_shows(Parm_name(c.slot, Overview(node, s)).c_str())) << "section " << s;
        const int32_t section = c.rows;
        for (int32_t i = 0; i < 2 * cur_screen_def.field_count && screen_fields[current_location].ordinal != section; ++i)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].pnum, octl_status_overview_val);
        Choose_below(2);
        EXPECT_EQ(pv::octl_status_overview_val(node - 1, section - 1), Overview(node, section) + 2);
        EXPECT_EQ(Overviews_but(node, section), "");
        pv::set::octl_status_overview_val(node - 1, section - 1, Overview(node, section));
    }
}

// Rack B's second drive: its overview, an edit that lands on it alone, and its points.
TEST_F(ExtendedConfig, SecondDriveShowsAndTakesItsOwnOverview)
{
    To_pack_config_b();
    Open(SCN_01_1210);
    Enter_row(SCN_01_1212, 2);
    ASSERT_EQ(current_screen_moi, SCN_01_1212);
    ASSERT_EQ(cur_dim[DK_OCTL], drive_b2);
    Open(SCN_01_1213);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows(Parm_name(SLOT_DRIVE, Overview(drive_b2, 1)).c_str())) << Row(5);
    EXPECT_FALSE(Screen_shows(Parm_name(SLOT_DRIVE, Overview(drive_b1, 1)).c_str())) << "drive 1's overview";
    Focus_parameter(octl_status_overview_val);
    Choose_below(1);
    EXPECT_EQ(pv::octl_status_overview_val(drive_b2 - 1, 0), Overview(drive_b2, 1) + 1);
    EXPECT_EQ(Overviews_but(drive_b2, 1), "");
    Open(SCN_11_0505);
    EXPECT_EQ(cur_dim[DK_OCTL], drive_b2);
}

// ---------------------------------------------------------------------------------------------
// The case-lights override, from the rack configuration while a case controller has case lights.

class CaseLightsOverride : public ValueKeys {
protected:
    static constexpr int32_t RACK = 1, SG = 1, CT_59X = 1, CT_OWN = 2;
    static constexpr int32_t CIRCUIT_59X = 2, CIRCUIT_OWN = 0;
    static constexpr int32_t SWITCH_ON_AUTO_OFF = 4;
    int32_t rack_input = 0;

    void SetUp() override
    {
        PanelTest::SetUp();
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_racks), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, SG), DB_AOK);
        ASSERT_EQ(Db_putval(CIRCUIT_59X, rfct_type, SG, CT_59X), DB_AOK);
        ASSERT_EQ(Db_putval(0, rf59_type, SG, CT_59X), DB_AOK);
        ASSERT_EQ(Db_putval(CIRCUIT_OWN, rfct_type, SG, CT_OWN), DB_AOK);
        // An on/off input of the rack's own: never one of the override's inputs.
        ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfct_mon_defr_oi, SG, CT_OWN), DB_AOK);
        rack_input = Db_getval(rfct_mon_defr_oi, SG, CT_OWN);
        ASSERT_NE(rack_input, 0);
        ASSERT_EQ(Db_puts("Rack input", digi_name, DB_IDX_POINT, rack_input), DB_AOK);
        Key(KEY_HOME);
    }
    static void To_case_lights()
    {
        Key(KEY_HOME);
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_09_0356);
        Mmi_refresh_screen();
    }
};

// The switch kinds by name; On/Auto/Off assigns both inputs, which the page then lists (and not
// the rack's own input); a timed override takes its duration.
TEST_F(CaseLightsOverride, SwitchKindInputsAndDuration)
{
    To_case_lights();
    EXPECT_TRUE(Screen_shows("Disabled")) << Row(4);
    EXPECT_FALSE(Screen_shows("Timed"));
    Focus_parameter(refr_case_lights_ovr_switch);
    Choose_below(SWITCH_ON_AUTO_OFF);
    ASSERT_EQ(Db_getval(refr_case_lights_ovr_switch), SWITCH_ON_AUTO_OFF);
    EXPECT_TRUE(Screen_shows("On/Auto/Off")) << Row(4);
    EXPECT_NE(Db_getval(refr_case_lights_on), 0);
    EXPECT_NE(Db_getval(refr_case_lights_off), 0);
    EXPECT_TRUE(Screen_shows("Case Lights ON")) << Row(10);
    EXPECT_TRUE(Screen_shows("Case Lights OFF")) << Row(11);
    EXPECT_FALSE(Screen_shows("Rack input"));

    EXPECT_TRUE(Screen_shows("Override duration")) << "timed by default";
    Focus_parameter(refr_case_lights_timed);
    Choose_below(1);
    EXPECT_EQ(Db_getval(refr_case_lights_timed), 0);
    EXPECT_FALSE(Screen_shows("Override duration"));
    Choose_below(1);
    EXPECT_EQ(Db_getval(refr_case_lights_timed), 1);
    ASSERT_TRUE(Screen_shows("Override duration"));
    Focus_parameter(refr_case_lights_timeout);
    Type_value("45");
    EXPECT_EQ(Db_getval(refr_case_lights_timeout), 45);
}

// Without a case controller that has case lights the rack configuration offers no entry, and a
// standing override is switched off.
TEST_F(CaseLightsOverride, NoEntryWithoutCaseControllerLights)
{
    ASSERT_EQ(Db_putval(2, rf59_type, SG, CT_59X), DB_AOK);
    ASSERT_EQ(Db_putval(2, refr_case_lights_ovr_switch), DB_AOK);
    Key(KEY_HOME);
    Open(SCN_09_0001);
    Open(SCN_09_0102);
    for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
        if (screen_fields[i].target_id == SCN_09_0356) {
            EXPECT_FALSE(Condition_true(i));
        }
    EXPECT_EQ(Db_getval(refr_case_lights_ovr_switch), 0);
}

}  // namespace
