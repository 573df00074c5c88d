// Compressor step patterns: enumeration, collapse of near-equal capacities, thinning, variable
// speed and its alternate list, manual lists, lookups and the failed allocation.
#include "control/refr/patterns.h"

#include <cstring>
#include <vector>

#include "db/dbget.h"
#include "db/dbput.h"
#include "kernel/util.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

namespace {

class Patterns : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
    }

    // Suction group sg with compressors of the given capacities (tenths) and no unloaders.
    static void Group(int sg, std::vector<int> tenths)
    {
        pv::rfcp_num_of_comp(sg - 1) = static_cast<uint8_t>(tenths.size());
        for (size_t c = 0; c < tenths.size(); ++c)
            pv::rfcp_btus(sg - 1, c) = static_cast<int16_t>(tenths[c]);
    }
    static std::vector<int> List(int sg, bool alt = false)
    {
        const int n = alt ? pv::refr_rack_alt_pattern1_max(sg - 1) : pv::rfcp_max_pattern(sg - 1);
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            out.push_back(alt ? pv::refr_rack_alt_pattern1(sg - 1, i)
                              : pv::refr_rack_pattern1(sg - 1, i));
        return out;
    }
};

void* Failing_alloc(uint8_t, size_t) { return nullptr; }

}  // namespace

TEST_F(Patterns, ListsByCapacity)
{
    struct Case {
        std::vector<int> tenths;
        std::vector<int> list;
    } cases[] = {
        {{100, 100}, {0, 1, 3}},          // equal: the lowest i bits on
        {{100, 200}, {0, 1, 2, 3}},
        {{102, 109}, {0, 1, 3}},          // 10.2 and 10.9 share the whole part
        {{109, 111}, {0, 1, 2, 3}},       // 10.9 and 11.1 do not
        {{300, 100, 200}, {0, 2, 4, 1, 3, 5, 7}},   // 30, 10, 20: 6 (also 30) goes after 1
    };
    for (const Case& c : cases) {
        Group(1, c.tenths);
        Build_all_patterns();
        EXPECT_EQ(List(1), c.list) << c.tenths[0] << " " << c.tenths[1];
    }
}

TEST_F(Patterns, EqualFlagAndStepCapacities)
{
    Group(2, {100, 100});
    Build_all_patterns();
    EXPECT_EQ(pattern_build.equal, 1);
    EXPECT_EQ(List(2), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(pv::rfsg_total_capacity(1), 200);
    EXPECT_EQ(pv::rfsg_step_capacity(1, 2), 200);
    EXPECT_EQ(suction_group, 2);
}

TEST_F(Patterns, UnloaderNeedsItsCompressor)
{
    Group(1, {200});
    pv::rfcp_num_of_unld(0, 0) = 1;
    pv::raw::rfcp_unld_pct(0, 0, 0) = 40;
    Build_all_patterns();
    EXPECT_EQ(pattern_build.equal, 0);
    EXPECT_EQ(List(1), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(pv::rfsg_point_capacity(0, 0), 120);
    EXPECT_EQ(pv::rfsg_point_capacity(0, 1), 80);
    EXPECT_EQ(pv::rfsg_step_capacity(0, 1), 120);
    EXPECT_EQ(pv::rfsg_step_capacity(0, 2), 200);
}

TEST_F(Patterns, VariableSpeedKeepsBitZeroAndBuildsTheAlternateList)
{
    Group(1, {100, 200, 400});
    pv::rfcp_inv_cntl_type(0, 0) = 1;
    Build_all_patterns();
    const std::vector<int> list = List(1);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], 0);
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_EQ(list[i] & 1, 1) << i;
    EXPECT_EQ(list.back(), 7);
    // The alternate list is built without the variable-speed rule.
    EXPECT_EQ(List(1, true), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Entry 2 starts at the minimum speed; the last entry and entry 1 have no down-start speed.
    EXPECT_EQ(pv::rfcp_inv_startup_speed(0, 1), pv::rfcp_sctn_min_speed(0));
    EXPECT_EQ(pv::rfcp_inv_downstart_speed(0, 0), 0);
    EXPECT_EQ(pv::rfcp_inv_downstart_speed(0, static_cast<int>(list.size()) - 1), 0);
}

TEST_F(Patterns, SpeedsOfTwoVariableSpeedSteps)
{
    // Compressor 1 (10, variable speed 50-100 %) and compressor 2 (20): patterns 0, 1, 3.
    Group(1, {100, 200});
    pv::rfcp_inv_cntl_type(0, 0) = 2;
    Build_all_patterns();
    EXPECT_EQ(List(1), (std::vector<int>{0, 1, 3}));
    // Pattern 3 must deliver 10 (pattern 1 at full speed) with 20 fixed: the minimum holds.
    EXPECT_EQ(pv::rfcp_inv_startup_speed(0, 2), 500);
    // Pattern 1 down-starting from pattern 3 at minimum speed: (5 + 20 - 0) x 100 / 10, at most
    // the maximum.
    EXPECT_EQ(pv::rfcp_inv_downstart_speed(0, 1), 1000);
    EXPECT_EQ(pv::rfcp_inv_downstart_speed(0, 2), 0);
}

TEST_F(Patterns, ThinningKeepsAtMost80AndTheEnds)
{
    Group(1, {100, 110, 130, 170, 230, 310, 410, 530});   // 256 combinations
    Build_all_patterns();
    const std::vector<int> list = List(1);
    EXPECT_LE(list.size(), 80u);
    EXPECT_GT(list.size(), 10u);
    EXPECT_EQ(list.front(), 0);
    EXPECT_EQ(list.back(), 0xFF);
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(Pattern_capacity(static_cast<COMP_PATTERN>(list[i - 1])),
                  Pattern_capacity(static_cast<COMP_PATTERN>(list[i])));
}

TEST_F(Patterns, TooManyBitsAreRefusedWithAConsoleLine)
{
    Group(1, {100, 200});
    Build_all_patterns();
    Console();
    // 18 bits: no pattern can describe the group.  Its list keeps pattern 1 only (everything
    // off), so the old list, built for other compressors, switches nothing, and the console says
    // why the group never stages.
    Group(1, {100, 110, 120, 130, 140, 150, 160, 170, 180});
    for (int c = 0; c < 9; ++c)
        pv::rfcp_num_of_unld(0, c) = 1;
    Build_all_patterns();
    EXPECT_EQ(List(1), (std::vector<int>{0}));
    EXPECT_EQ(Console(), "ERROR in Generate_pattern(): suction group 1 has 18 capacity bits, a "
                         "pattern holds 16; its compressors are not staged\n");
    // Sixteen bits still fit.
    Group(1, {100, 110, 120, 130, 140, 150, 160, 170});
    for (int c = 0; c < 8; ++c)
        pv::rfcp_num_of_unld(0, c) = 1;
    Build_all_patterns();
    EXPECT_GT(List(1).size(), 1u);
    EXPECT_EQ(Console(), "");
}

TEST_F(Patterns, FailedAllocationKeepsTheListAndReports)
{
    Group(1, {100, 200});
    Build_all_patterns();
    Console();
    pattern_alloc = Failing_alloc;
    Group(1, {100, 100, 100});
    Build_all_patterns();
    EXPECT_EQ(List(1), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Console(), "ERROR in Generate_pattern(): combination_begin=malloc(28)\n");
    char text[48] = {};
    Db_gets(text, rese_message, 1);
    EXPECT_STREQ(text, "combination_begin=malloc(28)");
    Db_gets(text, rese_message, 2);
    EXPECT_NE(text[0], 0);
}

TEST_F(Patterns, ManualListStopsAtTheFirstEmptyEntry)
{
    Group(3, {100});
    pv::refr_manual_patterns(2) = 1;
    pv::rfcp_max_pattern2(2) = 5;
    const int manual[] = {0, 1, 3, 0, 7};
    for (int i = 0; i < 5; ++i) {
        pv::raw::refr_rack_pattern2(2, i) = static_cast<uint16_t>(manual[i]);
        pv::raw::rfsg_step_capacity2(2, i) = static_cast<int16_t>(10 * i);
    }
    pv::raw::refr_rack_pattern1(2, 10) = 99;
    Build_all_patterns();
    EXPECT_EQ(List(3), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(pv::rfcp_max_pattern2(2), 3);
    EXPECT_EQ(pv::refr_rack_pattern1(2, 10), 0);   // every entry cleared first
    EXPECT_EQ(pv::rfsg_step_capacity(2, 2), 20);
}

TEST_F(Patterns, LookupsAroundTheCurrentIndex)
{
    Group(1, {100, 200});
    Build_all_patterns();   // 0, 1, 2, 3
    Refr_set_suction_group(1);
    pv::refr_rack_pattern1_index(0) = 2;
    EXPECT_EQ(Max_pattern_count(), 4);
    EXPECT_EQ(Current_pattern_bits(), 1);
    EXPECT_EQ(Pattern_bits_up(1), 2);
    EXPECT_EQ(Pattern_bits_up(5), 3);     // limited to the count
    EXPECT_EQ(Pattern_bits_down(5), 0);   // at least index 1: pattern 0
    pv::refr_rack_pattern1_index(0) = 4;
    Refr_set_compressor(2);
    Refr_set_unloader(0);
    EXPECT_EQ(Pattern_bit_on(0), 1);
    pv::refr_rack_pattern1_index(0) = 3;
    EXPECT_EQ(Pattern_bit_on(0), 1);
    Refr_set_compressor(1);
    EXPECT_EQ(Pattern_bit_on(0), 0);
    // Outside 1 to 80 there is no pattern.
    pv::refr_rack_pattern1_index(0) = 0;
    EXPECT_EQ(Current_pattern_bits(), 0);
    EXPECT_EQ(Pattern_bits_up(1), 0);
    pv::refr_rack_pattern1_index(0) = 81;
    EXPECT_EQ(Current_pattern_bits(), 0);
    // The alternate list while the flag is set.
    pv::refr_rack_pattern1_index(0) = 2;
    pv::raw::refr_rack_alt_pattern1(0, 1) = 6;
    pv::refr_rack_alt_pattern1_max(0) = 2;
    alternate_pattern[0] = 1;
    EXPECT_EQ(Current_pattern_bits(), 6);
    EXPECT_EQ(Max_pattern_count(), 2);
}
