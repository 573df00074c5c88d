// Database stream load: the load types, the mapping of stream records onto the definitions, the
// conversions and repairs, the end-of-load work and the two-pass image load.
#include "db/startup/dbload.h"

#include <cstring>

#include "db/dbarray.h"
#include "db/dbconv.h"
#include "db/dbheap.h"
#include "db/dbput.h"
#include "db/startup/dbimage.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/startup/dbreset.h"
#include "db/dbrules.h"
#include "db/startup/dbstreamrec.h"
#include "db/dbver.h"
#include "host/host_reset.h"
#include "db_gen/pv.h"
#include "host/host_file.h"
#include "kernel/kvars.h"

// The header reset, Db_load_begin and Store_into_def set and clear these bytes, and
// End_of_load_work reads them to pick the rows it counts and posts. The index is the definition
// index, not the parameter number.
uint8_t db_load_mark[PARM_DEF_COUNT];
DB_LOAD_SERVICES db_load_services{};

namespace {
// TAKE lets a parameter's elements in. KEEP and SKIP both drop them in Db_load_begin, but a KEEP
// parameter is also passed over by the header reset, so it holds its present value.
constexpr uint8_t MARK_TAKE = 0, MARK_KEEP = 1, MARK_SKIP = 2;
// A stream value of this class is already in tenths, which is how float definitions are held here;
// Store_into_def scales by 10 whenever the two sides differ.
constexpr uint8_t CLASS_TENTHS = 2;
constexpr int32_t CONTROLLER = 81;
// The self-description rows an image load places in its first pass.
constexpr uint16_t SELF_ADDR = 1000, SELF_COUNT = 1001, SELF_FIRST_LIST = 4780, SELF_LAST_LIST = 4787;
constexpr int32_t IMAGE_ROWS_LEAST = 10;
constexpr int32_t ADDRESS_FORMAT_FROM = 2080;
constexpr uint32_t EACH_RELOCATED_MAX = 300;
constexpr uint32_t PARM_ADDR_ROWS = 3400;

bool Is_self_description(uint16_t pnum)
{
    return pnum == SELF_ADDR || pnum == SELF_COUNT || (pnum >= SELF_FIRST_LIST && pnum <= SELF_LAST_LIST);
}

bool Is_number_type(uint8_t t) { return t != DB_STRING && t != DB_ARRAY; }

// A place in the stored image for an image load: never the header, always inside the memory.
unsigned char* Image_ptr(uint32_t va, uint32_t len)
{
    if (va < DB_VADDR_DATABASE)
        return nullptr;
    return static_cast<unsigned char*>(Db_vptr(va, len));
}

// Gives 0 when the address is in the header or outside the memory, so callers cannot tell that
// case from a stored 0.
uint32_t Read_word(uint32_t va)
{
    const unsigned char* p = Image_ptr(va, 4);
    uint32_t v = 0;
    if (p)
        std::memcpy(&v, p, 4);
    return v;
}

// Dimensions the definition does not have become 1, so products and flat indexes over three sizes
// work for every definition.
void Dims_of(const PARM_DEF& d, uint16_t out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = k < d.num_dims ? dim_kind[d.dim_kind[k]].count : 1;
}

// ---- Preparation at the header.

void Set_marks(DB_STREAM* s)
{
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        bool take = false;
        switch (s->load_type) {
        case DB_LOAD_SAVED: take = d.store_class & STORC_SAVED; break;
        case DB_LOAD_FILE:
            // These rows are settled before the store class is looked at, so a file load neither
            // resets nor fills them.
            if (d.mem_class & MEMC_H) {
                s->mark[i] = MARK_KEEP;
                continue;
            }
            take = d.store_class & STORC_FILE_LOAD;
            break;
        // Of the self-description, the address table and the lists 4781 to 4787 are refused, while
        // 1001 and 4780 still pass this test.
        case DB_LOAD_ALL: take = d.pnum != SELF_ADDR && !(d.pnum > SELF_FIRST_LIST && d.pnum <= SELF_LAST_LIST); break;
        case DB_LOAD_STAMPED: take = d.store_class & STORC_STAMPED; break;
        case DB_LOAD_TRANSFER: take = d.store_class & STORC_TRANSFER; break;
        default: break;
        }
        s->mark[i] = take ? MARK_TAKE : MARK_SKIP;
    }
}

// The second pass of an image load: the layout's addresses moved by the relocation amount, the
// heap start behind the last row, and the check of the stored layout.
int32_t Image_relocate(DB_STREAM* s)
{
    // The second limit makes sure that all eight list rows, parm_pidx to parm_pidx + 7, lie inside
    // the layout before the row at parm_pidx + 6 is used below.
    if (dbparm.cnt < IMAGE_ROWS_LEAST || dbparm.cnt < sram.parm_pidx + 8)
        return DB_STREAM_DONE;
    const int32_t reloc = s->reloc;
    if (s->version >= ADDRESS_FORMAT_FROM && reloc != 0) {
        // Flash rows are not moved by the relocation amount but rebased on the first flash row
        // that has an address. If that row is at 5000, a row at 5040 ends up at DB_VADDR_FLASH +
        // 40.
        uint32_t first_flash = 0;
        for (int32_t r = 0; r < dbparm.cnt; ++r)
            if ((Lay_is(r) & MC_FLASH) && first_flash == 0)
                first_flash = Lay_addr(r);
        for (int32_t r = 0; r < dbparm.cnt; ++r) {
            const uint8_t is = Lay_is(r);
            const uint32_t a = Lay_addr(r);
            // An address of 0 means the row has none, so it must stay 0 and not turn into the bare
            // relocation amount.
            if ((is & MC_RUNTIME) || a == 0)
                continue;
            if (is & MC_FLASH)
                Lay_set_addr(r, a - first_flash + DB_VADDR_FLASH);
            else
                Lay_set_addr(r, a + static_cast<uint32_t>(reloc));
        }
        // Read after the loop above, because the row's own address has to be the moved one before
        // the table behind it can be reached. The entries are addresses too, and 0 entries stay 0.
        const uint32_t each = Lay_addr(sram.parm_pidx + 6);
        for (uint32_t k = 0; k < EACH_RELOCATED_MAX && k < Lay_dim(sram.parm_pidx + 6, 0); ++k) {
            const uint32_t ea = Lay_word(each + 4 * k);
            if (ea != 0)
                Lay_set_word(each + 4 * k, ea + static_cast<uint32_t>(reloc));
        }
        // A heap operation that was under way when the image was saved holds addresses of the old
        // place. They must be moved before Db_check_stored_layout runs, since the check finishes
        // such an operation.
        DB_HEAP_OP& op = sram.atomic;
        if (op.u != 0) {
            const auto move = [reloc](uint32_t a) { return a != 0 ? a + static_cast<uint32_t>(reloc) : 0u; };
            op.a = move(op.a);
            op.dest = move(op.dest);
            op.src = move(op.src);
            op.next_dest = move(op.next_dest);
            op.next_src = move(op.next_src);
        }
    }
    const int32_t last = dbparm.cnt - 1;
    const uint32_t end = Lay_addr(last) + Lay_esize(last) * static_cast<uint32_t>(Lay_dim(last, 0)) *
                                              Lay_dim(last, 1) * Lay_dim(last, 2);
    // Rounds up to a multiple of 4: an end of 1001 gives 1004, and 1000 stays 1000. The flash copy
    // takes the first fm_db_size bytes from there and the heap starts behind it.
    sram.dbheap = (end + 3) / 4 * 4;
    sram.flash_db = sram.dbheap;
    sram.dbheap += dbparm.fm_db_size;
    Db_check_stored_layout();
    return DB_AOK;
}

// ---- Elements into a definition.

// The position of the stream element in progress, within the stream's box; advances it.
bool Next_position(DB_STREAM* s, uint16_t pos[3])
{
    // Counts like an odometer with the last index fastest. With stream sizes 2, 3, 1 and a
    // position of 0, 2, 0, the last two indexes wrap and the next position is 1, 0, 0.
    std::memcpy(pos, s->run, sizeof s->run);
    for (int k = 2; k >= 0; --k) {
        if (++s->run[k] < s->sdims[k])
            break;
        s->run[k] = 0;
    }
    // The position has already been advanced, so an element outside the definition's box is
    // dropped without shifting the ones that follow it.
    for (int k = 0; k < 3; ++k)
        if (pos[k] >= s->ddims[k])
            return false;
    return true;
}

// The zero-based position of an element, as the default rule takes it.
void Rule_positions(const uint16_t pos[3], int32_t out[RULE_POSITIONS])
{
    for (int k = 0; k < RULE_POSITIONS; ++k)
        out[k] = pos[k];
}

// Keeps only the low bytes that fit the element, so the range check has to come before this call.
void Store_number(const PARM_DEF& d, unsigned char* p, int32_t v)
{
    switch (d.elem_type) {
    case DB_BYTE: p[0] = static_cast<uint8_t>(v); break;
    case DB_WORD:
    case DB_SWORD: { const uint16_t h = static_cast<uint16_t>(v); std::memcpy(p, &h, 2); break; }
    case DB_FLOAT:
        // A float element of size 2 holds its tenths as a 16-bit integer; other sizes take the
        // full four bytes.
        if (d.elem_size == 2) {
            const uint16_t h = static_cast<uint16_t>(v);
            std::memcpy(p, &h, 2);
            break;
        }
        [[fallthrough]];
    default: std::memcpy(p, &v, 4); break;
    }
}

// The default byte passes even when it lies outside the minimum and maximum; the number check in
// Store_into_def follows the same rule.
bool Byte_allowed(const PARM_DEF& d, uint8_t b)
{
    return b == static_cast<uint8_t>(d.default_value) || (b >= d.min_value && b <= d.max_value);
}

// Takes one of four ways by the kinds on both sides: into a number, text into text, bytes into a
// record or text, and a number into a text or record. What cannot be used is replaced by a default
// and the parameter is marked, so the load goes on.
void Store_into_def(DB_STREAM* s, int32_t value)
{
    uint16_t pos[3];
    if (!Next_position(s, pos))
        return;
    const int32_t idx = s->def_index;
    const PARM_DEF& d = parm_def[idx];
    // Row-major index in the definition's sizes, not the stream's. For sizes 4, 3, 2 the position
    // 1, 2, 1 gives (1 * 3 + 2) * 2 + 1 = 11.
    const uint32_t flat = (static_cast<uint32_t>(pos[0]) * s->ddims[1] + pos[1]) * s->ddims[2] + pos[2];
    unsigned char* p = static_cast<unsigned char*>(d.storage) + static_cast<size_t>(flat) * d.elem_size;
    const bool stream_number = Is_number_type(s->vtype);
    const uint8_t fill = static_cast<uint8_t>(d.default_value);
    if (Is_number_type(d.elem_type)) {
        // Held in 64 bits so that the multiplication by 10 cannot overflow before the range check
        // sees the result.
        int64_t v = value;
        bool ok = stream_number;
        if (ok) {
            // Rounds halves away from zero: 125 tenths become 130 / 10 = 13, -125 become -13, and
            // 124 become 12. A whole number going into a float definition is multiplied instead,
            // so 12 becomes 120.
            if (s->value_class == CLASS_TENTHS && d.elem_type != DB_FLOAT)
                v = (v + (v < 0 ? -5 : 5)) / 10;
            else if (s->value_class != CLASS_TENTHS && d.elem_type == DB_FLOAT)
                v *= 10;
            ok = v == d.default_value || (v >= d.min_value && v <= d.max_value);
        }
        // Reached by a value out of range and also by a text or record sent to a number. The rule
        // is given the element's position, so the replacement can differ from element to element.
        if (!ok) {
            int32_t at[RULE_POSITIONS];
            Rule_positions(pos, at);
            v = Db_rule_number(d, idx, at, mmi_lang, d.default_value);
            db_load_mark[idx] = 1;
        }
        Store_number(d, p, static_cast<int32_t>(v));
        return;
    }
    const uint32_t n = d.elem_size;
    if (!stream_number && d.elem_type == DB_STRING) {
        std::memset(p, 0, n);
        // Stopping at n - 1 keeps the final zero from the memset, so a longer stream text is cut
        // and still terminated.
        for (uint32_t k = 0; k + 1 < n && k < DB_STREAM_PREV_LEN && s->elem[k]; ++k) {
            uint8_t c = s->elem[k];
            if (!Byte_allowed(d, c)) {
                c = fill;
                db_load_mark[idx] = 1;
            }
            p[k] = c;
        }
        return;
    }
    if (!stream_number) {
        const uint32_t m = n < s->esize ? n : s->esize;
        // A shorter stream element leaves its tail at the fill byte: 6 bytes into an 8-byte record
        // leave bytes 6 and 7 filled. A longer one is cut at the definition's size.
        std::memset(p, fill, n);
        for (uint32_t k = 0; k < m; ++k) {
            uint8_t b = s->elem[k];
            if (!Byte_allowed(d, b)) {
                b = fill;
                db_load_mark[idx] = 1;
            }
            p[k] = b;
        }
        return;
    }
    // A number into a text or record: the default element, shaped by the rule when there is one.
    unsigned char e[DB_MAX_TEXT_ELEM];
    std::memset(e, fill, n);
    // The terminator is set before the rule, so it sees a proper text, and again after it, because
    // the rule is handed the whole buffer.
    if (d.elem_type == DB_STRING)
        e[n - 1] = 0;
    int32_t at[RULE_POSITIONS];
    Rule_positions(pos, at);
    Db_rule_bytes(d, idx, at, mmi_lang, e);
    if (d.elem_type == DB_STRING)
        e[n - 1] = 0;
    std::memcpy(p, e, n);
    db_load_mark[idx] = 1;
}

// ---- Elements into the chain record.

void Store_into_chain(DB_STREAM* s, int32_t value)
{
    DB_CHAIN_REC* c = s->chain;
    // Bytes take one byte and all other numbers four, whatever their type. Db_load_begin sizes the
    // parameter by the same widths, so the two must change together.
    const uint32_t w = Is_number_type(s->vtype) ? (s->vtype == DB_BYTE ? 1 : 4) : s->esize;
    if (s->chain_fill + w > c->data_size)
        return;
    unsigned char* p = c->data + s->chain_fill;
    if (s->vtype == DB_BYTE)
        p[0] = static_cast<uint8_t>(value);
    else if (Is_number_type(s->vtype))
        std::memcpy(p, &value, 4);
    else
        std::memcpy(p, s->elem, w);
    s->chain_fill += w;
}

// ---- Image load.

// First pass: where element k of a self-description parameter goes.
uint32_t Self_place(DB_STREAM* s, uint16_t pnum, uint32_t k, uint32_t* width)
{
    // Entry 1 of the address table is the stored address of the count row, which is why the
    // address table has to arrive before the count and the lists. Stored addresses are still the
    // old ones here, so the relocation amount is added at each use.
    const uint32_t addr_tab = Db_vaddr(pv::ptr::parm_addr());
    const uint32_t reloc = static_cast<uint32_t>(s->reloc);
    switch (pnum) {
    case SELF_ADDR:
        *width = 4;
        return k < PARM_ADDR_ROWS ? addr_tab + 4 * k : 0;
    case SELF_COUNT:
        *width = 2;
        return k == 0 ? Read_word(addr_tab + 4) + reloc : 0;
    case SELF_FIRST_LIST:
        *width = 2;
        // Just after the count until the list's own row is known.
        return k < DB_LAYOUT_ROWS ? Read_word(addr_tab + 4) + reloc + 2 + 2 * k : 0;
    default: {
        // Needs parm_pidx, which Image_number_list_done sets at the end of list 4780. With
        // parm_pidx 40, list 4786 is described by row 46.
        const uint32_t row = sram.parm_pidx + (pnum - SELF_FIRST_LIST);
        const uint32_t base = Read_word(addr_tab + 4 * row) + reloc;
        *width = pnum == parm_eachaddr ? 4 : (pnum >= parm_is ? 1 : 2);
        return row < PARM_ADDR_ROWS ? base + *width * k : 0;
    }
    }
}

void Image_first_pass_element(DB_STREAM* s, int32_t value)
{
    const uint16_t pnum = s->prev_pnum;
    // In this pass dest_left counts upward, while the second pass uses it as the room still left.
    // It advances even for elements that are not stored, so the following ones keep their index.
    const uint32_t k = s->dest_left;   // elements placed so far
    ++s->dest_left;
    if (!Is_number_type(s->vtype))
        return;
    // The first entry is taken as the address table's own stored address. If it says 0x1800 and
    // the table is now at 0x2000, the amount is 0x800. Self_place uses it, so it must be set
    // first.
    if (pnum == SELF_ADDR && k == 0)
        s->reloc = static_cast<int32_t>(Db_vaddr(pv::ptr::parm_addr()) - static_cast<uint32_t>(value));
    uint32_t w = 0;
    const uint32_t at = Self_place(s, pnum, k, &w);
    unsigned char* p = at ? Image_ptr(at, w) : nullptr;
    if (!p)
        return;
    // Copies the low w bytes of the value, which relies on a little-endian host.
    std::memcpy(p, &value, w);
}

// The number list has arrived after the count: find its own row, move it there, and describe
// the layout by it.
void Image_number_list_done(DB_STREAM* s)
{
    const uint32_t addr_tab = Db_vaddr(pv::ptr::parm_addr());
    const uint32_t reloc = static_cast<uint32_t>(s->reloc);
    const uint32_t count_at = Read_word(addr_tab + 4) + reloc;
    const unsigned char* cp = Image_ptr(count_at, 2);
    uint16_t count = 0;
    if (cp)
        std::memcpy(&count, cp, 2);
    if (count > DB_LAYOUT_ROWS)
        count = DB_LAYOUT_ROWS;
    // Only entries that really arrived are searched and moved, even if the count promises more.
    const uint32_t n = count < s->dest_left ? count : s->dest_left;
    const unsigned char* list = Image_ptr(count_at + 2, 2 * n);
    if (!list)
        return;
    int32_t pidx = -1;
    for (uint32_t k = 0; k < n; ++k) {
        uint16_t pn;
        std::memcpy(&pn, list + 2 * k, 2);
        if (pn == SELF_FIRST_LIST) {
            pidx = static_cast<int32_t>(k);
            break;
        }
    }
    // On this and the other early returns dbparm.cnt keeps the 0 set at the header, and the second
    // pass then ends at once in Image_relocate.
    if (pidx < 0 || static_cast<uint32_t>(pidx) >= PARM_ADDR_ROWS)
        return;
    sram.parm_pidx = static_cast<uint16_t>(pidx);
    const uint32_t home = Read_word(addr_tab + 4 * static_cast<uint32_t>(pidx)) + reloc;
    unsigned char* dst = Image_ptr(home, 2 * n);
    if (!dst)
        return;
    // The provisional place behind the count and the final place may overlap, hence memmove.
    std::memmove(dst, list, 2 * n);
    dbparm.addr_tab = addr_tab;
    dbparm.number_tab = home;
    dbparm.cnt = count;
}

// After the first pass: the tables of the loaded description.
void Image_tables_done()
{
    const uint32_t addr_tab = dbparm.addr_tab;
    if (!addr_tab || dbparm.cnt == 0)
        return;
    const int32_t pidx = sram.parm_pidx;
    for (int k = 0; k < 3; ++k)
        dbparm.dim_tab[k] = Lay_addr(pidx + 1 + k);
    dbparm.is_tab = Lay_addr(pidx + 4);
    dbparm.esize_tab = Lay_addr(pidx + 5);
    dbparm.each_tab = Lay_addr(pidx + 6);
}

// Second pass: element k of a stored row, raw.
void Image_second_pass_element(DB_STREAM* s, int32_t value)
{
    const int32_t row = s->row;
    const uint8_t is = Lay_is(row);
    const uint8_t type = is & MC_TYPE_MASK;
    const uint32_t es = Lay_esize(row);
    // Elements beyond the row's size are dropped, as are texts or records meant for a number row
    // and the reverse.
    if (s->dest_left == 0 || Is_number_type(type) != Is_number_type(s->vtype))
        return;
    uint32_t at;
    // Such a row holds one address per instance instead of the elements. With 4 elements per
    // instance, element 9 is element 1 of instance 2. An instance whose address is 0 has no block,
    // so its elements are dropped but still counted.
    if (is & MC_EACH) {
        const uint32_t per = Lay_dim(row, 1);
        const uint32_t k = s->chain_fill++;
        const uint32_t ea = per ? Lay_word(Lay_addr(row) + 4 * (k / per)) : 0;
        at = ea ? ea + es * (k % per) : 0;
    } else {
        at = Lay_addr(row) + es * s->chain_fill++;
    }
    --s->dest_left;
    unsigned char* p = at ? Image_ptr(at, es) : nullptr;
    if (!p)
        return;
    if (type == DB_STRING) {
        std::memset(p, 0, es);
        for (uint32_t k = 0; k + 1 < es && k < DB_STREAM_PREV_LEN && s->elem[k]; ++k)
            p[k] = s->elem[k];
    } else if (type == DB_ARRAY) {
        std::memcpy(p, s->elem, es < s->esize ? es : s->esize);
    } else {
        std::memcpy(p, &value, es < 4 ? es : 4);
    }
}

int32_t Begin_image(DB_STREAM* s)
{
    const uint16_t pnum = s->prev_pnum;
    s->dest_left = 0;
    s->chain_fill = 0;
    // The first pass accepts just the self-description, because rows cannot be found until it is
    // in place. The second pass accepts the rest and leaves the self-description alone, as it has
    // been relocated by then.
    if (!s->image_target) {
        s->target = Is_self_description(pnum) ? DB_TARGET_IMAGE : DB_TARGET_DROP;
        return DB_AOK;
    }
    s->target = DB_TARGET_DROP;
    if (Is_self_description(pnum) || dbparm.cnt == 0)
        return DB_AOK;
    const int32_t row = Db_stored_row_of(pnum);
    if (row < 0 || (Lay_is(row) & (MC_RUNTIME | MC_ABSENT)))
        return DB_AOK;
    s->row = row;
    s->layout = Db_array_layout(pnum);
    // The stored row's size in elements, which stops a longer stream parameter from running into
    // the next row.
    s->dest_left = static_cast<uint32_t>(Lay_dim(row, 0)) * Lay_dim(row, 1) * Lay_dim(row, 2);
    s->target = DB_TARGET_IMAGE;
    return DB_AOK;
}

// ---- End of a load.

void End_of_load_work(DB_STREAM* s)
{
    const int32_t type = s->load_type;
    if (type == DB_LOAD_SAVED && db_load_services.resync_self_description)
        db_load_services.resync_self_description("RV", 1);
    else if (type == DB_LOAD_ALL && db_load_services.resync_self_description)
        db_load_services.resync_self_description("", 0);
    // Counts a change for each marked row whose quik_prl is set; the limit keeps the counter at
    // 0xFFFF instead of letting it wrap to 0.
    if ((type == DB_LOAD_SAVED || type == DB_LOAD_TRANSFER) && unit_type == CONTROLLER) {
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            if (db_load_mark[i] && pv::quik_prl(i) != 0 && pv::quik_prc(i) < 0xFFFF)
                ++pv::quik_prc(i);
    }
    if (type == DB_LOAD_STAMPED)
        return;
    // The loop below uses the definition index as the row number, which holds only for a layout
    // that matches the running build.
    if (!ok_to_access_db)
        Db_layout_build();
    // A transfer into a database in use posts just the parameters it marked; in the other cases
    // every row that is not MEMC_R is gone through.
    const bool only_marked = type == DB_LOAD_TRANSFER && ok_to_access_db;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        if ((d.mem_class & MEMC_R) || (only_marked && !db_load_mark[i]))
            continue;
        if (d.store_class & STORC_HEAP) {
            Db_heap_post(i);
        } else if (d.store_class & STORC_FLASH) {
            uint16_t ext[3] = {1, 1, 1};
            const uint8_t is = Lay_is(i);
            // A flash row that is all default is flagged absent rather than written. One with
            // other content is marked dirty and, if it was absent until now, is journalled and
            // loses the flag.
            if (Db_row_is_default(ext, 0, i)) {
                Lay_set_is(i, is | MC_ABSENT);
            } else {
                Fmem_mark_param_dirty(i);
                if (is & MC_ABSENT) {
                    Fmem_param_journal(i, 0);
                    Lay_set_is(i, static_cast<uint8_t>(is & ~MC_ABSENT));
                }
            }
        }
    }
    Fmem_post(ok_to_access_db ? 1 : 0);
}
}  // namespace

int32_t Db_load_prepare(DB_STREAM* s)
{
    const int32_t type = s->load_type;
    const bool chained = s->chain != nullptr;
    if (type == DB_LOAD_IMAGE) {
        // A set image_target means the second pass, which builds on the header and layout the
        // first pass left, so neither may be cleared here.
        if (s->image_target)
            return Image_relocate(s);
        Sram_hdr_init(s, true);
        std::memset(&dbparm, 0, sizeof dbparm);
        return DB_AOK;
    }
    Set_marks(s);
    // A transfer resets nothing at the header, so marks left by an earlier load would otherwise
    // cause rows it never delivered to be posted.
    if (type == DB_LOAD_TRANSFER)
        std::memset(db_load_mark, 0, sizeof db_load_mark);
    // This test and the next compare load types by number, so they depend on the order of the type
    // values.
    if (type <= DB_LOAD_ALL && !(type == DB_LOAD_FILE && chained))
        Sram_hdr_init(s, true);
    if (type <= DB_LOAD_STAMPED && !chained && unit_type == CONTROLLER) {
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
            if (s->mark[i] == MARK_KEEP)
                continue;
            // Every reset parameter starts out marked. Db_load_begin clears the mark when the
            // parameter arrives with the same shape and type, so what stays marked was missing,
            // changed or repaired.
            Db_set_row_default(i, DB_RESET_PLAIN);
            db_load_mark[i] = 1;
        }
        if (fmem_path[0])
            Host_file_remove(fmem_path);
        // The reset wrote the build's self-description: every heap row is absent and the heap
        // empty, which the layout record must say before the load posts rows.
        Db_layout_build();
    }
    return DB_AOK;
}

int32_t Db_load_begin(DB_STREAM* s)
{
    if (s->load_type == DB_LOAD_IMAGE)
        return Begin_image(s);
    const uint16_t pnum = s->prev_pnum;
    const int32_t idx = Db_parm_index(pnum);
    s->def_index = idx;
    // The index test comes first because a parameter the build does not know gives a negative
    // index, which must not reach the mark table.
    if (idx < 0 || s->mark[idx] != MARK_TAKE) {
        s->target = DB_TARGET_DROP;
        s->layout = Db_array_layout(pnum);
        --s->records;
        const DB_SKIP_KIND kind = idx < 0                   ? DB_SKIP_UNKNOWN
                                  : Is_self_description(pnum) ? DB_SKIP_LAYOUT
                                                              : DB_SKIP_NOT_TAKEN;
        // The count goes on past DB_SKIP_LISTED, while only the first numbers are listed, so
        // readers of the list must limit the count themselves.
        int32_t& n = s->skipped.count[kind];
        if (n < DB_SKIP_LISTED)
            s->skipped.pnums[kind][n] = pnum;
        ++n;
        return DB_AOK;
    }
    const PARM_DEF& d = parm_def[idx];
    s->layout = Db_array_layout(pnum);
    if (s->chain) {
        // The product is formed in 64 bits so that large sizes cannot wrap around and pass. An
        // oversized parameter fails the load before the chain record is changed.
        DB_CHAIN_REC* c = s->chain;
        const uint64_t w = Is_number_type(s->vtype) ? (s->vtype == DB_BYTE ? 1 : 4) : s->esize;
        if (static_cast<uint64_t>(s->to_come) * w > c->data_size)
            return DB_LDFMT;
        c->pnum = pnum;
        c->value_type = s->vtype;
        c->elem_size = s->esize;
        c->ndims = s->ndims;
        for (int k = 0; k < 3; ++k)
            c->dims[k] = k < s->ndims ? s->sdims[k] : 1;
        s->chain_fill = 0;
        s->target = DB_TARGET_CHAIN;
        return DB_AOK;
    }
    s->target = DB_TARGET_DEF;
    Dims_of(d, s->ddims);
    // Sizes are compared only when the number of dimensions agrees, so a one-dimensional parameter
    // of 8 differs from one of 8 by 1.
    bool differs = s->ndims != d.num_dims;
    for (int k = 0; k < s->ndims && !differs; ++k)
        differs = s->sdims[k] != s->ddims[k];
    s->shape_differs = differs;
    s->run[0] = s->run[1] = s->run[2] = 0;
    // A parameter of another type keeps the mark it had, since its elements are converted.
    // Store_into_def can still set the mark again when it repairs an element.
    if (!differs) {
        if (s->load_type == DB_LOAD_TRANSFER)
            db_load_mark[idx] = 1;
        else if (s->vtype == d.elem_type)
            db_load_mark[idx] = 0;
        // The stream's sizes are the definition's.
        for (int k = 0; k < 3; ++k)
            s->sdims[k] = s->ddims[k];
        return DB_AOK;
    }
    // A smaller stream box leaves elements unwritten: 3 by 2 into 4 by 2 never touches the last
    // two. A transfer had no reset at the header, so the defaults are put in here first.
    if (s->load_type == DB_LOAD_TRANSFER) {
        Db_set_row_default(idx, DB_RESET_UNTRACKED);
        db_load_mark[idx] = 1;
    }
    // The stream's sizes beyond its significant dimensions are 1.
    for (int k = s->ndims; k < 3; ++k)
        s->sdims[k] = 1;
    return DB_AOK;
}

void Db_load_element(DB_STREAM* s, int32_t value)
{
    switch (s->target) {
    case DB_TARGET_DEF: Store_into_def(s, value); break;
    case DB_TARGET_CHAIN: Store_into_chain(s, value); break;
    case DB_TARGET_IMAGE:
        if (s->image_target)
            Image_second_pass_element(s, value);
        else
            Image_first_pass_element(s, value);
        break;
    default: break;
    }
}

void Db_load_end_param(DB_STREAM* s)
{
    // The number list must be settled as soon as it ends, because the places of the lists after it
    // depend on the row index found there.
    if (s->load_type == DB_LOAD_IMAGE && !s->image_target && s->target == DB_TARGET_IMAGE) {
        if (s->prev_pnum == SELF_FIRST_LIST)
            Image_number_list_done(s);
        else if (s->prev_pnum == SELF_LAST_LIST)
            Image_tables_done();
    }
}

int32_t Db_load_end(DB_STREAM* s)
{
    if (s->load_type == DB_LOAD_IMAGE) {
        if (!s->image_target) {
            // Covers a stream that ends without list 4787, for which Db_load_end_param did not do
            // this.
            Image_tables_done();
            return DB_STREAM_DONE;
        }
        // The image carries the flash contents as a region of its own, which is copied to the
        // start of the flash image.
        if (dbparm.fm_db_size) {
            if (const unsigned char* region = Image_ptr(dbparm.fmem_db, dbparm.fm_db_size))
                Fmem_put(region, 0, dbparm.fm_db_size);
        }
        if (db_load_services.post_load_fixup)
            db_load_services.post_load_fixup(s);
        return DB_STREAM_DONE;
    }
    // A chained load has only filled the caller's record, so there is nothing to post or fix up.
    if (s->chain)
        return DB_STREAM_DONE;
    End_of_load_work(s);
    if (db_load_services.post_load_fixup)
        db_load_services.post_load_fixup(s);
    return DB_STREAM_DONE;
}

void Db_carry_over_row(int32_t def_index, int32_t row)
{
    // Parameters of other store classes are left untouched, without even the defaults.
    if (def_index < 0 || def_index >= PARM_DEF_COUNT || !(parm_def[def_index].store_class & STORC_HEAP))
        return;
    const bool locked = Db_lock();
    const PARM_DEF& d = parm_def[def_index];
    uint16_t dims[3];
    Dims_of(d, dims);
    const uint32_t es = d.elem_size;
    auto* work = static_cast<unsigned char*>(d.storage);
    // Defaults first: the build's default element, no rule.
    {
        unsigned char def[DB_MAX_TEXT_ELEM];
        std::memset(def, 0, sizeof def);
        if (Is_number_type(d.elem_type)) {
            std::memcpy(def, &d.default_value, es < 4 ? es : 4);
        } else {
            std::memset(def, d.default_value & 0xff, es);
            if (d.elem_type == DB_STRING)
                def[es - 1] = 0;
        }
        const uint32_t n = Db_parm_elements(def_index);
        for (uint32_t k = 0; k < n; ++k)
            std::memcpy(work + k * es, def, es);
    }
    const uint8_t is = row >= 0 && row < dbparm.cnt ? Lay_is(row) : 0;
    // The elements are copied as raw bytes with no conversion, so type and size must match
    // exactly; otherwise the working copy stays at its defaults.
    const bool usable = row >= 0 && row < dbparm.cnt && (is & MC_TYPE_MASK) == d.elem_type && Lay_esize(row) == es &&
                        Lay_addr(row) != 0 && !(is & (MC_ABSENT | MC_RUNTIME | MC_FLASH));
    if (usable) {
        const uint32_t s0 = Lay_dim(row, 0), s1 = Lay_dim(row, 1), s2 = Lay_dim(row, 2);
        // Only the part both shapes share is copied. Elements the build has in addition keep the
        // defaults written above.
        const uint32_t n0 = s0 < dims[0] ? s0 : dims[0], n1 = s1 < dims[1] ? s1 : dims[1],
                       n2 = s2 < dims[2] ? s2 : dims[2];
        for (uint32_t i = 0; i < n0; ++i) {
            uint32_t base;
            if (is & MC_EACH) {
                base = Lay_word(Lay_addr(row) + 4 * i);
                // An instance without a block keeps its defaults.
                if (base == 0)
                    continue;
            } else {
                base = Lay_addr(row) + es * (i * s1 * s2);
            }
            for (uint32_t j = 0; j < n1; ++j) {
                const uint32_t from = base + es * (j * s2);
                const unsigned char* src = static_cast<const unsigned char*>(Db_vptr(from, es * n2));
                // Source and target use their own sizes, so elements stay at their indexes. From a
                // stored 4 by 5 row into a 4 by 3 definition, element 1, 2 is read at 1 * 5 + 2 =
                // 7 and written at 1 * 3 + 2 = 5.
                if (src)
                    std::memcpy(work + es * ((i * dims[1] + j) * dims[2]), src, es * n2);
            }
        }
    }
    if (locked)
        Db_unlock();
}

namespace {
// No load marks; the services of other parts are installed again by the install table.
void Db_load_reset()
{
    std::memset(db_load_mark, 0, sizeof db_load_mark);
    db_load_services = DB_LOAD_SERVICES{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/startup/dbload", Db_load_reset};
}  // namespace

void Db_store_reset()
{
    Db_layout_reset();
    Db_heap_test_reset();
    Fmem_reset();
    // Unlike Db_load_reset, this leaves db_load_services installed.
    std::memset(db_load_mark, 0, sizeof db_load_mark);
}
