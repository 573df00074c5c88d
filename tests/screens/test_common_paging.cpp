// Paging and generic screen set-up: rows per page, next-page decisions, per-page selection, the
// fields adapted to the condenser's sensor, the page buttons and the list builders' sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "Mmi/refresh.h"
#include "db_gen/pv.h"
#include "screens/common/paging.h"
#include "tests/screens/screens_test.h"

namespace {

using Paging = ScreensTest;

// The init turns the 1-based page of a screen into the DK_PN dimension. Phone pages map straight
// across, 3 to 3, while the IP address pages follow them, 1 to 4 and 4 to 7, and printer page 2
// gives 8.
TEST_F(Paging, PerPageSelectionOfThePhoneNetworkAndPrinterScreens)
{
    struct CASE {
        MMI_ID init;
        int32_t page;
        int32_t pn;
        bool next_page;
    } cases[] = {
        {ENF_Setup_phones, 1, 1, true},       {ENF_Setup_phones, 3, 3, false},
        {ENF_Setup_IP_address, 1, 4, true},   {ENF_Setup_IP_address, 3, 6, true},
        {ENF_Setup_IP_address, 4, 7, false},  {ENF_Setup_printer, 2, 8, true},
    };
    for (const CASE& c : cases) {
        page_num = c.page;
        // The next page starts non-zero in each case, so a 0 afterwards can only come from the
        // init, which drops it on the last page of the phones (3) and of the IP addresses (4).
        cur_screen_def.next_page = SCN_09_0301;
        Init(c.init);
        EXPECT_EQ(cur_dim[DK_PN], c.pn) << c.init << "/" << c.page;
        EXPECT_EQ(cur_screen_def.next_page != 0, c.next_page) << c.init << "/" << c.page;
    }
}

TEST_F(Paging, RowsPerPageAreSetByEveryRunOfTheInitOnly)
{
    const struct {
        MMI_ID init;
        int32_t rows;
    } cases[] = {{ENF_Set_per_page_to_2, 2}, {ENF_Set_per_page_to_10, 10}, {ENF_Set_per_page_to_16, 16}};
    for (const auto& c : cases) {
        // Each row count differs from the one before it, so an init that left flds_per_page alone
        // would fail.
        Init(c.init);
        EXPECT_EQ(flds_per_page, c.rows);
    }
    // A screen drawn again without such an init keeps no rows per page from before.
    flds_per_page = 5;
    // The refresh is only requested here; Mmi_refresh_screen carries it out, so the count is read
    // after that call.
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(flds_per_page, 0);
}

TEST_F(Paging, DamperScreenHasANextPageOnlyWhenItsSettingsNeedOne)
{
    cur_dim[DK_AH] = 1;
    // The first four rows vary one setting at a time against the first: method 3, an override of 1
    // or 2 auxiliary heat stages instead of 3 each bring the page SCN_02_1045.
    struct CASE {
        int32_t enabled, method, co2, aux_stages, schedules;
        MMI_ID next;
    } cases[] = {
        {1, 2, 0, 3, 0, 0},               // no CO2 method or override, no night mode: no page
        {1, 3, 0, 3, 0, SCN_02_1045},     // CO2 method
        {1, 2, 1, 3, 0, SCN_02_1045},     // CO2 override
        {1, 2, 0, 2, 0, SCN_02_1045},     // night mode allowed
        {1, 1, 0, 3, 0, 0},               // by schedule, none set
        {1, 1, 0, 3, 2, SCN_02_1013},     // by schedule with schedules
        {0, 1, 0, 3, 2, 0},               // no damper: not by schedule
    };
    for (const CASE& c : cases) {
        // All five settings are written for every row, so none carries over from the row before.
        Gl_putval(c.enabled, hvdm_damper_enabled, 1);
        Gl_putval(c.method, hvdm_cntl_mthd, 1);
        Gl_putval(c.co2, hvdm_co2_override, 1);
        Gl_putval(c.aux_stages, hvht_num_of_aux_heat_stages, 1);
        Gl_putval(c.schedules, hvdm_num_of_scheds, 1);
        // SCN_12_0001 is no expected result, so the init has to write the next page in every row,
        // the 0 included.
        cur_screen_def.next_page = SCN_12_0001;
        Init(ENF_Init_02_1038);
        EXPECT_EQ(cur_screen_def.next_page, c.next) << c.method << "/" << c.co2 << "/" << c.aux_stages;
    }
}

TEST_F(Paging, CondenserFieldsFollowTheControlSensor)
{
    cur_dim[DK_RK] = 1;
    for (int32_t sensor : {0, 1, 2, 3, 4}) {
        Gl_putval(sensor, rfcd_cntl_sensor_type, 1);
        cur_screen_def.field_count = 4;
        // The init replaces the parameter numbers in place, so the pressure set is put back before
        // each sensor; otherwise sensor 1 would start from the temperature fields left by sensor
        // 0. The fourth field, rfcd_cond_style, is no setpoint of either set and must come through
        // unchanged.
        const uint16_t pnums[] = {rfcd_target_dsch_psi_sp, rfcd_fan_co_sp, rfcd_fan_ci_sp, rfcd_cond_style};
        for (int32_t i = 0; i < 4; ++i)
            screen_fields[i].pnum = pnums[i];
        Init(ENF_Update_sensor_type);
        const bool pressure = sensor == 1 || sensor == 4;
        EXPECT_EQ(screen_fields[0].pnum, pressure ? rfcd_target_dsch_psi_sp : rfcd_target_temp) << sensor;
        EXPECT_EQ(screen_fields[1].pnum, pressure ? rfcd_fan_co_sp : rfcd_fan_co_sp_dleg) << sensor;
        EXPECT_EQ(screen_fields[2].pnum, pressure ? rfcd_fan_ci_sp : rfcd_fan_ci_sp_dleg) << sensor;
        EXPECT_EQ(screen_fields[3].pnum, rfcd_cond_style);
    }
}

TEST_F(Paging, NextPageDecisionsOfTheOtherScreens)
{
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CP] = 1;
    cur_dim[DK_LZ] = 2;
    // Seeds a next page before the init and returns what is left: 0 means paging was stopped,
    // SCN_12_0001 that it was left alone, any other screen that it was redirected.
    auto next_after = [](MMI_ID init) {
        cur_screen_def.next_page = SCN_12_0001;
        Init(init);
        return cur_screen_def.next_page;
    };
    // Each setting is tried first as the fixture leaves it and then switched on, so the order of
    // these pairs matters.
    EXPECT_EQ(next_after(ENF_Allow_pg_dn_on_dump_sched), 0);
    Gl_putval(1, rfcd_evap_dump_vlv_sched_enabl, 1);
    EXPECT_EQ(next_after(ENF_Allow_pg_dn_on_dump_sched), SCN_12_0001);
    EXPECT_EQ(next_after(ENF_Set_03_0303_pg_dn), 0);
    Gl_putval(3, lite_num_of_scheds, 2);
    EXPECT_EQ(next_after(ENF_Set_03_0303_pg_dn), SCN_03_0310);
    EXPECT_EQ(next_after(ENF_Set_03_0305_pg_dn), 0);
    Gl_putval(2, lite_num_of_relays, 2);
    EXPECT_EQ(next_after(ENF_Set_03_0305_pg_dn), SCN_03_0303);
    EXPECT_EQ(next_after(ENF_Set_pg_dn_comp_status), 0);
    EXPECT_EQ(next_after(ENF_Stop_pg_dn_no_rxt), 0);
    EXPECT_EQ(next_after(ENF_Stop_pg_dn_on_no_data), 0);
    Show(SCN_01_1033);
    Gl_putval(2, rfcd_cond_style, 1);
    EXPECT_EQ(next_after(ENF_Update_sensor_and_pg_dn), SCN_01_1037);
    // With condenser style 1 the fan settings decide: fan style 0 leads to SCN_01_1034, fan style
    // 1 with control method 1 to SCN_01_1036. Style 2 above went to SCN_01_1037.
    Gl_putval(1, rfcd_cond_style, 1);
    Gl_putval(0, rfcd_fan_style, 1);
    EXPECT_EQ(next_after(ENF_Update_sensor_and_pg_dn), SCN_01_1034);
    Gl_putval(1, rfcd_fan_style, 1);
    Gl_putval(1, rfcd_cntl_mthd, 1);
    EXPECT_EQ(next_after(ENF_Update_sensor_and_pg_dn), SCN_01_1036);
}

TEST_F(Paging, PageButtonsAndTheListReset)
{
    page_num = 4;
    Button(EXF_Set_page_offset);
    EXPECT_EQ(page_offset, 4);
    Button(EXF_Clear_page_offset);
    EXPECT_EQ(page_offset, 0);
    Button(EXF_Clear_page_num);
    EXPECT_EQ(page_num, 0);
    clearBtnHasFocus = 1;
    Button(EXF_CancelClearBtnFocus);
    EXPECT_EQ(clearBtnHasFocus, 0);
    // The list values are made non-zero first, so that the zeros read back prove the reset.
    Gl_putval(12, list_count);
    Gl_putval(9, list_arg1, 3);
    Init(ENF_Reset_list_fields);
    EXPECT_EQ(Db_getval(list_count), 0);
    EXPECT_EQ(Db_getval(list_arg1, 3), 0);
    // The configuration index is reset to 65535, the largest 16-bit value, and not to 0 like the
    // others.
    EXPECT_EQ(Db_getval(list_cfgidx, 3), 65535);
}

// Compares instead of subtracting, because a difference of two 32-bit unsigned values may not fit
// an int: 3000000000 less 0 would come out negative. The copies by memcpy ask no alignment of the
// elements.
int Compare_u32(const void* a, const void* b)
{
    uint32_t x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : x > y ? 1 : 0;
}

TEST_F(Paging, RsortSortsEveryOrderWithinItsFiftyWaitingRanges)
{
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 rng(817);
    std::vector<std::vector<uint32_t>> inputs;
    for (int32_t n : {0, 1, 2, 3, 17, 1000, 4000}) {
        std::vector<uint32_t> random(static_cast<size_t>(n));
        // The small moduli force duplicates: 4000 values drawn from 1000 keys must repeat. Sizes 0
        // and 1 cover the ranges with nothing to sort.
        for (uint32_t& v : random)
            v = rng() % (n > 10 ? 1000u : 5u);
        std::vector<uint32_t> sorted(static_cast<size_t>(n));
        std::iota(sorted.begin(), sorted.end(), 0u);
        std::vector<uint32_t> reversed(sorted.rbegin(), sorted.rend());
        std::vector<uint32_t> equal(static_cast<size_t>(n), 7u);
        // The pivot of every range the worst it can be for the middle element.
        std::vector<uint32_t> organ(static_cast<size_t>(n));
        // Even values rise to the middle and odd ones fall after it, so the largest lies in the
        // centre: n = 4 gives 0, 2, 3, 1.
        for (int32_t i = 0; i < n; ++i)
            organ[static_cast<size_t>(i)] = static_cast<uint32_t>(i < n / 2 ? 2 * i : 2 * (n - i) - 1);
        for (auto* v : {&random, &sorted, &reversed, &equal, &organ})
            inputs.push_back(*v);
    }
    // A large random input.
    std::vector<uint32_t> large(200000);
    for (uint32_t& v : large)
        v = rng();
    inputs.push_back(large);
    for (std::vector<uint32_t>& v : inputs) {
        // The expected order is taken from a copy first, as RSORT sorts the data in place.
        std::vector<uint32_t> want = v;
        std::sort(want.begin(), want.end());
        RSORT(v.data(), static_cast<int32_t>(v.size()), sizeof(uint32_t), Compare_u32);
        EXPECT_EQ(v, want) << v.size();
        // A correct order alone does not show how many ranges were waiting, so the depth is
        // checked for each input too.
        EXPECT_LE(rsort_depth_used, 50);
    }
}

TEST_F(Paging, RsortSortsRecordsOfAnySize)
{
    // Only char members, so a record takes 7 bytes with no padding; RSORT has to step and swap by
    // the size it is given, not by whole words.
    struct REC {
        char key;
        char text[6];
    };
    REC recs[] = {{'d', "four"}, {'a', "one"}, {'c', "three"}, {'b', "two"}};
    RSORT(recs, 4, sizeof(REC), [](const void* a, const void* b) {
        return static_cast<const REC*>(a)->key - static_cast<const REC*>(b)->key;
    });
    // The texts are checked rather than the keys, which shows that the whole record moved with its
    // key: 'a' brings "one" to the front and 'd' takes "four" to the end.
    EXPECT_STREQ(recs[0].text, "one");
    EXPECT_STREQ(recs[3].text, "four");
}

}  // namespace
