// History display set-up: which logged points fill the five slots of the manual view for the
// chosen object and category, and the HVAC pickers.
#include <gtest/gtest.h>

#include <array>

#include "Mmi/histsetup.h"
#include "Mmi/mmiid.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "tests/Mmi/mmi_test.h"

namespace {

// Points are planted directly in the raw history tables, then Setup_history runs for the object
// held in cur_dim, and the five display slots are read back as one array. Point numbers count from
// 1 while the raw tables count from 0, hence the n - 1 throughout Ldp. A slot value of 0 stands
// for an empty slot.
class HistSetupTest : public MmiTest {
protected:
    // Logged point n: a logged parameter (node type 255) with its three index bytes, or a point of
    // the node type whose first index byte is the board point or node.
    static void Ldp(int32_t n, int32_t node_type, int32_t pnum, int32_t i1, int32_t i2 = 0, int32_t i3 = 0)
    {
        pv::raw::hist_ldp_create_time(n - 1) = 1000 + n;
        pv::raw::hist_ldp_node_type(n - 1) = Bdpt_kind_from_number(node_type);
        pv::raw::hist_ldp_param_num(n - 1) = static_cast<uint16_t>(pnum);
        pv::raw::hist_ldp_param_args(n - 1, 0) = static_cast<uint8_t>(i1);
        pv::raw::hist_ldp_param_args(n - 1, 1) = static_cast<uint8_t>(i2);
        pv::raw::hist_ldp_param_args(n - 1, 2) = static_cast<uint8_t>(i3);
        // The count is raised but never lowered, so it covers the highest point planted whatever
        // the order of the Ldp calls.
        if (pv::hist_num_of_ldps() < n)
            pv::hist_num_of_ldps() = static_cast<uint16_t>(n);
    }
    static std::array<int32_t, 5> Slots()
    {
        std::array<int32_t, 5> s{};
        for (int32_t k = 1; k <= 5; ++k)
            s[static_cast<size_t>(k - 1)] = Db_getval(hist_disp_dp, k, 1);
        return s;
    }
    // A value that the set-up would not choose by itself lets a test tell a cleared slot (0) from
    // an untouched one (still 9).
    static void Preset_slots(int32_t v)
    {
        for (int32_t k = 1; k <= 5; ++k)
            Db_putval(v, hist_disp_dp, k, 1);
    }
};

TEST_F(HistSetupTest, FiveSlotsInLoggedPointOrder)
{
    cur_dim[DK_SG] = 1;
    for (int32_t n = 1; n <= 6; ++n)
        Ldp(n, 255, rfsg_target_psi, 1);
    Ldp(7, 255, rfsg_target_psi, 2);
    Setup_history(HIST_RACK, 30);
    // Points 1 to 6 all match group 1, so the slots run out after point 5, and the order is that
    // of the point numbers.
    EXPECT_EQ(Slots(), (std::array<int32_t, 5>{1, 2, 3, 4, 5})) << "the sixth is dropped";
    EXPECT_EQ(Db_getval(list_level, 1), 30);
    EXPECT_EQ(special_push_stack, 1);
    EXPECT_EQ(Db_getval(hist_disp_auto_view), 0);
}

TEST_F(HistSetupTest, CategoriesThatClearAndCategoriesThatDoNothing)
{
    cur_dim[DK_SG] = 1;
    Ldp(1, 255, rfct_target_temp, 1, 1);
    // These categories empty the slots: each 9 becomes 0, even though a point is logged.
    for (const auto& c : {std::pair<HIST_MEMBER, int32_t>{HIST_CASE, 10}, {HIST_CASE, 16}, {HIST_HVAC, 53}}) {
        Preset_slots(9);
        Setup_history(c.first, c.second);
        EXPECT_EQ(Slots(), (std::array<int32_t, 5>{})) << c.second;
    }
    for (const auto& c : {std::pair<HIST_MEMBER, int32_t>{HIST_CASE, 5}, {HIST_CASE, 17}, {HIST_RACK, 29},
                          {HIST_HVAC, 47}, {HIST_LITE, 60}, {HIST_GENERIC, 74}}) {
        Preset_slots(9);
        // Earlier set-ups may have left the flag at 1, so it is reset to make the 0 below prove
        // that nothing was pushed.
        special_push_stack = 0;
        Setup_history(c.first, c.second);
        EXPECT_EQ(Slots(), (std::array<int32_t, 5>{9, 9, 9, 9, 9})) << c.second;
        EXPECT_EQ(special_push_stack, 0) << c.second;
    }
}

TEST_F(HistSetupTest, MembershipByCategory)
{
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 2;
    cur_dim[DK_CP] = 3;
    // Analog board point 7 is suction group 2's suction pressure.
    pv::raw::boot_anlg_pnum(6) = rfsg_sctn_psi;
    pv::raw::boot_anlg_dim1(6) = 2;
    Ldp(1, 2, 0, 7);
    Ldp(2, 255, rfcp_unld, 4, 1, 1);         // another group's unloader: category 31 takes it
    Ldp(3, 255, rfcp_oil_psi, 2, 5);         // group 2, compressor 5
    Ldp(4, 255, rfcp_oil_psi, 1, 3);         // group 1
    Ldp(5, 255, rfcd_dsch_psi, 1);           // rack 1
    Setup_history(HIST_RACK, 31);
    // Point 1 matches through its board point: index byte 7 leads to entry 6 of the analog tables,
    // which names group 2. Point 5 matches through rack 1.
    EXPECT_EQ(Slots(), (std::array<int32_t, 5>{1, 2, 5, 0, 0}));
    Setup_history(HIST_RACK, 30);
    // Point 3 is taken although compressor 3 is chosen and it logs compressor 5; point 4 has the
    // right compressor number but the wrong group. Slot 3 held point 5 after the first call, so
    // its 0 shows that leftovers are cleared.
    EXPECT_EQ(Slots(), (std::array<int32_t, 5>{1, 3, 0, 0, 0})) << "every compressor of the group";
}

TEST_F(HistSetupTest, AnOverridePointBelongsInBothPasses)
{
    cur_dim[DK_LZ] = 4;
    Ldp(1, 255, lite_burglar_override, 9);
    Ldp(2, 255, lite_dimmer, 3);
    Setup_history(HIST_LITE, 61);
    // The override's index 9 differs from the chosen 4, yet it takes one slot in each pass. Point
    // 2, with index 3, takes none.
    EXPECT_EQ(Slots(), (std::array<int32_t, 5>{1, 1, 0, 0, 0}));
}

TEST_F(HistSetupTest, HvacPickers)
{
    cur_dim[DK_AH] = 1;
    Db_putval(7, hvac_cntl_mthd, 1);
    cur_dim[DK_DFILE] = 0;
    // The start value 1 is none of the expected results, so a picker that leaves its argument
    // alone is noticed.
    MMI_ID s = 1;
    Get_hvac_setting_screen(&s);
    EXPECT_EQ(s, 6872);
    EXPECT_EQ(cur_dim[DK_DFILE], 1);
    Db_putval(6, hvac_cntl_mthd, 1);
    Get_hvac_setting_screen(&s);
    EXPECT_EQ(s, 7013);
    Get_hvac_schedule_screen(&s);
    // The argument still held 7013 from the call before, so the 0 must have been written by the
    // picker.
    EXPECT_EQ(s, 0) << "method 6 has no schedule screen";
    Db_putval(3, hvac_cntl_mthd, 1);
    Get_hvac_schedule_screen(&s);
    EXPECT_EQ(s, 6885) << "the engine's own conditions all hold: the damper comes first";
}

}  // namespace
