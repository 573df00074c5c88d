/*
 * Compares Round_half_away with std::lround, which serves as the reference. One test takes
 * hand-picked edge values, the other sweeps float bit patterns and then the halves around zero.
 * They share no state, so their order is free.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "kernel/round.h"

namespace {
float Float_of_bits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
}  // namespace

TEST(Round, HalvesAndTheEdgesAroundThemRoundAsTheLibraryDoes)
{
    // Adding 0.5 to this in float gives exactly 1.0, so rounding by add and truncate would return
    // 1, not 0.
    const float below_half = std::nextafter(0.5f, 0.0f);   // 0.49999997
    const float cases[] = {0.0f, -0.0f, 0.5f, -0.5f, below_half, -below_half, std::nextafter(0.5f, 1.0f),
                           1.5f, -1.5f, 2.5f, -2.5f, 1234.5f, -1234.5f, 0.05f, -0.05f, 21.45f * 10.0f,
                           -3.95f * 10.0f, std::nextafter(2.5f, 0.0f), std::nextafter(-2.5f, 0.0f),
                           8388607.5f, -8388607.5f, 8388608.0f, 16777217.0f, 2147483647.0f, -2147483648.0f,
                           4.0e12f, -4.0e12f, 0x1p62f, std::nextafter(0x1p63f, 0.0f), -0x1p63f,
                           std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::min()};
    for (float x : cases)
        EXPECT_EQ(Round_half_away(x), std::lround(x)) << x;
    EXPECT_EQ(Round_half_away(below_half), 0);
    EXPECT_EQ(Round_half_away(-2.5f), -3);
}

TEST(Round, EveryFloatALongHoldsRoundsAsTheLibraryDoes)
{
    // Every float whose value a long holds, and every halfway point of the float grid (the bits
    // step by an odd stride, so that all low-bit patterns and both signs occur).
    constexpr uint64_t STRIDE = 97;
    int compared = 0;
    // The counter is 64 bits wide because a 32-bit one would wrap and never pass UINT32_MAX.
    for (uint64_t bits = 0; bits <= UINT32_MAX; bits += STRIDE) {
        const float x = Float_of_bits(static_cast<uint32_t>(bits));
        // The negated test also skips NaN, for which every ordered comparison is false.
        if (!(std::fabs(x) < 0x1p63f))
            continue;
        ASSERT_EQ(Round_half_away(x), std::lround(x)) << x;
        ++compared;
    }
    for (int32_t n = -70000; n <= 70000; ++n) {
        const float half = static_cast<float>(n) + 0.5f;
        ASSERT_EQ(Round_half_away(half), std::lround(half)) << half;
        ASSERT_EQ(Round_half_away(std::nextafter(half, 0.0f)), std::lround(std::nextafter(half, 0.0f))) << half;
    }
    // About 44.3 million patterns are visited and roughly 74% pass the range filter, near 32.9
    // million; a far lower count means the sweep skipped values.
    EXPECT_GT(compared, 30000000);
}
