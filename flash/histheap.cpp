/*
 * Saves the sample bytes of the current pages as records of LDP, page index, length and bytes. A
 * backup pass appends changed bytes to heap 1, a ring; when that is full, a flush writes it to a
 * flash heap, a block of current.hst. Back-links chain the heaps from newest to oldest, and a
 * rebuild walks them to drop superseded bytes, merge small heaps and refill pages. Changes that
 * span several structures go through a one-entry journal: arguments first, the operation byte
 * last, then Hist_journal_run carries it out, so an interrupted change can be run again at
 * start-up.
 */
#include "flash/histheap.h"

#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "flash/histfiles.h"
#include "flash/histwrite.h"
#include "host/host_assert.h"
#include "host/host_reset.h"
#include "kernel/util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

HIST_STEP_FN hist_step_probe = nullptr;
uint32_t hist_last_backup = 0;

namespace {
constexpr int32_t RING = HIST_HEAP_RING;
// The heap numbers of flash heaps.
constexpr int32_t FLASH_FIRST = 2;
constexpr int32_t FLASH_LAST = HIST_HEAP_COUNT;
// Entries of hist_sram_heap_count: flash heaps in use, that count after the last rebuild, and the
// highest count reached.
constexpr int32_t COUNT_IN_USE = 0;
constexpr int32_t COUNT_AT_REBUILD = 1;
constexpr int32_t COUNT_HIGHEST = 2;
// Compaction runs when this many more flash heaps are in use than after the last rebuild.
constexpr int32_t COMPACT_AFTER = 4;
// The buffer number printed for heap 1, which is compacted in place.
constexpr int32_t HEAP1_BUFFER = -1;

// Journal argument offsets.
constexpr int32_t J_OP = 0;
constexpr int32_t J_ARG = 1;

uint8_t* Atomic() { return pv::ptr::hist_sram_atomic(); }

void Step()
{
    if (hist_step_probe)
        hist_step_probe();
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Put16(uint8_t* p, int32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The two offsets share one word, data in the upper half: 0x01000250 means data at 0x100 and gap
// at 0x250.
int32_t Data_of(const HIST_HEAP_INFO* h) { return static_cast<int32_t>(h->data_gap >> 16); }
int32_t Gap_of(const HIST_HEAP_INFO* h) { return static_cast<int32_t>(h->data_gap & 0xFFFF); }

// The first heap's data or gap lies past the ring.
bool Heap1_outside_ring()
{
    const HIST_HEAP_INFO* h1 = Hist_heap_info(1);
    return Data_of(h1) >= RING || Gap_of(h1) >= RING;
}
// The first heap whose back-link names itself or a heap past the last; 0 when none.
int32_t Bad_back_link()
{
    for (int32_t h = 1; h <= HIST_HEAP_COUNT; ++h) {
        const uint16_t prev = Hist_heap_info(h)->prev;
        // A back-link of 0 ends the chain and passes. A loop over several heaps passes too; the
        // visited table in Hist_heaps_rebuild catches that.
        if (prev > HIST_HEAP_COUNT || prev == h)
            return h;
    }
    return 0;
}

// Checks the descriptors the journal relies on before anything is journalled over them: heap 1's
// offsets inside its ring and every back-link a heap number other than its own.  Reports the first
// fault found and returns its HIST_BAD_* result; 0 when both hold.
int32_t Descriptors_bad()
{
    if (Heap1_outside_ring()) {
        Debug_print("Bad dataloc %d in heap %d\n", static_cast<int>(Data_of(Hist_heap_info(1))), 1);
        return HIST_BAD_DATALOC;
    }
    if (const int32_t heap = Bad_back_link(); heap != 0) {
        const int32_t older = Hist_heap_info(heap)->prev;
        Debug_print("Bad back-link, heap %d: %d%s\n", heap, older, older == heap ? " (multi-linked)" : "");
        return HIST_BAD_CHAIN;
    }
    return 0;
}

uint32_t Data_gap(int32_t data, int32_t gap)
{
    return static_cast<uint32_t>(data) << 16 | static_cast<uint32_t>(gap);
}

int32_t Ring_add(int32_t pos, int32_t n) { return (pos + n) % RING; }
// Bytes from one position forward to the other, across the end of the ring if needed: from RING -
// 10 to 5 is 15. Equal positions give 0, so a completely filled ring would look empty, and writers
// have to stay below RING bytes.
int32_t Ring_dist(int32_t from, int32_t to) { return ((to - from) % RING + RING) % RING; }

void Ring_read(const uint8_t* ring, int32_t pos, void* out, int32_t n)
{
    uint8_t* dst = static_cast<uint8_t*>(out);
    const int32_t first = std::min(n, RING - pos);
    std::memcpy(dst, ring + pos, static_cast<size_t>(first));
    std::memcpy(dst + first, ring, static_cast<size_t>(n - first));
}

void Ring_write(uint8_t* ring, int32_t pos, const void* in, int32_t n)
{
    const uint8_t* src = static_cast<const uint8_t*>(in);
    const int32_t first = std::min(n, RING - pos);
    std::memcpy(ring + pos, src, static_cast<size_t>(first));
    std::memcpy(ring, src + first, static_cast<size_t>(n - first));
}

struct REC {
    int32_t ldp;
    int32_t idx;
    int32_t len;
};

REC Read_rec(const uint8_t* ring, int32_t pos)
{
    uint8_t h[HIST_REC_HDR];
    Ring_read(ring, pos, h, HIST_REC_HDR);
    return REC{Get16(h), Get16(h + 2), Get16(h + 4)};
}

// A record lies inside one page and inside the `room` bytes left before the gap.
bool Rec_fits(const REC& r, int32_t room)
{
    return r.idx + r.len <= HIST_PAGE_DATA && HIST_REC_HDR + r.len <= room;
}

// Writes a record {ldp, idx, len} with its bytes at pos; returns the position after it.
int32_t Put_rec(uint8_t* ring, int32_t pos, int32_t ldp, int32_t idx, const uint8_t* bytes,
                int32_t len)
{
    uint8_t rec[HIST_REC_HDR + HIST_PAGE_DATA];
    Put16(rec, ldp);
    Put16(rec + 2, idx);
    Put16(rec + 4, len);
    std::memcpy(rec + HIST_REC_HDR, bytes, static_cast<size_t>(len));
    Ring_write(ring, pos, rec, HIST_REC_HDR + len);
    return Ring_add(pos, HIST_REC_HDR + len);
}

int32_t Flash_heaps_in_use()
{
    int32_t n = 0;
    for (int32_t h = FLASH_FIRST; h <= FLASH_LAST; ++h)
        n += Hist_heap_info(h)->data_gap != 0 ? 1 : 0;
    return n;
}

int32_t First_free_heap()
{
    for (int32_t h = FLASH_FIRST; h <= FLASH_LAST; ++h)
        if (Hist_heap_info(h)->data_gap == 0)
            return h;
    return 0;
}

void Free_descriptor(int32_t h)
{
    HIST_HEAP_INFO* d = Hist_heap_info(h);
    d->data_gap = 0;
    ++d->updates;
    d->prev = 0;
    Step();
}

void Set_count_in_use()
{
    pv::hist_sram_heap_count(COUNT_IN_USE) = static_cast<uint8_t>(Flash_heaps_in_use());
}

// Heap h leaves the chain: its successor links to its prev, then it is freed.
void Run_heap_free(int32_t h)
{
    // Read before the free clears it. If the operation is repeated after the free, this is 0, but
    // no other heap names h any more, so the 0 is not passed on.
    const uint16_t older = Hist_heap_info(h)->prev;
    for (int32_t k = 1; k <= HIST_HEAP_COUNT; ++k)
        if (k != h && Hist_heap_info(k)->prev == h) {
            Hist_heap_info(k)->prev = older;
            Step();
        }
    Free_descriptor(h);
    Set_count_in_use();
}

// Puts heap h between heap 1 and the chain behind it: with desc naming heap 7 and h being 4, the
// order 1, 7 becomes 1, 4, 7. The flash descriptor is written before heap 1 is emptied, and a stop
// in between is mended by running the entry again.
void Run_heap_flushed(int32_t h, const HIST_HEAP_INFO& desc)
{
    *Hist_heap_info(h) = desc;
    Step();
    HIST_HEAP_INFO* h1 = Hist_heap_info(1);
    h1->data_gap = 0;
    ++h1->updates;
    h1->prev = static_cast<uint16_t>(h);
    Step();
    std::memset(Hist_heap1(), 0, RING);
    Step();
    // Counted afresh, so that running the operation again counts nothing twice.
    Set_count_in_use();
    uint8_t& highest = pv::hist_sram_heap_count(COUNT_HIGHEST);
    highest = std::max(highest, pv::hist_sram_heap_count(COUNT_IN_USE));
}

// Heap a takes the place of heaps b up to (not including) the heap the descriptor's prev names.
// The heaps left behind are freed last and oldest first, so that an interrupted run, started
// again, still reaches every one of them.
void Run_heaps_merged(int32_t a, int32_t b, const HIST_HEAP_INFO& desc)
{
    *Hist_heap_info(a) = desc;
    Step();
    // Whoever linked to b, heap 1 included, now links to a. In the chain 1, 5, 3, 8 with 5 and 3
    // merged into 2, this gives 1, 2, 8.
    for (int32_t k = 1; k <= HIST_HEAP_COUNT; ++k)
        if (k != a && Hist_heap_info(k)->prev == b) {
            Hist_heap_info(k)->prev = static_cast<uint16_t>(a);
            Step();
        }
    int32_t walked[HIST_HEAP_COUNT];
    int32_t n = 0;
    // The walk starts at b and ends at the heap that a now links to. In a repeated run a heap
    // already freed has back-link 0, which ends the walk as well.
    for (int32_t x = b; x >= FLASH_FIRST && x <= FLASH_LAST && x != desc.prev && x != a &&
                        n < HIST_HEAP_COUNT;
         x = Hist_heap_info(x)->prev) {
        if (std::find(walked, walked + n, x) != walked + n)
            break;
        walked[n++] = x;
    }
    // With 5 and 3 collected, 3 is freed before 5; stopped in between, 5 still names 3 and the
    // repeated walk finds both.
    while (n > 0)
        Free_descriptor(walked[--n]);
    Set_count_in_use();
}

// Makes the entry valid and carries it out. The caller has already stored the arguments, because
// from the moment the operation byte is written a restart would act on them.
void Commit(uint8_t op)
{
    Step();
    Atomic()[J_OP] = op;
    Step();
    Hist_journal_run();
    QZ_ASSERT(Hist_journal_sane());
}

// Saves an LDP's record and heap 1's new offsets in one entry, so that the saved page length and
// the bytes in the ring change together. A record written past the old gap does not count until
// this commit moves the gap over it.
void Commit_backup(int32_t ldp, int32_t data, int32_t gap, const HIST_LDP_INFO* info)
{
    const HIST_HEAP_INFO* h1 = Hist_heap_info(1);
    HIST_HEAP_INFO desc{Data_gap(data, gap), static_cast<uint16_t>(h1->updates + 1), h1->prev};
    uint8_t* j = Atomic();
    Put16(j + J_ARG, ldp);
    std::memcpy(j + J_ARG + 2, &desc, sizeof desc);
    std::memcpy(j + J_ARG + 2 + sizeof desc, info, sizeof *info);
    Commit(HJ_BACKUP);
}

int32_t Next_ldp_in_use(int32_t ldp)
{
    for (++ldp; ldp <= HIST_LDP_MAX; ++ldp)
        if (Hist_ldp_in_use(ldp))
            return ldp;
    // One past the last LDP serves as the end mark and compares greater than the LDP of a record,
    // which lets Hist_backup_now drop the records that remain.
    return HIST_LDP_MAX + 1;
}

void Report_bad_data(int32_t heap, const REC& r, int32_t fill, int32_t buffer)
{
    Debug_print("Bad data, heap %d: DP%d f%d i%d l%d b%d\n", heap, r.ldp, fill, r.idx, r.len, buffer);
}

// Compacts the record ring of one heap in place: reads the records from data to gap and writes
// the kept part of each from the gap on.  fill[ldp] is the first page byte that newer heaps
// already hold; a record keeps only the bytes below it.  With `refill` the kept bytes go into the
// pages.  Heap 1 commits its descriptor after every record.  Returns the bytes kept, or
// HIST_BAD_DATA.
int32_t Compact(uint8_t* ring, int32_t heap, int32_t buffer, int32_t* data, int32_t* gap,
                int32_t fill[], bool refill)
{
    const bool heap1 = heap == 1;
    int32_t read = *data;
    int32_t write = *gap;
    const int32_t original = Ring_dist(*data, *gap);
    int32_t to_scan = original;
    int32_t scanned = 0;
    int32_t last_ldp = 0;
    bool extended = false;
    while (scanned < to_scan) {
        const int32_t room = to_scan - scanned;
        REC r = room >= HIST_REC_HDR ? Read_rec(ring, read) : REC{0, 0, 0};
        if (room < HIST_REC_HDR || !Hist_ldp_valid(r.ldp) || !Rec_fits(r, room)) {
            Report_bad_data(heap, r, Hist_ldp_valid(r.ldp) ? fill[r.ldp] : 0, buffer);
            return HIST_BAD_DATA;
        }
        // A backup cut short leaves heap 1 rotated: the LDPs it had passed follow those still
        // ahead.  The scan then goes on over the records it re-wrote itself, keeping them whole,
        // so that heap 1 ends sorted again and loses none of them.
        if (heap1 && refill && !extended && r.ldp < last_ldp) {
            // Say the ring holds LDPs 400, 500, 20, 30. After 400 and 500 are re-written behind
            // the gap, 20 follows 500; the scan grows to cover 20, 30 and the re-written 400, 500,
            // and the ring ends as 20, 30, 400, 500.
            to_scan = scanned + Ring_dist(read, write);
            extended = true;
        }
        last_ldp = r.ldp;
        const bool again = scanned >= original;
        // Keeps the part below the fill mark. With a mark of 200, a newer record of bytes 150 to
        // 199 is kept whole and lowers the mark to 150; an older one of 120 to 179 then keeps 30
        // bytes, 120 to 149. Zero or less drops the record.
        const int32_t n = again ? r.len : fill[r.ldp] - r.idx;
        // A record that ends below the mark would leave a hole in the page between its end and the
        // newer bytes.
        if (!again && r.len < n) {
            Report_bad_data(heap, r, fill[r.ldp], buffer);
            return HIST_BAD_DATA;
        }
        const int32_t size = HIST_REC_HDR + r.len;
        if (n > 0) {
            uint8_t bytes[HIST_PAGE_DATA];
            Ring_read(ring, Ring_add(read, HIST_REC_HDR), bytes, n);
            write = Put_rec(ring, write, r.ldp, r.idx, bytes, n);
            if (!again) {
                if (refill)
                    std::memcpy(Hist_dram_page(r.ldp - 1)->samples + r.idx, bytes, static_cast<size_t>(n));
                // Older records now count only below this index; after index 0 the rest of the
                // LDP's older records are dropped.
                fill[r.ldp] = r.idx;
            }
        }
        read = Ring_add(read, size);
        scanned += size;
        if (heap1) {
            HIST_HEAP_INFO* h1 = Hist_heap_info(1);
            // Old record out and kept record in with one assignment: a run cut short here leaves a
            // readable ring, though perhaps a rotated one.
            h1->data_gap = Data_gap(read, write);
            ++h1->updates;
            Step();
        }
    }
    *data = read;
    *gap = write;
    return Ring_dist(read, write);
}

// The work buffer for the next flash heap: not the one holding the group.
int32_t Next_buffer(int32_t* rotation, int32_t group)
{
    // Starting at buffer 1 without a group, the first two heaps go to 1 and 2; merged they sit in
    // 0, so the next heap skips 0 and goes to 1.
    int32_t b = *rotation;
    if (b == group)
        b = (b + 1) % HIST_WORK_BUFFERS;
    *rotation = (b + 1) % HIST_WORK_BUFFERS;
    return b;
}

// Prepares the current pages from the persistent records before their bytes are filled in.
void Prepare_pages()
{
    for (int32_t ldp = 1; ldp <= HIST_LDP_MAX; ++ldp) {
        if (!Hist_ldp_in_use(ldp))
            continue;
        const int32_t i = ldp - 1;
        const HIST_LDP_INFO* info = Hist_sram_info(i);
        HIST_PAGE* page = Hist_dram_page(i);
        // Index 0 counts the page as unsaved from its first byte, so the next backup stores it in
        // full.
        pv::hist_dram_dirty_idx(i) = 0;
        if (info->length == 0) {
            // A page that was started: its first value is in the record.  An LDP created but
            // never sampled has no page yet; its first sample starts one.
            if (info->start != 0)
                Hist_page_start(i, info->value, static_cast<uint8_t>(info->repeats), info->start,
                                pv::hist_sram_previous_page(i));
            else
                std::memset(page, 0, sizeof *page);
            continue;
        }
        std::memset(page, 0, sizeof *page);
        page->hdr.create_time = Hist_ldp_stamp(ldp);
        page->hdr.start = info->start;
        page->hdr.end = info->end;
        page->hdr.ldp = static_cast<uint16_t>(ldp);
        page->hdr.prev = pv::hist_sram_previous_page(i);
    }
}
}

HIST_HEAP_INFO* Hist_heap_info(int32_t heap)
{
    return reinterpret_cast<HIST_HEAP_INFO*>(pv::ptr::hist_sram_heap_info()[heap - 1]);
}

uint8_t* Hist_heap1() { return pv::ptr::hist_sram_heap(); }

uint8_t* Hist_work_heap(int32_t buffer) { return pv::ptr::hist_dram_heap() + buffer * RING; }

// Carries out the entry whose operation byte is set, both for Commit and after a restart. An
// operation can run again from the top and ends with the same links, offsets and records; the
// update counters alone move further. An entry with a number out of range changes nothing and is
// dropped.
void Hist_journal_run()
{
    uint8_t* j = Atomic();
    const uint8_t* a = j + J_ARG;
    HIST_HEAP_INFO desc;
    switch (j[J_OP]) {
    case HJ_INFO_CLEAR: {
        const int32_t ldp = Get16(a);
        if (!Hist_ldp_valid(ldp))
            break;
        std::memset(Hist_sram_info(ldp - 1), 0, sizeof(HIST_LDP_INFO));
        Step();
        pv::hist_sram_previous_page(ldp - 1) = 0;
        break;
    }
    case HJ_INFO_SET: {
        const int32_t ldp = Get16(a);
        if (!Hist_ldp_valid(ldp))
            break;
        std::memcpy(Hist_sram_info(ldp - 1), a + 4, sizeof(HIST_LDP_INFO));
        Step();
        pv::hist_sram_previous_page(ldp - 1) = Get16(a + 2);
        break;
    }
    case HJ_BACKUP: {
        const int32_t ldp = Get16(a);
        if (!Hist_ldp_valid(ldp))
            break;
        // The entry holds the LDP, heap 1's descriptor and the LDP's record; the record is copied
        // first, and a stop between the two copies is mended by the next run of the same entry.
        std::memcpy(Hist_sram_info(ldp - 1), a + 2 + sizeof desc, sizeof(HIST_LDP_INFO));
        Step();
        std::memcpy(Hist_heap_info(1), a + 2, sizeof desc);
        break;
    }
    case HJ_HEAP_FREE:
        if (a[0] >= FLASH_FIRST && a[0] <= FLASH_LAST)
            Run_heap_free(a[0]);
        break;
    case HJ_HEAP_FLUSHED:
        if (a[0] >= FLASH_FIRST && a[0] <= FLASH_LAST) {
            std::memcpy(&desc, a + 1, sizeof desc);
            Run_heap_flushed(a[0], desc);
        }
        break;
    case HJ_HEAPS_MERGED:
        if (a[0] >= FLASH_FIRST && a[0] <= FLASH_LAST && a[1] >= FLASH_FIRST && a[1] <= FLASH_LAST) {
            std::memcpy(&desc, a + 2, sizeof desc);
            Run_heaps_merged(a[0], a[1], desc);
        }
        break;
    default:
        break;
    }
    // Cleared last: until then a restart repeats the whole operation.
    j[J_OP] = HJ_NONE;
    Step();
}

bool Hist_journal_sane()
{
    return Atomic()[J_OP] == HJ_NONE && !Heap1_outside_ring() && Bad_back_link() == 0;
}

void Hist_journal_info_clear(int32_t ldp)
{
    Put16(Atomic() + J_ARG, ldp);
    Commit(HJ_INFO_CLEAR);
}

void Hist_journal_info_set(int32_t ldp, uint16_t prev, const HIST_LDP_INFO* info)
{
    uint8_t* j = Atomic();
    Put16(j + J_ARG, ldp);
    Put16(j + J_ARG + 2, prev);
    std::memcpy(j + J_ARG + 4, info, sizeof *info);
    Commit(HJ_INFO_SET);
}

void Hist_backup()
{
    if (!hist_storage_present)
        return;
    const uint32_t now = static_cast<uint32_t>(pv::syst_current_on_sec());
    // The interval is in minutes: 5 stands for 300 seconds. The unsigned difference turns very
    // large when the clock reads less than the last stamp, so a backup then runs at once.
    if (now - hist_last_backup < static_cast<uint32_t>(pv::hist_backup_interval()) * 60u)
        return;
    Hist_backup_now();
    hist_last_backup = now;
}

void Hist_backup_before_save()
{
    if (!hist_storage_present)
        return;
    Hist_backup_now();
    hist_last_backup = static_cast<uint32_t>(pv::syst_current_on_sec());
}

void Hist_sram_areas(HIST_SRAM_AREA out[HIST_SRAM_AREA_COUNT])
{
    const HIST_SRAM_AREA areas[HIST_SRAM_AREA_COUNT] = {
        {hist_sram_info, reinterpret_cast<uint8_t*>(pv::ptr::hist_sram_info()), 0},
        {hist_sram_previous_page, reinterpret_cast<uint8_t*>(pv::ptr::hist_sram_previous_page()), 0},
        {hist_sram_heap, pv::ptr::hist_sram_heap(), 0},
        {hist_sram_heap_info, reinterpret_cast<uint8_t*>(pv::ptr::hist_sram_heap_info()), 0},
        {hist_sram_heap_count, pv::ptr::hist_sram_heap_count(), 0},
        {hist_sram_next_pgnum, reinterpret_cast<uint8_t*>(pv::ptr::hist_sram_next_pgnum()), 0},
        {hist_sram_atomic, pv::ptr::hist_sram_atomic(), 0},
    };
    for (int32_t k = 0; k < HIST_SRAM_AREA_COUNT; ++k) {
        out[k] = areas[k];
        const int32_t def = Db_parm_index(areas[k].pnum);
        out[k].size = def >= 0 ? Db_parm_elements(def) * parm_def[def].elem_size : 0;
    }
}

// Merges two sequences that ascend by LDP: the records of heap 1 and the LDPs in use. A record is
// taken from the data end and written again behind the gap with the new bytes of its page, so a
// full pass over a sorted ring leaves it sorted with at most one record per LDP. Each step is
// committed on its own, and an early return leaves what was committed in place.
void Hist_backup_now()
{
    // Heap 1's descriptor, back-link included, goes into every entry the pass commits: a corrupt
    // one is reported and nothing is journalled over it.
    if (Descriptors_bad() != 0)
        return;
    HIST_HEAP_INFO* h1 = Hist_heap_info(1);
    uint8_t* ring = Hist_heap1();
    int32_t data = Data_of(h1);
    int32_t gap = Gap_of(h1);
    // The records from `pos` to `pass_end` are still to be passed; those from `pass_end` to the
    // gap were re-written by this pass.
    int32_t pass_end = gap;
    int32_t pos = data;
    // Bytes heap 1 may still grow before it holds HIST_HEAP1_KEEP; both branches compute that
    // limit less the bytes in use, the first for a ring that wraps.
    int32_t room = data > gap ? data - gap - (RING - HIST_HEAP1_KEEP) : HIST_HEAP1_KEEP - (gap - data);
    int32_t ldp = Next_ldp_in_use(0);
    for (;;) {
        const bool have_rec = pos != pass_end;
        REC r{0, 0, 0};
        if (have_rec) {
            r = Read_rec(ring, pos);
            if (!Hist_ldp_valid(r.ldp) || !Rec_fits(r, Ring_dist(pos, pass_end))) {
                Debug_print("Bad hist backup hldp_i=%d\n", r.ldp);
                return;
            }
        } else if (ldp > HIST_LDP_MAX) {
            break;
        }
        if (have_rec && r.ldp < ldp) {
            // The record's LDP was deleted.
            const int32_t size = HIST_REC_HDR + r.len;
            // Dropping a record needs no journal entry: moving the data offset is the whole
            // change.
            pos = Ring_add(pos, size);
            room += size;
            h1->data_gap = Data_gap(pos, gap);
            ++h1->updates;
            Step();
            continue;
        }
        const int32_t i = ldp - 1;
        HIST_LDP_INFO* info = Hist_dram_info(i);
        uint16_t& dirty = pv::hist_dram_dirty_idx(i);
        const uint8_t* samples = Hist_dram_page(i)->samples;
        if (info->length > HIST_PAGE_DATA) {
            Debug_print("Bad hist backup dirty=%d DP%d; chg=%d\n", dirty, ldp, info->length);
            return;
        }
        if (!have_rec || ldp < r.ldp) {
            const int32_t d = info->length - dirty;
            if (d > 0) {
                if (room < d + HIST_REC_HDR) {
                    if (!Hist_heap_flush(pass_end))
                        return;
                    pass_end = pos = gap = 0;
                    room = HIST_HEAP1_KEEP;
                }
                room -= d + HIST_REC_HDR;
                gap = Put_rec(ring, gap, ldp, dirty, samples + dirty, d);
                Step();
                Commit_backup(ldp, pos, gap, info);
                dirty = info->length;
            }
            ldp = Next_ldp_in_use(ldp);
            continue;
        }
        if (info->length < dirty) {
            Debug_print("Bad hist backup dirty=%d DP%d; chg=%d\n", dirty, ldp, info->length);
            dirty = info->length;
        }
        // The new record takes over the old one and extends it. Old bytes 100 to 139, dirty index
        // 140 and length 155 give 100 to 154, read from the page rather than the ring. A dirty
        // index below the old start moves the start down to it.
        int32_t from = std::min<int32_t>(r.idx, dirty);
        int32_t len = info->length - from;
        const int32_t old_size = HIST_REC_HDR + r.len;
        // Re-writing releases the old record's space, so room for the growth alone is needed: 55 -
        // 40 = 15 bytes in that example.
        if (room < len - r.len) {
            if (!Hist_heap_flush(pass_end))
                return;
            // The old record went to the flash block with the rest of heap 1.
            pass_end = pos = gap = 0;
            // The flash heap now holds the old bytes, so the new record starts at the dirty index.
            from = dirty;
            len = info->length - dirty;
            room = HIST_HEAP1_KEEP - (len > 0 ? len + HIST_REC_HDR : 0);
        } else {
            pos = Ring_add(pos, old_size);
            room += old_size - (len > 0 ? len + HIST_REC_HDR : 0);
        }
        if (len > 0) {
            gap = Put_rec(ring, gap, ldp, from, samples + from, len);
            Step();
        }
        // Committed even with no bytes to store, which drops the old record and saves the LDP's
        // data.
        Commit_backup(ldp, pos, gap, info);
        dirty = info->length;
        ldp = Next_ldp_in_use(ldp);
    }
}

// Writes heap 1 to the lowest free flash heap and links it in right behind heap 1. Returns 1 when
// that is done or heap 1 was empty, and 0 with heap 1 unchanged when no heap is free, the ring
// holds more than a block or the write fails.
int32_t Hist_heap_flush(int32_t pass_end)
{
    HIST_HEAP_INFO* h1 = Hist_heap_info(1);
    const int32_t data = Data_of(h1);
    const int32_t gap = Gap_of(h1);
    if (data == gap)
        return 1;
    const int32_t h = First_free_heap();
    if (h == 0)
        return 0;
    const int32_t used = Ring_dist(data, gap);
    if (pass_end < 0 || pass_end >= RING || Ring_dist(data, pass_end) > used)
        pass_end = data;
    static uint8_t block[HIST_BLOCK_SIZE];
    const int32_t passed = Ring_dist(pass_end, gap);
    const int32_t ahead = Ring_dist(data, pass_end);
    if (used > HIST_BLOCK_SIZE)
        return 0;
    // The re-written part holds the lower LDPs and goes first, the part still ahead follows: a
    // ring of 400, 500, 20, 30 with the pass end behind 500 is stored as 20, 30, 400, 500.
    // Hist_heap_merge needs that ascending order.
    Ring_read(Hist_heap1(), pass_end, block, passed);
    Ring_read(Hist_heap1(), data, block + passed, ahead);
    // The block is written while its descriptor still says free, so a failed or partial write
    // costs nothing but the flush.
    const int32_t written = Hist_curblock_put(block, h, 0, used);
    File_close_ref(&fdw_curhist);
    if (written != used)
        return 0;
    const HIST_HEAP_INFO desc{Data_gap(0, used), static_cast<uint16_t>(Hist_heap_info(h)->updates + 1),
                              h1->prev};
    uint8_t* j = Atomic();
    j[J_ARG] = static_cast<uint8_t>(h);
    std::memcpy(j + J_ARG + 1, &desc, sizeof desc);
    Commit(HJ_HEAP_FLUSHED);
    return 1;
}

void Hist_compact_check()
{
    // With 6 heaps after the last rebuild, 10 in use do nothing and 11 start a compaction.
    const int32_t added = pv::hist_sram_heap_count(COUNT_IN_USE) - pv::hist_sram_heap_count(COUNT_AT_REBUILD);
    if (added > COMPACT_AFTER)
        Hist_heaps_rebuild(false);
}

// Walks the chain from heap 1 to the oldest heap and compacts it; `refill` also loads the pages,
// as at start-up. Returns 0, or the negative code of the first fault, at which the walk stops.
// Changes already committed stay.
int32_t Hist_heaps_rebuild(bool refill)
{
    if (!hist_storage_present)
        return 0;
    // Every descriptor the journal relies on is checked before anything is journalled over it,
    // and reported as the chain walk below reports it.
    if (const int32_t bad = Descriptors_bad(); bad != 0)
        return bad;
    int32_t fill[HIST_LDP_MAX + 1] = {};
    for (int32_t ldp = 1; ldp <= HIST_LDP_MAX; ++ldp) {
        if (!Hist_ldp_in_use(ldp))
            continue;
        // The fill mark starts at the saved length, so bytes beyond it are discarded. A free LDP
        // keeps mark 0, which drops its records.
        fill[ldp] = Hist_sram_info(ldp - 1)->length;
        if (fill[ldp] > HIST_PAGE_DATA) {
            Report_bad_data(0, REC{ldp, 0, 0}, fill[ldp], HEAP1_BUFFER);
            return HIST_BAD_DATA;
        }
    }
    if (refill) {
        // The saved record of an LDP in use was checked above; a free LDP has no page, whatever
        // its saved record holds.
        for (int32_t ldp = 1; ldp <= HIST_LDP_MAX; ++ldp)
            *Hist_dram_info(ldp - 1) = Hist_ldp_in_use(ldp) ? *Hist_sram_info(ldp - 1) : HIST_LDP_INFO{};
        Prepare_pages();
    }

    bool visited[HIST_HEAP_COUNT + 1] = {};
    int32_t datas[HIST_WORK_BUFFERS] = {};
    int32_t gaps[HIST_WORK_BUFFERS] = {};
    // The group is the run of neighbouring heaps merged so far, first the newest and last the
    // oldest; its records lie in work buffer `group`, and -1 means none yet.
    int32_t group = -1, first = 0, last = 0, members = 0;
    int32_t rotation = 1;
    int32_t from = 0;
    for (int32_t heap = 1; heap != 0;) {
        if (heap < 1 || heap > HIST_HEAP_COUNT || visited[heap]) {
            const bool again = heap >= 1 && heap <= HIST_HEAP_COUNT;
            Debug_print("Bad back-link, heap %d: %d%s\n", from, heap, again ? " (multi-linked)" : "");
            return HIST_BAD_CHAIN;
        }
        visited[heap] = true;
        HIST_HEAP_INFO* d = Hist_heap_info(heap);
        // Taken now, because freeing the heap below clears its back-link.
        const int32_t older = d->prev;
        if (heap == 1) {
            int32_t data = Data_of(d), gap = Gap_of(d);
            if (data >= RING || gap >= RING) {
                Debug_print("Bad dataloc %d in heap %d\n", data, heap);
                return HIST_BAD_DATALOC;
            }
            const int32_t kept = Compact(Hist_heap1(), 1, HEAP1_BUFFER, &data, &gap, fill, refill);
            if (kept < 0)
                return kept;
        } else {
            if (Data_of(d) != 0) {
                Debug_print("Bad dataloc %d in heap %d\n", Data_of(d), heap);
                return HIST_BAD_DATALOC;
            }
            const int32_t length = Gap_of(d);
            const int32_t b = Next_buffer(&rotation, group);
            if (length > HIST_BLOCK_SIZE ||
                (length > 0 && Hist_curblock_get(Hist_work_heap(b), heap, 0, length) != length)) {
                Report_bad_data(heap, REC{0, 0, length}, 0, b);
                return HIST_BAD_DATA;
            }
            datas[b] = 0;
            gaps[b] = length;
            const int32_t kept = Compact(Hist_work_heap(b), heap, b, &datas[b], &gaps[b], fill, refill);
            if (kept < 0)
                return kept;
            if (kept == 0) {
                Atomic()[J_ARG] = static_cast<uint8_t>(heap);
                Commit(HJ_HEAP_FREE);
            } else if (group < 0) {
                group = b;
                first = last = heap;
                members = 1;
            } else if (Ring_dist(datas[group], gaps[group]) + kept < HIST_MERGE_LIMIT) {
                // The group holds the newer bytes and so is the primary; the result lies in the
                // third buffer, which becomes the group.
                const int32_t m = Hist_heap_merge(group, b, datas, gaps);
                if (m < 0)
                    return m;
                group = m;
                last = heap;
                ++members;
            } else {
                // A group of one heap is left as it is on flash, superseded bytes included, since
                // writing it again would free no heap.
                if (members >= 2)
                    Hist_heap_group_write(group, first, last, Ring_dist(datas[group], gaps[group]));
                group = b;
                first = last = heap;
                members = 1;
            }
        }
        from = heap;
        heap = older;
    }
    // The last group is still unwritten when the chain ends. A write that fails leaves its heaps
    // linked, so the records are still there.
    if (members >= 2)
        Hist_heap_group_write(group, first, last, Ring_dist(datas[group], gaps[group]));
    pv::hist_sram_heap_count(COUNT_IN_USE) = static_cast<uint8_t>(Flash_heaps_in_use());
    pv::hist_sram_heap_count(COUNT_AT_REBUILD) = pv::hist_sram_heap_count(COUNT_IN_USE);
    return 0;
}

// Merges two work buffers whose records ascend by LDP into the third; primary holds the newer
// bytes. Returns the buffer of the result, or a negative code. The inputs are not changed.
int32_t Hist_heap_merge(int32_t primary, int32_t secondary, int32_t datas[3], int32_t gaps[3])
{
    if (primary < 0 || primary >= HIST_WORK_BUFFERS || secondary < 0 ||
        secondary >= HIST_WORK_BUFFERS || primary == secondary) {
        Debug_print("Bad merge heap pbuf_i=%d, sbuf_i=%d\n", primary, secondary);
        return HIST_BAD_MERGE_BUF;
    }
    // The numbers 0, 1 and 2 add up to 3, so this gives the unused buffer: 0 and 2 leave 1. It
    // depends on there being three buffers.
    const int32_t m = 3 - primary - secondary;
    struct INPUT {
        int32_t buffer;
        const uint8_t* ring;
        int32_t pos;
        int32_t left;   // bytes of records still to read
        REC rec;
        bool have;
    } in[2] = {{primary, Hist_work_heap(primary), 0, 0, {}, false},
               {secondary, Hist_work_heap(secondary), 0, 0, {}, false}};
    for (INPUT& x : in) {
        if (datas[x.buffer] < 0 || datas[x.buffer] >= RING || gaps[x.buffer] < 0 || gaps[x.buffer] >= RING) {
            Debug_print("Bad merge heap pbuf_i=%d, sbuf_i=%d\n", primary, secondary);
            return HIST_BAD_MERGE_BUF;
        }
        x.pos = datas[x.buffer];
        x.left = Ring_dist(datas[x.buffer], gaps[x.buffer]);
    }
    // Reads the next record of an input; a fault is reported and returned.
    auto next = [](INPUT& x) -> int32_t {
        x.have = false;
        if (x.left == 0)
            return 0;
        if (x.left < HIST_REC_HDR) {
            Report_bad_data(0, REC{0, 0, 0}, 0, x.buffer);
            return HIST_BAD_DATA;
        }
        x.rec = Read_rec(x.ring, x.pos);
        if (!Hist_ldp_valid(x.rec.ldp)) {
            Debug_print("Bad merge heap ldp_i[%d]=%d\n", x.buffer, x.rec.ldp);
            return HIST_BAD_MERGE_LDP;
        }
        if (!Rec_fits(x.rec, x.left)) {
            Report_bad_data(0, x.rec, 0, x.buffer);
            return HIST_BAD_DATA;
        }
        x.have = true;
        return 0;
    };
    auto consume = [](INPUT& x) {
        const int32_t size = HIST_REC_HDR + x.rec.len;
        x.pos = Ring_add(x.pos, size);
        x.left -= size;
    };
    uint8_t* out = Hist_work_heap(m);
    int32_t length = 0;
    int32_t fault = next(in[0]);
    if (fault == 0)
        fault = next(in[1]);
    while (fault == 0 && (in[0].have || in[1].have)) {
        int32_t take;   // 0 primary only, 1 secondary only, 2 both
        if (!in[1].have || (in[0].have && in[0].rec.ldp < in[1].rec.ldp))
            take = 0;
        else if (!in[0].have || in[1].rec.ldp < in[0].rec.ldp)
            take = 1;
        else
            take = 2;
        uint8_t bytes[HIST_PAGE_DATA] = {};
        int32_t ldp, lo, hi;
        if (take < 2) {
            const INPUT& x = in[take];
            ldp = x.rec.ldp;
            lo = x.rec.idx;
            hi = x.rec.idx + x.rec.len;
            Ring_read(x.ring, Ring_add(x.pos, HIST_REC_HDR), bytes, x.rec.len);
        } else {
            ldp = in[0].rec.ldp;
            // One record must cover both: primary 150 to 199 and secondary 120 to 149 give 120 to
            // 199. Both lie inside a page, so the joined range does too.
            lo = std::min(in[0].rec.idx, in[1].rec.idx);
            hi = std::max(in[0].rec.idx + in[0].rec.len, in[1].rec.idx + in[1].rec.len);
            // The older bytes first, the newer over them.
            for (int32_t k = 1; k >= 0; --k)
                Ring_read(in[k].ring, Ring_add(in[k].pos, HIST_REC_HDR), bytes + (in[k].rec.idx - lo),
                          in[k].rec.len);
        }
        // Equality counts as full too, because a gap that wraps to the data offset would read as
        // an empty ring.
        if (length + HIST_REC_HDR + (hi - lo) >= RING) {
            if (take == 0)
                Debug_print("Bad merge heap append 1 to mbuf_i=%d\n", m);
            else if (take == 1)
                Debug_print("Bad merge heap append 2 to mbuf_i=%d\n", m);
            else
                Debug_print("Bad mearge heap append 3 to m_buf_i=%d\n", m);
            return HIST_BAD_MERGE_FULL;
        }
        length = Put_rec(out, length, ldp, lo, bytes, hi - lo);
        for (int32_t k = 0; k < 2; ++k)
            if (take == k || take == 2) {
                consume(in[k]);
                if (fault == 0)
                    fault = next(in[k]);
            }
    }
    if (fault != 0)
        return fault;
    // Set on success alone; the result starts at offset 0, which Hist_heap_group_write relies on.
    datas[m] = 0;
    gaps[m] = length;
    return m;
}

// Stores a merged group in a free flash heap and has the journal swap it in for heaps first to
// last. The old blocks stay untouched until then, so a return of 0 loses nothing. The buffer must
// start at offset 0, as a merged one does; a buffer that was just compacted starts where its
// reading ended, so a group of one can't be passed here.
int32_t Hist_heap_group_write(int32_t buffer, int32_t first, int32_t last, int32_t length)
{
    if (length == 0)
        return 1;
    if (buffer < 0 || buffer >= HIST_WORK_BUFFERS || first < FLASH_FIRST || first > FLASH_LAST ||
        last < FLASH_FIRST || last > FLASH_LAST || length < 0 || length > HIST_BLOCK_SIZE)
        return 0;
    const int32_t h = First_free_heap();
    if (h == 0)
        return 0;
    const int32_t written = Hist_curblock_put(Hist_work_heap(buffer), h, 0, length);
    File_close_ref(&fdw_curhist);
    if (written != length)
        return 0;
    const HIST_HEAP_INFO desc{Data_gap(0, length), static_cast<uint16_t>(Hist_heap_info(h)->updates + 1),
                              Hist_heap_info(last)->prev};
    uint8_t* j = Atomic();
    j[J_ARG] = static_cast<uint8_t>(h);
    j[J_ARG + 1] = static_cast<uint8_t>(first);
    std::memcpy(j + J_ARG + 2, &desc, sizeof desc);
    Commit(HJ_HEAPS_MERGED);
    return 1;
}

void Hist_heap_scan(HIST_HEAP_REPORT* report, int32_t heap, const uint8_t* bytes, char* text,
                    size_t text_size)
{
    std::memset(report, 0, sizeof *report);
    if (text && text_size > 0)
        text[0] = '\0';
    if (heap < 1 || heap > HIST_HEAP_COUNT || !bytes) {
        if (text)
            std::snprintf(text, text_size, "Bad heap (%d)", heap);
        return;
    }
    const HIST_HEAP_INFO* d = Hist_heap_info(heap);
    int32_t data = heap == 1 ? Data_of(d) : 0;
    int32_t gap = Gap_of(d);
    if (data >= RING || gap >= RING) {
        if (text)
            std::snprintf(text, text_size, "Bad heap (%d)", heap);
        return;
    }
    report->data = data;
    report->gap = gap;
    int32_t left = Ring_dist(data, gap);
    for (int32_t pos = data; left >= HIST_REC_HDR;) {
        const REC r = Read_rec(bytes, pos);
        if (!Hist_ldp_valid(r.ldp)) {
            if (text)
                std::snprintf(text, text_size, "Bad LDP %d at loc %d\n(idx=%d len=%d)", r.ldp, pos,
                              r.idx, r.len);
            return;
        }
        if (report->records == 0)
            report->first_ldp = r.ldp;
        report->final_ldp = r.ldp;
        ++report->records;
        // One is added so that 0 can mean no record; a record at offset 0 is stored as 1. An LDP
        // met twice keeps the later position.
        report->record_at[r.ldp - 1] = static_cast<uint16_t>(pos + 1);
        // Cut to the bytes left, so a record that claims too much ends the scan instead of driving
        // the count negative.
        const int32_t size = std::min(HIST_REC_HDR + r.len, left);
        pos = Ring_add(pos, size);
        left -= size;
    }
}

void Hist_heap_reset()
{
    hist_last_backup = 0;
    hist_step_probe = nullptr;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/histheap", Hist_heap_reset};
}
