// Backup and recovery of the current history pages.
//
// Every `hist_backup_interval` minutes the bytes that each page gained since the last backup are
// appended, as records, to heap 1 (`hist_sram_heap`, a ring in the battery-backed area); a full
// heap 1 is written to a free block of current.hst (heaps 2 to 50).  The heaps form a chain from
// the newest (heap 1) along each descriptor's prev.  At start-up the chain is walked from heap 1
// back and every page is refilled from the newest piece that holds each of its bytes; the same
// walk without refilling drops pieces that newer data replaced and merges small flash heaps.
//
// Every change of the battery-backed state that spans several fields goes through the one-entry
// journal `hist_sram_atomic`: the writer fills the arguments, writes the operation byte last and
// runs it; the start-up runs an operation a power loss interrupted.  Running an operation twice
// leaves the same state as running it once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "flash/histdefs.h"

// Heap records: {ldp, idx, len} (16-bit each, little-endian, unaligned), then len page bytes.
constexpr int32_t HIST_REC_HDR = 6;
// Heap 1 and the work buffers are rings of this size.  Heap 1 keeps at most HEAP1_KEEP bytes of
// records: a full heap 1 fits one block, and the free part of the ring always holds one whole
// record, so that a record is copied to its new place while the one it replaces is still
// committed and no byte of a committed record is overwritten.
constexpr int32_t HIST_HEAP_RING = 33 * 512;
constexpr int32_t HIST_HEAP1_KEEP = HIST_HEAP_RING - (HIST_REC_HDR + HIST_PAGE_DATA);
// Two flash heaps are merged while their lengths together stay below this.
constexpr int32_t HIST_MERGE_LIMIT = 16380;
constexpr int32_t HIST_HEAP_COUNT = 50;
constexpr int32_t HIST_WORK_BUFFERS = 3;

// Rebuild results.
constexpr int32_t HIST_BAD_CHAIN = -1;
constexpr int32_t HIST_BAD_DATALOC = -2;
constexpr int32_t HIST_BAD_DATA = -3;
constexpr int32_t HIST_BAD_MERGE_BUF = -4;
constexpr int32_t HIST_BAD_MERGE_LDP = -5;
constexpr int32_t HIST_BAD_MERGE_FULL = -6;

#pragma pack(push, 1)
// Descriptor of heap h (`hist_sram_heap_info`, 8 bytes).
struct HIST_HEAP_INFO {
    uint32_t data_gap;   // data offset x 65536 + gap offset; 0 = not in use (heap 1: empty)
    uint16_t updates;    // counts every committed change
    uint16_t prev;       // next older heap of the chain, 0 = end
};
#pragma pack(pop)
static_assert(sizeof(HIST_HEAP_INFO) == 8);

// Journal operations (`hist_sram_atomic` byte 0; arguments from byte 1, packed).
enum HIST_JOURNAL_OP : uint8_t {
    HJ_NONE = 0,
    HJ_INFO_CLEAR = 1,     // u16 ldp: persistent info := 0, previous page := 0
    HJ_INFO_SET = 2,       // u16 ldp, u16 prev, info: persistent info and previous page
    HJ_BACKUP = 3,         // u16 ldp, descriptor, info: persistent info and heap 1's descriptor
    HJ_HEAP_FREE = 4,      // u8 h: heap h leaves the chain and is freed
    HJ_HEAP_FLUSHED = 5,   // u8 h, descriptor: heap 1 went to block h, heap 1 is emptied
    HJ_HEAPS_MERGED = 6,   // u8 a, u8 b, descriptor: a replaces b up to the descriptor's prev
};

HIST_HEAP_INFO* Hist_heap_info(int32_t heap);   // heap 1-50
uint8_t* Hist_heap1();                            // the HIST_HEAP_RING bytes of heap 1
uint8_t* Hist_work_heap(int32_t buffer);          // work buffer 0-2

// Runs the pending journal operation, if any, and clears it.
void Hist_journal_run();
// The journal's state between operations: no operation pending, heap 1's data and gap offsets
// inside its ring, and every descriptor's previous heap a heap number (0 to 50) other than its
// own.  Asserted (host/host_assert.h) after every operation the writers commit.
bool Hist_journal_sane();
// The writers' journal entries: fill, commit and run.
void Hist_journal_info_clear(int32_t ldp);
void Hist_journal_info_set(int32_t ldp, uint16_t prev, const HIST_LDP_INFO* info);

// The periodic backup: acts when `hist_backup_interval` minutes of uptime have passed since the
// last one and the storage is present.
void Hist_backup();
// One backup pass now (the periodic backup's work).
void Hist_backup_now();
// The backup before the battery-backed state is saved or left (a save of the database, the
// program's exit): when the storage is present, every sample taken since the last periodic
// backup goes to heap 1 now, and the period starts again.
void Hist_backup_before_save();
// The battery-backed part of the history (the hist_sram_* parameters: the current pages' state
// as of their last backup, heap 1, the heaps' descriptors and counts, the next archive page and
// the journal), as byte ranges of the database memory, in parameter order.  Together with the
// history files they are all a start needs to rebuild the current pages.
struct HIST_SRAM_AREA {
    uint16_t pnum;
    uint8_t* bytes;
    uint32_t size;
};
constexpr int32_t HIST_SRAM_AREA_COUNT = 7;
void Hist_sram_areas(HIST_SRAM_AREA out[HIST_SRAM_AREA_COUNT]);

// Writes heap 1 to a free block (records from `pass_end` to the gap first, then from the data
// offset to `pass_end`): 1 done, 0 no free block or the block could not be written.
int32_t Hist_heap_flush(int32_t pass_end);
// Compacts the heaps when at least five flash heaps were added since the last rebuild.
void Hist_compact_check();
// Walks the chain, drops replaced pieces, merges small flash heaps and, with `refill`, rebuilds
// the current pages: 0, or a negative HIST_BAD_* result.
int32_t Hist_heaps_rebuild(bool refill);
// Merges work buffer `secondary` (older) into `primary` (newer), result in the third buffer from
// offset 0: that buffer's number, or a negative HIST_BAD_* result.  datas and gaps give each
// buffer's record ring; the result's entries are set.
int32_t Hist_heap_merge(int32_t primary, int32_t secondary, int32_t datas[3], int32_t gaps[3]);
// Writes `length` bytes of work buffer `buffer` to a free block that replaces heaps first to
// last of the chain: 1 done (or nothing to write), 0 no free block or a failed write.
int32_t Hist_heap_group_write(int32_t buffer, int32_t first, int32_t last, int32_t length);

// What Hist_heap_scan reports about one heap.
struct HIST_HEAP_REPORT {
    uint16_t record_at[HIST_LDP_MAX];   // offset of the LDP's record + 1; 0 none
    int32_t data;
    int32_t gap;
    int32_t records;
    int32_t first_ldp;
    int32_t final_ldp;
};
// Lists the records of heap `heap` whose ring is `bytes` (heap 1: its data and gap from the
// descriptor; flash heaps from offset 0 to their length).  `text` (text_size bytes) gets ""
// or the first fault.
void Hist_heap_scan(HIST_HEAP_REPORT* report, int32_t heap, const uint8_t* bytes, char* text,
                    size_t text_size);

// Called at every step at which a power loss can leave the battery-backed state: after each
// write of heap bytes, each journal field and each file write.  Tests install it to take the
// state as a power loss at that step would leave it.
using HIST_STEP_FN = void (*)();
extern HIST_STEP_FN hist_step_probe;

// Uptime of the last backup.
extern uint32_t hist_last_backup;

// Back to the start-up state (program start and tests).
void Hist_heap_reset();
