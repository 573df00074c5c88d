// Database views: the stored header (view 6), the stored rows against their definitions (view 7),
// the heap (view 8), the flash cache (view 9) and the parameter list.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Mmi/watchpage.h"
#include "db/startup/dbimage.h"
#include "db/dbinfo.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/parmdef.h"
#include "host/host_filestat.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {

// Each line is its characters plus one newline, so line n begins at n * 161.
constexpr int32_t LINE_STRIDE = WATCH_TEXT_COLS + 1;
// The right half of the header view starts here and is written after the left half, so it covers
// any left text longer than 19 characters.
constexpr int32_t RIGHT_COLUMN = 19;
constexpr int32_t FLASH_SECTOR_BYTES = 1024;
// List rows stop this many bytes short of the buffer's end, and a buffer no larger than this gets
// an empty text.
constexpr int32_t LIST_RESERVE = 41;
constexpr int32_t VALUE_TEXT_MAX = 44;
// Length of a four-digit parameter number, which the list header has already shown and therefore
// cuts from the value text.
constexpr int32_t VALUE_TEXT_SKIP = 4;
constexpr uint8_t CLASS_PRINTABLE_LAST = 2;

// Writes a text into line `line` of watch_text from `col`, without its terminator.
void Put_at(int32_t line, int32_t col, const char* text)
{
    // A column past the line's width needs no test here, since the loop below then copies nothing
    // and the newline stays untouched.
    if (line < 0 || line >= WATCH_TEXT_LINES || col < 0)
        return;
    char* row = watch_text + line * LINE_STRIDE;
    for (int32_t i = 0; text[i] && col + i < WATCH_TEXT_COLS; ++i)
        row[col + i] = text[i];
}

// Fills the grid with spaces rather than zeros, so that gaps between texts placed by Put_at don't
// end the string early.
void Blank_text()
{
    for (int32_t line = 0; line < WATCH_TEXT_LINES; ++line) {
        char* row = watch_text + line * LINE_STRIDE;
        std::memset(row, ' ', WATCH_TEXT_COLS);
        row[WATCH_TEXT_COLS] = '\n';
    }
    watch_text[WATCH_TEXT_SIZE] = '\0';
}


}  // namespace

void Watch_text_clean()
{
    for (int32_t line = 0; line < WATCH_TEXT_LINES; ++line) {
        char* row = watch_text + line * LINE_STRIDE;
        for (int32_t c = 0; c < WATCH_TEXT_COLS; ++c) {
            const uint8_t ch = static_cast<uint8_t>(row[c]);
            const uint8_t cls = CHAR_CLASS[ch].char_class;
            // Only classes 1 and 2 stay. The zero byte is tested by itself because it would cut
            // the page short whatever its class is.
            if (ch == 0 || cls == 0 || cls > CLASS_PRINTABLE_LAST)
                row[c] = ' ';
        }
        row[WATCH_TEXT_COLS] = '\n';
    }
    watch_text[WATCH_TEXT_SIZE] = '\0';
}

void Watch_sram_header(int32_t, int32_t, int32_t)
{
    Blank_text();
    const SRAM_HDR& h = sram;
    char t[96];
    const auto left = [&](int32_t line, const char* text) { Put_at(line, 0, text); };
    const auto right = [&](int32_t line, const char* text) { Put_at(line, RIGHT_COLUMN, text); };
    std::snprintf(t, sizeof t, "signature %d", static_cast<int32_t>(h.signature)); left(0, t);
    std::snprintf(t, sizeof t, "| bNewDB,cnt %d,%d", dbparm.bNewDB, dbparm.cnt); right(0, t);
    std::snprintf(t, sizeof t, "version   %d", h.version); left(1, t);
    std::snprintf(t, sizeof t, "| smem_db   x%08X", dbparm.smem_db); right(1, t);
    std::snprintf(t, sizeof t, "ver_ext   %d", static_cast<int32_t>(h.ver_ext)); left(2, t);
    std::snprintf(t, sizeof t, "| fmem_db   x%08X", dbparm.fmem_db); right(2, t);
    std::snprintf(t, sizeof t, "db_scheme %d", h.db_scheme); left(3, t);
    std::snprintf(t, sizeof t, "| f_sect_cnt %d", static_cast<int32_t>(dbparm.f_sect_cnt)); right(3, t);
    std::snprintf(t, sizeof t, "flash_db x%08X", h.flash_db); left(4, t);
    std::snprintf(t, sizeof t, "| fm_db_size %d", static_cast<int32_t>(dbparm.fm_db_size)); right(4, t);
    std::snprintf(t, sizeof t, "dbheap   x%08X", h.dbheap); left(5, t);
    std::snprintf(t, sizeof t, "| heap_end  x%08X", dbparm.heap_end); right(5, t);
    std::snprintf(t, sizeof t, "hdr_size  %d", static_cast<int32_t>(h.hdr_size)); left(6, t);
    std::snprintf(t, sizeof t, "| free_addr x%08X", dbparm.free_addr); right(6, t);
    std::snprintf(t, sizeof t, "size      %d", static_cast<int32_t>(h.size)); left(7, t);
    std::snprintf(t, sizeof t, "| free_size  %d", dbparm.free_size); right(7, t);
    std::snprintf(t, sizeof t, "parm_pidx %d", h.parm_pidx); left(8, t);
    std::snprintf(t, sizeof t, "| free_tot   %d", dbparm.free_tot); right(8, t);
    std::snprintf(t, sizeof t, "language  %d", h.language); left(9, t);
    std::snprintf(t, sizeof t, "unused   x%08X", h.unused); left(10, t);
    // The precision in this and the following text fields bounds the read, so a field filled to
    // its last byte needs no terminator.
    std::snprintf(t, sizeof t, "ldfname %.8s", h.ldfname); left(12, t);
    std::snprintf(t, sizeof t, "ldfdesc %.30s", h.ldfdesc); left(13, t);
    const DB_HEAP_OP& a = h.atomic;
    std::snprintf(t, sizeof t, "atomic u=%d s=%d p=%d r=%d a=%08Xx", a.u, a.s, a.p, a.r, a.a); left(14, t);
    std::snprintf(t, sizeof t, "%.40s", h.text40); left(15, t);
    std::snprintf(t, sizeof t, "boot:%.35s", h.bootup_msg); left(16, t);
    std::snprintf(t, sizeof t, "prev:%.35s", h.prev_bootup_msg); left(17, t);
    // Stored text fields can hold control characters or newlines that would break the line grid,
    // so the cleaning has to come last.
    Watch_text_clean();
}

namespace {

// Mark columns of a ParmDefs row.
constexpr int32_t MARK_SUMMARY = 0, MARK_ADDRESS = 5, MARK_TYPE = 15, MARK_SIZE = 18;
constexpr int32_t MARK_DIMS[3] = {21, 26, 31};

bool Def_read_only(const PARM_DEF& d) { return (d.mem_class & MEMC_R) != 0; }
// A row with one block per index counts as a heap row too; Def_each tells the two apart.
bool Def_heap(const PARM_DEF& d) { return (d.store_class & (STORC_HEAP | STORC_EACH)) != 0; }
bool Def_flash(const PARM_DEF& d) { return (d.store_class & STORC_FLASH) != 0; }
bool Def_each(const PARM_DEF& d) { return (d.store_class & STORC_EACH) != 0; }
bool Def_fixed(const PARM_DEF& d) { return (d.store_class & STORC_S) != 0; }

}  // namespace

// Prints one stored row and compares it with the program's definition of the same parameter
// number. The address text and the mismatch flag are settled first, by storage class; the line is
// then printed and the marks are written over its blanks. The index counts from 1, and one outside
// the table leaves the text empty.
void Watch_parm_def_row(int32_t, int32_t index, int32_t)
{
    watch_text[0] = '\0';
    // With no rows loaded there is nothing to compare, so the page shows the database's error text
    // instead.
    if (dbparm.cnt == 0) {
        std::snprintf(watch_text, WATCH_TEXT_COLS + 1, "%.160s", dbparm.err);
        watch_stop = 1;
        return;
    }
    const int32_t row = index - 1;
    if (row < 0 || row >= dbparm.cnt)
        return;
    const uint16_t pnum = Lay_pnum(row);
    const uint8_t is = Lay_is(row);
    const uint8_t esize = Lay_esize(row);
    const uint32_t addr = Lay_addr(row);
    const int32_t def = Db_parm_index(pnum);
    const PARM_DEF* d = def >= 0 ? &parm_def[def] : nullptr;
    // Stored addresses are pseudo addresses, so the definition's host pointer must be converted
    // before the two can be compared. The result is 0 when no region holds the storage.
    const uint32_t def_addr = d ? Watch_pseudo_addr(d->storage) : 0;
    char at[16];
    bool mismatch = false;
    // The order of these tests matters: a run-time row has no stored address to check, and
    // MC_ABSENT must be seen before MC_FLASH and MC_HEAP because an absent row can carry MC_HEAP
    // as well.
    if (is & MC_RUNTIME) {
        if (d && Def_read_only(*d)) {
            std::snprintf(at, sizeof at, "%08Xr", def_addr);
        } else {
            std::snprintf(at, sizeof at, "--------r");
            mismatch = true;
        }
    } else if (is & MC_ABSENT) {
        if (is & MC_HEAP) {
            std::snprintf(at, sizeof at, (is & MC_EACH) ? "--------e" : "--------m");
            mismatch = !(d && Def_heap(*d));
        } else if (d && Def_flash(*d)) {
            // The dash takes the place of the top hex digit to keep nine characters: 0x12345678
            // shows as -2345678f. The comparison below still uses the whole address.
            std::snprintf(at, sizeof at, "-%07Xf", addr & 0x0FFFFFFFu);
            mismatch = addr != def_addr;
        } else {
            std::snprintf(at, sizeof at, "--------f");
            mismatch = true;
        }
    } else if (is & MC_FLASH) {
        std::snprintf(at, sizeof at, "%08Xf", addr);
        mismatch = !(d && Def_flash(*d) && addr == def_addr);
    } else if (is & MC_HEAP) {
        std::snprintf(at, sizeof at, "%08X%c", addr, (is & MC_EACH) ? 'e' : 'm');
        // A heap block may lie anywhere, so its address is shown but not compared; only the
        // storage class and the one-block-per-index flag must agree.
        mismatch = !(d && Def_heap(*d) && Def_each(*d) == ((is & MC_EACH) != 0));
    } else {
        // A static row sits at its definition's address: the class data marks no row with a
        // fixed address of its own, so the two addresses are compared.
        std::snprintf(at, sizeof at, "%08X ", addr);
        // A definition passes either by its STORC_S flag or by having none of the heap, flash and
        // read-only flags; in both cases the addresses must be equal.
        mismatch = !(d && (Def_fixed(*d) || !(Def_heap(*d) || Def_flash(*d) || Def_read_only(*d))) &&
                     addr == def_addr);
    }
    // The masked type indexes this table with no range check, so every value that MC_TYPE_MASK
    // lets through needs an entry.
    static const char* const TYPE_LETTERS[] = {"BY", "WO", "FL", "SW", "IN", "ST", "AR", "??"};
    const uint16_t dims[3] = {Lay_dim(row, 0), Lay_dim(row, 1), Lay_dim(row, 2)};
    std::snprintf(watch_text, WATCH_TEXT_COLS + 1, " %.4d %s %s %.2d %.4d %.4d %.3d", pnum, at,
                  TYPE_LETTERS[is & MC_TYPE_MASK], esize, dims[0], dims[1], dims[2]);
    // Each mark is repeated in column 0, so a glance down the left edge finds the differing rows.
    // The last mark written decides which sign column 0 shows.
    const auto mark = [](int32_t col, char c) {
        watch_text[col] = c;
        watch_text[MARK_SUMMARY] = c;
    };
    if (!d) {
        // Without a definition nothing can be confirmed, so every field is marked.
        for (int32_t col : {MARK_SUMMARY, MARK_ADDRESS, MARK_TYPE, MARK_SIZE, MARK_DIMS[0], MARK_DIMS[1], MARK_DIMS[2]})
            watch_text[col] = '*';
        return;
    }
    for (int32_t k = 0; k < 3; ++k) {
        // Dimensions that the definition doesn't have are expected to be stored as 1, not 0.
        const uint16_t want = k < d->num_dims ? dim_kind[d->dim_kind[k]].count : 1;
        if (dims[k] != want)
            mark(MARK_DIMS[k], '*');
    }
    // For plain heap rows a stored dimension smaller than the defined one changes from '*' to '+':
    // stored 3 against 5 shows '+', while stored 7 against 5 keeps '*'. This must run after the
    // loop above, which would otherwise overwrite the '+'.
    if ((is & MC_HEAP) && Def_heap(*d) && !(is & MC_EACH) && !Def_each(*d)) {
        for (int32_t k = 0; k < 3; ++k) {
            const uint16_t want = k < d->num_dims ? dim_kind[d->dim_kind[k]].count : 1;
            if (dims[k] < want)
                mark(MARK_DIMS[k], '+');
        }
    }
    if (mismatch)
        mark(MARK_ADDRESS, '*');
    if ((is & MC_TYPE_MASK) != d->elem_type)
        mark(MARK_TYPE, '*');
    if (esize != d->elem_size)
        mark(MARK_SIZE, '*');
}

// Works out the heap figures from the stored start address and the limits in dbparm. The start is
// checked first, because a start of 0 or one at or past heap_end would make the capacity
// meaningless.
void Watch_db_heap(int32_t, int32_t, int32_t)
{
    WATCH_OUT o = Watch_text_out();
    const uint32_t heap = sram.dbheap;
    if (heap == 0 || heap >= dbparm.heap_end) {
        Wout_str(o, "DB Heap is invalid");
        return;
    }
    const int32_t capacity = static_cast<int32_t>(dbparm.heap_end - heap);
    Wout_printf(o, "DB Heap address:   0x%08X\n", heap);
    // Adding hdr_size makes the offset count the header too: a heap 4096 bytes past smem_db with a
    // 256-byte header shows 4352.
    Wout_printf(o, "offset within SRAM:  %8d\n\n", static_cast<int32_t>(heap - dbparm.smem_db + sram.hdr_size));
    Wout_printf(o, "DB Heap capacity:    %8d\n", capacity);
    // free_tot is the total of free bytes, so the rest of the capacity is in use; free_size below
    // covers just the block at the end.
    Wout_printf(o, "bytes being used:    %8d\n", capacity - dbparm.free_tot);
    Wout_printf(o, "bytes available:     %8d\n", dbparm.free_tot);
    Wout_printf(o, "free block at end:   %8d", dbparm.free_size);
}

namespace {

constexpr const char* CACHE_KINDS[] = {"SOLO", "SAME", "BUMP", "????"};
constexpr int32_t CACHE_KIND_SOLO = 0, CACHE_KIND_BAD = 3;
constexpr int32_t CACHE_DATA_CHARS = 10;

// The unsigned difference wraps and the cast makes it signed, so a target before the base shows as
// negative: 0x100 against 0x140 gives -64.
int32_t Distance(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }

// Decodes one cache entry: a header word, the element's bytes, then a count word. The header holds
// the kind in its top 2 bits, the element size in the next 6 and the offset in the low 24. For
// example, 0x44000010 is kind 1 (SAME), size 4, offset 16.
void Cache_entry_line(WATCH_OUT& o, const char* which, uint32_t at)
{
    const uint32_t header = Lay_word(at);
    const int32_t kind = static_cast<int32_t>(header >> 30);
    const int32_t esize = static_cast<int32_t>((header >> 24) & 0x3F);
    const int32_t offset = static_cast<int32_t>(header & 0xFFFFFF);
    char data[16] = "";
    // The 6-bit size can't exceed 63, so the copy fits. The bytes stay zero when Db_vptr gives no
    // pointer.
    uint8_t bytes[64] = {};
    if (esize > 0) {
        if (const void* p = Db_vptr(at + 4, static_cast<uint32_t>(esize)))
            std::memcpy(bytes, p, static_cast<size_t>(esize));
    }
    if (kind == CACHE_KIND_BAD) {
        data[0] = '\0';
    } else if (esize == 0) {
        std::snprintf(data, sizeof data, "BAD ESIZE");
    } else if (esize == 1 || esize == 2 || esize == 4) {
        // One byte is shown unsigned and two bytes signed: 0xFF gives 255, 0xFFFF gives -1. Going
        // through memcpy avoids any alignment demand on the bytes.
        int32_t v = 0;
        if (esize == 1)
            v = bytes[0];
        else if (esize == 2) {
            int16_t s;
            std::memcpy(&s, bytes, 2);
            v = s;
        } else
            std::memcpy(&v, bytes, 4);
        // Eleven characters hold the longest 32-bit value, -2147483648, and fill the data column
        // exactly.
        std::snprintf(data, sizeof data, "%11d", v);
    } else {
        data[0] = ' ';
        // Longer elements show as text, at most ten characters after one blank, which gives the
        // same eleven-character column.
        int32_t n = esize < CACHE_DATA_CHARS ? esize : CACHE_DATA_CHARS;
        for (int32_t i = 0; i < n; ++i)
            data[1 + i] = bytes[i] >= ' ' && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : ' ';
        data[1 + n] = '\0';
    }
    // A SOLO entry stores no count and stands for one element. For the other kinds the count
    // follows the data, so its address depends on the element size.
    const int32_t count = kind == CACHE_KIND_SOLO ? 1 : static_cast<int32_t>(Lay_word(at + 4 + static_cast<uint32_t>(esize)));
    Wout_printf(o, "%-6.6s%-4.4s%6d%7d%-11.11s%6d\n", which, CACHE_KINDS[kind], esize, offset, data, count);
}

}  // namespace

// Shows the cache's pointers with their distances from its start, then the first and last entries,
// then the state of the flash image. It needs loaded rows and a cache address, and otherwise
// prints one line.
void Watch_flash_cache(int32_t, int32_t, int32_t)
{
    WATCH_OUT o = Watch_text_out();
    const DB_FCACHE& f = dbfcache;
    if (dbparm.cnt == 0 || f.addr == 0) {
        Wout_str(o, "DB Flash Cache is invalid");
        return;
    }
    Wout_printf(o, "addr 0x%08X\n", f.addr);
    Wout_printf(o, "prev 0x%08X", f.prev);
    if (f.prev)
        Wout_printf(o, " (%d)\n", Distance(f.prev, f.addr));
    else
        Wout_str(o, "\n");
    Wout_printf(o, "next 0x%08X (%d)\n", f.next, Distance(f.next, f.addr));
    Wout_printf(o, "post 0x%08X (%d)\n", f.post, Distance(f.post, f.addr));
    Wout_printf(o, "end  0x%08X (%d)\n\n", f.end, Distance(f.end, f.addr));
    Wout_str(o, "entry fcc  esize offset       data count\n");
    Wout_str(o, "----- ---- ----- ------ ---------- -----\n");
    // A zero header word at the start of the cache means that it holds no entries.
    if (Lay_word(f.addr) != 0) {
        Cache_entry_line(o, "First", f.addr);
        // `prev` points at the latest entry; unless it lies beyond the start, the first entry is
        // also the last.
        if (f.prev > f.addr)
            Cache_entry_line(o, "Final", f.prev);
        else
            Wout_str(o, "(only 1 entry)\n");
        Wout_str(o, "\n");
    } else {
        Wout_str(o, "(no entries)\n\n");
    }
    // A nonzero flash_db means the flash image is held in memory. Otherwise it is a file, whose
    // actual size is printed beside the expected one, or -1 when the file can't be examined.
    const bool in_memory = sram.flash_db != 0;
    Wout_printf(o, "Flash DB %-4s size:  %8d", in_memory ? "SRAM" : "File", static_cast<int32_t>(dbparm.fm_db_size));
    if (!in_memory) {
        HOST_FILE_STAT st{};
        const int32_t size = Host_file_stat(fmem_path, &st) == 0 ? static_cast<int32_t>(st.size) : -1;
        Wout_printf(o, " (%d)\n", size);
    } else {
        Wout_str(o, "\n");
    }
    int32_t dirty = 0;
    // The scan of dirty flags is capped at DB_FLASH_SECTORS_MAX, while the sector count printed
    // below is the uncapped one.
    const int32_t sectors = static_cast<int32_t>(dbparm.f_sect_cnt) < DB_FLASH_SECTORS_MAX
                                ? static_cast<int32_t>(dbparm.f_sect_cnt)
                                : DB_FLASH_SECTORS_MAX;
    for (int32_t i = 0; i < sectors; ++i)
        if (fmem_dirty[i])
            ++dirty;
    Wout_printf(o, "size  per  fmem sector: %5d\n", FLASH_SECTOR_BYTES);
    Wout_printf(o, "number of  fmem sectors:%5d\n", static_cast<int32_t>(dbparm.f_sect_cnt));
    Wout_printf(o, "number of dirty sectors:%5d\n", dirty);
    Wout_printf(o, "current fmem_dirt_level:%5d", static_cast<int32_t>(fmem_dirt_level));
}

void Db_dims_text(char* out, size_t out_size, int32_t def_index, int32_t row)
{
    if (!out || out_size == 0)
        return;
    out[0] = '\0';
    size_t n = 0;
    const auto add = [&](const char* t) {
        const int r = std::snprintf(out + n, out_size - n, "%s", t);
        // snprintf returns the length it wanted, not what it wrote, so n is held at the
        // terminator: with out_size 10 and n 6, an 8-character text gives 9, not 14. Later calls
        // then have room for the terminator only.
        if (r > 0)
            n = n + static_cast<size_t>(r) < out_size ? n + static_cast<size_t>(r) : out_size - 1;
    };
    const uint8_t is = Lay_is(row);
    // The definition's dimension names apply only if the stored row has the same element type and
    // size; otherwise the stored numbers are shown without names.
    const bool match = def_index >= 0 && parm_def[def_index].elem_type == (is & MC_TYPE_MASK) &&
                       parm_def[def_index].elem_size == Lay_esize(row);
    char t[32];
    if (match) {
        const PARM_DEF& d = parm_def[def_index];
        if (d.num_dims == 0)
            add("(none)");
        for (int32_t k = 0; k < d.num_dims && k < 3; ++k) {
            std::snprintf(t, sizeof t, " %s (%d)", dim_kind[d.dim_kind[k]].name, dim_kind[d.dim_kind[k]].count);
            add(t);
        }
        return;
    }
    const uint16_t d1 = Lay_dim(row, 0), d2 = Lay_dim(row, 1), d3 = Lay_dim(row, 2);
    // Trailing dimensions of 1 are dropped but leading ones stay, so 1, 5, 1 is shown as " 1 5"
    // and 1, 1, 1 as "(none)".
    if (d3 > 1)
        std::snprintf(t, sizeof t, " %d %d %d", d1, d2, d3);
    else if (d2 > 1)
        std::snprintf(t, sizeof t, " %d %d", d1, d2);
    else if (d1 > 1)
        std::snprintf(t, sizeof t, " %d", d1);
    else
        std::snprintf(t, sizeof t, "(none)");
    add(t);
}

// Lists the stored rows from the given parameter onwards, going round past the last row to the
// first. With dims it puts a detailed header for that parameter on top and lists numbers and
// names; without dims it prints a dated title and adds each row's dimensions.
void Svc_db_table_dump(char* out, const int32_t* dims, int32_t number, int32_t max_lines,
                       int32_t out_size)
{
    if (!out || out_size <= 0)
        return;
    out[0] = '\0';
    if (out_size <= LIST_RESERVE) {
        return;
    }
    WATCH_OUT o;
    Wout_init(o, out, out_size - 1);
    const int32_t limit = out_size - LIST_RESERVE;
    if (!dims) {
        DATE_TIME now{};
        Get_time_of_day(&now);
        Wout_printf(o, "\nQZC81 Database Table - %02d/%02d/%02d %02d:%02d", now.month, now.day, now.year,
                    now.hour, now.minute);
    }
    // Views have numbers below WATCH_PARM_FIRST and no stored row, so they take the same short
    // exit as an unknown parameter.
    const int32_t start = number >= WATCH_PARM_FIRST ? Db_stored_row_of(number) : -1;
    if (start < 0 || dbparm.cnt == 0) {
        if (dims)
            Wout_printf(o, "List   param \aH%04d\a ", number);
        out[out_size - 1] = '\0';
        return;
    }
    if (dims) {
        WATCH_PAGE pg;
        Watch_page_setup(&pg, number, dims);
        char type[16];
        Watch_type_text(type, sizeof type, pg);
        Wout_printf(o, "List%8.8s \aH%04d\a ", type, number);
        char letters[16];
        Watch_class_letters(letters, sizeof letters, number);
        Wout_str(o, letters);
        const int32_t row = start;
        const uint8_t is = Lay_is(row);
        uint32_t total = dbparm.full_size[row < DB_LAYOUT_ROWS ? row : 0];
        // A matching definition replaces the stored full size with element size times element
        // count: 4 bytes times 20 elements gives 80.
        if (pg.match && pg.def >= 0)
            total = static_cast<uint32_t>(parm_def[pg.def].elem_size) * Db_parm_elements(pg.def);
        Wout_printf(o, " Sz%06d", static_cast<int32_t>(total));
        // Only heap and flash rows get a second figure in brackets, the bytes actually held, which
        // is 0 for an absent row.
        if (is & (MC_HEAP | MC_FLASH)) {
            uint32_t held = 0;
            if (is & MC_ABSENT) {
                held = 0;
            } else if (is & MC_FLASH) {
                held = dbparm.row_size[row < DB_LAYOUT_ROWS ? row : 0];
            } else {
                held = dbparm.row_size[row < DB_LAYOUT_ROWS ? row : 0];
                // Such a row's address leads to a table of 4-byte block addresses, one per first
                // index, where 0 means no block. With 20 indexes, 3 blocks present and a row_size
                // of 40, the row holds 120 bytes.
                if (is & MC_EACH) {
                    uint32_t present = 0;
                    for (uint16_t i = 0; i < Lay_dim(row, 0); ++i)
                        if (Lay_word(Lay_addr(row) + i * 4u))
                            ++present;
                    held *= present;
                }
            }
            Wout_printf(o, " (%06d)", static_cast<int32_t>(held));
        }
        Wout_str(o, "\n");
        char dtext[96];
        Db_dims_text(dtext, sizeof dtext, pg.def, row);
        Wout_printf(o, "Dims: %s\n", dtext);
        if (!Watch_db_ready() || !pg.match)
            Wout_str(o, "\n");
        char value[VALUE_TEXT_MAX + 1];
        Watch_value_text(value, number, VALUE_TEXT_MAX, dims);
        // Cuts the leading number from "number[indexes]=values"; a text of four characters or
        // fewer leaves an empty line.
        Wout_printf(o, "%s\n", std::strlen(value) > VALUE_TEXT_SKIP ? value + VALUE_TEXT_SKIP : "");
        Wout_str(o, "________________________________________");
    }
    Wout_str(o, "\n");
    int32_t row = start;
    // The test comes at the end because the first row equals `start`. With 5 rows and start 3 the
    // order is 3, 4, 0, 1, 2, unless the byte or line limit ends the list sooner.
    do {
        if (o.len >= limit || o.lines > max_lines)
            break;
        const int32_t def = Db_parm_index(Lay_pnum(row));
        char line[160];
        if (dims) {
            std::snprintf(line, sizeof line, "%04d %-30.30s\n", Lay_pnum(row), def >= 0 ? Db_parm_name(def) : "");
        } else {
            char dtext[96];
            Db_dims_text(dtext, sizeof dtext, def, row);
            std::snprintf(line, sizeof line, "%04d %-30.30s   %s\n", Lay_pnum(row), def >= 0 ? Db_parm_name(def) : "", dtext);
        }
        // The last row is cut to the bytes left, so the list can't run into the reserved end of
        // the buffer.
        const int32_t room = limit - o.len;
        Wout_put(o, line, static_cast<int32_t>(std::strlen(line)) < room ? static_cast<int32_t>(std::strlen(line)) : room);
        row = row + 1 >= dbparm.cnt ? 0 : row + 1;
    } while (row != start);
    out[out_size - 1] = '\0';
}
