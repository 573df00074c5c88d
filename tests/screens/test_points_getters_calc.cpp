// The getters of the user point and calculated point screens.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "screens/points/get_calc.h"
#include "screens/common/getcommon.h"
#include "tests/screens/getters_test.h"

namespace {

// Type 5 with index 2 names a dew point, index 3 has none and reads "Error", and type 0 is not
// configured. Wide fields put seven columns for the address before the name, blank here. Row 2
// reads the settings at index 1.
TEST_F(Getters, UserPointNamesWithTheirAddressInWideFields)
{
    pv::mis_ucs_point_type(1) = 5;
    pv::mis_ucs_bp_index(1) = 2;
    SCREEN_FIELD* f = Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_user_point_name), "       Circuit Dewpoint");
    EXPECT_EQ(field_value.mmi_fld_value.i, 2);
    f->width = 21;
    EXPECT_EQ(Text(GEF_Get_user_point_name), "Circuit Dewpoint") << "narrow fields show no address";
    pv::mis_ucs_bp_index(1) = 3;
    // Setting up the field again undoes the width of 21, so the seven address columns are expected
    // once more.
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_user_point_name), "       Error");
    EXPECT_EQ(Text(GEF_Get_user_point_value), "") << "no such dew point: nothing to show";
    pv::mis_ucs_point_type(1) = 0;
    EXPECT_EQ(Text(GEF_Get_user_point_name), "       Not configured");
    EXPECT_EQ(Text(GEF_Get_user_point_value), " ");
}

// A point counts as free while its formula units are 0. With the first four taken the next is 5,
// and once all 96 are taken the number is 0, shown as "Ca-00".
TEST_F(Getters, TheNextFreeCalculatedPoint)
{
    for (int32_t p = 0; p < 4; ++p)
        pv::cal_formula_units(p) = 7;
    Field();
    EXPECT_EQ(Text(GEF_Get_new_calpt_num), "Ca-05");
    EXPECT_EQ(field_value.mmi_fld_value.i, 5);
    for (int32_t p = 0; p < 96; ++p)
        pv::cal_formula_units(p) = 2;
    EXPECT_EQ(Text(GEF_Get_new_calpt_num), "Ca-00");
    EXPECT_EQ(field_value.mmi_fld_value.i, 0);
}

// The number takes five columns, followed by a unit cut or padded to three. Values are tenths, and
// a decimal that does not fit is dropped: -123.4 needs six characters and becomes " -123". Code 6
// is a whole number, so 450 stays 450.
TEST_F(Getters, CalculatedAnalogueValues)
{
    Metric(false);
    const struct {
        int32_t code, tenths;
        const char* number;
    } cases[] = {{3, -1234, " -123"}, {3, 725, " 72.5"}, {6, 450, "  450"}, {7, -999, "-99.9"}, {1, 1000, "100.0"}};
    char out[32];
    for (const auto& c : cases) {
        const std::string text = Format_calc_analog(out, sizeof out, c.code, c.tenths);
        EXPECT_EQ(text.substr(0, 5), c.number) << c.code << " " << c.tenths;
        std::string unit = std::string(Unit_text(c.code)).substr(0, 3);
        unit.resize(3, ' ');
        EXPECT_EQ(text.substr(5), unit);
    }
    Metric(true);
    EXPECT_EQ(std::string(Format_calc_analog(out, sizeof out, 3, 320)).substr(0, 5), "  0.0") << "32.0 F in degrees C";
}

TEST_F(Getters, FormulaStatusColumn)
{
    cur_dim[DK_CALPT] = 1;
    const struct {
        uint16_t row;
        int32_t status, value;
        const char* text;
    } lines[] = {{1, 3, 0, "?(error)"}, {2, 5, 1, " (true)"}, {3, 4, 0, "*(false)"}};
    for (const auto& l : lines) {
        pv::cal_line_status(0, l.row - 1) = static_cast<uint8_t>(l.status);
        pv::cal_line_value(0, l.row - 1) = static_cast<int16_t>(l.value);
        Field(0, 8, l.row);
        EXPECT_EQ(Text(GEF_Get_calpt_cell), l.text) << l.row;
    }
    // A digital line offline, and the point's own row.
    pv::cal_line_status(0, 3) = 0;
    pv::cal_line_value(0, 3) = 1;
    pv::cal_formula_line(0, 3)[1] = 2;
    Field(0, 8, 4);
    EXPECT_EQ(Text(GEF_Get_calpt_cell), "*  On");
    pv::dbsy_point_status_cal(0) = 0;
    Field(0, 8, 14);
    EXPECT_EQ(Text(GEF_Get_calpt_cell), "Current Value (* = Offline)");
    pv::dbsy_point_status_cal(0) = 1;
    EXPECT_EQ(Text(GEF_Get_calpt_cell), "Current Value");
}

// Stored units 5 are reported as 6 in metric, without the stored setting being changed by the
// test. Style 0 has a name only while the point has units, and point 97, one past the last of 96,
// reads as 0.
TEST_F(Getters, CalculatedPointUnitsAndStyles)
{
    cur_dim[DK_CALPT] = 3;
    pv::cal_formula_units(2) = 5;
    Metric(true);
    Field(cal_formula_units, 0, 0, FT_ST);
    EXPECT_EQ(Int(GEF_Get_calpt_val), 6) << "the pressure unit in use";
    pv::cal_formula_style(2) = 0;
    Field(cal_formula_style, 0, 0, FT_ST);
    EXPECT_EQ(Text(GEF_Get_calpt_val), "<Clear>");
    pv::cal_formula_units(2) = 0;
    EXPECT_EQ(Text(GEF_Get_calpt_val), " ") << "a point not in use has no style name";
    cur_dim[DK_CALPT] = 97;
    Field(cal_formula_units, 0, 0, FT_ST);
    EXPECT_EQ(Int(GEF_Get_calpt_val), 0);
}

// The same two rows carry different titles depending on whether editing is denied. The silent
// denial gives the viewing titles, and without a denial row 2 has no title at all.
TEST_F(Getters, CalculationViewTitles)
{
    current_screen_moi = 7301;
    edit_denied_phrase = EDIT_DENIED_SILENT;
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_view_string), "Calculations");
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_view_string), "Status");
    edit_denied_phrase = 0;
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_view_string), "Configure Calculations");
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_view_string), "");
}

}  // namespace
