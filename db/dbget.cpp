// Get engine.
#include "db/dbget.h"
#include "db/dbcall.h"
#include "db/dbconv.h"
#include "db/dbtrace.h"
#include "kernel/kvars.h"
#include "host/host_console.h"

#include <cstdio>
#include <cstring>

int32_t last_get_err = 0;

namespace {
uint16_t Address_of_point(int32_t kind, int32_t point, bool* known)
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
}

int32_t Db_get_core(int32_t code, int32_t type, void* dest, int32_t pnum, const DB_ARGS& args)
{
    const DB_CALL_NAME_REC& call = Db_call_row(code, DB_CALL_GET);
    uint8_t lang = mmi_lang;
    if (type & 0xF0) {
        lang = static_cast<uint8_t>(((type >> 4) & 0x0F) - 1);
        type &= 0x0F;
    }
    DB_CALL c;
    DB_STATUS status = Db_call_resolve(&c, pnum, args);
    pnum = c.pnum;
    const int32_t idx = c.idx;
    if (status == DB_AOK && (type < 0 || type > 6 || lang > 7))
        status = DB_TYPE;
    int32_t errloc[3] = {c.sel.given[0], c.sel.given[1], c.sel.given[2]};
    int32_t bpidx = 0;

    if (status == DB_AOK) {
        const PARM_DEF& d = parm_def[idx];
        Db_call_begin(&c);
        const uint32_t total = call.single ? 1 : c.sel.count;

        // Plain numbers read in their own type move as bytes, a run of the last dimension at a
        // time: what the converter would do element by element.
        if (c.nv_param == 0 && !d.get_hook && type == d.elem_type && d.elem_size == Caller_width(type)) {
            Copy_runs(d, c, dest, total);
            last_get_err = DB_AOK;
            if (mon_reads && iPcMon)
                Db_trace_call(0, type, idx, DB_AOK, code, dest, pnum, args, "");
            return DB_AOK;
        }

        // The callback record goes to the converters only through a get hook; it is prepared
        // for one when the parameter has it.
        PARM_CB_ARGS cadata;
        DIMS_VECTOR local_dimlist;
        DB_CONV_ARGS ca{};
        ca.storage = d.storage;
        ca.buffer = dest;
        ca.def_index = idx;
        ca.loc = c.loc;
        ca.default_value = d.default_value;
        ca.cb = &cadata;
        ca.has_get_hook = d.get_hook != nullptr;
        ca.call_code = static_cast<uint8_t>(code);
        ca.lang = lang;
        ca.def = &d;
        if (d.get_hook) {
            cadata = PARM_CB_ARGS{};
            local_dimlist = DIMS_VECTOR{};
            cadata.pnum = d.pnum;
            cadata.def_index = idx;
            cadata.dims = &local_dimlist;
            local_dimlist[0] = code;
        }
        const DB_CONV_FN conv = db_get_matrix[d.elem_type * DB_ELEM_TYPES + type];

        for (uint32_t k = 0; k < total; ++k) {
            DB_STATUS est = DB_AOK;
            ca.caller_index = static_cast<int32_t>(k);
            uint32_t element = c.flat;
            if (c.nv_param == 0) {
                if (d.get_hook)
                    for (int j = 0; j < d.num_dims; ++j)
                        local_dimlist[d.dim_kind[j]] = c.loc[j] + 1;
            } else {
                est = Db_call_point(&c, k, args, &bpidx, &element);
                const int32_t point_kind = parm_def[c.pidx].point_kind;
                if (est == DB_AOK && call.assigned_check) {
                    bool known = false;
                    uint16_t addr = 0;
                    if (point_kind >= 0 && point_kind <= 16)
                        addr = Address_of_point(point_kind, bpidx, &known);
                    if (!known || addr == DB_POINT_FREED_ADDR)
                        est = DB_BPALLO;
                    else if (call.configured_check && addr == 0)
                        est = DB_BPCNFG;
                }
                if (est == DB_AOK && d.get_hook && d.num_dims > 0)
                    local_dimlist[d.dim_kind[0]] = bpidx;
            }
            if (est == DB_AOK) {
                ca.elem_index = static_cast<int32_t>(element);
                est = conv(&ca);
            } else {
                Db_fill_get_default(dest, static_cast<int32_t>(k), idx, 1, type);
            }
            Db_call_note_failure(c, est, bpidx, &status, errloc);
            if (est != DB_AOK)
                bpidx = 0;
            if (c.nv_param != 3 && k + 1 < total)
                Db_call_step(&c);
        }
    }

    const bool answer_not_error =
        (status == DB_BPCNFG || status == DB_BPALLO) &&
        (call.assigned_check || (pnum >= dbsy_digi_oi_bdpt_num && pnum <= dbsy_octl_gn_bdpt_num));
    if (status != DB_AOK) {
        if (!answer_not_error)
            Db_call_record_error(c, status, code, errloc);
        if (status == DB_PNUM || status == DB_DIM || status == DB_BPPNUM || call.single)
            Db_fill_get_default(dest, 0, idx, 1, type);
    }
    last_get_err = status;
    const bool point_call = call.assigned_check != 0;
    if (mon_reads && iPcMon) {
        char suffix[32] = "";
        if (point_call)
            std::snprintf(suffix, sizeof suffix, " (bpidx = %d)", status == DB_AOK ? bpidx : 0);
        Db_trace_call(0, type, idx, status, code, dest, pnum, args, suffix);
    }
    if (point_call)
        return status == DB_AOK ? bpidx : 0;
    return status;
}
