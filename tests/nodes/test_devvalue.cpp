// Device parameter values: raw integers in internal units and scale, to and from display units in
// every unit mode, texts from description files, rounding and the no-value marker.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "tests/support/db_fixture.h"

namespace {

constexpr int32_t SLOT = 0;   // slot 1

class DevValue : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Dev_slot_define(SLOT + 1, "VAL_010x", 1, 0);
    }
    // Row r (0-based) described as the loader does.
    static void Row(int32_t r, char type, uint8_t exp, uint8_t unit_class)
    {
        DEVICE_PARM& p = device_slot[SLOT].parm[r];
        p.type = type;
        p.exp_code = exp;
        p.unit_class = unit_class;
    }
    static std::string Text(int32_t raw, int32_t r, int32_t mode, int32_t width, int32_t* decimals = nullptr)
    {
        char t[32];
        int32_t wd = width;
        Dev_parm_format(raw, SLOT, r, mode, t, sizeof t, &wd);
        if (decimals)
            *decimals = wd;
        return t;
    }
};

TEST_F(DevValue, PressureAndTemperatureRowsInEveryUnitMode)
{
    Row(0, 'F', 1, DEV_UNIT_BAR);
    // 2.0 bar from a description: 2.0 x 10 x 14.503774 = 290.08.
    const int32_t raw = Dev_parm_from_text("2.0", SLOT, 0, DEV_UNITS_OWN);
    EXPECT_EQ(raw, 290);
    int32_t decimals = 0;
    EXPECT_EQ(Text(raw, 0, DEV_UNITS_METRIC, 0, &decimals), "2.0");
    EXPECT_EQ(decimals, 1);
    EXPECT_EQ(Text(raw, 0, DEV_UNITS_STORED, 0), "29.0");
    EXPECT_EQ(Text(raw, 0, DEV_UNITS_STORED, 6), "  29.0");
    // The display mode follows the settings: psi gives no conversion, bar converts.
    Db_putval(1, syst_mmiunits_pres);
    EXPECT_NEAR(Dev_parm_to_float(raw, SLOT, 0, DEV_UNITS_DISPLAY), 29.0, 1e-9);
    Db_putval(2, syst_mmiunits_pres);
    EXPECT_NEAR(Dev_parm_to_float(raw, SLOT, 0, DEV_UNITS_DISPLAY), 29.0 / 14.503774, 1e-9);
    EXPECT_NEAR(Dev_parm_to_float(raw, SLOT, 0, DEV_UNITS_NONE), 29.0, 1e-9);

    // -100.0 degrees C: (-100 x 1.8 + 32) x 10 = -1480; back in mode 1 it is -100.0.
    Row(1, 'F', 1, DEV_UNIT_DEGC);
    const int32_t cold = Dev_parm_from_text("-100.0", SLOT, 1, DEV_UNITS_OWN);
    EXPECT_EQ(cold, -1480);
    EXPECT_NEAR(Dev_parm_to_float(cold, SLOT, 1, DEV_UNITS_METRIC), -100.0, 1e-9);
    EXPECT_NEAR(Dev_parm_to_float(cold, SLOT, 1, DEV_UNITS_STORED), -148.0, 1e-9);
    EXPECT_EQ(Dev_parm_int_to_display(cold, SLOT, 1, DEV_UNITS_METRIC), -100);
    EXPECT_EQ(Dev_parm_int_from_display(-100, SLOT, 1, DEV_UNITS_METRIC), -1480);
    EXPECT_EQ(Dev_parm_from_float(-100.0, SLOT, 1, DEV_UNITS_METRIC), -1480);
    // Temperature differences: K unless the display shows degrees F.
    Row(2, 'F', 1, DEV_UNIT_DELTA_F);
    Db_putval(4, syst_mmiunits_temp);
    EXPECT_NEAR(Dev_parm_to_float(90, SLOT, 2, DEV_UNITS_DISPLAY), 5.0, 1e-9);
    Db_putval(3, syst_mmiunits_temp);
    EXPECT_NEAR(Dev_parm_to_float(90, SLOT, 2, DEV_UNITS_DISPLAY), 9.0, 1e-9);
    int32_t cls = 0;
    EXPECT_EQ(Dev_unit_conv(SLOT, 2, DEV_UNITS_METRIC, &cls), DEV_CONV_KELVIN);
    EXPECT_EQ(cls, DEV_UNIT_DELTA_F);
    EXPECT_EQ(Dev_unit_conv(SLOT, 2, DEV_UNITS_OWN, nullptr), DEV_CONV_NONE);
}

TEST_F(DevValue, RawFormScalesAndOtherTypes)
{
    // Exponent 252: scale 10,000, exchanged raw in the row's own units.
    Row(0, 'F', 252, 0);
    EXPECT_EQ(Dev_parm_from_text("1234", SLOT, 0, DEV_UNITS_OWN), 1234);
    EXPECT_EQ(Dev_parm_from_text("0.1234", SLOT, 0, DEV_UNITS_METRIC), 1234);
    EXPECT_EQ(Text(1234, 0, DEV_UNITS_OWN, 0), "1234");
    EXPECT_EQ(Text(1234, 0, DEV_UNITS_METRIC, 0), "0.1234");
    EXPECT_EQ(Dev_parm_scale_int(12345, SLOT, 0), 12);
    const struct {
        uint8_t exp;
        int32_t scale, decimals, tenths;
    } scales[] = {{1, 10, 1, 12345}, {2, 100, 2, 1235}, {254, 100, 2, 1235}, {3, 1000, 3, 123},
                  {253, 1000, 3, 123}, {4, 10000, 4, 12}, {9, 10, 1, 12345}};
    for (const auto& c : scales) {
        Row(3, 'F', c.exp, 0);
        EXPECT_EQ(Dev_parm_scale(SLOT, 3), c.scale) << int(c.exp);
        EXPECT_EQ(Dev_parm_decimals(SLOT, 3), c.decimals) << int(c.exp);
        EXPECT_EQ(Dev_parm_scale_int(12345, SLOT, 3), c.tenths) << int(c.exp);
    }
    // A type other than 'F' without a unit conversion passes through unchanged.
    Row(4, 'I', 0, 0);
    for (const int32_t mode : {DEV_UNITS_STORED, DEV_UNITS_METRIC, DEV_UNITS_DISPLAY, DEV_UNITS_OWN, DEV_UNITS_NONE}) {
        EXPECT_EQ(Dev_parm_int_to_display(-77, SLOT, 4, mode), -77);
        EXPECT_EQ(Dev_parm_int_from_display(-77, SLOT, 4, mode), -77);
        EXPECT_EQ(Dev_parm_from_text("-77", SLOT, 4, mode), -77);
        EXPECT_EQ(Dev_parm_to_float(-77, SLOT, 4, mode), -77.0);
        EXPECT_EQ(Dev_parm_from_float(-77.0, SLOT, 4, mode), -77);
        EXPECT_EQ(Text(-77, 4, mode, 4), " -77");
    }
    // An integer row with a unit class converts whole numbers with the offset of real values.
    Row(5, 'I', 0, DEV_UNIT_DEGF);
    EXPECT_EQ(Dev_parm_int_to_display(212, SLOT, 5, DEV_UNITS_METRIC), 100);
    EXPECT_EQ(Dev_parm_from_text("100", SLOT, 5, DEV_UNITS_METRIC), 212);
    // A slot or row outside: the input, rounded or read from the text.
    EXPECT_EQ(Dev_parm_from_text("42", DEVICE_SLOT_COUNT, 0, DEV_UNITS_OWN), 42);
    EXPECT_EQ(Dev_parm_from_float(41.5, SLOT, DEVICE_PARM_COUNT, DEV_UNITS_OWN), 42);
    EXPECT_EQ(Dev_parm_to_float(42, -1, 0, DEV_UNITS_OWN), 42.0);
    EXPECT_EQ(Text(42, DEVICE_PARM_COUNT, DEV_UNITS_METRIC, 3), " 42");
}

TEST_F(DevValue, RoundingSaturationAndTheNoValueMarker)
{
    EXPECT_EQ(Dev_round(-2.5), -3);
    EXPECT_EQ(Dev_round(2.5), 3);
    EXPECT_EQ(Dev_round(-2.4), -2);
    Row(0, 'F', 1, 0);
    EXPECT_EQ(Dev_parm_from_float(std::numeric_limits<double>::quiet_NaN(), SLOT, 0, DEV_UNITS_OWN), DEV_NO_VALUE);
    EXPECT_TRUE(Dev_is_nan(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(Dev_is_nan(0.0));
    // Beyond 32 bits the result saturates, and never onto the marker.
    EXPECT_EQ(Dev_parm_from_float(1e12, SLOT, 0, DEV_UNITS_OWN), INT32_MAX);
    EXPECT_EQ(Dev_parm_from_float(-1e12, SLOT, 0, DEV_UNITS_OWN), INT32_MIN + 1);
    EXPECT_EQ(Dev_parm_from_text("-999999999999", SLOT, 0, DEV_UNITS_OWN), INT32_MIN + 1);
    EXPECT_EQ(Dev_parm_int_from_display(-300000000, SLOT, 0, DEV_UNITS_OWN), INT32_MIN + 1);
    // The marker is never printed: no text and the decimals negated.
    int32_t decimals = 0;
    EXPECT_EQ(Text(DEV_NO_VALUE, 0, DEV_UNITS_STORED, 8, &decimals), "");
    EXPECT_EQ(decimals, -1);
    Row(1, 'I', 0, 0);
    EXPECT_EQ(Text(DEV_NO_VALUE, 1, DEV_UNITS_STORED, 8, &decimals), "");
    EXPECT_EQ(decimals, -1);
    // A temperature at the marker's value in display units is no value either.
    Row(2, 'F', 2, DEV_UNIT_DEGF);
    EXPECT_EQ(Text(-214748400, 2, DEV_UNITS_STORED, 8, &decimals), "");
    EXPECT_EQ(decimals, -2);
    EXPECT_EQ(Text(-100, 2, DEV_UNITS_STORED, 0, &decimals), "-1.00");
    EXPECT_EQ(decimals, 2);
    // No text asked: the value and the decimals.
    decimals = 0;
    EXPECT_NEAR(Dev_parm_format(1234, SLOT, 2, DEV_UNITS_STORED, nullptr, 0, &decimals), 12.34, 1e-9);
    EXPECT_EQ(decimals, 2);
}

}  // namespace
