// Change actions of the refrigeration structure I: racks and suction groups, rack auxiliaries,
// compressors, capacity steps and oil equipment.
#include <cstring>

#include "db/changes/chg_refr.h"
#include "db/startup/dbclear.h"
#include "db/startup/dbreset.h"
#include "tests/db/refr_support.h"

namespace {
using RackActions = RefrTest;
using CompActions = RefrTest;

// Codes as written to refr_refrigerant. A new rack is expected to hold R22, so a test that writes
// R404A first can tell whether a rebuild reset the setting.
constexpr int32_t R22 = 3, R404A = 20;
constexpr int32_t RACK_TYPE_RACK = 0, RACK_TYPE_SINGLE = 1, RACK_TYPE_PACK = 2;

// The structure a refused write must leave alone.
struct STRUCTURE {
    // Five racks of up to five slots each. An index entry is a one-based group number that runs
    // across all racks, and 0 marks an empty slot.
    uint8_t racks, groups, per_rack[5], index[5][5];
    // The defaulted comparison goes through the arrays element by element, so one check covers all
    // 1 + 1 + 5 + 25 = 32 values.
    bool operator==(const STRUCTURE&) const = default;
};
// Takes a copy through the pv:: accessors, which count from zero, unlike the Db_ calls, which
// count racks and groups from one. Call it before the refused write and compare with a second copy
// afterwards.
STRUCTURE Structure()
{
    STRUCTURE s{};
    s.racks = pv::refr_num_of_racks();
    s.groups = pv::refr_num_of_sctn_groups();
    for (int r = 0; r < 5; ++r) {
        s.per_rack[r] = pv::refr_num_of_sctn_grps_per_rack(r);
        for (int k = 0; k < 5; ++k)
            s.index[r][k] = pv::refr_sctn_grp_index(r, k);
    }
    return s;
}
}  // namespace

// ---- Racks and suction groups ------------------------------------------------------------------

TEST_F(RackActions, GroupsAreNumberedAndLetteredAndASixthIsRefused)
{
    // One entry for each rack, giving its number of groups: rack 1 gets groups 1 and 2, rack 2
    // gets group 3.
    Racks({2, 1});
    EXPECT_EQ(pv::refr_num_of_racks(), 2);
    EXPECT_EQ(pv::refr_rack_exists(0), 1);
    EXPECT_EQ(pv::refr_rack_exists(1), 1);
    // Both arguments count from zero but the stored group number counts from one, so slot (0, 1)
    // holds 2.
    EXPECT_EQ(pv::refr_sctn_grp_index(0, 0), 1);
    EXPECT_EQ(pv::refr_sctn_grp_index(0, 1), 2);
    EXPECT_EQ(pv::refr_sctn_grp_index(1, 0), 3);
    EXPECT_EQ(pv::rfsg_sctn_grps_id(2), 0);   // a new rack starts at "A"
    // Rack 1 to three groups: group 4 with the letter after its highest, "C".
    ASSERT_EQ(Db_putval(3, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    // Numbers are handed out over the whole unit and the existing groups are not renumbered. Group
    // 3 belongs to rack 2, so rack 1 ends up with 1, 2 and 4.
    EXPECT_EQ(pv::refr_sctn_grp_index(0, 2), 4);
    EXPECT_EQ(pv::rfsg_sctn_grps_id(3), 2);
    ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, 2), DB_AOK);
    // Letters, unlike numbers, run within a rack: rack 2 had only "A" (0), so group 5 becomes its
    // "B" (1) although rack 1 has a "B" too.
    EXPECT_EQ(pv::refr_sctn_grp_index(1, 1), 5);
    EXPECT_EQ(pv::rfsg_sctn_grps_id(4), 1);
    EXPECT_EQ(pv::refr_num_of_sctn_groups(), 5);
    EXPECT_EQ(pv::refr_rebuild_patterns(), REBUILD_PATTERNS_REQUEST);
    // Every new group has one compressor with its output, and its setpoints are listed.
    for (int32_t g = 1; g <= 5; ++g) {
        // The loop counts groups from one for Has and Odp_listed, so the pv:: accessor needs g -
        // 1.
        EXPECT_EQ(pv::rfcp_num_of_comp(g - 1), 1) << g;
        EXPECT_TRUE(Has(rfcp_outp, g, 1)) << g;
        EXPECT_TRUE(Has(rfsg_sctn_psi, g)) << g;
        EXPECT_TRUE(Odp_listed(rfsg_target_psi, g)) << g;
    }
    EXPECT_TRUE(Odp_listed(rfct_inside_dewpoint));
    // A sixth group is refused with nothing changed, by either rack.
    const STRUCTURE before = Structure();
    // Each of the three writes would make six groups in all: 4 + 2 for rack 1, 3 + 3 for rack 2,
    // and 3 + 2 + 1 with a new rack 3.
    EXPECT_EQ(Db_putval(4, refr_num_of_sctn_grps_per_rack, 1), DB_VAL);
    EXPECT_EQ(Db_putval(3, refr_num_of_sctn_grps_per_rack, 2), DB_VAL);
    EXPECT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 3), DB_VAL);
    EXPECT_TRUE(Structure() == before);
    // A count the table does not allow is refused by the database: no action runs.
    EXPECT_EQ(Db_putval(6, refr_num_of_sctn_grps_per_rack, 3), DB_VAL);
    EXPECT_TRUE(Structure() == before);
}

// Follows the shared sensors by their point numbers through adding and removing racks. An
// unchanged number shows that the sensor was left in place and not released and allocated again.
TEST_F(RackActions, TheFirstRackBringsTheSharedSensorsAndTheLastTakesThemAway)
{
    Racks({1});
    const int32_t dry = Pt(rfct_dry_bulb_temp), outside = Pt(glob_outside_air_temp);
    EXPECT_TRUE(Allocated(rfct_dry_bulb_temp, dry));
    EXPECT_TRUE(Allocated(glob_outside_air_temp, outside));
    EXPECT_EQ(pv::hvac_num_humi_sensors(), 1);
    EXPECT_TRUE(Has(glob_inside_humidity, 1));
    EXPECT_EQ(pv::refr_refrigerant(0), R22);
    EXPECT_FLOAT_EQ(Db_getfval(rfcd_max_sat_temp_sp, 1), 117.0f);
    EXPECT_TRUE(Has(rfcd_dsch_psi, 1));
    EXPECT_TRUE(Has(rfrk_phloss, 1));   // phase loss is monitored on a new rack
    // A second rack takes nothing shared.
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 2), DB_AOK);
    // The same point number as before the second rack came, so the new rack uses the existing
    // sensor.
    EXPECT_EQ(Pt(rfct_dry_bulb_temp), dry);
    // Taking rack 2 away leaves one rack, which still needs the shared sensors. Only points
    // belonging to rack 2 itself, such as its discharge pressure, may go.
    ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 2), DB_AOK);
    EXPECT_EQ(Pt(rfct_dry_bulb_temp), dry);
    EXPECT_EQ(pv::refr_num_of_racks(), 1);
    EXPECT_FALSE(Has(rfcd_dsch_psi, 2));
    // The last rack, with the exhaust fans on: the outside air stays.
    pv::rffn_exhaust_fan_enabl() = 1;
    // With no rack left the dry bulb and humidity sensors go, but the exhaust fans still need the
    // outside air temperature, so that point must keep its number.
    ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    EXPECT_EQ(pv::refr_num_of_racks(), 0);
    EXPECT_EQ(pv::refr_rack_exists(0), 0);
    EXPECT_EQ(Pt(rfct_dry_bulb_temp), 0);
    // A reference of 0 alone would not show that the point was given back, so the old number is
    // looked up as well. This is why it was saved before the removal.
    EXPECT_FALSE(Allocated(rfct_dry_bulb_temp, dry));
    EXPECT_EQ(Pt(glob_outside_air_temp), outside);
    EXPECT_EQ(pv::hvac_num_humi_sensors(), 0);
    EXPECT_EQ(Pt(glob_inside_humidity, 1), 0);
    EXPECT_FALSE(Has(rfcd_dsch_psi, 1));
    EXPECT_FALSE(Has(rfrk_phloss, 1));
    // With an air handler the shared sensors stay.
    pv::rffn_exhaust_fan_enabl() = 0;
    // Assigned directly in storage, so no change action runs for the air handler count. Only the
    // removal of the rack below is under test.
    pv::hvac_num_of_ahu() = 1;
    Racks({1});
    ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    EXPECT_NE(Pt(rfct_dry_bulb_temp), 0);
    EXPECT_EQ(pv::hvac_num_humi_sensors(), 1);
}

// Guards the removal path against running for a rack that has nothing to remove. If it did, the
// rack count would drop from 1 to 0 and the shared sensors would go while rack 1 still uses them.
TEST_F(RackActions, AForcedCountOfNoneOnARackWithoutGroupsRemovesNothing)
{
    Racks({1});
    const int32_t dry = Pt(rfct_dry_bulb_temp);
    // The count of rack 2 is 0 already. The forced write puts the same value again, so the old and
    // the new count are both 0 when the action runs.
    ASSERT_EQ(Db_forceval(0, refr_num_of_sctn_grps_per_rack, 2), DB_AOK);
    EXPECT_EQ(pv::refr_num_of_racks(), 1);
    EXPECT_EQ(Pt(rfct_dry_bulb_temp), dry);
    EXPECT_EQ(pv::hvac_num_humi_sensors(), 1);
    // A rack type written on a rack without groups is refused and builds nothing: the rack
    // does not exist; the existing rack keeps its shared sensors.
    EXPECT_EQ(Db_putval(RACK_TYPE_SINGLE, refr_type_of_rack, 3), DB_VAL);
    EXPECT_EQ(pv::refr_num_of_racks(), 1);
    EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(2), 0);
    EXPECT_EQ(pv::refr_type_of_rack(2), REFR_TYPE_OF_RACK_RACK);
    EXPECT_EQ(Pt(rfct_dry_bulb_temp), dry);
}

// A change of rack type removes the rack and builds it again with one group. The test sets values
// that differ from a new rack's first, to see which of them survive.
TEST_F(RackActions, PackToSingleRebuildsTheRackWithOneGroupKeepingCircuitCounts)
{
    Racks({2});
    ASSERT_EQ(Db_putval(RACK_TYPE_PACK, refr_type_of_rack, 1), DB_AOK);
    ASSERT_EQ(Db_putval(3, rfct_num_of_circuits, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, rfct_num_of_drives, 1), DB_AOK);
    ASSERT_EQ(Db_putval(R404A, refr_refrigerant, 1), DB_AOK);
    // The point of circuit 3, the last one. It must come through the rebuild under the same
    // number, so the circuits may not be released and allocated afresh.
    const int32_t case_temp = Pt(rfct_case_temp, 1, 3, 1);
    ASSERT_NE(case_temp, 0);
    ASSERT_EQ(Db_putval(RACK_TYPE_SINGLE, refr_type_of_rack, 1), DB_AOK);
    EXPECT_EQ(pv::refr_num_of_racks(), 1);
    EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(0), 1);
    EXPECT_EQ(pv::refr_num_of_sctn_groups(), 1);
    EXPECT_EQ(pv::refr_sctn_grp_index(0, 0), 1);
    // The pack had two groups. After the rebuild the second slot must be empty, or it would still
    // name a group that is gone.
    EXPECT_EQ(pv::refr_sctn_grp_index(0, 1), 0);
    EXPECT_EQ(pv::refr_type_of_rack(0), REFR_TYPE_OF_RACK_SINGLE);
    // The refrigerant is not carried over: R404A was written above and the rebuilt rack is back at
    // R22, while the circuit and drive counts below are kept.
    EXPECT_EQ(pv::refr_refrigerant(0), R22);
    EXPECT_EQ(pv::rfct_num_of_circuits(0), 3);
    EXPECT_EQ(pv::rfct_num_of_drives(0), 2);
    EXPECT_EQ(Pt(rfct_case_temp, 1, 3, 1), case_temp);
    // The flag is global, so it must be down again once the write returns. Left set, it would
    // still apply to the next change, which may have nothing to do with a rebuild.
    EXPECT_EQ(rack_rebuild_keep_circuits, 0);
    // Rack: the same rebuild, type 0.
    ASSERT_EQ(Db_putval(RACK_TYPE_RACK, refr_type_of_rack, 1), DB_AOK);
    EXPECT_EQ(pv::refr_type_of_rack(0), REFR_TYPE_OF_RACK_RACK);
    EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(0), 1);
}

TEST_F(RackActions, ShrinkingClearsTwoStageAndTakesTheGroupsPointsAway)
{
    Racks({2});
    // Two-stage control makes the rack's first group the low side and leaves the second as the
    // high stage.
    ASSERT_EQ(Db_putval(1, refr_two_stage_cntl_enabl, 1), DB_AOK);
    EXPECT_EQ(pv::rfsg_low_side(0), 1);
    EXPECT_EQ(pv::rfsg_low_side(1), 0);
    // The high stage's flag written follows on the low stage.
    ASSERT_EQ(Db_putval(1, rfsg_low_side, 2), DB_AOK);
    EXPECT_EQ(pv::rfsg_low_side(0), 0);
    // The two flags exclude each other in both directions. This write also makes group 1 the low
    // side again, which the suction temperature check on group 2 below depends on.
    ASSERT_EQ(Db_putval(1, rfsg_low_side, 1), DB_AOK);
    EXPECT_EQ(pv::rfsg_low_side(1), 0);
    ASSERT_EQ(Db_putval(1, rfcp_shut_lo_on_sctn_tmp_enabl, 1), DB_AOK);
    EXPECT_TRUE(Has(rfsg_current_sctn_temp, 2));   // the high stage's suction temperature
    ASSERT_EQ(Db_putval(1, rfsg_min_running_time_enabl, 1), DB_AOK);
    // Saved now because the shrink sets the reference to 0, after which the number could not be
    // checked for release.
    const int32_t psi2 = Pt(rfsg_sctn_psi, 2);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    EXPECT_EQ(pv::refr_two_stage_cntl_enabl(0), 0);
    EXPECT_EQ(Pt(rfsg_sctn_psi, 2), 0);
    EXPECT_FALSE(Allocated(rfsg_sctn_psi, psi2));
    EXPECT_EQ(Pt(rfsg_current_sctn_temp, 2), 0);
    EXPECT_EQ(Pt(rfcp_outp, 2, 1), 0);
    EXPECT_FALSE(Odp_listed(rfsg_target_psi, 2));
    // Only the removed group leaves the list; the setpoint of the group that stays must still be
    // there.
    EXPECT_TRUE(Odp_listed(rfsg_target_psi, 1));
    EXPECT_EQ(pv::rfsg_sctn_grps_id(1), 0);
    // The count was 1 before the next change: the slot 1 group's minimum running time ends.
    EXPECT_EQ(pv::rfsg_min_running_time_enabl(0), 1);
    // Shrinking from 2 to 1 left the setting of group 1 alone. Growing from 1 to 3 is what clears
    // it, so the action must look at the count before the write as well as the new one.
    ASSERT_EQ(Db_putval(3, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    EXPECT_EQ(pv::rfsg_min_running_time_enabl(0), 0);
}

TEST_F(RackActions, RackIdentifiersAndRefrigerants)
{
    Racks({1, 1});
    struct Case {
        // Counted from one as the Db_ calls expect, so storage is read with c.rack - 1.
        int32_t rack;
        const char* id;
        int32_t status;
    } cases[] = {
        {1, "A", DB_AOK}, {2, "B", DB_AOK}, {1, "B", DB_VAL}, {1, "b", DB_VAL},
        {1, "", DB_VAL},  {3, "", DB_AOK},  {3, "A", DB_VAL},  {3, "C", DB_AOK},   // rack 3 has no groups
        {2, "7", DB_AOK}, {2, "*", DB_VAL},
    };
    // The rows depend on their order, since an accepted identifier stays in place for the later
    // ones. After the second row rack 2 holds "B", which makes the "B" of the third row a
    // duplicate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Room for one character and the terminator. The old identifier is copied because the
        // accessor gives a pointer, and the text behind it may change with the write.
        char before[2];
        std::strcpy(before, pv::refr_racks_id(c.rack - 1));
        EXPECT_EQ(Db_puts(c.id, refr_racks_id, c.rack), c.status);
        EXPECT_STREQ(pv::refr_racks_id(c.rack - 1), c.status == DB_AOK ? c.id : before);
    }
    struct Refrigerant {
        int32_t code;
        float max;
    } temps[] = {{0, 155.0f}, {3, 117.0f}, {9, 146.0f}, {20, 104.0f}, {31, 110.0f}, {26, 100.0f}};
    // Each code differs from the one before it, so each write is a real change and must set the
    // maximum saturation temperature anew.
    for (const Refrigerant& t : temps) {
        ASSERT_EQ(Db_putval(t.code, refr_refrigerant, 2), DB_AOK);
        EXPECT_FLOAT_EQ(Db_getfval(rfcd_max_sat_temp_sp, 2), t.max) << t.code;
    }
}

// Uses states in which a group has no rack or a slot has no group. The actions look up one from
// the other, so a failed lookup must not turn into an index.
TEST_F(RackActions, AGroupInNoRackOrAnEmptySlotWritesNothingOutsideTheTables)
{
    Racks({1});
    // An empty slot inside the rack's count (an inconsistent image).
    pv::refr_num_of_sctn_grps_per_rack(0) = 2;
    pv::refr_num_of_sctn_groups() = 2;
    ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    EXPECT_EQ(pv::refr_num_of_racks(), 0);
    EXPECT_EQ(pv::refr_num_of_sctn_groups(), 0);
    // Settings of group 4, which no rack holds.
    for (int32_t p : {rfcp_type, rfcp_oil_mntr_enabl, rfsg_low_side, rfsg_cntl_sensor_type, rfsg_mntr_sctn_temp_enabl,
                      rfct_num_of_circuits, rfct_defr_auto_sched_enable})
        Db_putval(1, p, 4);
    ASSERT_EQ(Db_putval(3, rfcp_num_of_comp, 4), DB_AOK);
    ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, 4), DB_AOK);
    // The counter must still be 0 after the removal and all the writes to group 4.
    EXPECT_EQ(pv::index_faults, 0u);
    // A group without a rack must not fall back to the first rack, so its oil pump entry stays
    // empty.
    EXPECT_EQ(pv::rfcp_oil_pump(0), 0);
}

// ---- Rack auxiliaries --------------------------------------------------------------------------

TEST_F(RackActions, PhaseLossInputsFollowMonitoringAndArrangement)
{
    // A new rack starts with one phase loss input for the whole rack. Choosing the arrangement by
    // suction group replaces it with one input for each of the two groups.
    Racks({2});
    ASSERT_EQ(Db_putval(1, refr_phloss_by_suction, 1), DB_AOK);
    EXPECT_FALSE(Has(rfrk_phloss, 1));
    EXPECT_TRUE(Has(rfsg_phloss, 1));
    EXPECT_TRUE(Has(rfsg_phloss, 2));
    ASSERT_EQ(Db_putval(1, refr_shut_on_phloss_enabl, 1), DB_AOK);
    // Switching monitoring off releases the inputs and also clears the two settings that depend on
    // it. Otherwise the rack could be told to shut down on an input it no longer has.
    ASSERT_EQ(Db_putval(0, refr_mntr_phloss_enabl, 1), DB_AOK);
    EXPECT_FALSE(Has(rfrk_phloss, 1));
    EXPECT_FALSE(Has(rfsg_phloss, 1));
    EXPECT_FALSE(Has(rfsg_phloss, 2));
    EXPECT_EQ(pv::refr_shut_on_phloss_enabl(0), 0);
    EXPECT_EQ(pv::refr_phloss_by_suction(0), 0);
    // By suction while monitoring is off: nothing allocated.
    ASSERT_EQ(Db_putval(1, refr_phloss_by_suction, 1), DB_AOK);
    EXPECT_FALSE(Has(rfrk_phloss, 1));
    EXPECT_FALSE(Has(rfsg_phloss, 1));
}

TEST_F(RackActions, SwitchesCaseLightsDesuperheatAndHeatReclaim)
{
    Racks({1});
    // Value 3 needs the off input alone, 4 brings the on input, and 0 releases both. The steps run
    // in this order so that each one shows a change of points.
    ASSERT_EQ(Db_putval(3, refr_case_lights_ovr_switch), DB_AOK);
    EXPECT_FALSE(Has(refr_case_lights_on));
    EXPECT_TRUE(Has(refr_case_lights_off));
    ASSERT_EQ(Db_putval(4, refr_case_lights_ovr_switch), DB_AOK);
    EXPECT_TRUE(Has(refr_case_lights_on));
    ASSERT_EQ(Db_putval(0, refr_case_lights_ovr_switch), DB_AOK);
    EXPECT_FALSE(Has(refr_case_lights_on));
    EXPECT_FALSE(Has(refr_case_lights_off));

    ASSERT_EQ(Db_putval(1, rfsg_monitor_despht_temp, 1), DB_AOK);
    EXPECT_TRUE(Has(rfsg_despht_temp, 1));
    // Control and monitoring exclude each other: switching control on clears the monitor flag and
    // replaces its temperature point with an input, an output and a relay.
    ASSERT_EQ(Db_putval(1, rfsg_control_despht, 1), DB_AOK);
    EXPECT_FALSE(Has(rfsg_despht_temp, 1));
    EXPECT_EQ(pv::rfsg_monitor_despht_temp(0), 0);
    for (int32_t p : {rfsg_despht_in, rfsg_despht_out, rfsg_despht_relay})
        EXPECT_TRUE(Has(p, 1)) << p;

    // Enabling heat reclaim builds one stage of type 5 by itself, with an output and a water
    // temperature but no request input.
    ASSERT_EQ(Db_putval(1, rfhr_cntl_enabl, 1), DB_AOK);
    EXPECT_EQ(pv::rfhr_num_of_stages(0), 1);
    EXPECT_EQ(pv::rfhr_type(0, 0), 5);
    EXPECT_TRUE(Has(rfhr_outp, 1, 1));
    EXPECT_TRUE(Has(rfhr_water_temp, 1, 1));
    EXPECT_FALSE(Has(rfhr_global_inp, 1, 1));
    ASSERT_EQ(Db_putval(4, rfhr_type, 1, 1), DB_AOK);   // an HVAC stage takes a request input
    EXPECT_TRUE(Has(rfhr_global_inp, 1, 1));
    EXPECT_FALSE(Has(rfhr_water_temp, 1, 1));
    // The stage has changed type since it was built, so the release must cover the request input
    // as well as the points the stage started with.
    ASSERT_EQ(Db_putval(0, rfhr_cntl_enabl, 1), DB_AOK);
    EXPECT_FALSE(Has(rfhr_outp, 1, 1));
    EXPECT_FALSE(Has(rfhr_global_inp, 1, 1));
}

TEST_F(RackActions, PackControlNamesItsNodeWithTheRackNumber)
{
    Racks({1, 1});
    ASSERT_EQ(Db_putval(1, refr_pack_enable, 2), DB_AOK);
    const int32_t node = Pt(rfgn_pack, 2);   // element 2: the rack's number
    ASSERT_NE(node, 0);
    // Point numbers count from one and descriptions from zero, hence node - 1. The text carries
    // the rack number, 2.
    EXPECT_STREQ(pv::octl_description(node - 1, 0), "Pack 2");
    // A node that already has a description keeps it.
    ASSERT_EQ(Db_putval(0, refr_pack_enable, 2), DB_AOK);
    EXPECT_EQ(Pt(rfgn_pack, 2), 0);
    // The name goes with the node, so whatever uses this point next does not inherit "Pack 2".
    EXPECT_STREQ(pv::octl_description(node - 1, 0), "");
    ASSERT_EQ(Db_putval(1, rfsg_voz_use_suct_float, 1), DB_AOK);
    EXPECT_EQ(pv::rfsg_float_on_type(0), 4);
    EXPECT_TRUE(Odp_listed(rfct_mlc_circuit, 1));
    ASSERT_EQ(Db_putval(1, refr_pack_enable, 1), DB_AOK);
    const int32_t first = Pt(rfgn_pack, 1);
    ASSERT_EQ(Db_puts("Rooftop pack", octl_description, DB_IDX_POINT, first), DB_AOK);
    // Switching pack control off also takes back the floating suction setting that was made before
    // it: the flag and the type 4 both return to 0.
    ASSERT_EQ(Db_putval(0, refr_pack_enable, 1), DB_AOK);
    EXPECT_EQ(pv::rfsg_voz_use_suct_float(0), 0);
    EXPECT_EQ(pv::rfsg_float_on_type(0), 0);
    ASSERT_EQ(Db_putval(1, refr_pack_enable, 1), DB_AOK);
    // The description has to be written again, because releasing the node erased the first one.
    ASSERT_EQ(Db_puts("Rooftop pack", octl_description, DB_IDX_POINT, Pt(rfgn_pack, 1)), DB_AOK);
    // The value is 1 already, so the forced write runs the action on a node that is allocated and
    // named. It must not replace the text with "Pack 1".
    ASSERT_EQ(Db_forceval(1, refr_pack_enable, 1), DB_AOK);
    EXPECT_STREQ(pv::octl_description(Pt(rfgn_pack, 1) - 1, 0), "Rooftop pack");
}

// ---- Compressors, capacity and oil -------------------------------------------------------------

TEST_F(CompActions, NewCompressorsTakeTheirGroupsProofAndOilPoints)
{
    Racks({1});
    // Proof type and oil monitoring are set for the group before it grows, so the points of the
    // added compressors can only come from the group's settings.
    ASSERT_EQ(Db_putval(2, rfcp_proof_type, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcp_oil_mntr_enabl, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, 1), DB_AOK);
    const int32_t out1 = Pt(rfcp_outp, 1, 1), ct2 = Pt(rfcp_ct, 1, 2);
    // Old values planted in the unused places of compressors 3 and 4 (elements 2 and 3). Growing
    // the group must clear them, or the new compressors would start with unloaders and a drive
    // nobody set.
    pv::rfcp_num_of_unld(0, 2) = 3;
    pv::rfcp_inv_cntl_type(0, 3) = 1;
    ASSERT_EQ(Db_putval(4, rfcp_num_of_comp, 1), DB_AOK);
    for (int32_t c = 3; c <= 4; ++c) {
        EXPECT_TRUE(Has(rfcp_outp, 1, c)) << c;
        EXPECT_TRUE(Has(rfcp_ct, 1, c)) << c;
        EXPECT_TRUE(Has(rfcp_oil_psi, 1, c)) << c;
        // Proof type 2 uses the current sensor and not the proof input, and this oil setting uses
        // the pressure and not the monitor input.
        EXPECT_EQ(Pt(rfcp_inp, 1, c), 0) << c;
        EXPECT_EQ(Pt(rfcp_oil_mntr, 1, c), 0) << c;
        EXPECT_EQ(pv::rfcp_num_of_unld(0, c - 1), 0) << c;
        EXPECT_EQ(pv::rfcp_inv_cntl_type(0, c - 1), 0) << c;
    }
    // Compressors that were there before keep their points; only the added ones are allocated.
    EXPECT_EQ(Pt(rfcp_outp, 1, 1), out1);
    EXPECT_EQ(Pt(rfcp_ct, 1, 2), ct2);
    // Down to one: everything of 2 to 4 goes.
    ASSERT_EQ(Db_putval(1, rfcp_num_of_comp, 1), DB_AOK);
    for (int32_t c = 2; c <= 4; ++c)
        for (int32_t p : {rfcp_outp, rfcp_ct, rfcp_oil_psi})
            EXPECT_EQ(Pt(p, 1, c), 0) << p << " " << c;
}

// Gives a drive to compressor 1 and then to compressor 3 of the same group. The second write must
// take the first drive away with all its points.
TEST_F(CompActions, OneCompressorOfAGroupHasADrive)
{
    Racks({1});
    ASSERT_EQ(Db_putval(4, rfcp_num_of_comp, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcp_inv_cntl_type, 1, 1), DB_AOK);
    for (int32_t p : {rfcp_inv_reset, rfcp_inv_proof, rfcp_inv_fault, rfcp_inv_bypass, rfcp_inv_speed})
        EXPECT_TRUE(Has(p, 1, 1)) << p;
    // Set by hand so that the next write can be seen to undo both: manual patterns end and a
    // rebuild is requested, because moving the drive changes the steps available.
    pv::refr_manual_patterns(0) = 1;
    pv::refr_rebuild_patterns() = REBUILD_PATTERNS_DONE;
    ASSERT_EQ(Db_putval(2, rfcp_inv_cntl_type, 1, 3), DB_AOK);
    EXPECT_EQ(pv::rfcp_inv_cntl_type(0, 0), 0);
    for (int32_t p : {rfcp_inv_reset, rfcp_inv_proof, rfcp_inv_fault, rfcp_inv_bypass, rfcp_inv_speed})
        EXPECT_EQ(Pt(p, 1, 1), 0) << p;
    // Drive type 2 has a different set of points from type 1: it uses rfcp_rxt_comp and the bypass
    // but no speed output.
    EXPECT_TRUE(Has(rfcp_rxt_comp, 1, 3));
    EXPECT_TRUE(Has(rfcp_inv_bypass, 1, 3));
    EXPECT_EQ(Pt(rfcp_inv_speed, 1, 3), 0);
    EXPECT_EQ(pv::refr_manual_patterns(0), 0);
    EXPECT_EQ(pv::refr_rebuild_patterns(), REBUILD_PATTERNS_REQUEST);
}

TEST_F(CompActions, UnloadersShareTheCapacityAndTheStepsFollow)
{
    Racks({1});
    ASSERT_EQ(Db_putfval(200.0, rfcp_btus, 1, 1), DB_AOK);
    // The compressor itself counts as one share, so each unloader gets 100 / (unloaders + 1)
    // percent: 25 for three, 50 for one.
    ASSERT_EQ(Db_putval(3, rfcp_num_of_unld, 1, 1), DB_AOK);
    for (int32_t u = 0; u < 3; ++u)
        EXPECT_EQ(pv::rfcp_unld_pct(0, 0, u), 25) << u;
    EXPECT_TRUE(Has(rfcp_unld, 1, 1, 3));
    ASSERT_EQ(Db_putval(1, rfcp_num_of_unld, 1, 1), DB_AOK);
    EXPECT_EQ(pv::rfcp_unld_pct(0, 0, 0), 50);
    EXPECT_EQ(Pt(rfcp_unld, 1, 1, 2), 0);
    // Two unloaders of 25 %: 100.0, 50.0, 50.0.
    ASSERT_EQ(Db_putval(2, rfcp_num_of_unld, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(25, rfcp_unld_pct, 1, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(25, rfcp_unld_pct, 1, 1, 2), DB_AOK);
    // Of 200.0 the two unloaders take 25 % each, 50.0 and 50.0. The compressor step keeps the
    // other 50 %, 100.0, and the three add up to the total again.
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_point_capacity, 1, 1), 100.0f);
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_point_capacity, 1, 2), 50.0f);
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_point_capacity, 1, 3), 50.0f);
    // Entries past the last step must read 0, so that no step from an earlier setup with more
    // unloaders is left over.
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_point_capacity, 1, 4), 0.0f);
    EXPECT_EQ(pv::rfsg_point_count(0), 3);
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_total_capacity, 1), 200.0f);
    // The same count again still asks for new patterns.
    pv::refr_rebuild_patterns() = REBUILD_PATTERNS_DONE;
    ASSERT_EQ(Db_putval(2, rfcp_num_of_unld, 1, 1), DB_AOK);
    EXPECT_EQ(pv::refr_rebuild_patterns(), REBUILD_PATTERNS_REQUEST);
    // Nine compressors of four unloaders: 45 steps counted, 32 stored.
    ASSERT_EQ(Db_putval(9, rfcp_num_of_comp, 1), DB_AOK);
    for (int32_t c = 1; c <= 9; ++c) {
        ASSERT_EQ(Db_putfval(10.0, rfcp_btus, 1, c), DB_AOK);
        ASSERT_EQ(Db_putval(4, rfcp_num_of_unld, 1, c), DB_AOK);
    }
    // Each compressor gives one step of its own and one for each unloader, so 9 * (1 + 4) = 45.
    // The count is not cut to the table size, so code that walks the table must limit itself to
    // the stored steps.
    EXPECT_EQ(pv::rfsg_point_count(0), 45);
    EXPECT_EQ(pv::index_faults, 0u);
}

TEST_F(CompActions, UnloaderSharesSurviveASaveAndLoad)
{
    Racks({1});
    ASSERT_EQ(Db_putval(3, rfcp_num_of_unld, 1, 1), DB_AOK);
    const std::vector<uint8_t> saved = Save_stream(DB_SAVE_ALL, 1000);
    Db_clear(true, nullptr);
    // Shows that the clear really emptied the shares, so the values found after the load cannot be
    // left over from before it.
    ASSERT_EQ(pv::rfcp_unld_pct(0, 0, 0), 0);
    ASSERT_EQ(Load_stream(saved, DB_LOAD_ALL, 1000), DB_STREAM_DONE);
    for (int32_t u = 0; u < 3; ++u)
        EXPECT_EQ(pv::rfcp_unld_pct(0, 0, u), 25) << u;
}

// A rack's oil pump needs three things from the same rack: a screw group, pump control switched
// on, and oil monitoring in that group. The test supplies them one at a time and across racks.
TEST_F(CompActions, OilEquipmentOfARackFollowsItsOwnScrewGroups)
{
    Racks({1, 1});
    ASSERT_EQ(Db_putval(1, rfcp_type, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcp_type, 2), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcp_oil_pump_cntl_enabl, 1), DB_AOK);
    // Group 2 (rack 2, whose pump control is off) monitors its oil: no pump anywhere.
    ASSERT_EQ(Db_putval(1, rfcp_oil_mntr_enabl, 2), DB_AOK);
    EXPECT_FALSE(Has(rfcp_oil_pump, 1));
    EXPECT_FALSE(Has(rfcp_oil_pump, 2));
    EXPECT_TRUE(Has(rfcp_oil_psi, 2, 1));   // its own compressor's oil pressure
    // Group 1 is a screw group on the rack with pump control, so its own monitoring completes the
    // conditions and the pump appears, for rack 1 only.
    ASSERT_EQ(Db_putval(1, rfcp_oil_mntr_enabl, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcp_oil_pump, 1));
    EXPECT_FALSE(Has(rfcp_oil_pump, 2));
    EXPECT_TRUE(Odp_listed(rfcp_oil_pump_ci_sp, 1));
    EXPECT_TRUE(Has(rfcp_oil_psi, 1, 1));
    // A protection module: the monitor input instead of the pressure, and the unit's flag.
    ASSERT_EQ(Db_putval(2, rfcp_oil_mntr_digi_inp_enabl, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcp_oil_mntr, 1, 1));
    EXPECT_FALSE(Has(rfcp_oil_psi, 1, 1));
    EXPECT_EQ(pv::rfcp_cope_oil_enabled(), 1);
    // Group 1 was the only one with a protection module, so the flag for the whole unit has to go
    // down with it.
    ASSERT_EQ(Db_putval(0, rfcp_oil_mntr_enabl, 1), DB_AOK);
    EXPECT_EQ(pv::rfcp_cope_oil_enabled(), 0);
    EXPECT_FALSE(Has(rfcp_oil_mntr, 1, 1));
    // No screw group left: the rack's oil controls are cleared with its pump.
    ASSERT_EQ(Db_putval(1, rfcp_oil_mntr_enabl, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, rfcp_type, 1), DB_AOK);
    EXPECT_EQ(pv::rfcp_oil_pump_cntl_enabl(0), 0);
    EXPECT_FALSE(Has(rfcp_oil_pump, 1));
    EXPECT_FALSE(Odp_listed(rfcp_oil_pump_ci_sp, 1));
}

TEST_F(CompActions, ProofsDischargeSensorsAndSpeedLimits)
{
    Racks({1});
    ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, 1), DB_AOK);
    // Set before the proof type, so that the change to type 3 allocates the reset point along with
    // the proof point.
    ASSERT_EQ(Db_putval(1, rfcp_reset_bitz_enabl, 1), DB_AOK);
    ASSERT_EQ(Db_putval(3, rfcp_proof_type, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcp_bitz, 1, 2));
    EXPECT_TRUE(Has(rfcp_bitzer_reset, 1, 2));
    // Leaving type 3 releases both of its points on each compressor, clears the reset setting that
    // has no use without them, and brings the ordinary proof input.
    ASSERT_EQ(Db_putval(1, rfcp_proof_type, 1), DB_AOK);
    EXPECT_FALSE(Has(rfcp_bitz, 1, 2));
    EXPECT_FALSE(Has(rfcp_bitzer_reset, 1, 2));
    EXPECT_EQ(pv::rfcp_reset_bitz_enabl(0), 0);
    EXPECT_TRUE(Has(rfcp_inp, 1, 2));
    ASSERT_EQ(Db_putval(1, rfcp_mntr_indv_dsch_temp, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcp_dsch_temp, 1, 2));
    // A stop on high discharge temperature needs the sensors, so switching them off below must
    // clear it too.
    pv::rfcp_stop_on_hi_dsch_tmp_enabl(0) = 1;
    ASSERT_EQ(Db_putval(0, rfcp_mntr_indv_dsch_temp, 1), DB_AOK);
    EXPECT_FALSE(Has(rfcp_dsch_temp, 1, 2));
    EXPECT_EQ(pv::rfcp_stop_on_hi_dsch_tmp_enabl(0), 0);

    ASSERT_FLOAT_EQ(Db_getfval(rfcp_sctn_start_speed, 1), 75.0f);
    // The limit written last wins and the start speed gives way: a maximum of 60 pulls it down
    // from 75, then a minimum of 65 pushes it up.
    ASSERT_EQ(Db_putfval(60.0, rfcp_sctn_max_speed, 1), DB_AOK);
    EXPECT_FLOAT_EQ(Db_getfval(rfcp_sctn_start_speed, 1), 60.0f);
    ASSERT_EQ(Db_putfval(65.0, rfcp_sctn_min_speed, 1), DB_AOK);
    EXPECT_FLOAT_EQ(Db_getfval(rfcp_sctn_start_speed, 1), 65.0f);
    // Here the start speed is the one written. At 30 it lies below the minimum of 65, so the
    // minimum comes down to 30 and the write is not refused.
    ASSERT_EQ(Db_putfval(30.0, rfcp_sctn_start_speed, 1), DB_AOK);
    EXPECT_FLOAT_EQ(Db_getfval(rfcp_sctn_min_speed, 1), 30.0f);
}

TEST_F(CompActions, OperatorClearsAndPatternRequests)
{
    Racks({1});
    ASSERT_EQ(Db_putval(1, rfcp_inv_cntl_type, 1, 1), DB_AOK);
    const int32_t bypass = Pt(rfcp_inv_bypass, 1, 1);
    ASSERT_NE(bypass, 0);
    // A forced write clears as a change does.
    pv::raw::digi_override_status(bypass - 1) = 1;
    ASSERT_EQ(Db_forceval(0, rfcp_clear_inv_bypass, 1, 1), DB_AOK);
    EXPECT_EQ(pv::digi_override_status(bypass - 1), 0);
    EXPECT_EQ(pv::rfcp_inv_bypass_stat(0, 0), 2);
    ASSERT_EQ(Db_putval(1, rfcp_clear_oil_lock, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcp_clear_oil_lock, 1, 1), DB_AOK);   // every non-zero write
    EXPECT_EQ(Calls("refr_clear_alternate_pattern").size(), 2u);
    // Manual patterns switched off: the manual count goes back to 0 and new patterns are asked.
    pv::rfcp_max_pattern2(0) = 5;
    pv::refr_manual_patterns(0) = 1;
    pv::refr_rebuild_patterns() = REBUILD_PATTERNS_DONE;
    ASSERT_EQ(Db_putval(0, refr_manual_patterns, 1), DB_AOK);
    EXPECT_EQ(pv::rfcp_max_pattern2(0), 0);
    EXPECT_EQ(pv::refr_rebuild_patterns(), REBUILD_PATTERNS_REQUEST);
    // The minimum running time switched on restarts its bookkeeping.
    pv::rfsg_runtime_timer(0) = 77;
    ASSERT_EQ(Db_putval(1, rfsg_min_running_time_enabl, 1), DB_AOK);
    EXPECT_EQ(pv::rfsg_runtime_timer(0), 0);
    EXPECT_EQ(pv::rfsg_min_runtime_end(0), 2147483647);
}

TEST_F(CompActions, OilRulesLeaveTheActionsOwnGroupInItsVector)
{
    // The rules look at every group of the rack; the action then allocates for its own group.
    Racks({2});
    // Both groups get two compressors, so oil points allocated for the wrong group would have a
    // place to appear.
    ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, 2), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcp_oil_mntr_enabl, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcp_oil_psi, 1, 2));
    // Group 2 is the last one the rules visit. If the action went on with that group instead of
    // its own, the pressure points would turn up here.
    EXPECT_EQ(Pt(rfcp_oil_psi, 2, 1), 0);
    EXPECT_EQ(Pt(rfcp_oil_psi, 2, 2), 0);
}
