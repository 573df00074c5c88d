// History and file views: the storage directory (view 3), the two flash views a desktop build
// does not have (4, 5), the display pages' headers (15), a history heap (16), history pages (17)
// and their headers (18).
#include <cstdio>
#include <cstring>

#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmisvc.h"
#include "Mmi/watchpage.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "host/host_filestat.h"
#include "host/host_paths.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/util.h"
#include "kernel/wildcard.h"

// Builds text views for the watch display: a recursive listing of the storage directory that can
// also delete files, and tables of history pages, page headers and heap bytes. The directory view
// checks its mask and action, walks the tree with one state record shared by the recursion, then
// writes the totals into room it reserved before the walk. The history views take RAM pages from
// parameter storage through a bounds check and archive pages from optional services, and swap
// header bytes where needed before judging a time. The heap view keeps its last scan until another
// heap, a new update count or an explicit forget makes it stale.
const WATCH_FILE_MASK watch_file_masks[WATCH_MASK_COUNT] = {
    {"All User files", "", "*"},
    {"All Boot files", "", "*"},
    {"Device files", "", "*.edf;*.udf;*.lst"},
    {"Web files", "html", "*"},
    {"Database files", "", "*.?81"},
    {"History files", "", "*.hst"},
    {"Logos", "", "*.lgo"},
    {"Text Updates", "", "tx*.upd"},
};
// Callers pass one-based positions in this list, so entry 1 is action 2, the value of
// ACTION_DELETE_FIRST. Texts and constants must be reordered together.
const char* const watch_file_actions[WATCH_ACTION_COUNT] = {"Directory", "Del 1st file", "Del 1st to end"};

namespace {

constexpr int32_t ACTION_DELETE_FIRST = 2;
constexpr int32_t ACTION_DELETE_ALL = 3;
constexpr int32_t LISTED_FILES = 15;
constexpr int32_t NAME_WIDTH = 17;
constexpr int32_t DEPTH_MAX = 5;
// Must equal the length of the finished summary line, 40 padded characters and two line feeds,
// because exactly this many are reserved and later overwritten.
constexpr int32_t SUMMARY_SLOT = 42;
constexpr int32_t FILE_DATE_WIDTH = 15;
constexpr int32_t FILE_DATE_SHOWN = 14;
constexpr int32_t PATH_MAX_LEN = 512;
constexpr char PROTECTED_FILE[] = "FfsVol.cfg";


// The state of one directory walk.
struct WALK {
    WATCH_OUT* out;
    const char* patterns;
    char separator;
    // Number of the first entry to list and, when deleting, of the first that may go. Numbers
    // start at 1 and run on through the subdirectories.
    int32_t first;
    int32_t count;       // entries counted
    int64_t total;       // their bytes
    // Stays 0 until an entry is listed, which the summary uses to tell an empty window.
    int32_t listed_last;
    bool deleting;
    bool delete_one;
};

void Date_text(char* out, size_t size, uint32_t local_time)
{
    DATE_TIME t{};
    // A zero time or one that does not convert leaves this empty, so the listing shows no date
    // instead of a false one.
    char full[32] = "";
    if (local_time && Seconds_to_time(&t, local_time) == 0)
        Format_date_time(full, sizeof full, &t, FILE_DATE_WIDTH, Db_getval(syst_mmiunits_date), 1);
    std::snprintf(out, size, "%.14s", full);
}

// A name the walk may act on: a plain name of the listing, never a path of its own.
bool Plain_name(const char* name)
{
    // "." and ".." would lead the walk back into its own directory or above it, and a separator of
    // either kind could make the joined path point elsewhere.
    return name[0] && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
           !std::strchr(name, '/') && !std::strchr(name, '\\');
}

// Deletes a regular file of the walked directory; links, directories and the volume file stay.
bool Delete_file(const char* path, const char* name)
{
    // Tested by name before anything else, so the volume file survives a "*" mask and is kept in
    // subdirectories too.
    if (Wildcard_match(PROTECTED_FILE, name) == WILD_MATCH)
        return false;
    HOST_FILE_STAT st{};
    // A file whose state cannot be read is refused, as its type is then unknown.
    if (Host_file_link_stat(path, &st) != 0 || (st.mode & HOST_MODE_TYPE_MASK) != HOST_MODE_REGULAR)
        return false;
    // A missing service or a nonzero result counts as not deleted, and Walk then numbers and lists
    // the file like one that was left alone.
    return mmi_services.file_unlink && mmi_services.file_unlink(path) == 0;
}

bool Is_real_directory(const char* path)
{
    HOST_FILE_STAT st{};
    return Host_file_link_stat(path, &st) == 0 && (st.mode & HOST_MODE_TYPE_MASK) == HOST_MODE_DIRECTORY;
}

void Walk(WALK& w, const char* dir, int32_t depth)
{
    // Checked together before opening, so a directory is not opened without the means to read and
    // close it.
    if (!mmi_services.dir_open || !mmi_services.dir_read || !mmi_services.dir_close)
        return;
    void* d = mmi_services.dir_open(dir);
    if (!d)
        return;
    while (const char* entry = mmi_services.dir_read(d)) {
        // The patterns apply to directories as well: with "*.hst" a subdirectory is listed and
        // entered only when its own name matches.
        if (!Plain_name(entry) || Wildcard_match(w.patterns, entry) != WILD_MATCH)
            continue;
        char name[PATH_MAX_LEN];
        std::snprintf(name, sizeof name, "%s", entry);
        char path[PATH_MAX_LEN];
        const int n = std::snprintf(path, sizeof path, "%s%s", dir, name);
        // A cut path could name a different file, which the calls below would then read or delete,
        // so the entry is skipped and gets no number.
        if (n < 0 || n >= static_cast<int>(sizeof path))
            continue;
        uint32_t local_time = 0;
        int32_t size = 0;
        // Without the stat service the entry passes for a plain file of size 0 with no date.
        const uint32_t attr = mmi_services.file_stat ? mmi_services.file_stat(path, &local_time, &size) : 0;
        const bool is_dir = (attr & MMI_FILE_DIRECTORY) != 0;
        // The number becomes final only if the entry stays. Deleting to the end from 3 keeps
        // entries 1 and 2; once a file tried as number 3 is gone, the next entry is tried as
        // number 3 again.
        const int32_t number = w.count + 1;
        if (w.deleting && number >= w.first && !is_dir && Delete_file(path, name)) {
            if (w.delete_one)
                w.deleting = false;
            continue;
        }
        w.count = number;
        w.total += is_dir ? 0 : size;
        // With first 1 the window is 1 to 15. Entries outside it still add to the count and the
        // total, so the summary covers the whole walk.
        const bool listed = number >= w.first && number < w.first + LISTED_FILES;
        if (listed) {
            w.listed_last = number;
            for (int32_t i = 0; i < depth; ++i)
                Wout_str(*w.out, ">");
            // The depth marks and the name share 17 columns: at depth 2, ">>" is followed by 15
            // characters of name.
            const int32_t nw = NAME_WIDTH - depth;
            Wout_printf(*w.out, "%-*.*s", nw, nw, name);
            char date[FILE_DATE_SHOWN + 1];
            Date_text(date, sizeof date, local_time);
            if (!is_dir) {
                Wout_printf(*w.out, "%8d %-.14s\n", size, date);
            } else {
                // Each status text has nine characters, matching the eight-column size and its
                // blank, so dates line up in both kinds of row.
                const char* status = "<DIR>    ";
                if (depth >= DEPTH_MAX)
                    status = "<DIR ...>";
                else if (!Is_real_directory(path))
                    status = "<DIR ERR>";
                Wout_printf(*w.out, "%s%-.14s\n", status, date);
            }
        }
        // Links to directories are not entered, so they cannot lead the walk in circles, and the
        // depth limit bounds the nesting of open directories.
        if (is_dir && depth < DEPTH_MAX && Is_real_directory(path)) {
            char sub[PATH_MAX_LEN];
            const int m = std::snprintf(sub, sizeof sub, "%s%c", path, w.separator);
            // The same state goes down by reference, so numbering, totals and the end of a single
            // deletion carry over when the inner walk returns.
            if (m > 0 && m < static_cast<int>(sizeof sub))
                Walk(w, sub, depth + 1);
        }
    }
    mmi_services.dir_close(d);
}

}  // namespace

void Watch_ffs_dir(int32_t mask, int32_t first, int32_t action)
{
    WATCH_OUT o = Watch_text_out();
    if (mask < 1 || mask > WATCH_MASK_COUNT) {
        Wout_str(o, "*** Error, bad file mask ***");
        return;
    }
    if (action < 1 || action > WATCH_ACTION_COUNT) {
        Wout_str(o, "*** Error, bad file action ***");
        return;
    }
    WALK w{&o, watch_file_masks[mask - 1].patterns, '/', first < 1 ? 1 : first, 0, 0, 0, false,
           action == ACTION_DELETE_FIRST};
    // Choosing a delete action merely lists until Shift-F4 arrives. The key is consumed here, so
    // drawing the view again does not delete more files.
    if (key_pressed == KEY_SHIFT_F4 && (action == ACTION_DELETE_FIRST || action == ACTION_DELETE_ALL)) {
        w.deleting = true;
        key_pressed = 0;
    }
    w.separator = std::strchr(szDbPath, '/') ? '/' : '\\';
    const WATCH_FILE_MASK& m = watch_file_masks[mask - 1];
    // Walk joins names directly onto this text, so it has to end in a separator; szDbPath is used
    // as it stands and must bring its own.
    char dir[PATH_MAX_LEN];
    if (m.subdir[0])
        std::snprintf(dir, sizeof dir, "%s%s%c", szDbPath, m.subdir, w.separator);
    else
        std::snprintf(dir, sizeof dir, "%s", szDbPath);
    Wout_printf(o, "Directory of %s\n", dir);
    // The totals are known only after the walk, yet belong above the listing, so their place is
    // remembered and padded now.
    const int32_t slot = o.len;
    Wout_pad(o, SUMMARY_SLOT);
    Walk(w, dir, 0);
    // With nothing listed the nominal window is shown: an empty directory viewed from 1 gives
    // "1..15 of 0 files;  0 bytes".
    const int32_t last = w.listed_last ? w.listed_last : w.first + LISTED_FILES - 1;
    char summary[SUMMARY_SLOT + 8];
    char text[96];
    std::snprintf(text, sizeof text, "%d..%d of %d file%s;  %lld bytes", w.first, last, w.count,
                  w.count == 1 ? "" : "s", static_cast<long long>(w.total));
    std::snprintf(summary, sizeof summary, "%-40.40s\n\n", text);
    // Copies the 42 characters without the terminator, which would otherwise cut the text off
    // before the listing.
    if (slot + SUMMARY_SLOT <= WATCH_TEXT_SIZE)
        std::memcpy(watch_text + slot, summary, SUMMARY_SLOT);
}

void Watch_ffs_volume(int32_t, int32_t, int32_t)
{
    WATCH_OUT o = Watch_text_out();
    Wout_str(o, "Not supported in Windows");
}

void Watch_flash_blocks(int32_t, int32_t, int32_t)
{
    WATCH_OUT o = Watch_text_out();
    Wout_str(o, "Not supported in Windows");
}

// ---------------------------------------------------------------------------------------------
// History.

namespace {

// A page is 512 data bytes followed by a 16-byte header.
constexpr int32_t HIST_PAGE_BYTES = 528;
constexpr int32_t HIST_DATA_BYTES = 512;
constexpr int32_t HIST_LDPS = 600;
constexpr int32_t ARCHIVE_BASE = 2000;
constexpr int32_t PAGES_SHOWN = 16;
constexpr int32_t HEADERS_SHOWN = 5;
constexpr int32_t POSITIONS_SHOWN = 7;
constexpr uint32_t TIME_NONE = 0xFFFFFFFFu;
// Heap lengths are cut to 16 bits before use, at most 65535, so a whole heap fits the cache
// buffer.
constexpr int32_t HEAP_BYTES_MAX = 65536;
constexpr int32_t HEAP_WINDOW = 100;
constexpr int32_t HEAP_WINDOW_LAST_START = 500;
constexpr int32_t HEAP_POSITIONS = 512;
// Byte offsets within a heap record: the first position it covers, its number of samples, and the
// samples themselves, one byte each.
constexpr int32_t HEAP_RECORD_FIRST = 2, HEAP_RECORD_LENGTH = 4, HEAP_RECORD_SAMPLES = 6;
constexpr int32_t SRAM_HEAP = 1;
constexpr int32_t HEAP_INFO_BYTES = 8;
constexpr int32_t ERROR_TEXT_SIZE = 96;

// The fields follow the stored order and fill 16 bytes (4 + 4 + 4 + 2 + 2), which is the length
// Header_of reads.
struct PAGE_HEADER {
    uint32_t created;
    uint32_t begin;
    uint32_t end;
    uint16_t ldp;
    uint16_t prev;        // stored pages; display pages: rate and status bytes
};

PAGE_HEADER Header_of(const uint8_t* b)
{
    PAGE_HEADER h{};
    // Copied bytewise because b points into a byte buffer and need not be aligned for a 32-bit
    // load.
    std::memcpy(&h.created, b, 4);
    std::memcpy(&h.begin, b + 4, 4);
    std::memcpy(&h.end, b + 8, 4);
    std::memcpy(&h.ldp, b + 12, 2);
    std::memcpy(&h.prev, b + 14, 2);
    return h;
}

uint32_t Swap32(uint32_t v)
{
    // Reverses the four bytes: 0x11223344 becomes 0x44332211.
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

// The page views ask this after Header_of and before Time_fields, since a time in the wrong byte
// order would convert to a wrong date or to none.
bool Swapped_headers() { return unit_type == UNIT_TYPE_FRONT_END && Db_getval(syst_81_cpu_type) != 0; }

// "%02d/%02d/%02d %02d:%02d:%02d" of a time, false for none or one that does not convert.
bool Time_fields(char* out, size_t size, uint32_t seconds)
{
    // Zero also covers a page that Read_page cleared and could not fill, so such a page shows as
    // having no time.
    if (seconds == 0 || seconds == TIME_NONE)
        return false;
    DATE_TIME t{};
    if (Seconds_to_time(&t, seconds) != 0)
        return false;
    std::snprintf(out, size, "%02d/%02d/%02d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
    return true;
}

// The bytes of a parameter's storage from offset, within its size; null outside.
const uint8_t* Storage_at(int32_t pnum, uint32_t offset, uint32_t len)
{
    const int32_t def = Db_parm_index(pnum);
    if (def < 0)
        return nullptr;
    const uint64_t size = static_cast<uint64_t>(parm_def[def].elem_size) * Db_parm_elements(def);
    // The sum is taken in 64 bits so that a huge offset cannot wrap back into range. Display page
    // 0 gives offset 4294967280; adding 16 yields 4294967296, beyond the storage, and the result
    // is null.
    if (static_cast<uint64_t>(offset) + len > size)
        return nullptr;
    return static_cast<const uint8_t*>(parm_def[def].storage) + offset;
}

int32_t Max_flash_pages() { return mmi_services.hist_max_flash_pages ? mmi_services.hist_max_flash_pages() : 0; }

// A page (528 bytes) or its header (16 bytes at 512): RAM pages in place, archive pages read.
bool Read_page(uint8_t* page, int32_t number, bool header_only)
{
    // Cleared first because the page views ignore the result: if no source fills the page, they
    // print zeros and not leftovers of the previous one.
    std::memset(page, 0, HIST_PAGE_BYTES);
    // RAM pages are copied whole even when just the header is wanted; header_only matters for the
    // archive alone.
    if (number >= 1 && number <= HIST_LDPS) {
        const uint8_t* p = Storage_at(hist_dram_page, static_cast<uint32_t>(number - 1) * HIST_PAGE_BYTES, HIST_PAGE_BYTES);
        if (!p)
            return false;
        std::memcpy(page, p, HIST_PAGE_BYTES);
        return true;
    }
    // The header is placed at offset 512, where it lies in a full page, so callers read it the
    // same way in both modes.
    if (header_only)
        return mmi_services.hist_archead_get && mmi_services.hist_archead_get(page + HIST_DATA_BYTES, number) != 0;
    return mmi_services.hist_arcpage_get && mmi_services.hist_arcpage_get(page, number) != 0;
}

// The pages a history view shows: from `page` of the thousands chosen, at most `count`.
int32_t Page_numbers(int32_t* pages, int32_t thousands, int32_t page, int32_t count)
{
    int32_t n = 0;
    // From 2 up, thousands selects archive pages: thousands 2 with page 5 starts at 2005 and stops
    // at 2000 plus the number of flash pages.
    if (thousands >= 2) {
        const int32_t last = ARCHIVE_BASE + Max_flash_pages();
        for (int32_t p = page + 1000 * thousands; n < count && p <= last; ++p)
            pages[n++] = p;
    } else {
        // Below 2 the RAM pages are meant: page 598 with count 16 yields 598, 599 and 600, so the
        // returned count is 3.
        for (int32_t p = page; n < count && p <= HIST_LDPS; ++p)
            pages[n++] = p;
    }
    return n;
}


// The last scan of the history heap view.
struct HEAP_SCAN_CACHE {
    // Together with updates this is the key of the cache; a change in either causes a fresh read
    // and scan.
    int32_t heap;
    int32_t updates;
    bool valid;
    bool read_failed;
    MMI_HEAP_SCAN scan;
    char error[ERROR_TEXT_SIZE];
    uint8_t bytes[HEAP_BYTES_MAX];
    // Number of bytes that belong to the heap; reads of a record are checked against it, not
    // against the buffer size.
    int32_t length;
};
HEAP_SCAN_CACHE heap_cache;

}  // namespace

// Forces the next heap view to read again even if the heap's update count is unchanged.
void Watch_hist_forget() { heap_cache.valid = false; }

void Watch_hist_disp_header(int32_t page, int32_t line, int32_t)
{
    WATCH_OUT o = Watch_text_out();
    if (Watch_not_ready(o))
        return;
    const uint8_t* b = Storage_at(hist_disp_page_buf, static_cast<uint32_t>(page - 1) * HIST_PAGE_BYTES + HIST_DATA_BYTES, 16);
    if (!b)
        return;
    const PAGE_HEADER h = Header_of(b);
    // In display pages these two bytes are separate values, so they are taken singly and not
    // through the 16-bit prev field.
    const uint8_t rate = b[14], status = b[15];
    char t[32];
    switch (line) {
    case 1:
        // The seventeen dashes below are as wide as a time of two-digit fields, which keeps the
        // following column in place.
        if (Time_fields(t, sizeof t, h.created))
            Wout_printf(o, "Ret %s  DP:%5d", t, h.ldp);
        else
            Wout_printf(o, "Ret ----------------- LDP:%5d", h.ldp);
        break;
    case 2:
        if (Time_fields(t, sizeof t, h.begin))
            Wout_printf(o, "Beg %s Rate:%4d", t, rate);
        else
            Wout_printf(o, "Beg ----------------- Rate:%4d", rate);
        break;
    case 3:
        if (Time_fields(t, sizeof t, h.end))
            Wout_printf(o, "End %s Status:%2d", t, status);
        else
            Wout_printf(o, "End ----------------- Status:%2d", status);
        break;
    default: break;
    }
}

void Watch_hist_heap(int32_t heap, int32_t ldp, int32_t hundreds)
{
    WATCH_OUT o = Watch_text_out();
    if (Watch_not_ready(o))
        return;
    const uint8_t* info = Storage_at(hist_sram_heap_info, static_cast<uint32_t>(heap - 1) * HEAP_INFO_BYTES, HEAP_INFO_BYTES);
    if (!info)
        return;
    uint32_t length32;
    uint16_t updates, prev;
    std::memcpy(&length32, info, 4);
    std::memcpy(&updates, info + 4, 2);
    std::memcpy(&prev, info + 6, 2);
    // Only the low 16 bits are the length here; this also keeps the reads below within the cache
    // buffer.
    const int32_t length = static_cast<int32_t>(length32 & 0xFFFF);
    if (length == 0) {
        Wout_printf(o, "\n%s heap %d is not used", heap == SRAM_HEAP ? "SRAM" : "Flash", heap);
        return;
    }
    HEAP_SCAN_CACHE& c = heap_cache;
    // A failed read is cached too, so it is not repeated on each redraw but waits for a new update
    // count, another heap or Watch_hist_forget.
    if (!c.valid || c.heap != heap || c.updates != updates) {
        c.scan = MMI_HEAP_SCAN{};
        c.error[0] = '\0';
        c.read_failed = false;
        c.heap = heap;
        c.updates = updates;
        c.valid = true;
        c.length = length;
        if (heap == SRAM_HEAP) {
            const int32_t def = Db_parm_index(hist_sram_heap);
            const int32_t size = def >= 0 ? static_cast<int32_t>(Db_parm_elements(def)) : 0;
            // The recorded length is limited to the parameter's element count, so a larger value
            // cannot ask for bytes past the SRAM heap.
            c.length = length < size ? length : size;
            if (const uint8_t* b = Storage_at(hist_sram_heap, 0, static_cast<uint32_t>(c.length)))
                std::memcpy(c.bytes, b, static_cast<size_t>(c.length));
        } else if (!mmi_services.hist_curblock_get || !mmi_services.hist_curblock_get(c.bytes, heap, length)) {
            c.read_failed = true;
        }
        // Without the scan service the cleared scan stays, and every LDP is then reported as not
        // in the heap.
        if (!c.read_failed && mmi_services.hist_heap_scan)
            mmi_services.hist_heap_scan(&c.scan, heap, c.bytes, c.error, sizeof c.error);
    }
    if (c.read_failed) {
        Wout_printf(o, "\n***** ERROR *****\nCannot read Flash heap %d, len=%d", heap, length);
        return;
    }
    Wout_printf(o, "heap   :  this =    %02d   prev    =    %02d\n", heap, prev);
    Wout_printf(o, "datagap:  data = %05d   gap     = %05d\n", c.scan.data, c.scan.gap);
    Wout_printf(o, "counts :  LDP  =   %03d   updates = %05d\n", c.scan.records, updates);
    Wout_printf(o, "LDP's  :  1st  =   %03d   final   =   %03d\n", c.scan.first_ldp, c.scan.final_ldp);
    // Entries hold the record's offset plus one, leaving 0 to mean absent: a value of 1 is a
    // record at offset 0.
    const int32_t at = ldp >= 1 && ldp <= MMI_HEAP_LDPS ? c.scan.record_at[ldp - 1] : 0;
    if (at == 0) {
        Wout_printf(o, "LDP %03d: (not in heap)\n\n", ldp);
        if (c.error[0])
            Wout_printf(o, "***** ERROR *****\n%s", c.error);
        return;
    }
    const int32_t loc = at - 1;
    // The six bytes before the samples must lie inside the heap, since the next copies read from
    // them.
    if (loc + HEAP_RECORD_SAMPLES > c.length)
        return;
    uint16_t first, len;
    std::memcpy(&first, c.bytes + loc + HEAP_RECORD_FIRST, 2);
    std::memcpy(&len, c.bytes + loc + HEAP_RECORD_LENGTH, 2);
    Wout_printf(o, "LDP %03d:  loc  = %05d   idx,len %03d,%03d\n\n", ldp, loc, first, len);
    if (c.error[0])
        return;
    // hundreds is one-based and counts from the hundred that holds the record's first position:
    // first 230 starts at 200 with hundreds 1 and at 300 with hundreds 2.
    int32_t start = HEAP_WINDOW * (first / HEAP_WINDOW + hundreds - 1);
    if (start < 0)
        start = 0;
    if (start > HEAP_WINDOW_LAST_START)
        start = HEAP_WINDOW_LAST_START;
    int32_t end = start + HEAP_WINDOW;
    // The last window starts at 500 and would run to 599, so it is cut to 500 through 511.
    if (end > HEAP_POSITIONS)
        end = HEAP_POSITIONS;
    for (int32_t p = start; p < start + 10; ++p)
        Wout_printf(o, " %03d", p);
    Wout_str(o, "\n");
    for (int32_t i = 0; i < 10; ++i)
        Wout_str(o, " ___");
    for (int32_t p = start; p < end; ++p) {
        if ((p - start) % 10 == 0)
            Wout_str(o, "\n");
        const int32_t k = p - first;
        // The record's first sample belongs to position first: with loc 40 and first 230, position
        // 232 is byte 40 + 6 + 2 = 48. Positions outside the record print as a dot.
        const int32_t byte_at = loc + HEAP_RECORD_SAMPLES + k;
        if (k >= 0 && k < len && byte_at < c.length)
            Wout_printf(o, " %3d", c.bytes[byte_at]);
        else
            Wout_str(o, "   .");
    }
}

void Watch_hist_pages(int32_t thousands, int32_t page, int32_t position)
{
    WATCH_OUT o = Watch_text_out();
    if (Watch_not_ready(o))
        return;
    // Seven positions are shown, fewer at the page's end: from 525 the last would be 531 and is
    // cut to 528, leaving four columns.
    int32_t last_pos = position + POSITIONS_SHOWN - 1;
    if (last_pos > HIST_PAGE_BYTES)
        last_pos = HIST_PAGE_BYTES;
    Wout_str(o, " Page  LDP ");
    for (int32_t p = position; p <= last_pos; ++p)
        Wout_printf(o, "%4d", p);
    Wout_str(o, "\n_____ ____ ");
    for (int32_t p = position; p <= last_pos; ++p)
        Wout_str(o, " ___");
    Wout_str(o, "\n");
    int32_t pages[PAGES_SHOWN];
    const int32_t n = Page_numbers(pages, thousands, page, PAGES_SHOWN);
    uint8_t buf[HIST_PAGE_BYTES];
    for (int32_t i = 0; i < n; ++i) {
        Read_page(buf, pages[i], false);
        PAGE_HEADER h = Header_of(buf + HIST_DATA_BYTES);
        if (Swapped_headers()) {
            // Only the fields printed from the header are swapped; the byte columns below show the
            // page as stored.
            h.created = Swap32(h.created);
            h.ldp = Swap16(h.ldp);
        }
        char t[32];
        Wout_printf(o, "%5d ", pages[i]);
        // A page without a valid creation time, or with an LDP above 600, shows 0 while its bytes
        // are still printed.
        if (!Time_fields(t, sizeof t, h.created) || h.ldp > HIST_LDPS)
            Wout_str(o, "   0 ");
        else
            Wout_printf(o, "%4d ", h.ldp);
        // Positions are one-based, so 1 is buf[0] and 513 is the first header byte; those below 1
        // print as 0.
        for (int32_t p = position; p <= last_pos; ++p)
            Wout_printf(o, "%4u", p >= 1 ? buf[p - 1] : 0u);
        Wout_str(o, "\n");
    }
}

void Watch_hist_page_headers(int32_t thousands, int32_t page, int32_t)
{
    WATCH_OUT o = Watch_text_out();
    if (Watch_not_ready(o))
        return;
    Wout_str(o, " Page  LDP PrevPg      Timestamp\n_____ ____ ______  _____________________\n");
    int32_t pages[HEADERS_SHOWN];
    const int32_t n = Page_numbers(pages, thousands, page, HEADERS_SHOWN);
    uint8_t buf[HIST_PAGE_BYTES];
    // The highest page number that exists; a previous-page link above it is printed as 0.
    const int32_t prev_last = ARCHIVE_BASE + Max_flash_pages();
    for (int32_t i = 0; i < n; ++i) {
        Read_page(buf, pages[i], true);
        PAGE_HEADER h = Header_of(buf + HIST_DATA_BYTES);
        if (Swapped_headers()) {
            h.created = Swap32(h.created);
            h.begin = Swap32(h.begin);
            h.end = Swap32(h.end);
            h.ldp = Swap16(h.ldp);
            h.prev = Swap16(h.prev);
        }
        char t[32];
        Wout_printf(o, "%5d ", pages[i]);
        // The three times are judged separately, so a page without a creation time can still show
        // its begin and end.
        if (!Time_fields(t, sizeof t, h.created))
            Wout_str(o, "   0      0  Cre\n                   ");
        else
            Wout_printf(o, "%4d  %5d  Cre %s\n                   ", h.ldp > HIST_LDPS ? 0 : h.ldp,
                        h.prev > prev_last ? 0 : h.prev, t);
        if (Time_fields(t, sizeof t, h.begin))
            Wout_printf(o, "Beg %s\n                   ", t);
        else
            Wout_str(o, "Beg\n                   ");
        if (Time_fields(t, sizeof t, h.end))
            Wout_printf(o, "End %s\n", t);
        else
            Wout_str(o, "End\n");
    }
}

// Clearing valid is what discards the scan; the heap bytes may stay, as the next view refills the
// cache before using it.
void Watchhist_reset()
{
    heap_cache.valid = false;
    heap_cache.heap = 0;
    heap_cache.updates = 0;
    heap_cache.length = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/watchhist", Watchhist_reset};
}
