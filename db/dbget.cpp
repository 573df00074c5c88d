// Get engine.
#include "db/dbget.h"
#include "db/dbcall.h"
#include "db/dbconv.h"
#include "db/dbtrace.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "host/host_console.h"
#include "host/host_reset.h"

#include <cstdio>
#include <cstring>

int32_t last_get_err = 0;

namespace {
void Db_get_reset() { last_get_err = 0; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbget", Db_get_reset};
}

namespace {
uint16_t Address_of_point(BDPT_KIND kind, int32_t point, bool* known)
{
    *known = false;
    const int32_t ai = Db_parm_index(POINT_KIND_DEF[kind].addr_pnum);
    if (ai < 0 || point < 1 || static_cast<uint32_t>(point) > Db_parm_elements(ai))
        return 0;
    *known = true;
    return static_cast<const uint16_t*>(parm_def[ai].storage)[point - 1];
}

int Caller_width(int32_t type)
{
    switch (type) {
    case DB_BYTE: return 1;
    case DB_WORD:
    case DB_SWORD: return 2;
    case DB_INT: return 4;
    default: return 0;
    }
}

// Copies `total` selected elements of a plain selection (last dimension fastest) into dest.
void Copy_runs(const PARM_DEF& d, const DB_CALL& c, void* dest, uint32_t total)
{
    const size_t w = d.elem_size;
    const auto* src = static_cast<const uint8_t*>(d.storage);
    auto* out = static_cast<uint8_t*>(dest);
    const int n = d.num_dims;
    uint32_t flat = c.flat;
    if (n == 0) {
        std::memcpy(out, src + flat * w, w);
        return;
    }
    const int last = n - 1;
    const uint32_t run = static_cast<uint32_t>(c.sel.hi[last] - c.sel.lo[last] + 1);
    int32_t loc[3] = {c.sel.lo[0], c.sel.lo[1], c.sel.lo[2]};
    uint32_t done = 0;
    while (done < total) {
        const uint32_t take = total - done < run ? total - done : run;
        std::memcpy(out + done * w, src + static_cast<size_t>(flat) * w, take * w);
        done += take;
        // Next run: step the outer dimensions like an odometer.
        int j = last - 1;
        for (; j >= 0; --j) {
            if (loc[j] < c.sel.hi[j]) {
                ++loc[j];
                flat += static_cast<uint32_t>(c.ef[j]);
                break;
            }
            flat -= static_cast<uint32_t>((loc[j] - c.sel.lo[j]) * c.ef[j]);
            loc[j] = c.sel.lo[j];
        }
        if (j < 0)
            break;
    }
}

// Language of a text get from the high four bits of the type (language + 1; 0 the current one);
// the type keeps its low four bits.
uint8_t Take_language(int32_t* type)
{
    if (!(*type & 0xF0))
        return mmi_lang;
    const uint8_t lang = static_cast<uint8_t>(((*type >> 4) & 0x0F) - 1);
    *type &= 0x0F;
    return lang;
}

bool Get_type_valid(int32_t type, uint8_t lang)
{
    return type >= 0 && type < DB_ELEM_TYPES && lang < LANG_COUNT;
}

// Plain numbers read in their own type move as bytes, a run of the last dimension at a time:
// what the converter would do element by element.
bool Copies_as_bytes(const DB_CALL& c, const PARM_DEF& d, int32_t type)
{
    return c.nv_param == DB_FORM_PLAIN && !d.get_hook && type == d.elem_type &&
           d.elem_size == Caller_width(type);
}

// The converter record of a get from row `idx` into dest.
void Conv_setup(DB_CONV_ARGS* ca, int32_t idx, const int32_t* loc, void* dest, PARM_CB_ARGS* cb, int32_t code,
                uint8_t lang)
{
    const PARM_DEF& d = parm_def[idx];
    *ca = DB_CONV_ARGS{};
    ca->storage = d.storage;
    ca->buffer = dest;
    ca->def_index = idx;
    ca->loc = loc;
    ca->default_value = d.default_value;
    ca->cb = cb;
    ca->has_get_hook = d.get_hook != nullptr;
    ca->call_code = static_cast<uint8_t>(code);
    ca->lang = lang;
    ca->def = &d;
}

// The common get, done without the general walk: a number read from a parameter that is not
// point-indexed and has no get hook, by a call that checks no points, while no trace runs, each
// index argument a number inside its dimension or 0xffff (the whole dimension), the whole
// dimensions last.  The selection is then one run of the storage.  A single element goes
// through its plain get converter (the get converter's conversion without a converter record);
// a run is copied when it moves as bytes.  Anything else, and a converter that refuses, answers
// false: the general path then does the whole call, with the same result for every call this
// one takes.
bool Get_direct(const DB_CALL_NAME_REC& call, int32_t type, void* dest, int32_t pnum, const DB_ARGS& args)
{
    if (type < DB_BYTE || type > DB_INT || pnum <= DB_RELATIVE_SELECTOR_LAST || call.assigned_check ||
        (mon_reads && iPcMon) || mmi_lang >= LANG_COUNT)
        return false;
    const int32_t idx = Db_parm_index(pnum);
    if (idx < 0)
        return false;
    const PARM_DEF& d = parm_def[idx];
    if (d.point_role == POINT_ROLE_INDEXED || d.get_hook || d.elem_type > DB_INT || d.num_dims > DB_DIMS_MAX)
        return false;
    // Last dimension first: the element's flat position and how many follow it in one run.
    uint32_t flat = 0, run = 1, stride = 1;
    bool whole_so_far = true;   // every dimension after this one is selected whole
    for (int k = d.num_dims - 1; k >= 0; --k) {
        const uint32_t a = static_cast<uint32_t>(args.At(k));
        const uint32_t count = dim_kind[d.dim_kind[k]].count;
        if (a == DB_IDX_ALL) {
            if (!whole_so_far)
                return false;
            run *= count;
        } else {
            if (a - 1 >= count)   // 0, a marker, or beyond the dimension
                return false;
            whole_so_far = false;
            flat += (a - 1) * stride;
        }
        stride *= count;
    }
    const size_t w = d.elem_size;
    const uint32_t total = call.single ? 1 : run;
    if (type == d.elem_type && w == static_cast<size_t>(Caller_width(type))) {
        std::memcpy(dest, static_cast<const uint8_t*>(d.storage) + flat * w, total * w);
    } else {
        if (total != 1)
            return false;
        if (db_plain_get_matrix[d.elem_type * DB_NUMERIC_TYPES + type](DB_PLAIN_GET{&d, dest, flat}) != DB_AOK)
            return false;
    }
    last_get_err = DB_AOK;
    return true;
}

// One get's element walk: the call, its converter record and the callback record a get hook
// would receive.  Lives on the caller's stack, so a get inside a change action is independent.
struct GET_WALK {
    DB_CALL* c;
    const DB_CALL_NAME_REC* call;
    const PARM_DEF* d;
    const DB_ARGS* args;
    void* dest;
    int32_t type;
    DB_CONV_ARGS ca;
    DB_CONV_FN conv;
    PARM_CB_ARGS cadata;
    DIMS_VECTOR local_dimlist;
};

void Get_walk_setup(GET_WALK* w, int32_t code, uint8_t lang)
{
    const PARM_DEF& d = *w->d;
    Conv_setup(&w->ca, w->c->idx, w->c->loc, w->dest, &w->cadata, code, lang);
    // The callback record reaches the converters only through a get hook: prepared for one.
    if (d.get_hook) {
        w->cadata = PARM_CB_ARGS{};
        w->local_dimlist = DIMS_VECTOR{};
        w->cadata.pnum = d.pnum;
        w->cadata.def_index = w->c->idx;
        w->cadata.dims = &w->local_dimlist;
        w->local_dimlist[0] = code;
    }
    w->conv = db_get_matrix[d.elem_type * DB_ELEM_TYPES + w->type];
}

// Point forms: the element's point, and for assigned and configured gets the point's address.
DB_STATUS Get_point_element(GET_WALK* w, uint32_t k, int32_t* bpidx, uint32_t* element)
{
    DB_STATUS est = Db_call_point(w->c, k, *w->args, bpidx, element);
    if (est != DB_AOK)
        return est;
    if (w->call->assigned_check) {
        const BDPT_KIND point_kind = parm_def[w->c->pidx].point_kind;
        bool known = false;
        uint16_t addr = 0;
        if (point_kind <= DB_KIND_LAST_ADDRESSED)
            addr = Address_of_point(point_kind, *bpidx, &known);
        if (!known || addr == DB_POINT_FREED_ADDR)
            return DB_BPALLO;
        if (w->call->configured_check && addr == 0)
            return DB_BPCNFG;
    }
    if (w->d->get_hook && w->d->num_dims > 0)
        w->local_dimlist[w->d->dim_kind[0]] = *bpidx;
    return DB_AOK;
}

// Element k: its value through the converter, or the default when its point fails.
DB_STATUS Get_element(GET_WALK* w, uint32_t k, int32_t* bpidx)
{
    const PARM_DEF& d = *w->d;
    w->ca.caller_index = static_cast<int32_t>(k);
    uint32_t element = w->c->flat;
    DB_STATUS est = DB_AOK;
    if (w->c->nv_param == DB_FORM_PLAIN) {
        if (d.get_hook)
            for (int j = 0; j < d.num_dims; ++j)
                w->local_dimlist[d.dim_kind[j]] = w->c->loc[j] + 1;
    } else {
        est = Get_point_element(w, k, bpidx, &element);
    }
    if (est != DB_AOK) {
        Db_fill_get_default(w->dest, static_cast<int32_t>(k), w->c->idx, 1, w->type);
        return est;
    }
    w->ca.elem_index = static_cast<int32_t>(element);
    return w->conv(&w->ca);
}

// Reads `total` elements; the first failure sets the status and errloc, later elements are still
// read.  *bpidx ends as the point of the last element read, 0 when that element failed.
DB_STATUS Get_elements(DB_CALL* c, const DB_CALL_NAME_REC& call, int32_t code, int32_t type,
                       uint8_t lang, void* dest, const DB_ARGS& args, uint32_t total,
                       int32_t errloc[3], int32_t* bpidx)
{
    GET_WALK w;
    w.c = c;
    w.call = &call;
    w.d = &parm_def[c->idx];
    w.args = &args;
    w.dest = dest;
    w.type = type;
    Get_walk_setup(&w, code, lang);
    DB_STATUS status = DB_AOK;
    for (uint32_t k = 0; k < total; ++k) {
        const DB_STATUS est = Get_element(&w, k, bpidx);
        Db_call_note_failure(*c, est, *bpidx, &status, errloc);
        if (est != DB_AOK)
            *bpidx = 0;
        if (c->nv_param != DB_FORM_BY_POINTS && k + 1 < total)
            Db_call_step(c);
    }
    return status;
}

// A point that is not allocated or configured is an answer, not an error, for the calls that
// check points and for reads of the point kinds' address tables.
bool Point_answer_not_error(DB_STATUS status, const DB_CALL_NAME_REC& call, int32_t pnum)
{
    return (status == DB_BPCNFG || status == DB_BPALLO) &&
           (call.assigned_check || (pnum >= dbsy_digi_oi_bdpt_num && pnum <= dbsy_octl_gn_bdpt_num));
}

// Completion: error record, default of the first position, last_get_err, trace; the result.
int32_t Get_finish(const DB_CALL& c, const DB_CALL_NAME_REC& call, int32_t code, int32_t type,
                   void* dest, const DB_ARGS& args, DB_STATUS status, const int32_t errloc[3],
                   int32_t bpidx)
{
    if (status != DB_AOK) {
        if (!Point_answer_not_error(status, call, c.pnum))
            Db_call_record_error(c, status, code, errloc);
        if (status == DB_PNUM || status == DB_DIM || status == DB_BPPNUM || call.single)
            Db_fill_get_default(dest, 0, c.idx, 1, type);
    }
    last_get_err = status;
    const bool point_call = call.assigned_check != 0;
    if (mon_reads && iPcMon) {
        char suffix[32] = "";
        if (point_call)
            std::snprintf(suffix, sizeof suffix, " (bpidx = %d)", status == DB_AOK ? bpidx : 0);
        Db_trace_call(0, type, c.idx, status, code, dest, c.pnum, args, suffix);
    }
    if (point_call)
        return status == DB_AOK ? bpidx : 0;
    return status;
}
}

namespace {
// The general path: every addressing form, selection and type, its failures recorded.  Kept out
// of line, so that the direct path does not pay for this one's frame.
[[gnu::noinline]] int32_t Get_general(const DB_CALL_NAME_REC& call, int32_t code, int32_t type, void* dest,
                                      int32_t pnum, const DB_ARGS& args)
{
    const uint8_t lang = Take_language(&type);
    DB_CALL c;
    DB_STATUS status = Db_call_resolve(&c, pnum, args);
    if (status == DB_AOK && !Get_type_valid(type, lang))
        status = DB_TYPE;
    int32_t errloc[3] = {c.sel.given[0], c.sel.given[1], c.sel.given[2]};
    int32_t bpidx = 0;
    if (status == DB_AOK) {
        const PARM_DEF& d = parm_def[c.idx];
        const uint32_t total = call.single ? 1 : c.sel.count;
        if (Copies_as_bytes(c, d, type))
            Copy_runs(d, c, dest, total);
        else
            status = Get_elements(&c, call, code, type, lang, dest, args, total, errloc, &bpidx);
    }
    return Get_finish(c, call, code, type, dest, args, status, errloc, bpidx);
}
}

int32_t Db_get_core(int32_t code, int32_t type, void* dest, int32_t pnum, const DB_ARGS& args)
{
    const DB_CALL_NAME_REC& call = Db_call_row(code, DB_CALL_GET);
    if (Get_direct(call, type, dest, pnum, args))
        return DB_AOK;
    return Get_general(call, code, type, dest, pnum, args);
}
