// The evaluation order of calculated points and misc outputs and the dependency bit tables.
#include "db/dbcalcorder.h"
#include "db/dbinventory.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/util.h"
#include "tests/support/db_fixture.h"

#include <cstring>
#include <vector>

namespace {
constexpr uint8_t OP_OI = 72;
constexpr uint8_t OP_RO = 71;
constexpr uint8_t OP_SI = 74;
constexpr uint8_t OP_NUMBER = 101;
constexpr uint8_t UNITS_DIGITAL = 2;
constexpr uint8_t UNITS_ANALOG = 8;

class DbCalcOrder : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Db_layout_build();
        for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST)) {
            const int32_t ai = Db_parm_index(POINT_KIND_DEF[k].addr_pnum);
            auto* a = static_cast<uint16_t*>(parm_def[ai].storage);
            for (uint32_t p = 0; p < Db_parm_elements(ai); ++p)
                a[p] = BDPT_SLOT_FREE;
        }
        std::memset(pv::ptr::cal_formula_line(), 0, 96 * 13 * 8);
    }
    static void Set_addr(BDPT_KIND kind, int32_t p, uint16_t addr)
    {
        const int32_t ai = Db_parm_index(POINT_KIND_DEF[kind].addr_pnum);
        static_cast<uint16_t*>(parm_def[ai].storage)[p - 1] = addr;
    }
    // Line n (1-based) of calculated point c (1-based).
    static void Line(int32_t c, int32_t n, uint8_t op, int16_t arg = 0)
    {
        uint8_t* l = pv::cal_formula_line(c - 1, n - 1);
        l[0] = op;
        std::memcpy(l + 2, &arg, sizeof arg);
    }
    static int16_t Arg(int32_t c, int32_t n)
    {
        int16_t v;
        std::memcpy(&v, pv::cal_formula_line(c - 1, n - 1) + 2, sizeof v);
        return v;
    }
    static std::vector<int> Order()
    {
        std::vector<int> o;
        for (int32_t i = 0; i < CMOPT_COUNT && pv::cal_depend_order(i) != 0; ++i)
            o.push_back(pv::cal_depend_order(i));
        return o;
    }
    static bool Bit(const void* row, int32_t n) { return Get_bit_msb(static_cast<const uint8_t*>(row), n) != 0; }
};
}  // namespace

TEST_F(DbCalcOrder, APointComesAfterThePointsItUses)
{
    pv::cal_formula_units(0) = UNITS_DIGITAL;
    pv::cal_formula_units(1) = UNITS_DIGITAL;
    pv::cal_formula_units(2) = UNITS_DIGITAL;
    Line(1, 1, OP_OI, -2);   // 1 uses 2, 2 uses 3
    Line(1, 2, CAL_OP_LINE);
    Line(2, 1, OP_OI, -3);
    Db_rebuild_point_links();
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 1}));
    // 1 depends on 2 directly, and on 3 through 2; 3 is recomputed directly only for 2.
    EXPECT_TRUE(Bit(&pv::cal_depend_per_calpt(1, 0), 0));
    EXPECT_TRUE(Bit(&pv::cal_depend_per_calpt(2, 0), 0));
    EXPECT_TRUE(Bit(&pv::cal_depend_per_calpt(2, 0), 1));
    EXPECT_TRUE(Bit(&pv::cal_recalc_per_calpt(1, 0), 0));
    EXPECT_TRUE(Bit(&pv::cal_recalc_per_calpt(2, 0), 1));
    EXPECT_FALSE(Bit(&pv::cal_recalc_per_calpt(2, 0), 0));
    for (int32_t n : {0, 1, 2})
        EXPECT_TRUE(Bit(pv::ptr::dbsy_calc_pt_pending(), n)) << n;
    EXPECT_FALSE(Bit(pv::ptr::dbsy_calc_pt_pending(), 3));
}

TEST_F(DbCalcOrder, SelfReferencesAndCyclesAreDeletedAndCounted)
{
    const int32_t di = Db_parm_index(cal_formula_line);
    pv::quik_prl(di) = 1;
    const uint16_t uses = pv::quik_prc(di);
    pv::cal_formula_units(2) = UNITS_DIGITAL;
    Line(3, 1, OP_OI, -3);
    Line(3, 2, OP_NUMBER, 55);   // a constant is no reference
    // 5 -> 6 -> 5: the reference that closes the cycle goes.
    pv::cal_formula_units(4) = UNITS_DIGITAL;
    pv::cal_formula_units(5) = UNITS_DIGITAL;
    Line(5, 1, OP_OI, -6);
    Line(6, 1, OP_OI, -5);
    Db_rebuild_point_links();
    EXPECT_EQ(Arg(3, 1), 0);
    EXPECT_EQ(Arg(3, 2), 55);
    EXPECT_EQ(Arg(5, 1), -6);
    EXPECT_EQ(Arg(6, 1), 0);
    EXPECT_EQ(pv::quik_prc(di), uses + 2);
    EXPECT_EQ(Order(), (std::vector<int>{3, 6, 5}));
}

TEST_F(DbCalcOrder, AChainThroughEveryCalculatedPointKeepsToItsPath)
{
    // 1 uses 2 uses 3 ... uses 96, which uses 1: the walk is 96 deep and the last reference goes.
    for (int32_t c = 1; c <= CAL_POINT_COUNT; ++c) {
        pv::cal_formula_units(c - 1) = UNITS_ANALOG;
        Line(c, 1, OP_SI, static_cast<int16_t>(-(c % CAL_POINT_COUNT + 1)));
    }
    Db_rebuild_point_links();
    const std::vector<int> order = Order();
    ASSERT_EQ(order.size(), 96u);
    EXPECT_EQ(order.front(), 96);
    EXPECT_EQ(order.back(), 1);
    EXPECT_EQ(Arg(96, 1), 0);
    EXPECT_EQ(Arg(95, 1), -96);
}

TEST_F(DbCalcOrder, WrongKindsLoseTheirReferences)
{
    // A units code of the other kind and a point number that is no "OI" point.
    pv::cal_formula_units(0) = UNITS_DIGITAL;
    pv::cal_formula_units(1) = UNITS_ANALOG;
    Set_addr(BDPT_KIND_RO, 4, 301);
    Line(1, 1, OP_OI, -2);
    Line(1, 2, OP_OI, 4);
    Line(1, 3, OP_RO, 4);
    // A misc relay output controlled by a point that is not an "OI" point loses its control point.
    pv::mis_ro(0) = 4;
    pv::raw::mis_ro_oi_control_point(0) = 9;
    Db_rebuild_point_links();
    EXPECT_EQ(Arg(1, 1), 0);
    EXPECT_EQ(Arg(1, 2), 0);
    EXPECT_EQ(Arg(1, 3), 4);
    EXPECT_EQ(pv::mis_ro_oi_control_point(0), 0);
}

TEST_F(DbCalcOrder, MiscOutputsFollowTheirControlPointsAndCalculatedPointsComeFirst)
{
    // Relay output 2 follows calculated point 4; variable output 1 follows "SI" point 6.
    pv::cal_formula_units(3) = UNITS_DIGITAL;
    pv::cal_formula_units(0) = UNITS_DIGITAL;
    Set_addr(BDPT_KIND_RO, 7, 401);
    Set_addr(BDPT_KIND_VO, 3, 402);
    Set_addr(BDPT_KIND_SI, 6, 403);
    pv::mis_ro(1) = 7;
    pv::raw::mis_ro_oi_control_point(1) = -4;
    pv::mis_vo(0) = 3;
    pv::mis_vo_si_control_point(0) = 6;
    // Calculated point 1 reads relay point 7, which misc relay output 2 drives.
    Line(1, 1, OP_RO, 7);
    Db_rebuild_point_links();
    EXPECT_EQ(Order(), (std::vector<int>{4, 98, 1, 161}));
    EXPECT_TRUE(Bit(&pv::cal_depend_per_calpt(3, 0), CMOPT_RO_FIRST + 1));
    EXPECT_TRUE(Bit(&pv::cal_recalc_per_bpidx(0, 5, 0), CMOPT_VO_FIRST));
    EXPECT_EQ(pv::mis_vo_si_control_point(0), 6);
}

TEST_F(DbCalcOrder, MinuteAndBoardStatusBits)
{
    pv::cal_formula_units(1) = UNITS_ANALOG;
    Line(2, 1, CAL_OP_SCHEDULE);
    Line(2, 2, OP_SI, 4);     // "SI" point 4 on board 7
    Line(2, 3, OP_SI, 5);     // "SI" point 5 on controller module 10 of node 20
    Line(2, 4, OP_SI, 6);     // "SI" point 6 received by broadcast
    Line(2, 5, CAL_OP_LINE);
    Line(2, 6, OP_SI, 6);     // behind the line: not walked
    Set_addr(BDPT_KIND_SI, 4, 207 + 100 * 2);
    Set_addr(BDPT_KIND_SI, 5, 49020);
    Set_addr(BDPT_KIND_SI, 6, 208 + 100 * 1);
    pv::raw::anlg_bcast(5) = BCAST_RECEIVED;
    pv::cal_formula_units(2) = UNITS_ANALOG;   // in use, no schedule
    Db_rebuild_point_links();
    EXPECT_TRUE(Bit(pv::ptr::cal_recalc_per_minute(), 1));
    EXPECT_FALSE(Bit(pv::ptr::cal_recalc_per_minute(), 2));
    EXPECT_TRUE(Bit(&pv::cal_depend_per_bpidx(0, 3, 0), 1));
    EXPECT_TRUE(Bit(&pv::cal_recalc_per_bpidx(0, 3, 0), 1));
    EXPECT_TRUE(Bit(&pv::cal_recalc_per_status_bd(Bdpt_kind_number(BDPT_KIND_SI), 6, 0), 1));
    EXPECT_TRUE(Bit(&pv::cal_recalc_per_status_mod(9, 19, 0), 1));
    EXPECT_TRUE(Bit(&pv::cal_recalc_per_bpidx(0, 5, 0), 1));
    EXPECT_FALSE(Bit(&pv::cal_recalc_per_status_bd(Bdpt_kind_number(BDPT_KIND_SI), 7, 0), 1));
}

TEST_F(DbCalcOrder, ReferencesOutsideTheirRangesAreInvalid)
{
    pv::cal_formula_units(0) = UNITS_DIGITAL;
    pv::cal_formula_units(1) = UNITS_ANALOG;
    pv::cal_formula_units(2) = 250;            // a units code above 248
    Set_addr(BDPT_KIND_OI, 8, 301);
    Db_rebuild_point_links();
    const uint8_t path[2] = {5, 0};            // walking point 6, now at point 1
    struct Case {
        BDPT_KIND kind;
        int32_t ref, result;
    } cases[] = {
        {BDPT_KIND_OI, -2, -1},                // point 2 is analog
        {BDPT_KIND_SI, -2, 2},
        {BDPT_KIND_OI, -1, -1},                // on the path
        {BDPT_KIND_OI, -3, -1},
        {BDPT_KIND_OI, -97, -1},
        {BDPT_KIND_OI, 0, -1},
        {BDPT_KIND_OI, 256, -1},
        {BDPT_KIND_OI, 8, 0},                  // a plain "OI" point
        {BDPT_KIND_RO, 8, -1},
        {POINT_KIND_NONE, 8, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cal_ref_resolve(c.kind, c.ref, path, 2), c.result) << c.kind << " " << c.ref;
    EXPECT_EQ(Cal_ref_resolve(BDPT_KIND_SI, -2, path, 0), -1);
    EXPECT_EQ(Cal_ref_resolve(BDPT_KIND_SI, -2, nullptr, 1), -1);
    // Both points of the path depend on point 2; only point 1 reads it directly.
    EXPECT_TRUE(Bit(&pv::cal_depend_per_calpt(1, 0), 5));
    EXPECT_TRUE(Bit(&pv::cal_depend_per_calpt(1, 0), 0));
    EXPECT_TRUE(Bit(&pv::cal_recalc_per_calpt(1, 0), 0));
    EXPECT_FALSE(Bit(&pv::cal_recalc_per_calpt(1, 0), 5));
    EXPECT_TRUE(Bit(&pv::cal_recalc_per_bpidx(1, 7, 0), 0));
}
