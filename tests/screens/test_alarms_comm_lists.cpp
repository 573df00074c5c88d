// The I/O communication-alarm lists: one row per node, module or received point in use, from the
// database's point counts and point tables.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "screens/alarms/commlists.h"
#include "screens/common/pointlist.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t ALL = 0, OWN = 1;   // the point-count planes

class CommLists : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        for (int32_t q = 0; q < 96; ++q)
            pv::dbsy_cal_node_type(q) = BDPT_KIND_INVALID;
    }
    using ROW = std::array<int32_t, 4>;   // kind, index 1, 2, 3
    static std::vector<ROW> Rows()
    {
        std::vector<ROW> rows;
        for (int32_t n = 1; n <= bdpt_list_len; ++n) {
            const BDPT_LIST_ENTRY* e = Bdpt_list_entry(n);
            EXPECT_EQ(e->vector_flag, 0);
            EXPECT_EQ(e->pnum, 0u);
            rows.push_back({Bdpt_kind_number(e->kind), e->index[0], e->index[1], e->index[2]});
        }
        return rows;
    }
    static void Count(BDPT_KIND kind, int32_t node, int32_t all, int32_t own)
    {
        pv::dbsy_point_count(ALL, kind, node - 1) = static_cast<uint8_t>(all);
        pv::dbsy_point_count(OWN, kind, node - 1) = static_cast<uint8_t>(own);
    }
    static void Module(int32_t module, int32_t node, int32_t all, int32_t own)
    {
        pv::dbsy_point_count_mod(ALL, module - 1, node - 1) = static_cast<uint8_t>(all);
        pv::dbsy_point_count_mod(OWN, module - 1, node - 1) = static_cast<uint8_t>(own);
    }
};

TEST_F(CommLists, ModulesBoardsAndNodeKindsGiveOneRowEach)
{
    Count(Bdpt_kind_from_number(20), 7, 3, 3);
    Module(2, 7, 1, 1);
    Module(5, 7, 2, 2);
    Init(ENF_Init_RCO_comm_status);
    EXPECT_EQ(flds_per_page, 8);
    EXPECT_EQ(Rows(), (std::vector<ROW>{{20, 7, 2, 0}, {20, 7, 5, 0}}));
    // A control-module node: board 10 whichever board carries its points.
    Count(Bdpt_kind_from_number(21), 150, 2, 2);
    Module(11, 150, 2, 2);
    Build_comm_status_list(BDPT_KIND_CTL);
    EXPECT_EQ(Rows(), (std::vector<ROW>{{21, 150, 10, 0}}));
    // The light-panel screen: panels, then their channels.
    Count(Bdpt_kind_from_number(14), 2, 1, 1);
    Count(Bdpt_kind_from_number(7), 3, 1, 1);
    Init(ENF_Init_SQD_comm_status);
    EXPECT_EQ(Rows(), (std::vector<ROW>{{7, 3, 0, 0}, {14, 2, 0, 0}}));
    // A kind without nodes in use.
    Init(ENF_Init_DM_comm_status);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(CommLists, ReceivedPointsAreListedWhereTheirCountsDiffer)
{
    // Calculated point 5 drives SI slot s, received from another controller; point 6 has no slot.
    const int32_t s = Plant_free_point(BDPT_KIND_SI);
    pv::dbsy_cal_node_type(4) = BDPT_KIND_SI;
    pv::dbsy_cal_bp_index(4) = static_cast<uint8_t>(s);
    pv::raw::anlg_bcast(s - 1) = 2;
    Init(ENF_Init_cal_comm_status);
    EXPECT_EQ(Rows(), (std::vector<ROW>{{Bdpt_kind_number(BDPT_KIND_SI), 0, 0, 5}}));
    // A node with only local points adds nothing; a received RCO input adds its device point.
    Count(Bdpt_kind_from_number(20), 9, 2, 2);
    Module(1, 9, 2, 2);
    const int32_t oi = Plant_free_point(BDPT_KIND_OI);
    Count(Bdpt_kind_from_number(20), 12, 1, 0);
    Module(3, 12, 1, 0);
    pv::dbsy_rco_bp_index(12 - 1, 3 - 1, 4 - 1) = static_cast<uint8_t>(oi);
    Plant_set_address(BDPT_KIND_OI, oi, 4 * 1000 + 3 * 100 + 12);
    pv::raw::digi_bcast(oi - 1) = 2;
    Init(ENF_Init_receive_point_comm_status);
    EXPECT_EQ(Rows(), (std::vector<ROW>{{20, 12, 3, 4}, {Bdpt_kind_number(BDPT_KIND_SI), 0, 0, 5}}));
}

}  // namespace
