// Row callbacks that choose a point or a sensor, and the value rows of I/O points: the stored
// choice and the offered choices agree, sensor positions outside the table show "?????", manual
// states, analog values with their units and the voltages of analog outputs.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "db/changes/chg_cal.h"
#include "screens/points/get_calc.h"
#include "screens/points/webputs.h"
#include "web/engine/item_callbacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// The same numbers serve two purposes: they are stored in the display unit settings and they index
// the LIS_UNITS texts. UNIT_PPM is also the code looked up in dbunits_per_sityp.
constexpr int32_t PRES_BAR = 2, TEMP_C = 4, UNIT_PPM = 6;

// Tests store database values, build a row context with Row, call one callback directly and read
// the outcome from that context or from list. The callbacks find their circuit, output, relay or
// point through sel, so a test picks another object by changing sel rather than the row.
class WebPointRows : public ScreensTest {
protected:
    // The suction group number is read back from the rack's index table after the group count has
    // been put, not assumed to be 1. The circuit count and the tests' circuit rows then use that
    // number.
    void SetUp() override
    {
        ScreensTest::SetUp();
        Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
        sg = pv::refr_sctn_grp_index(0, 0);
        Db_putval(1, rfct_num_of_circuits, sg);
        // Selection entries are one-based. DK_BPIDX and DK_CALPT stay 0 here, which stands for no
        // point, so tests of point rows or calculated points have to set them first.
        sel[DK_RK] = 1;
        sel[DK_SG] = sg;
        sel[DK_CT] = 1;
        sel[DK_AH] = 1;
        sel[DK_MISVO] = 1;
        sel[DK_MISRO] = 1;
        // One list serves several Build calls in a test. The builders start the count again: the
        // phase loss test expects 3 entries and later 1 from the same list.
        list = std::make_unique<OPTION_LIST>();
    }
    // Builds a zeroed context as an editable integer row. Starting from DKIND_INTEGER and editable
    // 1 makes it visible when a callback turns the row into empty text or locks it. The numbers
    // are narrowed to 16 bits, so 65535 is the highest index a test can pass.
    FIELD_CTX Row(int32_t pnum = 0, int32_t index1 = 0, int32_t index2 = 0)
    {
        FIELD_CTX f{};
        f.pnum = static_cast<uint16_t>(pnum);
        f.index1 = static_cast<uint16_t>(index1);
        f.index2 = static_cast<uint16_t>(index2);
        f.display_kind = DKIND_INTEGER;
        f.editable = 1;
        f.selection = &sel;
        return f;
    }
    // Copies just the first count entries, so whatever the arrays hold beyond them plays no part
    // in a comparison.
    std::vector<int32_t> Values() const
    {
        std::vector<int32_t> v;
        for (int32_t k = 0; k < list->count; ++k)
            v.push_back(list->values[k]);
        return v;
    }
    // Contexts made by Row hold a pointer to this member, so a change to sel after Row still
    // reaches the callback.
    DIMS_VECTOR sel{};
    int32_t sg = 0;
    std::unique_ptr<OPTION_LIST> list;
};
}  // namespace

// Follows ival through its two meanings. Get_point_select_text leaves the stored point number
// there, and Build_point_select_options replaces it with that point's position in the list. The
// text call therefore has to come first, while the list's values keep the point numbers.
TEST_F(WebPointRows, PhaseLossRowNotConfiguredIsListedFirst)
{
    const int32_t a = Plant_free_point(BDPT_KIND_OI);
    ASSERT_NE(a, 0);
    Db_puts("Phase A", digi_name, DB_IDX_POINT, a);
    // Two monitors give two candidates, a and a - 1, so with the leading "Not configured" entry
    // the list has three. The real points are stored in one byte, hence the casts.
    pv::hvac_num_phase_loss_monitors() = 2;
    pv::hvac_mntr_phloss_real_point(0) = static_cast<uint8_t>(a);
    pv::hvac_mntr_phloss_real_point(1) = static_cast<uint8_t>(a - 1);
    pv::hvac_mntr_phloss(0) = 0;
    FIELD_CTX f = Row(digi_name, hvac_mntr_phloss);
    Get_point_select_text(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_Not_configured));
    EXPECT_EQ(f.ival, 0);
    Build_point_select_options(&f, list.get());
    ASSERT_EQ(list->count, 3);
    EXPECT_STREQ(list->texts[0], Phrase_text(FPH_Not_configured));
    EXPECT_EQ(list->values[0], 0);
    EXPECT_EQ(list->values[1], a);
    EXPECT_EQ(f.ival, 0);
    EXPECT_NE(std::string(list->texts[1]).find("Phase A"), std::string::npos);
    // A stored point is named and found at its position; one not among the candidates gives 0.
    pv::hvac_mntr_phloss(0) = static_cast<uint8_t>(a);
    // The row is rebuilt because the stored choice has changed. The text call loads a into ival,
    // and the builder then turns it into 1, the place of a behind "Not configured".
    f = Row(digi_name, hvac_mntr_phloss);
    Get_point_select_text(&f);
    EXPECT_NE(std::string(f.value_raw).find("Phase A"), std::string::npos);
    Build_point_select_options(&f, list.get());
    EXPECT_EQ(f.ival, 1);
    // A number that is not offered is put into ival by hand. The builder falls back to position 0
    // instead of leaving the foreign number in place.
    f.ival = 250;
    Build_point_select_options(&f, list.get());
    EXPECT_EQ(f.ival, 0);
    // The row without candidates offers only the first choice.
    f = Row(anlg_name, 9999);
    Build_point_select_options(&f, list.get());
    EXPECT_EQ(list->count, 1);
}

// A stored method of 0, 1 or 2 is a calculation over the sensors, and from 3 on it names one
// sensor: method n is sensor n - 2. Choices and text must agree on this numbering and on where it
// ends.
TEST_F(WebPointRows, SensorChoicesFollowTheSensorCountWithinTheTable)
{
    // Five sensors give 3 + 5 = 8 choices, numbered 0 to 7. Sensor 1 is the one that gets a name,
    // so its text is expected at position 3.
    Db_putval(5, rfct_num_of_sensors_per_circ, sg, 1);
    const int32_t first = Plant_point(rfct_case_temp, sg, 1, 1);
    ASSERT_NE(first, 0);
    Db_puts("Left", anlg_name, DB_IDX_POINT, first);
    FIELD_CTX f = Row(rfct_temp_cntl_method);
    Build_sensor_select_options(&f, list.get());
    EXPECT_EQ(list->count, 8);
    EXPECT_STREQ(list->texts[0], Phrase_text(FPH_Min_Temp));
    EXPECT_STREQ(list->texts[3], "Left");
    EXPECT_EQ(Values().back(), 7);

    // With five sensors the last valid method is 7, so 8 is the first without a sensor and 200
    // lies far beyond.
    const struct {
        int32_t method;
        std::string text;
    } cases[] = {{0, Phrase_text(FPH_Min_Temp)}, {1, Phrase_text(FPH_Max_Temp)}, {2, Phrase_text(FPH_Average)},
                 {3, "Left"}, {8, "?????"}, {200, "?????"}};
    for (const auto& c : cases) {
        Db_putval(c.method, rfct_temp_cntl_method, sg, 1);
        f = Row(rfct_temp_cntl_method);
        Get_sensor_select_text(&f);
        EXPECT_EQ(std::string(f.value_raw), c.text) << c.method;
        EXPECT_EQ(f.ival, c.method);
        EXPECT_EQ(f.value_kind, VK_INT);
    }
    // A count above the table's 15 sensors offers no more than the table.
    Plant_store(rfct_num_of_sensors_per_circ, 200, sg, 1);
    f = Row(rfct_temp_cntl_method);
    Build_sensor_select_options(&f, list.get());
    // The stored count of 200 is cut to the table's size: 3 + 15 = 18 choices, numbered 0 to 17.
    EXPECT_EQ(list->count, 3 + dim_kind[DK_CA].count);
    Db_putval(3 + dim_kind[DK_CA].count, rfct_temp_cntl_method, sg, 1);
    Get_sensor_select_text(&f);
    EXPECT_STREQ(f.value_raw, "?????");
    // Humidity rows name their own fixed choices; a row not in the table gives "?????".
    f = Row(rfct_humi_calc_method);
    Build_sensor_select_options(&f, list.get());
    EXPECT_STREQ(list->texts[1], Phrase_text(FPH_Max_humidity));
    Plant_store(hvac_num_humi_sensors, 0);
    Db_putval(3, rfct_humi_calc_method);
    f = Row(rfct_humi_calc_method);
    Get_sensor_select_text(&f);
    EXPECT_STREQ(f.value_raw, "?????");   // no humidity sensors configured
    f = Row(rfct_num_of_circuits);
    Get_sensor_select_text(&f);
    EXPECT_STREQ(f.value_raw, "?????");
}

// Pressure and temperature units exist in pairs, and just the one selected in the settings may be
// offered.
TEST_F(WebPointRows, UnitChoicesOfferOnlyTheUnitsInUse)
{
    Db_putval(PRES_BAR, syst_mmiunits_pres);
    Db_putval(TEMP_C, syst_mmiunits_temp);
    FIELD_CTX f = Row();
    Build_unit_options(&f, list.get());
    // With bar (2) and Celsius (4) selected, codes 1 and 3 are missing from the list. Codes 15 to
    // 19 are not offered either, so the values have gaps and differ from the positions.
    const std::vector<int32_t> want = {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24};
    EXPECT_EQ(Values(), want);
    // Position 1 holds unit 2, so its text is compared with entry 2 of the unit list. Using the
    // position as a unit code would pick the wrong text.
    EXPECT_STREQ(list->texts[1], List_entry_text(LIS_UNITS, 2));
}

// Compares two views of the same choices, the option list a browser gets and the bare point
// numbers from Build_point_list, to show that a relay cannot be chosen as its own control input.
TEST_F(WebPointRows, ControlInputNeverOffersTheRelaysOwnPoint)
{
    const int32_t own = Plant_point(mis_ro, 1);
    ASSERT_NE(own, 0);
    // The row carries no relay number. The callback takes relay 1 from sel[DK_MISRO], and that is
    // the relay whose point is own.
    FIELD_CTX f = Row(mis_ro_oi_control_point);
    Build_control_point_options(&f, list.get());
    ASSERT_GE(list->count, 1);
    int16_t points[400];
    // Point numbers are collected separately because they can be compared with own directly. The
    // equal counts checked next tie these numbers to the choices offered.
    const int32_t n = Build_point_list(&f, points, 400);
    ASSERT_EQ(n, list->count);
    // Position 0 is left out because it is the "Not configured" choice and not a point.
    for (int32_t k = 1; k < n; ++k)
        EXPECT_FALSE(points[k] == own && points[k] > 0) << k;
    // The stored choice is found at its position; 0 shows "Not configured".
    Get_control_point_text(&f);
    EXPECT_EQ(f.ival, 0);
    EXPECT_NE(std::string(f.value_raw).find(Phrase_text(FPH_Not_configured)), std::string::npos);
}

// The state in ival combines the point's value, its override status and the remote status. States
// 3 and 4 come with a text, while 1 and 2 are the manual on and off states and leave the text
// empty.
TEST_F(WebPointRows, DigitalManualStates)
{
    const int32_t p = Plant_free_point(BDPT_KIND_RO);
    ASSERT_NE(p, 0);
    // The row holds no point number, so the callback reads the point selected here.
    sel[DK_BPIDX] = p;
    // Override status 2 with remote 6 or 7 gives a remote state, and with remote 0 a manual one.
    // With override status 0 the point is automatic and the remote status is ignored: the last
    // case has remote 6 and still gives state 3, "Auto-Off".
    const struct {
        int32_t value, override_status, remote, state;
        uint32_t phrase;   // 0: no text
    } cases[] = {{1, 2, 6, 4, FPH_Remote_On}, {0, 2, 7, 3, FPH_Remote_Off}, {1, 2, 0, 1, 0},
                 {0, 2, 0, 2, 0},              {1, 0, 0, 4, FPH_Auto_DASH_On}, {0, 0, 6, 3, FPH_Auto_DASH_Off}};
    for (const auto& c : cases) {
        // The pv arrays count points from 0 and Plant_store counts them from 1, so p - 1 and p
        // address the same point.
        pv::digi_current_value(p - 1) = static_cast<uint8_t>(c.value);
        Plant_store(digi_override_status, c.override_status, p);
        pv::digi_rco_ro_override_status(p - 1) = static_cast<uint8_t>(c.remote);
        FIELD_CTX f = Row(digi_override_status);
        Get_digi_ovr_state(&f);
        EXPECT_EQ(f.ival, c.state) << c.value << c.override_status << c.remote;
        EXPECT_STREQ(f.value_raw, c.phrase ? Phrase_text(c.phrase) : "");
    }
}

// Covers rows that format the same kind of stored number differently: units appended as text, a
// percentage with its voltage, and a plain float for point lists.
TEST_F(WebPointRows, AnalogValuesOutputsAndListRows)
{
    // A ppm sensor shows whole units.
    int32_t ppm_type = 0;
    // Looks up the first sensor type measured in ppm instead of fixing a type number. Types count
    // from 1 and the table from 0, and a result of 0 means that no type matched.
    for (int32_t t = 1; t <= DBUNITS_PER_SITYP_COUNT && ppm_type == 0; ++t)
        if (dbunits_per_sityp[t - 1] == UNIT_PPM)
            ppm_type = t;
    ASSERT_NE(ppm_type, 0);
    const int32_t s = Plant_free_point(BDPT_KIND_SI);
    ASSERT_NE(s, 0);
    Db_putval(ppm_type, anlg_value_type, DB_IDX_POINT, s);
    Db_putfval(41.5f, anlg_current_value, DB_IDX_POINT, s);
    sel[DK_BPIDX] = s;
    FIELD_CTX f = Row(anlg_current_value);
    Get_anlg_value_text(&f);
    // The ppm value is stored in tenths of what is shown: 41.5 becomes 415, without a decimal
    // place, followed by the unit text.
    EXPECT_EQ(std::string(f.value_raw), std::string("415") + List_entry_text(LIS_UNITS, UNIT_PPM));

    // Analog output of type 93 at 60 %; the 0 % label of a type-92 output.
    const int32_t vo = Plant_point(mis_vo, 1);
    ASSERT_NE(vo, 0);
    Db_putval(93, anlg_value_type, DB_IDX_POINT, vo);
    Db_putfval(60.0f, mis_vo_digi_override_vdc, 1);
    f = Row(mis_vo_digi_override_vdc);
    Get_ao_override_output(&f);
    // Type 93 spans 0 to 5 V, so 60 % is 0.6 * 5 = 3.0 V.
    EXPECT_STREQ(f.value_raw, "60.0% (3.0V)");
    // Type 92 runs the other way, with 10 V at 0 % and 0 V at 100 %. The type is read from the
    // output's point, so changing it there is enough to change the label.
    Db_putval(92, anlg_value_type, DB_IDX_POINT, vo);
    f = Row(mis_vo_si_lo_limit, 0, 0);
    Label_ao_limit_voltage(&f);
    EXPECT_EQ(std::string(f.value_raw), std::string(Phrase_text(FPH_Output)) + "   0% (10.0V) " + Phrase_text(FPH_at));
    // The last argument picks the end of the range: 0 gives the 0 % label and 1 the 100 % label.
    // The percentage is padded to the same width in both, which keeps the voltages of the two rows
    // aligned.
    f = Row(mis_vo_si_hi_limit, 0, 1);
    Label_ao_limit_voltage(&f);
    EXPECT_EQ(std::string(f.value_raw), std::string(Phrase_text(FPH_Output)) + " 100% (0.0V) " + Phrase_text(FPH_at));

    // A control point outside -96..255 leaves the limit row empty.
    pv::mis_vo_si_control_point(0) = -97;
    // Output 1 is selected, so slot 0 of the control points is the one read. The value -97 is the
    // first below the permitted range.
    f = Row(mis_vo_si_lo_limit);
    Get_ao_limit_value(&f);
    EXPECT_STREQ(f.value_raw, "");
    // The kind changes from integer to text, so the row is shown as an empty text and not as a
    // number 0.
    EXPECT_EQ(f.display_kind, DKIND_TEXT);

    // Point-list rows: past list_count (or past the list's 600 entries) nothing is shown.
    Db_putval(1, list_count);
    Db_putval(s, list_bpindex, 1);
    // The last argument is a position in the point list. Position 1 leads through list_bpindex to
    // point s.
    f = Row(anlg_current_value, 0, 1);
    f.display_kind = DKIND_FLOAT;
    Get_list_point_value(&f);
    // This row returns the stored 41.5 as a float. The scaling to 415 seen above for the same ppm
    // point is not applied here.
    EXPECT_NEAR(f.fval, 41.5, 0.01);
    EXPECT_EQ(f.value_kind, VK_FLOAT);
    // With one entry in the list, 2 is the first position past it and 0 lies before it. 601 is the
    // first past the 600 entries, and 65535 is the largest index a row can hold.
    for (int32_t index2 : {2, 0, 601, 65535}) {
        f = Row(anlg_current_value, 0, index2);
        f.display_kind = DKIND_FLOAT;
        Get_list_point_value(&f);
        EXPECT_STREQ(f.value_raw, "") << index2;
        EXPECT_EQ(f.display_kind, DKIND_TEXT) << index2;
    }
}

// Two kinds of free count share one callback, chosen by the row's last index: 3 counts unused
// calculated points, 2 counts free network nodes.
TEST_F(WebPointRows, FreeCountsAndPlainPointRows)
{
    // All 96 formulas are written so that the result depends on nothing stored before. A formula
    // with units 0 counts as free, so the three with units leave 96 - 3 = 93.
    for (int32_t k = 1; k <= 96; ++k)
        Plant_store(cal_formula_units, k <= 3 ? 2 : 0, k);
    FIELD_CTX f = Row(0, 0, 3);
    Get_free_node_count(&f);
    EXPECT_EQ(f.ival, 93);
    Plant_store(ndb_no_nodes, 7);
    f = Row(0, 0, 2);
    Get_free_node_count(&f);
    // Seven nodes in use and 113 free make a total of 120.
    EXPECT_EQ(f.ival, 113);

    const int32_t s = Plant_free_point(BDPT_KIND_SI);
    ASSERT_NE(s, 0);
    Db_putfval(12.5f, anlg_current_value, DB_IDX_POINT, s);
    // Here the point number is in the row itself, so no selected point is needed.
    f = Row(anlg_current_value, s);
    f.display_kind = DKIND_FLOAT;
    Get_page_point_value_plain(&f);
    EXPECT_NEAR(f.fval, 12.5, 0.01);
    // A row whose own number is not a point may still take the selected point. With 0 there is no
    // such point, and the row has to come out empty.
    sel[DK_BPIDX] = 0;
    f = Row(anlg_current_value, 300);   // outside the points, no page point: nothing
    f.display_kind = DKIND_FLOAT;
    Get_page_point_value_plain(&f);
    EXPECT_EQ(f.display_kind, DKIND_TEXT);
}

// The unit of each value comes from the database: the row's first index names the parameter
// holding the unit, and the second is the entry that both parameters share.
TEST_F(WebPointRows, ConvertedFloatsFollowTheirRowsUnit)
{
    Db_putval(PRES_BAR, syst_mmiunits_pres);
    Db_putval(TEMP_C, syst_mmiunits_temp);
    // One case for each way of converting: ppm becomes whole units (41.5 to 415), psi becomes bar,
    // 212 degrees Fahrenheit becomes 100 Celsius, and unit 5 passes through unchanged.
    const struct {
        int32_t unit;
        float stored;
        double shown;
        bool whole;
    } cases[] = {{UNIT_PPM, 41.5f, 415, true}, {1, 14.5f, Units_to_display_d(14.5, 17), false},
                 {3, 212.0f, 100.0, false}, {5, 33.0f, 33.0, false}};
    // Each case gets a list entry of its own, starting at 2, so a callback that read a fixed entry
    // would return a wrong unit or value.
    int32_t row = 2;
    for (const auto& c : cases) {
        Db_putval(c.unit, list_type, row);
        Db_putfval(c.stored, list_setpoint, row);
        FIELD_CTX f = Row(list_setpoint, list_type, row);
        Get_converted_float(&f);
        // A whole-unit result is delivered in ival with kind VK_INT, the others in fval with kind
        // VK_FLOAT. A reader of the context has to check the kind before picking the member.
        if (c.whole) {
            EXPECT_EQ(f.value_kind, VK_INT) << c.unit;
            EXPECT_EQ(f.ival, static_cast<int32_t>(c.shown)) << c.unit;
        } else {
            EXPECT_EQ(f.value_kind, VK_FLOAT) << c.unit;
            EXPECT_NEAR(f.fval, c.shown, 0.05) << c.unit;
        }
        ++row;
    }
    // Entry 2 still holds the ppm case, so the empty result comes from the missing unit parameter
    // and not from missing data.
    FIELD_CTX none = Row(list_setpoint, 0, 2);
    Get_converted_float(&none);
    EXPECT_EQ(none.display_kind, DKIND_TEXT);
}

// One callback serves both parameters and tells them apart by the row's parameter number. Units
// are translated for display, while style 0 stays 0 and shows the "clear" phrase.
TEST_F(WebPointRows, CalculatedPointUnitsAndStyleTexts)
{
    Db_putval(PRES_BAR, syst_mmiunits_pres);
    Plant_store(cal_formula_units, 5, 1);
    Plant_store(cal_formula_style, 0, 1);
    sel[DK_CALPT] = 1;
    FIELD_CTX f = Row(cal_formula_units);
    Get_calc_units_or_style(&f);
    // Stored units 5 depend on the pressure setting: with bar the shown code is 4 + 2 = 6. The
    // text has to belong to that translated code, not to the stored 5.
    EXPECT_EQ(f.ival, 4 + PRES_BAR);
    EXPECT_STREQ(f.value_raw, Io_type_name(4 + PRES_BAR, IO_CLASS_UNITS));
    f = Row(cal_formula_style);
    Get_calc_units_or_style(&f);
    EXPECT_EQ(f.ival, 0);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH__Clear_));
    // A list position past the list, or a point outside 1-96, reads nothing.
    f = Row(cal_formula_units, 0, 200);
    Get_calc_units_or_style(&f);
    EXPECT_EQ(f.ival, 0);
    // 97 is the first number past the 96 calculated points. The row gives 0 instead of reading
    // beyond them.
    sel[DK_CALPT] = 97;
    f = Row(cal_formula_units);
    Get_calc_units_or_style(&f);
    EXPECT_EQ(f.ival, 0);
}

// Label and value come from separate callbacks that read the same status, so they have to divide
// its range at the same places.
TEST_F(WebPointRows, NetworkScanStatus)
{
    // Status 50 is shown as it is during scanning. In the verifying range counting restarts at 1
    // from 1000, so 1005 gives 6.
    const struct {
        int32_t status;
        uint32_t label;
        std::string text;   // empty: the date of the last scan
    } cases[] = {{50, FPH_Scanning, "50"}, {1005, FPH_Verifying, "6"}, {5000, FPH_Last_scan, ""}};
    for (const auto& c : cases) {
        Plant_store(syst_io_network_status, c.status);
        FIELD_CTX f = Row();
        Label_io_scan_status(&f);
        EXPECT_STREQ(f.value_raw, Phrase_text(c.label)) << c.status;
        f = Row();
        Get_io_scan_status(&f);
        // A date has no fixed text to compare with, so for the finished scan it is enough that
        // something is shown.
        if (!c.text.empty())
            EXPECT_EQ(std::string(f.value_raw), c.text) << c.status;
        else
            EXPECT_NE(std::string(f.value_raw), "") << c.status;
    }
}

// Uses the same state codes as the manual states of digital points, but the point is taken from
// the dlim_emergency_switch setting and not from the selection.
TEST_F(WebPointRows, DemandLimitSwitchStates)
{
    const int32_t p = Plant_free_point(BDPT_KIND_OI);
    ASSERT_NE(p, 0);
    Plant_store(dlim_emergency_switch, p);
    // In the two remote cases the current value contradicts the remote status: value 0 with remote
    // 6 is still "Remote On", and value 1 with remote 7 "Remote Off". The remote status decides
    // there, and the value counts for the automatic and manual states.
    const struct {
        int32_t value, override_status, remote, state;
        uint32_t phrase;
    } cases[] = {{1, 0, 0, 4, FPH_Auto_DASH_On}, {0, 0, 0, 3, FPH_Auto_DASH_Off}, {0, 2, 6, 4, FPH_Remote_On},
                 {1, 2, 7, 3, FPH_Remote_Off},   {1, 2, 0, 1, 0},                  {0, 2, 0, 2, 0}};
    for (const auto& c : cases) {
        pv::digi_current_value(p - 1) = static_cast<uint8_t>(c.value);
        Plant_store(digi_override_status, c.override_status, p);
        pv::digi_rco_ro_override_status(p - 1) = static_cast<uint8_t>(c.remote);
        FIELD_CTX f = Row(dlim_emergency_switch);
        Get_dlim_switch_state(&f);
        EXPECT_EQ(f.ival, c.state) << c.value << c.override_status << c.remote;
        EXPECT_STREQ(f.value_raw, c.phrase ? Phrase_text(c.phrase) : "");
        // The upper limit for input stays 2, although the state shown can be 3 or 4.
        EXPECT_EQ(f.max, 2);
    }
    // Point 0 means that no switch is configured. The former point still holds its values, so an
    // empty row shows that they are no longer read.
    Plant_store(dlim_emergency_switch, 0);
    FIELD_CTX f = Row(dlim_emergency_switch);
    Get_dlim_switch_state(&f);
    EXPECT_EQ(f.ival, 0);
    EXPECT_STREQ(f.value_raw, "");
}

// The row puts two numbers side by side, the boards configured for a type and the nodes found on
// the network for it.
TEST_F(WebPointRows, BoardCountsConfiguredAndScanned)
{
    Plant_store(dbsy_board_count, 3, 1);
    Plant_store(dbsy_board_count, 2, 8);
    Plant_store(dbsy_board_count, 1, 15);
    Plant_store(ndb_no_nodes, 4);
    // Node kinds are numbered differently from board types: the row of type 1 counts nodes of kind
    // 2, and the row of type 8 counts kinds 9 and 15.
    const int32_t kinds[] = {2, 2, 9, 15};
    for (int32_t n = 1; n <= 4; ++n)
        Plant_store(ndb_subnet, kinds[n - 1], n);
    Plant_store(ndb_subnet, 2, 5);   // past the node count: not counted
    // Type 8 also takes in type 15, so it shows 2 + 1 = 3 configured and 2 found, one of kind 9
    // and one of kind 15. Types 5 and 200 show 0 and N/A instead of a node count.
    const struct {
        int32_t type;
        std::string text;
    } cases[] = {{1, "3             2"}, {8, "3             2"}, {5, std::string("0             ") + Phrase_text(FPH_N_A)},
                 {200, std::string("0             ") + Phrase_text(FPH_N_A)}};
    for (const auto& c : cases) {
        FIELD_CTX f = Row(0, 0, c.type);
        Get_board_counts(&f);
        EXPECT_EQ(std::string(f.value_raw), c.text) << c.type;
    }
}
