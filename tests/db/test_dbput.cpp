// Put engine: families, limits, change actions and the written flag, global queueing, point
// allocation and release.
#include "db/dbcall.h"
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
        pv::dbsy_nclass_ntype(1, s) = BDPT_KIND_OI;   // every digital slot taken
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

namespace {
// What a put handed to the sink: its index key and the value's first four bytes (the element's
// size of them are the value).
struct SUNK {
    std::vector<int32_t> key;
    uint8_t value[4];
};
std::vector<SUNK> sunk;
void Keep_global_value(const void* v, int32_t, int32_t count, uint16_t i1, uint16_t i2, uint16_t i3, uint16_t i4)
{
    SUNK s{{count}, {}};
    const uint16_t idx[4] = {i1, i2, i3, i4};
    for (int32_t k = 0; k < count && k < 4; ++k)
        s.key.push_back(idx[k]);
    std::memcpy(s.value, v, sizeof s.value);
    sunk.push_back(s);
}

// What one put left behind: its result, the parameter's storage, its change count and error
// count, and what reached the sink.
struct PUT_OUTCOME {
    int32_t result;
    std::vector<uint8_t> storage;
    uint16_t changes;
    int32_t errors;
    std::vector<SUNK> sunk;
};
}

TEST_F(DbPut, EveryPlainNumberWritesAlikeOnTheDirectAndTheGeneralPath)
{
    // Every number parameter that is not point-indexed and has no change action, marked for the
    // change count, written through single elements, a whole dimension and failing indexes,
    // with a value inside its limits, one above them and its default, as a byte, a word, a
    // float, a signed word or an int, by the plain, the global or the forced call: the same
    // result, storage, change
    // count, error count and queued change whether the direct path answers or the general one
    // does (a running trace keeps every call on the general path; at level 0 with no parameter
    // watched it prints nothing).
    const int32_t levels = Db_parm_index(syst_param_monitor_level);
    std::memset(parm_def[levels].storage, 0, Db_parm_elements(levels) * parm_def[levels].elem_size);
    Db_set_global_put_sink(Keep_global_value);
    const int32_t codes[] = {DB_CALL_PUTVAL, DB_CALL_GL_PUT, DB_CALL_P81_PUT};
    const int32_t types[] = {DB_BYTE, DB_WORD, DB_FLOAT, DB_SWORD, DB_INT};
    constexpr int TYPES = sizeof types / sizeof types[0];
    // Index forms: 1 the first, 2 the last, 3 the last dimension whole, 4 one past the last.
    constexpr int FORMS = 4;
    int compared = 0, calls = 0;
    std::vector<uint8_t> src;
    PUT_OUTCOME out[2];
    mon_writes = 1;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        if (i == levels || !d.storage || d.elem_type > DB_INT || d.point_role == POINT_ROLE_INDEXED ||
            d.change_action || Db_parm_elements(i) * d.elem_size > 4096)
            continue;
        pv::quik_prl(i) = 1;
        uint8_t* storage = static_cast<uint8_t*>(d.storage);
        const size_t bytes = Db_parm_elements(i) * d.elem_size;
        for (size_t b = 0; b < bytes; ++b)
            storage[b] = static_cast<uint8_t>(b * 29 + i * 7 + 0x33);
        const std::vector<uint8_t> before(storage, storage + bytes);
        for (int form = 1; form <= FORMS; ++form) {
            DB_ARGS args{};
            for (int k = 0; k < d.num_dims; ++k) {
                const int32_t count = Db_dim_count(d, k);
                const bool last = k == d.num_dims - 1;
                const int32_t index[FORMS + 1] = {0, 1, count, last ? 0xffff : 1, count + 1};
                args.Add_number(index[form]);
            }
            // Numbers on the stored scale: inside the limits, above them, the default.
            const int64_t numbers[] = {(static_cast<int64_t>(d.min_value) + d.max_value) / 2,
                                       static_cast<int64_t>(d.max_value) + 1, d.default_value};
            for (int64_t n : numbers) {
                // Every numeric caller type meets every stored type through the direct path's
                // plain converters and the general path's own.  Types and calls take turns, so
                // that the parameters meet every pair.
                const int32_t type = types[calls % TYPES];
                const int32_t code = codes[calls / TYPES % 3];
                ++calls;
                // The value once for every element a buffer put of a whole dimension reads.
                uint8_t value[4] = {};
                if (type == DB_FLOAT) {
                    const float f = static_cast<float>(d.elem_type == DB_FLOAT ? n / 10.0 : n);
                    std::memcpy(value, &f, sizeof f);
                } else {
                    const int32_t v = static_cast<int32_t>(d.elem_type == DB_FLOAT ? n / 10 : n);
                    std::memcpy(value, &v, sizeof v);   // little-endian: a narrower type takes the low bytes
                }
                const size_t width = type == DB_BYTE ? 1 : type == DB_WORD || type == DB_SWORD ? 2 : 4;
                src.resize(width * Db_parm_elements(i));
                for (size_t at = 0; at < src.size(); at += width)
                    std::memcpy(&src[at], value, width);
                for (int general = 0; general < 2; ++general) {
                    std::memcpy(storage, before.data(), bytes);
                    pv::quik_prc(i) = 0;
                    pv::set::erro_write_count(i, 0);   // the count stops at 255
                    sunk.clear();
                    iPcMon = general;
                    out[general].result = Db_put_core(code, type, src.data(), d.pnum, args);
                    iPcMon = 0;
                    out[general].storage.assign(storage, storage + bytes);
                    out[general].changes = pv::quik_prc(i);
                    out[general].errors = pv::erro_write_count(i);
                    out[general].sunk = sunk;
                }
                const auto where = [&] {
                    return std::string(Db_parm_name(i)) + " form " + std::to_string(form) + " type " +
                           std::to_string(type) + " code " + std::to_string(code) + " value " + std::to_string(n);
                };
                ASSERT_EQ(out[0].result, out[1].result) << where();
                ASSERT_EQ(out[0].storage, out[1].storage) << where();
                ASSERT_EQ(out[0].changes, out[1].changes) << where();
                ASSERT_EQ(out[0].errors, out[1].errors) << where();
                ASSERT_EQ(out[0].sunk.size(), out[1].sunk.size()) << where();
                for (size_t s = 0; s < out[0].sunk.size(); ++s) {
                    ASSERT_EQ(out[0].sunk[s].key, out[1].sunk[s].key) << where();
                    ASSERT_EQ(std::memcmp(out[0].sunk[s].value, out[1].sunk[s].value, d.elem_size), 0) << where();
                }
                ++compared;
            }
        }
        std::memcpy(storage, before.data(), bytes);
        pv::quik_prl(i) = 0;
        pv::quik_prc(i) = 0;
        pv::set::erro_write_count(i, 0);
    }
    mon_writes = 0;
    EXPECT_GT(compared, 10000);
    EXPECT_EQ(Console(), "");
}
