// Get engine.
#include "db/dbget.h"
#include "db/dbconv.h"
#include "db/dbtrace.h"
#include "kernel/kvars.h"
#include "win/host_core/host_console.h"

#include <cstdio>
#include <cstring>

int32_t last_get_err = 0;

namespace {
int32_t Dim_count(const PARM_DEF& d, int dim) { return dim_kind[d.dim_kind[dim]].count; }

int32_t Point_count(const PARM_DEF& d) { return d.num_dims > 0 ? Dim_count(d, 0) : 1; }

// One point number from a byte or word table element.
int32_t Table_point(const PARM_DEF& t, uint32_t flat)
{
    if (flat >= Db_parm_elements(static_cast<int32_t>(&t - parm_def)))
        return 0;
    if (t.elem_size == 2)
        return static_cast<const uint16_t*>(t.storage)[flat];
    return static_cast<const uint8_t*>(t.storage)[flat];
}

// Point kind (0-3) of a module or controller device point 1-28.
int32_t Device_point_kind(int32_t devpt)
{
    if (devpt >= 1 && devpt <= 8)
        return 0;
    if (devpt <= 16)
        return 1;
    if (devpt <= 24)
        return 2;
    if (devpt <= 28)
        return 3;
    return 255;
}

uint16_t Address_of_point(int32_t kind, int32_t point, bool* known)
{
    *known = false;
    const int32_t ai = Db_parm_index(POINT_KIND_DEF[kind].addr_pnum);
    if (ai < 0 || point < 1 || static_cast<uint32_t>(point) > Db_parm_elements(ai))
        return 0;
    *known = true;
    return static_cast<const uint16_t*>(parm_def[ai].storage)[point - 1];
}
}

namespace {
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
void Copy_runs(const PARM_DEF& d, const DB_INDEX_SEL& sel, const int32_t ef[3], uint32_t flat,
               void* dest, uint32_t total)
{
    const size_t w = d.elem_size;
    const auto* src = static_cast<const uint8_t*>(d.storage);
    auto* out = static_cast<uint8_t*>(dest);
    const int n = d.num_dims;
    if (n == 0) {
        std::memcpy(out, src + flat * w, w);
        return;
    }
    const int last = n - 1;
    const uint32_t run = static_cast<uint32_t>(sel.hi[last] - sel.lo[last] + 1);
    int32_t loc[3] = {sel.lo[0], sel.lo[1], sel.lo[2]};
    uint32_t done = 0;
    while (done < total) {
        const uint32_t take = total - done < run ? total - done : run;
        std::memcpy(out + done * w, src + static_cast<size_t>(flat) * w, take * w);
        done += take;
        // Next run: step the outer dimensions like an odometer.
        int j = last - 1;
        for (; j >= 0; --j) {
            if (loc[j] < sel.hi[j]) {
                ++loc[j];
                flat += static_cast<uint32_t>(ef[j]);
                break;
            }
            flat -= static_cast<uint32_t>((loc[j] - sel.lo[j]) * ef[j]);
            loc[j] = sel.lo[j];
        }
        if (j < 0)
            break;
    }
}
}

DB_STATUS Db_parse_indexes(int32_t def_index, const DB_ARGS& args, int* pos, DB_INDEX_SEL* sel)
{
    const PARM_DEF& d = parm_def[def_index];
    DB_STATUS st = DB_AOK;
    *sel = DB_INDEX_SEL{};
    sel->count = 1;
    const int n = d.num_dims;
    if (n == 0)
        return DB_AOK;
    const uint32_t first = static_cast<uint32_t>(args.At(*pos));
    if (first == DB_IDX_VECTOR || first == DB_IDX_VECTOR_NTH) {
        sel->vector = true;
        const auto* vec = static_cast<const DIMS_VECTOR*>(args.Ptr(*pos + 1));
        int32_t nth = 0;
        *pos += 2;
        if (first == DB_IDX_VECTOR_NTH)
            nth = args.At((*pos)++);
        for (int k = n - 1; k >= 0; --k) {
            const int kind = d.dim_kind[k];
            int32_t i = 0;
            if (vec)
                i = (first == DB_IDX_VECTOR_NTH && nth >= 1 && k == n - 1) ? Map_dim_index(kind, vec, nth)
                                                                           : (*vec)[kind];
            sel->given[k] = i;
            if (i < 1 || i > Dim_count(d, k))
                st = DB_DIM;
            sel->lo[k] = sel->hi[k] = i - 1;
        }
        return st;
    }
    for (int k = 0; k < n; ++k) {
        const uint32_t a = static_cast<uint32_t>(args.At((*pos)++));
        const int32_t count = Dim_count(d, k);
        int32_t lo, hi;
        if (a == DB_IDX_RANGE) {
            lo = args.At((*pos)++);
            hi = args.At((*pos)++);
        } else if (a == DB_IDX_ALL) {
            lo = 1;
            hi = count;
        } else {
            lo = hi = static_cast<int32_t>(a);
        }
        sel->given[k] = lo;
        if (lo < 1 || hi < lo || hi > count) {
            st = DB_DIM;
            lo = hi = 1;   // keep the odometer inside the dimension
        }
        sel->lo[k] = lo - 1;
        sel->hi[k] = hi - 1;
        sel->count *= static_cast<uint32_t>(hi - lo + 1);
    }
    return st;
}

int32_t Db_get_core(int32_t code, int32_t type, void* dest, int32_t pnum, const DB_ARGS& args)
{
    const DB_CALL_NAME_REC& call = DB_CALL_NAME[code >= 0 && code < DB_CALL_COUNT ? code : 0];
    uint8_t lang = mmi_lang;
    if (type & 0xF0) {
        lang = static_cast<uint8_t>(((type >> 4) & 0x0F) - 1);
        type &= 0x0F;
    }
    const int32_t asked = pnum;
    if (pnum >= 0 && pnum <= 4)
        pnum = Db_resolve_selector(pnum, args.At(0));

    DB_STATUS status = DB_AOK;
    int32_t idx = Db_parm_index(pnum);
    int32_t pidx = idx;
    int nv_param = 0;
    int32_t extra = 0;
    int32_t errloc[3] = {0, 0, 0};
    int32_t bpidx = 0;
    int pos = 0;
    DB_INDEX_SEL sel{};
    sel.count = 1;
    // Form 3 point lists.
    int32_t list_first = 0;
    const uint8_t* bplist = nullptr;
    int list_at = -1;   // first entry of a 32-bit list inside the arguments
    const uint8_t* nmbp = nullptr;

    if (idx < 0) {
        status = DB_PNUM;
    } else {
        const PARM_DEF& d = parm_def[idx];
        if (d.point_role == POINT_ROLE_INDEXED) {
            extra = args.At(pos++);
            const uint32_t ux = static_cast<uint32_t>(extra);
            if (extra >= 0 && extra < POINT_KIND_COUNT) {
                nv_param = 1;
                const POINT_KIND_REC& k = POINT_KIND_DEF[extra];
                pidx = k.index_table ? Db_parm_index(k.index_pnum) : -1;
                if (pidx < 0) {
                    status = DB_BPPNUM;
                    pidx = idx;
                } else
                    nmbp = k.index_table;
            } else if (ux == DB_IDX_POINT) {
                nv_param = 3;
                const uint32_t a = static_cast<uint32_t>(args.At(pos++));
                int32_t last;
                if (a == DB_IDX_RANGE) {
                    list_first = args.At(pos++);
                    last = args.At(pos++);
                    if (list_first < 1 || last < list_first || last > Point_count(d))
                        status = DB_DIM;
                } else if (a == DB_IDX_ALL) {
                    list_first = 1;
                    last = Point_count(d);
                } else {
                    list_first = last = static_cast<int32_t>(a);
                }
                sel.count = status == DB_AOK ? static_cast<uint32_t>(last - list_first + 1) : 1;
                sel.given[0] = list_first;
            } else if (ux == DB_IDX_POINT_BYTES) {
                nv_param = 3;
                bplist = static_cast<const uint8_t*>(args.Ptr(pos++));
                if (!bplist)
                    status = DB_DIM;
                else
                    sel.count = bplist[0];
            } else if (ux == DB_IDX_POINT_LIST) {
                nv_param = 3;
                const int32_t n = args.At(pos++);
                if (n < 0 || pos + n > args.count)
                    status = DB_DIM;   // the list must lie inside the arguments
                else {
                    list_at = pos;
                    sel.count = static_cast<uint32_t>(n);
                    pos += n;
                }
            } else {
                nv_param = 2;
                const int32_t ai = Db_parm_index(extra);
                if (ai < 0 || parm_def[ai].point_role != POINT_ROLE_ASSIGN ||
                    parm_def[ai].value_class != d.value_class ||
                    (d.point_kind != POINT_KIND_NONE && parm_def[ai].point_kind != d.point_kind))
                    status = DB_BPPNUM;
                else {
                    pidx = ai;
                    nmbp = static_cast<const uint8_t*>(parm_def[ai].storage);
                }
            }
        }
        if (status == DB_AOK && nv_param != 3)
            status = Db_parse_indexes(pidx, args, &pos, &sel);
        if (status == DB_AOK && (type < 0 || type > 6 || lang > 7))
            status = DB_TYPE;
    }

    if (status != DB_AOK) {
        for (int k = 0; k < 3; ++k)
            errloc[k] = sel.given[k];
    } else {
        const PARM_DEF& d = parm_def[idx];
        const PARM_DEF& pd = parm_def[pidx];
        int32_t ef[3] = {1, 1, 1};
        for (int k = pd.num_dims - 2; k >= 0; --k)
            ef[k] = ef[k + 1] * Dim_count(pd, k + 1);
        int32_t loc[3] = {sel.lo[0], sel.lo[1], sel.lo[2]};
        uint32_t flat = 0;
        if (nv_param != 3)
            for (int k = 0; k < pd.num_dims; ++k)
                flat += static_cast<uint32_t>(loc[k] * ef[k]);
        // Elements of one point: the point number picks the first index of a point-indexed
        // parameter; a parameter with further dimensions is read at the start of that row.
        const uint32_t point_stride =
            nv_param ? Db_parm_elements(idx) / static_cast<uint32_t>(Point_count(d)) : 0;

        // Plain numbers read in their own type move as bytes, one run of the last dimension at
        // a time: what the converter would do element by element.
        if (nv_param == 0 && !d.get_hook && type == d.elem_type && type != DB_FLOAT &&
            type != DB_STRING && type != DB_ARRAY && d.elem_size == Caller_width(type)) {
            Copy_runs(d, sel, ef, flat, dest, call.single ? 1 : sel.count);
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
        ca.loc = loc;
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
        const uint32_t total = call.single ? 1 : sel.count;
        int32_t prev_point = list_first - 1;

        for (uint32_t k = 0; k < total; ++k) {
            DB_STATUS est = DB_AOK;
            ca.caller_index = static_cast<int32_t>(k);
            uint32_t element = flat;
            if (nv_param == 0) {
                if (d.get_hook)
                    for (int j = 0; j < d.num_dims; ++j)
                        local_dimlist[d.dim_kind[j]] = loc[j] + 1;
            } else {
                if (nv_param == 3) {
                    if (list_at >= 0)
                        bpidx = args.At(list_at + static_cast<int>(k));
                    else if (bplist)
                        bpidx = bplist[1 + k];
                    else
                        bpidx = ++prev_point;
                    loc[0] = bpidx - 1;
                } else {
                    bpidx = Table_point(pd, flat);
                }
                const int32_t point_kind = pd.point_kind;
                if (bpidx < 1 || bpidx > Point_count(d)) {
                    est = nv_param == 1 ? DB_BPCNFG : DB_BPALLO;
                } else if (nv_param == 1 && extra >= 20 && extra <= 22) {
                    int32_t pk = 255;
                    if (extra == 22) {
                        const int32_t ti = Db_parm_index(dbsy_cal_node_type);
                        if (ti >= 0 && flat < Db_parm_elements(ti))
                            pk = static_cast<const uint8_t*>(parm_def[ti].storage)[flat];
                    } else
                        pk = Device_point_kind(loc[2] + 1);
                    if (pk != 255 && (pk >= POINT_KIND_COUNT ||
                                      POINT_KIND_DEF[pk].value_class != d.value_class ||
                                      (d.point_kind != POINT_KIND_NONE && d.point_kind != pk)))
                        est = DB_BPPNUM;
                }
                if (est == DB_AOK && call.assigned_check) {
                    bool known = false;
                    uint16_t addr = 0;
                    if (point_kind >= 0 && point_kind <= 16)
                        addr = Address_of_point(point_kind, bpidx, &known);
                    if (!known || addr == 0xffdc)
                        est = DB_BPALLO;
                    else if (call.configured_check && addr == 0)
                        est = DB_BPCNFG;
                }
                if (est == DB_AOK) {
                    element = static_cast<uint32_t>(bpidx - 1) * point_stride;
                    if (d.get_hook && d.num_dims > 0)
                        local_dimlist[d.dim_kind[0]] = bpidx;
                }
            }
            if (est == DB_AOK) {
                ca.elem_index = static_cast<int32_t>(element);
                est = conv(&ca);
            } else {
                Db_fill_get_default(dest, static_cast<int32_t>(k), idx, 1, type);
                bpidx = 0;
            }
            if (est != DB_AOK && status == DB_AOK) {
                status = est;
                for (int j = 0; j < 3; ++j)
                    errloc[j] = loc[j] + 1;
                if (nv_param == 3)
                    errloc[0] = bpidx;
            }
            if (nv_param == 3 || k + 1 >= total)
                continue;
            // Odometer over the indexed dimensions, last fastest.
            for (int j = pd.num_dims - 1; j >= 0; --j) {
                if (loc[j] < sel.hi[j]) {
                    ++loc[j];
                    flat += static_cast<uint32_t>(ef[j]);
                    break;
                }
                flat -= static_cast<uint32_t>((loc[j] - sel.lo[j]) * ef[j]);
                loc[j] = sel.lo[j];
            }
        }
    }

    const bool answer_not_error =
        (status == DB_BPCNFG || status == DB_BPALLO) &&
        (call.assigned_check || (pnum >= dbsy_digi_oi_bdpt_num && pnum <= dbsy_octl_gn_bdpt_num));
    if (status != DB_AOK) {
        if (!answer_not_error) {
            if (status == DB_PNUM)
                Db_error_record(-1, -1, status, code, errloc, pnum);
            else if (status == DB_BPPNUM)
                Db_error_record(idx, -1, status, code, errloc, extra);
            else
                Db_error_record(idx, pidx, status, code, errloc, 0);
        }
        if (status == DB_PNUM || status == DB_DIM || status == DB_BPPNUM || call.single)
            Db_fill_get_default(dest, 0, idx, 1, type);
    }
    last_get_err = status;
    const bool point_call = call.assigned_check != 0;
    if (mon_reads && iPcMon) {
        char suffix[32] = "";
        if (point_call)
            std::snprintf(suffix, sizeof suffix, " (bpidx = %d)", status == DB_AOK ? bpidx : 0);
        Db_trace_call(0, type, idx, status, code, dest, status == DB_PNUM ? asked : pnum, args, suffix);
    }
    if (point_call)
        return status == DB_AOK ? bpidx : 0;
    return status;
}
