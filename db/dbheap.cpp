// The database heap: posting working values into heap rows, the heap-operation record, the
// used-extent test, compaction and the heap store hook of the put converters.
#include "db/dbheap.h"

#include <cstring>

#include "db/dbconv.h"
#include "db/dblayout.h"
#include "db/parmdef.h"
#include "host/host_assert.h"
#include "host/host_reset.h"
#include "kernel/util.h"

// Keeps the parameters' non-default values in a packed memory heap, where a posted plain row takes
// room just for the leading box that differs from its default. A post or a put copies working
// storage into the row's block or into a new one at the heap's end, and compaction closes the
// holes left behind. Attaching, detaching and moving blocks go through one operation record in
// sram, which Db_heap_run_op carries out in small repeatable writes, so that an operation cut
// short can be run again. The free counters in dbparm have to follow the changes of address.
int32_t db_heap_stop_after = -1;
int32_t db_heap_steps = 0;

namespace {
// Set when the stop hook strikes and cleared by Db_heap_test_reset alone. While it is set, a
// failed request for room is a cut and not a full heap, so no message is printed.
bool power_lost = false;

DB_HEAP_OP& Op() { return sram.atomic; }

// One write of the operation has been made.  False when the stop hook cuts the operation short
// here: the caller returns at once, leaving the record for the next start.
bool Step()
{
    // The write has already been made when it is counted: with db_heap_stop_after at 3, the third
    // write stands and the operation ends there.
    ++db_heap_steps;
    if (db_heap_stop_after >= 0 && db_heap_steps >= db_heap_stop_after) {
        power_lost = true;
        return false;
    }
    return true;
}

inline bool Row_ok(int32_t row) { return row >= 0 && row < dbparm.cnt; }

// Gives null for a range the memory does not hold, so the result has to be tested before use.
inline unsigned char* Mem(uint32_t va, uint32_t len) { return static_cast<unsigned char*>(Db_vptr(va, len)); }

using LOCK = DB_LOCK;

// The dimension counts of a definition (1 for a dimension it does not have).
void Def_dims(const PARM_DEF& d, uint32_t out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = k < d.num_dims ? dim_kind[d.dim_kind[k]].count : 1;
}

// The row's default element in its element size: numbers by width, texts filled with the
// default's low byte and ended with 0, records filled.
void Default_element(int32_t row, uint8_t* out, uint32_t esize)
{
    const uint8_t type = Lay_is(row) & MC_TYPE_MASK;
    const int32_t def = dbparm.def_value[row];
    if (type == DB_STRING || type == DB_ARRAY) {
        std::memset(out, def & 0xff, esize);
        if (type == DB_STRING && esize > 0)
            out[esize - 1] = 0;
        return;
    }
    // A default of 0x0102 gives the bytes 02 01 in a two-byte element and 02 01 00 00 in a
    // four-byte one.
    const uint32_t n = esize < 4 ? esize : 4;
    std::memcpy(out, &def, n);   // little-endian host: the low bytes come first
    if (esize > 4)
        std::memset(out + 4, 0, esize - 4);
}

// The last byte of `n` at p that is not `v`, or -1: eight bytes at a time from the end.
int64_t Last_other_byte(const uint8_t* p, uint64_t n, uint8_t v, uint64_t pattern)
{
    // pattern must be v repeated eight times. This loop stops at the first word from the end that
    // holds another byte; the byte loop below then finds that byte, and also handles the fewer
    // than eight bytes left at the front.
    while (n >= sizeof pattern) {
        uint64_t w;
        std::memcpy(&w, p + n - sizeof pattern, sizeof w);
        if (w != pattern)
            break;
        n -= sizeof pattern;
    }
    while (n > 0 && p[n - 1] == v)
        --n;
    return static_cast<int64_t>(n) - 1;
}

// Is each element of `count` at p equal to the default element?
bool All_default(const uint8_t* p, uint32_t count, const uint8_t* def, uint32_t esize)
{
    bool uniform = true;
    for (uint32_t b = 1; b < esize && uniform; ++b)
        uniform = def[b] == def[0];
    // With a default of one repeated byte the elements need not be told apart, so the block is
    // searched as bytes. A four-byte default of 1 (01 00 00 00) is not uniform and is compared
    // element by element.
    if (uniform) {
        uint64_t pattern;
        std::memset(&pattern, def[0], sizeof pattern);
        return Last_other_byte(p, static_cast<uint64_t>(count) * esize, def[0], pattern) < 0;
    }
    for (uint32_t e = 0; e < count; ++e)
        if (std::memcmp(p + e * esize, def, esize) != 0)
            return false;
    return true;
}

// The smallest leading box of a d0 x d1 x d2 array of `esize` elements at p holding every
// element that differs from the default; true when there is none (box 1, 1, 1).  The array is
// read in runs along its innermost dimension of more than one element, each searched from its
// end; with a default of one repeated byte eight bytes at a time.  The rows the point tables'
// rebuild posts are long and nearly all default.
bool Extent_of(const uint8_t* p, const uint32_t d[3], uint32_t esize, const uint8_t* def, uint16_t box[3])
{
    box[0] = box[1] = box[2] = 1;
    bool all = true;
    bool uniform = true;
    for (uint32_t b = 1; b < esize && uniform; ++b)
        uniform = def[b] == def[0];
    uint64_t pattern;
    std::memset(&pattern, def[0], sizeof pattern);
    // Trailing dimensions of 1 are skipped to make the runs long: 4 x 10 x 1 gives run_dim 1 and
    // four runs of ten elements.
    const int run_dim = d[2] > 1 ? 2 : (d[1] > 1 ? 1 : 0);
    const uint32_t run = d[run_dim];
    const uint32_t outer_j = run_dim == 2 ? d[1] : 1;
    const uint32_t outer = run_dim == 0 ? 1 : (run_dim == 1 ? d[0] : d[0] * d[1]);
    const uint64_t run_bytes = static_cast<uint64_t>(run) * esize;
    for (uint32_t o = 0; o < outer; ++o) {
        const uint8_t* q = p + o * run_bytes;
        // The index of the last non-default element in this run.
        int64_t last = -1;
        if (uniform) {
            const int64_t byte = Last_other_byte(q, run_bytes, def[0], pattern);
            last = byte < 0 ? -1 : byte / esize;
        } else {
            for (int64_t k = static_cast<int64_t>(run) - 1; k >= 0 && last < 0; --k)
                if (std::memcmp(q + k * esize, def, esize) != 0)
                    last = k;
        }
        if (last < 0)
            continue;
        all = false;
        // The place of the run's element `last`, dimension by dimension.
        uint32_t at[3] = {0, 0, 0};
        at[run_dim] = static_cast<uint32_t>(last);
        if (run_dim == 2) {
            // Runs are counted in storage order: with d[1] at 5, run 7 lies at [1][2].
            at[0] = o / outer_j;
            at[1] = o % outer_j;
        } else if (run_dim == 1) {
            at[0] = o;
        }
        // The box grows in each dimension separately, so it may enclose default elements: values
        // at [0][6] and [2][1] give a box of 3 x 7.
        for (int k = 0; k < 3; ++k)
            if (at[k] + 1 > box[k])
                box[k] = static_cast<uint16_t>(at[k] + 1);
    }
    return all;
}

void Print_full(const char* what, int32_t row, uint32_t size)
{
    Debug_print("DB Heap FULL!  Could not %s %d (size=%d)\n", what, Lay_pnum(row), static_cast<int32_t>(size));
}

// Room for `size` bytes at the heap's end, compacting once when needed.
bool Room_for(uint32_t size)
{
    // free_size is the unbroken room at the end, not the total free. Compaction moves blocks and
    // may detach rows, so block addresses read before this call are stale after it.
    if (static_cast<int32_t>(size) <= dbparm.free_size)
        return true;
    Db_heap_compact();
    return !power_lost && static_cast<int32_t>(size) <= dbparm.free_size;
}

// Runs the operation just written into the record.
void Run(uint8_t u, int16_t row, int16_t rec, const uint16_t sizes[3], uint32_t a)
{
    // Fills the record without carrying it out. The operation code goes in last, after the fields
    // it depends on, so that a record still being filled reads as no operation.
    DB_HEAP_OP& op = Op();
    std::memset(&op, 0, sizeof op);
    op.p = row;
    op.r = rec;
    std::memcpy(op.sizes, sizes, sizeof op.sizes);
    op.a = a;
    op.u = u;
}

// The block at a must be filled already, since the row points to it from here on. Address 0
// detaches the row, and sizes then plays no part.
void Attach(int32_t row, uint32_t a, const uint16_t sizes[3])
{
    Run(DB_HEAP_OP_ATTACH, static_cast<int16_t>(row), 0, sizes, a);
    Db_heap_run_op();
}

// ---- The operations.

// Attach (a != 0) or detach (a == 0) a plain heap row.  Every write can be repeated: a detach cut
// short after the absent mark still clears the address and the sizes when it is run again.
bool Op_attach()
{
    DB_HEAP_OP& op = Op();
    const int32_t p = op.p;
    const uint8_t is = Lay_is(p);
    // A record that names no plain heap row counts as done, so that Db_heap_run_op clears it
    // instead of meeting it again.
    if (!Row_ok(p) || !(is & MC_HEAP) || (is & MC_EACH))
        return true;
    if (op.a == 0) {
        // The room is given back before the address is cleared, because Db_heap_account reads the
        // old address and size. On a repeat the absent mark is already set, so nothing is given
        // back twice.
        static constexpr uint16_t ones[3] = {1, 1, 1};
        if (!(is & MC_ABSENT) && dbparm.bNewDB)
            Db_heap_account(p, 0, ones);
        Lay_set_is(p, is | MC_ABSENT);
        if (!Step()) return false;
        Lay_set_addr(p, 0);
        if (!Step()) return false;
        for (int k = 0; k < 3; ++k) {
            Lay_set_dim(p, k, 1);
            if (!Step()) return false;
        }
        return true;
    }
    uint16_t sizes[3];
    std::memcpy(sizes, op.sizes, sizeof sizes);
    // A repeat does no harm, because row_size then holds the new size: growing from 40 to 100
    // bytes takes 60 from free_tot the first time and 0 the second.
    if (dbparm.bNewDB)
        Db_heap_account(p, op.a, sizes);
    Lay_set_is(p, static_cast<uint8_t>(is & ~MC_ABSENT));
    if (!Step()) return false;
    Lay_set_addr(p, op.a);
    if (!Step()) return false;
    for (int k = 0; k < 3; ++k) {
        Lay_set_dim(p, k, op.sizes[k]);
        if (!Step()) return false;
    }
    return true;
}

// One byte from the source to the destination, prepared in the next fields; the commit that
// follows is a step of its own.  False when the bytes lie outside the memory or the stop hook
// struck.
enum COPY_RESULT { COPY_OK, COPY_STOP, COPY_BAD };

COPY_RESULT Copy_byte(uint8_t done_state)
{
    DB_HEAP_OP& op = Op();
    unsigned char* d = Mem(op.dest, 1);
    const unsigned char* s = Mem(op.src, 1);
    if (!d || !s)
        return COPY_BAD;
    // Until the state changes, dest, src and run_ctr keep their old values, so a cut before that
    // repeats the same byte from the start.
    op.next_dest = op.dest;
    if (!Step()) return COPY_STOP;
    op.next_src = op.src;
    if (!Step()) return COPY_STOP;
    op.next_ctr = static_cast<uint16_t>(op.run_ctr + 1);
    if (!Step()) return COPY_STOP;
    *d = *s;
    if (!Step()) return COPY_STOP;
    ++op.next_dest;
    ++op.next_src;
    if (!Step()) return COPY_STOP;
    // The turning point: from here on a repeat goes to Commit_byte and does not copy again.
    op.s = done_state;
    if (!Step()) return COPY_STOP;
    return COPY_OK;
}

// Takes the prepared values over by assignment, which may be repeated. Incrementing dest, src and
// run_ctr in place would count twice if the step ran again after a cut.
bool Commit_byte(uint8_t back_state)
{
    DB_HEAP_OP& op = Op();
    op.dest = op.next_dest;
    if (!Step()) return false;
    op.src = op.next_src;
    if (!Step()) return false;
    op.run_ctr = op.next_ctr;
    if (!Step()) return false;
    op.s = back_state;
    return Step();
}

// Result of running an operation's steps.
enum RUN_RESULT { RUN_DONE, RUN_STOPPED, RUN_REFUSED };

// Copies run_len bytes in three states: 0 resets the counter, 1 copies a byte, 2 commits it and
// returns to 1. A record taken up again in state 1 or 2 keeps its counter and goes on where it
// stopped.
RUN_RESULT Op_bytes()
{
    DB_HEAP_OP& op = Op();
    if (op.s == 0) {
        op.run_ctr = 0;
        if (!Step()) return RUN_STOPPED;
        op.s = 1;
        if (!Step()) return RUN_STOPPED;
    }
    for (;;) {
        if (op.s == 2) {
            if (!Commit_byte(1)) return RUN_STOPPED;
            continue;
        }
        if (op.s != 1)
            return RUN_REFUSED;
        if (op.run_ctr >= op.run_len)
            return RUN_DONE;
        const COPY_RESULT c = Copy_byte(2);
        if (c == COPY_STOP) return RUN_STOPPED;
        if (c == COPY_BAD) return RUN_REFUSED;
    }
}

// A block operation must move a run of at least one byte and no more bytes than the memory
// holds, so that a damaged record cannot loop for ever.
bool Block_sane(const DB_HEAP_OP& op)
{
    const uint64_t total = static_cast<uint64_t>(op.outer_count) * op.middle_count * op.run_len;
    return op.run_len > 0 && total <= DB_MEMORY_SIZE && op.outer_count > 0 && op.middle_count > 0;
}

// op.s tells a repeat where to go on. State 1 chooses between another run and the end of a middle
// pass, 2 and 3 copy and commit bytes, 11 and 12 step to the next run, 21 and 22 to the next outer
// pass. The gaps are added to src alone, so the box arrives packed at the destination.
RUN_RESULT Op_block_steps()
{
    DB_HEAP_OP& op = Op();
    if (op.s == 0) {
        op.outer_ctr = 0;
        if (!Step()) return RUN_STOPPED;
        op.middle_ctr = 0;
        if (!Step()) return RUN_STOPPED;
        op.run_ctr = 0;
        if (!Step()) return RUN_STOPPED;
        op.s = 1;
        if (!Step()) return RUN_STOPPED;
    }
    while (op.outer_ctr < op.outer_count) {
        switch (op.s) {
        case 1:
            op.s = op.middle_ctr >= op.middle_count ? 21 : 2;
            if (!Step()) return RUN_STOPPED;
            break;
        case 2:
            if (op.run_ctr < op.run_len) {
                const COPY_RESULT c = Copy_byte(3);
                if (c == COPY_STOP) return RUN_STOPPED;
                if (c == COPY_BAD) return RUN_REFUSED;
            } else {
                op.s = 11;
                if (!Step()) return RUN_STOPPED;
            }
            break;
        case 3:
            if (!Commit_byte(2)) return RUN_STOPPED;
            break;
        case 11:
            // Prepared here and committed in state 12, as with a byte: adding the gap to src
            // directly could add it twice after a cut.
            op.next_src = op.src + op.middle_gap;
            if (!Step()) return RUN_STOPPED;
            op.next_ctr = static_cast<uint16_t>(op.middle_ctr + 1);
            if (!Step()) return RUN_STOPPED;
            op.s = 12;
            if (!Step()) return RUN_STOPPED;
            break;
        case 12:
            op.src = op.next_src;
            if (!Step()) return RUN_STOPPED;
            op.middle_ctr = op.next_ctr;
            if (!Step()) return RUN_STOPPED;
            op.run_ctr = 0;
            if (!Step()) return RUN_STOPPED;
            op.s = 1;
            if (!Step()) return RUN_STOPPED;
            break;
        case 21:
            op.next_src = op.src + op.outer_gap;
            if (!Step()) return RUN_STOPPED;
            op.next_ctr = static_cast<uint16_t>(op.outer_ctr + 1);
            if (!Step()) return RUN_STOPPED;
            op.s = 22;
            if (!Step()) return RUN_STOPPED;
            break;
        case 22:
            op.src = op.next_src;
            if (!Step()) return RUN_STOPPED;
            op.outer_ctr = op.next_ctr;
            if (!Step()) return RUN_STOPPED;
            op.middle_ctr = 0;
            if (!Step()) return RUN_STOPPED;
            op.s = 1;
            if (!Step()) return RUN_STOPPED;
            break;
        default:
            return RUN_REFUSED;
        }
    }
    return RUN_DONE;
}

RUN_RESULT Op_block()
{
    DB_HEAP_OP& op = Op();
    const int32_t p = op.p;
    const uint8_t is = Lay_is(p);
    if (!Row_ok(p) || !(is & MC_HEAP) || !Block_sane(op))
        return RUN_REFUSED;
    if ((is & MC_EACH) && (op.r < 0 || op.r >= Lay_dim(p, 0)))
        return RUN_REFUSED;
    // The row names its old block until the copying is done. A repeat after that finds outer_ctr
    // at its end, copies nothing and just makes the writes below again.
    const RUN_RESULT res = Op_block_steps();
    if (res != RUN_DONE)
        return res;
    if (is & MC_EACH) {
        // The address of a per-element row names a list of 4-byte block addresses, so record 3 has
        // its entry 12 bytes in. The list stays in place and one entry changes.
        Lay_set_word(Lay_addr(p) + 4u * static_cast<uint32_t>(op.r), op.a);
        return Step() ? RUN_DONE : RUN_STOPPED;
    }
    Lay_set_addr(p, op.a);
    if (!Step()) return RUN_STOPPED;
    for (int k = 0; k < 3; ++k) {
        Lay_set_dim(p, k, op.sizes[k]);
        if (!Step()) return RUN_STOPPED;
    }
    dbparm.row_size[p] = static_cast<uint32_t>(Lay_esize(p)) * op.sizes[0] * op.sizes[1] * op.sizes[2];
    return RUN_DONE;
}

// ---- Posting.

// Copies the leading box `ext` of the definition's working storage into a contiguous block.
void Copy_extent(int32_t row, unsigned char* block, const uint16_t ext[3])
{
    const PARM_DEF& d = parm_def[row];
    uint32_t dims[3];
    Def_dims(d, dims);
    const uint32_t es = d.elem_size;
    const auto* src = static_cast<const unsigned char*>(d.storage);
    const uint32_t run = ext[2] * es;
    // The block is packed by the box, while the working storage keeps its full strides. With
    // dimensions 4 x 5 x 6 and a box of 2 x 3 x 4, element [1][2][0] goes from place 42 to place
    // 20.
    for (uint32_t i = 0; i < ext[0]; ++i)
        for (uint32_t j = 0; j < ext[1]; ++j)
            std::memcpy(block + (i * ext[1] + j) * run, src + ((i * dims[1] + j) * dims[2]) * es, run);
}

void Post_plain(int32_t row)
{
    uint16_t ext[3] = {1, 1, 1};
    const uint8_t is = Lay_is(row);
    const bool present = !(is & MC_ABSENT) && Lay_addr(row) != 0;
    if (Db_row_is_default(ext, 0, row)) {
        if (present) {
            static constexpr uint16_t none[3] = {1, 1, 1};
            Attach(row, 0, none);
        }
        return;
    }
    const uint32_t size = static_cast<uint32_t>(parm_def[row].elem_size) * ext[0] * ext[1] * ext[2];
    if (present && Lay_dim(row, 0) == ext[0] && Lay_dim(row, 1) == ext[1] && Lay_dim(row, 2) == ext[2]) {
        if (unsigned char* block = Mem(Lay_addr(row), size))
            Copy_extent(row, block, ext);
        return;
    }
    if (!Room_for(size)) {
        if (!power_lost)
            Print_full("post", row, size);
        return;
    }
    // Read after Room_for, because compaction changes it. The block is filled before Attach makes
    // it the row's; the row's earlier block becomes a hole until the next compaction.
    const uint32_t a = dbparm.free_addr;
    unsigned char* block = Mem(a, size);
    if (!block)
        return;
    Copy_extent(row, block, ext);
    Attach(row, a, ext);
}

// Gives record `rec` of a per-element row a new block filled from the working storage; false
// when the heap has no room (message printed).
bool New_record(int32_t row, int32_t rec, const char* what)
{
    const PARM_DEF& d = parm_def[row];
    const uint32_t size = dbparm.row_size[row];
    if (!Room_for(size)) {
        if (!power_lost)
            Print_full(what, row, size);
        return false;
    }
    const uint32_t a = dbparm.free_addr;
    unsigned char* block = Mem(a, size);
    if (!block)
        return false;
    std::memcpy(block, static_cast<const unsigned char*>(d.storage) + static_cast<size_t>(rec) * size, size);
    // Cleared after Room_for, because a compaction there sets the mark on a row without stored
    // records.
    Lay_set_is(row, static_cast<uint8_t>(Lay_is(row) & ~MC_ABSENT));
    // For a per-element row Db_heap_account expects the record number in sizes[0], not a
    // dimension.
    const uint16_t sizes[3] = {static_cast<uint16_t>(rec), 1, 1};
    Db_heap_account(row, a, sizes);
    Lay_set_word(Lay_addr(row) + 4u * static_cast<uint32_t>(rec), a);
    return true;
}

void Post_each(int32_t row)
{
    const PARM_DEF& d = parm_def[row];
    const uint32_t size = dbparm.row_size[row];
    const int32_t records = Lay_dim(row, 0);
    bool found = false;
    for (int32_t r = 0; r < records;) {
        uint16_t ext[3] = {static_cast<uint16_t>(r), 1, 1};
        // Searches on from record r, gives the next non-default record in ext[0] and releases
        // stored blocks of the default records it passes. With five records of which 1 and 3
        // differ, the searches start at 0, 2 and 4 and find 1, 3 and none.
        if (Db_row_is_default(ext, 0, row)) {
            if (!found)
                Lay_set_is(row, Lay_is(row) | MC_ABSENT);
            return;
        }
        found = true;
        r = ext[0];
        const uint32_t ea = Lay_word(Lay_addr(row) + 4u * static_cast<uint32_t>(r));
        if (ea != 0) {
            if (unsigned char* block = Mem(ea, size))
                std::memcpy(block, static_cast<const unsigned char*>(d.storage) + static_cast<size_t>(r) * size, size);
        } else if (!New_record(row, r, "post")) {
            return;
        }
        ++r;
    }
}

// ---- Compaction.

struct BLOCK_ENTRY {
    int16_t row;
    int16_t rec;      // record of a per-element row, -1 for a plain row
    uint32_t addr;
    int16_t next;     // next entry in address order, -1 at the end
};
// One entry per heap block: the plain heap rows and the records of the per-element rows.
constexpr int BLOCK_LIST_MAX = 4096;
// Shared by the compactions, so it may be used only under the lock that Db_heap_compact takes.
// Entries are linked by index and stay in place when one is inserted between them.
BLOCK_ENTRY block_list[BLOCK_LIST_MAX];

// Sets up a block move of the row's kept extent to `dest`; the run length it moves in total.
uint32_t Plan_move(int32_t row, const uint16_t ext[3], uint32_t src, uint32_t dest)
{
    DB_HEAP_OP& op = Op();
    std::memset(&op, 0, sizeof op);
    const uint32_t es = Lay_esize(row);
    const uint32_t d[3] = {Lay_dim(row, 0), Lay_dim(row, 1), Lay_dim(row, 2)};
    int first = 0;
    // k counts the dimensions from the first whose box is larger than 1. A one-dimensional row has
    // its size in dimension 0, so k is 3, but both gaps are 0 and it moves as one run.
    while (first < 3 && ext[first] <= 1)
        ++first;
    const int k = 3 - first;
    op.outer_count = 1;
    op.middle_count = 1;
    const uint32_t total = es * ext[0] * ext[1] * ext[2];
    if (k <= 1) {
        op.run_len = static_cast<uint16_t>(total);
    } else if (k == 2) {
        const uint32_t gap = es * (d[2] - ext[2]);
        if (gap == 0) {
            op.run_len = static_cast<uint16_t>(es * ext[1] * ext[2]);
        } else {
            op.run_len = static_cast<uint16_t>(es * ext[2]);
            op.middle_count = ext[1];
            op.middle_gap = static_cast<uint16_t>(gap);
        }
    } else {
        // Op_block_steps adds the middle gap after the last run of a pass too, so the outer gap
        // leaves it out. Stored 4 x 5 x 6 with box 2 x 3 x 4 and one-byte elements: three runs of
        // 4 with gap 2 pass 18 bytes, and the outer gap of 12 reaches 30, the next plane.
        const uint32_t mgap = es * (d[2] - ext[2]);
        const uint32_t ogap = es * (d[1] - ext[1]) * d[2];
        if (mgap == 0 && ogap == 0) {
            op.run_len = static_cast<uint16_t>(total);
        } else {
            op.run_len = static_cast<uint16_t>(es * ext[2]);
            op.middle_count = ext[1];
            op.middle_gap = static_cast<uint16_t>(mgap);
            op.outer_count = ext[0];
            op.outer_gap = static_cast<uint16_t>(ogap);
        }
    }
    op.p = static_cast<int16_t>(row);
    op.r = -1;
    std::memcpy(op.sizes, ext, sizeof op.sizes);
    op.a = dest;
    op.dest = dest;
    op.src = src;
    return total;
}

// Setting u makes the planned record live, so its other fields must be complete before this call.
void Start_block_op()
{
    Op().u = DB_HEAP_OP_BLOCK;
    Db_heap_run_op();
}

// ---- Store hook.

// Where an element of a heap row goes: a place in the heap, or a new block of `size` bytes taken
// from the working storage at `offset`.
struct HOOK_PLACE {
    uint32_t place;    // address in the heap, 0 when a block is needed
    uint32_t size;
    uint32_t offset;
    int32_t rec;       // record of a per-element row, -1 otherwise
};

HOOK_PLACE Locate(int32_t row, const PARM_DEF& d, uint32_t flat, const int32_t loc[3])
{
    const uint8_t is = Lay_is(row);
    const uint32_t es = d.elem_size;
    HOOK_PLACE h{0, 0, 0, -1};
    if (is & MC_EACH) {
        // In a per-element row loc[0] is the record and loc[1] the element in it: with two-byte
        // elements, indexes 3 and 5 lie 10 bytes into the block of record 3.
        const uint32_t i0 = static_cast<uint32_t>(loc[0]);
        const uint32_t ea = i0 < Lay_dim(row, 0) ? Lay_word(Lay_addr(row) + 4 * i0) : 0;
        if (ea != 0) {
            h.place = ea + es * static_cast<uint32_t>(loc[1]);
            return h;
        }
        h.size = dbparm.row_size[row];
        h.offset = i0 * h.size;
        h.rec = static_cast<int32_t>(i0);
        return h;
    }
    const uint32_t block = Lay_addr(row);
    if (!(is & MC_ABSENT) && block != 0) {
        const uint32_t s0 = Lay_dim(row, 0), s1 = Lay_dim(row, 1), s2 = Lay_dim(row, 2);
        const uint32_t i0 = static_cast<uint32_t>(loc[0]), i1 = static_cast<uint32_t>(loc[1]),
                       i2 = static_cast<uint32_t>(loc[2]);
        // The strides are those of the stored box, not of the definition: in a 3 x 4 box of
        // two-byte elements, [2][1] is element 9, 18 bytes in. An element outside the box falls
        // through to a new block.
        switch (d.num_dims) {
        case 0:
            h.place = block;
            return h;
        case 1: {
            const uint32_t e = d.point_role == POINT_ROLE_INDEXED ? flat : i0;
            if (e < s0) {
                h.place = block + es * e;
                return h;
            }
            break;
        }
        case 2:
            if (i0 < s0 && i1 < s1) {
                h.place = block + es * (i0 * s1 + i1);
                return h;
            }
            break;
        default:
            if (i0 < s0 && i1 < s1 && i2 < s2) {
                h.place = block + es * ((i0 * s1 + i1) * s2 + i2);
                return h;
            }
            break;
        }
    }
    // The new block takes the row at its full size, so later puts find their place in it until a
    // post or a compaction shrinks the box.
    h.size = dbparm.full_size[row];
    return h;
}

// The width the hook writes an element with.
uint32_t Hook_width(const PARM_DEF& d)
{
    switch (d.elem_type) {
    case DB_BYTE: return 1;
    case DB_WORD:
    case DB_SWORD: return 2;
    case DB_INT: return 4;
    case DB_FLOAT: return d.elem_size == 4 ? 4 : 2;
    default: return d.elem_size;
    }
}

// Keeps the stored copy of element `flat` (indexes loc) of row `row` current; `value` holds the
// element (a 32-bit number whose low bytes are taken, or the element's bytes), or is null to take
// the element from the working storage.
void Store_element(int32_t row, uint32_t flat, const int32_t loc[3], const void* value)
{
    const PARM_DEF& d = parm_def[row];
    LOCK lock;
    const HOOK_PLACE h = Locate(row, d, flat, loc);
    if (h.place == 0) {
        if (h.rec >= 0) {
            // The whole record comes from the working storage, so the new value must be there
            // before this call. value is not read here, nor when a plain row gets its new block
            // below.
            New_record(row, h.rec, "put");
            return;
        }
        if (!Room_for(h.size)) {
            if (!power_lost)
                Print_full("put", row, h.size);
            return;
        }
        const uint32_t a = dbparm.free_addr;
        unsigned char* block = Mem(a, h.size);
        if (!block)
            return;
        std::memcpy(block, static_cast<const unsigned char*>(d.storage) + h.offset, h.size);
        uint32_t dims[3];
        Def_dims(d, dims);
        const uint16_t sizes[3] = {static_cast<uint16_t>(dims[0]), static_cast<uint16_t>(dims[1]),
                                   static_cast<uint16_t>(dims[2])};
        Attach(row, a, sizes);
        return;
    }
    const uint32_t w = Hook_width(d);
    unsigned char* p = Mem(h.place, w);
    if (!p)
        return;
    if (value == nullptr) {
        std::memcpy(p, static_cast<const unsigned char*>(d.storage) + static_cast<size_t>(flat) * d.elem_size, w);
    } else if (d.elem_type == DB_STRING || d.elem_type == DB_ARRAY) {
        std::memcpy(p, value, w);
    } else {
        // value must offer four readable bytes even for a narrower element. The low bytes come
        // first, so 0x0102 is stored as 02 in a one-byte element.
        int32_t v;
        std::memcpy(&v, value, 4);
        std::memcpy(p, &v, w);
    }
}

// The test hooks off; the compaction work list is filled anew by every compaction.
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbheap", Db_heap_test_reset};
}  // namespace

bool Db_heap_power_lost() { return power_lost; }

bool Db_image_write_step()
{
    if (power_lost)
        return false;
    // Answers before a write, where Step answers after one: with db_heap_stop_after at 3, three
    // calls return true and the fourth false, which again lets three writes through.
    ++db_heap_steps;
    if (db_heap_stop_after >= 0 && db_heap_steps > db_heap_stop_after) {
        power_lost = true;
        return false;
    }
    return true;
}

void Db_heap_test_reset()
{
    db_heap_stop_after = -1;
    db_heap_steps = 0;
    power_lost = false;
}

void Db_heap_run_op()
{
    LOCK lock;
    DB_HEAP_OP& op = Op();
    RUN_RESULT res = RUN_DONE;
    switch (op.u) {
    case DB_HEAP_OP_NONE:
        return;
    case DB_HEAP_OP_ATTACH:
        res = Op_attach() ? RUN_DONE : RUN_STOPPED;
        break;
    case DB_HEAP_OP_BYTES:
        res = Op_bytes();
        break;
    case DB_HEAP_OP_BLOCK:
        res = Op_block();
        break;
    default:
        res = RUN_REFUSED;
        break;
    }
    // A stopped operation keeps its record for another run. A refused one goes on and is cleared
    // like a finished one, since running it again would not help.
    if (res == RUN_STOPPED)
        return;
    // Done: the operation code goes first (the commit), then the rest of the record.
    op.u = DB_HEAP_OP_NONE;
    if (!Step())
        return;
    std::memset(&op, 0, sizeof op);
}

// Changes the counters and not the row's address: free_tot counts the free bytes with the holes,
// free_addr and free_size the unbroken tail. For a release the old address must still be in place,
// because the start of the block is read from it.
void Db_heap_account(int32_t row, uint32_t address, const uint16_t sizes[3])
{
    if (!dbparm.bNewDB || !Row_ok(row) || !(Lay_is(row) & MC_HEAP))
        return;
    const uint8_t is = Lay_is(row);
    int32_t change = 0;
    uint32_t start = 0, size = 0;
    if (is & MC_EACH) {
        size = dbparm.row_size[row];
        const uint32_t rec = sizes[0];
        if (address) {
            change = -static_cast<int32_t>(size);
            start = address;
        } else {
            change = static_cast<int32_t>(size);
            start = Lay_word(Lay_addr(row) + 4 * rec);
        }
    } else {
        const uint32_t old = dbparm.row_size[row];
        if (address) {
            size = static_cast<uint32_t>(Lay_esize(row)) * sizes[0] * sizes[1] * sizes[2];
            dbparm.row_size[row] = size;
            change = static_cast<int32_t>(old) - static_cast<int32_t>(size);
            start = address;
        } else {
            size = old;
            dbparm.row_size[row] = 0;
            change = static_cast<int32_t>(old);
            start = Lay_addr(row);
        }
    }
    dbparm.free_tot += change;
    if (address == 0) {
        // Just a block at the very end widens the tail: releasing 300 bytes at 2000 with free_addr
        // at 2300 puts it back to 2000. A block further down becomes a hole that free_tot alone
        // counts.
        if (start != 0 && start + size == dbparm.free_addr) {
            dbparm.free_addr = start;
            dbparm.free_size += static_cast<int32_t>(size);
        }
        return;
    }
    if (address + size > dbparm.free_addr) {
        dbparm.free_addr = address + size;
        dbparm.free_size = static_cast<int32_t>(dbparm.heap_end) - static_cast<int32_t>(dbparm.free_addr);
        if (dbparm.free_size < 0) {
            dbparm.free_addr = dbparm.heap_end;
            dbparm.free_size = 0;
        }
    }
}

// extent works in two ways. For a per-element row extent[0] goes in as the record to test in the
// store, or to start at in the working storage, where it comes back as the first non-default
// record. For other rows the box comes back.
bool Db_row_is_default(uint16_t extent[3], int from_store, int32_t row)
{
    if (!dbparm.bNewDB || !Row_ok(row))
        return false;
    const uint8_t is = Lay_is(row);
    const uint32_t es = Lay_esize(row);
    uint8_t def[64];
    if (es == 0 || es > sizeof def)
        return false;
    Default_element(row, def, es);
    const PARM_DEF& d = parm_def[row];
    const auto* work = static_cast<const uint8_t*>(d.storage);
    if (is & MC_FLASH) {
        extent[0] = extent[1] = extent[2] = 1;
        return All_default(work, Db_parm_elements(row), def, es);
    }
    if (is & MC_EACH) {
        const uint32_t rec_size = dbparm.row_size[row];
        const uint32_t count = rec_size / es;
        const uint32_t records = Lay_dim(row, 0);
        const uint32_t list = Lay_addr(row);
        if (from_store) {
            const uint32_t r = extent[0];
            if ((is & MC_ABSENT) || r >= records)
                return true;
            const uint32_t ea = Lay_word(list + 4 * r);
            const uint8_t* rec = ea ? Mem(ea, rec_size) : nullptr;
            return rec == nullptr || All_default(rec, count, def, es);
        }
        for (uint32_t r = extent[0]; r < records; ++r) {
            if (!All_default(work + static_cast<size_t>(r) * rec_size, count, def, es)) {
                extent[0] = static_cast<uint16_t>(r);
                return false;
            }
            // The search of the working storage also frees blocks that are no longer needed. The
            // accounting comes first, because it reads the entry that is then cleared.
            if (Lay_word(list + 4 * r) != 0) {
                const uint16_t sizes[3] = {static_cast<uint16_t>(r), 1, 1};
                Db_heap_account(row, 0, sizes);
                Lay_set_word(list + 4 * r, 0);
            }
        }
        return true;
    }
    if (from_store) {
        const uint32_t dims[3] = {Lay_dim(row, 0), Lay_dim(row, 1), Lay_dim(row, 2)};
        const uint32_t a = Lay_addr(row);
        const uint8_t* p = a ? Mem(a, es * dims[0] * dims[1] * dims[2]) : nullptr;
        if (p == nullptr) {
            extent[0] = extent[1] = extent[2] = 1;
            return true;
        }
        return Extent_of(p, dims, es, def, extent);
    }
    uint32_t dims[3];
    Def_dims(d, dims);
    return Extent_of(work, dims, es, def, extent);
}

bool Db_heap_sane()
{
    // A cut leaves the record and counters half changed, so there is nothing to test until the
    // test reset.
    if (power_lost)
        return true;
    if (Op().u != DB_HEAP_OP_NONE)
        return false;
    if (!dbparm.bNewDB)
        return true;
    return dbparm.free_addr <= dbparm.heap_end &&
           dbparm.free_size == static_cast<int32_t>(dbparm.heap_end - dbparm.free_addr) &&
           dbparm.free_tot >= 0;
}

void Db_heap_post(int32_t def_index)
{
    if (def_index < 0 || def_index >= PARM_DEF_COUNT || !(parm_def[def_index].store_class & STORC_HEAP) ||
        (parm_def[def_index].mem_class & MEMC_R) || !dbparm.bNewDB || !Row_ok(def_index))
        return;
    LOCK lock;
    if (Lay_is(def_index) & MC_EACH)
        Post_each(def_index);
    else
        Post_plain(def_index);
    QZ_ASSERT(Db_heap_sane());
}

// Works in two passes: the first lists the stored blocks in address order, the second moves them
// down one by one. The order matters, because a block then goes to a place at or below its own and
// does not overwrite one that has yet to move.
void Db_heap_compact()
{
    if (!dbparm.bNewDB)
        return;
    LOCK lock;
    int n = 0;
    int head = -1, tail = -1;
    auto add = [&](int32_t row, int32_t rec, uint32_t addr) {
        if (n >= BLOCK_LIST_MAX)
            return;
        BLOCK_ENTRY& e = block_list[n];
        e = BLOCK_ENTRY{static_cast<int16_t>(row), static_cast<int16_t>(rec), addr, -1};
        // Insertion into the address order; appended when not below the last entry.
        if (head < 0) {
            head = tail = n;
        } else if (addr >= block_list[tail].addr) {
            block_list[tail].next = static_cast<int16_t>(n);
            tail = n;
        } else if (addr < block_list[head].addr) {
            e.next = static_cast<int16_t>(head);
            head = n;
        } else {
            int at = head;
            while (block_list[at].next >= 0 && block_list[block_list[at].next].addr <= addr)
                at = block_list[at].next;
            e.next = block_list[at].next;
            block_list[at].next = static_cast<int16_t>(n);
        }
        ++n;
    };
    for (int32_t row = 1; row < dbparm.cnt; ++row) {
        const uint8_t is = Lay_is(row);
        if (!(is & MC_HEAP) || (is & MC_ABSENT))
            continue;
        if (!(is & MC_EACH)) {
            if (Lay_addr(row) != 0)
                add(row, -1, Lay_addr(row));
            continue;
        }
        const uint32_t list = Lay_addr(row);
        bool any = false;
        for (uint32_t r = 0; r < Lay_dim(row, 0); ++r) {
            const uint32_t ea = Lay_word(list + 4 * r);
            if (ea == 0)
                continue;
            uint16_t ext[3] = {static_cast<uint16_t>(r), 1, 1};
            if (Db_row_is_default(ext, 1, row)) {
                const uint16_t sizes[3] = {static_cast<uint16_t>(r), 1, 1};
                Db_heap_account(row, 0, sizes);
                Lay_set_word(list + 4 * r, 0);
                continue;
            }
            any = true;
            add(row, static_cast<int32_t>(r), ea);
        }
        // No stored record is left, so the row counts as absent until New_record gives it a block
        // again.
        if (!any)
            Lay_set_is(row, is | MC_ABSENT);
    }
    // With the heap starting at 1000 and blocks of 40 bytes at 1000 and 20 at 1060, the first
    // stays, the second moves to 1040 and dest ends at 1060.
    uint32_t dest = sram.dbheap;
    for (int at = head; at >= 0; at = block_list[at].next) {
        const BLOCK_ENTRY& e = block_list[at];
        if (e.rec >= 0) {
            const uint32_t size = dbparm.row_size[e.row];
            if (e.addr != dest) {
                DB_HEAP_OP& op = Op();
                std::memset(&op, 0, sizeof op);
                op.p = e.row;
                op.r = e.rec;
                for (int k = 0; k < 3; ++k)
                    op.sizes[k] = Lay_dim(e.row, k);
                op.a = op.dest = dest;
                op.src = e.addr;
                op.run_len = static_cast<uint16_t>(size);
                op.outer_count = op.middle_count = 1;
                Start_block_op();
                if (power_lost)
                    return;
            }
            dest += size;
            continue;
        }
        uint16_t ext[3] = {1, 1, 1};
        // The stored copy decides, and the same call gives the box that Plan_move needs. A row of
        // defaults is detached without advancing dest, so the next block takes its room.
        if (Db_row_is_default(ext, 1, e.row)) {
            static constexpr uint16_t none[3] = {1, 1, 1};
            Attach(e.row, 0, none);
            if (power_lost)
                return;
            continue;
        }
        const uint32_t total = Plan_move(e.row, ext, e.addr, dest);
        // A block that stays in place at its full size needs no operation, so the plan is dropped.
        // One that stays but has shrunk still runs, to pack its runs together and store the new
        // sizes.
        if (e.addr == dest && dbparm.row_size[e.row] == Op().run_len) {
            std::memset(&Op(), 0, sizeof(DB_HEAP_OP));   // nothing to move
        } else {
            Start_block_op();
            if (power_lost)
                return;
        }
        dest += total;
    }
    dbparm.free_addr = dest;
    dbparm.free_size = static_cast<int32_t>(dbparm.heap_end) - static_cast<int32_t>(dest);
    if (dbparm.free_size < 0) {
        dbparm.free_size = 0;
        dbparm.free_addr = dbparm.heap_end;
    }
    // No holes are left, so the total equals the tail. This replaces the changes that the releases
    // above made.
    dbparm.free_tot = dbparm.free_size;
    QZ_ASSERT(Db_heap_sane());
}

void Db_fill_default(void* dst, int32_t row, uint32_t len)
{
    auto* out = static_cast<uint8_t*>(dst);
    const uint32_t es = Lay_esize(row);
    uint8_t def[64];
    if (!Row_ok(row) || es == 0 || es > sizeof def) {
        std::memset(out, 0, len);
        return;
    }
    const uint8_t type = Lay_is(row) & MC_TYPE_MASK;
    const int32_t v = dbparm.def_value[row];
    bool plain = type == DB_BYTE || type == DB_STRING || type == DB_ARRAY;
    if (!plain) {
        Default_element(row, def, es);
        plain = true;
        for (uint32_t k = 1; k < es; ++k)
            plain = plain && def[k] == def[0];
    }
    if (plain) {
        std::memset(out, v & 0xff, len);
        return;
    }
    // The pattern may end inside an element: a two-byte default of 0x0102 over five bytes gives 02
    // 01 02 01 02.
    for (uint32_t k = 0; k < len; ++k)
        out[k] = def[k % es];
}

const void* Db_stored_element(void* dst, int32_t pnum, uint32_t element, uint32_t elem_size)
{
    // The result tells what happened: dst itself means that nothing was copied and dst is
    // untouched, while another address is the stored element, which dst then also holds.
    const int32_t row = Db_stored_row_of(pnum);
    if (!Row_ok(row))
        return dst;
    const uint8_t is = Lay_is(row);
    if (is & (MC_HEAP | MC_FLASH | MC_RUNTIME))
        return dst;
    const uint32_t es = Lay_esize(row);
    const uint32_t count = static_cast<uint32_t>(Lay_dim(row, 0)) * Lay_dim(row, 1) * Lay_dim(row, 2);
    if (es != elem_size || element >= count)
        return dst;
    const unsigned char* src = Mem(Lay_addr(row) + element * es, es);
    if (!src)
        return dst;
    std::memcpy(dst, src, es);
    return src;
}

void Db_heap_store_hook(DB_CONV_ARGS* ca)
{
    if (!dbparm.bNewDB || !ca || ca->def_index < 0 || ca->def_index >= PARM_DEF_COUNT || !Row_ok(ca->def_index))
        return;
    static constexpr int32_t zero[3] = {0, 0, 0};
    Store_element(ca->def_index, static_cast<uint32_t>(ca->elem_index), ca->loc ? ca->loc : zero, ca->hook_value);
}

void Db_heap_store_element(int32_t def_index, uint32_t element)
{
    if (!dbparm.bNewDB || def_index < 0 || def_index >= PARM_DEF_COUNT || !Row_ok(def_index))
        return;
    const PARM_DEF& d = parm_def[def_index];
    if (!(d.store_class & STORC_HEAP) || (d.mem_class & MEMC_R) || element >= Db_parm_elements(def_index))
        return;
    uint32_t dims[3];
    Def_dims(d, dims);
    // Element 42 of 4 x 5 x 6 becomes [1][2][0]. In a one-dimensional row the other counts are 1,
    // so element 7 becomes [7][0][0].
    const int32_t loc[3] = {static_cast<int32_t>(element / (dims[1] * dims[2])),
                            static_cast<int32_t>(element / dims[2] % dims[1]),
                            static_cast<int32_t>(element % dims[2])};
    // The null value makes Store_element read the working storage, so the caller must have changed
    // it first.
    Store_element(def_index, element, loc, nullptr);
}
