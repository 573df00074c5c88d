// Saving and loading the database through the block stream: the round trip of every family, the
// mapping of records onto the current definitions, the conversions and repairs, and the load
// types' choices.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "db/dbget.h"
#include "db/dbheap.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/startup/dbload.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbstream.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/db/store_support.h"

namespace {
using Bytes = std::vector<uint8_t>;

class Load : public StoreTest {};

uint32_t Dim(const PARM_DEF& d, int k) { return k < d.num_dims ? dim_kind[d.dim_kind[k]].count : 1; }

// A put of one element (flat index) in the caller's type.
int32_t Put_element(int32_t row, uint32_t flat, int32_t type, const void* src)
{
    const PARM_DEF& d = parm_def[row];
    const int32_t i1 = static_cast<int32_t>(flat / (Dim(d, 1) * Dim(d, 2))) + 1;
    const int32_t i2 = static_cast<int32_t>(flat / Dim(d, 2) % Dim(d, 1)) + 1;
    const int32_t i3 = static_cast<int32_t>(flat % Dim(d, 2)) + 1;
    if (d.point_role == POINT_ROLE_INDEXED) {
        if (d.num_dims == 1)
            return Db_put_core(DB_CALL_PUT, type, src, d.pnum, Db_args(DB_IDX_POINT, i1));
        if (d.num_dims == 2)
            return Db_put_core(DB_CALL_PUT, type, src, d.pnum, Db_args(DB_IDX_POINT, i1, i2));
        return Db_put_core(DB_CALL_PUT, type, src, d.pnum, Db_args(DB_IDX_POINT, i1, i2, i3));
    }
    switch (d.num_dims) {
    case 0: return Db_put_core(DB_CALL_PUT, type, src, d.pnum, Db_args());
    case 1: return Db_put_core(DB_CALL_PUT, type, src, d.pnum, Db_args(i1));
    case 2: return Db_put_core(DB_CALL_PUT, type, src, d.pnum, Db_args(i1, i2));
    default: return Db_put_core(DB_CALL_PUT, type, src, d.pnum, Db_args(i1, i2, i3));
    }
}

bool Self_description(uint16_t pnum) { return pnum == parm_addr || (pnum >= parm_dim1 && pnum <= parm_dbfcache); }

// Random values put into `changes` elements of rows of every family: numbers within their
// limits, texts of printable characters, records of random bytes.
void Random_changes(std::mt19937& rng, int changes)
{
    for (int n = 0; n < changes;) {
        const int32_t row = static_cast<int32_t>(rng() % PARM_DEF_COUNT);
        const PARM_DEF& d = parm_def[row];
        if (d.change_action || d.point_role == POINT_ROLE_ASSIGN || d.point_role == POINT_ROLE_INDEX_TABLE ||
            Self_description(d.pnum) ||
            d.pnum == parm_count || d.pnum == parm_number || d.pnum == quik_prc || d.pnum == quik_prl)
            continue;
        const uint32_t flat = static_cast<uint32_t>(rng() % Db_parm_elements(row));
        if (d.elem_type == DB_STRING) {
            char text[64] = {};
            const uint32_t len = static_cast<uint32_t>(rng() % d.elem_size);
            for (uint32_t k = 0; k < len; ++k)
                text[k] = static_cast<char>('A' + rng() % 26);
            Put_element(row, flat, DB_STRING, text);
        } else if (d.elem_type == DB_ARRAY) {
            uint8_t rec[64];
            for (uint8_t& b : rec)
                b = static_cast<uint8_t>(rng());
            Put_element(row, flat, DB_ARRAY, rec);
        } else {
            const int64_t span = static_cast<int64_t>(d.max_value) - d.min_value + 1;
            const int32_t v = static_cast<int32_t>(d.min_value + static_cast<int64_t>(rng() % span));
            Put_element(row, flat, DB_ARRAY, &v);   // raw stored bytes, little-endian
        }
        ++n;
    }
}

// Every definition's working values, texts as far as their terminator.
std::vector<Bytes> Values()
{
    std::vector<Bytes> out(PARM_DEF_COUNT);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        const auto* p = static_cast<const uint8_t*>(d.storage);
        const uint32_t n = Db_parm_elements(i);
        Bytes v(p, p + static_cast<size_t>(n) * d.elem_size);
        if (d.elem_type == DB_STRING)
            for (uint32_t e = 0; e < n; ++e) {
                uint8_t* t = &v[static_cast<size_t>(e) * d.elem_size];
                const size_t len = strnlen(reinterpret_cast<char*>(t), d.elem_size - 1u);
                std::memset(t + len, 0, d.elem_size - len);
            }
        out[i] = std::move(v);
    }
    return out;
}
}  // namespace

TEST_F(Load, RoundTripOfEveryFamily)
{
    std::mt19937 rng(20261209);
    Random_changes(rng, 1500);
    // Heap rows by index beyond the first, a record of the per-element row, and points.
    const float t = 38.5f;
    ASSERT_EQ(Db_putf(&t, rfct_target_temp, 3, 7), DB_AOK);
    ASSERT_EQ(Db_putval(123456, octl_generic_value, DB_IDX_POINT, 9, 250), DB_AOK);
    // The points go to objects that exist: groups 1 and 2 in rack 1, four circuits in group 1.
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 2;
    pv::refr_sctn_grp_index(0, 0) = 1;
    pv::refr_sctn_grp_index(0, 1) = 2;
    pv::rfct_num_of_circuits(0) = 4;
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfcp_outp, 2, 3), DB_AOK);
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfct_case_temp, 1, 4, 2), DB_AOK);
    const std::vector<Bytes> before = Values();

    const Bytes first = Save_stream(DB_SAVE_ALL, 1000);
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(Save_stream(DB_SAVE_ALL, 1000), first) << "a second save differs";
    EXPECT_EQ(Save_stream(DB_SAVE_ALL, 528), first) << "528-byte blocks differ from 1000-byte ones";

    Db_clear(true, nullptr);
    EXPECT_NE(Values(), before);
    ASSERT_EQ(Load_stream(first, DB_LOAD_ALL, 1000), DB_STREAM_DONE);
    const std::vector<Bytes> after = Values();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        if (!Self_description(parm_def[i].pnum)) {
            EXPECT_EQ(after[i], before[i]) << Db_parm_name(i);
        }
    }
}

namespace {
STREAM_REC Rec(uint16_t pnum, uint8_t vtype, std::vector<uint16_t> dims, std::vector<int32_t> nums)
{
    STREAM_REC r{};
    r.pnum = pnum;
    r.vtype = vtype;
    r.dims = std::move(dims);
    r.nums = std::move(nums);
    return r;
}

uint8_t Mark(int32_t pnum) { return db_load_mark[Db_parm_index(pnum)]; }

int32_t Days_default() { return parm_def[Db_parm_index(rfsg_sched_setbk_days)].default_value; }
}  // namespace

TEST_F(Load, OtherShapesMapOntoTheDefinition)
{
    // rfsg_sched_setbk_days is 5 x 12; an older layout wrote it 4 x 14.
    std::vector<int32_t> v;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 14; ++j)
            v.push_back(10 * i + j + 1);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 12; ++j)
            pv::rfsg_sched_setbk_days(i, j) = 222;
    ASSERT_EQ(Load_stream(Write_records({Rec(rfsg_sched_setbk_days, DB_BYTE, {4, 14}, v)}), DB_LOAD_ALL),
              DB_STREAM_DONE);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 12; ++j) {
            const int want = i < 4 ? 10 * i + j + 1 : Days_default();   // row 5: the reset's default
            EXPECT_EQ(pv::rfsg_sched_setbk_days(i, j), want) << i << "," << j;
        }
    EXPECT_EQ(Mark(rfsg_sched_setbk_days), 1);   // reshaped

    // A 1-D stream record of a 2-D definition fills its first row.
    ASSERT_EQ(Load_stream(Write_records({Rec(rfsg_sched_setbk_days, DB_BYTE, {3}, {7, 8, 9})}), DB_LOAD_ALL),
              DB_STREAM_DONE);
    EXPECT_EQ(pv::rfsg_sched_setbk_days(0, 0), 7);
    EXPECT_EQ(pv::rfsg_sched_setbk_days(2, 0), 9);
    EXPECT_EQ(pv::rfsg_sched_setbk_days(0, 1), Days_default());
}

TEST_F(Load, ConversionsAndRepairs)
{
    struct CASE {
        uint16_t pnum;
        uint8_t vtype;
        int32_t value;
        int32_t want;   // as stored
        uint8_t mark;
    };
    const CASE cases[] = {
        {dlim_max_emergency_load, DB_FLOAT, 215, 22, 1},    // tenths into an integer, rounded
        {dlim_max_emergency_load, DB_FLOAT, -215, -22, 1},
        {dlim_max_emergency_load, DB_INT, -7, -7, 0},
        {rffn_target_temp, DB_INT, 7, 70, 1},               // an integer into tenths
        {rffn_target_temp, DB_FLOAT, 385, 385, 0},
        {rffn_target_mode, DB_BYTE, 2, 2, 0},               // within the limits 1 to 3
        {rffn_target_mode, DB_BYTE, 0, 3, 1},               // below the limits: the default
        {rffn_target_mode, DB_BYTE, 7, 3, 1},               // above the limits: the default
        {hist_state, DB_BYTE, 0, 0, 0},                     // a default outside the limits 1 to 5
        {syst_utc_time_zone_offset, DB_INT, 1500, -500, 1}, // above 1400
    };
    for (const CASE& c : cases) {
        ASSERT_EQ(Load_stream(Write_records({Rec(c.pnum, c.vtype, {}, {c.value})}), DB_LOAD_ALL), DB_STREAM_DONE);
        const PARM_DEF& d = parm_def[Db_parm_index(c.pnum)];
        int32_t got = 0;
        if (d.elem_size == 1)
            got = *static_cast<const uint8_t*>(d.storage);
        else if (d.elem_size == 2)
            got = *static_cast<const int16_t*>(d.storage);
        else
            std::memcpy(&got, d.storage, 4);
        EXPECT_EQ(got, c.want) << Db_parm_name(Db_parm_index(c.pnum)) << " " << c.value;
        EXPECT_EQ(Mark(c.pnum), c.mark) << Db_parm_name(Db_parm_index(c.pnum)) << " " << c.value;
    }
}

TEST_F(Load, LoadTypesChooseWhatTheyTouch)
{
    // A transfer (type 4) of a reshaped list parameter resets it first.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 12; ++j)
            pv::rfsg_sched_setbk_days(i, j) = 77;
    pv::refr_num_of_racks() = 3;
    ASSERT_EQ(Load_stream(Write_records({Rec(rfsg_sched_setbk_days, DB_BYTE, {2, 3}, {1, 2, 3, 4, 5, 6})}),
                          DB_LOAD_TRANSFER),
              DB_STREAM_DONE);
    EXPECT_EQ(pv::rfsg_sched_setbk_days(1, 2), 6);
    EXPECT_EQ(pv::rfsg_sched_setbk_days(1, 3), Days_default());
    EXPECT_EQ(pv::rfsg_sched_setbk_days(4, 11), Days_default());
    EXPECT_EQ(pv::refr_num_of_racks(), 3) << "a transfer resets nothing else";
    EXPECT_EQ(Mark(rfsg_sched_setbk_days), 1);

    // A file load (type 1) neither resets nor loads a row that survives a clear.
    pv::syst_use_alt_colors() = 1;
    ASSERT_EQ(Load_stream(Write_records({Rec(syst_use_alt_colors, DB_BYTE, {}, {0}),
                                         Rec(refr_num_of_racks, DB_BYTE, {}, {2})}),
                          DB_LOAD_FILE),
              DB_STREAM_DONE);
    EXPECT_EQ(pv::syst_use_alt_colors(), 1);
    EXPECT_EQ(pv::refr_num_of_racks(), 2);
    EXPECT_EQ(pv::rfsg_sched_setbk_days(1, 2), Days_default()) << "the file load resets what it takes";
}

TEST_F(Load, TruncatedStreamEndsWithAFailure)
{
    const Bytes whole = Save_stream(DB_SAVE_ALL, 1000);
    for (size_t cut : {whole.size() - 1, whole.size() - 2, whole.size() / 2, size_t{20}})
        EXPECT_EQ(Load_stream(Bytes(whole.begin(), whole.begin() + cut), DB_LOAD_ALL), DB_LDFMT) << cut;
}

TEST_F(Load, ImageLoadRestoresTheStoredImage)
{
    std::mt19937 rng(7);
    Random_changes(rng, 300);
    const float t = 38.5f;
    ASSERT_EQ(Db_putf(&t, rfct_target_temp, 3, 7), DB_AOK);
    ASSERT_EQ(Db_putval(123456, octl_generic_value, DB_IDX_POINT, 9, 250), DB_AOK);
    pv::refr_num_of_racks() = 4;
    const std::vector<Bytes> before = Values();
    const Bytes image = Save_stream(DB_SAVE_ALL, 1000);

    // A different database, then the image in two passes over the same stream.
    Db_clear(true, nullptr);
    ASSERT_EQ(Load_stream(image, DB_LOAD_IMAGE, 1000, nullptr), DB_STREAM_DONE);
    int target = 1;
    ASSERT_EQ(Load_stream(image, DB_LOAD_IMAGE, 1000, &target), DB_STREAM_DONE);
    EXPECT_STREQ(dbparm.err, "");
    ASSERT_NE(dbparm.cnt, 0);
    // The stored rows and the heap are the saved ones: the start-up keeps them and fills the
    // working copies of the heap rows.
    Db_layout_build();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        if ((parm_def[i].store_class & STORC_HEAP) && !(parm_def[i].mem_class & MEMC_R))
            Db_carry_over_row(i, i);
    const std::vector<Bytes> after = Values();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        if (!(parm_def[i].mem_class & MEMC_R)) {
            EXPECT_EQ(after[i], before[i]) << Db_parm_name(i);
        }
    }
}
