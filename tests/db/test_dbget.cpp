// Get engine: markers, point forms, failures and their defaults, error counters and the trace.
#include "db/dbget.h"
#include "db/dbcall.h"
#include "db/dbsel.h"
#include "db/dbtrace.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"
#include "host/host_console.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
using DbGet = QzDbTest;
}

TEST_F(DbGet, UndefinedNumberGivesZeroAndCountsBadPnum)
{
    EXPECT_EQ(Db_getval(999), 0);
    EXPECT_EQ(last_get_err, DB_PNUM);
    EXPECT_EQ(Db_getval(1020), 0);   // a gap in the list
    EXPECT_EQ(pv::erro_bad_pnum_count(), 2);
    EXPECT_EQ(pv::erro_latest_pnum(), 1020);
    EXPECT_EQ(pv::erro_latest_result_code(), DB_PNUM);
    EXPECT_EQ(pv::erro_latest_fnc(), 15);
}

TEST_F(DbGet, PlainIndexesReadTheElement)
{
    pv::raw::rfct_mlc_target(2, 39, 14) = -123;   // tenths
    EXPECT_EQ(Db_getval(rfct_mlc_target, 3, 40, 15), -12);
    EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_target, 3, 40, 15), -12.3f);
    float f = 0;
    EXPECT_EQ(Db_getf(&f, rfct_mlc_target, 3, 40, 15), DB_AOK);
    EXPECT_FLOAT_EQ(f, -12.3f);
    pv::refr_rebuild_patterns() = 7;
    EXPECT_EQ(Db_getval(refr_rebuild_patterns), 7);
}

TEST_F(DbGet, IndexOutOfRangeGivesDimAndDefault)
{
    // rfsg_temp_range: one dimension of 5 suction groups, default 2.0.
    struct Case {
        int32_t index;
    } cases[] = {{0}, {6}, {-1}, {0x7fff}};
    for (const Case& c : cases) {
        EXPECT_EQ(Db_getval(rfsg_temp_range, c.index), 2) << c.index;
        EXPECT_EQ(last_get_err, DB_DIM);
    }
    EXPECT_EQ(pv::erro_read_count(Db_parm_index(rfsg_temp_range)), 4);
    EXPECT_EQ(pv::erro_latest_dimensions(0), 0x7fff);
    // A missing index argument is index 0.
    EXPECT_EQ(Db_getval(rfsg_temp_range), 2);
    EXPECT_EQ(last_get_err, DB_DIM);
}

TEST_F(DbGet, RangesAllAndOrder)
{
    for (int sg = 0; sg < 5; ++sg)
        for (int ct = 0; ct < 40; ++ct)
            pv::raw::rfct_mon_defr_oi(sg, ct) = static_cast<uint8_t>(sg * 40 + ct);
    uint8_t buf[200] = {};
    EXPECT_EQ(Db_getb(buf, rfct_mon_defr_oi, 2, 0xfffe, 3, 7), DB_AOK);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(buf[i], 40 + 2 + i);
    EXPECT_EQ(buf[5], 0);

    // A range on the first dimension with a single index on the second, in index order.
    std::memset(buf, 0xAA, sizeof buf);
    EXPECT_EQ(Db_getb(buf, rfct_mon_defr_oi, 0xfffe, 2, 4, 10), DB_AOK);
    EXPECT_EQ(buf[0], 40 + 9);
    EXPECT_EQ(buf[1], 80 + 9);
    EXPECT_EQ(buf[2], 120 + 9);
    EXPECT_EQ(buf[3], 0xAA);

    EXPECT_EQ(Db_getb(buf, rfct_mon_defr_oi, 0xffff, 0xffff), DB_AOK);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(buf[i], i);

    // A reversed range fails and writes the default into the first byte only.
    std::memset(buf, 0xAA, sizeof buf);
    EXPECT_EQ(Db_getb(buf, rfct_mon_defr_oi, 1, 0xfffe, 7, 3), DB_DIM);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0xAA);
}

TEST_F(DbGet, SelectionVectors)
{
    pv::raw::rfct_mlc_target(1, 4, 2) = 55;
    DIMS_VECTOR v{};
    v[DK_SG] = 2;
    v[DK_CT] = 5;
    v[DK_CA] = 3;
    EXPECT_EQ(Db_getval(rfct_mlc_target, 0xfff9, v), 6);   // 5.5 rounds half away from zero
    EXPECT_EQ(last_get_err, DB_AOK);
    v[DK_CT] = 0;
    EXPECT_EQ(Db_getval(rfct_mlc_target, 0xfff9, v), 0);
    EXPECT_EQ(last_get_err, DB_DIM);
    EXPECT_EQ(Db_getval(rfct_mlc_target, 0xfff9, static_cast<DIMS_VECTOR*>(nullptr)), 0);
    EXPECT_EQ(last_get_err, DB_DIM);
}

TEST_F(DbGet, SingleValueCallsReturnTheFirstElement)
{
    pv::rfsg_temp_range(0) = 11;
    pv::rfsg_temp_range(1) = 22;
    EXPECT_EQ(Db_getval(rfsg_temp_range, 0xffff), 1);
    EXPECT_EQ(last_get_err, DB_AOK);
}

TEST_F(DbGet, TypeAndLanguageRefusals)
{
    char text[64];
    EXPECT_EQ(Db_get(0x95, text, rfsg_edited_name, 1), DB_TYPE);   // language 8
    EXPECT_EQ(Db_get(7, text, rfsg_edited_name, 1), DB_TYPE);
    EXPECT_EQ(Db_gets(text, rfsg_edited_name, 1), DB_AOK);
    EXPECT_EQ(Db_gets_in_lang(text, 7, rfsg_edited_name, 1), DB_AOK);
}

TEST_F(DbGet, RefusedNumberToTextZeroesOneBytePerElement)
{
    // Element k of a refused get into a text buffer is one zero byte at byte k, whatever the
    // stored width (here 2-byte words).
    char text[16];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(Db_get(DB_STRING, text, rfct_defr_dripdown_interval, 1, DB_IDX_RANGE, 1, 5), DB_TYPE);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(text[i], i < 5 ? 0 : 'x') << i;
}

namespace {
// Digital input slot 9 is point 3 of node 2 (kind "OI"), and circuit [1][4] monitors it.
void Wire_digital_point()
{
    pv::dbsy_digi_oi_bp_index(1, 2) = 9;      // node 2, point 3
    pv::digi_current_value(8) = 1;            // slot 9
    pv::raw::dbsy_digi_oi_bdpt_num(8) = 0x0203;    // an address: allocated and configured
    pv::raw::rfct_mon_defr_oi(0, 3) = 9;           // circuit 4 of suction group 1
}
}

TEST_F(DbGet, PointFormsReachTheSameSlot)
{
    Wire_digital_point();
    EXPECT_EQ(Db_getval(2, 0, 2, 3), 1);                        // selector 2 of kind 0
    EXPECT_EQ(Db_getval(digi_current_value, 0, 2, 3), 1);       // kind 0 and node, point
    EXPECT_EQ(Db_getval(digi_current_value, rfct_mon_defr_oi, 1, 4), 1);   // assignment
    EXPECT_EQ(Db_getval(digi_current_value, 0xfffc, 9), 1);     // the slot itself
    uint8_t b = 0;
    EXPECT_EQ(Db_agetb(&b, digi_current_value, rfct_mon_defr_oi, 1, 4), 9);   // the point number
    EXPECT_EQ(Db_cgetb(&b, digi_current_value, rfct_mon_defr_oi, 1, 4), 9);
    EXPECT_EQ(b, 1);
}

TEST_F(DbGet, PointListsInTheirOwnOrder)
{
    for (int s = 0; s < 10; ++s)
        pv::digi_current_value(s) = static_cast<uint8_t>(100 + s);
    uint8_t out[8] = {};
    EXPECT_EQ(Db_getb(out, digi_current_value, 0xfffc, 0xfffe, 2, 4), DB_AOK);
    EXPECT_EQ(out[0], 101);
    EXPECT_EQ(out[2], 103);
    const uint8_t list[] = {3, 7, 1, 5};
    EXPECT_EQ(Db_getb(out, digi_current_value, 0xfffb, list), DB_AOK);
    EXPECT_EQ(out[0], 106);
    EXPECT_EQ(out[1], 100);
    EXPECT_EQ(out[2], 104);
    EXPECT_EQ(Db_getb(out, digi_current_value, 0xfffa, 3, 9, 2, 6), DB_AOK);
    EXPECT_EQ(out[0], 108);
    EXPECT_EQ(out[1], 101);
    EXPECT_EQ(out[2], 105);
    // A list longer than the arguments, or a range past the slots, is refused.
    EXPECT_EQ(Db_getb(out, digi_current_value, 0xfffa, 5, 1, 2), DB_DIM);
    EXPECT_EQ(Db_getb(out, digi_current_value, 0xfffc, 0xfffe, 250, 256), DB_DIM);
    // A point number outside the slots is not allocated.
    EXPECT_EQ(Db_getb(out, digi_current_value, 0xfffa, 2, 1, 0), DB_BPALLO);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 0);   // the default
}

TEST_F(DbGet, UnallocatedPointIsAnAnswerForAssignedGets)
{
    Wire_digital_point();
    pv::raw::dbsy_digi_oi_bdpt_num(8) = 0xffdc;   // released
    uint8_t b = 0xAA;
    const int32_t errors = pv::erro_total_count();
    EXPECT_EQ(Db_agetb(&b, digi_current_value, rfct_mon_defr_oi, 1, 4), 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(last_get_err, DB_BPALLO);
    EXPECT_EQ(pv::erro_total_count(), errors);   // not recorded
    EXPECT_EQ(Db_getb(&b, digi_current_value, rfct_mon_defr_oi, 1, 4), DB_AOK);
    EXPECT_EQ(b, 1);
    // A configured get also wants an address.
    pv::raw::dbsy_digi_oi_bdpt_num(8) = 0;
    EXPECT_EQ(Db_cgetb(&b, digi_current_value, rfct_mon_defr_oi, 1, 4), 0);
    EXPECT_EQ(last_get_err, DB_BPCNFG);
    // An index table entry of 0: the point is not configured.
    EXPECT_EQ(Db_getval(digi_current_value, 0, 5, 5), 0);
    EXPECT_EQ(last_get_err, DB_BPCNFG);
}

TEST_F(DbGet, PointMismatches)
{
    EXPECT_EQ(Db_getval(digi_current_value, 17, 1, 1), 0);   // kind 17 has no index table
    EXPECT_EQ(last_get_err, DB_BPPNUM);
    EXPECT_EQ(Db_getval(2, 17, 1, 1), 0);   // 17 names nothing: the selector stays 2
    EXPECT_EQ(last_get_err, DB_PNUM);
    EXPECT_EQ(Db_getval(digi_current_value, rfsg_temp_range, 1), 0);   // not an assignment
    EXPECT_EQ(last_get_err, DB_BPPNUM);
    EXPECT_EQ(pv::erro_latest_pnum(), digi_current_value * 10000 + rfsg_temp_range);
}

TEST_F(DbGet, ReadCountStopsAt255)
{
    for (int i = 0; i < 300; ++i)
        Db_getval(rfsg_temp_range, 9);
    EXPECT_EQ(pv::erro_read_count(Db_parm_index(rfsg_temp_range)), 255);
    EXPECT_EQ(pv::erro_total_count(), 300);
}

// Counters and keys of failures hold at their largest values, whatever numbers a caller gives.
TEST_F(DbGet, ErrorCountersAndKeysSaturate)
{
    pv::erro_total_count() = INT32_MAX;
    pv::erro_bad_pnum_count() = INT32_MAX;
    EXPECT_EQ(Db_getval(99999), 0);
    EXPECT_EQ(pv::erro_total_count(), INT32_MAX);
    EXPECT_EQ(pv::erro_bad_pnum_count(), INT32_MAX);
    // A point selector with a number that names nothing: the key of the two numbers is cut.
    Db_getval(digi_current_value, INT32_MIN, 1);
    EXPECT_EQ(pv::erro_latest_pnum(), INT32_MAX);
}

// A range over the whole 32-bit span is counted wide: the trace shows the call, no overflow.
TEST_F(DbGet, TraceOfTheWidestRange)
{
    Set_db_error_report_level(100);
    int32_t buf[4] = {};
    Console();
    EXPECT_EQ(Db_geti(buf, rfct_defr_dripdown_interval, DB_IDX_RANGE, INT32_MIN, INT32_MAX), DB_DIM);
    EXPECT_EQ(Console().rfind("ERROR(DIM): rfct_defr_dripdown_interval      GETI(1311,RANGE(-2147483648,2147483647),", 0),
              0u);
    uint8_t bytes[16] = {};
    EXPECT_EQ(Db_getb(bytes, rfct_mon_defr_oi, DB_IDX_RANGE, INT32_MIN, INT32_MAX, DB_IDX_RANGE, INT32_MIN,
                      INT32_MAX), DB_DIM);
    EXPECT_NE(Console().find("GETB(1754,RANGE(-2147483648,2147483647),RANGE(-2147483648,2147483647)) ="),
              std::string::npos);
}

TEST_F(DbGet, DefaultFillByCallerType)
{
    const int32_t i = Db_parm_index(rfsg_temp_range);   // default 2.0
    int32_t v = 0;
    Db_fill_get_default(&v, 0, i, 1, DB_INT);
    EXPECT_EQ(v, 2);
    float f = 0;
    Db_fill_get_default(&f, 0, i, 1, DB_FLOAT);
    EXPECT_FLOAT_EQ(f, 2.0f);
    Db_fill_get_default(&v, 0, Db_parm_index(rfcp_sctn_start_speed), 1, DB_INT);   // 75.0
    EXPECT_EQ(v, 75);
    uint8_t b = 0xAA;
    Db_fill_get_default(&b, 0, Db_parm_index(glob_leak_shunt_cutin), 1, DB_BYTE);   // 3000
    EXPECT_EQ(b, 0);   // does not fit a byte
    char s[4] = {'x', 'x', 'x', 'x'};
    Db_fill_get_default(s, 0, -1, 1, DB_STRING);   // undefined: default 0, size 1
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[1], 'x');
}

TEST_F(DbGet, TraceOfAWatchedGet)
{
    Set_db_error_report_level(100);   // every parameter is watched at 100 by default
    for (int sg = 0; sg < 5; ++sg)
        for (int ct = 0; ct < 3; ++ct)
            pv::raw::rfct_mon_defr_oi(sg, ct) = static_cast<uint8_t>(ct + 1);
    uint8_t buf[16];
    Console();
    EXPECT_EQ(Db_getb(buf, rfct_mon_defr_oi, 0xffff, 0xfffe, 1, 3), DB_AOK);
    EXPECT_EQ(Console(), "rfct_mon_defr_oi                 GETB(1754,ALL,RANGE(1,3)) = 1 2 3 1 2 3 1 2 3 1...\n");

    EXPECT_EQ(Db_getval(rfsg_temp_range, 6), 2);
    EXPECT_EQ(Console(), "ERROR(DIM): rfsg_temp_range                  GEIV(1102,6) = 2\n");

    EXPECT_EQ(Db_getval(998), 0);
    EXPECT_EQ(Console(), "ERROR(BAD_PNUM): GEIV(998..)\n");

    // Reads are traced only while the read switch is on.
    mon_reads = 0;
    Db_getval(rfsg_temp_range, 6);
    EXPECT_EQ(Console(), "");
}

TEST_F(DbGet, FailuresAreTracedAtLevel50AndWatchLevelsDecide)
{
    Set_db_error_report_level(50);
    Db_getval(rfsg_temp_range, 1);
    EXPECT_EQ(Console(), "");   // a success at level 50: not watched enough
    Db_getval(rfsg_temp_range, 0);
    EXPECT_NE(Console().find("ERROR(DIM)"), std::string::npos);
    pv::raw::syst_param_monitor_level(Db_parm_index(rfsg_temp_range)) = 50;
    Db_getval(rfsg_temp_range, 1);
    EXPECT_EQ(Console(), "rfsg_temp_range                  GEIV(1102,1) = 2\n");
}

TEST_F(DbGet, SelectionSizeAndBounds)
{
    // A word parameter of 5 x 40: ALL suction groups, circuits 3 to 7.
    EXPECT_EQ(Db_selection_size(DB_WORD, rfct_defr_dripdown_interval, 0xffff, 0xfffe, 3, 7), 50u);
    EXPECT_EQ(Db_selection_size(DB_STRING, rfct_defr_dripdown_interval, 1, 1), 0u);
    EXPECT_EQ(Db_selection_size(DB_INT, rfsg_temp_range, 0xffff), 20u);
    EXPECT_EQ(Db_selection_size(DB_STRING, rfsg_edited_name, 2), 11u);
    EXPECT_EQ(Db_selection_size(DB_INT, rfsg_edited_name, 2), 0u);
    EXPECT_EQ(Db_selection_size(DB_WORD, rfct_defr_dripdown_interval, 0xfffe, 4, 2, 1), 0u);
    EXPECT_EQ(Db_selection_size(DB_BYTE, digi_current_value, 0xfffc, 0xfffe, 10, 19), 10u);
    EXPECT_EQ(Db_selection_size(DB_BYTE, 999), 0u);

    int32_t first[3], last[3];
    EXPECT_EQ(Db_selection_bounds(first, last, rfct_mlc_target, 2, 0xfffe, 4, 6, 0xffff), 45);
    EXPECT_EQ(first[0], 2);
    EXPECT_EQ(first[1], 4);
    EXPECT_EQ(first[2], 1);
    EXPECT_EQ(last[1], 6);
    EXPECT_EQ(last[2], 15);
    EXPECT_EQ(Db_selection_bounds(first, last, rfct_mlc_target, 2, 0xfffe, 4, 2, 1), 0);
    EXPECT_EQ(Db_selection_bounds(first, last, refr_rebuild_patterns), 1);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(Db_selection_bounds(first, last, digi_current_value, 0xffff), 0);
}

TEST_F(DbGet, IndexSteppingAndComparison)
{
    const int32_t first[3] = {1, 1, 0}, last[3] = {2, 3, 0};
    int32_t at[3] = {1, 1, 0};
    std::string seen;
    char step[16];
    while (Db_index_next(at, first, last)) {
        std::snprintf(step, sizeof step, "(%d,%d)", at[0], at[1]);
        seen += step;
    }
    EXPECT_EQ(seen, "(1,2)(1,3)(2,1)(2,2)(2,3)");
    EXPECT_EQ(at[0], 1);
    EXPECT_EQ(at[1], 1);

    const int32_t idx[3] = {1, 5, 0};
    const uint8_t lim1[3] = {1, 4, 9}, lim2[3] = {1, 5, 0}, lim3[3] = {2, 0, 0};
    EXPECT_EQ(Db_index_cmp(idx, lim1), 1);
    EXPECT_EQ(Db_index_cmp(idx, lim2), 0);
    EXPECT_EQ(Db_index_cmp(idx, lim3), -1);

    const int32_t i = Db_parm_index(rfct_mlc_target);
    EXPECT_EQ(Db_last_element_addr(i), &pv::rfct_mlc_target(4, 39, 14));
}

TEST_F(DbGet, RelativeVectorIndexOnTheLastDimension)
{
    // Under 0xfff8 the last dimension takes the n-th entry of its kind: for suction groups the
    // group in slot n of the vector's rack.
    pv::refr_sctn_grp_index(1, 2) = 4;   // rack 2, slot 3 holds suction group 4
    pv::rfsg_temp_range(3) = 77;
    DIMS_VECTOR v{};
    v[DK_RK] = 2;
    EXPECT_EQ(Db_getval(rfsg_temp_range, 0xfff8, v, 3), 8);
    EXPECT_EQ(last_get_err, DB_AOK);
    EXPECT_EQ(Db_getval(rfsg_temp_range, 0xfff8, v, 4), 2);   // an empty slot
    EXPECT_EQ(last_get_err, DB_DIM);
    // With n of 0 the vector's own entry is used.
    v[DK_SG] = 4;
    EXPECT_EQ(Db_getval(rfsg_temp_range, 0xfff8, v, 0), 8);
}

TEST_F(DbGet, EveryPlainNumberReadsAlikeOnTheDirectAndTheGeneralPath)
{
    // Every number parameter that is not point-indexed, its storage filled with a pattern, read
    // in every number type through single elements, whole dimensions and failing indexes: the
    // same bytes, result and status whether the direct path answers or the general one does (a
    // running trace keeps every call on the general path; at level 1 it prints nothing).
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        if (d.storage && d.elem_type <= DB_INT)
            for (uint32_t b = 0; b < Db_parm_elements(i) * d.elem_size; ++b)
                static_cast<uint8_t*>(d.storage)[b] = static_cast<uint8_t>(b * 37 + i * 11 + 0x5b);
    }
    // No parameter watched: the trace at level 1 stays silent.
    const int32_t levels = Db_parm_index(syst_param_monitor_level);
    std::memset(parm_def[levels].storage, 0, Db_parm_elements(levels) * parm_def[levels].elem_size);
    struct CALL {
        int32_t code, type;
    } calls[] = {{DB_CALL_GETB, DB_BYTE}, {DB_CALL_GETW, DB_WORD}, {DB_CALL_GETF, DB_FLOAT},
                 {DB_CALL_GETT, DB_SWORD}, {DB_CALL_GETI, DB_INT},   {DB_CALL_GETVAL, DB_INT},
                 {DB_CALL_GETFVAL, DB_FLOAT}};
    // Index forms: 1 the first, 2 the last, 3 the middle, 4 the last dimension whole, 5 every
    // dimension whole, 6 the first dimension whole, 7 one past the last, 8 a missing index.
    constexpr int FORMS = 8;
    int compared = 0;
    mon_reads = 1;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        if (!d.storage || d.elem_type > DB_INT || d.point_role == POINT_ROLE_INDEXED)
            continue;
        for (int form = 1; form <= FORMS; ++form) {
            DB_ARGS args{};
            for (int k = 0; k < d.num_dims; ++k) {
                const int32_t count = Db_dim_count(d, k);
                const int32_t last = k == d.num_dims - 1;
                const int32_t index[FORMS + 1] = {0, 1, count, (count + 1) / 2, last ? 0xffff : 1, 0xffff,
                                                  k == 0 ? 0xffff : 1, count + 1, 1};
                if (!(form == FORMS && last))
                    args.Add_number(index[form]);
            }
            for (const CALL& c : calls) {
                uint8_t direct[2048], general[2048];
                std::memset(direct, 0xEE, sizeof direct);
                std::memset(general, 0xEE, sizeof general);
                if (Db_parm_elements(i) * 4 > sizeof direct)
                    continue;
                iPcMon = 0;
                const int32_t rd = Db_get_core(c.code, c.type, direct, d.pnum, args);
                const int32_t ed = last_get_err;
                iPcMon = 1;
                const int32_t rg = Db_get_core(c.code, c.type, general, d.pnum, args);
                const int32_t eg = last_get_err;
                iPcMon = 0;
                ASSERT_EQ(rd, rg) << Db_parm_name(i) << " form " << form << " call " << c.code;
                ASSERT_EQ(ed, eg) << Db_parm_name(i) << " form " << form << " call " << c.code;
                ASSERT_EQ(std::memcmp(direct, general, sizeof direct), 0)
                    << Db_parm_name(i) << " form " << form << " call " << c.code;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_EQ(Console(), "");
}
