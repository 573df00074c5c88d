// The I/O point inventory rebuilt from the address tables.
#include "db/dbinventory.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

#include <cstring>

namespace {
class DbInventory : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Db_layout_build();
        // Every slot free.
        for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST)) {
            const int32_t ai = Db_parm_index(POINT_KIND_DEF[k].addr_pnum);
            auto* a = static_cast<uint16_t*>(parm_def[ai].storage);
            for (uint32_t p = 0; p < Db_parm_elements(ai); ++p)
                a[p] = BDPT_SLOT_FREE;
        }
    }

    static void Set_addr(BDPT_KIND kind, int32_t p, uint16_t addr)
    {
        const int32_t ai = Db_parm_index(POINT_KIND_DEF[kind].addr_pnum);
        static_cast<uint16_t*>(parm_def[ai].storage)[p - 1] = addr;
    }
    // Address of board point `pt` of I/O board `node`.
    static uint16_t Board(int32_t node, int32_t pt) { return static_cast<uint16_t>(200 + pt * 100 + node); }

    static DBSY_POINT_REC Listed(int32_t n)
    {
        DBSY_POINT_REC r;
        std::memcpy(&r, pv::dbsy_point_list(n), sizeof r);
        return r;
    }
    static int32_t Listed_count()
    {
        int32_t n = 0;
        while (n < DBSY_POINT_LIST_MAX &&
               (Listed(n).point != 0 || Bdpt_kind_number(Listed(n).iotyp) != 0 || Listed(n).kind != BDPT_KIND_OI))
            ++n;
        return n;
    }
    static DBSY_MODULE_REC Module(int32_t n)
    {
        DBSY_MODULE_REC m;
        std::memcpy(&m, pv::dbsy_module_list(n), sizeof m);
        return m;
    }
};
}  // namespace

TEST_F(DbInventory, BoardsAreCountedOncePerBoardAndEveryPointIsIndexed)
{
    Set_addr(BDPT_KIND_OI, 4, Board(5, 1));
    Set_addr(BDPT_KIND_OI, 9, Board(5, 3));   // second point of the same board
    Set_addr(BDPT_KIND_SI, 2, Board(7, 2));   // a board of another kind
    Set_addr(BDPT_KIND_OI, 11, BDPT_NOT_CONFIGURED);
    pv::syst_current_on_sec() = 4321;
    Db_rebuild_node_points();

    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_OI), 1);
    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_SI), 1);
    EXPECT_EQ(pv::dbsy_board_count_total(), 2);
    EXPECT_EQ(pv::dbsy_point_count(0, BDPT_KIND_OI, 4), 2);
    EXPECT_EQ(pv::dbsy_point_count(1, BDPT_KIND_OI, 4), 2);
    // Position tables: address x point on the board (16 per "OI" board).
    EXPECT_EQ(pv::dbsy_digi_oi_bp_index(4, 0), 4);
    EXPECT_EQ(pv::dbsy_digi_oi_bp_index(4, 2), 9);
    EXPECT_EQ(pv::dbsy_anlg_si_bp_index(6, 1), 2);
    // Records in order of discovery; the unconfigured point has a record but no list entry.
    ASSERT_EQ(Listed_count(), 3);
    const DBSY_POINT_REC first = Listed(0);
    EXPECT_EQ(first.kind, BDPT_KIND_OI);
    EXPECT_EQ(first.iotyp, BDPT_KIND_OI);
    EXPECT_EQ(first.point, 4);
    EXPECT_EQ(first.addr, 5);
    EXPECT_EQ(first.pt, 1);
    EXPECT_EQ(Listed(2).kind, BDPT_KIND_SI);
    const DBSY_POINT_REC none = Db_point_info(VALUE_CLASS_DIGITAL, 11);
    EXPECT_EQ(none.kind, BDPT_KIND_OI);
    EXPECT_EQ(none.iotyp, IOTYP_NONE);
    EXPECT_EQ(pv::dbsy_nclass_iotyp(VALUE_CLASS_DIGITAL, 10), IOTYP_NONE);
    EXPECT_EQ(pv::dbsy_nclass_ntype(VALUE_CLASS_DIGITAL, 10), BDPT_KIND_OI);
    EXPECT_EQ(Module(0).iotyp, BDPT_KIND_OI);
    EXPECT_EQ(Module(0).addr, 5);
    EXPECT_EQ(Module(1).iotyp, BDPT_KIND_SI);
    EXPECT_EQ(Module(2).iotyp, BDPT_KIND_OI);
    EXPECT_EQ(pv::dbsy_bpconfig_on_sec(), 4321);
}

TEST_F(DbInventory, BroadcastReceivedInputsCountOnlyOnTheFirstPlane)
{
    Set_addr(BDPT_KIND_SI, 3, Board(8, 1));
    pv::raw::anlg_bcast(2) = BCAST_RECEIVED;
    // A broadcast relay output is still counted as the unit's own.
    Set_addr(BDPT_KIND_RO, 6, Board(9, 1));
    pv::raw::digi_bcast(5) = BCAST_RECEIVED;
    Db_rebuild_node_points();

    EXPECT_EQ(pv::dbsy_point_count(0, BDPT_KIND_SI, 7), 1);
    EXPECT_EQ(pv::dbsy_point_count(1, BDPT_KIND_SI, 7), 0);
    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_SI), 0);
    EXPECT_EQ(pv::dbsy_point_count(1, BDPT_KIND_RO, 8), 1);
    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_RO), 1);
    EXPECT_EQ(pv::dbsy_board_count_total(), 1);
    EXPECT_EQ(Db_point_info(VALUE_CLASS_ANALOG, 3).bcast, BCAST_RECEIVED);
}

TEST_F(DbInventory, ModulePointsNodesAndCalculatedPoints)
{
    // RCO: device point 2 ("OI") of module 1 of node 4, device point 18 ("SI") of module 3.
    Set_addr(BDPT_KIND_OI, 1, 2104);
    Set_addr(BDPT_KIND_SI, 1, 18304);
    // Controller module 10 of node 20: device points 3 ("OI") and 17 ("SI").
    Set_addr(BDPT_KIND_OI, 2, 35020);
    Set_addr(BDPT_KIND_SI, 2, 49020);
    // A generic node at the same address adds no node; one elsewhere does.
    Set_addr(BDPT_KIND_GN, 1, 20);
    Set_addr(BDPT_KIND_GN, 2, 21);
    // "OI" point 3 is calculated point 7; "RO" point 5 drives misc relay output 4.
    Set_addr(BDPT_KIND_OI, 3, 65007);
    Set_addr(BDPT_KIND_RO, 5, Board(1, 1));
    pv::mis_ro(3) = 5;
    Db_rebuild_node_points();

    EXPECT_EQ(pv::dbsy_rco_bp_index(3, 0, 1), 1);
    EXPECT_EQ(pv::dbsy_rco_bp_index(3, 2, 17), 1);
    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_RCO), 1);           // one unit ...
    EXPECT_EQ(pv::dbsy_point_count_mod(1, 0, 3), 1);         // ... with two modules
    EXPECT_EQ(pv::dbsy_point_count_mod(1, 2, 3), 1);
    EXPECT_EQ(pv::dbsy_ctl_bp_index(19, 0, 2), 2);
    EXPECT_EQ(pv::dbsy_ctl_bp_index(19, 0, 16), 2);
    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_CTL), 1);
    EXPECT_EQ(pv::dbsy_point_count(1, BDPT_KIND_CTL, 19), 2);
    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_GN), 2);        // the module's node and node 21
    EXPECT_EQ(pv::dbsy_octl_gn_bp_index(20), 2);
    EXPECT_EQ(pv::dbsy_cal_bp_index(6), 3);
    EXPECT_EQ(pv::dbsy_cal_node_type(6), BDPT_KIND_OI);
    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_CAL), 1);
    EXPECT_EQ(Db_point_info(VALUE_CLASS_DIGITAL, 3).extra, 7);
    EXPECT_EQ(Db_point_info(VALUE_CLASS_DIGITAL, 5).extra, POINT_EXTRA_MISC_RO + 4);
    // RCO unit, module list entries of both RCO modules, the controller module's node, node 21,
    // the relay board: the calculated point is no board.
    EXPECT_EQ(pv::dbsy_board_count_total(), 4);
    const DBSY_MODULE_REC want[] = {{BDPT_KIND_RCO, 4, 1}, {BDPT_KIND_GN, 20, 10}, {BDPT_KIND_RO, 1, 0}, {BDPT_KIND_RCO, 4, 3}, {BDPT_KIND_GN, 21, 0}};
    for (int32_t n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Module(n).iotyp, want[n].iotyp);
        EXPECT_EQ(Module(n).addr, want[n].addr);
        EXPECT_EQ(Module(n).board, want[n].board);
    }
}

TEST_F(DbInventory, CalculatedPointsWithoutAPointTakeTheirFormulasKind)
{
    pv::cal_formula_units(4) = 8;      // an analog unit
    pv::cal_formula_style(4) = 45;     // receives its value
    pv::cal_formula_units(5) = 2;      // digital
    Db_rebuild_node_points();
    EXPECT_EQ(pv::dbsy_cal_node_type(4), BDPT_KIND_SI);
    EXPECT_EQ(pv::dbsy_cal_node_type(5), BDPT_KIND_OI);
    EXPECT_EQ(pv::dbsy_cal_node_type(6), BDPT_KIND_INVALID);
    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_CAL), 2);
    ASSERT_EQ(Listed_count(), 2);
    EXPECT_EQ(Listed(0).iotyp, IOTYP_CAL);
    EXPECT_EQ(Listed(0).bcast, BCAST_RECEIVED);
    EXPECT_EQ(Listed(0).extra, 5);
    EXPECT_EQ(Listed(1).bcast, 0);
}

TEST_F(DbInventory, PointsBeyondTheListAreNeitherListedNorCounted)
{
    // 255 "OI" and 255 "RO" points, then "SI" points 8 to a board: the 727th point is the first
    // of "SI" board 28.
    for (const BDPT_KIND kind : {BDPT_KIND_OI, BDPT_KIND_RO, BDPT_KIND_SI})
        for (int32_t i = 0; i < 255; ++i)
            Set_addr(kind, i + 1, Board(i / 8 + 1, i % 8 + 1));
    Db_rebuild_node_points();
    EXPECT_EQ(Listed_count(), DBSY_POINT_LIST_MAX);
    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_SI), 27);
    EXPECT_EQ(pv::dbsy_point_count(0, BDPT_KIND_SI, 26), 8);
    EXPECT_EQ(pv::dbsy_point_count(0, BDPT_KIND_SI, 27), 0);
    EXPECT_EQ(pv::dbsy_anlg_si_bp_index(27, 0), 0);
    // The point still has its record.
    EXPECT_EQ(Db_point_info(VALUE_CLASS_ANALOG, 217).iotyp, BDPT_KIND_SI);
}

TEST_F(DbInventory, TheModuleListKeepsItsFirst226Entries)
{
    // 32 boards of each I/O kind, 99 "RT" and 10 "GN" nodes: 237 entries wanted.
    for (const BDPT_KIND kind : {BDPT_KIND_OI, BDPT_KIND_RO, BDPT_KIND_SI, BDPT_KIND_VO})
        for (int32_t b = 1; b <= 32; ++b)
            Set_addr(kind, b, Board(b, 1));
    for (int32_t n = 1; n <= 99; ++n)
        Set_addr(BDPT_KIND_RT, n, static_cast<uint16_t>(n));
    for (int32_t n = 1; n <= 10; ++n)
        Set_addr(BDPT_KIND_GN, n, static_cast<uint16_t>(n));
    const uint32_t faults = pv::index_faults;
    Db_rebuild_node_points();
    EXPECT_EQ(pv::index_faults, faults);   // no write aimed past the list
    EXPECT_EQ(Module(DBSY_MODULE_LIST_MAX - 1).iotyp, BDPT_KIND_RT);
    EXPECT_EQ(Module(DBSY_MODULE_LIST_MAX - 1).addr, 98);
    // The nodes that found no place are still counted.
    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_GN), 10);
    EXPECT_EQ(pv::dbsy_board_count_total(), 237);
}

TEST_F(DbInventory, NothingIsRebuiltWhileTheLayoutIsNotTheBuilds)
{
    Set_addr(BDPT_KIND_OI, 1, Board(1, 1));
    dbparm.bNewDB = 0;
    Db_rebuild_node_points();
    EXPECT_EQ(pv::dbsy_board_count(BDPT_KIND_OI), 0);
    EXPECT_EQ(pv::dbsy_digi_oi_bp_index(0, 0), 0);
}
