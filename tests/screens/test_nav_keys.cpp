// Key functions and the previous/next stepping, with the evaporator list and the HVAC screen
// choice the keys use.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/dbdevslot.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "screens/common/evaplist.h"
#include "screens/common/hvacscreen.h"
#include "screens/nav/keys.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

class Keys : public ScreensTest {
protected:
    // Racks 1..n, rack r holding suction group r, each with the circuits of `types`; own-I/O
    // circuits have `sensors` sensors, 59x circuits two controllers.
    static void Plant(int32_t racks, std::initializer_list<RFCT_TYPE> types, int32_t sensors = 2)
    {
        pv::refr_num_of_racks() = static_cast<uint8_t>(racks);
        pv::refr_num_of_sctn_groups() = static_cast<uint8_t>(racks);
        for (int32_t r = 0; r < racks; ++r) {
            pv::refr_rack_exists(r) = 1;
            pv::refr_num_of_sctn_grps_per_rack(r) = 1;
            pv::refr_sctn_grp_index(r, 0) = static_cast<uint8_t>(r + 1);
            pv::rfct_num_of_circuits(r) = static_cast<uint8_t>(types.size());
            int32_t ct = 0;
            for (RFCT_TYPE t : types) {
                pv::raw::rfct_type(r, ct) = t;
                pv::raw::rfct_num_of_sensors_per_circ(r, ct) = static_cast<uint8_t>(sensors);
                pv::raw::rf59_num_of_qzc594s_in_circ(r, ct) = 2;
                pv::raw::rfct_subc_index(r, ct) = static_cast<uint8_t>(t == RFCT_TYPE_SUBCOOLER ? ct + 1 : 0);
                ++ct;
            }
        }
    }
    static void At(int32_t rk, int32_t sg, int32_t ct, int32_t ca)
    {
        cur_dim[DK_RK] = rk;
        cur_dim[DK_SG] = sg;
        cur_dim[DK_CT] = ct;
        cur_dim[DK_CA] = ca;
    }
    // Presses a key on a key member as the MMI would, following the keys it posts again; the
    // presses it took (the bound stops a walk that would not end).
    int32_t Press(MMI_ID fn, int32_t key, int32_t bound = 20000)
    {
        Capture_keys();
        int32_t presses = 0;
        std::vector<int32_t> keys{key};
        while (!keys.empty() && presses < bound) {
            last = Key_fn(fn, keys[0]);
            ++presses;
            keys = Posted_keys();
        }
        return presses;
    }
    uint8_t last = 0;
};

TEST_F(Keys, NextOnTheLastCircuitOfTheLastRackWraps)
{
    Plant(2, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_OWN_SENSORS});
    At(2, 2, 3, 2);
    Show(SCN_01_0209);
    EXPECT_EQ(Press(KEF_Prev_next_refr_circuit_status, KEY_NEXT), 1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(cur_dim[DK_RK], 1);
    EXPECT_EQ(cur_dim[DK_SG], 1);
    EXPECT_EQ(cur_dim[DK_CT], 1);
    EXPECT_EQ(cur_dim[DK_CA], 1);
    EXPECT_EQ(current_screen_moi, SCN_01_0209);
    EXPECT_EQ(current_evaporator, 1);
    // And back.
    Press(KEF_Prev_next_refr_circuit_status, KEY_PREVIOUS);
    EXPECT_EQ(cur_dim[DK_RK], 2);
    EXPECT_EQ(cur_dim[DK_CT], 3);
    EXPECT_EQ(cur_dim[DK_CA], 2);
    EXPECT_EQ(current_evaporator, 6);
}

TEST_F(Keys, CircuitsWithoutEvaporatorsOrWithoutAScreenArePassedOver)
{
    // JTC circuits have no entries: the walk never stops there.
    Plant(1, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_NOT_AVAILABLE, RFCT_TYPE_NOT_AVAILABLE, RFCT_TYPE_OWN_SENSORS}, 1);
    At(1, 1, 1, 1);
    EXPECT_EQ(Press(KEF_Prev_next_refr_circuit_status, KEY_NEXT), 1);
    EXPECT_EQ(cur_dim[DK_CT], 4);
    // The schedules have no subcooler screen: the key is posted again and the next circuit shown.
    Plant(1, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_SUBCOOLER, RFCT_TYPE_OWN_SENSORS}, 1);
    At(1, 1, 1, 1);
    Show(SCN_01_0218);
    EXPECT_EQ(Press(KEF_Prev_next_refr_circuit_schedule, KEY_NEXT), 2);
    EXPECT_EQ(cur_dim[DK_CT], 3);
    EXPECT_EQ(current_screen_moi, SCN_01_0218);
    // The subcooler's status screen: the subcooler it is.
    At(1, 1, 1, 1);
    Press(KEF_Prev_next_refr_circuit_status, KEY_NEXT);
    EXPECT_EQ(current_screen_moi, SCN_01_0215);
    EXPECT_EQ(cur_dim[DK_SC], 2);
    Press(KEF_Prev_next_refr_circuit_status, KEY_NEXT);
    EXPECT_EQ(cur_dim[DK_CT], 3);
}

TEST_F(Keys, AWalkOverAFamilyWithoutAnyScreenEndsAtItsStart)
{
    // Only 59x circuits have a cleaning screen.
    Plant(2, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_OWN_SENSORS}, 3);
    At(1, 1, 2, 2);
    Show(SCN_01_0206);
    const int32_t evaporators = 2 * 2 * 3;
    EXPECT_EQ(Press(KEF_Prev_next_refr_circuit_service_cln, KEY_NEXT), evaporators);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(current_screen_moi, SCN_01_0206);
    EXPECT_EQ(cur_dim[DK_RK], 1);
    EXPECT_EQ(cur_dim[DK_CT], 2);
    EXPECT_EQ(cur_dim[DK_CA], 2);
    // The same for a screen outside a ring of menus.
    Show(SCN_12_0001);
    EXPECT_EQ(Press(KEF_Prev_next_store_info, KEY_NEXT), 2);
    EXPECT_EQ(current_screen_moi, SCN_12_0001);
}

// A walk compares where it is with where it started, never with what it rewrote: a selection
// whose rack disagrees with its group, a subcooler selected with a case, or a start on a generic
// case that the walk passes over all end the walk once it comes round, the key consumed.
TEST_F(Keys, AWalkEndsAtItsStartWhateverTheSelectionHeld)
{
    constexpr int32_t BOUND = 20000;
    // Subcoolers only: the schedules have no screen for any of them (two racks, two each).
    Plant(2, {RFCT_TYPE_SUBCOOLER, RFCT_TYPE_SUBCOOLER});
    const struct {
        const char* what;
        int32_t rk, sg, ct, ca, sc;
    } cases[] = {
        {"the rack of another group", 2, 1, 1, 0, 1},
        {"a subcooler selected with a case", 1, 1, 2, 7, 2},
    };
    for (const auto& c : cases) {
        At(c.rk, c.sg, c.ct, c.ca);
        cur_dim[DK_SC] = c.sc;
        Show(SCN_01_0218);
        EXPECT_EQ(Press(KEF_Prev_next_refr_circuit_schedule, KEY_NEXT, BOUND), 4) << c.what;
        EXPECT_EQ(last, 1) << c.what;
        EXPECT_EQ(current_screen_moi, SCN_01_0218) << c.what;
        EXPECT_EQ(cur_dim[DK_RK], 1) << c.what;   // put in line with the group
        EXPECT_EQ(cur_dim[DK_SG], c.sg) << c.what;
        EXPECT_EQ(cur_dim[DK_CT], c.ct) << c.what;
    }
    // A start on a generic case without a device, which the walk passes over otherwise.
    Plant(1, {RFCT_TYPE_GENERIC, RFCT_TYPE_SUBCOOLER});
    pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 1;
    At(1, 1, 1, 1);
    Show(SCN_01_0218);
    EXPECT_EQ(Press(KEF_Prev_next_refr_circuit_schedule, KEY_PREVIOUS, BOUND), 2);
    EXPECT_EQ(cur_dim[DK_CT], 1);
    EXPECT_EQ(current_screen_moi, SCN_01_0218);
    // The overviews step suction groups: no condenser style has one, the rack disagrees.
    Plant(2, {RFCT_TYPE_OWN_SENSORS});
    pv::rfcd_cond_style(0) = RFCD_COND_STYLE_NONE;
    pv::rfcd_cond_style(1) = RFCD_COND_STYLE_NONE;
    At(2, 1, 1, 1);
    Show(SCN_01_0803);
    EXPECT_EQ(Press(KEF_Prev_next_refr_overview, KEY_NEXT, BOUND), 2);
    EXPECT_EQ(current_screen_moi, SCN_01_0803);
    EXPECT_EQ(cur_dim[DK_RK], 1);
    EXPECT_EQ(cur_dim[DK_SG], 1);
}

// A suction group that two slots name (rack 1 holds groups 1 and 2, rack 2 group 2 again: a plant
// the keypad never builds, but a database file, a peer or the Session can store) is walked once.
// Before, a step found its place by the selection, the first of the two places, so a walk over a
// family without a screen went round group 2 for ever and never came back to its start.  Each
// walk now ends at its start after the plant's distinct places, the key consumed; and a family
// with a screen still steps on.
TEST_F(Keys, AWalkOverAGroupThatTwoSlotsNameEndsAtItsStart)
{
    constexpr int32_t BOUND = 20000;
    // Subcoolers only: no OI service screen for any of them; no condenser style has an overview.
    Plant(2, {RFCT_TYPE_SUBCOOLER, RFCT_TYPE_SUBCOOLER});
    pv::refr_num_of_sctn_grps_per_rack(0) = 2;
    pv::refr_sctn_grp_index(0, 1) = 2;
    pv::rfcd_cond_style(0) = RFCD_COND_STYLE_NONE;
    pv::rfcd_cond_style(1) = RFCD_COND_STYLE_NONE;
    const struct {
        const char* what;
        MMI_ID screen, fn;
        int32_t key, places;   // the distinct places of the walk: the presses that end it
    } cases[] = {
        {"circuits forward", SCN_01_0224, KEF_Prev_next_refr_circuit_service_OI, KEY_NEXT, 4},
        {"circuits back", SCN_01_0224, KEF_Prev_next_refr_circuit_service_OI, KEY_PREVIOUS, 4},
        {"suction groups forward", SCN_01_0803, KEF_Prev_next_refr_overview, KEY_NEXT, 2},
        {"suction groups back", SCN_01_0803, KEF_Prev_next_refr_overview, KEY_PREVIOUS, 2},
    };
    for (const auto& c : cases) {
        At(1, 1, 1, 0);
        cur_dim[DK_SC] = 1;   // circuit 1's subcooler
        Show(c.screen);
        EXPECT_EQ(Press(c.fn, c.key, BOUND), c.places) << c.what;
        EXPECT_EQ(last, 1) << c.what;
        EXPECT_EQ(current_screen_moi, c.screen) << c.what;
        EXPECT_EQ(cur_dim[DK_RK], 1) << c.what;
        EXPECT_EQ(cur_dim[DK_SG], 1) << c.what;
        EXPECT_EQ(cur_dim[DK_CT], 1) << c.what;
    }
    // Own-I/O circuits have the OI screen: Next from group 2's last circuit wraps to group 1.
    Plant(2, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_OWN_SENSORS}, 1);
    pv::refr_num_of_sctn_grps_per_rack(0) = 2;
    pv::refr_sctn_grp_index(0, 1) = 2;
    At(1, 2, 2, 1);
    Show(SCN_01_0224);
    EXPECT_EQ(Press(KEF_Prev_next_refr_circuit_service_OI, KEY_NEXT, BOUND), 1);
    EXPECT_EQ(cur_dim[DK_SG], 1);
    EXPECT_EQ(cur_dim[DK_CT], 1);
    EXPECT_EQ(current_screen_moi, SCN_01_0224);
}

// Stepping onto a generic case selects its node and the node's description, whatever address
// the node has on the network.
TEST_F(Keys, AGenericCaseStepsOntoItsNodeAndItsDescription)
{
    Plant(1, {RFCT_TYPE_GENERIC, RFCT_TYPE_GENERIC});
    const struct {
        int32_t node, address, slot;
    } nodes[] = {{5, 17, 2}, {6, 40, 3}};
    for (int32_t c = 0; c < 2; ++c) {
        pv::raw::rfgn_num_of_gn_in_circ(0, c) = 1;
        pv::raw::rfgn_addr(0, c, 0) = static_cast<uint8_t>(nodes[c].node);
        Plant_set_address(BDPT_KIND_GN, nodes[c].node, nodes[c].address);
        pv::raw::octl_generic_file_idx(nodes[c].node - 1) = static_cast<uint8_t>(nodes[c].slot);
    }
    At(1, 1, 1, 1);
    Show(SCN_01_1078);
    Press(KEF_Prev_next_refr_circuit_status, KEY_NEXT);
    EXPECT_EQ(cur_dim[DK_CT], 2);
    EXPECT_EQ(cur_dim[DK_OCTL], 6);
    EXPECT_EQ(cur_dim[DK_DFILE], 3);
}

TEST_F(Keys, CondenserOfAnotherStyleIsPassedOver)
{
    Plant(3, {RFCT_TYPE_OWN_SENSORS});
    for (int32_t r = 0; r < 3; ++r)
        pv::rfcd_cond_style(r) = r == 0 ? RFCD_COND_STYLE_AIR_COOLED : r == 1 ? RFCD_COND_STYLE_NONE : RFCD_COND_STYLE_EVAPORATIVE;
    for (int32_t r = 0; r < 3; ++r) {
        pv::rfcd_fan_style(r) = 0;
        pv::rfcd_air_paired_fans(r) = 0;
    }
    cur_dim[DK_RK] = 1;
    Show(SCN_01_0301);
    EXPECT_EQ(Press(KEF_Prev_next_refr_condenser_status, KEY_NEXT), 2);
    EXPECT_EQ(cur_dim[DK_RK], 3);
    EXPECT_EQ(current_screen_moi, SCN_01_0313);
    // An evaporative condenser with several fans shows the air-cooled status.
    pv::rfcd_fan_style(2) = 1;
    cur_dim[DK_RK] = 1;
    Press(KEF_Prev_next_refr_condenser_status, KEY_NEXT);
    EXPECT_EQ(current_screen_moi, SCN_01_0301);
    // Paired fans choose the second screen of each style.
    pv::rfcd_air_paired_fans(2) = 1;
    cur_dim[DK_RK] = 1;
    Press(KEF_Prev_next_refr_condenser_settings, KEY_NEXT);
    EXPECT_EQ(current_screen_moi, SCN_01_0320);
}

TEST_F(Keys, RacksAndSuctionGroupsStepOnTheSameScreen)
{
    Plant(3, {RFCT_TYPE_OWN_SENSORS});
    pv::refr_rack_exists(1) = 0;
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 1;
    Show(SCN_01_0102);
    EXPECT_TRUE(Key_fn(KEF_Prev_next_rack, KEY_NEXT));
    EXPECT_EQ(cur_dim[DK_RK], 3);
    EXPECT_EQ(current_screen_moi, SCN_01_0102);
    EXPECT_TRUE(Key_fn(KEF_Prev_next_suction, KEY_PREVIOUS));
    EXPECT_EQ(cur_dim[DK_SG], 3);
    EXPECT_TRUE(Key_fn(KEF_Prev_next_suction, KEY_NEXT));
    EXPECT_EQ(cur_dim[DK_SG], 1);
    EXPECT_EQ(cur_dim[DK_RK], 1);
    // Other keys are left to the screen.
    EXPECT_FALSE(Key_fn(KEF_Prev_next_rack, KEY_ENTER));
    // Packs only, and no rack with packs: nothing to step to, the key is not used.
    EXPECT_FALSE(Step_suction_group(KEY_NEXT, true));
    EXPECT_EQ(cur_dim[DK_SG], 1);
    pv::refr_pack_enable(2) = 1;
    EXPECT_TRUE(Step_suction_group(KEY_NEXT, true));
    EXPECT_EQ(cur_dim[DK_SG], 3);
}

TEST_F(Keys, RingOfTopLevelMenus)
{
    struct CASE {
        int32_t refr, hvac, lite;
        MMI_ID from;
        int32_t key;
        MMI_ID to;
    } cases[] = {
        {0, 1, 1, SCN_02_0001, KEY_PREVIOUS, SCN_10_0001},
        {1, 1, 1, SCN_02_0001, KEY_PREVIOUS, SCN_01_0001},
        {1, 0, 0, SCN_01_0001, KEY_NEXT, SCN_04_0001},
        {1, 0, 1, SCN_01_0001, KEY_NEXT, SCN_03_0001},
        {0, 0, 0, SCN_10_0001, KEY_NEXT, SCN_04_0001},
        {0, 1, 0, SCN_10_0001, KEY_NEXT, SCN_02_0001},
        {1, 0, 0, SCN_04_0001, KEY_PREVIOUS, SCN_01_0001},
        {0, 0, 0, SCN_04_0001, KEY_PREVIOUS, SCN_10_0001},
        {1, 1, 1, SCN_12_0001, KEY_PREVIOUS, SCN_04_0001},
        {1, 1, 1, SCN_09_0001, KEY_NEXT, SCN_10_0001},
    };
    for (const CASE& c : cases) {
        pv::refr_num_of_sctn_groups() = static_cast<uint8_t>(c.refr);
        pv::hvac_num_of_ahu() = static_cast<uint8_t>(c.hvac);
        pv::lite_num_of_zones() = static_cast<uint8_t>(c.lite);
        Show(c.from);
        Press(KEF_Prev_next_main_menu, c.key);
        EXPECT_EQ(current_screen_moi, c.to) << c.from << " " << c.key;
    }
}

TEST_F(Keys, MenusPushedByTheirKeys)
{
    Show(SCN_01_0265);
    const int32_t depth = scr_depth;
    EXPECT_TRUE(Key_fn(KEF_Prev_next_refr_circuit_status, KEY_F2));
    EXPECT_EQ(current_screen_moi, SCN_04_0009);
    EXPECT_EQ(scr_depth, depth + 1);
    EXPECT_EQ(screen_stack[depth].screen, SCN_01_0265);
    Show(SCN_00_0001);
    EXPECT_FALSE(Key_fn(KEF_Keypress_main_menu_0001, KEY_F2));
    EXPECT_TRUE(Key_fn(KEF_Keypress_main_menu_0001, KEY_F1));
    EXPECT_EQ(current_screen_moi, SCN_00_0100);
    EXPECT_TRUE(Key_fn(KEF_Ignore_menu_key_and_exit_key, KEY_HOME));
    EXPECT_TRUE(Key_fn(KEF_Ignore_menu_key_and_exit_key, KEY_ESC));
    EXPECT_FALSE(Key_fn(KEF_Ignore_menu_key_and_exit_key, KEY_ENTER));
}

TEST_F(Keys, HvacUnitsOfTheSameMethod)
{
    pv::hvac_num_of_ahu() = 3;
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_AHU;
    pv::hvac_cntl_mthd(1) = HVAC_CNTL_MTHD_RTU;
    pv::hvac_cntl_mthd(2) = HVAC_CNTL_MTHD_AHU;
    cur_dim[DK_AH] = 2;
    Show(SCN_02_1021);
    EXPECT_TRUE(Key_fn(KEF_Prev_next_hvac_same_type, KEY_NEXT));
    EXPECT_EQ(cur_dim[DK_AH], 2);
    EXPECT_EQ(current_screen_moi, SCN_02_1021);
    cur_dim[DK_AH] = 1;
    EXPECT_TRUE(Key_fn(KEF_Prev_next_hvac_same_type, KEY_NEXT));
    EXPECT_EQ(cur_dim[DK_AH], 3);
    // The configuration menu by each unit's method.
    Press(KEF_Prev_next_hvac_config_menu, KEY_NEXT);
    EXPECT_EQ(cur_dim[DK_AH], 1);
    EXPECT_EQ(current_screen_moi, SCN_02_1001);
    Press(KEF_Prev_next_hvac_config_menu, KEY_NEXT);
    EXPECT_EQ(current_screen_moi, SCN_02_1021);
}

TEST_F(Keys, HvacStatusScreenByMethod)
{
    cur_dim[DK_AH] = 1;
    constexpr HVAC_CNTL_MTHD AHU = HVAC_CNTL_MTHD_AHU, RTU = HVAC_CNTL_MTHD_RTU, RTC = HVAC_CNTL_MTHD_RTC,
                             RI4 = HVAC_CNTL_MTHD_RI4;
    struct CASE {
        HVAC_CNTL_MTHD method;
        int32_t cool, aux_type, aux_stages, htrm, dehum, damper, cond_fans;
        MMI_ID screen;
    } cases[] = {
        {AHU, 2, 0, 0, 0, 0, 0, 0, SCN_02_0101}, {RTU, 0, 1, 0, 0, 0, 0, 0, SCN_02_0201},
        {AHU, 0, 0, 0, 0, 2, 0, 0, SCN_02_0311}, {AHU, 0, 0, 0, 0, 1, 0, 0, SCN_02_0301},
        {AHU, 0, 0, 0, 0, 0, 0, 0, SCN_02_0401}, {AHU, 0, 0, 0, 2, 0, 0, 0, SCN_02_0204},
        {RTC, 1, 0, 0, 0, 0, 0, 0, SCN_02_0131}, {RTC, 0, 1, 0, 0, 0, 0, 0, SCN_02_0231},
        {RTC, 0, 0, 0, 0, 1, 0, 0, SCN_02_0331}, {RTC, 0, 0, 0, 0, 0, 1, 0, SCN_02_0304},
        {RTC, 0, 0, 0, 0, 0, 0, 0, SCN_02_0303}, {RI4, 0, 0, 1, 0, 0, 0, 0, SCN_02_0706},
        {RI4, 0, 0, 0, 0, 0, 0, 2, SCN_02_0703}, {RI4, 0, 0, 0, 0, 0, 0, 0, SCN_02_0401},
    };
    for (const CASE& c : cases) {
        pv::hvac_cntl_mthd(0) = c.method;
        pv::hvcl_num_of_cool_stages(0) = static_cast<uint8_t>(c.cool);
        pv::hvht_aux_type(0) = static_cast<uint8_t>(c.aux_type);
        pv::hvht_num_of_aux_heat_stages(0) = static_cast<uint8_t>(c.aux_stages);
        pv::hvht_num_of_htrm_stages(0) = static_cast<uint8_t>(c.htrm);
        pv::hvdh_type(0) = static_cast<uint8_t>(c.dehum);
        pv::hvdm_damper_enabled(0) = static_cast<uint8_t>(c.damper);
        pv::hvac_num_cond_fans(0) = static_cast<uint8_t>(c.cond_fans);
        MMI_ID screen = 0;
        Hvac_status_screen_for_unit(&screen, false);
        EXPECT_EQ(screen, c.screen) << Param_value_name(c.method) << "/" << c.cool << "/" << c.dehum;
    }
    // A generic unit without a slot chosen gets slot 1; its make decides.
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_GENERIC;
    cur_dim[DK_DFILE] = 0;
    std::strcpy(device_slot[0].model_key, "MUN168_010x");
    MMI_ID screen = 0;
    Hvac_status_screen_for_unit(&screen, false);
    EXPECT_EQ(cur_dim[DK_DFILE], 1);
    EXPECT_EQ(screen, 6974);
    // Methods above 7 leave the id.
    pv::hvac_cntl_mthd(0) = Param_value_from_number<HVAC_CNTL_MTHD>(9);
    screen = 1234;
    Hvac_status_screen_for_unit(&screen, false);
    EXPECT_EQ(screen, 1234);
}

TEST_F(Keys, EveryKeyIntoEveryKeyMemberWithNoCurrentObjectChangesNothing)
{
    Plant(2, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_SUBCOOLER, RFCT_TYPE_N59X_CASE_CTRL, RFCT_TYPE_NOT_AVAILABLE,
              RFCT_TYPE_GENERIC});
    pv::hvac_num_of_ahu() = 2;
    pv::emon_num_of_meters() = 2;
    pv::lite_num_of_zones() = 2;
    Show(SCN_12_0001);
    Capture_keys();
    for (MMI_ID fn = MMI_KEY_FIRST; fn <= MMI_KEY_LAST; ++fn) {
        for (int32_t key = 0; key <= 255; ++key) {
            // No rack, suction group, circuit, unit, meter or zone matches the selection.
            for (int32_t& v : cur_dim.v)
                v = 0;
            cur_dim[DK_RK] = 9;
            cur_dim[DK_SG] = 77;
            cur_dim[DK_CT] = 41;
            cur_dim[DK_AH] = 60;
            cur_dim[DK_EM] = 300;
            cur_dim[DK_LZ] = 31;
            const DIMS_VECTOR before = cur_dim;
            const MMI_ID screen = current_screen_moi;
            Key_fn(fn, key);
            Posted_keys();
            if (fn == KEF_Prev_next_main_menu || fn == KEF_Prev_next_store_info ||
                fn == KEF_Prev_next_config_menu || fn == KEF_Keypress_main_menu_0001 ||
                fn == KEF_Prev_next_refr_circuit_status || fn == KEF_Close_popup_generic) {
                Show(SCN_12_0001);
                continue;
            }
            EXPECT_EQ(std::memcmp(&before, &cur_dim, sizeof before), 0) << fn << " " << key;
            EXPECT_EQ(current_screen_moi, screen) << fn << " " << key;
        }
    }
}

TEST_F(Keys, EvaporatorListOfTheSelectedRack)
{
    // One 59x circuit of three controllers and one own-I/O circuit with two sensors.
    Plant(1, {RFCT_TYPE_N59X_CASE_CTRL, RFCT_TYPE_OWN_SENSORS});
    pv::raw::rf59_num_of_qzc594s_in_circ(0, 0) = 3;
    cur_dim[DK_RK] = 1;
    page_num = 1;
    cur_screen_def.next_page = SCN_12_0001;
    Init(ENF_Prepare_evaporator_list);
    EXPECT_EQ(evap_num - 1, 5);
    EXPECT_EQ(flds_per_page, 10);
    EXPECT_EQ(cur_screen_def.next_page, 0);
    EXPECT_EQ(evaporator_list[1].type, RFCT_TYPE_N59X_CASE_CTRL);
    EXPECT_EQ(evaporator_list[3].ca, 3);
    EXPECT_EQ(evaporator_list[4].ct, 2);
    EXPECT_EQ(evaporator_list[6].type, EVAP_LIST_END);
    // Twelve lines: the first page has a next page.
    pv::raw::rfct_num_of_sensors_per_circ(0, 1) = 9;
    cur_screen_def.next_page = SCN_12_0001;
    Init(ENF_Prepare_evaporator_list);
    EXPECT_EQ(evap_num - 1, 12);
    EXPECT_EQ(cur_screen_def.next_page, SCN_12_0001);
}

TEST_F(Keys, GenericCircuitsCountTheirDevicesEvaporators)
{
    Plant(1, {RFCT_TYPE_GENERIC});
    pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 3;
    // No node on case 1: nothing.
    EXPECT_EQ(Circuit_evap_count(0, 0), 0);
    const int32_t node = 5;
    pv::raw::rfgn_addr(0, 0, 0) = static_cast<uint8_t>(node);
    Plant_set_address(BDPT_KIND_GN, node, 17);
    EXPECT_EQ(Circuit_evap_count(0, 0), 0);   // no device
    pv::raw::octl_generic_file_idx(node - 1) = 2;
    EXPECT_EQ(Circuit_evap_count(0, 0), 3);
    device_slot_alarms[1].subcategory = DEV_CATEGORY2_MULTI_EVAP;
    device_slot[1].num_of_cases_idx = 12;
    uint8_t multi = 0;
    EXPECT_EQ(Circuit_evap_count(0, 0, &multi), 1);   // the count parameter gives 0
    EXPECT_EQ(multi, 1);
    pv::raw::octl_generic_value(node - 1, 11) = 4;
    EXPECT_EQ(Circuit_evap_count(0, 0), 4);
    device_slot_alarms[1].category = DEV_CATEGORY1_PACK;
    EXPECT_EQ(Circuit_evap_count(0, 0), 0);   // a pack device
    EXPECT_EQ(Circuit_evap_count(7, 0), 0);   // outside the plant
}

}  // namespace
