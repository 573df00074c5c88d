// The view table, the page model, the one-line value text, the page numbers and the keys of the
// Browse param and Watch param fields.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mmi/altview.h"
#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/watchpage.h"
#include "db/dbinfo.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/dbtypes.h"
#include "db/parmdef.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

// Holds the view table and the state behind the Browse param and Watch param fields, and turns a
// number into a page. Numbers up to mem_par_len are views; parameters are looked up from
// WATCH_PARM_FIRST on. Watch_page_setup describes a number's layout, Watch_value_text writes its
// values as one line, and Watch_field_key changes the page indexes or the peek record when a key
// arrives. View handlers write into the shared watch_text and can end a listing through
// watch_stop. Watch_reset must have filled watch_views before the views can be used.
const uint8_t mem_par_len = WATCH_VIEW_COUNT;
int32_t alt_browse_pnum = WATCH_DEFAULT_PARM;
int32_t alt_watch_pnum = WATCH_DEFAULT_PARM;
int32_t alt_browse_snum = 0;
// One 1-based page index for each dimension kind, not for each parameter, so numbers that share a
// kind also share its index.
int32_t alt_browse_dim[WATCH_KIND_COUNT];
int32_t alt_watch_dim[WATCH_KIND_COUNT];
// The extra byte holds the terminator, which the capacity given to Wout_init does not count.
char watch_text[WATCH_TEXT_SIZE + 1];
// Set to 1 to end a listing early, as Watch_not_ready does; Watch_value_text clears it before it
// starts to collect values.
uint8_t watch_stop = 0;
WATCH_FN watch_page_fn = nullptr;

// Indexed by the WT_ constants, so the rows must keep their order. Each row gives the name, the
// value code that selects the print format, the bytes per element and the display width.
const WATCH_TYPE_REC WATCH_TYPE[WATCH_TYPE_COUNT] = {
    {"BYTE", WV_BYTE, 1, 3},     {"CHAR", WV_BYTE, 1, 1},    {"SBYTE", WV_BYTE, 1, 4},
    {"WORD", WV_WORD, 2, 5},     {"SWORD", WV_SWORD, 2, 6},  {"FLOAT2", WV_TENTHS, 2, 7},
    {"FLOAT4", WV_TENTHS, 4, 12}, {"DWORD", WV_LONG, 4, 10}, {"INT", WV_LONG, 4, 11},
    {"POINTER", WV_LONG, 4, 8},
};

namespace {

// The extra dimension kinds 227 to 240.
struct EXTRA_KIND {
    uint16_t count;
    const char* name;
};
// Indexed by kind less WATCH_DB_KINDS. The counts of the three peek kinds are not taken from here,
// as Watch_kind_count gets them from pk_count; their names are.
constexpr EXTRA_KIND EXTRA_KINDS[WATCH_KIND_COUNT - WATCH_DB_KINDS] = {
    {1, "PKGRP"}, {1, "PKROW"}, {1, "PKCOL"}, {227, "DBDIM"}, {17, "MILLE"}, {1000, "HPAGE"},
    {64, "STACK"}, {255, "QUEUE"}, {8, "FMASK"}, {999, "FILE"}, {6, "CENTU"}, {3, "ACT"},
    {4096, "FBLOC"}, {WATCH_VIEW_COUNT, ""},
};
// The counts of the peek kinds (0: not in use).
int32_t pk_count[3] = {0, 0, 0};
constexpr int32_t PK_COUNT_MAX = 9999;

// Narrows a kind to the byte a view record stores; the highest kind, 240, still fits.
constexpr uint8_t K(int32_t kind) { return static_cast<uint8_t>(kind); }

// The start contents, copied into watch_views by Watch_reset because titles and the peek record
// change at run time. In the first row the code is a WATCH_TYPE index, while in the other rows it
// is a value code. A kind of 0 means the slot has no dimension.
const WATCH_VIEW VIEWS_START[WATCH_VIEW_COUNT] = {
    {nullptr, 0, "peek at memory", "Start:00000000", "", "View :00000000", "", WT_BYTE, 1, 0, 3,
     {0, 0, 0}, {1, 1, 1}},
    {nullptr, 0, "", "", "", "", "cur_dim (current MMI dimension index)", WV_LONG, 4, 1, 5,
     {0, K(WK_DBDIM), 0}, {1, 1, 1}},
    {Watch_ffs_dir, 0, "", "", "", "", "FFS Dir:", WV_PAGE, 41, 2, 40,
     {K(WK_FMASK), K(WK_FILE), K(WK_ACT)}, {4, 15, 1}},
    {Watch_ffs_volume, 0, "", "", "", "", "FFS Volume info    Boot    User", WV_PAGE, 32, 0, 31,
     {0, 0, 0}, {1, 1, 1}},
    {Watch_flash_blocks, 0, "Flash Block info", "", "", "", "Block V  WearCnt  ReadCnt USects Ctl Bad",
     WV_ROWS, 41, 1, 40, {0, K(WK_FBLOC), 0}, {1, 1, 1}},
    {Watch_sram_header, 0, "", "", "", "", "sram hdr           | dbparm", WV_PAGE, 41, 0, 40,
     {0, 0, 0}, {1, 1, 1}},
    {Watch_parm_def_row, 0, "ParmDefs: * to left if", "    RAM != ROM", " (+:dim ok but", "    RAM < ROM)",
     "pdef  PNUM Address   DT SZ DIM1 DIM2 DM3", WV_ROWS, 36, 1, 35, {0, K(DK_PARAM), 0}, {1, 1, 1}},
    {Watch_db_heap, 0, "", "", "", "", "DB Heap", WV_PAGE, 41, 0, 40, {0, 0, 0}, {1, 1, 1}},
    {Watch_flash_cache, 0, "", "", "", "", "DB Flash Cache", WV_PAGE, 41, 0, 40, {0, 0, 0}, {1, 1, 1}},
    {Watch_rtc_io, 0, "", "", "", "", "RTC current value (param 4301)", WV_PAGE, 41, 1, 40,
     {0, K(DK_OCTL), 0}, {1, 10, 1}},
    {Watch_rtc_values, 0, "", "", "", "", "RTC current value (param 4300)", WV_PAGE, 41, 1, 40,
     {0, K(DK_OCTL), 0}, {1, 10, 1}},
    {Watch_rtc_targets, 0, "", "", "", "", "RTC current value (param 4299)", WV_PAGE, 41, 1, 40,
     {0, K(DK_OCTL), 0}, {1, 10, 1}},
    {Watch_case_node_values, 0, "", "", "", "", "59x/DerU current val (param 4690/4693)", WV_PAGE, 41,
     1, 40, {0, K(DK_OCTL), 0}, {1, 10, 1}},
    {Watch_dm_update, 0, "", "", "", "", "DM update value (PNUM 4692)", WV_PAGE, 41, 1, 40,
     {0, K(DK_OCTL), 0}, {1, 10, 1}},
    {Watch_hist_disp_header, 0, "", "", "", "", "hist_disp_page_buf header info (9091)", WV_ROWS, 32, 2,
     31, {K(DK_HDISP), K(DK_3), 0}, {1, 1, 1}},
    {Watch_hist_heap, 0, "", "", "", "", "History heaps", WV_PAGE, 41, 3, 40,
     {K(DK_HHEAP), K(DK_LDP), K(WK_CENTU)}, {5, 10, 3}},
    {Watch_hist_pages, 0, "", " 1:cur, 2+:arc", "", "", "History pages", WV_PAGE, 40, 3, 39,
     {K(WK_MILLE), K(WK_HPAGE), K(DK_HPLEN)}, {5, 16, 7}},
    {Watch_hist_page_headers, 0, "", " 1:cur, 2+:arc", "", "", "History page header info", WV_PAGE,
     41, 2, 40, {K(WK_MILLE), K(WK_HPAGE), 0}, {5, 5, 1}},
    {Watch_task_stack, 0, "", " running: ????", " stacklen:   0", " queuelen:   0",
     " #    task queue_id elapse description  ", WV_PAGE, 41, 2, 40, {0, K(WK_STACK), K(WK_QUEUE)},
     {1, 18, 10}},
    {Watch_task_table, 0, "", " running: ????", " stacklen:   0", " queuelen:   0",
     "  #   task   run_time waittime 46? p1 p2", WV_PAGE, 41, 1, 40, {0, K(DK_TASK), 0}, {1, 18, 1}},
};

// View numbers are 1-based positions in the table, so moving a row means changing these constants
// too.
constexpr int32_t VIEW_PEEK = 1;
constexpr int32_t VIEW_CUR_DIM = 2;
constexpr int32_t VIEW_FILES = 3;
constexpr int32_t VIEW_SRAM = 6;
constexpr int32_t VIEW_TASK_STACK = 19;
constexpr int32_t VIEW_TASK_TABLE = 20;
constexpr int32_t GROUP_PREFIX = 4;
constexpr int32_t TASK_NAME_CHARS = 4;
constexpr char NO_TASK_NAME[] = "????";
constexpr char HEX_DIGITS[] = "0123456789ABCDEFabcdef";
constexpr int32_t ADDRESS_DIGITS = 8;
constexpr int32_t INDEX_STEP_BIG = 10;

// The lower bound keeps view numbers from being looked up as parameters.
bool Stored(int32_t pnum) { return pnum >= WATCH_PARM_FIRST && Db_stored_row_of(pnum) >= 0; }

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Counts decimal digits: 9 gives 1 and 1000 gives 4. Zero and negative numbers give 1.
int32_t Digits_of(int32_t n)
{
    int32_t d = 1;
    for (int32_t v = n; v >= 10; v /= 10)
        ++d;
    return d;
}

}  // namespace

// The working copy. It is all zeros, with no handlers or titles, until Watch_reset has run.
WATCH_VIEW watch_views[WATCH_VIEW_COUNT];

int32_t Watch_kind_count(int32_t kind)
{
    if (kind >= 0 && kind < WATCH_DB_KINDS)
        return dim_kind[kind].count;
    if (kind >= WK_PKGRP && kind <= WK_PKCOL) {
        const int32_t c = pk_count[kind - WK_PKGRP];
        // A peek dimension not in use counts as 1, so it leaves sizes and addresses unchanged when
        // counts are multiplied.
        return c > 0 ? c : 1;
    }
    if (kind > WK_PKCOL && kind < WATCH_KIND_COUNT)
        return EXTRA_KINDS[kind - WATCH_DB_KINDS].count;
    return 1;
}

const char* Watch_kind_name(int32_t kind)
{
    if (kind >= 0 && kind < WATCH_DB_KINDS)
        return dim_kind[kind].name;
    if (kind >= WATCH_DB_KINDS && kind < WATCH_KIND_COUNT)
        return EXTRA_KINDS[kind - WATCH_DB_KINDS].name;
    return "";
}

void Watch_set_peek_counts(const int32_t counts[3])
{
    // Only the counts change here. The kinds and the listed number of the peek record stay as they
    // are, whereas Peek_count_key updates both together.
    for (int32_t k = 0; k < 3; ++k)
        pk_count[k] = Clamp(counts[k], 0, PK_COUNT_MAX);
}

WATCH_VIEW* Watch_view_of(int32_t number)
{
    return number >= 1 && number <= mem_par_len ? &watch_views[number - 1] : nullptr;
}

// Access must be allowed and at least one parameter stored.
bool Watch_db_ready() { return ok_to_access_db != 0 && dbparm.cnt != 0; }

// ---------------------------------------------------------------------------------------------
// Bounded output.

void Wout_init(WATCH_OUT& o, char* buf, int32_t cap)
{
    o.buf = buf;
    // buf must have room for cap + 1 characters, as the terminator may land at buf[cap]. A
    // negative capacity becomes 0, which leaves an empty text.
    o.cap = cap < 0 ? 0 : cap;
    o.len = 0;
    o.lines = 0;
    o.full = false;
    if (buf)
        buf[0] = '\0';
}

void Wout_put(WATCH_OUT& o, const char* text, int32_t n)
{
    if (!o.buf || !text)
        return;
    for (int32_t i = 0; i < n; ++i) {
        // full means that a character was turned away, not that the buffer is exactly filled: with
        // a capacity of 5, five characters leave it false and the sixth sets it.
        if (o.len >= o.cap) {
            o.full = true;
            break;
        }
        o.buf[o.len++] = text[i];
        if (text[i] == '\n')
            ++o.lines;
    }
    o.buf[o.len] = '\0';
}

void Wout_str(WATCH_OUT& o, const char* text) { Wout_put(o, text, text ? static_cast<int32_t>(std::strlen(text)) : 0); }

void Wout_printf(WATCH_OUT& o, const char* format, ...)
{
    char text[1024];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // vsnprintf returns the length the whole text would need, or a negative number on failure. A
    // text of 1500 characters is therefore cut to the 1023 that are really in the buffer, and a
    // failure appends nothing.
    Wout_put(o, text, n < 0 ? 0 : n < static_cast<int>(sizeof text) ? n : static_cast<int32_t>(sizeof text) - 1);
}

void Wout_pad(WATCH_OUT& o, int32_t n)
{
    for (int32_t i = 0; i < n && !o.full; ++i)
        Wout_put(o, " ", 1);
}

// Each call empties watch_text, so a handler should take its output once, at the start.
WATCH_OUT Watch_text_out()
{
    WATCH_OUT o;
    Wout_init(o, watch_text, WATCH_TEXT_SIZE);
    return o;
}

// The caller has to return at once on true, leaving the message as the whole page. Setting
// watch_stop also ends the row loop of Watch_value_text, which would otherwise repeat the message
// for each row.
bool Watch_not_ready(WATCH_OUT& o)
{
    if (Watch_db_ready())
        return false;
    Wout_str(o, "DB not ready");
    watch_stop = 1;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The page model.

void Watch_class_letters(char* out, size_t size, int32_t pnum)
{
    const char m = static_cast<char>(Db_parm_info(DBI_MEM_LETTER, pnum));
    const char s = static_cast<char>(Db_parm_info(DBI_STORE_LETTER, pnum));
    // Both forms are four characters wide, so columns stay aligned: a lone memory letter A gives
    // "(A) ", and with storage letter B it gives "(AB)". A memory letter that is not positive
    // shows as a question mark.
    if (s == ' ' || s <= 0)
        std::snprintf(out, size, "(%c) ", m > 0 ? m : '?');
    else
        std::snprintf(out, size, "(%c%c)", m > 0 ? m : '?', s);
}

// The watch type is tested first because Watch_page_setup sets it for view 1 alone; other pages
// carry WATCH_TYPE_COUNT and go on to their type row. A one-byte size keeps STR_ and ARR_ within
// seven characters, as in STR_255.
void Watch_type_text(char* out, size_t size, const WATCH_PAGE& pg)
{
    if (pg.wtype < WATCH_TYPE_COUNT)
        std::snprintf(out, size, "%.7s", WATCH_TYPE[pg.wtype].name);
    else if (pg.type_row == TYPE_ROW_STRING)
        std::snprintf(out, size, "STR_%d", pg.elem_size);
    else if (pg.type_row == TYPE_ROW_ARRAY)
        std::snprintf(out, size, "ARR_%d", pg.elem_size);
    else if (pg.type_row < DB_TYPE_COUNT)
        std::snprintf(out, size, "%.7s", db_type_def[pg.type_row].name);
    else
        std::snprintf(out, size, "?????");
}

namespace {

// The type row a value code stands for when the definition does not give one.
uint8_t Row_of_code(uint8_t code, uint8_t size)
{
    switch (code) {
    case WV_BYTE: return DBT_BYTE;
    case WV_WORD: return DBT_WORD;
    // Tenths come in two sizes under one code, so only the size tells the two rows apart.
    case WV_TENTHS: return size == 4 ? DBT_FLOAT4 : DBT_FLOAT2;
    case WV_SWORD: return DBT_SWORD;
    case WV_LONG: return DBT_INT;
    case WV_TEXT: return TYPE_ROW_STRING;
    case WV_ROWS: case WV_PAGE: return TYPE_ROW_STRING;
    default: return DBT_BYTE;
    }
}

// The sign counts as a column: -40 gives 3.
int32_t Text_width(int32_t v)
{
    char t[16];
    return std::snprintf(t, sizeof t, "%d", v);
}

// Keeps the count at 1 or more and the index between 1 and the count: index 12 with a count of 10
// becomes 10. Without an index vector, or for a kind outside it, the index is 1. stored starts
// equal to the count, so a parameter must set its own afterwards.
void Set_dim(WATCH_DIM& d, int32_t kind, int32_t count, const int32_t* dims)
{
    d.kind = kind;
    d.count = count < 1 ? 1 : count;
    const int32_t i = dims && kind >= 0 && kind < WATCH_KIND_COUNT ? dims[kind] : 1;
    d.index = Clamp(i, 1, d.count);
    d.stored = d.count;
}

}  // namespace

// Starts from an empty page and fills it from the view record or from the stored row and the
// definition. On false the page holds only its number and the defaults. The index vector is read
// but not changed, and may be null.
bool Watch_page_setup(WATCH_PAGE* pg, int32_t number, const int32_t* dims)
{
    *pg = WATCH_PAGE{};
    pg->number = number;
    pg->def = -1;
    pg->row = -1;
    pg->wtype = WATCH_TYPE_COUNT;
    // Absent dimensions keep a count and index of 1, so Watch_element_addr can use all three slots
    // without testing them.
    for (WATCH_DIM& d : pg->dim)
        d = WATCH_DIM{-1, 1, 1, 1};
    if (const WATCH_VIEW* v = Watch_view_of(number)) {
        pg->view = true;
        pg->match = true;
        if (number == VIEW_PEEK) {
            // An out-of-range type is shown as bytes, which keeps the table lookups below within
            // bounds.
            pg->wtype = v->code < WATCH_TYPE_COUNT ? v->code : static_cast<uint8_t>(WT_BYTE);
            pg->code = WATCH_TYPE[pg->wtype].code;
            pg->size = WATCH_TYPE[pg->wtype].size;
            pg->width = WATCH_TYPE[pg->wtype].width;
            pg->pointer = pg->wtype == WT_POINTER;
            pg->base = v->address;
        } else {
            pg->code = v->code;
            pg->size = v->size;
            pg->width = v->width;
            // The other views get their text from a handler and have no memory address, so their
            // base is 0.
            pg->base = number == VIEW_CUR_DIM ? Watch_pseudo_addr(&cur_dim) : 0;
        }
        pg->elem_size = pg->size;
        pg->variable = pg->code <= WV_TEXT && (number == VIEW_PEEK || number == VIEW_CUR_DIM);
        pg->type_row = Row_of_code(pg->code, pg->size);
        // A view's kinds keep their slots, so one in the middle slot stays a row dimension even
        // when the first slot is empty.
        for (int32_t k = 0; k < 3; ++k)
            if (v->kinds[k])
                Set_dim(pg->dim[k], v->kinds[k], Watch_kind_count(v->kinds[k]), dims);
        return true;
    }
    if (!Stored(number))
        return false;
    pg->row = Db_stored_row_of(number);
    pg->def = Db_parm_index(number);
    pg->is = Lay_is(pg->row);
    pg->elem_size = Lay_esize(pg->row);
    // The class byte also carries flags, so the type bits are masked out to get the value code.
    pg->code = pg->is & MC_TYPE_MASK;
    pg->size = pg->elem_size;
    // Without a definition match stays false, so the page is then handled like one whose type or
    // size differs.
    if (pg->def >= 0) {
        const PARM_DEF& d = parm_def[pg->def];
        pg->match = d.elem_type == pg->code && d.elem_size == pg->elem_size;
    }
    const uint32_t stored = Lay_addr(pg->row);
    // The stored address is used only when it is set and the row is flagged neither heap nor
    // flash. Otherwise the base is the pseudo address of the definition's storage, or 0 when there
    // is no definition.
    if (stored != 0 && !(pg->is & (MC_HEAP | MC_FLASH)))
        pg->base = stored;
    else if (pg->def >= 0)
        pg->base = Watch_pseudo_addr(parm_def[pg->def].storage);
    pg->pointer = number == PNUM_PARM_ADDR || number == PNUM_PARM_EACHADDR;
    // This return also guards the code below: match is true only if def is a valid row, so
    // parm_def[pg->def] may be used without a further test. A mismatched page has no dimensions
    // and a width of 1.
    if (!pg->match) {
        pg->type_row = Row_of_code(pg->code, pg->size);
        pg->width = 1;
        return true;
    }
    const PARM_DEF& d = parm_def[pg->def];
    pg->type_row = d.type_row;
    // The width is that of the longest of the minimum, maximum and default: limits -40 and 999
    // with default 0 give 3.
    int32_t w = Text_width(d.min_value);
    w = w > Text_width(d.max_value) ? w : Text_width(d.max_value);
    w = w > Text_width(d.default_value) ? w : Text_width(d.default_value);
    // The limits are whole numbers without a decimal point, so a real needs one more column.
    if (d.elem_type == DB_FLOAT)
        ++w;
    if (d.elem_type == DB_STRING)
        w = d.elem_size - 1;
    if (pg->pointer)
        w = ADDRESS_DIGITS;
    pg->width = w < 1 ? 1 : w;
    // The definition's dimensions onto grps, rows and cols; an array's bytes innermost.
    int32_t kinds[4], stored_counts[4], n = 0;
    for (int32_t k = 0; k < d.num_dims && k < 3; ++k) {
        kinds[n] = d.dim_kind[k];
        stored_counts[n] = Lay_dim(pg->row, k);
        ++n;
    }
    // With a slot free, the bytes of an array become its innermost dimension under kind 0, and
    // each byte is then an element of size 1. An array with three dimensions of its own stays an
    // element of its full size.
    if (d.type_row == TYPE_ROW_ARRAY && n < 3) {
        pg->array_bytes = true;
        kinds[n] = 0;
        stored_counts[n] = pg->elem_size;
        ++n;
        pg->size = 1;
    }
    // Three dimensions fill groups, rows and columns; two fill rows and columns; a single one goes
    // to rows.
    const int32_t first_slot = n == 3 ? 0 : n == 2 ? 1 : 1;
    for (int32_t k = 0; k < n; ++k) {
        WATCH_DIM& dm = pg->dim[first_slot + k];
        // The last dimension of an array counts its bytes, so the count comes from the element
        // size and not from kind 0.
        const int32_t count = pg->array_bytes && k == n - 1 ? pg->elem_size : Watch_kind_count(kinds[k]);
        Set_dim(dm, kinds[k], count, dims);
        // Must follow Set_dim, which overwrites stored with the current count.
        dm.stored = stored_counts[k];
    }
    return true;
}

// Columns vary fastest, then rows, then groups. With size 2, 3 rows and 4 columns, element (2, 1,
// 3) lies 24 + 0 + 4 = 28 bytes past the base. Indexes are not checked, so the caller must keep
// them within the counts.
uint32_t Watch_element_addr(const WATCH_PAGE& pg, int32_t g, int32_t r, int32_t c)
{
    const uint32_t size = pg.size;
    const uint32_t cols = static_cast<uint32_t>(pg.dim[2].count);
    const uint32_t rows = static_cast<uint32_t>(pg.dim[1].count);
    return pg.base + static_cast<uint32_t>(g - 1) * size * cols * rows +
           static_cast<uint32_t>(r - 1) * size * cols + static_cast<uint32_t>(c - 1) * size;
}

// ---------------------------------------------------------------------------------------------
// Titles and the value text.

void Watch_view_titles(int32_t view, const int32_t* dims)
{
    WATCH_VIEW* v = Watch_view_of(view);
    if (!v)
        return;
    if (view == VIEW_TASK_STACK || view == VIEW_TASK_TABLE) {
        const TASK_ID id = Current_task_id();
        const int32_t row = Task_table_row(id);
        char name[TASK_NAME_CHARS + 1];
        // The row is checked before it is used as an index; a task without a row or a name shows
        // as question marks.
        if (row >= 0 && row < TASK_ROWS && task_table[row].name[0])
            std::snprintf(name, sizeof name, "%.4s", task_table[row].name);
        else
            std::snprintf(name, sizeof name, "%s", NO_TASK_NAME);
        std::snprintf(v->line2, sizeof v->line2, " running: %-4.4s", name);
        // The limits keep the number within its three columns.
        std::snprintf(v->line3, sizeof v->line3, " stacklen: %3d", Clamp(task_stack_len, -99, 999));
        std::snprintf(v->line4, sizeof v->line4, " queuelen: %3d", Clamp(task_queue_len, -99, 999));
    } else if (view == VIEW_FILES) {
        std::snprintf(v->line1, sizeof v->line1, "%-22.22s", "File Dir");
        const int32_t mask = dims ? dims[WK_FMASK] : 1;
        const int32_t action = dims ? dims[WK_ACT] : 1;
        // The indexes come straight from the caller's vector and are used less one as table
        // positions, so they are checked first. On an error the second and third title lines keep
        // their earlier text.
        if (mask < 1 || mask > WATCH_MASK_COUNT || action < 1 || action > WATCH_ACTION_COUNT) {
            std::snprintf(v->colhdr, sizeof v->colhdr, "(dimension error)");
            return;
        }
        const WATCH_FILE_MASK& m = watch_file_masks[mask - 1];
        std::snprintf(v->line2, sizeof v->line2, "%-14.14s", m.label);
        std::snprintf(v->line3, sizeof v->line3, "%-14.14s", watch_file_actions[action - 1]);
        char pattern[64];
        std::snprintf(pattern, sizeof pattern, "%s%s%s", m.subdir, m.subdir[0] ? "/" : "", m.patterns);
        std::snprintf(v->colhdr, sizeof v->colhdr, "%-40.40s", pattern);
    } else if (view == VIEW_SRAM) {
        std::snprintf(v->colhdr, sizeof v->colhdr, "sram hdr x%08X | dbparm    x%08X", DB_VIRTUAL_BASE,
                      Watch_pseudo_addr(&dbparm));
    }
}

namespace {

// One value of the value text.
void Value_piece(WATCH_OUT& o, const uint8_t* b, uint8_t code, uint8_t size, uint8_t wtype, bool pointer)
{
    // Each value is followed by a blank except a CHAR, so that neighbouring characters read as one
    // text. Wider values are copied out with memcpy because b is a plain byte buffer.
    switch (code) {
    case WV_BYTE:
        if (wtype == WT_CHAR) {
            const char c = static_cast<char>(b[0]);
            const char shown = c == '\0' || c == '\a' || c == '\n' ? '.' : c;
            Wout_put(o, &shown, 1);
        } else if (wtype == WT_SBYTE) {
            Wout_printf(o, "%d ", static_cast<int8_t>(b[0]));
        } else {
            Wout_printf(o, "%d ", b[0]);
        }
        break;
    case WV_WORD: { uint16_t w; std::memcpy(&w, b, 2); Wout_printf(o, "%d ", w); break; }
    case WV_TENTHS:
        if (size == 2) {
            int16_t t;
            std::memcpy(&t, b, 2);
            Wout_printf(o, "%0.1f ", t / 10.0);
        } else {
            int32_t t;
            std::memcpy(&t, b, 4);
            Wout_printf(o, "%0.1f ", t / 10.0);
        }
        break;
    case WV_SWORD: { int16_t t; std::memcpy(&t, b, 2); Wout_printf(o, "%d ", t); break; }
    case WV_LONG: {
        uint32_t u;
        std::memcpy(&u, b, 4);
        // The pointer test comes before the type test, so addresses print in hex and zero as NULL.
        if (pointer)
            Wout_printf(o, u ? "%X " : "NULL ", u);
        else if (wtype == WT_DWORD)
            Wout_printf(o, "%u ", u);
        else
            Wout_printf(o, "%d ", static_cast<int32_t>(u));
        break;
    }
    case WV_TEXT: {
        // Stops at a zero byte or one short of the size, so the last byte is not shown even when
        // no terminator was found. Bell and newline become dots to keep the value on one line.
        for (int32_t i = 0; i + 1 < size && b[i]; ++i) {
            const char c = static_cast<char>(b[i]);
            const char shown = c == '\a' || c == '\n' ? '.' : c;
            Wout_put(o, &shown, 1);
        }
        Wout_put(o, " ", 1);
        break;
    }
    default: Wout_printf(o, "%d ", b[0]); break;
    }
}

// The handler's text copied as a text value.
void Handler_piece(WATCH_OUT& o)
{
    for (int32_t i = 0; i < WATCH_TEXT_SIZE && watch_text[i]; ++i) {
        const char c = watch_text[i];
        const char shown = c == '\a' || c == '\n' ? '.' : c;
        Wout_put(o, &shown, 1);
    }
    Wout_put(o, " ", 1);
}

// The most bytes of one element that the value text reads; a longer element is cut to its first
// 64.
constexpr int32_t VALUE_BYTES_MAX = 64;

}  // namespace

// Writes the number, its indexes, an equals sign and then the values from the current element to
// the last, until max_len is reached. out needs max_len + 1 bytes. It works from the parameter's
// definition, unlike Watch_page_setup, which needs a stored row, so a defined parameter that is
// not stored can still be shown.
void Watch_value_text(char* out, int32_t number, int32_t max_len, const int32_t* dims)
{
    if (!out || max_len < 0)
        return;
    out[0] = '\0';
    if (!ok_to_access_db)
        return;
    Watch_registry_init();
    WATCH_OUT o;
    Wout_init(o, out, max_len);
    const int32_t def_index = number >= WATCH_PARM_FIRST ? Db_parm_index(number) : -1;
    const WATCH_VIEW* view = Watch_view_of(number);
    if (def_index < 0 && !view) {
        Wout_str(o, "Invalid Watch Parameter");
        return;
    }
    // What the value text walks: kinds of the listed dimensions and the element layout.
    int32_t kinds[3] = {-1, -1, -1}, counts[3] = {1, 1, 1}, index[3] = {1, 1, 1};
    int32_t listed = 0;
    uint8_t code = 0, size = 1, wtype = WATCH_TYPE_COUNT;
    uint32_t base = 0;
    bool pointer = false, variable = false, array = false;
    int32_t byte_at = 0;
    int32_t slots = 0;
    if (def_index >= 0) {
        const PARM_DEF& d = parm_def[def_index];
        slots = d.num_dims;
        for (int32_t k = 0; k < d.num_dims && k < 3; ++k) {
            kinds[k] = d.dim_kind[k];
            counts[k] = dim_kind[d.dim_kind[k]].count;
        }
        listed = d.num_dims;
        code = d.elem_type;
        size = d.elem_size;
        base = Watch_pseudo_addr(d.storage);
        pointer = number == PNUM_PARM_ADDR || number == PNUM_PARM_EACHADDR;
        array = d.elem_type == DB_ARRAY;
    } else {
        slots = 3;
        for (int32_t k = 0; k < 3; ++k) {
            kinds[k] = view->kinds[k] ? view->kinds[k] : -1;
            counts[k] = view->kinds[k] ? Watch_kind_count(view->kinds[k]) : 1;
        }
        listed = view->listed;
        if (number == VIEW_PEEK) {
            wtype = view->code < WATCH_TYPE_COUNT ? view->code : static_cast<uint8_t>(WT_BYTE);
            code = WATCH_TYPE[wtype].code;
            size = WATCH_TYPE[wtype].size;
            pointer = wtype == WT_POINTER;
            base = view->address;
        } else {
            code = view->code;
            size = view->size;
            base = number == VIEW_CUR_DIM ? Watch_pseudo_addr(&cur_dim) : 0;
        }
        variable = code <= WV_TEXT;
    }
    // Each index is limited to its own count, and is 1 without an index vector or for an empty
    // slot.
    for (int32_t k = 0; k < slots; ++k)
        index[k] = kinds[k] >= 0 && dims ? Clamp(dims[kinds[k]], 1, counts[k]) : 1;
    Wout_printf(o, "%d", number);
    bool bracket = false;
    for (int32_t k = slots - listed; k < slots; ++k) {
        if (k < 0 || kinds[k] < 0)
            continue;
        Wout_printf(o, "%c%d", bracket ? ',' : '[', index[k]);
        bracket = true;
    }
    if (bracket)
        Wout_str(o, "]");
    if (array) {
        // The byte index of an array is kept under kind 0, the same place Watch_page_setup uses.
        byte_at = dims ? Clamp(dims[0], 1, size) : 1;
        Wout_printf(o, "(%d)", byte_at);
    }
    Wout_str(o, "=");
    // Remembers where the values begin, so that a failed read can replace them with a message.
    const int32_t after_equals = o.len;
    watch_stop = 0;
    // Flat element number of the current indexes, then the rest of the elements in order.
    int64_t flat = 0;
    // Turns the indexes into one position, the last slot fastest: counts 2, 3, 4 with indexes 2,
    // 1, 3 give (1 * 3 + 0) * 4 + 2 = 14 of 24.
    for (int32_t k = 0; k < 3; ++k)
        flat = flat * counts[k] + (index[k] - 1);
    const int64_t total = static_cast<int64_t>(counts[0]) * counts[1] * counts[2];
    if (code == WV_ROWS || code == WV_PAGE) {
        while (!o.full && !watch_stop) {
            // Clears the previous call's text, so a handler that writes nothing adds no old row.
            std::memset(watch_text, 0, sizeof watch_text);
            if (view->handler)
                view->handler(index[0], index[1], index[2]);
            Handler_piece(o);
            // A page handler draws its whole page in one call, while a row handler is called again
            // for each following index.
            if (code == WV_PAGE)
                break;
            // The indexes advance like an odometer, the last slot fastest.
            int32_t k = 2;
            for (; k >= 0; --k) {
                // With counts 1, 3, 2 the indexes 1, 2, 2 become 1, 3, 1: the last slot wraps and
                // the middle one moves on. When every slot has wrapped, k ends at -1 and the
                // listing is complete.
                if (++index[k] <= counts[k])
                    break;
                index[k] = 1;
            }
            if (k < 0)
                break;
        }
        return;
    }
    for (int64_t e = flat; e < total && !o.full && !watch_stop; ++e) {
        const uint32_t at = base + static_cast<uint32_t>(e) * size;
        if (array) {
            uint8_t bytes[VALUE_BYTES_MAX];
            const uint32_t n = size < VALUE_BYTES_MAX ? size : VALUE_BYTES_MAX;
            if (!Watch_peek(at, bytes, n))
                break;
            // Only the first element starts at the chosen byte; the elements after it are listed
            // from their first byte.
            for (uint32_t i = static_cast<uint32_t>(e == flat ? byte_at - 1 : 0); i < n && !o.full; ++i)
                Wout_printf(o, "%d ", bytes[i]);
            continue;
        }
        uint8_t value[VALUE_BYTES_MAX] = {};
        const uint32_t n = size < VALUE_BYTES_MAX ? size : VALUE_BYTES_MAX;
        if (!Watch_peek(at, value, n)) {
            // A view of memory drops the values already written and shows only the message. A
            // parameter keeps what was read before the failure.
            if (variable) {
                o.len = after_equals;
                o.buf[o.len] = '\0';
                o.full = false;
                Wout_str(o, "Out of Bounds");
            }
            break;
        }
        Value_piece(o, value, code, size, wtype, pointer);
    }
}

// ---------------------------------------------------------------------------------------------
// Page numbers.

bool Watch_number_valid(int32_t number)
{
    // A parameter must be stored to be valid; a definition alone is not enough.
    return (number >= 1 && number <= mem_par_len) || Stored(number);
}

namespace {

int32_t Stored_count() { return dbparm.cnt; }

// The stored row of a number, or the row it would be inserted at.
int32_t Row_near(int32_t pnum)
{
    const int32_t r = Db_stored_row_of(pnum);
    // A missing number comes back as minus the insert row, less one: -4 means it would go in at
    // row 3. The result can equal the stored count, which callers must check before reading that
    // row.
    return r >= 0 ? r : -r - 1;
}

// With nothing stored, this and Last_stored fall back to the first and last view, so stepping
// stays among the views.
int32_t First_stored() { return Stored_count() > 0 ? Lay_pnum(0) : 1; }
int32_t Last_stored() { return Stored_count() > 0 ? Lay_pnum(Stored_count() - 1) : mem_par_len; }

bool Same_group(const char* a, const char* b) { return std::strncmp(a, b, GROUP_PREFIX) == 0; }

// The stored parameter nearest a definition row's parameter (the next stored row when it is not
// stored itself).
int32_t Stored_near(int32_t pnum)
{
    if (Stored(pnum))
        return pnum;
    const int32_t r = Row_near(pnum);
    if (r < Stored_count())
        return Lay_pnum(r);
    return Last_stored();
}

}  // namespace

// Views and stored parameters form one ring: past the last view comes the first stored parameter,
// and past the last stored one comes view 1.
int32_t Watch_number_step(int32_t number, int32_t dir)
{
    if (number >= 1 && number <= mem_par_len) {
        if (dir < 0)
            return number == 1 ? Last_stored() : number - 1;
        return number == mem_par_len ? First_stored() : number + 1;
    }
    if (Stored_count() == 0)
        return dir < 0 ? mem_par_len : 1;
    int32_t r = Db_stored_row_of(number);
    // For a number that is not stored, the insert row already holds the next higher number, so
    // only a backward step moves. With 5100, 5200 and 5300 stored, 5250 gives row 2: forward is
    // 5300 and backward 5200.
    if (r < 0) {
        r = -r - 1;
        if (dir < 0)
            --r;
    } else {
        r += dir;
    }
    if (r < 0)
        return mem_par_len;
    if (r >= Stored_count())
        return 1;
    return Lay_pnum(r);
}

// Moves to the nearest entry whose title or name differs in its first four characters, so a
// backward move lands on the last member of the group before. dir must be -1 or 1, since the loops
// would not advance on 0.
int32_t Watch_number_group(int32_t number, int32_t dir)
{
    if (number >= 1 && number <= mem_par_len) {
        const char* head = watch_views[number - 1].colhdr;
        for (int32_t v = number + dir; v >= 1 && v <= mem_par_len; v += dir)
            if (!Same_group(watch_views[v - 1].colhdr, head))
                return v;
        return dir < 0 ? Last_stored() : First_stored();
    }
    const int32_t def = Db_parm_index(number);
    if (def < 0)
        return Watch_number_step(number, dir);
    const char* name = Db_parm_name(def);
    // The walk goes through the definition rows, so the parameter it ends on may not be stored;
    // Stored_near then picks one that is.
    int32_t i = def;
    while (i >= 0 && i < PARM_DEF_COUNT && Same_group(Db_parm_name(i), name))
        i += dir;
    if (i < 0)
        return mem_par_len;
    if (i >= PARM_DEF_COUNT)
        return 1;
    return Stored_near(parm_def[i].pnum);
}

void Watch_number_dims(int32_t number, int32_t kinds[3], int32_t counts[3])
{
    WATCH_PAGE pg;
    const bool ok = Watch_page_setup(&pg, number, nullptr);
    for (int32_t k = 0; k < 3; ++k) {
        // A mismatched layout reports kind -1 and count 0 in every slot, and Watch_field_key then
        // refuses index keys for it.
        kinds[k] = ok && pg.match ? pg.dim[k].kind : -1;
        counts[k] = ok && pg.match ? pg.dim[k].count : 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Keys of fields 1 to 9.

namespace {

void Mark_changed_by_hand()
{
    // An empty name or one already marked is left alone, so the mark is added only once: "abc"
    // becomes "*abc".
    if (bo_shown_name[0] && bo_shown_name[0] != '*') {
        // The name moves one place on; its last character gives way to the mark.
        std::memmove(bo_shown_name + 1, bo_shown_name, sizeof bo_shown_name - 2);
        bo_shown_name[0] = '*';
        bo_shown_name[sizeof bo_shown_name - 1] = '\0';
    }
}

// A page index of a kind after a key; true when the key was one of the index keys.
bool Index_key(int32_t key, int32_t* index, int32_t count)
{
    int32_t v = *index;
    switch (key) {
    case KEY_PGUP: v -= alt_pgamt; break;
    case KEY_PGDN: v += alt_pgamt; break;
    case KEY_LEFT: case KEY_EDIT_CLICK2: --v; break;
    case KEY_RIGHT: case KEY_EDIT_CLICK: ++v; break;
    default: {
        // Typed digits collect until there are as many as the count needs. With a count of 240,
        // typing 0, 1, 7 sets 17, while 3, 0, 0 is dropped and leaves the index as it was.
        if (!Svc_type_digit(key, Digits_of(count)))
            return false;
        if (alt_digits >= Digits_of(count)) {
            if (alt_val >= 1 && alt_val <= count)
                *index = alt_val;
            Svc_drop_number();
        }
        return true;
    }
    }
    *index = Clamp(v, 1, count);
    // A movement key discards a half-typed number, so later digits start afresh.
    Svc_drop_number();
    return true;
}

// The variable dimension a peek slot shows (for bo_dimstart), -1 none.
int32_t Var_dim_of_slot(int32_t slot)
{
    if (bo_index < 0 || bo_index >= bo_len)
        return -1;
    const VAR_ENTRY& e = var_registry[bo_index];
    switch (e.ndims) {
    // Text with one dimension runs along the columns, while other types with one dimension run
    // down the rows.
    case 1: return slot == (e.type == WT_CHAR ? 2 : 1) ? 0 : -1;
    case 2: return slot == 1 ? 0 : slot == 2 ? 1 : -1;
    case 3: return slot;
    default: return -1;
    }
}

void Peek_count_key(int32_t slot, int32_t key)
{
    WATCH_VIEW& v = watch_views[0];
    const int32_t kind = WK_PKGRP + slot;
    int32_t c = pk_count[slot];
    switch (key) {
    case KEY_PGUP: c -= INDEX_STEP_BIG; break;
    case KEY_PGDN: c += INDEX_STEP_BIG; break;
    case KEY_LEFT: case KEY_EDIT_CLICK2: --c; break;
    case KEY_RIGHT: case KEY_EDIT_CLICK: ++c; break;
    default:
        if (!Svc_type_digit(key, Digits_of(PK_COUNT_MAX)))
            return;
        // A typed count takes effect with each digit: 1 then 2 gives 1 and then 12. This differs
        // from Index_key, which waits for the full number of digits.
        c = alt_val;
        if (alt_digits >= Digits_of(PK_COUNT_MAX))
            Svc_drop_number();
        break;
    }
    if (key < KEY_DIGIT_0 || key > KEY_DIGIT_9)
        Svc_drop_number();
    c = Clamp(c, 0, PK_COUNT_MAX);
    // Only a change between zero and nonzero adds or removes the dimension, so kinds and listed
    // stay in step with pk_count.
    const bool was = pk_count[slot] > 0;
    pk_count[slot] = c;
    if (c > 0 && !was) {
        v.kinds[slot] = static_cast<uint8_t>(kind);
        if (v.listed < 3)
            ++v.listed;
    } else if (c == 0 && was) {
        v.kinds[slot] = 0;
        if (v.listed > 0)
            --v.listed;
    }
    const int32_t count = c > 0 ? c : 1;
    // Saved indexes are pulled back into the new range; a count of 0 brings them to 1.
    if (alt_browse_dim[kind] > count)
        alt_browse_dim[kind] = count;
    if (alt_watch_dim[kind] > count)
        alt_watch_dim[kind] = count;
    Mark_changed_by_hand();
}

// The registry variable next to an address in the address order: the highest at or below it
// (dir -1) or the lowest at or above it (dir +1), the next one when that is the one shown.
int32_t Variable_near_address(uint32_t address, int32_t dir)
{
    int32_t found = -1;
    // The links run upward by address, so the last match at or below the address is the nearest
    // one, while in the other direction the first match ends the search. An entry linked to itself
    // ends the walk.
    for (uint16_t i = bo_firstaddr; i < bo_len; i = bo_nextaddr[i]) {
        const uint32_t a = var_registry[i].address;
        if (dir < 0 && a <= address)
            found = i;
        if (dir > 0 && a >= address) {
            found = i;
            break;
        }
        if (bo_nextaddr[i] == i)
            break;
    }
    // When the variable found is already on show, its neighbour is taken, so pressing the key
    // again moves on instead of staying put.
    if (found >= 0 && found == bo_index && bo_shown_name[0] && bo_shown_name[0] != '*') {
        const uint16_t next = dir < 0 ? bo_prevaddr[found] : bo_nextaddr[found];
        if (next < bo_len)
            found = next;
    }
    return found;
}

void Start_address_key(int32_t key)
{
    WATCH_VIEW& v = watch_views[0];
    if (key == KEY_PGUP || key == KEY_PGDN) {
        const int32_t i = Variable_near_address(v.address, key == KEY_PGUP ? -1 : 1);
        if (i >= 0)
            Watch_select_variable(i);
        return;
    }
    if (key == KEY_LEFT || key == KEY_EDIT_CLICK2) {
        // The address is unsigned and wraps: one below 00000000 is FFFFFFFF.
        --v.address;
    } else if (key == KEY_RIGHT || key == KEY_EDIT_CLICK) {
        ++v.address;
    } else {
        char hex[ADDRESS_DIGITS + 1];
        // The address is edited as eight hex digits and then read back as a number.
        std::snprintf(hex, sizeof hex, "%08X", v.address);
        if (!Svc_field_edit(key, hex, HEX_DIGITS, '0'))
            return;
        v.address = static_cast<uint32_t>(std::strtoul(hex, nullptr, 16));
    }
    // An address set by hand no longer belongs to the variable, so its name is cleared instead of
    // marked.
    bo_shown_name[0] = '\0';
}

void Type_key(int32_t key)
{
    WATCH_VIEW& v = watch_views[0];
    int32_t t = v.code;
    if (key == KEY_LEFT || key == KEY_EDIT_CLICK2)
        t = t > 0 ? t - 1 : WATCH_TYPE_COUNT - 1;
    else if (key == KEY_RIGHT || key == KEY_EDIT_CLICK)
        t = t < WATCH_TYPE_COUNT - 1 ? t + 1 : 0;
    else
        return;
    // Code, size and width must change together, as other code reads the size and width from the
    // record.
    v.code = static_cast<uint8_t>(t);
    v.size = WATCH_TYPE[t].size;
    v.width = WATCH_TYPE[t].width;
    Mark_changed_by_hand();
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Initial(int32_t i) { return Lower(var_registry[i].name[0]); }

// The name order as positions.
int32_t Name_at(int32_t position)
{
    int32_t i = bo_firstname;
    for (int32_t p = 0; p < position && i < bo_len; ++p)
        i = bo_nextname[i];
    // A walk that runs off the end of the list gives the first name.
    return i < bo_len ? i : bo_firstname;
}

void Variable_key(int32_t key)
{
    if (bo_len == 0)
        return;
    const bool restore = bo_shown_name[0] == '\0' || bo_shown_name[0] == '*';
    int32_t cur = bo_index >= 0 && bo_index < bo_len ? bo_index : bo_firstname;
    int32_t to = -1;
    if (key == KEY_LEFT || key == KEY_EDIT_CLICK2) {
        to = bo_prevname[cur] < bo_len ? bo_prevname[cur] : bo_finalname;
    } else if (key == KEY_RIGHT || key == KEY_EDIT_CLICK) {
        to = bo_nextname[cur] < bo_len ? bo_nextname[cur] : bo_firstname;
    } else if (key == KEY_PGUP) {
        // The last name of the previous initial.
        const char c = Initial(cur);
        int32_t i = cur;
        // Walks back until the initial changes or the list ends; at the end it wraps to the final
        // name.
        while (i < bo_len && Initial(i) == c)
            i = bo_prevname[i];
        to = i < bo_len ? i : bo_finalname;
    } else if (key == KEY_PGDN) {
        const char c = Initial(cur);
        int32_t i = cur;
        while (i < bo_len && Initial(i) == c)
            i = bo_nextname[i];
        to = i < bo_len ? i : bo_firstname;
    } else if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || key == '_') {
        const char c = Lower(static_cast<char>(key));
        // Takes the first name in name order with this initial, ignoring case; without one the
        // selection stays as it is.
        for (int32_t i = bo_firstname; i < bo_len; i = bo_nextname[i]) {
            if (Initial(i) == c) {
                to = i;
                break;
            }
        }
        if (to < 0)
            return;
    } else if (key >= KEY_DIGIT_0 && key <= KEY_DIGIT_9) {
        // A digit jumps to that tenth of the name order: with 200 variables, 5 goes to position
        // 100, counted from 0.
        to = Name_at((key - KEY_DIGIT_0) * bo_len / 10);
    } else {
        return;
    }
    if (restore)
        Watch_select_variable(cur);
    Watch_select_variable(to);
}

}  // namespace

// Fields 1 to 3 are the page indexes of any number, while 4 to 9 edit the peek record and apply to
// view 1 only. For those, true means that the field took the key, even if the key changed nothing.
bool Watch_field_key(int32_t field, int32_t key, int32_t number, int32_t* dims)
{
    if (!dims)
        return false;
    Watch_registry_init();
    if (field >= 1 && field <= 3) {
        int32_t kinds[3], counts[3];
        Watch_number_dims(number, kinds, counts);
        const int32_t kind = kinds[field - 1];
        if (kind < 0)
            return false;
        if (!Index_key(key, &dims[kind], counts[field - 1]))
            return false;
        // A registry variable remembers where its pages were.
        if (number == VIEW_PEEK && bo_shown_name[0] && bo_shown_name[0] != '*') {
            const int32_t d = Var_dim_of_slot(field - 1);
            if (d >= 0) {
                bo_dimstart[bo_index][d] = static_cast<uint16_t>(dims[kind]);
                // Both index vectors get the new value, whichever one the caller passed as dims.
                alt_browse_dim[kind] = alt_watch_dim[kind] = dims[kind];
            }
        }
        return true;
    }
    if (number != VIEW_PEEK)
        return false;
    switch (field) {
    case 4: case 5: case 6: Peek_count_key(field - 4, key); return true;
    case 7: Start_address_key(key); return true;
    case 8: Type_key(key); return true;
    case 9: Variable_key(key); return true;
    default: return false;
    }
}

// Puts views, numbers, indexes and texts back to their start state. Indexes become 1 because they
// are 1-based.
void Watch_reset()
{
    for (int32_t i = 0; i < WATCH_VIEW_COUNT; ++i)
        watch_views[i] = VIEWS_START[i];
    alt_browse_pnum = WATCH_DEFAULT_PARM;
    alt_watch_pnum = WATCH_DEFAULT_PARM;
    alt_browse_snum = 0;
    for (int32_t k = 0; k < WATCH_KIND_COUNT; ++k)
        alt_browse_dim[k] = alt_watch_dim[k] = 1;
    std::memset(watch_text, 0, sizeof watch_text);
    watch_stop = 0;
    watch_page_fn = nullptr;
    // The counts must be cleared along with the copied view table: its peek record lists no
    // dimensions, and Peek_count_key adds one only when its count rises from zero.
    pk_count[0] = pk_count[1] = pk_count[2] = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/watchview", Watch_reset};
}
