// Saturation conversions by refrigerant code: reference points both ways, round trips over each
// refrigerant's range, the glide of the blends, and the counted ends of the range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "control/common/refrigerant.h"
#include "kernel/units.h"

namespace {

class RefrigerantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        out_of_range_pres = 0;
        out_of_range_temp = 0;
    }
};

TEST_F(RefrigerantTest, TableHasOneRowPerCodeInOptionOrder)
{
    struct Case {
        int32_t code;
        const char* name;
    };
    static constexpr Case CASES[] = {
        {0, "R12"},    {3, "R22"},    {9, "R134A"}, {20, "R404A"},
        {23, "R407C"}, {26, "R410A"}, {36, "R717"}, {37, "R744"},
        {38, "R1270"},
    };
    static_assert(REFR_REFRIGERANT_COUNT == 39);
    for (const Case& c : CASES)
        EXPECT_STREQ(REFRIGERANT_TABLE[c.code].name, c.name) << c.code;
    for (int32_t code = 0; code < REFR_REFRIGERANT_COUNT; ++code) {
        EXPECT_GT(REFRIGERANT_TABLE[code].a, 8.0f) << code;
        EXPECT_LT(REFRIGERANT_TABLE[code].b, -1500.0f) << code;
        EXPECT_GT(REFRIGERANT_TABLE[code].c, 200.0f) << code;
    }
}

// Pressures (psig) and saturation temperatures (degrees F) read from the equations.
struct RefPoint {
    int32_t code;
    float psig;
    float degf;
};
constexpr RefPoint REF_POINTS[] = {
    {3, 0.0f, -41.497f},     {3, 100.0f, 59.208f},   {3, 250.0f, 118.054f},
    {0, 20.0f, 18.420f},     {9, 0.0f, -15.053f},    {9, 100.0f, 87.685f},
    {20, 0.0f, -50.937f},    {20, 250.0f, 104.468f}, {23, 100.0f, 57.743f},
    {23, 250.0f, 112.119f},  {26, 100.0f, 31.115f},  {36, 0.0f, -27.995f},
    {36, 250.0f, 114.754f},  {37, 250.0f, -8.298f},  {14, 100.0f, 64.038f},
};

TEST_F(RefrigerantTest, PressureToTemperatureReferencePoints)
{
    for (const RefPoint& r : REF_POINTS)
        EXPECT_NEAR(Refr_psig_to_temp(r.code, r.psig), r.degf, 0.05f)
            << "code " << r.code << " at " << r.psig << " psig";
    EXPECT_EQ(out_of_range_pres, 0);
}

TEST_F(RefrigerantTest, TemperatureToPressureReferencePoints)
{
    for (const RefPoint& r : REF_POINTS)
        EXPECT_NEAR(Refr_temp_to_psig(r.code, r.degf), r.psig, 0.1f)
            << "code " << r.code << " at " << r.degf << " F";
    EXPECT_EQ(out_of_range_temp, 0);
}

TEST_F(RefrigerantTest, KnownSaturationPoints)
{
    // R22 at atmospheric pressure boils at about -40.8 C (-41.5 F).
    EXPECT_NEAR(Refr_sat_temp_c(3, 1.0133f), -40.83f, 0.02f);
    EXPECT_NEAR(Refr_psig_to_temp(3, 0.0f), -41.5f, 0.05f);
    // Carbon dioxide at 0 C: about 34.85 bar absolute.
    EXPECT_NEAR(Refr_sat_pressure_bara(37, 0.0f), 34.85f, 0.01f);
}

// Lowest temperature (degrees F) at which the equation of a code stays at or above 0.1 bar.
float Lowest_valid_degf(int32_t code)
{
    const REFRIGERANT_DEF& r = REFRIGERANT_TABLE[code];
    return C_to_f(r.b / (std::log(0.1f) - r.a) - r.c);
}

TEST_F(RefrigerantTest, RoundTripsOverEachRefrigerantsRange)
{
    for (int32_t code = 0; code < REFR_REFRIGERANT_COUNT; ++code) {
        // Within -60..60 C on the equation's side, where the glide raises the temperature.
        float glide = REFRIGERANT_TABLE[code].glide_degf;
        float low = std::fmax(-75.0f, std::ceil(Lowest_valid_degf(code)) + 1.0f);
        float high = 139.5f - glide;
        for (float t = low; t <= high; t += 0.5f) {
            float psig = Refr_temp_to_psig(code, t);
            ASSERT_NEAR(Refr_psig_to_temp(code, psig), t, 0.02f)
                << REFRIGERANT_TABLE[code].name << " at " << t << " F";
        }
        for (float psig = 0.0f; psig <= 400.0f; psig += 5.0f) {
            float t = Refr_psig_to_temp(code, psig);
            if (t < -75.0f)
                continue;
            if (t > high)
                break;
            // A blend's pressure whose saturation temperature lies in the glide band just above
            // 50 F reads without the glide, and that temperature converts back with it.
            if (glide != 0.0f && t > 50.0f && t <= 50.0f + glide)
                continue;
            ASSERT_NEAR(Refr_temp_to_psig(code, t), psig, 0.01f + psig * 1e-4f)
                << REFRIGERANT_TABLE[code].name << " at " << psig << " psig";
        }
    }
    EXPECT_EQ(out_of_range_pres, 0);
    EXPECT_EQ(out_of_range_temp, 0);
}

TEST_F(RefrigerantTest, GlideOfTheBlends)
{
    struct Case {
        int32_t code;
        float glide;
    };
    static constexpr Case CASES[] = {
        {15, 4.0f}, {16, 4.0f}, {17, 1.0f}, {18, 1.0f}, {21, 3.7f}, {23, 4.0f},
        {25, 5.0f}, {3, 0.0f},  {20, 0.0f}, {22, 0.0f}, {26, 0.0f},
    };
    for (const Case& c : CASES) {
        EXPECT_EQ(REFRIGERANT_TABLE[c.code].glide_degf, c.glide) << c.code;
        // Above 50 F the pressure is that of the temperature raised by the glide.
        float expected = Bara_to_psig(Refr_sat_pressure_bara(c.code, F_to_c(60.0f + c.glide)));
        EXPECT_FLOAT_EQ(Refr_temp_to_psig(c.code, 60.0f), expected) << c.code;
        EXPECT_NEAR(Refr_psig_to_temp(c.code, expected), 60.0f, 0.02f) << c.code;
        // At or below 50 F there is no glide.
        float plain = Bara_to_psig(Refr_sat_pressure_bara(c.code, F_to_c(50.0f)));
        EXPECT_FLOAT_EQ(Refr_temp_to_psig(c.code, 50.0f), plain) << c.code;
    }
}

TEST_F(RefrigerantTest, DeepVacuumIsCountedAndTakenAsTheLowestPressure)
{
    float at_low_end = Refr_sat_temp_c(3, 0.1f);
    EXPECT_EQ(out_of_range_pres, 0);
    EXPECT_FLOAT_EQ(Refr_sat_temp_c(3, 0.05f), at_low_end);
    EXPECT_FLOAT_EQ(Refr_sat_temp_c(3, 0.0f), at_low_end);
    EXPECT_FLOAT_EQ(Refr_sat_temp_c(3, -1.0f), at_low_end);
    EXPECT_FLOAT_EQ(Refr_sat_temp_c(3, NAN), at_low_end);
    EXPECT_EQ(out_of_range_pres, 4);
    // -14.5 psig is about 0.013 bar absolute.
    EXPECT_FLOAT_EQ(Refr_psig_to_temp(3, -14.5f), C_to_f(at_low_end));
    EXPECT_EQ(out_of_range_pres, 5);
    EXPECT_EQ(out_of_range_temp, 0);
}

TEST_F(RefrigerantTest, HighPressureIsCountedButUsed)
{
    float at_limit = Refr_sat_temp_c(37, 500.0f);
    EXPECT_EQ(out_of_range_pres, 0);
    float above = Refr_sat_temp_c(37, 600.0f);
    EXPECT_EQ(out_of_range_pres, 1);
    EXPECT_GT(above, at_limit);
}

TEST_F(RefrigerantTest, TemperatureOutsideRangeIsCountedButUsed)
{
    struct Case {
        float degc;
        int32_t counted;
    };
    static constexpr Case CASES[] = {
        {-60.0f, 0}, {60.0f, 0}, {0.0f, 0}, {-60.5f, 1}, {60.5f, 1}, {90.0f, 1}, {-80.0f, 1},
    };
    for (const Case& c : CASES) {
        out_of_range_temp = 0;
        const REFRIGERANT_DEF& r = REFRIGERANT_TABLE[9];
        EXPECT_FLOAT_EQ(Refr_sat_pressure_bara(9, c.degc), std::exp(r.a + r.b / (c.degc + r.c)))
            << c.degc;
        EXPECT_EQ(out_of_range_temp, c.counted) << c.degc;
    }
    EXPECT_EQ(out_of_range_pres, 0);
}

TEST_F(RefrigerantTest, CodeOutsideTheTableReadsTheDefaultRefrigerant)
{
    for (int32_t code : {-1, 39, 255, 100000}) {
        EXPECT_FLOAT_EQ(Refr_psig_to_temp(code, 50.0f), Refr_psig_to_temp(3, 50.0f)) << code;
        EXPECT_FLOAT_EQ(Refr_temp_to_psig(code, 20.0f), Refr_temp_to_psig(3, 20.0f)) << code;
    }
}

}  // namespace
