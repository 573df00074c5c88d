// Put engine: families, limits, change actions and the written flag, global queueing, point
// allocation and release.
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "tests/support/db_fixture.h"
#include "host/host_console.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// Global puts the database handed to its sink.
int sunk_puts = 0;
void Count_global_put(const void*, int32_t, int32_t, uint16_t, uint16_t, uint16_t, uint16_t)
{
    ++sunk_puts;
}

// The index keys of the global puts handed to the sink: the count, then the indexes.
std::vector<std::vector<int32_t>> sunk_keys;
void Keep_global_put(const void*, int32_t, int32_t count, uint16_t i1, uint16_t i2, uint16_t i3, uint16_t i4)
{
    std::vector<int32_t> key{count};
    const uint16_t idx[4] = {i1, i2, i3, i4};
    for (int32_t k = 0; k < count && k < 4; ++k)
        key.push_back(idx[k]);
    sunk_keys.push_back(key);
}

class DbPut : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        sunk_puts = 0;
        Db_set_global_put_sink(Count_global_put);
        back_door_open = 0;
        pv::syst_num_of_connected_units() = 2;   // global puts are queued
    }
    void TearDown() override
    {
        Db_set_global_put_sink(nullptr);
        QzDbTest::TearDown();
    }
};
}

TEST_F(DbPut, SingleValueAndBufferForms)
{
    EXPECT_EQ(Db_putval(5, rfct_shut_num_of_scheds, 2, 0xffff), DB_AOK);
    for (int ct = 0; ct < 40; ++ct)
        ASSERT_EQ(pv::rfct_shut_num_of_scheds(1, ct), 5);
    int32_t src[40];
    for (int i = 0; i < 40; ++i)
        src[i] = i + 1;
    EXPECT_EQ(Db_puti(src, rfct_defr_dripdown_interval, 3, 0xffff), DB_AOK);
    for (int ct = 0; ct < 40; ++ct)
        ASSERT_EQ(pv::rfct_defr_dripdown_interval(2, ct), ct + 1);
    EXPECT_EQ(src[0], 1);   // the source is never modified
}

TEST_F(DbPut, ConversionsAndRounding)
{
    struct Case {
        double value;
        int16_t tenths;
    } cases[] = {{21.45, 215}, {21.449, 214}, {-2.25, -23}, {0.04, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Db_putfval(c.value, rfsg_temp_target, 1), DB_AOK) << c.value;
        EXPECT_EQ(pv::rfsg_temp_target(0), c.tenths) << c.value;
    }
    const float half = 2.5f, neg_half = -2.5f;
    EXPECT_EQ(Db_putf(&half, erro_latest_pnum), DB_AOK);
    EXPECT_EQ(pv::erro_latest_pnum(), 3);
    EXPECT_EQ(Db_putf(&neg_half, erro_latest_pnum), DB_AOK);
    EXPECT_EQ(pv::erro_latest_pnum(), -3);
    // Texts are trimmed on a copy; the caller's text stays as it was.
    char text[11] = "Low  ";
    EXPECT_EQ(Db_puts(text, rfsg_edited_name, 2), DB_AOK);
    EXPECT_STREQ(&pv::rfsg_edited_name(1)[0], "Low");
    EXPECT_STREQ(text, "Low  ");
}

TEST_F(DbPut, GlobalAndForcedComeFromTheCallRow)
{
    // For every put code: a changed value is queued when its row is global, an unchanged one
    // only when its row is forced.  The global puts are the codes from Gl_hbput on.
    const PARM_DEF& d = parm_def[Db_parm_index(rfsg_temp_range)];
    ASSERT_FALSE(d.mem_class & MEMC_LOCAL);
    ASSERT_EQ(d.change_action, nullptr);
    for (int32_t code = DB_CALL_PUT; code < DB_CALL_COUNT; ++code) {
        const DB_CALL_NAME_REC& row = DB_CALL_NAME[code];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.global != 0, code >= DB_CALL_GL_HBPUT);
        EXPECT_EQ(row.forced != 0, code >= DB_CALL_P81_PUT);
        pv::rfsg_temp_range(1) = 20;   // 2.0
        sunk_puts = 0;
        int32_t v = 2;
        EXPECT_EQ(Db_put_core(code, DB_INT, &v, rfsg_temp_range, Db_args(2)), DB_AOK);
        EXPECT_EQ(sunk_puts, row.forced ? 1 : 0);
        v = 3;
        EXPECT_EQ(Db_put_core(code, DB_INT, &v, rfsg_temp_range, Db_args(2)), DB_AOK);
        EXPECT_EQ(pv::rfsg_temp_range(1), 30);
        EXPECT_EQ(sunk_puts, (row.forced ? 1 : 0) + (row.global ? 1 : 0));
    }
}

TEST_F(DbPut, LimitsAndTheDefaultException)
{
    // rfsg_temp_target: -50.0 to 100.0, default 0.
    EXPECT_EQ(Db_putval(101, rfsg_temp_target, 1), DB_VAL);
    EXPECT_EQ(pv::rfsg_temp_target(0), 0);
    EXPECT_EQ(pv::erro_write_count(Db_parm_index(rfsg_temp_target)), 1);
    EXPECT_EQ(pv::erro_latest_result_code(), DB_VAL);
    EXPECT_EQ(Db_putval(1, rfsg_temp_range, 9), DB_DIM);
    EXPECT_EQ(Db_putval(1, 999), DB_PNUM);
    int32_t v = 1;
    EXPECT_EQ(Db_put(7, &v, rfsg_temp_range, 1), DB_TYPE);

    // A value equal to the default is accepted even outside the limits: find a plain int or word
    // row whose default lies outside its range and write it.
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        if (d.num_dims != 0 || d.change_action || d.point_role != POINT_ROLE_NONE ||
            (d.elem_type != DB_INT && d.elem_type != DB_WORD))
            continue;
        if (d.default_value >= d.min_value && d.default_value <= d.max_value)
            continue;
        EXPECT_EQ(Db_putval(d.default_value, d.pnum), DB_AOK) << d.pnum;
        return;
    }
    GTEST_SKIP() << "no row has its default outside its limits";
}

TEST_F(DbPut, ChangeActionSeesTheWrittenFlagAndCanRefuse)
{
    // The service-mode guard refuses changes (written 1) and forced writes (written 2) while
    // the service mode is closed, and accepts rewriting the stored value (written 0).
    pv::refr_accum_small_diff(3) = 9;
    EXPECT_EQ(Db_putval(9, refr_accum_small_diff, 4), DB_AOK);
    EXPECT_EQ(Db_forceval(9, refr_accum_small_diff, 4), DB_VAL);
    EXPECT_EQ(Db_putval(10, refr_accum_small_diff, 4), DB_VAL);
    EXPECT_EQ(pv::refr_accum_small_diff(3), 9);
    EXPECT_EQ(Gl_putval(10, refr_accum_small_diff, 4), DB_VAL);
    EXPECT_EQ(sunk_puts, 0);   // a refused global put queues nothing
    back_door_open = 1;
    EXPECT_EQ(Gl_putval(10, refr_accum_small_diff, 4), DB_AOK);
    EXPECT_EQ(pv::refr_accum_small_diff(3), 10);
    EXPECT_EQ(sunk_puts, 1);
}

TEST_F(DbPut, RefusalKeepsTheOldValueAndPutsAreNotAtomic)
{
    pv::rfsg_roc_accum_max(0) = -7;
    EXPECT_EQ(Db_putval(12, rfsg_roc_accum_max, 1), DB_VAL);
    EXPECT_EQ(pv::rfsg_roc_accum_max(0), -7);
    // A multi-element put is not atomic: each element is judged by itself.  The refused element
    // keeps its value, the elements before and after it are written, and the put reports the
    // refusal.
    back_door_open = 1;
    const int32_t groups = dim_kind[DK_SG].count;
    std::vector<int32_t> values(static_cast<size_t>(groups), 30);
    values[1] = 300;   // above the highest value
    EXPECT_EQ(Db_puti(values.data(), rfsg_roc_accum_max, 0xffff), DB_VAL);
    EXPECT_EQ(pv::rfsg_roc_accum_max(0), 30);
    EXPECT_EQ(pv::rfsg_roc_accum_max(1), 25);
    EXPECT_EQ(pv::rfsg_roc_accum_max(groups - 1), 30);
    // Outside the service mode only an element that keeps its value is accepted.
    back_door_open = 0;
    EXPECT_EQ(Db_putval(30, rfsg_roc_accum_max, 0xffff), DB_VAL);
    EXPECT_EQ(pv::rfsg_roc_accum_max(0), 30);
    EXPECT_EQ(pv::rfsg_roc_accum_max(1), 25);
    EXPECT_EQ(Db_putval(30, rfsg_roc_accum_max, 3), DB_AOK);
}

TEST_F(DbPut, PointAllocationAndRelease)
{
    // rfct_mon_defr_oi assigns digital inputs ("OI") to circuits; points go only to circuits that
    // exist: circuits 1 to 7 of suction group 2, held by rack 1.
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = 2;
    pv::rfct_num_of_circuits(1) = 7;
    EXPECT_EQ(Db_putval(0xffff, rfct_mon_defr_oi, 2, 5), DB_AOK);
    EXPECT_EQ(pv::rfct_mon_defr_oi(1, 4), 1);   // the lowest free digital slot
    EXPECT_EQ(pv::dbsy_digi_oi_bdpt_num(0), 0);  // allocated, no address yet
    EXPECT_EQ(pv::boot_digi_pnum(0), rfct_mon_defr_oi);
    EXPECT_EQ(pv::boot_digi_dim1(0), 2);
    EXPECT_EQ(pv::boot_digi_dim2(0), 5);
    EXPECT_EQ(pv::boot_digi_dim3(0), 0);
    EXPECT_STREQ(&pv::dbsy_digi_oi_bdpt_tag(0)[0], "RK01SG02CT05");   // the element's address
    // Asking again changes nothing; another element gets the next slot.
    EXPECT_EQ(Db_putval(0xffff, rfct_mon_defr_oi, 2, 5), DB_AOK);
    EXPECT_EQ(pv::rfct_mon_defr_oi(1, 4), 1);
    EXPECT_EQ(Db_putval(0xffff, rfct_mon_defr_oi, 2, 6), DB_AOK);
    EXPECT_EQ(pv::rfct_mon_defr_oi(1, 5), 2);

    // Release.
    EXPECT_EQ(Db_putval(0xffdc, rfct_mon_defr_oi, 2, 5), DB_AOK);
    EXPECT_EQ(pv::rfct_mon_defr_oi(1, 4), 0);
    EXPECT_EQ(pv::dbsy_digi_oi_bdpt_num(0), 0xffdc);
    EXPECT_EQ(pv::boot_digi_pnum(0), 0);
    EXPECT_EQ(Db_putval(0xffdc, rfct_mon_defr_oi, 2, 5), DB_AOK);   // nothing to free

    // Global puts may not allocate.
    EXPECT_EQ(Gl_putval(0xffff, rfct_mon_defr_oi, 2, 7), DB_GLPUT);
    EXPECT_EQ(pv::rfct_mon_defr_oi(1, 6), 0);
}

TEST_F(DbPut, NoFreeSlotFailsAndCounts)
{
    // Circuits 1 and 2 of suction group 1, held by rack 1.
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = 1;
    pv::rfct_num_of_circuits(0) = 2;
    for (int s = 0; s < 255; ++s)
        pv::dbsy_nclass_ntype(1, s) = 0;   // every digital slot taken
    EXPECT_EQ(Db_putval(0xffff, rfct_mon_defr_oi, 1, 1), DB_BPALLO);
    EXPECT_EQ(Db_putval(0xffff, rfct_mon_defr_oi, 1, 2), DB_BPALLO);
    EXPECT_EQ(pv::erro_bp_alloc(), 10002);
    EXPECT_EQ(pv::rfct_mon_defr_oi(0, 0), 0);
}

TEST_F(DbPut, PointFormsWriteThroughTheirTables)
{
    pv::dbsy_digi_oi_bp_index(1, 2) = 9;   // node 2, point 3 is slot 9
    EXPECT_EQ(Db_putval(1, digi_current_value, 0, 2, 3), DB_AOK);
    EXPECT_EQ(pv::digi_current_value(8), 1);
    EXPECT_EQ(Db_putval(1, digi_current_value, 0, 5, 5), DB_BPCNFG);   // nothing there
    EXPECT_EQ(Db_putval(7, digi_current_value, 0xfffa, 2, 4, 6), DB_AOK);
    EXPECT_EQ(pv::digi_current_value(3), 7);
    EXPECT_EQ(pv::digi_current_value(5), 7);
}

// One point of a row with further dimensions names the element of the point's row by the indexes
// after it; without them (or with 0) the first element of the row, as before.  A global put
// sends the element's indexes with the point.
TEST_F(DbPut, PointFormReachesEveryElementOfThePointsRow)
{
    constexpr int32_t D = 7;
    sunk_keys.clear();
    Db_set_global_put_sink(Keep_global_put);
    struct Case {
        const char* what;
        DB_ARGS args;
        int32_t status;
        int32_t element;   // 0-based in the point's row, -1 none written
    } const cases[] = {
        {"the point alone: its first element", Db_args(DB_IDX_POINT, D), DB_AOK, 0},
        {"the point and 0: its first element", Db_args(DB_IDX_POINT, D, 0), DB_AOK, 0},
        {"the second slot", Db_args(DB_IDX_POINT, D, 2), DB_AOK, 1},
        {"the last slot", Db_args(DB_IDX_POINT, D, 3), DB_AOK, 2},
        {"beyond the row", Db_args(DB_IDX_POINT, D, 4), DB_DIM, -1},
        {"a marker is no element", Db_args(DB_IDX_POINT, D, DB_IDX_ALL), DB_DIM, -1},
    };
    int32_t value = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t k = 0; k < 3; ++k)
            pv::almm_digi_cyc_count(D - 1, k) = 0;
        ++value;
        sunk_keys.clear();
        EXPECT_EQ(Db_put_core(DB_CALL_GL_PUTVAL, DB_INT, &value, almm_digi_cyc_count, c.args), c.status);
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(pv::almm_digi_cyc_count(D - 1, k), k == c.element ? value : 0) << k;
        if (c.element < 0) {
            EXPECT_TRUE(sunk_keys.empty());
            continue;
        }
        int32_t got = 0;
        EXPECT_EQ(Db_get_core(DB_CALL_GETVAL, DB_INT, &got, almm_digi_cyc_count, c.args), DB_AOK);
        EXPECT_EQ(got, value);
        ASSERT_EQ(sunk_keys.size(), 1u);
        EXPECT_EQ(sunk_keys[0], (std::vector<int32_t>{3, static_cast<int32_t>(DB_IDX_POINT), D, c.element + 1}));
    }
    // A one-dimensional row takes nothing after the point.
    EXPECT_EQ(Db_putval(1, digi_current_value, DB_IDX_POINT, D, 3), DB_AOK);
    EXPECT_EQ(pv::digi_current_value(D - 1), 1);
}

TEST_F(DbPut, PutDefault)
{
    std::strcpy(&pv::rfsg_edited_name(0)[0], "x");
    std::strcpy(&pv::rfsg_edited_name(4)[0], "y");
    EXPECT_EQ(Db_putdefault(rfsg_edited_name, 0xffff), DB_AOK);
    char out[11];
    Db_gets(out, rfsg_edited_name, 5);
    EXPECT_STRNE(out, "y");   // the default (the suction-group rule's text)
    pv::rfsg_temp_range(2) = 77;
    EXPECT_EQ(Db_putdefault(rfsg_temp_range, 3), DB_AOK);
    EXPECT_EQ(pv::rfsg_temp_range(2), 20);
    EXPECT_EQ(Db_putdefault(999), DB_PNUM);
}

TEST_F(DbPut, WriteTrace)
{
    Set_db_error_report_level(100);
    Db_putval(3, rfsg_temp_range, 2);
    EXPECT_EQ(Console(), "rfsg_temp_range                  PIV (1102,2) = 3\n");
    Db_putval(101, rfsg_temp_target, 1);
    EXPECT_EQ(Console(), "ERROR(VAL): rfsg_temp_target                 PIV (1101,1) = 101\n");
    mon_writes = 0;
    Db_putval(3, rfsg_temp_range, 2);
    EXPECT_EQ(Console(), "");
}
