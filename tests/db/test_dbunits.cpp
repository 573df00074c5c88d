/*
 * Checks how database values are turned into the units chosen for display and back, and which unit
 * and data type row a parameter gets. The pressure and temperature settings are shared parameters,
 * so a test picks its units first and then calls the conversion or lookup under test. Rows mark
 * what a number is: a pressure, a temperature, a temperature difference or something that has no
 * conversion. Further tests cover tenths held as integers, where rounding matters, and the element
 * size of the stored types. Rows out of range are tried as well, and they leave a value as it was.
 */
#include <gtest/gtest.h>

#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

namespace {

class DbUnits : public QzDbTest {
protected:
    // The base set-up runs first, then the bind, which points dbu at the two setting parameters.
    void SetUp() override
    {
        QzDbTest::SetUp();
        Db_units_bind();
    }
    // The settings are shared state, so they go back to psi and Fahrenheit before the base
    // tear-down and no choice leaks into a later test.
    void TearDown() override
    {
        pv::syst_mmiunits_pres() = UNIT_PSI;
        pv::syst_mmiunits_temp() = UNIT_DEGF;
        QzDbTest::TearDown();
    }
    static void Choose(uint8_t pres, uint8_t temp)
    {
        pv::syst_mmiunits_pres() = pres;
        pv::syst_mmiunits_temp() = temp;
    }
};

TEST_F(DbUnits, BindingPointsAtTheSettingParameters)
{
    EXPECT_EQ(dbu.syst_mmiunits_pres, pv::ptr::syst_mmiunits_pres());
    EXPECT_EQ(dbu.syst_mmiunits_temp, pv::ptr::syst_mmiunits_temp());
    // The settings change after the bind with no second bind, so the new units can only be seen if
    // the setting is read through the bound pointers at each call.
    Choose(UNIT_BAR, UNIT_DEGC);
    EXPECT_EQ(Units_setting_of(DBT_F2PSI), UNIT_BAR);
    EXPECT_EQ(Units_setting_of(DBT_F2DEGFD), UNIT_DEGC);
}

TEST_F(DbUnits, FloatConversionsFollowTheChosenUnits)
{
    enum Fn { TO, FROM, TO_D, FROM_D };
    struct Case {
        uint8_t pres, temp;
        Fn fn;
        double value;
        int32_t row;
        double expect;
    };
    // Pressure uses 14.5 psi to the bar, so 58 / 14.5 = 4. A temperature takes the offset, (50 -
    // 32) * 5 / 9 = 10, while a difference is only scaled, 9 * 5 / 9 = 5.
    const Case cases[] = {
        {UNIT_PSI, UNIT_DEGF, TO, 58.0, DBT_F2PSI, 58.0},
        {UNIT_BAR, UNIT_DEGF, TO, 58.0, DBT_F2PSI, 4.0},
        {UNIT_BAR, UNIT_DEGF, FROM, 4.0, DBT_F2PSI, 58.0},
        {UNIT_BAR, UNIT_DEGF, TO, 50.0, DBT_F2DEGF, 50.0},     // temperature still in F
        {UNIT_PSI, UNIT_DEGC, TO, 50.0, DBT_F2DEGF, 10.0},
        {UNIT_PSI, UNIT_DEGC, TO, 9.0, DBT_F2DEGFD, 5.0},      // a difference: no offset
        {UNIT_PSI, UNIT_DEGC, FROM, 10.0, DBT_F2DEGF, 50.0},
        {UNIT_PSI, UNIT_DEGC, FROM, 5.0, DBT_F2DEGFD, 9.0},
        {UNIT_PSI, UNIT_DEGC, TO_D, 50.0, DBT_F2DEGF, 10.0},
        {UNIT_BAR, UNIT_DEGC, FROM_D, 4.0, DBT_F2PSI, 58.0},
        {UNIT_BAR, UNIT_DEGC, TO, 58.0, DBT_F2PCT, 58.0},      // no conversion
        {UNIT_BAR, UNIT_DEGC, FROM, 58.0, DBT_FLOAT2, 58.0},
        {UNIT_BAR, UNIT_DEGC, TO, 58.0, 51, 58.0},             // rows outside 0 to 50
        {UNIT_BAR, UNIT_DEGC, TO_D, 58.0, -1, 58.0},
        {UNIT_BAR, UNIT_DEGC, FROM_D, 58.0, 255, 58.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "fn " << c.fn << " value " << c.value << " row " << c.row);
        // Both settings are written for each case, so no row of the table depends on the one
        // before it.
        Choose(c.pres, c.temp);
        double got = 0;
        switch (c.fn) {
        case TO: got = Units_to_display(static_cast<float>(c.value), c.row); break;
        case FROM: got = Units_from_display(static_cast<float>(c.value), c.row); break;
        case TO_D: got = Units_to_display_d(c.value, c.row); break;
        case FROM_D: got = Units_from_display_d(c.value, c.row); break;
        }
        // The float variants round in single precision, so results are compared within a tolerance
        // rather than exactly.
        EXPECT_NEAR(got, c.expect, 1e-5);
    }
}

TEST_F(DbUnits, TenthsConvertWithRounding)
{
    Choose(UNIT_BAR, UNIT_DEGC);
    // Tenths in and tenths out: 500 is 50.0 F, which is 10.0 C or 100. The next line is a
    // difference, so -4.5 F gives -2.5 C without the offset of 32.
    EXPECT_EQ(Units_to_display_tenths(500, DBT_F2DEGF), 100);
    EXPECT_EQ(Units_to_display_tenths(-45, DBT_F2DEGFD), -25);
    EXPECT_EQ(Units_to_display_tenths(145, DBT_F2PSI), 10);
    EXPECT_EQ(Units_to_display_tenths(145, DBT_F2PCT), 145);
    EXPECT_EQ(Units_to_display_tenths(145, 60), 145);
    Choose(UNIT_PSI, UNIT_DEGF);
    EXPECT_EQ(Units_to_display_tenths(145, DBT_F2PSI), 145);
    EXPECT_EQ(Units_to_display_tenths(500, DBT_F2DEGF), 500);
}

TEST_F(DbUnits, TenthsOfTheMetricUnitsWhateverTheSettings)
{
    // The exact quotient rounded half away from zero, the settings not consulted.
    Choose(UNIT_PSI, UNIT_DEGF);
    struct CASE {
        int32_t tenths, degc, bar, delta;
    };
    // With 329, degc is (329 - 320) * 5 / 9 = 5, bar is 329 / 14.5 = 22.69, rounded to 23, and
    // delta is 329 * 5 / 9 = 182.8, rounded to 183. The offset is 320 because the input is in
    // tenths. For the INT32 limits, the product by 5 does not fit 32 bits, so these rows hold only
    // if the intermediate result is wider.
    const CASE cases[] = {
        {500, 100, 34, 278},    {320, 0, 22, 178},   {329, 5, 23, 183},     {1, -177, 0, 1},
        {-45, -203, -3, -25},   {0, -178, 0, 0},     {INT32_MAX, 1193046293, 148102320, 1193046471},
        {INT32_MIN, -1193046649, -148102321, -1193046471},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(Tenths_degf_to_degc(c.tenths), c.degc) << c.tenths;
        EXPECT_EQ(Tenths_psi_to_bar(c.tenths), c.bar) << c.tenths;
        EXPECT_EQ(Tenths_dlt_degf_to_degc(c.tenths), c.delta) << c.tenths;
    }
    // Halves: 14.5 psi is 1.0 bar; 0.9 F of difference is 0.5 C (0.45 rounds up).
    EXPECT_EQ(Tenths_psi_to_bar(145), 10);
    EXPECT_EQ(Tenths_dlt_degf_to_degc(9), 5);
    EXPECT_EQ(Tenths_dlt_degf_to_degc(-9), -5);
}

TEST_F(DbUnits, SettingOfARow)
{
    EXPECT_EQ(Units_setting_of(DBT_F2PCT), UNIT_PERCENT);
    // Nothing has been chosen yet in this test, so this relies on psi being the setting at the
    // start.
    EXPECT_EQ(Units_setting_of(DBT_F2PSI), UNIT_PSI);
    Choose(UNIT_BAR, UNIT_DEGF);
    EXPECT_EQ(Units_setting_of(DBT_F2PSI), UNIT_BAR);
    EXPECT_EQ(Units_setting_of(DBT_BYTE), 0);
    EXPECT_EQ(Units_setting_of(51), 0);
    EXPECT_EQ(Units_setting_of(-1), 0);
}

TEST_F(DbUnits, AnalogValuesTakeTheirUnitFromTheValueType)
{
    Choose(UNIT_BAR, UNIT_DEGC);
    // The accessor index counts from 0 and the user conversions from 1, so index 2 is conversion
    // 3.
    pv::mis_conv_dbunits(2) = UNIT_PPM;      // user conversion 3: value type 66
    pv::mis_conv_dbunits(3) = 200;           // user conversion 4 names no unit: value type 67
    struct Case {
        int32_t pnum;
        uint8_t value_type;
        uint8_t unit;
        uint8_t row;
    };
    // For value type 1 the same unit comes with two rows: a calibration is a difference and must
    // not take the offset, while a current value is a temperature. For pressure, type 4, both
    // parameters share one row.
    const Case cases[] = {
        {anlg_calibration, 1, UNIT_DEGC, DBT_F2DEGFD},
        {anlg_current_value, 1, UNIT_DEGC, DBT_F2DEGF},
        {anlg_current_value, 4, UNIT_BAR, DBT_F2PSI},
        {anlg_calibration, 4, UNIT_BAR, DBT_F2PSI},
        {anlg_calibration, 92, UNIT_PERCENT, DBT_F2PCT},
        {anlg_current_value, 18, UNIT_AMP, 22},
        {anlg_current_value, 56, UNIT_FC, DBT_FLOAT2},
        {anlg_current_value, 66, UNIT_PPM, 20},
        {anlg_current_value, 67, UNIT_NONE, DBT_FLOAT2},
        {anlg_calibration, 80, UNIT_NONE, DBT_FLOAT2},
        {anlg_calibration, 0, UNIT_NONE, DBT_FLOAT2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pnum << " value type " << int{c.value_type});
        pv::raw::anlg_value_type(6) = c.value_type;
        // 99 is a marker: if the call left the row unwritten, the comparison below would fail.
        uint8_t row = 99;
        EXPECT_EQ(Db_get_units(&row, c.pnum, DB_IDX_POINT, 7), c.unit);   // analog point 7
        EXPECT_EQ(row, c.row);
    }
}

TEST_F(DbUnits, OtherParametersTakeTheirDataTypeRow)
{
    Choose(UNIT_BAR, UNIT_DEGC);
    uint8_t row = 99;
    EXPECT_EQ(Db_get_units(&row, 9899 + 1), 0);
    EXPECT_EQ(row, DBT_FLOAT2);
    row = 99;
    EXPECT_EQ(Db_get_units(&row, 999), 0);
    EXPECT_EQ(row, DBT_FLOAT2);

    int pressures = 0;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        // These two take their unit from the value type of the point, not from their definition
        // row, so the rule checked here does not apply to them.
        if (d.pnum == anlg_current_value || d.pnum == anlg_calibration) continue;
        if (d.type_row != DBT_F2PSI && d.type_row != DBT_F2PCT) continue;
        SCOPED_TRACE(d.pnum);
        row = 99;
        const uint8_t unit = d.type_row == DBT_F2PSI ? UNIT_BAR : UNIT_PERCENT;
        EXPECT_EQ(Db_get_units(&row, d.pnum, 1, 1, 1), unit);
        EXPECT_EQ(row, d.type_row);
        pressures += d.type_row == DBT_F2PSI;
    }
    // Guards against an empty pass: without at least one pressure parameter the loop would have
    // proved nothing about the chosen unit.
    EXPECT_GT(pressures, 0);
    // The row pointer may be null when the caller wants just the unit.
    EXPECT_EQ(Db_get_units(nullptr, syst_mmiunits_pres), 0);
}

TEST_F(DbUnits, FormatElementSizeByStoredType)
{
    const int32_t rows[] = {DBT_BYTE,  DBT_WORD,  DBT_FLOAT2, DBT_F2PSI, DBT_FLOAT4, DBT_SWORD,
                            DBT_INT,   DBT_STRING, DBT_ARRAY, 51,        -1};
    // Paired with rows by position, so both lists must change together. Strings and arrays count
    // per byte, hence 1, and a row out of range gives 0.
    const int32_t sizes[] = {1, 2, 4, 4, 4, 2, 4, 1, 1, 0, 0};
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(Format_elem_size(rows[i]), sizes[i]) << rows[i];
}

}  // namespace
