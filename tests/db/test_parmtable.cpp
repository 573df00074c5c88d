/*
 * Checks the parameter table against the functions and memory that depend on it. A test usually
 * turns a parameter number into a row through Row, reads that row in parm_def, and compares it
 * with stated values or with the bytes that the typed pv accessors reach. The database memory and
 * the working memory are globals shared by these checks, so tests that write through accessors set
 * those elements to zero again at their end. Accessor indexes count from 0, while the put calls
 * and the dimension vectors count from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

namespace {

// Passes the look-up result on unchanged, so an undefined number gives a negative value that must
// not index parm_def. Callers pass defined numbers or test the result first.
int32_t Row(int32_t pnum)
{
    return Db_parm_index(pnum);
}

// Multiplies the bytes of one element by the number of elements. For octl_generic_value that is 4
// * 120 * 300 = 144000; a row without dimensions counts as one element.
uint32_t Full_size(int32_t row)
{
    return parm_def[row].elem_size * Db_parm_elements(row);
}

// The lower bound is the body, not the memory base, so bytes in front of the body count as
// outside. A range may end exactly at the end of the memory.
bool In_database_memory(const void* p, uint32_t size)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return b >= db_memory.body && b + size <= Db_mem_base() + DB_MEMORY_SIZE;
}

// The end of the range may touch the end of the working memory. With size 1 this becomes a test of
// a single address.
bool In_working_memory(const void* p, uint32_t size)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return b >= db_work && b + size <= db_work + DB_WORK_SIZE;
}

class ParmTable : public QzDbTest {};

TEST_F(ParmTable, RowsAscendAndTheMapAgrees)
{
    ASSERT_EQ(PARM_DEF_COUNT, 3302);
    EXPECT_EQ(parm_def[0].pnum, parm_addr);
    EXPECT_EQ(parm_def[PARM_DEF_COUNT - 1].pnum, end_of_db);
    // Strict ascent also rules out duplicate numbers. Without it a missing number would have no
    // single insertion point, and the checks below would mean nothing.
    for (int i = 1; i < PARM_DEF_COUNT; ++i)
        ASSERT_LT(parm_def[i - 1].pnum, parm_def[i].pnum) << "row " << i;
    for (int32_t n = PNUM_MAP_FIRST; n <= PNUM_MAP_LAST; ++n) {
        const int32_t e = Db_parm_index(n);
        if (e >= 0) {
            ASSERT_EQ(parm_def[e].pnum, n);
        } else {
            // A miss is the complement of the insertion point: -21 gives 20. The complement keeps
            // insertion point 0 apart from a hit on row 0, because it is returned as -1.
            const int32_t ins = ~e;
            // The insertion point must have a larger number on its right and a smaller one on its
            // left; at either end of the table only one neighbour exists.
            ASSERT_TRUE(ins == PARM_DEF_COUNT || parm_def[ins].pnum > n) << n;
            ASSERT_TRUE(ins == 0 || parm_def[ins - 1].pnum < n) << n;
        }
    }
}

TEST_F(ParmTable, NumberLookUp)
{
    // Misses below the first row give ~0 = -1, even for a negative number. A miss above the last
    // row gives ~3302 = -3303, so callers must test the sign before using the result.
    const std::pair<int32_t, int32_t> cases[] = {
        {999, -1},
        {-5, -1},
        {1000, 0},
        {1019, 19},
        {1020, -21},               // undefined: the row of 1021 is its insertion point
        {1021, 20},
        {9899, PARM_DEF_COUNT - 1},
        {9900, -(PARM_DEF_COUNT + 1)},
        {9306, ~(PARM_DEF_COUNT - 1)},   // between the last two rows
    };
    for (const auto& [pnum, expected] : cases)
        EXPECT_EQ(Db_parm_index(pnum), expected) << pnum;
}

TEST_F(ParmTable, SpotChecksOfRows)
{
    struct Case {
        int32_t pnum;
        const char* name;
        uint8_t elem_type;
        uint8_t elem_size;
        std::vector<uint8_t> dims;
        // Bytes of the whole row, all elements included, not of one element.
        uint32_t size;
    };
    const Case cases[] = {
        {1000, "parm_addr", DB_INT, 4, {DK_PARAM}, 3400 * 4},
        {1011, "refr_sctn_grp_index", DB_BYTE, 1, {DK_RK, DK_SG}, 25},
        {1101, "rfsg_temp_target", DB_FLOAT, 2, {DK_SG}, 10},
        {1119, "rfsg_name", DB_STRING, 16, {DK_SG}, 80},
        {1041, "refr_suct_dewpt", DB_ARRAY, 12, {}, 12},
        {1128, "rfsg_roc_accum_limit", DB_SWORD, 2, {DK_SG}, 10},
        {1287, "rfct_mlc_target", DB_FLOAT, 2, {DK_SG, DK_CT, DK_CA}, 6000},
        {4220, "octl_generic_value", DB_INT, 4, {DK_OCTL, DK_GPARM}, 144000},
        {4345, "octl_emon_cur_kw", DB_FLOAT, 4, {DK_OCTL}, 480},
        {4607, "digi_current_value", DB_BYTE, 1, {DK_DIGI}, 255},
        {4741, "dbsy_digi_oi_bp_index", DB_BYTE, 1, {DK_QZCND, DK_OIPT}, 99 * 16},
        {9039, "hist_archead", DB_BYTE, 1, {DK_2, DK_250, DK_LPLEN}, 2 * 250 * 512},
        {9899, "end_of_db", DB_BYTE, 1, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t row = Row(c.pnum);
        // This must stop the test, since a negative row would index in front of parm_def on the
        // next line.
        ASSERT_GE(row, 0);
        const PARM_DEF& d = parm_def[row];
        EXPECT_STREQ(Db_parm_name(row), c.name);
        EXPECT_EQ(d.elem_type, c.elem_type);
        EXPECT_EQ(d.elem_size, c.elem_size);
        // Compared before the loop so that the kinds below are read against the right number of
        // dimensions.
        ASSERT_EQ(d.num_dims, c.dims.size());
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(d.dim_kind[k], k < c.dims.size() ? c.dims[k] : 0);
        EXPECT_EQ(Full_size(row), c.size);
    }
    // Names from the second list start at row 2000.
    EXPECT_STREQ(Db_parm_name(PARM_NAME_SPLIT_ROW - 1),
                 parm_names1 + parm_def[PARM_NAME_SPLIT_ROW - 1].name_off);
    // The offset starts again at 0 here because from this row on it counts from parm_names2. The
    // row before it still counts from parm_names1, so using the wrong list would give an unrelated
    // name.
    EXPECT_EQ(parm_def[PARM_NAME_SPLIT_ROW].name_off, 0);
    EXPECT_STREQ(Db_parm_name(PARM_NAME_SPLIT_ROW), parm_names2);
}

TEST_F(ParmTable, StatedFields)
{
    const PARM_DEF& t = parm_def[Row(rfsg_temp_target)];
    EXPECT_EQ(t.min_value, -500);
    EXPECT_EQ(t.max_value, 1000);
    EXPECT_EQ(t.type_row, 18);   // F2DEGF
    EXPECT_EQ(parm_def[Row(syst_dst_fb_month)].default_value, 10);
    EXPECT_EQ(parm_def[Row(syst_mmiunits_pres)].default_value, 1);
    EXPECT_EQ(parm_def[Row(syst_mmiunits_temp)].default_value, 3);
    EXPECT_EQ(parm_def[Row(refr_refrigerant)].max_value, 38);
    EXPECT_EQ(parm_def[Row(refr_refrigerant)].default_value, 3);

    const PARM_DEF& idx = parm_def[Row(dbsy_octl_gn_bp_index)];
    EXPECT_EQ(idx.point_role, POINT_ROLE_INDEX_TABLE);
    // The expected value is a kind number, so the stored kind goes through Bdpt_kind_number before
    // the comparison.
    EXPECT_EQ(Bdpt_kind_number(idx.point_kind), 16);
    EXPECT_EQ(parm_def[Row(dbsy_cal_bp_index)].point_role, POINT_ROLE_NONE);
    const PARM_DEF& a = parm_def[Row(rfct_mon_defr_oi)];
    EXPECT_EQ(a.point_role, POINT_ROLE_ASSIGN);
    EXPECT_EQ(Bdpt_kind_number(a.point_kind), 0);
    EXPECT_EQ(a.value_class, VALUE_CLASS_DIGITAL);
    const PARM_DEF& v = parm_def[Row(octl_case_temp)];
    EXPECT_EQ(v.point_role, POINT_ROLE_INDEXED);
    // An indexed parameter has a role but no kind of its own, which is why RelativeSelectors
    // expects a selector combined with it to stay unreplaced.
    EXPECT_EQ(v.point_kind, POINT_KIND_NONE);
    EXPECT_EQ(v.value_class, VALUE_CLASS_NODE);

    EXPECT_STREQ(static_cast<const char*>(parm_def[Row(hvac_ct_addr)].ext), "AH%02dCT00");
    // Comparing with the full mask requires both bits; a plain non-zero test would pass with just
    // one of them set.
    EXPECT_EQ(parm_def[Row(octl_generic_value)].store_class & 0x11, 0x11);
    EXPECT_TRUE(parm_def[Row(mst_alog_ref_num)].mem_class & MEMC_H);
}

TEST_F(ParmTable, StatedLimitsAndDefaultsHoldAtThePutEngine)
{
    // After a clear each row holds its stated default; the put engine keeps to the stated
    // limits, and the default is accepted even where it lies outside them (0 logged off, 255
    // no peer).
    EXPECT_EQ(pv::syst_bool_algo_interval(), 15);   // a pass interval, used as a divisor
    EXPECT_EQ(pv::audt_next_bnum(), 1);
    EXPECT_EQ(pv::dbsy_bp_iotyp(), 20);
    // Index 0 here is the element that the put cases below address as index 1.
    EXPECT_EQ(pv::refr_mntr_phloss_enabl(0), 1);
    EXPECT_EQ(pv::syst_allow_unauth_man_defr(), 1);
    EXPECT_EQ(pv::syst_auth_kr_count(), 1);
    EXPECT_EQ(pv::syst_auth_kr_level_count(), 3);
    // This is the element of the cases with index 2. Its default 255 lies above 94, the highest
    // ordinary value those cases accept.
    EXPECT_EQ(pv::syst_uconn_info(1), 255);
    struct Case {
        int32_t pnum;
        int32_t index;   // 1-based, 0 for a parameter without dimensions
        int32_t value;
        int32_t status;
    };
    // The defaults are read before this point because accepted puts replace them. The pairs sit on
    // both sides of a limit, such as 3000 and 3001, and 257 for syst_auth_acct_level is refused at
    // 256 only in the ordinary range's neighbour, as 0 and 255 show the default exception
    // elsewhere.
    const Case cases[] = {
        {syst_bool_algo_interval, 0, 0, DB_VAL},   {syst_bool_algo_interval, 0, 1, DB_AOK},
        {syst_lite_algo_interval, 0, 0, DB_VAL},   {syst_cond_algo_interval, 0, 0, DB_VAL},
        {syst_auth_acct_level, 1, 256, DB_VAL},    {syst_auth_acct_level, 1, 257, DB_AOK},
        {syst_auth_acct_level, 1, 0, DB_AOK},
        {syst_auth_kr_count, 0, 21, DB_VAL},       {syst_auth_kr_count, 0, 20, DB_AOK},
        {syst_auth_kr_level_count, 0, 2, DB_VAL},  {syst_auth_kr_level_count, 0, 7, DB_AOK},
        {audt_next_bnum, 0, 3001, DB_VAL},         {audt_next_bnum, 0, 0, DB_VAL},
        {audt_next_bnum, 0, 3000, DB_AOK},
        {dbsy_bp_iotyp, 0, 22, DB_VAL},            {dbsy_bp_iotyp, 0, 21, DB_AOK},
        {refr_mntr_phloss_enabl, 1, 2, DB_VAL},    {refr_mntr_phloss_enabl, 1, 0, DB_AOK},
        {syst_uconn_info, 2, 95, DB_VAL},          {syst_uconn_info, 2, 94, DB_AOK},
        {syst_uconn_info, 2, 255, DB_AOK},
    };
    for (const Case& c : cases) {
        // Index 0 selects the put call without an index argument, which is free to serve as a
        // marker because real indexes start at 1.
        const int32_t status =
            c.index ? Db_putval(c.value, c.pnum, c.index) : Db_putval(c.value, c.pnum);
        EXPECT_EQ(status, c.status) << Db_parm_name(Row(c.pnum)) << " = " << c.value;
    }
}

TEST_F(ParmTable, EveryRowIsConsistent)
{
    for (int i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        SCOPED_TRACE(Db_parm_name(i));
        ASSERT_LE(d.num_dims, 3);
        // Unused kinds must be 0, the NONE kind, whose count is 1.
        for (int k = d.num_dims; k < 3; ++k)
            ASSERT_EQ(d.dim_kind[k], 0);
        ASSERT_LE(d.elem_type, DB_ARRAY);
        ASSERT_LE(d.elem_size, 64);
        ASSERT_LE(d.min_value, d.max_value);
        ASSERT_EQ(d.get_hook, nullptr);
        // The type row of a float depends on its stored size: 15 to 29 for two bytes, 30 to 34 for
        // four. The two-byte rfsg_temp_target with type row 18 fits the first range.
        if (d.elem_type == DB_FLOAT) {
            ASSERT_TRUE(d.elem_size == 2 ? d.type_row >= 15 && d.type_row <= 29
                                         : d.type_row >= 30 && d.type_row <= 34);
        }
    }
}

TEST_F(ParmTable, StorageLiesInsideItsMemoryWithoutOverlap)
{
    // Start address and size in bytes of each row, gathered from both memories so that one sorted
    // pass can find overlaps.
    std::vector<std::pair<const unsigned char*, uint32_t>> places;
    for (int i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        const uint32_t size = Full_size(i);
        SCOPED_TRACE(Db_parm_name(i));
        // Both marks must be absent; either one alone moves the row into the working memory.
        const bool static_row = !(d.mem_class & MEMC_R) && !(d.store_class & STORC_HEAP);
        // Static rows live in the database memory, the others in the working memory.
        if (static_row) {
            ASSERT_TRUE(In_database_memory(d.storage, size));
        } else {
            ASSERT_TRUE(In_working_memory(d.storage, size));
        }
        const auto addr = reinterpret_cast<uintptr_t>(d.storage);
        // Alignment follows the type that is read at once, not the element size: a 16-byte string
        // needs only 1, while a two-byte float needs 2.
        const uint32_t width = d.elem_type == DB_FLOAT ? d.elem_size
                               : d.elem_type == DB_WORD || d.elem_type == DB_SWORD ? 2
                               : d.elem_type == DB_INT ? 4 : 1;
        ASSERT_EQ(addr % width, 0u);
        places.emplace_back(static_cast<const unsigned char*>(d.storage), size);
    }
    // Pairs sort by address first, so comparing each range with the next one is enough. Two
    // non-empty rows at the same address fail, while ranges that merely touch pass.
    std::sort(places.begin(), places.end());
    for (size_t k = 1; k < places.size(); ++k)
        ASSERT_LE(places[k - 1].first + places[k - 1].second, places[k].first);
    // The first row begins the database, the heap begins 4 bytes behind the last row.
    EXPECT_EQ(parm_def[0].storage, db_memory.body);
    // The last row is one byte long, yet the heap starts 4 bytes after its address, so the
    // distance is not the row's size.
    EXPECT_EQ(static_cast<unsigned char*>(parm_def[PARM_DEF_COUNT - 1].storage) + 4,
              Db_mem_base() + DB_HEAP_START);
    EXPECT_LE(DB_HEAP_START, DB_MEMORY_SIZE);
}

TEST_F(ParmTable, TypedAccessorsReachTheStorage)
{
    pv::refr_sctn_grp_index(2, 3) = 7;
    const auto* base = static_cast<const uint8_t*>(parm_def[Row(refr_sctn_grp_index)].storage);
    // The last index runs fastest: with 5 slots per rack, element (2, 3) is at byte 2 * 5 + 3 =
    // 13.
    EXPECT_EQ(base[2 * 5 + 3], 7);
    EXPECT_EQ(pv::ptr::refr_sctn_grp_index(), base);
    pv::refr_sctn_grp_index(2, 3) = 0;

    // The raw accessor gives the stored 16-bit integer of a two-byte float row, so the value can
    // be compared without scaling.
    pv::raw::rfct_mlc_target(1, 2, 3) = -25;
    const auto* t = static_cast<const int16_t*>(parm_def[Row(rfct_mlc_target)].storage);
    // With 40 and 15 as the inner counts, (1, 2, 3) lands at (1 * 40 + 2) * 15 + 3 = 633, counted
    // in 16-bit elements.
    EXPECT_EQ(t[(1 * 40 + 2) * 15 + 3], -25);
    pv::raw::rfct_mlc_target(1, 2, 3) = 0;

    std::strcpy(pv::rfsg_name(4), "Low temp");
    EXPECT_STREQ(static_cast<const char*>(parm_def[Row(rfsg_name)].storage) + 4 * 16, "Low temp");
    // Clears the full 16 bytes, not just the text. This works because the accessor returns a
    // reference to the array, so sizeof sees the array and not a pointer.
    std::memset(pv::rfsg_name(4), 0, sizeof pv::rfsg_name(4));
    EXPECT_EQ(sizeof pv::rfsg_name(0), 16u);
}

// A copy of the database memory and the working memory, to show that a call changed neither.
struct STORAGE_COPY {
    std::unique_ptr<unsigned char[]> memory{new unsigned char[sizeof db_memory]};
    std::unique_ptr<unsigned char[]> work{new unsigned char[DB_WORK_SIZE]};
    // The copy is taken on construction, so the object must exist before the call that is being
    // watched.
    STORAGE_COPY()
    {
        std::memcpy(memory.get(), &db_memory, sizeof db_memory);
        std::memcpy(work.get(), db_work, DB_WORK_SIZE);
    }
    // Compares whole blocks, so a stray write is noticed even in bytes that belong to no row.
    bool Same() const
    {
        return std::memcmp(memory.get(), &db_memory, sizeof db_memory) == 0 &&
               std::memcmp(work.get(), db_work, DB_WORK_SIZE) == 0;
    }
};

TEST_F(ParmTable, AccessorsKeepOutOfRangeIndexesAwayFromTheStorage)
{
    // Each case asks an accessor for an element that does not exist and gives the slot it got.
    struct Case {
        const char* what;
        // A function rather than a pointer, so that each call asks the accessor again and its
        // effect on the fault counter and on the returned slot can be seen.
        std::function<unsigned char*()> slot;
        size_t size;
    };
    // Takes the element by reference, which lets the same helper serve numbers, text arrays and
    // records.
    const auto bytes = [](auto& ref) { return reinterpret_cast<unsigned char*>(&ref); };
    // Some cases have a flat position that is inside the row: (0, 5) would be byte 5, the element
    // (1, 0), and (0, 40, 0) would be element 600 of 3000. Checking only the flat position would
    // let them through, so each index needs its own bound.
    const Case cases[] = {
        {"one past the last", [&] { return bytes(pv::refr_rack_exists(5)); }, 1},
        {"negative", [&] { return bytes(pv::refr_rack_exists(-1)); }, 1},
        {"lowest int", [&] { return bytes(pv::anlg_current_value(INT32_MIN)); }, 2},
        {"second index over, inside the row",
         [&] { return bytes(pv::refr_sctn_grp_index(0, 5)); }, 1},
        {"first index over", [&] { return bytes(pv::refr_sctn_grp_index(5, 0)); }, 1},
        {"middle index over, flat position inside the row",
         [&] { return bytes(pv::raw::rfct_mlc_target(0, 40, 0)); }, 2},
        {"last index negative", [&] { return bytes(pv::raw::rfct_mlc_target(1, 1, -1)); }, 2},
        {"int row", [&] { return bytes(pv::raw::octl_generic_value(120, 0)); }, 4},
        {"text", [&] { return bytes(pv::rfsg_name(5)); }, 16},
        {"widest record", [&] { return bytes(pv::octl_dm_current_value(-7)); }, 53},
        {"index table", [&] { return bytes(pv::dbsy_octl_gn_bp_index(199)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken afresh for each case and before the accessor runs, so a difference belongs to this
        // case.
        const STORAGE_COPY before;
        const uint32_t faults = pv::index_faults;
        unsigned char* p = c.slot();
        // The counter is compared with its earlier value, since it keeps growing from case to
        // case.
        EXPECT_EQ(pv::index_faults, faults + 1);
        EXPECT_FALSE(In_database_memory(p, 1));
        EXPECT_FALSE(In_working_memory(p, 1));
        std::memset(p, 0xa5, c.size);            // a write through the bad index
        EXPECT_TRUE(before.Same());
        // The next bad index reads 0, not what the last one wrote.
        unsigned char* q = c.slot();
        for (size_t k = 0; k < c.size; ++k)
            ASSERT_EQ(q[k], 0) << k;
    }
    // The last element of each dimension is still reached, without a fault.
    const uint32_t faults = pv::index_faults;
    // The last element is (4 * 40 + 39) * 15 + 14 = 2999, one less than the 3000 elements of the
    // row.
    EXPECT_EQ(&pv::rfct_mlc_target(4, 39, 14), pv::ptr::rfct_mlc_target() + 5 * 40 * 15 - 1);
    EXPECT_EQ(&pv::refr_sctn_grp_index(4, 4), pv::ptr::refr_sctn_grp_index() + 24);
    // The pointer steps by whole 16-byte names, so adding 4 means 64 bytes.
    EXPECT_EQ(&pv::rfsg_name(4), pv::ptr::rfsg_name() + 4);
    EXPECT_EQ(pv::index_faults, faults);
}

TEST_F(ParmTable, DimensionKinds)
{
    ASSERT_EQ(DIM_KIND_COUNT, 227);
    struct Case {
        int kind;
        const char* name;
        uint16_t count;
        const char* code;
    };
    const Case cases[] = {
        {0, "NONE", 1, ""},         {DK_RK, "RK", 5, "RK"},      {DK_SG, "SG", 5, "*"},
        {DK_SC, "SC", 5, "*"},      {DK_CT, "CT", 40, "CT"},     {DK_OCTL, "OCTL", 120, "OC"},
        {DK_PARAM, "PARAM", 3400, ""}, {DK_DEVPT, "DEVPT", 28, ""}, {DK_CALPT, "CALPT", 96, ""},
        {DK_BPIDX, "BPIDX", 255, ""}, {DK_NCLAS, "NCLAS", 3, ""}, {226, "ZR", 6, "ZR"},
        {4, "1440", 1440, ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(dim_kind[c.kind].name, c.name);
        EXPECT_EQ(dim_kind[c.kind].count, c.count) << c.name;
        EXPECT_STREQ(dim_kind[c.kind].code, c.code) << c.name;
    }
    int with_code = 0;
    // Each comparison adds 1 or 0, so the sum counts the kinds whose code is not empty.
    for (const DIM_KIND& k : dim_kind)
        with_code += k.code[0] != 0;
    EXPECT_EQ(with_code, 41);
}

TEST_F(ParmTable, RelativeSelectors)
{
    // Each case holds a selector and a second number, then the expected parameter. The second
    // number may be a point kind or a parameter whose kind is used: rfct_mon_defr_oi has kind 0,
    // so selector 0 gives 4701 just as {0, 0} does.
    const std::pair<std::pair<int32_t, int32_t>, int32_t> cases[] = {
        {{2, 0}, 4607},                 // current value of kind 0
        {{0, 0}, 4701},
        {{1, 3}, 4724},
        {{3, 2}, 4553},
        {{4, 16}, 4757},
        {{2, 5}, 4654},
        {{0, rfct_mon_defr_oi}, 4701},  // the kind of a point assignment
        {{3, octl_case_temp}, 3},       // point kind 255: not replaced
        {{3, 1020}, 3},                 // not defined: not replaced
        {{1101, 0}, 1101},              // no selector
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(Db_resolve_selector(in.first, in.second), expected)
            << in.first << ", " << in.second;
    // An unreplaced selector is below the first parameter number, so the look-up that follows
    // reports a miss instead of finding a wrong row.
    EXPECT_EQ(Db_parm_index(Db_resolve_selector(3, octl_case_temp)), -1);
    EXPECT_EQ(POINT_KIND_DEF[Bdpt_kind_from_number(16)].index_table, parm_def[Row(dbsy_octl_gn_bp_index)].storage);
    // A kind may have no index table, so the pointer must be tested before it is used.
    EXPECT_EQ(POINT_KIND_DEF[Bdpt_kind_from_number(17)].index_table, nullptr);
}

TEST_F(ParmTable, RackAndSuctionGroupHelpers)
{
    pv::refr_rack_exists(0) = 1;
    pv::refr_rack_exists(2) = 1;
    // Racks 1 and 3 exist, so the second existing one is rack 3. A result of 0 means that there is
    // no such rack.
    EXPECT_EQ(Nth_existing_rack(2), 3);
    EXPECT_EQ(Nth_existing_rack(3), 0);
    EXPECT_EQ(Nth_existing_rack(0), 0);

    pv::refr_sctn_grp_index(2, 1) = 4;   // rack 3, slot 2 holds suction group 4
    DIMS_VECTOR dims{};
    dims[DK_RK] = 3;
    EXPECT_EQ(Sctn_grp_of_rack_slot(&dims, 2), 4);
    // Only the suction group is translated, through the rack in dims; the rack and circuit indexes
    // below come back as given.
    EXPECT_EQ(Map_dim_index(DK_SG, &dims, 2), 4);
    EXPECT_EQ(Map_dim_index(DK_RK, &dims, 1), 1);
    EXPECT_EQ(Map_dim_index(DK_CT, &dims, 7), 7);

    pv::raw::rfct_subc_index(3, 9) = 2;       // suction group 4, circuit 10 names subcooler 2
    PARM_CB_ARGS args{};
    // args keeps the address of dims, so the assignments below change what the next call sees
    // without setting this again.
    args.dims = &dims;
    dims = DIMS_VECTOR{};
    dims[DK_SC] = 2;
    Set_dims_from_subcooler(&args);
    EXPECT_EQ(dims[DK_CT], 10);
    EXPECT_EQ(dims[DK_SG], 4);
    // The rack is found through the group: circuit 10 belongs to group 4, which was stored for
    // rack 3 above.
    EXPECT_EQ(dims[DK_RK], 3);

    for (int32_t sc : {3, 0}) {          // no circuit names it, or no subcooler at all
        dims = DIMS_VECTOR{};
        dims[DK_SC] = sc;
        // Non-zero leftovers show that the call clears all three dimensions itself when it finds
        // nothing.
        dims[DK_CT] = dims[DK_SG] = dims[DK_RK] = 9;
        Set_dims_from_subcooler(&args);
        EXPECT_EQ(dims[DK_CT], 0);
        EXPECT_EQ(dims[DK_SG], 0);
        EXPECT_EQ(dims[DK_RK], 0);
    }
    pv::refr_rack_exists(0) = pv::refr_rack_exists(2) = 0;
    pv::refr_sctn_grp_index(2, 1) = 0;
    pv::raw::rfct_subc_index(3, 9) = 0;
}

TEST_F(ParmTable, CallNamesAndStatusNames)
{
    EXPECT_STREQ(Db_call_name(0), "Db_get");
    EXPECT_STREQ(Db_call_name(28), "Db_forceval");
    EXPECT_STREQ(Db_call_name(50), "81_putfval");
    EXPECT_STREQ(Db_call_name(51), "Db_????");
    EXPECT_STREQ(DB_CALL_NAME[49].trace, "P8IV");
    EXPECT_TRUE(DB_CALL_NAME[14].assigned_check && DB_CALL_NAME[14].configured_check);
    EXPECT_TRUE(DB_CALL_NAME[49].single && DB_CALL_NAME[49].global && DB_CALL_NAME[49].forced);
    // Numbers 0 to 17 are the get calls and the rest are not, so inserting a call in between would
    // shift this border.
    for (int c = 0; c < DB_CALL_COUNT; ++c)
        EXPECT_EQ(DB_CALL_NAME[c].get, c <= 17 ? 1 : 0) << c;
    EXPECT_STREQ(Db_status_name(DB_AOK), "AOK");
    EXPECT_STREQ(Db_status_name(DB_FILE), "FILE");
    EXPECT_STREQ(Db_status_name(DB_DB), "DB");
    EXPECT_STREQ(Db_status_name(19), "?");
}

TEST_F(ParmTable, ParameterUseCount)
{
    const int32_t row = Row(rfsg_temp_target);
    pv::quik_prc(row) = 0;
    pv::quik_prl(row) = 0;
    Db_count_parm_use(rfsg_temp_target);     // not marked: not counted
    EXPECT_EQ(pv::quik_prc(row), 0);
    pv::quik_prl(row) = 1;
    Db_count_parm_use(rfsg_temp_target);
    EXPECT_EQ(pv::quik_prc(row), 1);
    // Sets the ceiling directly, which spares 65534 further calls.
    pv::quik_prc(row) = 0xffff;
    Db_count_parm_use(rfsg_temp_target);     // stops at 0xffff
    EXPECT_EQ(pv::quik_prc(row), 0xffff);
    pv::quik_prl(row) = 0;
    pv::quik_prc(row) = 0;
    // Null is the answer both for a defined parameter without an array layout and for an undefined
    // number.
    EXPECT_EQ(Db_array_layout(rfsg_temp_target), nullptr);
    EXPECT_EQ(Db_array_layout(1020), nullptr);
}

TEST_F(ParmTable, LockFunctions)
{
    // Each lock is released before the next one is taken, so this shows nothing about nesting
    // them.
    EXPECT_TRUE(Db_lock());
    Db_unlock();
    EXPECT_TRUE(Db_lock_all());
    Db_unlock_all();
}

TEST_F(ParmTable, StoredImageHeaderSitsAtTheStart)
{
    EXPECT_EQ(static_cast<void*>(&sram), static_cast<void*>(Db_mem_base()));
    // The offsets are fixed numbers on purpose: moving a header field would change where it sits
    // in the stored image.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&sram.bootup_msg) - Db_mem_base(), 184);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&sram.size) - Db_mem_base(), 64);
}

TEST_F(ParmTable, VirtualAddresses)
{
    // Round trips over the whole memory.
    for (uint32_t off : {0u, 184u, DB_HEADER_SIZE, DB_HEAP_START, DB_MEMORY_SIZE - 1}) {
        unsigned char* p = Db_mem_base() + off;
        const uint32_t va = Db_vaddr(p);
        EXPECT_EQ(va, DB_VIRTUAL_BASE + off);
        // The address must lead back to the same byte, from the first to the last one of the
        // memory.
        EXPECT_EQ(Db_vptr(va), p);
        EXPECT_EQ(Db_vaddr_of_offset(off), va);
    }
    EXPECT_EQ(Db_vaddr(parm_def[0].storage), DB_VADDR_DATABASE);
    // The end address converts only as an empty range.
    EXPECT_EQ(Db_vaddr(Db_mem_base() + DB_MEMORY_SIZE), DB_VADDR_END);
    // A size of 0 is what makes the end address acceptable; the form without a size refuses it
    // below.
    EXPECT_EQ(Db_vptr(DB_VADDR_END, 0), Db_mem_base() + DB_MEMORY_SIZE);
    // Refusals: outside the memory, ranges running past its end, pointers elsewhere.
    EXPECT_EQ(Db_vptr(DB_VADDR_END), nullptr);
    EXPECT_EQ(Db_vptr(DB_VADDR_FIRST - 1), nullptr);
    EXPECT_EQ(Db_vptr(0), nullptr);
    EXPECT_EQ(Db_vptr(0xffffffffu, 0), nullptr);
    EXPECT_EQ(Db_vptr(DB_VADDR_END - 4, 4), Db_mem_base() + DB_MEMORY_SIZE - 4);
    EXPECT_EQ(Db_vptr(DB_VADDR_END - 4, 5), nullptr);
    // Adding this size to the address in 32 bits would wrap to just below the start and look in
    // range, so the size has to be checked without such a sum.
    EXPECT_EQ(Db_vptr(DB_VADDR_FIRST, 0xffffffffu), nullptr);
    int local = 0;
    // A pointer that cannot be converted gives 0, and Db_vptr refuses 0 in turn, so a failed
    // conversion stays a failure on the way back.
    EXPECT_EQ(Db_vaddr(&local), 0u);
    EXPECT_EQ(Db_vaddr(nullptr), 0u);
    EXPECT_EQ(Db_vaddr(db_work), 0u);
    EXPECT_EQ(Db_vaddr_of_offset(DB_MEMORY_SIZE + 1), 0u);
}

}  // namespace
