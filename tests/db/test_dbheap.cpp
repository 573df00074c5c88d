// The database heap: posting keeps the leading extent, detaching, holes, compaction, the heap
// store hook of the put engine, and the heap-operation record cut short at every step and
// finished at the next start.
#include <gtest/gtest.h>

#include <cstring>

#include "db/dbconv.h"
#include "db/dbheap.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_assert.h"
#include "tests/db/store_support.h"

namespace {
using Bytes = std::vector<uint8_t>;

class Heap : public StoreTest {};

int32_t R(int32_t pnum) { return Db_parm_index(pnum); }
int16_t Temp(int i, int j) { return pv::rfct_target_temp(i, j); }   // 5 x 40 tenths, default 350

void Fill_temps(int16_t v)
{
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 40; ++j)
            pv::raw::rfct_target_temp(i, j) = v;
}

int16_t Stored(int32_t row, uint32_t k)
{
    int16_t v = 0;
    std::memcpy(&v, Db_vptr(Lay_addr(row) + 2 * k, 2), 2);
    return v;
}

std::vector<uint16_t> Dims(int32_t row) { return {Lay_dim(row, 0), Lay_dim(row, 1), Lay_dim(row, 2)}; }

uint32_t Heap_size() { return dbparm.heap_end - sram.dbheap; }

// The heap shrunk to `bytes`, so that it fills.
void Small_heap(uint32_t bytes)
{
    sram.size = DB_HEAP_START + bytes;
    Db_layout_build();
}
}  // namespace

TEST_F(Heap, PostingKeepsTheLeadingExtent)
{
    const int32_t row = R(rfct_target_temp);
    EXPECT_TRUE(Lay_is(row) & MC_ABSENT);
    EXPECT_EQ(Dims(row), (std::vector<uint16_t>{1, 1, 1}));
    Fill_temps(350);
    pv::raw::rfct_target_temp(1, 2) = 123;   // the only element off its default: [2][3]
    Db_heap_post(row);
    EXPECT_FALSE(Lay_is(row) & MC_ABSENT);
    EXPECT_EQ(Lay_addr(row), sram.dbheap);
    EXPECT_EQ(Dims(row), (std::vector<uint16_t>{2, 3, 1}));
    EXPECT_EQ(Stored(row, 5), 123);
    EXPECT_EQ(Stored(row, 0), 350);
    EXPECT_EQ(dbparm.free_addr, sram.dbheap + 12);
    EXPECT_EQ(dbparm.free_tot, static_cast<int32_t>(Heap_size() - 12));

    // The same extent again: rewritten in place, nothing allocated.
    pv::raw::rfct_target_temp(0, 0) = 400;
    Db_heap_post(row);
    EXPECT_EQ(Lay_addr(row), sram.dbheap);
    EXPECT_EQ(Stored(row, 0), 400);
    EXPECT_EQ(dbparm.free_addr, sram.dbheap + 12);

    // All default again: detached, its block (at the end of the used part) given back.
    Fill_temps(350);
    Db_heap_post(row);
    EXPECT_TRUE(Lay_is(row) & MC_ABSENT);
    EXPECT_EQ(Lay_addr(row), 0u);
    EXPECT_EQ(Dims(row), (std::vector<uint16_t>{1, 1, 1}));
    EXPECT_EQ(dbparm.free_addr, sram.dbheap);
    EXPECT_EQ(dbparm.free_tot, static_cast<int32_t>(Heap_size()));
}

// The heap's invariant holds after posts; an operation record left pending or free-space
// bookkeeping that lost its place in the heap is caught, at the latest when the next post ends.
TEST_F(Heap, CorruptBookkeepingIsCaughtWhenThePostEnds)
{
    const int32_t row = R(rfct_target_temp);
    Fill_temps(350);
    pv::raw::rfct_target_temp(1, 2) = 123;
    Db_heap_post(row);
    ASSERT_TRUE(Db_heap_sane());
    static DB_PARM_LAYOUT kept;
    kept = dbparm;
    struct CASE {
        const char* what;
        void (*corrupt)();
    };
    const CASE cases[] = {
        {"operation left pending", [] { sram.atomic.u = DB_HEAP_OP_BLOCK; }},
        {"unknown operation", [] { sram.atomic.u = 9; }},
        {"free size off by one", [] { ++dbparm.free_size; }},
        {"free space behind the heap", [] { dbparm.free_addr = dbparm.heap_end + 2; dbparm.free_size = -2; }},
        {"negative free total", [] { dbparm.free_tot = -1; }},
    };
    for (const CASE& c : cases) {
        c.corrupt();
        EXPECT_FALSE(Db_heap_sane()) << c.what;
        std::memset(&sram.atomic, 0, sizeof sram.atomic);
        dbparm = kept;
        EXPECT_TRUE(Db_heap_sane()) << c.what;
    }
#if QZ_ASSERTS_ACTIVE
    // Rewritten in place, the post leaves the free space as it found it.
    pv::raw::rfct_target_temp(0, 0) = 400;
    EXPECT_DEATH((++dbparm.free_size, Db_heap_post(row)), "QZ_ASSERT failed: Db_heap_sane\\(\\)");
#endif
}

TEST_F(Heap, HolesAndCompaction)
{
    Small_heap(40);
    const int32_t a = R(rfct_target_temp), b = R(rfct_temp_range);
    Fill_temps(350);
    pv::raw::rfct_target_temp(1, 2) = 1;            // 2 x 3 words: 12 bytes
    Db_heap_post(a);
    pv::raw::rfct_temp_range(1, 2) = 55;            // 12 bytes more
    Db_heap_post(b);
    EXPECT_EQ(dbparm.free_addr, sram.dbheap + 24);
    // Detaching the lower block leaves a hole that only the total counts.
    Fill_temps(350);
    Db_heap_post(a);
    EXPECT_EQ(dbparm.free_addr, sram.dbheap + 24);
    EXPECT_EQ(dbparm.free_size, 16);
    EXPECT_EQ(dbparm.free_tot, 28);
    // 20 bytes do not fit behind the used part, but do after compaction: no message.
    pv::raw::rfct_target_temp(1, 4) = 2;            // 2 x 5 words: 20 bytes
    Console();
    Db_heap_post(a);
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(Lay_addr(b), sram.dbheap);       // moved down
    EXPECT_EQ(Stored(b, 5), 55);
    EXPECT_EQ(Lay_addr(a), sram.dbheap + 12);
    EXPECT_EQ(Stored(a, 9), 2);
    EXPECT_EQ(dbparm.free_tot, 8);
    // No room even after compaction: the row keeps its block and the line is printed.
    pv::raw::rfct_target_temp(4, 0) = 3;            // 5 x 5 words: 50 bytes
    Db_heap_post(a);
    EXPECT_EQ(Console(), "DB Heap FULL!  Could not post 1306 (size=50)\n");
    EXPECT_EQ(Dims(a), (std::vector<uint16_t>{2, 5, 1}));
}

TEST_F(Heap, StoreHookKeepsTheStoredCopyCurrent)
{
    const int32_t row = R(rfct_target_temp);
    // With the layout not the build's a put changes only the working value.
    dbparm.bNewDB = 0;
    ASSERT_EQ(Db_putval(40, rfct_target_temp, 1, 1), DB_AOK);
    EXPECT_EQ(Temp(0, 0), 400);
    EXPECT_TRUE(Lay_is(row) & MC_ABSENT);
    Db_layout_build();
    Fill_temps(350);

    // A put into an absent row takes a block of the full size.
    ASSERT_EQ(Db_putval(12, rfct_target_temp, 2, 3), DB_AOK);
    EXPECT_EQ(Dims(row), (std::vector<uint16_t>{5, 40, 1}));
    EXPECT_EQ(Stored(row, 42), 120);
    // Shrunk to its extent by a post, a put beyond it takes a new full block: the old one is a hole.
    Db_heap_post(row);
    const uint32_t small = Lay_addr(row);
    EXPECT_EQ(Dims(row), (std::vector<uint16_t>{2, 3, 1}));
    const int32_t tot = dbparm.free_tot;
    ASSERT_EQ(Db_putval(33, rfct_target_temp, 5, 31), DB_AOK);
    EXPECT_NE(Lay_addr(row), small);
    EXPECT_EQ(Dims(row), (std::vector<uint16_t>{5, 40, 1}));
    EXPECT_EQ(Stored(row, 4 * 40 + 30), 330);
    EXPECT_EQ(Stored(row, 42), 120);
    EXPECT_EQ(dbparm.free_tot, tot - 400 + 12);
    // Within the block a put writes in place.
    const uint32_t at = Lay_addr(row);
    ASSERT_EQ(Db_putval(44, rfct_target_temp, 3, 3), DB_AOK);
    EXPECT_EQ(Lay_addr(row), at);
    EXPECT_EQ(Stored(row, 82), 440);

    // A put that changes nothing does not reach the hook: an absent row stays absent.
    const int32_t other = R(rfct_temp_range);
    const int32_t def = parm_def[other].default_value;
    ASSERT_EQ(Db_putval(def / 10, rfct_temp_range, 1, 1), DB_AOK);
    EXPECT_TRUE(Lay_is(other) & MC_ABSENT);
}

TEST_F(Heap, RefusedChangeWritesTheOldValueBack)
{
    const int32_t row = R(rfct_target_temp);
    Fill_temps(350);
    pv::raw::rfct_target_temp(0, 0) = 100;
    Db_heap_post(row);
    // The converter of a refusing change action, on the heap row's storage.
    PARM_DEF refusing = parm_def[row];
    refusing.change_action = [](PARM_CB_ARGS*) { return DB_VAL; };
    PARM_CB_ARGS cb{};
    const int32_t loc[3] = {0, 0, 0};
    const int16_t v = 777;
    DB_CONV_ARGS ca{};
    ca.storage = refusing.storage;
    ca.buffer = const_cast<int16_t*>(&v);
    ca.def_index = row;
    ca.loc = loc;
    ca.default_value = refusing.default_value;
    ca.min_value = refusing.min_value;
    ca.max_value = refusing.max_value;
    ca.cb = &cb;
    ca.compare = 1;
    ca.store_hook = Db_heap_store_hook;
    ca.has_change_action = 1;
    ca.def = &refusing;
    EXPECT_EQ(db_put_matrix[DB_ARRAY * DB_ELEM_TYPES + DB_FLOAT](&ca), DB_VAL);
    EXPECT_EQ(Temp(0, 0), 100);
    EXPECT_EQ(Stored(row, 0), 100);
}

TEST_F(Heap, PerElementRecords)
{
    const int32_t row = R(octl_generic_value);
    EXPECT_TRUE(Lay_is(row) & MC_EACH);
    EXPECT_EQ(Dims(row), (std::vector<uint16_t>{120, 300, 1}));
    pv::raw::octl_generic_value(2, 7) = 99;         // node 3's working values
    ASSERT_EQ(Db_putval(5, octl_generic_value, DB_IDX_POINT, 3, 1), DB_AOK);
    EXPECT_FALSE(Lay_is(row) & MC_ABSENT);
    const uint32_t rec = Lay_word(Lay_addr(row) + 4 * 2);
    ASSERT_NE(rec, 0u);
    int32_t got[300];
    std::memcpy(got, Db_vptr(rec, sizeof got), sizeof got);
    EXPECT_EQ(got[0], 5);
    EXPECT_EQ(got[7], 99);
    EXPECT_EQ(dbparm.free_addr, rec + 1200);
    // Node 3 back to its defaults: the post drops its record and marks the row absent.
    std::memset(&pv::raw::octl_generic_value(2, 0), 0, 1200);
    Db_heap_post(row);
    EXPECT_EQ(Lay_word(Lay_addr(row) + 4 * 2), 0u);
    EXPECT_TRUE(Lay_is(row) & MC_ABSENT);
}

namespace {
// Runs `work` on the state `start` uninterrupted, then once cut short after every step k: the
// next start (the layout check, which finishes the pending operation, the layout build and
// `again`) must leave the memory as the uninterrupted run did.  A long operation
// can be split into `shards` tests, shard s taking the steps 1 + s, 1 + s + shards, ...
void Cut_at_every_step(void (*work)(), void (*again)(), int32_t shard = 0, int32_t shards = 1)
{
    const Bytes start = Memory_image();
    Db_heap_test_reset();
    work();
    const Bytes done = Memory_image();
    const int32_t steps = db_heap_steps;
    ASSERT_GT(steps, 3);
    for (int32_t k = 1 + shard; k < steps; k += shards) {
        std::memcpy(&db_memory, start.data(), start.size());
        Db_layout_build();
        Db_heap_test_reset();
        db_heap_stop_after = k;
        work();
        ASSERT_TRUE(Db_heap_power_lost()) << k;
        Db_heap_test_reset();
        Db_check_stored_layout();
        ASSERT_NE(dbparm.cnt, 0) << k << ": " << dbparm.err;
        EXPECT_EQ(sram.atomic.u, 0) << k;
        Db_layout_build();
        again();
        const auto* now = reinterpret_cast<const uint8_t*>(&db_memory);
        ASSERT_EQ(std::memcmp(now, done.data(), done.size()), 0) << "cut after step " << k;
    }
}

void Compact() { Db_heap_compact(); }
void Nothing() {}
void Post_temps() { Db_heap_post(Db_parm_index(rfct_target_temp)); }
}  // namespace

TEST_F(Heap, GatheredMoveCutShortAtEveryStepIsFinishedAtTheNextStart)
{
    // A hole at the heap's start, then a full 5 x 40 row whose kept extent is 2 x 3: compaction
    // gathers its three-word runs to the heap's start.
    Fill_temps(350);
    pv::raw::rfct_temp_range(0, 1) = 7;
    Db_heap_post(R(rfct_temp_range));
    ASSERT_EQ(Db_putval(12, rfct_target_temp, 2, 3), DB_AOK);
    pv::raw::rfct_temp_range(0, 1) = static_cast<int16_t>(parm_def[R(rfct_temp_range)].default_value);
    Db_heap_post(R(rfct_temp_range));
    Cut_at_every_step(Compact, Compact);
    EXPECT_EQ(Dims(R(rfct_target_temp)), (std::vector<uint16_t>{2, 3, 1}));
    EXPECT_EQ(Lay_addr(R(rfct_target_temp)), sram.dbheap);
    EXPECT_EQ(Stored(R(rfct_target_temp), 5), 120);
}

// The record move cut at every one of its steps, in shards that run side by side.
constexpr int32_t RECORD_MOVE_SHARDS = 8;
class HeapRecordMove : public Heap, public ::testing::WithParamInterface<int32_t> {};

TEST_P(HeapRecordMove, CutShortAtEveryStepIsFinishedAtTheNextStart)
{
    // A hole at the heap's start and a per-element record behind it: compaction moves the
    // record down byte by byte; every step cut short is finished by the next start's layout
    // check.
    pv::raw::rfct_temp_range(0, 1) = 7;
    Db_heap_post(R(rfct_temp_range));
    ASSERT_EQ(Db_putval(8, octl_generic_value, DB_IDX_POINT, 4, 2), DB_AOK);
    pv::raw::rfct_temp_range(0, 1) = static_cast<int16_t>(parm_def[R(rfct_temp_range)].default_value);
    Db_heap_post(R(rfct_temp_range));
    // The compaction writes the heap-operation record of the move before any byte moves; the
    // move itself is cut at every one of its steps.
    db_heap_stop_after = 1;
    Compact();
    ASSERT_EQ(sram.atomic.u, DB_HEAP_OP_BLOCK);
    Db_heap_test_reset();
    Cut_at_every_step(Db_heap_run_op, Nothing, GetParam(), RECORD_MOVE_SHARDS);
    EXPECT_EQ(Lay_word(Lay_addr(R(octl_generic_value)) + 4 * 3), sram.dbheap);
}
INSTANTIATE_TEST_SUITE_P(Shards, HeapRecordMove, ::testing::Range(0, RECORD_MOVE_SHARDS));

namespace {
// The byte move of the record: 64 bytes of the heap copied 16 bytes down, onto themselves.
constexpr uint32_t BYTES_MOVED = 64;
constexpr uint32_t MOVE_DOWN = 16;
void Move_bytes()
{
    DB_HEAP_OP& op = sram.atomic;
    std::memset(&op, 0, sizeof op);
    op.dest = sram.dbheap + 0x100;
    op.src = op.dest + MOVE_DOWN;
    op.run_len = BYTES_MOVED;
    op.u = DB_HEAP_OP_BYTES;
    Db_heap_run_op();
}
}  // namespace

TEST_F(Heap, ByteMoveCutShortAtEveryStepIsFinishedAtTheNextStart)
{
    auto* heap = static_cast<uint8_t*>(Db_vptr(sram.dbheap + 0x100, BYTES_MOVED + MOVE_DOWN));
    ASSERT_NE(heap, nullptr);
    for (uint32_t k = 0; k < BYTES_MOVED + MOVE_DOWN; ++k)
        heap[k] = static_cast<uint8_t>(k * 7 + 1);
    const Bytes source(heap + MOVE_DOWN, heap + MOVE_DOWN + BYTES_MOVED);
    Cut_at_every_step(Move_bytes, Nothing);
    EXPECT_EQ(Bytes(heap, heap + BYTES_MOVED), source);
    EXPECT_EQ(sram.atomic.u, DB_HEAP_OP_NONE);
}

TEST_F(Heap, AttachAndDetachCutShortAreFinishedAtTheNextStart)
{
    Fill_temps(350);
    pv::raw::rfct_target_temp(1, 2) = 123;
    Cut_at_every_step(Post_temps, Nothing);
    EXPECT_EQ(Dims(R(rfct_target_temp)), (std::vector<uint16_t>{2, 3, 1}));
    // All default again: the detach, cut after its absent mark, still clears address and sizes.
    Fill_temps(350);
    Cut_at_every_step(Post_temps, Nothing);
    EXPECT_TRUE(Lay_is(R(rfct_target_temp)) & MC_ABSENT);
    EXPECT_EQ(Lay_addr(R(rfct_target_temp)), 0u);
    EXPECT_EQ(Dims(R(rfct_target_temp)), (std::vector<uint16_t>{1, 1, 1}));
}

TEST_F(Heap, DefaultFillAndStoredElements)
{
    uint8_t buf[8];
    Db_fill_default(buf, R(rfct_target_temp), sizeof buf);   // 350 = 5E 01, repeated
    EXPECT_EQ(Bytes(buf, buf + 8), (Bytes{0x5E, 0x01, 0x5E, 0x01, 0x5E, 0x01, 0x5E, 0x01}));
    Db_fill_default(buf, R(refr_num_of_racks), sizeof buf);
    EXPECT_EQ(Bytes(buf, buf + 8), Bytes(8, static_cast<uint8_t>(parm_def[R(refr_num_of_racks)].default_value)));

    pv::refr_refrigerant(3) = 17;
    uint8_t one = 0;
    EXPECT_NE(Db_stored_element(&one, refr_refrigerant, 3, 1), &one);
    EXPECT_EQ(one, 17);
    EXPECT_EQ(Db_stored_element(&one, refr_refrigerant, 5, 1), &one);      // beyond the row
    EXPECT_EQ(Db_stored_element(&one, refr_refrigerant, 0, 2), &one);      // another size
    EXPECT_EQ(Db_stored_element(&one, rfct_target_temp, 0, 2), &one);      // a heap row
}

// The heap holds a large plant: every heap row set out to the instance counts the plant uses
// (the 120 field nodes of the unit in full, with a record of every node's generic values) finds
// room, and each row keeps exactly that box.
TEST_F(Heap, ALargePlantWithEveryFieldNodeFitsTheHeap)
{
    ASSERT_EQ(dim_kind_plant[DK_OCTL], dim_kind[DK_OCTL].count);
    int32_t rows = 0;
    for (int32_t di = 0; di < PARM_DEF_COUNT; ++di) {
        const PARM_DEF& d = parm_def[di];
        if (!(d.store_class & STORC_HEAP) || (d.mem_class & MEMC_R))
            continue;
        uint32_t count[3] = {1, 1, 1}, plant[3] = {1, 1, 1};
        for (int k = 0; k < d.num_dims; ++k) {
            count[k] = dim_kind[d.dim_kind[k]].count;
            plant[k] = dim_kind_plant[d.dim_kind[k]];
        }
        // The last element of the plant's box (of each record) made to differ from its default.
        auto flip = [&](uint32_t i0) {
            const uint32_t flat = (i0 * count[1] + plant[1] - 1) * count[2] + plant[2] - 1;
            static_cast<unsigned char*>(d.storage)[static_cast<size_t>(flat) * d.elem_size] ^= 1;
        };
        if (d.store_class & STORC_EACH)
            for (uint32_t n = 0; n < plant[0]; ++n)
                flip(n);
        else
            flip(plant[0] - 1);
        Db_heap_post(di);
        ++rows;
        if (d.store_class & STORC_EACH) {
            for (uint32_t n = 0; n < plant[0]; ++n)
                EXPECT_NE(Lay_word(Lay_addr(di) + 4 * n), 0u) << d.pnum << " record " << n;
        } else {
            EXPECT_EQ(Dims(di), (std::vector<uint16_t>{static_cast<uint16_t>(plant[0]), static_cast<uint16_t>(plant[1]),
                                                       static_cast<uint16_t>(plant[2])}))
                << d.pnum;
        }
    }
    EXPECT_GT(rows, 900);
    EXPECT_EQ(Console(), "");
    EXPECT_GE(dbparm.free_tot, 0);
}
