/*
 * Pins down the byte-sum, forward-copy, timeout and unit-conversion helpers by calling each with
 * fixed inputs. The tests share no state, so they can run in any order. Conversions with one
 * argument go through a table, while the enthalpy pair, which takes a second factor, has its own
 * test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "kernel/units.h"

TEST(Units, ByteSumAddsUnsignedBytesWithoutFolding)
{
    // 97 + 98 + 99 = 294; a count of 0 gives 0.
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(Byte_sum(abc, 3), 294);
    EXPECT_EQ(Byte_sum(abc, 0), 0);

    // Bytes count as unsigned, and the sum is neither folded to 16 bits nor complemented.
    static uint8_t ff[70000];
    // The total is 17,850,000, far above 65,535, so a sum kept in 16 bits would fail here.
    std::memset(ff, 0xFF, sizeof ff);
    EXPECT_EQ(Byte_sum(ff, sizeof ff), 70000 * 255);
}

TEST(Units, CopiesRunForwardAndReturnTheEnd)
{
    // The 9s are sentinels: the fourth must survive a three-byte copy.
    uint8_t dst[4] = {9, 9, 9, 9};
    const uint8_t src[4] = {1, 2, 3, 4};
    EXPECT_EQ(Copy_bytes_fwd(dst, src, 0), dst);
    EXPECT_EQ(dst[0], 9);
    EXPECT_EQ(Copy_bytes_fwd(dst, src, 3), dst + 3);
    EXPECT_EQ(0, std::memcmp(dst, "\x01\x02\x03\x09", 4));

    // Destination before an overlapping source: a shift down by two.
    uint8_t buf[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(Copy_bytes_fwd(buf, buf + 2, 4), buf + 4);
    EXPECT_EQ(0, std::memcmp(buf, "\x03\x04\x05\x06\x05\x06", 6));

    // Counts and returned pointers are in elements, not bytes: four values move down one place and
    // w[4] keeps its 50.
    int32_t w[5] = {10, -20, 30, -40, 50};
    EXPECT_EQ(Copy_i32_fwd(w, w + 1, 4), w + 4);
    EXPECT_EQ(w[0], -20);
    EXPECT_EQ(w[3], 50);
    EXPECT_EQ(w[4], 50);

    int16_t h[3] = {0, 0, 0};
    const int16_t hs[3] = {-1, 32767, -32768};
    EXPECT_EQ(Copy_i16_fwd(h, hs, 3), h + 3);
    EXPECT_EQ(h[0], -1);
    EXPECT_EQ(h[1], 32767);
    EXPECT_EQ(h[2], -32768);
}

TEST(Units, TimeoutAlwaysAllowed) { EXPECT_TRUE(Timeout_allowed()); }

TEST(Units, ConversionTable)
{
    struct Case {
        const char* name;
        float (*fn)(float);
        float in;
        float want;
    };
    const Case cases[] = {
        {"Bar_to_psi", Bar_to_psi, 1.0f, 14.503684f},
        {"Bara_to_psig", Bara_to_psig, 1.01325f, -0.00014234896f},
        {"Psi_to_bar", Psi_to_bar, 14.5038f, 1.0f},
        {"Psig_to_bara", Psig_to_bara, 0.0f, 1.0132517f},
        {"Psi_to_kpa", Psi_to_kpa, 100.0f, 689.48f},
        {"Atm_to_psi", Atm_to_psi, 1.0f, 14.695941f},
        {"C_to_f", C_to_f, 100.0f, 212.0f},
        {"C_to_f", C_to_f, -40.0f, -40.0f},
        {"F_to_c", F_to_c, 32.0f, 0.0f},
        {"F_to_c", F_to_c, 212.0f, 100.0f},
        {"F_to_k", F_to_k, 32.0f, 273.0f},
        {"K_to_f", K_to_f, 0.0f, -459.67f},
        {"C_to_r", C_to_r, 0.0f, 491.67f},
        {"R_to_f", R_to_f, 459.67f, 0.0f},
        {"R_to_c", R_to_c, 491.67f, 0.15001470f},   // the offset is 273, not 273.15
        {"Btuh_to_kw", Btuh_to_kw, 12000.0f, 3.516216f},
        {"J_to_btu", J_to_btu, 1054.35f, 1.0f},
        {"Cfm_to_lbh", Cfm_to_lbh, 1000.0f, 4500.0f},
        {"Grains_to_lb", Grains_to_lb, 70.0f, 0.01f},
        {"Lb_to_grains", Lb_to_grains, 0.01f, 70.0f},
    };
    // EXPECT_FLOAT_EQ accepts four float steps, which would hide the two-step difference described
    // below, hence the exact comparison for K_to_f. Near-zero results such as Bara_to_psig are
    // left over from subtracting nearly equal numbers, so even a slight change in a constant
    // shows.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.fn(c.in), c.want) << c.name << "(" << c.in << ")";

    // 1.8 and 459.67 are single-precision constants: with 1.79999995 the result is two float
    // steps below the one that 1.8 in double precision gives (80.3299866).
    EXPECT_EQ(K_to_f(300.0f), 80.32997131347656f);
}

TEST(Units, EnthalpyConversionsScale)
{
    // The second argument multiplies on the way to kJ/kg and divides on the way back: 10 ×
    // 2.324456 × 2 = 46.48912.
    EXPECT_FLOAT_EQ(Btulb_to_kjkg(10.0f, 2.0f), 46.489120f);
    EXPECT_FLOAT_EQ(Btulb_to_kjkg(10.0f, 1.0f), 23.244560f);
    EXPECT_FLOAT_EQ(Kjkg_to_btulb(46.48912f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(Kjkg_to_btulb(23.24456f, 1.0f), 10.0f);
}
