// The list-field getters, the alternate settings of dual-temperature circuits and the status and
// warning words of frequency converters.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Mmi/drawtext.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "tests/screens/getters_test.h"

namespace {

// The element comes from the current dimensions: circuit 2 holds 10.0, while the field's ordinal 3
// leads the plain getter to another element. Circuit 3 is given 30.0 so that the two ways of
// choosing cannot agree by accident.
TEST_F(Getters, OwnElementWhateverTheRowTheFieldStandsOn)
{
    Rack(4, RFCT_TYPE_OWN_SENSORS);
    cur_dim[DK_CT] = 2;
    Db_putfval(10.0, rfct_target_temp, 1, 2);
    Db_putfval(30.0, rfct_target_temp, 1, 3);
    SCREEN_FIELD* f = Field(rfct_target_temp, 0, 3, FT_FL);
    Page(1, 10);
    const double by_row = Real(GEF_Get_mmi_fld);
    EXPECT_NEAR(Real(GEF_Get_mmi_fld_ignoring_override), 10.0, 1e-6);
    EXPECT_NE(by_row, 10.0) << "the plain getter takes the row's element";
    // The ordinal still has to be 3 after both getters have run, because a later call on the same
    // field would otherwise read another row.
    EXPECT_EQ(f->ordinal, 3) << "the row ordinal is kept";
}

// A list field that leaves its list to its parameter shows, as the engine draws it, the list's
// text: the same text the web page's row answers for the unit's setting.
TEST_F(Getters, ListFieldsOfTheUnitsSettingsShowTheirListTexts)
{
    // The width exceeds the longest expected text, "Continuous" with 10 characters, so each row
    // also shows how the rest of its field is filled.
    constexpr int32_t UNIT = 1, WIDTH = 14;
    Db_putval(1, hvac_num_of_ahu);
    Db_putval(1, hvfn_cntl_during_off_hrs, UNIT);
    Db_putval(2, hvac_num_cond_fans, UNIT);
    pv::hvac_damper_status(UNIT - 1) = 5;
    cur_dim[DK_AH] = UNIT;
    const struct {
        int32_t pnum;
        const char* text;
    } rows[] = {{hvfn_cntl_during_store_hrs, "Continuous"}, {hvfn_cntl_during_off_hrs, "On Demand"},
                {hvac_num_cond_fans, "Eight"}, {hvac_damper_status, "Econ Open"}};
    // The copy has to come before the counts are set below, since it overwrites the whole
    // definition, counts included.
    cur_screen_def = *current_screen;
    int32_t n = 0;
    for (const auto& r : rows) {
        SCREEN_FIELD f{};
        f.row = static_cast<uint8_t>(2 + n);
        f.width = WIDTH;
        f.type = FT_LI;
        f.pnum = static_cast<uint16_t>(r.pnum);
        f.get_id = GEF_Get_mmi_fld;
        // Each neighbour link is set explicitly, so none depends on the zero that the
        // initialisation of f leaves there.
        for (uint8_t& nb : f.nb)
            nb = NO_NEIGHBOUR;
        screen_fields[n++] = f;
    }
    // With no fixed texts and the field count cut to n, only the fields built above belong to the
    // screen being drawn.
    cur_screen_def.text_count = 0;
    cur_screen_def.field_count = static_cast<uint8_t>(n);
    Mmi_clear_screen();
    Mmi_draw_fields();
    for (int32_t i = 0; i < n; ++i) {
        std::string want = rows[i].text;
        // Padding to the field width makes the comparison cover the blanks too: "Eight" is
        // expected as 5 letters and 9 spaces, so leftover characters behind a short text fail.
        want.resize(WIDTH, ' ');
        EXPECT_EQ(Row(2 + i).substr(0, WIDTH), want) << rows[i].text;
    }
}

}  // namespace

namespace {

// The getters of the communication, HVAC unit, calculated-point, alarm-log and alarm-configuration
// screens and of the list fields, by the family of screens they serve: none is left on the inert
// body.
struct GETTER_FAMILY {
    const char* family;
    // A set drops an id repeated within one family, which then lowers the total checked by the
    // test; an id listed in two families is counted twice.
    std::set<MMI_ID> ids;
};
const GETTER_FAMILY getter_families[] = {
    {"communication logs, access codes, cut-in values and small counters",
     {5503, 5580, 5581, 5582, 5583, 5584, 5585, 5587, 5588, 5589, 5590, 5591, 5592, 5593, 5594, 5595, 5596, 5597, 5598, 5599,
      5600, 5601, 5602, 5603, 5604, 5605, 5606, 5607, 5608, 5609, 5610, 5611, 5612, 5613, 5614, 5615, 5616, 5617, 5618, 5619,
      5620, 5621}},
    {"HVAC targets and stages, condenser fans and drive states",
     {5622, 5623, 5624, 5625, 5630, 5631, 5632, 5633, 5634, 5635, 5636, 5637, 5638, 5639, 5640, 5641, 5642, 5894, 5896}},
    {"the field's own element whatever its row", {5653}},
    {"user points, board point names and calculated points", {5682, 5683, 5684, 5685, 5686, 5687, 5688, 5689}},
    {"units and symbols, dates, versions, zone and fixture names",
     {5579, 5691, 5692, 5693, 5694, 5695, 5696, 5697, 5698, 5699, 5700, 5701, 5703, 5705, 5706, 5707, 5708, 5709, 5825}},
    {"alarm transmission log, alarm log and configuration columns", {5710, 5718, 5719, 5720, 5721, 6026, 6038}},
    {"alarm configuration fields and output routing",
     {5722, 5723, 5724, 5725, 5726, 5727, 5728, 5729, 5730, 5731, 6025, 6028, 6029, 6030, 6039, 6040, 6048}},
    {"alarm titles, miscellaneous alarms, network log and rack strings",
     {5578, 5586, 5711, 5712, 5713, 5714, 5715, 5716, 5717, 5732, 5733, 5734, 5735, 5736, 5737, 5738, 5739, 5740, 5741,
      5742, 5743, 5744, 5745, 6037}},
    {"list fields, alternate targets and drive status words",
     {5746, 5747, 5748, 5749, 5750, 5751, 5752, 5753, 5754, 5755, 5756, 5757, 5758, 5759, 5768}},
};

TEST_F(Getters, EveryGetterOfTheLogAlarmAndListScreensHasItsBody)
{
    const std::set<int32_t> inert = Inert_members();
    // This has to stop the test, because an empty set of inert members would let each lookup below
    // succeed without proving anything.
    ASSERT_TRUE(Inert_list_readable()) << SCREENS_INERT_MEMBERS;
    size_t count = 0;
    for (const GETTER_FAMILY& family : getter_families) {
        for (MMI_ID id : family.ids) {
            EXPECT_EQ(inert.count(id), 0u) << family.family << ": " << id;
            // The second check looks at the dispatch table itself, indexed by the id's distance
            // from MMI_GET_FIRST, and so does not depend on the inert list.
            EXPECT_NE(mmi_fn.get[id - MMI_GET_FIRST], Mmi_inert_void) << family.family << ": " << id;
        }
        count += family.ids.size();
    }
    // The total guards the table above: an id added or removed there must be matched by a change
    // here.
    EXPECT_EQ(count, 152u);
}

// ---------------------------------------------------------------------------------------------
// List rows.

class ListGetters : public Getters {
protected:
    // Twelve entries are filled but only five are counted as in use, so a getter that ignores the
    // count shows a plausible non-zero value instead of passing unnoticed. The lookup codes are
    // written from index 0 and the setpoints from element 1, so entry 5 holds 14 and 4.5.
    void SetUp() override
    {
        Getters::SetUp();
        for (int32_t i = 0; i < 12; ++i) {
            pv::raw::list_lkup(i) = static_cast<uint8_t>(10 + i);
            Db_putfval(static_cast<float>(i) + 0.5f, list_setpoint, i + 1);
        }
        pv::list_count() = 5;
        Page(1, 4);
    }
};

TEST_F(ListGetters, RowsPastTheCountShowNothingNotStaleEntries)
{
    // Get_list_fld counts one-based entries against the count: entry 5 (row 1 of page 2) still
    // shows, entry 6 does not.
    Page(2, 4);
    Field(list_lkup, 0, 1, FT_IN);
    // Page 2 with 4 rows a page makes row 1 entry (2 - 1) * 4 + 1 = 5, which is index 4 and holds
    // 10 + 4 = 14.
    EXPECT_EQ(Int(GEF_Get_list_fld), 14);
    Field(list_lkup, 0, 2, FT_IN);
    EXPECT_EQ(Int(GEF_Get_list_fld), 0);
    Field(list_setpoint, 0, 2, FT_FL);
    EXPECT_EQ(Real(GEF_Get_list_fld), 0.0);
    // The point members count zero-based entries: index 4 (row 1 of page 2) is the last in use.
    const int32_t p = Plant_free_point(BDPT_KIND_SI);
    ASSERT_NE(p, 0);
    Db_puts("Case 9", anlg_name, DB_IDX_POINT, p);
    pv::raw::list_bpindex(4) = static_cast<uint8_t>(p);
    // Index 5 gets the same valid point as index 4, so the empty text expected for it can come
    // only from the count.
    pv::raw::list_bpindex(5) = static_cast<uint8_t>(p);
    Field(anlg_name, 0, 1);
    EXPECT_EQ(Text(GEF_Get_list_bp_fld), "Case 9");
    Field(anlg_name, 0, 2);
    EXPECT_EQ(Text(GEF_Get_list_bp_fld), "") << "index 5 is past the 5 entries";
    // The miscellaneous alarm screen leaves out the page.
    current_screen_moi = 7110;
    Field(list_lkup, 0, 2, FT_IN);
    // Without the page, row 2 is index 1 and gives 10 + 1 = 11; with the page it would be entry 6
    // and give 0.
    EXPECT_EQ(Int(GEF_Get_list_fld), 11);
}

TEST_F(ListGetters, SensorFailureActionsAreSelectableOnlyForAlarmsWithAnAction)
{
    const int32_t p = Plant_free_point(BDPT_KIND_SI);
    ASSERT_NE(p, 0);
    // The field's row only selects the list entry; the point whose setting is read comes from that
    // entry's first argument.
    pv::raw::list_arg1(0) = static_cast<uint8_t>(p);
    Field(almn_anlg_sensor_fail_act, 0, 1, FT_IN);
    for (int32_t mode = 0; mode <= 5; ++mode) {
        Db_putval(mode, almm_anlg_sensor_fail, DB_IDX_POINT, p);
        // Each pass starts from 1, so the 0 left by mode 1 cannot carry over into mode 2. Modes 2
        // to 4 must keep the field selectable; 0, 1 and 5 must clear it.
        field.selectable = 1;
        Call_get_fn(GEF_Get_list_fld_via_args);
        EXPECT_EQ(field.selectable, mode >= 2 && mode <= 4 ? 1 : 0) << mode;
    }
}

TEST_F(Getters, DualTemperatureCircuitsShowTheAlternateSettingOnlyWhileTheirInputIsOn)
{
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    cur_dim[DK_CT] = 1;
    Db_putfval(10.0f, rfct_target_temp, 1, 1);
    Db_putfval(-5.0f, rfct_alt_target_temp, 1, 1);
    const int32_t p = Plant_point(rfct_dual_temp, 1, 1);
    ASSERT_NE(p, 0);
    const struct {
        uint8_t enable;
        int32_t input;
        // Only the alternate target is negative, so the sign of the expected value also tells
        // which parameter the field must end up with.
        double shown;
    } cases[] = {{0, 1, 10.0}, {1, 0, 10.0}, {1, 1, -5.0}};
    for (const auto& c : cases) {
        pv::raw::rfct_dual_temp_enable(0, 0) = c.enable;
        Plant_set_digi(p, c.input);
        // The field is set up again for each case because the getter may leave the alternate
        // parameter in its pnum.
        SCREEN_FIELD* f = Field(rfct_target_temp, 0, 0, FT_FL);
        EXPECT_NEAR(Real(GEF_Get_target_or_alt_target_temp), c.shown, 1e-4) << static_cast<int>(c.enable) << c.input;
        EXPECT_EQ(f->pnum, c.shown < 0 ? rfct_alt_target_temp : rfct_target_temp);
    }
}

TEST_F(Getters, StatusAndWarningWordsOneBitPerRow)
{
    // The word is the field's own element whatever the row.
    Db_putval(0x0005, list_count);   // any word parameter without dimensions
    // 0x0005 has bits 0 and 2 set. The status getter has a word for either state of a bit, as rows
    // 1 and 3 show, while the warning getter answers dashes for a clear bit. Row 40 lies past the
    // word's 32 bits and gives an empty status, but still dashes as warning.
    const struct {
        uint16_t row;
        const char* status;
        const char* warning;
    } rows[] = {{0, "Drive Tripped", "Current Limit"}, {1, "No Warning", "--------------------"},
                {2, "Running", "Reference Fault"}, {3, "Auto", "--------------------"}, {40, "", "--------------------"}};
    for (const auto& r : rows) {
        Field(list_count, 0, r.row);
        EXPECT_EQ(Text(GEF_Get_RXT_status), r.status) << r.row;
        // This checks the value left by the status getter, so it has to stand before the warning
        // getter is called.
        EXPECT_EQ(field_value.mmi_fld_value.i, r.row);
        EXPECT_EQ(Text(GEF_Get_RXT_warning), r.warning) << r.row;
        Field(list_count, 0, r.row, FT_IN);
        // The row is tested before the shift because shifting an int by 40 is undefined; rows 0
        // and 2 give 1, the others 0.
        EXPECT_EQ(Int(GEF_Get_Bitzer_status), r.row < 32 ? (0x0005 >> r.row) & 1 : 0) << r.row;
    }
}

}  // namespace
