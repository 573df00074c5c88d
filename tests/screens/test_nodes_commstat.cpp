// The I/O communication status list: the rows each view lists, received-only nodes under the
// views that count them, the cut at 255 rows, one version read per drawing taken in turn, and the
// pending initialisation of every rooftop-unit controller.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "screens/common/pointlist.h"
#include "screens/refr/commstat.h"
#include "screens/nodes/nodelists.h"
#include "tests/screens/screens_test.h"

namespace {

constexpr int32_t PLANE_ALL = 0, PLANE_OWN = 1;

using ROW = std::tuple<int32_t, int32_t, int32_t, int32_t>;   // kind, indexes

class CommStatus : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        pv::syst_init_stat_display() = 0;
    }
    static std::vector<ROW> Rows(int32_t view)
    {
        pv::syst_node_stat_display() = static_cast<uint8_t>(view);
        Init(ENF_Init_comm_offline);
        std::vector<ROW> rows;
        for (int32_t n = 1; n <= bdpt_list_len; ++n) {
            const BDPT_LIST_ENTRY* e = Bdpt_list_entry(n);
            rows.emplace_back(Bdpt_kind_number(e->kind), e->index[0], e->index[1], e->index[2]);
        }
        return rows;
    }
    static void Points(BDPT_KIND kind, int32_t node, int32_t all, int32_t own)
    {
        pv::dbsy_point_count(PLANE_ALL, kind, node - 1) = static_cast<uint8_t>(all);
        pv::dbsy_point_count(PLANE_OWN, kind, node - 1) = static_cast<uint8_t>(own);
    }
};

TEST_F(CommStatus, EachViewListsItsRows)
{
    Points(IOTYP_RCO, 4, 6, 6);
    pv::dbsy_point_count_mod(PLANE_ALL, 1, 3) = 3;   // module 2
    pv::dbsy_point_count_mod(PLANE_ALL, 4, 3) = 3;   // module 5
    Points(BDPT_KIND_JT, 7, 2, 2);
    Points(BDPT_KIND_GN, 9, 1, 1);
    Points(BDPT_KIND_RO, 12, 4, 0);   // every point received from another controller
    pv::dbsy_node_status(BDPT_KIND_RO, 11) = 1;

    // The RCO node with points on modules 2 and 5 gives two rows.
    EXPECT_EQ(Rows(3), (std::vector<ROW>{{Bdpt_kind_number(IOTYP_RCO), 4, 2, 0}, {Bdpt_kind_number(IOTYP_RCO), 4, 5, 0}}));
    // "NA" lists kind 10, "Generic" kind 16.
    EXPECT_EQ(Rows(16), (std::vector<ROW>{{Bdpt_kind_number(BDPT_KIND_JT), 7, 0, 0}}));
    EXPECT_EQ(Rows(22), (std::vector<ROW>{{Bdpt_kind_number(BDPT_KIND_GN), 9, 0, 0}}));

    // The received-only node: under "All" and "Online" while it communicates, never "Offline".
    const ROW received{Bdpt_kind_number(BDPT_KIND_RO), 12, 0, 0};
    const auto has = [](const std::vector<ROW>& rows, const ROW& r) {
        for (const ROW& x : rows)
            if (x == r)
                return true;
        return false;
    };
    EXPECT_TRUE(has(Rows(0), received));
    EXPECT_TRUE(has(Rows(1), received));
    EXPECT_FALSE(has(Rows(2), received));
    pv::dbsy_node_status(BDPT_KIND_RO, 11) = 0;
    EXPECT_FALSE(has(Rows(1), received));
    EXPECT_FALSE(has(Rows(2), received));
    // A silent node with points of its own is "Offline".
    EXPECT_TRUE(has(Rows(2), ROW{Bdpt_kind_number(BDPT_KIND_JT), 7, 0, 0}));
}

TEST_F(CommStatus, TheListStopsAt255Rows)
{
    for (int32_t node = 1; node <= 199; ++node) {
        Points(BDPT_KIND_GN, node, 1, 1);
        Points(IOTYP_CTL, node, 1, 1);
    }
    EXPECT_EQ(Rows(0).size(), 255u);
}

TEST_F(CommStatus, APendingRooftopInitialisationStartsOncePerRequest)
{
    multi_node_init = 5;
    Rows(0);
    EXPECT_EQ(multi_node_init, 255);
    EXPECT_EQ(pv::wkrt_clear_eeprom(), 1);
    pv::wkrt_clear_eeprom() = 0;
    Rows(0);
    EXPECT_EQ(pv::wkrt_clear_eeprom(), 0);
}

}  // namespace
