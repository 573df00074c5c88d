// Put engine.
#include "db/dbput.h"
#include "db/dbaddr.h"
#include "db/dbcall.h"
#include "db/dbconv.h"
#include "db/dbget.h"
#include "db/dbheap.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db/dbtrace.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "host/host_console.h"
#include "host/host_reset.h"

#include <cstring>

namespace {
DB_GLOBAL_PUT_SINK global_put_sink = nullptr;

// The element the database's own point bookkeeping is writing, pnum 0 for none: the address-table
// entry of an allocation or a free (element = the point), or the assignment element that gets or
// loses the point (element = its flat index + 1).
struct ENGINE_WRITE {
    int32_t pnum;
    int32_t element;
};
ENGINE_WRITE engine_write{0, 0};

// Marks one write as the database's own for as long as it runs; the writes nested in its change
// action are not (they mark their own).
class ENGINE_WRITE_SCOPE {
public:
    ENGINE_WRITE_SCOPE(int32_t pnum, int32_t element) : saved_(engine_write) { engine_write = {pnum, element}; }
    ~ENGINE_WRITE_SCOPE() { engine_write = saved_; }
    ENGINE_WRITE_SCOPE(const ENGINE_WRITE_SCOPE&) = delete;
    ENGINE_WRITE_SCOPE& operator=(const ENGINE_WRITE_SCOPE&) = delete;

private:
    ENGINE_WRITE saved_;
};

// No sink until the unit link installs one; no bookkeeping write under way.
void Db_put_reset()
{
    global_put_sink = nullptr;
    engine_write = {0, 0};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbput", Db_put_reset};

// Slots per value class (analog, digital, node) and the parameters recording each slot's owner.
struct VALUE_CLASS_DEF {
    char name[3];
    int32_t slots;
    int32_t owner_pnum;   // then the owner's three indexes at owner_pnum + 1 to + 3
};
constexpr int VALUE_CLASS_COUNT = 3;
constexpr VALUE_CLASS_DEF value_class_def[VALUE_CLASS_COUNT] = {
    {"AN", 255, boot_anlg_pnum},
    {"DG", 255, boot_digi_pnum},
    {"OC", 120, boot_octl_pnum},
};

// The address of a point that is allocated and has no address yet.
constexpr int32_t ADDRESS_NONE = 0;

// What an element that holds points holds: the value class of its points and their kind.
struct HELD_POINTS {
    int32_t cls;
    BDPT_KIND kind;
};

// Point-indexed rows whose elements hold points (a generic node's channel points: the row runs
// over nodes, its elements hold sensor or on/off input points).  They take the point requests
// and keep their points as point assignments do.
struct HOLDER_ROW {
    uint16_t pnum;
    BDPT_KIND kind;
};
constexpr HOLDER_ROW holder_rows[] = {
    {octl_generic_si_bdpt, BDPT_KIND_SI},
    {octl_generic_oi_bdpt, BDPT_KIND_OI},
};

// The points element of row d holds; false for a row whose elements hold none.
bool Held_points(const PARM_DEF& d, HELD_POINTS* held)
{
    if (d.point_role == POINT_ROLE_ASSIGN) {
        *held = {d.value_class, d.point_kind};
        return true;
    }
    if (d.point_role != POINT_ROLE_INDEXED)
        return false;
    for (const HOLDER_ROW& r : holder_rows)
        if (r.pnum == d.pnum) {
            *held = {POINT_KIND_DEF[r.kind].value_class, r.kind};
            return true;
        }
    return false;
}

// The database's own write of the element that gets or loses a point (its 1-based indexes): a
// point assignment by its indexes, a point-indexed row in the point form with the element of the
// point's row.
int32_t Put_own_element(const PARM_DEF& d, uint32_t flat, const int32_t idx[3], int32_t value)
{
    ENGINE_WRITE_SCOPE own(d.pnum, static_cast<int32_t>(flat) + 1);
    if (d.point_role == POINT_ROLE_INDEXED)
        return Db_putval(value, d.pnum, DB_IDX_POINT, idx[0], idx[1], idx[2]);
    switch (d.num_dims) {
    case 0: return Db_putval(value, d.pnum);
    case 1: return Db_putval(value, d.pnum, idx[0]);
    case 2: return Db_putval(value, d.pnum, idx[0], idx[1]);
    default: return Db_putval(value, d.pnum, idx[0], idx[1], idx[2]);
    }
}

// A point request (0xffff allocate, 0xffdc free) read from the source in the caller's type.
int32_t Request_of(int32_t type, const void* src, int32_t pos)
{
    const auto* p = static_cast<const uint8_t*>(src);
    switch (type) {
    case DB_BYTE: return p[pos];
    case DB_WORD: { uint16_t v; std::memcpy(&v, p + 2 * pos, 2); return v; }
    case DB_FLOAT: { float v; std::memcpy(&v, p + 4 * pos, 4); return (v > -1e9f && v < 1e9f) ? static_cast<int32_t>(v) : 0; }
    case DB_SWORD: { int16_t v; std::memcpy(&v, p + 2 * pos, 2); return v; }
    case DB_INT: { int32_t v; std::memcpy(&v, p + 4 * pos, 4); return v; }
    default: return -1;
    }
}

int32_t Element_point(const PARM_DEF& d, uint32_t flat)
{
    const auto* p = static_cast<const uint8_t*>(d.storage);
    if (d.elem_size == 2) {
        uint16_t v;
        std::memcpy(&v, p + 2 * flat, 2);
        return v;
    }
    return p[flat];
}

// The kind a slot belongs to (a runtime row: the point-link rebuild derives the same from the
// board-point numbers).
void Set_nclass_ntype(int32_t cls, int32_t slot, BDPT_KIND kind) { pv::dbsy_nclass_ntype(cls, slot - 1) = kind; }

// The element (its 1-based indexes) recorded as the owner of the slot.
bool Owns(int32_t cls, int32_t slot, int32_t pnum, const int32_t idx[3])
{
    const int32_t base = value_class_def[cls].owner_pnum;
    if (Db_getval(base, DB_IDX_POINT, slot) != pnum)
        return false;
    for (int k = 0; k < 3; ++k)
        if (Db_getval(base + 1 + k, DB_IDX_POINT, slot) != idx[k])
            return false;
    return true;
}

void Set_owner(int32_t cls, int32_t slot, int32_t pnum, const int32_t idx[3])
{
    const int32_t base = value_class_def[cls].owner_pnum;
    Db_putval(pnum, base, DB_IDX_POINT, slot);
    for (int k = 0; k < 3; ++k)
        Db_putval(idx[k], base + 1 + k, DB_IDX_POINT, slot);
}

// Gives the element a point of its value class: the lowest free slot, with its address, owner
// and tag.  An element that holds a point already is left alone.
DB_STATUS Allocate_point(const PARM_DEF& d, uint32_t flat, const HELD_POINTS& held, const int32_t idx[3])
{
    if (Element_point(d, flat) != 0)
        return DB_AOK;
    const int32_t cls = held.cls;
    if (cls < 0 || cls >= VALUE_CLASS_COUNT || held.kind > DB_KIND_LAST_ADDRESSED)
        return DB_BPALLO;
    int32_t slot = 0;
    for (int32_t s = 1; s <= value_class_def[cls].slots; ++s)
        if (pv::dbsy_nclass_ntype(cls, s - 1) == BDPT_KIND_INVALID) {
            slot = s;
            break;
        }
    if (slot == 0) {
        uint16_t& fails = pv::erro_bp_alloc();
        if (fails / 10000 != cls)
            fails = static_cast<uint16_t>(cls * 10000);
        ++fails;
        return DB_BPALLO;
    }
    const BDPT_KIND kind = held.kind;
    int32_t st = Db_point_entry_put(ADDRESS_NONE, kind, slot);
    if (st != DB_AOK)
        return static_cast<DB_STATUS>(st);
    st = Put_own_element(d, flat, idx, slot);
    if (st != DB_AOK) {
        // The element did not take the point: its address goes back, so that no point is left
        // allocated to nobody.
        Db_point_entry_put(DB_POINT_FREED_ADDR, kind, slot);
        return static_cast<DB_STATUS>(st);
    }
    // The slot now belongs to this kind, so the next request finds the next slot.
    Set_nclass_ntype(cls, slot, held.kind);
    Set_owner(cls, slot, d.pnum, idx);
    char tag[18];
    Db_address_text(tag, sizeof tag, d.pnum, static_cast<uint8_t>(idx[0]), static_cast<uint8_t>(idx[1]),
                    static_cast<uint8_t>(idx[2]));
    Db_puts(tag, POINT_KIND_DEF[held.kind].tag_pnum, DB_IDX_POINT, slot);
    return DB_AOK;
}

// Takes the element's point back: address released, element 0, owner cleared.
DB_STATUS Free_point(const PARM_DEF& d, uint32_t flat, const HELD_POINTS& held, const int32_t idx[3])
{
    const int32_t p = Element_point(d, flat);
    if (p == 0)
        return DB_AOK;
    const int32_t cls = held.cls;
    if (cls < 0 || cls >= VALUE_CLASS_COUNT || held.kind > DB_KIND_LAST_ADDRESSED)
        return DB_BPALLO;
    int32_t st = Db_point_entry_put(DB_POINT_FREED_ADDR, held.kind, p);
    if (st != DB_AOK)
        return static_cast<DB_STATUS>(st);
    st = Put_own_element(d, flat, idx, 0);
    if (st != DB_AOK)
        return static_cast<DB_STATUS>(st);
    if (p <= value_class_def[cls].slots)
        Set_nclass_ntype(cls, p, BDPT_KIND_INVALID);
    const int32_t none[3] = {0, 0, 0};
    Set_owner(cls, p, 0, none);
    return DB_AOK;
}
// One put's element walk: the call, the converter record and the callback record its change
// action receives.  Lives on the caller's stack: a change action that puts re-enters the engine
// with a walk of its own.
struct PUT_WALK {
    DB_CALL* c;
    const DB_CALL_NAME_REC* call;
    int32_t code;
    int32_t type;
    const void* src;
    const DB_ARGS* args;
    const PARM_DEF* d;
    bool assign;   // elements hold points: 0xffff and 0xffdc are point requests
    HELD_POINTS held;
    bool action;
    bool tracing;
    bool changed_any;
    const char* end_suffix;   // set when a point request was traced at its start
    DB_CONV_ARGS ca;
    DB_CONV_FN conv;
    PARM_CB_ARGS cadata;
    DIMS_VECTOR local_dimlist;
};

// Indexes a queued global put carries with its value.
struct QUEUE_KEY {
    int32_t count;
    uint16_t idx[4];
};

// Heap rows keep their stored copy current through the store hook.
bool Heap_row(const PARM_DEF& d)
{
    return (d.store_class & STORC_HEAP) && !(d.mem_class & MEMC_R) && dbparm.bNewDB;
}

// The callback record's numbers for a put into row idx; its old and new element areas are filled
// by the converter before any callback reads them.
[[gnu::always_inline]] inline void Put_cb_setup(PARM_CB_ARGS* cb, int32_t idx, int32_t code)
{
    cb->pnum = 0;
    cb->def_index = idx;
    cb->dims = nullptr;
    cb->written = code == DB_CALL_FORCEVAL ? 2 : 0;
    cb->text_len = 0;
    cb->lang = mmi_lang;
    cb->new_value = 0;
}

// The converter record of a put from src into row d (at definition index idx); the element's
// position is set for each element.
[[gnu::always_inline]] inline void Put_conv_setup(DB_CONV_ARGS* ca, const PARM_DEF& d, int32_t idx, const int32_t* loc, const void* src,
                    PARM_CB_ARGS* cb, const DB_CALL_NAME_REC& call, int32_t code, bool action)
{
    *ca = DB_CONV_ARGS{};
    ca->storage = d.storage;
    ca->buffer = const_cast<void*>(src);   // read only: the converters never write the source
    ca->def_index = idx;
    ca->loc = loc;
    ca->default_value = d.default_value;
    ca->min_value = d.min_value;
    ca->max_value = d.max_value;
    ca->cb = cb;
    ca->store_hook = Heap_row(d) ? Db_heap_store_hook : nullptr;
    ca->global = call.global;
    ca->has_change_action = action;
    ca->call_code = static_cast<uint8_t>(code);
    ca->lang = mmi_lang;
    ca->def = &d;
    ca->compare = action || call.global || ca->store_hook || pv::quik_prl(idx) != 0;
}

void Put_walk_setup(PUT_WALK* w)
{
    const PARM_DEF& d = *w->d;
    const int32_t idx = w->c->idx;
    w->assign = Held_points(d, &w->held);
    w->action = d.change_action != nullptr;
    w->changed_any = false;
    w->end_suffix = "";

    Put_cb_setup(&w->cadata, idx, w->code);
    if (w->action || w->assign) {
        std::memset(&w->local_dimlist, 0, sizeof w->local_dimlist);
        w->local_dimlist[0] = w->code;
    }
    if (w->action) {
        w->cadata.pnum = w->c->pnum;
        w->cadata.dims = &w->local_dimlist;
    }
    Put_conv_setup(&w->ca, d, idx, w->c->loc, w->src, &w->cadata, *w->call, w->code, w->action);
    w->conv = db_put_matrix[w->type * DB_ELEM_TYPES + d.elem_type];
}

// The value a global put sends: what was written, in the element's stored form.  The change
// action may have changed the stored element since (a command record negated once it ran, a
// command text consumed): the other units must receive the write itself.  Texts and records
// come from the callback record, where the action may also have amended the write; numbers from
// its new value.
const void* Written_value(const PARM_DEF& d, const PARM_CB_ARGS& cb, uint8_t (&buf)[4])
{
    if (d.elem_type == DB_STRING || d.elem_type == DB_ARRAY)
        return cb.new_bytes;
    const uint32_t v = static_cast<uint32_t>(cb.new_value);
    if (d.elem_size == 1) {
        buf[0] = static_cast<uint8_t>(v);
    } else if (d.elem_size == 2) {
        const uint16_t h = static_cast<uint16_t>(v);
        std::memcpy(buf, &h, sizeof h);
    } else {
        std::memcpy(buf, &v, sizeof v);
    }
    return buf;
}

// An accepted global change is queued for the other units when it changed the element (and the
// parameter is not kept local), or always when forced.
void Queue_global_change(const DB_CALL_NAME_REC& call, const PARM_DEF& d, int32_t idx, const PARM_CB_ARGS& cb,
                         const QUEUE_KEY& key)
{
    if (!call.global || !global_put_sink)
        return;
    if ((cb.written == 1 && !(d.mem_class & MEMC_LOCAL)) || call.forced) {
        uint8_t buf[4];
        global_put_sink(Written_value(d, cb, buf), idx, key.count, key.idx[0], key.idx[1], key.idx[2], key.idx[3]);
    }
}

// The element through the converter, and an accepted change queued for the other units.
inline DB_STATUS Put_convert(PUT_WALK* w, uint32_t element, const QUEUE_KEY& key)
{
    w->ca.elem_index = static_cast<int32_t>(element);
    const DB_STATUS est = w->conv(&w->ca);
    if (w->ca.changed)
        w->changed_any = true;
    if (est == DB_AOK)
        Queue_global_change(*w->call, *w->d, w->c->idx, w->cadata, key);
    return est;
}

// A change of a parameter marked for the quick refresh counts in its quik_prc (controllers only).
void Count_marked_change(int32_t idx)
{
    if (pv::quik_prl(idx) != 0 && unit_type == UNIT_TYPE_CONTROLLER && pv::quik_prc(idx) < UINT16_MAX)
        ++pv::quik_prc(idx);
}

// 0xffff or 0xffdc written into an element that holds points: allocate or free its point.  A
// global put may not.  The first element's request is traced when writes are traced.
DB_STATUS Put_point_request(PUT_WALK* w, uint32_t k, uint32_t flat, int32_t req, const int32_t one_based[3])
{
    if (w->call->global)
        return DB_GLPUT;
    const bool allocate = req == DB_POINT_ALLOCATE;
    if (w->tracing && k == 0) {
        w->end_suffix = allocate ? " (end ALLOC)" : " (end FREE)";
        Db_trace_call(0, w->type, w->c->idx, DB_AOK, w->code, w->src, w->c->pnum, *w->args,
                      allocate ? " (begin ALLOC)" : " (begin FREE)");
    }
    return allocate ? Allocate_point(*w->d, flat, w->held, one_based)
                    : Free_point(*w->d, flat, w->held, one_based);
}

// A plain number written into an element that holds points: the element's own point again, or
// its point while the database itself gives it or takes it back.  Another element's point, a
// point nobody holds and 0 over a point the element holds are refused.
DB_STATUS Assignment_check(const PARM_DEF& d, uint32_t flat, const HELD_POINTS& points, int32_t value,
                           const int32_t one_based[3])
{
    const int32_t held = Element_point(d, flat);
    if (value == held || Db_point_engine_write(d.pnum, static_cast<int32_t>(flat) + 1))
        return DB_AOK;
    const int32_t cls = points.cls;
    if (value == 0 || cls >= VALUE_CLASS_COUNT || value < 0 || value > value_class_def[cls].slots)
        return DB_VAL;
    if (pv::dbsy_nclass_ntype(cls, value - 1) == BDPT_KIND_INVALID)
        return DB_BPALLO;
    return Owns(cls, value, d.pnum, one_based) ? DB_AOK : DB_VAL;
}

// Plain form: the element at the walk's position, queued under its 1-based indexes.
DB_STATUS Put_plain_element(PUT_WALK* w, uint32_t k, int32_t src_pos)
{
    const PARM_DEF& d = *w->d;
    int32_t one_based[3] = {0, 0, 0};
    for (int j = 0; j < d.num_dims; ++j) {
        one_based[j] = w->c->loc[j] + 1;
        if (w->action || w->assign)
            w->local_dimlist[d.dim_kind[j]] = one_based[j];
    }
    if (w->assign) {
        const int32_t req = Request_of(w->type, w->src, src_pos);
        if (req == DB_POINT_ALLOCATE || req == DB_POINT_FREE)
            return Put_point_request(w, k, w->c->flat, req, one_based);
        const DB_STATUS st = Assignment_check(*w->d, w->c->flat, w->held, req, one_based);
        if (st != DB_AOK)
            return st;
    }
    QUEUE_KEY key{parm_def[w->c->pidx].num_dims, {0, 0, 0, 0}};
    for (int j = 0; j < 3; ++j)
        key.idx[j] = static_cast<uint16_t>(one_based[j]);
    return Put_convert(w, w->c->flat, key);
}

// Point forms: the element of the point the call names, queued by point number (the marker, the
// point and, in a row of further dimensions, the element's indexes in it), or by the selecting
// argument and the indexes into its table.
DB_STATUS Put_point_element(PUT_WALK* w, uint32_t k, int32_t* bpidx)
{
    DB_CALL& c = *w->c;
    uint32_t element = c.flat;
    const DB_STATUS est = Db_call_point(&c, k, *w->args, bpidx, &element);
    if (est != DB_AOK)
        return est;
    const PARM_DEF& d = *w->d;
    // The element's own indexes: the point, then its place in the point's row.
    int32_t one_based[3] = {*bpidx, 0, 0};
    if (d.num_dims > 1 && c.point_stride > 1) {
        uint32_t in_row = element % c.point_stride;
        for (int j = d.num_dims - 1; j >= 1; --j) {
            const uint32_t n = static_cast<uint32_t>(Db_dim_count(d, j));
            one_based[j] = static_cast<int32_t>(in_row % n) + 1;
            in_row /= n;
        }
    } else if (d.num_dims > 1) {
        one_based[1] = one_based[2] = 1;
    }
    if ((w->action || w->assign) && d.num_dims > 0)
        for (int j = 0; j < d.num_dims; ++j)
            w->local_dimlist[d.dim_kind[j]] = one_based[j];
    if (w->assign) {
        const int32_t req = Request_of(w->type, w->src, w->call->single ? 0 : static_cast<int32_t>(k));
        if (req == DB_POINT_ALLOCATE || req == DB_POINT_FREE)
            return Put_point_request(w, k, element, req, one_based);
        const DB_STATUS st = Assignment_check(d, element, w->held, req, one_based);
        if (st != DB_AOK)
            return st;
    }
    QUEUE_KEY key{};
    if (c.nv_param == DB_FORM_BY_POINTS) {
        key.count = 2;
        key.idx[0] = static_cast<uint16_t>(DB_IDX_POINT);
        key.idx[1] = static_cast<uint16_t>(*bpidx);
        for (int j = 1; j < d.num_dims; ++j)
            key.idx[key.count++] = static_cast<uint16_t>(one_based[j]);
    } else {
        key.count = parm_def[c.pidx].num_dims + 1;
        key.idx[0] = static_cast<uint16_t>(c.extra);
        for (int j = 0; j < 3; ++j)
            key.idx[j + 1] = static_cast<uint16_t>(c.loc[j] + 1);
    }
    return Put_convert(w, element, key);
}

// Element k takes source position k, or position 0 in a single-value put.
DB_STATUS Put_element(PUT_WALK* w, uint32_t k, int32_t* bpidx)
{
    const int32_t src_pos = w->call->single ? 0 : static_cast<int32_t>(k);
    w->ca.caller_index = src_pos;
    w->ca.changed = 0;
    if (w->cadata.written != 2)
        w->cadata.written = 0;
    if (w->c->nv_param == DB_FORM_PLAIN)
        return Put_plain_element(w, k, src_pos);
    return Put_point_element(w, k, bpidx);
}

// Writes every selected element; the first failure sets the status and errloc, later elements
// are still written.  A change of a marked parameter counts in quik_prc.
DB_STATUS Put_elements(PUT_WALK* w, int32_t errloc[3])
{
    DB_CALL& c = *w->c;
    DB_STATUS status = DB_AOK;
    const uint32_t total = c.sel.count;   // a single-value put writes its one value everywhere
    for (uint32_t k = 0; k < total; ++k) {
        int32_t bpidx = 0;
        const DB_STATUS est = Put_element(w, k, &bpidx);
        Db_call_note_failure(c, est, bpidx, &status, errloc);
        if (c.nv_param != DB_FORM_BY_POINTS && k + 1 < total)
            Db_call_step(&c);
    }
    if (w->changed_any)
        Count_marked_change(c.idx);
    return status;
}

// The common put, done without the general walk: a number written into one element of a
// parameter that is not point-indexed, holds no points, has no change action and no stored heap
// copy, by a call that is not the default put, while no trace runs, each index argument a number
// inside its dimension.  It does what the walk does for such a call: the element through its
// plain put converter (the put converter's steps without a converter record), the change
// queued and counted.  Anything else answers false, and so does a converter that refuses (it
// refuses before it writes): the general path then does the whole call, with the same result
// for every call this one takes.
bool Put_direct(const DB_CALL_NAME_REC& call, int32_t code, int32_t type, const void* src, int32_t pnum,
                const DB_ARGS& args)
{
    if (type < DB_BYTE || type > DB_INT || !src || pnum <= DB_RELATIVE_SELECTOR_LAST ||
        code == DB_CALL_PUTDEFAULT || (mon_writes && iPcMon))
        return false;
    const int32_t idx = Db_parm_index(pnum);
    if (idx < 0)
        return false;
    const PARM_DEF& d = parm_def[idx];
    if (d.point_role == POINT_ROLE_INDEXED || d.point_role == POINT_ROLE_ASSIGN || d.change_action ||
        d.elem_type > DB_INT || d.num_dims > DB_DIMS_MAX || Heap_row(d))
        return false;
    QUEUE_KEY key{d.num_dims, {0, 0, 0, 0}};
    uint32_t flat = 0;
    for (int k = 0; k < d.num_dims; ++k) {
        const uint32_t a = static_cast<uint32_t>(args.At(k));
        const uint32_t count = static_cast<uint32_t>(Db_dim_count(d, k));
        if (a - 1 >= count)   // 0, a marker, a whole dimension or beyond it
            return false;
        key.idx[k] = static_cast<uint16_t>(a);
        flat = flat * count + (a - 1);
    }

    // Compared as the converter record would have it: no change action and no store hook here.
    DB_PLAIN_PUT pp{&d, src, flat, call.global || pv::quik_prl(idx) != 0, false, 0};
    if (db_plain_put_matrix[type * DB_NUMERIC_TYPES + d.elem_type](&pp) != DB_AOK)
        return false;
    if (call.global) {
        // The callback record's fields a numeric global change is queued from.
        PARM_CB_ARGS cb;
        Put_cb_setup(&cb, idx, code);
        if (cb.written != 2)
            cb.written = pp.changed ? 1 : 0;
        cb.new_value = pp.now;
        Queue_global_change(call, d, idx, cb, key);
    }
    if (pp.changed)
        Count_marked_change(idx);
    return true;
}

// Every put the direct path does not take: the call resolved and its elements walked.
[[gnu::noinline]] int32_t Put_general(const DB_CALL_NAME_REC& call, int32_t code, int32_t type, const void* src,
                                      int32_t pnum, const DB_ARGS& args)
{
    DB_CALL c;
    DB_STATUS status = Db_call_resolve(&c, pnum, args);
    if (status == DB_AOK && (type < 0 || type >= DB_ELEM_TYPES || !src))
        status = DB_TYPE;
    int32_t errloc[3] = {c.sel.given[0], c.sel.given[1], c.sel.given[2]};
    const bool tracing = mon_writes && iPcMon;
    const char* end_suffix = "";
    if (status == DB_AOK) {
        PUT_WALK w;
        w.c = &c;
        w.call = &call;
        w.code = code;
        w.type = type;
        w.src = src;
        w.args = &args;
        w.d = &parm_def[c.idx];
        w.tracing = tracing;
        Put_walk_setup(&w);
        status = Put_elements(&w, errloc);
        end_suffix = w.end_suffix;
    }
    if (status != DB_AOK)
        Db_call_record_error(c, status, code, errloc);
    if (tracing)
        Db_trace_call(0, type, c.idx, status, code, src, c.pnum, args, end_suffix);
    return status;
}
}

void Db_set_global_put_sink(DB_GLOBAL_PUT_SINK sink) { global_put_sink = sink; }

bool Db_point_engine_write(int32_t pnum, int32_t element)
{
    return engine_write.pnum != 0 && engine_write.pnum == pnum && engine_write.element == element;
}

int32_t Db_point_entry_put(int32_t value, BDPT_KIND kind, int32_t point)
{
    if (kind > DB_KIND_LAST_ADDRESSED)
        return DB_PNUM;
    const int32_t table = POINT_KIND_DEF[kind].addr_pnum;
    ENGINE_WRITE_SCOPE own(table, point);
    return Db_putval(value, table, DB_IDX_POINT, point);
}

int32_t Db_put_core(int32_t code, int32_t type, const void* src, int32_t pnum, const DB_ARGS& args)
{
    const DB_CALL_NAME_REC& call = Db_call_row(code, DB_CALL_PUT);
    if (Put_direct(call, code, type, src, pnum, args))
        return DB_AOK;
    return Put_general(call, code, type, src, pnum, args);
}

int32_t Db_vputdefault(int32_t pnum, const DB_ARGS& args)
{
    int32_t resolved = pnum;
    if (resolved >= 0 && resolved <= 4)
        resolved = Db_resolve_selector(resolved, args.At(0));
    const int32_t idx = Db_parm_index(resolved);
    if (idx < 0) {
        const int32_t zero = 0;
        return Db_put_core(DB_CALL_PUTDEFAULT, DB_INT, &zero, pnum, args);
    }
    const PARM_DEF& d = parm_def[idx];
    switch (d.elem_type) {
    case DB_FLOAT: {
        const float f = static_cast<float>(d.default_value) / 10.0f;
        return Db_put_core(DB_CALL_PUTDEFAULT, DB_FLOAT, &f, pnum, args);
    }
    case DB_STRING:
    case DB_ARRAY: {
        uint8_t buf[256];   // elements are at most 255 bytes
        const size_t n = d.elem_size;
        std::memset(buf, d.default_value & 0xFF, n);
        if (d.elem_type == DB_STRING && n > 0)
            buf[n - 1] = 0;
        return Db_put_core(DB_CALL_PUTDEFAULT, d.elem_type, buf, pnum, args);
    }
    default: {
        const int32_t v = d.default_value;
        return Db_put_core(DB_CALL_PUTDEFAULT, DB_INT, &v, pnum, args);
    }
    }
}
