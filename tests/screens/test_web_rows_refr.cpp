// Row callbacks of racks, suction groups, compressors and condensers: the rack overview's rows
// stand for the group at their position in their own rack, target modes, compressor labels,
// saturation temperatures, split states and the oil pressure row.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

#include "control/common/refrigerant.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/refr/webputs.h"
#include "web/engine/item_callbacks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
// These codes are stored in the pressure and temperature settings and also index the unit texts,
// so one constant sets up a case and checks its unit.
constexpr int32_t PRES_PSI = 1, PRES_BAR = 2, TEMP_F = 3, TEMP_C = 4;

// Holds two racks of unequal size and calls the row callbacks directly. In rack 2 the position
// differs from the group number (position 1 is group 2), so a callback that mixes them up gives a
// wrong value.
class WebRefrRows : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // Rack 1 holds group 1, rack 2 groups 2 and 3 (stored as a loaded image holds them).
        pv::refr_num_of_racks() = 2;
        // The pv arrays count racks and positions from 0, but the group numbers stored in them
        // count from 1, like the selection and the indexes of Db_getval.
        pv::refr_rack_exists(0) = 1;
        pv::refr_rack_exists(1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(1) = 2;
        pv::refr_sctn_grp_index(0, 0) = 1;
        pv::refr_sctn_grp_index(1, 0) = 2;
        pv::refr_sctn_grp_index(1, 1) = 3;
        sel[DK_RK] = 1;
        sel[DK_SG] = 1;
        sel[DK_CP] = 1;
    }
    // Rows of the rack overview use index2 for the rack and width for the position within it.
    // Other rows leave width at 0 and depend on the selection.
    FIELD_CTX Row(int32_t pnum = 0, int32_t index1 = 0, int32_t index2 = 0, int32_t width = 0)
    {
        FIELD_CTX f{};
        f.pnum = static_cast<uint16_t>(pnum);
        f.index1 = static_cast<uint16_t>(index1);
        f.index2 = static_cast<uint16_t>(index2);
        f.width = static_cast<uint8_t>(width);
        f.display_kind = DKIND_INTEGER;
        f.editable = 1;
        f.selection = &sel;
        return f;
    }
    // Brings a value to the one decimal place a row displays, so comparisons are made on the shown
    // text and not on float rounding.
    static std::string Fmt1(double v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%0.1f", v);
        return text;
    }
    // Shared in both directions: callbacks read it, and those of the rack overview also write the
    // row's rack and group into it. A test that calls several callbacks has to expect a changed
    // selection.
    DIMS_VECTOR sel{};
};
}  // namespace

TEST_F(WebRefrRows, RackOverviewRowsShowAndEditTheGroupsOfTheirOwnRack)
{
    // Each group gets values of its own, 11 to 13 for the schedule and 1 to 3 for the circuits, so
    // a result tells which group was read.
    for (int32_t sg : {1, 2, 3}) {
        Db_putval(10 + sg, rfct_defr_auto_sched_max, sg);
        Db_putval(sg, rfct_num_of_circuits, sg);
    }
    // Group 0 marks a position that does not exist: rack 1 has one group, racks 3 and 6 lie past
    // the two configured, and rack 2 has no ninth position.
    const struct {
        int32_t rack, slot, group;
    } cases[] = {{1, 1, 1}, {2, 1, 2}, {2, 2, 3}, {1, 2, 0}, {3, 1, 0}, {6, 1, 0}, {2, 9, 0}};
    for (const auto& c : cases) {
        FIELD_CTX f = Row(rfct_defr_auto_sched_max, 0, c.rack, c.slot);
        Get_sg_row_value(&f);
        FIELD_CTX n = Row(rfct_num_of_circuits, 0, c.rack, c.slot);
        Get_sg_circuit_count(&n);
        if (c.group == 0) {
            // An empty position shows nothing and cannot be edited.
            EXPECT_EQ(f.display_kind, DKIND_TEXT) << c.rack << "/" << c.slot;
            // Row sets editable to 1, so a 0 here was set by the callback.
            EXPECT_EQ(f.editable, 0);
            EXPECT_STREQ(f.value_raw, "");
            EXPECT_EQ(n.display_kind, DKIND_TEXT);
            continue;
        }
        EXPECT_EQ(f.ival, 10 + c.group) << c.rack << "/" << c.slot;
        // Reading a row moves the selection to that row's rack and group. Code running after the
        // get callback therefore works on the same group.
        EXPECT_EQ(sel[DK_RK], c.rack);
        EXPECT_EQ(sel[DK_SG], c.group);
        EXPECT_EQ(n.ival, c.group);
        EXPECT_EQ(n.max, 40);
    }
    // The row's put stores into the same group: rack 2, position 2 is group 3.
    FIELD_CTX put = Row(rfct_defr_auto_sched_max, 0, 2, 2);
    // Kind and number are filled in by hand, the way a new value reaches a put callback.
    put.value_kind = VK_INT;
    put.ival = 2;
    // A result of 0 means that the value was stored.
    ASSERT_EQ(Put_sctn_grp_row(&put), 0);
    EXPECT_EQ(Db_getval(rfct_defr_auto_sched_max, 3), 2);
    // Group 2 keeps its 12. If position 2 had been taken for group 2, this is where the new value
    // would have gone.
    EXPECT_EQ(Db_getval(rfct_defr_auto_sched_max, 2), 12);
}

// The value belongs to the rack, yet the row still needs a position that holds a group. An empty
// position shows nothing even though its rack has a value.
TEST_F(WebRefrRows, RackRowsReadTheirRackAndOnlyExistingPositions)
{
    Db_putval(1, refr_mntr_phloss_enabl, 2);
    FIELD_CTX f = Row(refr_mntr_phloss_enabl, 0, 2, 1);
    Get_rack_row_value(&f);
    EXPECT_EQ(f.ival, 1);
    EXPECT_EQ(sel[DK_RK], 2);
    // Position 1 of rack 2 is group 2, so the selection follows the group and not the position.
    EXPECT_EQ(sel[DK_SG], 2);
    // Rack 2 has two groups, so 3 is the first empty position.
    f = Row(refr_mntr_phloss_enabl, 0, 2, 3);
    Get_rack_row_value(&f);
    EXPECT_STREQ(f.value_raw, "");
    EXPECT_EQ(f.display_kind, DKIND_TEXT);
}

// This get callback also writes: a stored 2 becomes 3 while the row shows 2. Code that reads the
// parameter after the row was shown has to expect 3.
TEST_F(WebRefrRows, TargetModeTwoShowsTwoAndIsStoredAsThree)
{
    // Stored 2 and 3 both show 2 and end as 3. An unknown 7 shows 0 but stays 7, so reading does
    // not destroy a value it cannot interpret.
    const struct {
        int32_t stored, shown, after;
    } cases[] = {{1, 1, 1}, {2, 2, 3}, {3, 2, 3}, {0, 0, 0}, {7, 0, 7}};
    for (const auto& c : cases) {
        // The value goes straight into storage, so the callback meets exactly the number of the
        // case. Slot 0 is the condenser that Db_getval reads as 1.
        pv::rfcd_target_mode(0) = static_cast<uint8_t>(c.stored);
        FIELD_CTX f = Row(rfcd_target_mode);
        Get_cond_target_mode(&f);
        EXPECT_EQ(f.ival, c.shown) << c.stored;
        EXPECT_EQ(Db_getval(rfcd_target_mode, 1), c.after) << c.stored;
    }
    sel[DK_RK] = 9;   // outside the racks: nothing read, nothing stored
    FIELD_CTX f = Row(rfcd_target_mode);
    Get_cond_target_mode(&f);
    EXPECT_EQ(f.ival, 0);
}

// With a single compressor a row has its own wording, such as the status or the size. With two or
// more, the phrase in domain is filled with the number from the last index.
TEST_F(WebRefrRows, CompressorRowsAreNumberedOnlyWithTwoOrMore)
{
    Db_putval(1, rfcp_num_of_comp, 1);
    FIELD_CTX f = Row(rfcp_status, 1, 1);
    f.domain = FPH_Compressor_X;
    Label_compressor_row(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_Compressor_Status));
    f = Row(rfcp_btus, 2, 1);
    f.domain = FPH_Compressor_X;
    Label_compressor_row(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_Compressor_size_));
    // Three compressors in group 1 change the same size row from its own wording to "Compressor
    // 3".
    Db_putval(3, rfcp_num_of_comp, 1);
    f = Row(rfcp_btus, 2, 3);
    f.domain = FPH_Compressor_X;
    Label_compressor_row(&f);
    EXPECT_STREQ(f.value_raw, "Compressor 3");
}

// Pressures are stored in psi and shown as the refrigerant's saturation temperature, converted to
// the unit in the settings. The unit text has to change together with the number.
TEST_F(WebRefrRows, SuctionTemperaturesAreSaturationTemperaturesInTheUnitShown)
{
    Db_putval(TEMP_C, syst_mmiunits_temp);
    Db_putfval(20.0f, rfsg_target_psi, 1);
    const int32_t refrigerant = Db_getval(refr_refrigerant, 1);
    // The conversion works in Fahrenheit, as the expected values show: the Celsius case subtracts
    // 32 and divides by 1.8, and the Fahrenheit case uses the result directly.
    const double sat = Refr_psig_to_temp(refrigerant, 20.0f);
    FIELD_CTX f = Row(rfsg_target_psi);
    f.unit_code = TEMP_F;
    Get_sg_target_temp(&f);
    EXPECT_NEAR(f.fval, (sat - 32.0) / 1.8, 0.01);
    EXPECT_EQ(f.value_kind, VK_FLOAT);
    EXPECT_STREQ(f.unit_text, List_entry_text(LIS_UNITS, TEMP_C));
    Db_putval(TEMP_F, syst_mmiunits_temp);
    // The context is used again after the setting changed. The callback starts from the stored
    // pressure, so the Celsius number left in fval is not converted a second time.
    Get_sg_target_temp(&f);
    EXPECT_NEAR(f.fval, sat, 0.01);
    EXPECT_STREQ(f.unit_text, List_entry_text(LIS_UNITS, TEMP_F));

    // Monitored suction temperature without a point: the pressure's saturation temperature.
    const int32_t psi = Plant_point(rfsg_sctn_psi, 1);
    ASSERT_NE(psi, 0);
    Plant_set_anlg(psi, 30.0f);
    // Monitoring is enabled while no temperature point exists yet, so the value has to be derived
    // from the 30 psi just set. The point is planted after this check because a measured value
    // takes precedence.
    Db_putval(1, rfsg_mntr_sctn_temp_enabl, 1);
    f = Row(rfsg_current_sctn_temp);
    Get_sg_actual_temp(&f);
    EXPECT_EQ(Fmt1(f.fval), Fmt1(Refr_psig_to_temp(refrigerant, 30.0f)));
    // With a value it is the measured temperature.
    const int32_t temp = Plant_point(rfsg_current_sctn_temp, 1);
    ASSERT_NE(temp, 0);
    Plant_set_anlg(temp, 12.5f);
    Get_sg_actual_temp(&f);
    EXPECT_EQ(Fmt1(f.fval), "12.5");
    // Outside the groups nothing is read.
    sel[DK_SG] = 6;
    Get_sg_actual_temp(&f);
    EXPECT_STREQ(f.value_raw, "");
    EXPECT_EQ(f.display_kind, DKIND_TEXT);
}

// The method decides how the valves are combined into one of three split names. The same valve
// positions can therefore mean different splits.
TEST_F(WebRefrRows, SplitStateFollowsMethodAndValves)
{
    Db_puts("Summer", rfcd_split_name, 1, 1);
    Db_puts("Winter", rfcd_split_name, 1, 2);
    Db_puts("Both", rfcd_split_name, 1, 3);
    // Four entries, so that valves 1 to 3 can be used with their own numbers. Entry 0 is not used.
    int32_t valve[4] = {};
    for (int32_t n = 1; n <= 3; ++n) {
        valve[n] = Plant_point(rfcd_split_vlv_multi, 1, n);
        ASSERT_NE(valve[n], 0);
    }
    // Valves 1 and 2 together give the third name under method 2, but the second name under method
    // 1. Method 3 gives a valve's own name, so valve 3 alone shows "Both". An unknown method 9
    // shows "Off" although the valves are on.
    const struct {
        int32_t method, v1, v2, v3;
        std::string shown;
    } cases[] = {
        {2, 1, 0, 0, "Summer"}, {2, 1, 1, 0, "Both"},   {2, 0, 1, 0, "Winter"}, {1, 1, 1, 0, "Winter"},
        {3, 0, 0, 1, "Both"},   {3, 1, 0, 0, "Summer"}, {1, 0, 0, 0, Phrase_text(FPH_Off)},
        {9, 1, 1, 1, Phrase_text(FPH_Off)},
    };
    for (const auto& c : cases) {
        Plant_store(rfcd_split_method, c.method, 1);
        Plant_set_digi(valve[1], c.v1);
        Plant_set_digi(valve[2], c.v2);
        Plant_set_digi(valve[3], c.v3);
        FIELD_CTX f = Row(rfcd_split_method);
        Get_cond_split_state(&f);
        EXPECT_EQ(std::string(f.value_raw), c.shown) << c.method << c.v1 << c.v2 << c.v3;
    }
    const int32_t single = Plant_point(rfcd_split_vlv, 1);
    ASSERT_NE(single, 0);
    // Method 0 uses the single split valve and shows a plain "On" in place of a split name. The
    // three valves are still on from the last case and do not influence the result.
    Plant_store(rfcd_split_method, 0, 1);
    Plant_set_digi(single, 1);
    FIELD_CTX f = Row(rfcd_split_method);
    Get_cond_split_state(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_On));
}

// The digital oil row depends on the oil input, the compressor output and the kind of unit. The
// analog row depends on the oil pressure and the pressure unit.
TEST_F(WebRefrRows, OilSwitchCountdownOnlyOnTheController)
{
    Db_putval(1, rfcp_num_of_comp, 1);
    Db_putval(0, rfcp_proof_type, 1);
    Db_putval(2, rfcp_oil_mntr_digi_inp_enabl, 1);
    const int32_t oil = Plant_point(rfcp_oil_mntr, 1, 1);
    const int32_t out = Plant_point(rfcp_outp, 1, 1);
    ASSERT_NE(oil, 0);
    ASSERT_NE(out, 0);
    // Input off with the compressor running reads OK. Input on reads FAIL in the later check.
    Plant_set_digi(oil, 0);
    Plant_set_digi(out, 1);
    Db_putval(40, rfcp_cope_oil_timeout, 1, 1);
    // unit_type is global and has to be put back for the tests that follow. The lines up to the
    // restore use EXPECT and not ASSERT, because a failing ASSERT would leave the function before
    // it.
    const int32_t keep = unit_type;
    unit_type = UNIT_TYPE_CONTROLLER;
    FIELD_CTX f = Row(rfcp_oil_mntr);
    Get_oil_pressure_text(&f);
    EXPECT_EQ(std::string(f.value_raw), std::string(Phrase_text(FPH_OK)) + "   T:0100");
    // Nothing in the database changes between the two calls, so the missing countdown is due to
    // the unit type alone.
    unit_type = UNIT_TYPE_FRONT_END;
    f = Row(rfcp_oil_mntr);
    Get_oil_pressure_text(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_OK));
    unit_type = UNIT_TYPE_CONTROLLER;
    Plant_set_digi(oil, 1);
    f = Row(rfcp_oil_mntr);
    Get_oil_pressure_text(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_FAIL));
    unit_type = keep;

    // An analog oil pressure shows its value with the pressure unit.
    Db_putval(1, rfcp_proof_type, 1);
    // Switching the digital input off, together with the new proof type, makes the callback read
    // the pressure point in place of the switch.
    Db_putval(0, rfcp_oil_mntr_digi_inp_enabl, 1);
    const int32_t psi = Plant_point(rfcp_oil_psi, 1, 1);
    ASSERT_NE(psi, 0);
    Plant_set_anlg(psi, 45.0f);
    Db_putval(PRES_PSI, syst_mmiunits_pres);
    f = Row(rfcp_oil_psi);
    Get_oil_pressure_text(&f);
    EXPECT_EQ(std::string(f.value_raw), std::string("45.0") + List_entry_text(LIS_UNITS, PRES_PSI));
    Db_putval(PRES_BAR, syst_mmiunits_pres);
    Get_oil_pressure_text(&f);
    // 45 psi is about 3.1 bar. The leading blank pads the number to four characters, the width of
    // "45.0".
    EXPECT_EQ(std::string(f.value_raw), std::string(" 3.1") + List_entry_text(LIS_UNITS, PRES_BAR));
}

// One row shows either the pressure or the temperature target, depending on the sensor type, and
// adds the matching hot gas offset while it is in force.
TEST_F(WebRefrRows, CondenserTargetTakesTheOffsetInForce)
{
    // With Fahrenheit and psi selected the stored numbers appear unconverted, so the cases below
    // can be added up by hand.
    Db_putval(TEMP_F, syst_mmiunits_temp);
    Db_putval(PRES_PSI, syst_mmiunits_pres);
    Db_putfval(150.0f, rfcd_target_dsch_psi_sp, 1);
    Db_putfval(90.0f, rfcd_target_temp, 1);
    Db_putfval(10.0f, rfcd_hotgas_target_offset, 1);
    Db_putfval(5.0f, rfcd_hotgas_target_offset_t, 1);
    Plant_store(rfcd_enable_hotgas_target, 1, 1);
    const int32_t valve = Plant_point(rfct_defr_mast_hot_gas_vlv, 1);
    ASSERT_NE(valve, 0);
    // Type 0 with the valve on gives 90 + 5 = 95, and with the valve off 90. Types 2 and 3 show
    // the temperature without the offset even while the valve is on. Type 1 takes the pressure,
    // 150 + 10 = 160, and type 4 with the valve off shows 150.
    const struct {
        int32_t type, valve_on;
        std::string shown;
    } cases[] = {{0, 1, "95.0"}, {0, 0, "90.0"}, {2, 1, "90.0"}, {3, 1, "90.0"}, {1, 1, "160.0"}, {4, 0, "150.0"}};
    for (const auto& c : cases) {
        Plant_store(rfcd_cntl_sensor_type, c.type, 1);
        Plant_set_digi(valve, c.valve_on);
        // The row names the pressure parameter in all cases. The sensor type decides whether the
        // temperature is shown in its place.
        FIELD_CTX f = Row(rfcd_target_dsch_psi_sp);
        f.display_kind = DKIND_FLOAT;
        Get_cond_target(&f);
        EXPECT_EQ(Fmt1(f.fval), c.shown) << c.type << "/" << c.valve_on;
    }
}

// The name fills a fixed 20 columns, so the texts behind it line up whether or not a name is
// present.
TEST_F(WebRefrRows, RailLabelsKeepTheirColumns)
{
    const int32_t relay = Plant_point(rail_heat_relay, 1);
    ASSERT_NE(relay, 0);
    Db_puts("Rail heat", digi_name, DB_IDX_POINT, relay);
    FIELD_CTX f = Row(0, 0, 1);
    Label_rail_dewpoint_on(&f);
    // "Rail heat" has 9 characters and is followed by 11 blanks. The name comes from the relay's
    // point.
    EXPECT_EQ(std::string(f.value_raw), std::string("Rail heat           ") + Phrase_text(FPH_Dewpoint) + " >");
    Label_rail_duty_off(&f);
    // This row belongs to the same rail but leaves the name out, so 20 blanks take its place.
    EXPECT_EQ(std::string(f.value_raw), std::string(20, ' ') + Phrase_text(FPH_Duty_Cycle) + " <");
    f = Row(0, 0, 31);   // past the rails: no name
    Label_rail_dewpoint_on(&f);
    EXPECT_EQ(std::string(f.value_raw), std::string(20, ' ') + Phrase_text(FPH_Dewpoint) + " >");
}

// In a two-stage rack the low side compresses into the suction of the high side. The discharge
// pressure of the low group is therefore the suction pressure of the high group, not that of the
// condenser.
TEST_F(WebRefrRows, TwoStageDischargeIsTheHighSideSuction)
{
    Db_putval(PRES_PSI, syst_mmiunits_pres);
    Plant_store(refr_two_stage_cntl_enabl, 1, 2);
    Plant_store(rfsg_low_side, 0, 2);   // the first group is not low side: the second is
    const int32_t high_suction = Plant_point(rfsg_sctn_psi, 2);
    const int32_t discharge = Plant_point(rfcd_dsch_psi, 2);
    ASSERT_NE(high_suction, 0);
    ASSERT_NE(discharge, 0);
    Plant_set_anlg(high_suction, 35.0f);
    Plant_set_anlg(discharge, 180.0f);
    sel[DK_RK] = 2;
    // Group 3 is the low side and shows the 35.0 measured at group 2's suction. Group 2 is the
    // high side and shows the condenser's 180.0.
    const struct {
        int32_t sg;
        std::string shown;
    } cases[] = {{3, "35.0"}, {2, "180.0"}};
    for (const auto& c : cases) {
        sel[DK_SG] = c.sg;
        FIELD_CTX f = Row(rfcd_dsch_psi);
        f.display_kind = DKIND_FLOAT;
        f.unit_code = PRES_PSI;
        Get_discharge_pressure(&f);
        EXPECT_EQ(Fmt1(f.fval), c.shown) << c.sg;
        EXPECT_STREQ(f.unit_text, List_entry_text(LIS_UNITS, PRES_PSI));
    }
    // In bar.
    Db_putval(PRES_BAR, syst_mmiunits_pres);
    // The low group again: its 35 psi is about 2.4 bar, so the conversion also applies to a
    // pressure taken from the other group.
    sel[DK_SG] = 3;
    FIELD_CTX f = Row(rfcd_dsch_psi);
    Get_discharge_pressure(&f);
    EXPECT_NEAR(f.fval, Units_to_display_d(35.0, 17), 0.01);
}
