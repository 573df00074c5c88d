// Evaporator counts, the MLC list in its order and bound, the MLC switch of generic circuits and the
// jump to a generic device by its position.
#include <gtest/gtest.h>

#include <cstring>

#include "db/dbdevslot.h"
#include "Mmi/scrstack.h"
#include "Mmi/grid.h"
#include "Mmi/setfuncs.h"
#include "nodes/devslot.h"
#include "screens/common/evaplist.h"
#include "screens/refr/mlclist.h"
#include "tests/screens/node_screens_test.h"

namespace {

class MlcList : public NodeScreensTest {
protected:
    struct ROW {
        int32_t nodetype, circuit, kase, time;
    };
    static ROW Row(int32_t r)
    {
        return {static_cast<uint8_t>(pv::raw::list_nodetype(r)), pv::raw::list_circ(r), pv::raw::list_case(r), pv::raw::list_time(r)};
    }
    static void Expect_rows(std::initializer_list<ROW> rows)
    {
        ASSERT_EQ(pv::list_count(), rows.size());
        int32_t r = 0;
        for (const ROW& e : rows) {
            const ROW got = Row(r);
            EXPECT_EQ(got.nodetype, e.nodetype) << "row " << r;
            EXPECT_EQ(got.circuit, e.circuit) << "row " << r;
            EXPECT_EQ(got.kase, e.kase) << "row " << r;
            EXPECT_EQ(got.time, e.time) << "row " << r;
            ++r;
        }
    }
    void TearDown() override
    {
        std::memset(device_slot, 0, sizeof device_slot);
        NodeScreensTest::TearDown();
    }
};

TEST_F(MlcList, LargestFirstTiesToTheHigherCircuitZerosAfter)
{
    // Circuit 1 own I/O, circuit 2 a 59x circuit of two controllers, circuit 3 a subcooler.
    Plant({1}, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_N59X_CASE_CTRL, RFCT_TYPE_SUBCOOLER});
    pv::raw::rf59_num_of_qzc594s_in_circ(0, 1) = 2;
    pv::raw::rf59_type(0, 1) = 0;
    pv::rfct_mlc_time_length() = 2;
    pv::rfct_mlc_week_avg_all_ok(0) = 77;
    pv::raw::rfct_mlc_week_avg(0, 0, 0) = 300;
    pv::raw::rfct_mlc_week_avg(0, 1, 0) = 300;
    pv::raw::rfct_mlc_today_min(0, 1, 1) = 999;   // another time length: not listed
    pv::raw::list_time(50) = 5;                   // a stale row is cleared
    Init(ENF_Init_MLC_screen);
    EXPECT_EQ(flds_per_page, 15);
    Expect_rows({{255, 0, 0, 77}, {4, 2, 1, 300}, {2, 1, 1, 300}, {4, 2, 2, 0}});
    EXPECT_EQ(pv::raw::list_time(50), 0);

    // Today's minimum and its own "all OK" value.
    pv::rfct_mlc_time_length() = 1;
    pv::rfct_mlc_today_min_all_ok(0) = 5;
    Build_sorted_mlc_list(1);
    Expect_rows({{255, 0, 0, 5}, {4, 2, 2, 999}, {2, 1, 1, 0}, {4, 2, 1, 0}});
}

TEST_F(MlcList, TheListStopsAtItsLastRow)
{
    Plant({1}, {RFCT_TYPE_OWN_SENSORS});
    pv::rfct_num_of_circuits(0) = 40;
    for (int32_t c = 0; c < 40; ++c) {
        pv::raw::rfct_type(0, c) = RFCT_TYPE_OWN_SENSORS;
        for (int32_t k = 0; k < 15; ++k)
            pv::raw::rfct_mlc_month_avg(0, c, k) = static_cast<uint16_t>(1 + c * 15 + k);
    }
    pv::rfct_mlc_time_length() = 3;
    Build_sorted_mlc_list(1);
    EXPECT_EQ(pv::list_count(), MLC_LIST_ROWS);
    EXPECT_EQ(Row(1).time, 600);
    EXPECT_EQ(Row(599).time, 2);   // the smallest value is dropped
}

TEST_F(MlcList, EvaporatorEntriesAndTheUnitsCount)
{
    // A 59x circuit of three controllers and an own-I/O circuit of two sensors.
    Plant({1}, {RFCT_TYPE_N59X_CASE_CTRL, RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_NOT_AVAILABLE});
    pv::raw::rf59_num_of_qzc594s_in_circ(0, 0) = 3;
    pv::raw::rfct_num_of_sensors_per_circ(0, 1) = 2;
    Init(ENF_Prepare_evaporator_list);
    EXPECT_EQ(evap_num - 1, 5);
    EXPECT_EQ(Evap_list_count(), 5);
    // A JTC circuit counts the controllers assigned to it; the unit's count leaves them out.
    Node(rfjt_addr, 1, 3, 1, 31);
    Node(rfjt_addr, 1, 3, 4, 32);
    EXPECT_EQ(Jtc_controller_count(1, 3), 2);
    Init(ENF_Prepare_evaporator_list);
    EXPECT_EQ(evap_num - 1, 7);
    EXPECT_EQ(Evap_list_count(), 5);
}

TEST_F(MlcList, MlcSwitchNeedsDevicesThatTakeIt)
{
    Plant({1}, {RFCT_TYPE_GENERIC});
    pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 1;
    const int32_t node = Node(rfgn_addr, 1, 1, 1, 40);
    ASSERT_GT(node, 0);
    pv::raw::octl_generic_file_idx(node - 1) = 1;
    device_slot[0].mlc_target_type = 0;
    pv::raw::rfct_mlc_include_circuit(0, 0) = 0;
    Focus(rfct_mlc_include_circuit);
    Int_value(1);
    Put(PUF_Put_mlc);
    EXPECT_EQ(pv::raw::rfct_mlc_include_circuit(0, 0), 0);
    device_slot[0].mlc_target_type = 2;
    Put(PUF_Put_mlc);
    EXPECT_EQ(pv::raw::rfct_mlc_include_circuit(0, 0), 1);
    // Switching off is always taken.
    device_slot[0].mlc_target_type = 0;
    Int_value(0);
    Put(PUF_Put_mlc);
    EXPECT_EQ(pv::raw::rfct_mlc_include_circuit(0, 0), 0);
}

TEST_F(MlcList, DeviceByPositionOpensItsGrid)
{
    Plant({1}, {RFCT_TYPE_GENERIC, RFCT_TYPE_GENERIC});
    ASSERT_EQ(Db_putval(0xffff, rfgn_pack, 1), 0);
    const int32_t pack = Db_getval(rfgn_pack, 1);
    Plant_set_address(parm_def[Db_parm_index(rfgn_pack)].point_kind, pack, 50);
    const int32_t evap = Node(rfgn_addr, 1, 2, 3, 51);
    ASSERT_GT(pack, 0);
    ASSERT_GT(evap, 0);
    device_slot_alarms[0].category = 0x0002;   // pack
    device_slot_alarms[1].category = 0x0001;   // case controller
    pv::raw::octl_generic_file_idx(pack - 1) = 1;
    pv::raw::octl_generic_file_idx(evap - 1) = 2;
    const int32_t first = pack < evap ? pack : evap;
    struct CASE {
        int32_t n;
        MMI_ID screen;
    } cases[] = {{first == pack ? 0 : 1, SCN_01_0285}, {first == pack ? 1 : 0, SCN_01_0281}};
    for (const CASE& c : cases) {
        Show(SCN_00_0001);
        Focus();
        Int_value(c.n);
        Put(PUF_Select_evap);
        EXPECT_EQ(current_screen_moi, c.screen) << c.n;
        EXPECT_EQ(cur_dim[DK_SG], 1);
        EXPECT_EQ(update_qz2_now, 1);
    }
    EXPECT_EQ(cur_dim[DK_CT], 2);
    EXPECT_EQ(cur_dim[DK_CA], 3);
    // No third device: nothing happens.
    Show(SCN_00_0001);
    Int_value(2);
    Put(PUF_Select_evap);
    EXPECT_EQ(current_screen_moi, SCN_00_0001);
}

}  // namespace
