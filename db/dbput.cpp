// Put engine.
#include "db/dbput.h"
#include "db/dbaddr.h"
#include "db/dbcall.h"
#include "db/dbconv.h"
#include "db/dbtrace.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "host/host_console.h"

#include <cstring>

namespace {
DB_GLOBAL_PUT_SINK global_put_sink = nullptr;

// Slots per value class (analog, digital, node) and the parameters recording each slot's owner.
struct VALUE_CLASS_DEF {
    char name[3];
    int32_t slots;
    int32_t owner_pnum;   // then the owner's three indexes at owner_pnum + 1 to + 3
};
constexpr VALUE_CLASS_DEF value_class_def[3] = {
    {"AN", 255, boot_anlg_pnum},
    {"DG", 255, boot_digi_pnum},
    {"OC", 120, boot_octl_pnum},
};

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

void Set_owner(int32_t cls, int32_t slot, int32_t pnum, const int32_t idx[3])
{
    const int32_t base = value_class_def[cls].owner_pnum;
    Db_putval(pnum, base, 0xfffc, slot);
    for (int k = 0; k < 3; ++k)
        Db_putval(idx[k], base + 1 + k, 0xfffc, slot);
}

// Gives the element a point of its value class: the lowest free slot, with its address, owner
// and tag.  An element that holds a point already is left alone.
DB_STATUS Allocate_point(const PARM_DEF& d, uint32_t flat, DIMS_VECTOR* dims, const int32_t idx[3])
{
    if (Element_point(d, flat) != 0)
        return DB_AOK;
    const int32_t cls = d.value_class;
    if (cls < 0 || cls > 2 || d.point_kind > 16)
        return DB_BPALLO;
    int32_t slot = 0;
    for (int32_t s = 1; s <= value_class_def[cls].slots; ++s)
        if (pv::dbsy_nclass_ntype(cls, s - 1) == 0xff) {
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
    const int32_t kind = d.point_kind;
    int32_t st = Db_putval(0, POINT_KIND_DEF[kind].addr_pnum, 0xfffc, slot);
    if (st != DB_AOK)
        return static_cast<DB_STATUS>(st);
    st = Db_putval(slot, d.pnum, 0xfff9, dims);
    if (st != DB_AOK)
        return static_cast<DB_STATUS>(st);
    // The slot now belongs to this kind, so the next request finds the next slot.
    pv::dbsy_nclass_ntype(cls, slot - 1) = static_cast<uint8_t>(kind);
    Set_owner(cls, slot, d.pnum, idx);
    char tag[18];
    Db_address_text(tag, sizeof tag, d.pnum, static_cast<uint8_t>(idx[0]), static_cast<uint8_t>(idx[1]),
                    static_cast<uint8_t>(idx[2]));
    Db_puts(tag, POINT_KIND_DEF[kind].tag_pnum, 0xfffc, slot);
    return DB_AOK;
}

// Takes the element's point back: address released, element 0, owner cleared.
DB_STATUS Free_point(const PARM_DEF& d, uint32_t flat, DIMS_VECTOR* dims)
{
    const int32_t p = Element_point(d, flat);
    if (p == 0)
        return DB_AOK;
    const int32_t cls = d.value_class;
    if (cls < 0 || cls > 2 || d.point_kind > 16)
        return DB_BPALLO;
    int32_t st = Db_putval(DB_POINT_FREED_ADDR, POINT_KIND_DEF[d.point_kind].addr_pnum, 0xfffc, p);
    if (st != DB_AOK)
        return static_cast<DB_STATUS>(st);
    st = Db_putval(0, d.pnum, 0xfff9, dims);
    if (st != DB_AOK)
        return static_cast<DB_STATUS>(st);
    if (p <= value_class_def[cls].slots)
        pv::dbsy_nclass_ntype(cls, p - 1) = 0xff;
    const int32_t none[3] = {0, 0, 0};
    Set_owner(cls, p, 0, none);
    return DB_AOK;
}
}

void Db_set_global_put_sink(DB_GLOBAL_PUT_SINK sink) { global_put_sink = sink; }

int32_t Db_put_core(int32_t code, int32_t type, const void* src, int32_t pnum, const DB_ARGS& args)
{
    const DB_CALL_NAME_REC& call = Db_call_row(code, DB_CALL_PUT);
    DB_CALL c;
    DB_STATUS status = Db_call_resolve(&c, pnum, args);
    pnum = c.pnum;
    const int32_t idx = c.idx;
    if (status == DB_AOK && (type < 0 || type > 6 || !src))
        status = DB_TYPE;
    int32_t errloc[3] = {c.sel.given[0], c.sel.given[1], c.sel.given[2]};
    const char* end_suffix = "";
    const bool tracing = mon_writes && iPcMon;

    if (status == DB_AOK) {
        const PARM_DEF& d = parm_def[idx];
        const PARM_DEF& pd = parm_def[c.pidx];
        Db_call_begin(&c);
        const bool assign = d.point_role == POINT_ROLE_ASSIGN;
        const bool global = call.global;
        const bool forced = call.forced;
        const bool action = d.change_action != nullptr;

        PARM_CB_ARGS cadata{};
        DIMS_VECTOR local_dimlist;
        cadata.def_index = idx;
        cadata.written = code == DB_CALL_FORCEVAL ? 2 : 0;
        cadata.lang = mmi_lang;
        if (action || assign) {
            local_dimlist = DIMS_VECTOR{};
            local_dimlist[0] = code;
        }
        if (action) {
            cadata.pnum = pnum;
            cadata.dims = &local_dimlist;
        }
        DB_CONV_ARGS ca{};
        ca.storage = d.storage;
        ca.buffer = const_cast<void*>(src);   // read only: the converters never write the source
        ca.def_index = idx;
        ca.loc = c.loc;
        ca.default_value = d.default_value;
        ca.min_value = d.min_value;
        ca.max_value = d.max_value;
        ca.cb = &cadata;
        ca.store_hook = nullptr;   // the heap and flash journals attach here when they exist
        ca.global = global;
        ca.has_change_action = action;
        ca.call_code = static_cast<uint8_t>(code);
        ca.lang = mmi_lang;
        ca.def = &d;
        ca.compare = action || global || ca.store_hook || pv::quik_prl(idx) != 0;
        const DB_CONV_FN conv = db_put_matrix[type * DB_ELEM_TYPES + d.elem_type];
        const uint32_t total = c.sel.count;   // a single-value put writes its one value everywhere
        bool changed_any = false;
        bool request_traced = false;

        for (uint32_t k = 0; k < total; ++k) {
            DB_STATUS est = DB_AOK;
            const int32_t src_pos = call.single ? 0 : static_cast<int32_t>(k);
            ca.caller_index = src_pos;
            ca.changed = 0;
            if (cadata.written != 2)
                cadata.written = 0;
            int32_t bpidx = 0;
            uint32_t element = c.flat;
            uint16_t qidx[4] = {0, 0, 0, 0};
            int32_t qcount = 0;
            if (c.nv_param == 0) {
                int32_t one_based[3] = {0, 0, 0};
                for (int j = 0; j < d.num_dims; ++j) {
                    one_based[j] = c.loc[j] + 1;
                    if (action || assign)
                        local_dimlist[d.dim_kind[j]] = one_based[j];
                }
                const int32_t req = assign ? Request_of(type, src, src_pos) : -1;
                if (assign && (req == DB_POINT_ALLOCATE || req == DB_POINT_FREE)) {
                    if (global)
                        est = DB_GLPUT;
                    else {
                        if (tracing && k == 0) {
                            request_traced = true;
                            const char* begin = req == DB_POINT_ALLOCATE ? " (begin ALLOC)" : " (begin FREE)";
                            end_suffix = req == DB_POINT_ALLOCATE ? " (end ALLOC)" : " (end FREE)";
                            Db_trace_call(0, type, idx, DB_AOK, code, src, pnum, args, begin);
                        }
                        est = req == DB_POINT_ALLOCATE
                                  ? Allocate_point(d, c.flat, &local_dimlist, one_based)
                                  : Free_point(d, c.flat, &local_dimlist);
                    }
                    goto element_done;
                }
                qcount = pd.num_dims;
                for (int j = 0; j < 3; ++j)
                    qidx[j] = static_cast<uint16_t>(one_based[j]);
            } else {
                est = Db_call_point(&c, k, args, &bpidx, &element);
                if (est != DB_AOK)
                    goto element_done;
                if (action && d.num_dims > 0)
                    local_dimlist[d.dim_kind[0]] = bpidx;
                if (c.nv_param == 3) {
                    qcount = 2;
                    qidx[0] = 0xfffc;
                    qidx[1] = static_cast<uint16_t>(bpidx);
                } else {
                    qcount = pd.num_dims + 1;
                    qidx[0] = static_cast<uint16_t>(c.extra);
                    for (int j = 0; j < 3; ++j)
                        qidx[j + 1] = static_cast<uint16_t>(c.loc[j] + 1);
                }
            }
            ca.elem_index = static_cast<int32_t>(element);
            est = conv(&ca);
            if (ca.changed)
                changed_any = true;
            if (global && global_put_sink && est == DB_AOK &&
                ((cadata.written == 1 && !(d.mem_class & MEMC_LOCAL)) || forced))
                global_put_sink(static_cast<const uint8_t*>(d.storage) + static_cast<size_t>(element) * d.elem_size,
                                 idx, qcount, qidx[0], qidx[1], qidx[2], qidx[3]);
        element_done:
            Db_call_note_failure(c, est, bpidx, &status, errloc);
            if (c.nv_param != 3 && k + 1 < total)
                Db_call_step(&c);
        }
        if (!request_traced)
            end_suffix = "";
        if (changed_any && pv::quik_prl(idx) != 0 && unit_type == 81 && pv::quik_prc(idx) < 0xffff)
            ++pv::quik_prc(idx);
    }

    if (status != DB_AOK)
        Db_call_record_error(c, status, code, errloc);
    if (tracing)
        Db_trace_call(0, type, idx, status, code, src, pnum, args, end_suffix);
    return status;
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
