// Adjust screens: which rows the configuration gives, in order, and only for assigned points.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Mmi/scrstack.h"
#include "db_gen/pv.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

// Runs the initialisers of the adjust screens over a plant that each test builds, and examines the
// point list they leave behind. Plant_store sets the configuration and Plant_point gives an
// element its point; the result is asserted to be nonzero, since an element without a point would
// be missing from the list for that reason alone. Init then fills the shared bdpt_list, which
// Rows_of and Vector_rows read, so both describe the latest Init.
class Adjust : public ScreensTest {
protected:
    using IDX = std::array<int32_t, 3>;
    // The explicit rows of a parameter, by their indexes.
    static std::vector<IDX> Rows_of(int32_t pnum)
    {
        std::vector<IDX> rows;
        // Entries are numbered from 1. The rows keep their list order, so comparing the returned
        // vector checks the order too.
        for (int32_t n = 1; n <= bdpt_list_len; ++n) {
            const BDPT_LIST_ENTRY* e = Bdpt_list_entry(n);
            if (e->pnum == static_cast<uint32_t>(pnum) && !e->vector_flag)
                rows.push_back({e->index[0], e->index[1], e->index[2]});
        }
        return rows;
    }
    // Counts the entries of the parameter that have vector_flag set, which Rows_of leaves out.
    static int32_t Vector_rows(int32_t pnum)
    {
        int32_t n = 0;
        for (int32_t i = 1; i <= bdpt_list_len; ++i)
            n += Bdpt_list_entry(i)->vector_flag && Bdpt_list_entry(i)->pnum == static_cast<uint32_t>(pnum);
        return n;
    }
};

TEST_F(Adjust, CompressorSensorsAreListedOnlyWhereAssigned)
{
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 1;
    Plant_store(rfcp_num_of_comp, 3, 1);
    for (int32_t c = 1; c <= 3; ++c)
        ASSERT_NE(Plant_point(rfcp_oil_psi, 1, c), 0);
    Init(ENF_Init_refr_suct_SI_adj);
    // Three compressors are configured, but none has a point for this sensor, so the count alone
    // gives no rows.
    EXPECT_TRUE(Rows_of(rfcp_dsch_temp).empty());
    EXPECT_EQ(Rows_of(rfcp_oil_psi), (std::vector<IDX>{{1, 1, 1}, {1, 2, 1}, {1, 3, 1}}));
    EXPECT_EQ(flds_per_page, 10);
}

TEST_F(Adjust, PairedFansListHalfTheOutputsAndEveryInput)
{
    cur_dim[DK_RK] = 1;
    Plant_store(rfcd_cond_style, 1, 1);
    Plant_store(rfcd_num_of_fans, 8, 1);
    Plant_store(rfcd_air_paired_fans, 1, 1);
    for (int32_t f = 1; f <= 8; ++f) {
        ASSERT_NE(Plant_point(rfcd_fan_outp, 1, f), 0);
        ASSERT_NE(Plant_point(rfcd_fan_inp, 1, f), 0);
    }
    Init(ENF_Init_refr_cond_RO_adj);
    // Paired fans share an output: 8 / 2 = 4 output rows, while the inputs below keep all 8.
    EXPECT_EQ(Rows_of(rfcd_fan_outp), (std::vector<IDX>{{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}}));
    Init(ENF_Init_refr_cond_OI_adj);
    EXPECT_EQ(Rows_of(rfcd_fan_inp).size(), 8u);
    // From the exhaust-fan menu only the exhaust-fan rows appear.
    Plant_store(rffn_num_of_fans, 2);
    ASSERT_NE(Plant_point(rffn_fan_outp, 2), 0);
    // With this screen in the stack, the same initialiser lists the exhaust fans' outputs in place
    // of the condenser's.
    screen_stack[0].screen = 6868;
    scr_depth = 1;
    Init(ENF_Init_refr_cond_RO_adj);
    EXPECT_TRUE(Rows_of(rfcd_fan_outp).empty());
    EXPECT_EQ(Rows_of(rffn_fan_outp), (std::vector<IDX>{{2, 1, 1}}));
}

TEST_F(Adjust, HvacRowsFollowTheUnitsConfiguration)
{
    cur_dim[DK_AH] = 1;
    Plant_store(hvht_aux_type, 3, 1);
    Plant_store(hvht_num_of_aux_heat_stages, 3, 1);
    ASSERT_NE(Plant_point(hvht_gas_valve, 1), 0);
    for (int32_t s = 1; s <= 3; ++s)
        ASSERT_NE(Plant_point(hvht_aux_heat_stages, 1, s), 0);
    Plant_store(hvac_num_cond_fans, 2, 1);
    for (int32_t o = 1; o <= 8; ++o)
        ASSERT_NE(Plant_point(hvac_cond_out, 1, o), 0);
    Plant_store(hvac_cntl_mthd, 3, 1);
    Plant_store(hvcl_num_of_cool_stages, 1, 1);
    for (int32_t s = 1; s <= 4; ++s)
        ASSERT_NE(Plant_point(hvcl_cool_stages_outp, 1, s), 0);
    Init(ENF_Init_hvac_RO_adj);
    EXPECT_EQ(Rows_of(hvht_gas_valve), (std::vector<IDX>{{1, 0, 0}}));
    // Stage 1 is missing although it has a point: with this type of heat the gas valve is listed
    // and the stages begin at 2.
    EXPECT_EQ(Rows_of(hvht_aux_heat_stages), (std::vector<IDX>{{1, 2, 1}, {1, 3, 1}}));
    // The configured counts, 2 fans and 1 cooling stage, do not shorten these two lists; the
    // outputs with points all appear.
    EXPECT_EQ(Rows_of(hvac_cond_out).size(), 8u);
    EXPECT_EQ(Rows_of(hvcl_cool_stages_outp).size(), 4u);
}

TEST_F(Adjust, ASharedSubcoolerIsListedOncePerCircuit)
{
    cur_dim[DK_RK] = 1;
    Plant_store(refr_num_of_sctn_grps_per_rack, 1, 1);
    const int32_t sg = 1;
    pv::refr_sctn_grp_index(0, 0) = sg;
    Plant_store(rfct_num_of_circuits, 3, sg);
    // Circuits 1 and 3 both name subcooler 2, so its one sensor gives two rows with equal indexes.
    Plant_store(rfct_subc_index, 2, sg, 1);
    Plant_store(rfct_subc_index, 2, sg, 3);
    ASSERT_NE(Plant_point(rfsc_temp, 2), 0);
    Init(ENF_Init_refr_subcool_SI_adj);
    EXPECT_EQ(Rows_of(rfsc_temp), (std::vector<IDX>{{2, 0, 0}, {2, 0, 0}}));
    Init(ENF_Init_refr_SI_adj);
    EXPECT_EQ(Rows_of(rfsc_temp).size(), 2u);
}

TEST_F(Adjust, VectorRowsNeedTheirPoint)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    ASSERT_NE(Plant_point(rfct_defr, 1, 1), 0);
    Init(ENF_Init_refr_evap_RO_adj);
    EXPECT_EQ(bdpt_list_len, 1);
    EXPECT_EQ(Vector_rows(rfct_defr), 1);
    EXPECT_EQ(flds_per_page, 8);
}

TEST_F(Adjust, TheListStopsAt255Rows)
{
    // A rack of five suction groups, 40 circuits of 15 sensors each, every element given a point.
    for (int32_t p = 0; p < 255; ++p)
        pv::raw::ptr::dbsy_anlg_si_bdpt_num()[p] = 301;
    cur_dim[DK_RK] = 1;
    Plant_store(refr_num_of_sctn_grps_per_rack, 5, 1);
    // 5 x 40 x 15 = 3000 elements share 255 points: the remainder plus 1 runs from 1 to 255 and
    // starts again, and does not produce 0.
    int32_t point = 0;
    for (int32_t g = 1; g <= 5; ++g) {
        pv::refr_sctn_grp_index(0, g - 1) = static_cast<uint8_t>(g);
        Plant_store(rfct_num_of_circuits, 40, g);
        for (int32_t c = 1; c <= 40; ++c) {
            pv::raw::rfct_num_of_sensors_per_circ(g - 1, c - 1) = 15;
            for (int32_t s = 1; s <= 15; ++s)
                pv::raw::rfct_case_temp(g - 1, c - 1, s - 1) = static_cast<uint8_t>(point++ % 255 + 1);
        }
    }
    Init(ENF_Init_refr_SI_adj);
    // Of the 3000 candidates the list takes 255 and then stops; the next check shows that all of
    // these are case temperatures.
    EXPECT_EQ(bdpt_list_len, 255);
    EXPECT_EQ(Rows_of(rfct_case_temp).size(), 255u);
}

}  // namespace
