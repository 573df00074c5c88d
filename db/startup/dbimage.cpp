// The database flash image: dirty sectors, the change journal and posting.
#include "db/startup/dbimage.h"

#include <cstring>

#include "db/dbheap.h"
#include "db/dblayout.h"
#include "db/parmdef.h"
#include "host/host_reset.h"
#include "host/host_file.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"
#include "kernel/util.h"

// An empty path means there is no image file: reads and writes then return 0 and a file post gives
// up, leaving marks and journal as they are.
char fmem_path[260];
// 0 for a clean sector, otherwise the dirt level of its latest mark; the levels start at 1 for
// that reason.
uint32_t fmem_dirty[DB_FLASH_SECTORS_MAX];
uint32_t fmem_dirt_level = 1;
uint8_t fmem_post_pending = 0;
uint32_t fmem_post_generation = 0;
void (*fmem_post_sector_hook)(uint32_t sector) = nullptr;

namespace {
// A record header packs the region offset into bits 0-23, the element size into bits 24-29 and the
// kind into bits 30-31: offset 0x100, size 4 and kind 1 give 0x44000100. Offsets thus end at
// 0xFFFFFF and sizes at 63.
constexpr uint32_t HDR_OFFSET_MASK = 0x00ffffff;
constexpr uint32_t HDR_SIZE_SHIFT = 24;
constexpr uint32_t HDR_SIZE_MASK = 0x3f;
constexpr uint32_t HDR_KIND_SHIFT = 30;
constexpr uint32_t WORD = 4;
constexpr int32_t BUFFER_WAIT_TICKS = 1;     // 100 ms between tries for a message buffer
constexpr int NOT_TAKEN = -2;                 // a file step the failure came before
constexpr uint32_t FILE_MODE = 0644;           // permissions of a created flash-image file

using LOCK = DB_LOCK;

inline uint32_t Hdr_offset(uint32_t h) { return h & HDR_OFFSET_MASK; }
inline uint32_t Hdr_size(uint32_t h) { return (h >> HDR_SIZE_SHIFT) & HDR_SIZE_MASK; }
inline uint32_t Hdr_kind(uint32_t h) { return h >> HDR_KIND_SHIFT; }
inline uint32_t Make_hdr(uint32_t offset, uint32_t s, uint32_t kind)
{
    return (offset & HDR_OFFSET_MASK) | ((s & HDR_SIZE_MASK) << HDR_SIZE_SHIFT) | (kind << HDR_KIND_SHIFT);
}

inline unsigned char* Mem(uint32_t va, uint32_t len) { return static_cast<unsigned char*>(Db_vptr(va, len)); }

bool Active() { return dbparm.fm_db_size != 0; }

// Marks the sectors of [offset, offset + len) of the region, when the last is tracked.
void Mark(uint32_t offset, uint32_t len)
{
    if (len == 0)
        return;
    const uint32_t first = offset / DB_FLASH_SECTOR;
    // The last byte decides, so a change that ends exactly on a sector boundary leaves the next
    // sector unmarked.
    const uint32_t last = (offset + len - 1) / DB_FLASH_SECTOR;
    if (last >= DB_FLASH_SECTORS_MAX)
        return;
    for (uint32_t s = first; s <= last; ++s)
        fmem_dirty[s] = fmem_dirt_level;
}

// One write into the journal in the stored image: false, and nothing written, when the bytes
// lie outside the memory or a power loss has cut the work short (the test hook of dbheap.h).
bool Put_bytes(uint32_t at, const void* src, uint32_t n)
{
    unsigned char* p = static_cast<unsigned char*>(Db_vptr(at, n));
    if (!p || !Db_image_write_step())
        return false;
    std::memcpy(p, src, n);
    return true;
}

bool Put_word(uint32_t at, uint32_t v) { return Put_bytes(at, &v, WORD); }

// Writes a 0 header at `at` when 4 bytes remain there, so that a restart never replays the bytes
// of older records that follow the fill position.
bool Terminate_at(uint32_t at)
{
    // Without room no mark is needed, as Fmem_journal_replay stops by itself when fewer than 4
    // bytes remain.
    if (at == 0 || at + WORD > dbfcache.end)
        return true;
    return Put_word(at, 0);
}

void Terminate() { Terminate_at(dbfcache.next); }

// The width an element of a step record counts in.
uint32_t Step_width(uint32_t s) { return s == 1 || s == 2 ? s : 4; }

uint32_t Read_num(const unsigned char* p, uint32_t w)
{
    uint32_t v = 0;
    std::memcpy(&v, p, w);
    return v;
}

// Appends a record.  Its body goes first, then the end mark behind it, and its header last, in
// place of the old end mark: a restart at any point in between sees the journal without it.
bool Append(uint32_t hdr, const void* data, uint32_t s, const uint32_t* count)
{
    // A 4-byte value takes 8 bytes as a single change and 12 with a count.
    const uint32_t len = WORD + s + (count ? WORD : 0);
    const uint32_t at = dbfcache.next;
    if (at == 0 || at + len > dbfcache.end || !Mem(at, len))
        return false;
    if (!Put_bytes(at + WORD, data, s) || (count && !Put_word(at + WORD + s, *count)) ||
        !Terminate_at(at + len) || !Put_word(at, hdr))
        return false;
    dbfcache.prev = at;
    dbfcache.next = at + len;
    return true;
}

// The count of a fill or step record (1 for kind 0).
uint32_t Record_count(uint32_t rec)
{
    const uint32_t h = Lay_word(rec);
    if (Hdr_kind(h) == FMEM_KIND_BYTES)
        return 1;
    return Lay_word(rec + WORD + Hdr_size(h));
}

// Continues the last record with the new change where it can; true when merged.
bool Merge(const unsigned char* data, uint32_t offset, uint32_t s)
{
    if (dbfcache.prev == 0)
        return false;
    const uint32_t rec = dbfcache.prev;
    const uint32_t h = Lay_word(rec);
    if (Hdr_size(h) != s)
        return false;
    const uint32_t kind = Hdr_kind(h);
    const uint32_t n = Record_count(rec);
    // The change must start where the record's run ends: offset 0x100, size 2 and count 3 call for
    // 0x106.
    if (offset != Hdr_offset(h) + s * n)
        return false;
    const unsigned char* first = Mem(rec + WORD, s);
    if (!first)
        return false;
    const uint32_t count_at = rec + WORD + s;
    auto grow = [&](uint32_t new_kind) {
        if (kind == FMEM_KIND_BYTES) {
            // The record gains its count word: the end mark moves behind it first, then the count
            // is written, then the header names the new kind.  Cut before the header, the record
            // still reads as its one change, followed by an empty record that writes nothing.
            if (count_at + WORD > dbfcache.end)
                return false;
            if (!Terminate_at(count_at + WORD) || !Put_word(count_at, 2) ||
                !Put_word(rec, Make_hdr(Hdr_offset(h), s, new_kind)))
                return true;   // cut short: nothing more is written
            // The record stays the last one, so prev is left alone. A 4-byte change grows from 8
            // bytes to 12, where a second record would have brought the two to 16.
            dbfcache.next = count_at + WORD;
            return true;
        }
        Put_word(count_at, n + 1);
        return true;
    };
    // A single change can still become a fill or a run of steps; once it has a count, its kind is
    // settled.
    if (kind != FMEM_KIND_STEPS && std::memcmp(first, data, s) == 0)
        return grow(FMEM_KIND_FILL);
    if (kind != FMEM_KIND_FILL && (s == 1 || s == 2 || s == 4)) {
        // Steps rise by 1 and wrap at the element's width: after the one-byte values 0xFE, 0xFF
        // and 0x00 (n is 3) the sum is 0x101, masked to 0x01, the value that continues the run.
        // Four bytes have their own mask because shifting a 32-bit 1 by 32 is undefined.
        const uint32_t mask = s == 4 ? 0xffffffffu : (1u << (8 * s)) - 1;
        if (((Read_num(first, s) + n) & mask) == Read_num(data, s))
            return grow(FMEM_KIND_STEPS);
    }
    return false;
}

void Post_if_full(int post_flag)
{
    if (dbfcache.next > dbfcache.post)
        Fmem_post(post_flag);
}

// Writes the region's dirty sectors into the in-memory copy.
void Post_to_copy()
{
    for (uint32_t s = 0; s < dbparm.f_sect_cnt && s < DB_FLASH_SECTORS_MAX; ++s) {
        if (!fmem_dirty[s])
            continue;
        const uint32_t off = s * DB_FLASH_SECTOR;
        const uint32_t len = off + DB_FLASH_SECTOR > dbparm.fm_db_size ? dbparm.fm_db_size - off : DB_FLASH_SECTOR;
        const unsigned char* src = Mem(dbparm.fmem_db + off, len);
        unsigned char* dst = Mem(sram.flash_db + off, len);
        if (src && dst)
            std::memmove(dst, src, len);
    }
}

// Hands the post to the history task.
void Ask_history_task()
{
    MSG_BUF* m = nullptr;
    // Waits as long as it takes for a buffer; Fmem_post releases its lock before calling this, so
    // that it is not held through the wait.
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, BUFFER_WAIT_TICKS);
    TASK_ID from = Current_task_id();
    if (from == MAST_ID)
        from = TEST_ID;
    m->kind = MSG_DATA;
    m->aux = 0;
    m->code = FMEM_POST_CODE;
    m->source = static_cast<uint16_t>(this_unit_addr << 8 | from);
    m->destination = static_cast<uint16_t>(this_unit_addr << 8 | HIST_ID);
    m->sub_address = 0;
    m->tag = 0;
    m->flags = 3;
    m->command = CMD_UNIT;
    m->length = 0;
    Send_task_msg(m);
}

// Keeps the records that were added while a post wrote the file: they move to the journal's
// start through a move-bytes heap operation.
void Keep_tail(uint32_t from)
{
    // With the journal at 100, from 140, next 164 and prev 152, 24 bytes move, and next becomes
    // 124 and prev 112.
    const uint32_t start = dbfcache.addr;
    const uint32_t len = dbfcache.next - from;
    if (from != start && len > 0) {
        DB_HEAP_OP& op = sram.atomic;
        std::memset(&op, 0, sizeof op);
        op.dest = start;
        op.src = from;
        op.run_len = static_cast<uint16_t>(len);
        op.u = DB_HEAP_OP_BYTES;
        Db_heap_run_op();
    }
    dbfcache.next = start + len;
    // A last record in front of the kept part is gone after the move; prev becomes 0, or Merge
    // would try to extend it.
    dbfcache.prev = dbfcache.prev >= from ? start + (dbfcache.prev - from) : 0;
    Terminate();
}
}  // namespace

uint32_t Fmem_record_length(uint32_t header)
{
    // Each kind but the single change has a count word, kind 3 included, so the replay can step
    // over a record it does not apply.
    return WORD + Hdr_size(header) + (Hdr_kind(header) != FMEM_KIND_BYTES ? WORD : 0);
}

int32_t Fmem_get(void* dst, uint32_t offset, uint32_t length)
{
    if (sram.flash_db != 0) {
        const unsigned char* src = Mem(sram.flash_db + offset, length);
        if (!src)
            return 0;
        std::memcpy(dst, src, length);
        return static_cast<int32_t>(length);
    }
    const int fd = fmem_path[0] ? Host_file_open(fmem_path, HOST_OPEN_READ, 0) : -1;
    if (fd < 0)
        return 0;
    const int64_t pos = Host_file_seek(fd, offset, HOST_SEEK_SET);
    const int64_t got = pos < 0 ? NOT_TAKEN : Host_file_read(fd, dst, length);
    Host_file_close(fd);
    if (pos < 0 || got <= 0) {
        Debug_print("Bad fmem get: %d,%d(%d,%d,%d)\n", static_cast<int32_t>(offset), static_cast<int32_t>(length), fd,
                    static_cast<int32_t>(pos), static_cast<int32_t>(got));
        return 0;
    }
    return static_cast<int32_t>(got);
}

// Writes straight to the image, with no dirty mark and no journal record. A short file write
// returns 0, though some bytes may be in the file by then.
int32_t Fmem_put(const void* src, uint32_t offset, uint32_t length)
{
    if (sram.flash_db != 0) {
        unsigned char* dst = Mem(sram.flash_db + offset, length);
        if (!dst)
            return 0;
        std::memcpy(dst, src, length);
        return static_cast<int32_t>(length);
    }
    const int fd = fmem_path[0] ? Host_file_open(fmem_path, HOST_OPEN_WRITE | HOST_OPEN_CREATE, FILE_MODE) : -1;
    if (fd < 0) {
        Debug_print("Bad fmem put\n");
        return 0;
    }
    const int64_t pos = Host_file_seek(fd, offset, HOST_SEEK_SET);
    const int64_t put = pos < 0 ? NOT_TAKEN : Host_file_write(fd, src, length);
    Host_file_close(fd);
    if (pos < 0 || put != static_cast<int64_t>(length)) {
        Debug_print("Bad fmem put: %d,%d(%d,%d,%d)\n", static_cast<int32_t>(offset), static_cast<int32_t>(length), fd,
                    static_cast<int32_t>(pos), static_cast<int32_t>(put));
        return 0;
    }
    return static_cast<int32_t>(length);
}

void Fmem_dirty_reset()
{
    std::memset(fmem_dirty, 0, sizeof fmem_dirty);
    fmem_dirt_level = 1;
}

// Marks the whole row but writes no journal record, so the change reaches the image with the next
// successful post and cannot be replayed before that.
void Fmem_mark_param_dirty(int32_t row)
{
    if (!dbparm.bNewDB || !Active() || row < 0 || row >= dbparm.cnt || !(Lay_is(row) & MC_FLASH))
        return;
    LOCK lock;
    const uint32_t a = Lay_addr(row);
    const uint32_t size = dbparm.row_size[row];
    if (a < dbparm.fmem_db || a - dbparm.fmem_db + size > dbparm.fm_db_size)
        return;
    Mark(a - dbparm.fmem_db, size);
}

// Journals a row set to zero as one fill record instead of one record per element: an 80-byte row
// of 4-byte elements gives a count of 20 in 12 bytes.
void Fmem_param_journal(int32_t row, int post_flag)
{
    if (!Active() || row < 0 || row >= dbparm.cnt || !(Lay_is(row) & MC_FLASH))
        return;
    LOCK lock;
    const uint32_t s = Lay_esize(row) & HDR_SIZE_MASK;
    const uint32_t a = Lay_addr(row);
    if (s == 0 || a < dbparm.fmem_db)
        return;
    if (dbfcache.next == 0 || dbfcache.next + s + 2 * WORD > dbfcache.end) {
        Fmem_post(0);
        return;
    }
    const unsigned char zeros[HDR_SIZE_MASK + 1] = {};
    const uint32_t n = dbparm.row_size[row] / s;
    Append(Make_hdr(a - dbparm.fmem_db, s, FMEM_KIND_FILL), zeros, s, &n);
    Mark(a - dbparm.fmem_db, dbparm.row_size[row]);
    if (!Db_heap_power_lost())
        Post_if_full(post_flag);
}

void Fmem_journal_add(const void* data, uint32_t offset, uint32_t s, int post_flag)
{
    if (!Active() || s == 0 || s > HDR_SIZE_MASK || offset > HDR_OFFSET_MASK)
        return;
    LOCK lock;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The sectors hold the change already; marking them keeps a post forced by a full journal
    // from dropping it.
    Mark(offset, s);
    if (Merge(bytes, offset, s)) {
        if (!Db_heap_power_lost())
            Post_if_full(post_flag);
        return;
    }
    // An append fails for want of room or through the power-loss hook. In the first case posting
    // the sectors saves the change without a record; in the second nothing more may be written.
    if (!Append(Make_hdr(offset, s, FMEM_KIND_BYTES), bytes, s, nullptr)) {
        if (!Db_heap_power_lost())
            Fmem_post(0);
        return;
    }
    Post_if_full(post_flag);
}

// Walks the records from oldest to newest, so a later change to the same bytes wins. Sectors are
// marked in either mode; the values go into the region if apply is nonzero.
void Fmem_journal_replay(int apply)
{
    if (!Active() || dbfcache.addr == 0)
        return;
    LOCK lock;
    uint32_t pos = dbfcache.addr;
    const uint32_t stop = dbfcache.next < dbfcache.end - WORD ? dbfcache.next : dbfcache.end - WORD;
    while (pos < stop) {
        const uint32_t h = Lay_word(pos);
        if (h == 0)
            break;
        const uint32_t s = Hdr_size(h), kind = Hdr_kind(h), off = Hdr_offset(h);
        const uint32_t len = Fmem_record_length(h);
        const unsigned char* elem = Mem(pos + WORD, s);
        const uint32_t n = kind == FMEM_KIND_BYTES ? 1 : Lay_word(pos + WORD + s);
        // Taken in 64 bits because 63 bytes times a 32-bit count can overflow 32; the range test
        // below could then pass a huge record.
        const uint64_t span = static_cast<uint64_t>(s) * n;
        // A record of kind 3 or one reaching beyond the region is skipped, and the walk goes on
        // behind it.
        if (elem && kind != 3 && off + span <= dbparm.fm_db_size) {
            if (kind == FMEM_KIND_BYTES || (off + span - 1) / DB_FLASH_SECTOR < DB_FLASH_SECTORS_MAX)
                Mark(off, static_cast<uint32_t>(span));
            if (apply) {
                unsigned char* dst = Mem(dbparm.fmem_db + off, static_cast<uint32_t>(span));
                if (dst) {
                    const uint32_t w = Step_width(s);
                    for (uint32_t k = 0; k < n; ++k) {
                        if (kind == FMEM_KIND_STEPS) {
                            // Rebuilds the run that Merge folded up: first value 7 and n 3 give 7,
                            // 8, 9. Storing just the element's width lets the value wrap as
                            // Merge's mask did.
                            const uint32_t v = Read_num(elem, w < s ? w : s) + k;
                            std::memcpy(dst + k * s, &v, w < s ? w : s);
                        } else {
                            std::memcpy(dst + k * s, elem, s);
                        }
                    }
                }
            }
        }
        pos += len;
    }
}

// Drops all records; changes not yet in the image can no longer be replayed after this.
void Fmem_journal_reset()
{
    dbfcache.next = dbfcache.addr;
    dbfcache.prev = 0;
    Terminate_at(dbfcache.addr);
}

// With from_task 0 the caller does the writing itself; otherwise a file post outside the history
// task is handed to that task. The file is written after this function's lock is released, so
// changes may arrive meanwhile, and the last part sorts out which marks and records they left.
void Fmem_post(int from_task)
{
    if (!Active() || (from_task && fmem_post_pending))
        return;
    LOCK lock;
    uint32_t first = 0;
    while (first < dbparm.f_sect_cnt && first < DB_FLASH_SECTORS_MAX && !fmem_dirty[first])
        ++first;
    if (first >= dbparm.f_sect_cnt || first >= DB_FLASH_SECTORS_MAX) {
        fmem_post_pending = 0;
        return;
    }
    // Copying in memory is done under the lock, which keeps other changes out, so the whole
    // journal and all marks may go.
    if (sram.flash_db != 0) {
        Post_to_copy();
        Fmem_journal_reset();
        Fmem_dirty_reset();
        fmem_post_pending = 0;
        return;
    }
    if (from_task && Current_task_id() != HIST_ID) {
        fmem_post_pending = 1;
        if (lock.held)
            Db_unlock();
        // The lock object must learn of the release, or it would unlock a second time at its end.
        lock.held = false;
        Ask_history_task();
        return;
    }
    const uint32_t generation = ++fmem_post_generation;
    // Marks up to this level belong to this post. With level 1 taken, a sector changed during the
    // writing is marked 2 and stays dirty at the end.
    const uint32_t level = fmem_dirt_level++;
    const uint32_t old_prev = dbfcache.prev;
    // Growing a counted record moves neither prev nor next, so its count is the one sign of a
    // change merged in during the writing.
    const uint32_t old_count = old_prev ? Record_count(old_prev) : 0;
    const uint32_t old_next = dbfcache.next;
    uint32_t marks[DB_FLASH_SECTORS_MAX];
    std::memcpy(marks, fmem_dirty, sizeof marks);
    if (lock.held)
        Db_unlock();
    lock.held = false;

    const int fd = fmem_path[0] ? Host_file_open(fmem_path, HOST_OPEN_WRITE | HOST_OPEN_CREATE, FILE_MODE) : -1;
    // A failure here or in the loop leaves marks and journal untouched, so a later post writes the
    // same sectors again.
    if (fd < 0) {
        Debug_print("Bad fmem post\n");
        fmem_post_pending = 0;
        return;
    }
    for (uint32_t s = first; s < dbparm.f_sect_cnt && s < DB_FLASH_SECTORS_MAX; ++s) {
        if (!marks[s])
            continue;
        const uint32_t off = s * DB_FLASH_SECTOR;
        const uint32_t len = off + DB_FLASH_SECTOR > dbparm.fm_db_size ? dbparm.fm_db_size - off : DB_FLASH_SECTOR;
        const unsigned char* src = Mem(dbparm.fmem_db + off, len);
        const int64_t pos = Host_file_seek(fd, off, HOST_SEEK_SET);
        const int64_t put = pos < 0 || !src ? NOT_TAKEN : Host_file_write(fd, src, len);
        if (pos < 0 || put != static_cast<int64_t>(len)) {
            Host_file_close(fd);
            Debug_print("Bad fmem post: %d,%d(%d,%d,%d)\n", static_cast<int32_t>(off), static_cast<int32_t>(len), fd,
                        static_cast<int32_t>(pos), static_cast<int32_t>(put));
            fmem_post_pending = 0;
            return;
        }
        if (fmem_post_sector_hook)
            fmem_post_sector_hook(s);
    }
    Host_file_close(fd);
    // A later post has begun and its clean-up decides; clearing marks or records here could drop
    // what it has yet to write.
    if (generation != fmem_post_generation)
        return;
    LOCK relock;
    bool left = false;
    for (uint32_t& m : fmem_dirty) {
        if (m != 0 && m <= level)
            m = 0;
        left = left || m != 0;
    }
    if (!left)
        fmem_dirt_level = 1;
    const uint32_t now_count = old_prev ? Record_count(old_prev) : 0;
    // With nothing new the journal empties. A last record that grew is kept from its own header,
    // since its new part cannot stand alone: a record at 120 that grew from 8 to 12 bytes has
    // old_next, 128, in its middle. Otherwise the records from old_next on are kept.
    if (dbfcache.prev == old_prev && now_count == old_count && dbfcache.next == old_next) {
        Fmem_journal_reset();
    } else if (old_prev != 0 && now_count != old_count) {
        Keep_tail(old_prev);
    } else {
        Keep_tail(old_next);
    }
    fmem_post_pending = 0;
}

// Returns this module's variables to their start values; the journal and the stored image are not
// touched.
void Fmem_reset()
{
    std::memset(fmem_path, 0, sizeof fmem_path);
    Fmem_dirty_reset();
    fmem_post_pending = 0;
    fmem_post_generation = 0;
    fmem_post_sector_hook = nullptr;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/startup/dbimage", Fmem_reset};
}  // namespace
